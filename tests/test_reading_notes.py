"""What the reading of a hole tells the builders beyond its record, by the
record's very faces, in both analyses: a drawn countersink or chamfer at
its mouth; the floor of a blind hole and the material behind it; what
lies below a bottom that opens (the body a through hole's exit rests on
or looks at across air, the hole of the body below a wider segment, a
fixture) where a drill's point could touch it. A note is written only where it can matter: no floor note
behind a floor a drill cannot break out of."""

import pytest
from simhost import parts

import adsk.core


def analyse(addin, mode, models, obstacles=None):
    """The records and notes of one analysis along +z."""
    import iso_threads
    notes = []
    z = adsk.core.Vector3D.create(0, 0, 1)
    ui = adsk.core.Application.get().userInterface
    if mode == "axis":
        records = addin._helper_analyze_all_holes(None, models, z, adsk.core.Matrix3D.create(), ui,
                                                  obstacles=obstacles, notes=notes)
    else:
        if addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
        records = addin.hole_3x2.analyze_all_holes_3x2(None, models, z, adsk.core.Matrix3D.create(), ui,
                                                       iso_threads.ISO_THREAD_RANGES, obstacles=obstacles,
                                                       notes=notes)
    return records or [], notes


def kinds(notes, kind):
    return [note[1:] for note in notes if note[0] == kind]


def token(face):
    return face.entityToken


@pytest.fixture(params=["axis", "3+2"])
def mode(request, session):
    session.new_document()
    return request.param


def plate(thickness, *holes):
    """A plate of `thickness` (cm) with holes from its top, each (at,
    segments, bottom, options); gives the body and the Holes."""
    body = parts.Design().root.box(0, 0, 0, 10, 6, thickness, name="Plate")
    return body, [body.hole(at=at, face="top", segments=segments, bottom=bottom, **options)
                  for at, segments, bottom, options in holes]


INF = float("inf")


# the last: how deep a point of the cone's angle may sink below the surface
@pytest.mark.parametrize("segments, countersink, first_cm, room_cm", [
    ([(0.66, None)], (1.3, 90), 0.66, INF),            # a flat-head screw's 13 x 90 countersink over 6.6
    ([(0.68, None)], (0.9, 90), 0.68, INF),            # a chamfer over M8
    ([(1.1, 0.6), (0.66, None)], (1.3, 90), 1.1, 0.93),  # a counterbore with its edge chamfered
    ([(0.66, None)], (1.0, 60), 0.66, INF),            # a 60 degree countersink
])
def test_a_drawn_countersink_or_chamfer_is_told_by_its_size_and_angle(addin, mode, segments, countersink, first_cm,
                                                                      room_cm):
    body, [hole] = plate(2.0, ((3, 3), segments, "through", dict(countersink=countersink)))
    [record], notes = analyse(addin, mode, [body.brep])
    [(face, cones, diameter_cm, angle_deg, room)] = kinds(notes, "drawn_mouth")
    assert face is record["all_faces"][0] and record["actual_diameters_cm"][0] == first_cm
    [cone] = cones
    assert cone.geometry.surfaceType == adsk.core.SurfaceTypes.ConeSurfaceType
    assert diameter_cm == pytest.approx(countersink[0]) and angle_deg == pytest.approx(countersink[1])
    assert room == pytest.approx(room_cm)


def plate_over(below, segments, bottom, countersink):
    """A 1 cm plate with a hole from its top, and under it a base body or a
    fixture whose top lies `gap_cm` below the plate's underside: the models
    and the fixtures."""
    design = parts.Design()
    body = design.root.box(0, 0, 0, 10, 6, 1.0, name="Plate")
    body.hole(at=(3, 3), face="top", segments=segments, bottom=bottom, countersink=countersink)
    if below is None:
        return [body.brep], None
    what, gap_cm = below
    if what == "base":
        return [body.brep, design.root.box(0, 0, -gap_cm - 1, 10, 6, -gap_cm, name="Base").brep], None
    return [body.brep], [clamp_below(-gap_cm)]


# segments under the cone, its bottom, the cone, what lies under the plate, the room
@pytest.mark.parametrize("segments, bottom, countersink, below, room_cm", [
    ([(1.0, 0.4)], "flat", (1.1, 90), None, 0.4),               # a blind hole's floor
    ([(1.0, 0.55)], "cone", (1.1, 90), None, 0.55),             # a drawn point: where its cylinder ends
    ([(0.9, 0.1), (0.66, None)], "through", (1.0, 90), None, 0.43),  # a spot face's seat, 6.6 wide 4.3 down
    ([(0.9, 0.1), (0.66, 0.5)], "flat", (1.0, 90), None, 0.43),
    ([(0.9, 0.1), (0.66, 0.2)], "flat", (1.0, 90), None, 0.3),
    ([(0.66, None)], "through", (1.3, 90), ("base", 0.0), 1.0),  # the exit on a base
    ([(0.66, None)], "through", (1.3, 90), ("base", 0.5), 1.5),
    ([(0.66, None)], "through", (1.3, 90), ("base", 0.2), 1.0),  # as near as a drawn point: held at the exit
    ([(0.66, None)], "through", (1.3, 90), ("fixture", 0.2), 1.2),
])
def test_the_room_a_drawn_cone_leaves_for_the_point(addin, mode, segments, bottom, countersink, below, room_cm):
    models, fixtures = plate_over(below, segments, bottom, countersink)
    _, notes = analyse(addin, mode, models, obstacles=fixtures)
    [(_, _, _, _, room)] = kinds(notes, "drawn_mouth")
    assert room == pytest.approx(room_cm)


def test_a_flat_rounded_or_plain_mouth_tells_nothing(addin, mode):
    body, _ = plate(2.0, ((3, 3), [(0.66, None)], "through", {}), ((7, 3), [(0.66, None)], "through",
                                                                   dict(fillet=0.1)))
    records, notes = analyse(addin, mode, [body.brep])
    assert len(records) == 2 and kinds(notes, "drawn_mouth") == []


# plate thickness, segments, bottom, the material behind the floor (None: no note), pointed
FLOORS = [
    (1.0, [(0.66, 0.9)], "flat", 0.1, False),           # 6.6 mm 9 mm deep in a 10 mm plate
    (1.4, [(0.68, 1.2)], "flat", 0.2, False),           # M8 12 mm deep in a 14 mm plate
    (1.4, [(1.1, 0.6), (0.66, 0.7)], "flat", 0.1, False),
    (1.5, [(0.66, 1.0)], "flat", None, False),          # 5 mm behind: no drill breaks out
    (1.25, [(0.66, 1.0)], "cone", 0.05175, True),       # a drawn point, 0.5 mm behind its tip
]


@pytest.mark.parametrize("thickness, segments, bottom, behind_cm, pointed", FLOORS)
def test_the_floor_of_a_blind_hole_and_the_material_behind_it(addin, mode, thickness, segments, bottom, behind_cm,
                                                             pointed):
    body, _ = plate(thickness, ((3, 3), segments, bottom, {}))
    [record], notes = analyse(addin, mode, [body.brep])
    floors = kinds(notes, "floor")
    if behind_cm is None:
        assert floors == []
        return
    [(faces, behind, is_pointed)] = floors
    assert [token(f) for f in faces] == [token(f) for f in record["all_faces"]]
    assert all(f is g for f, g in zip(faces, record["all_faces"]))
    assert behind == pytest.approx(behind_cm, abs=1e-4) and is_pointed is pointed


# the base's thickness and its gap below the exit; the material told below it (None: nothing told)
@pytest.mark.parametrize("base_cm, gap_cm, material_cm", [(0.3, 0.0, 0.0), (3.0, 0.0, 0.0), (0.1, 0.1, 0.1),
                                                          (1.0, 1.0, None)])
def test_a_through_exit_over_another_body_is_no_floor(addin, mode, base_cm, gap_cm, material_cm):
    design = parts.Design()
    base = design.root.box(0, 0, -gap_cm - base_cm, 10, 6, -gap_cm, name="Base")
    top = design.root.box(0, 0, 0, 10, 6, 1, name="Plate")
    top.hole(at=(3, 3), face="top", segments=[(0.66, None)])
    [record], notes = analyse(addin, mode, [top.brep, base.brep])
    assert kinds(notes, "floor") == []
    below = kinds(notes, "below_bottom")
    if material_cm is None:
        assert below == []
    else:
        [(face, material, fixture, walls)] = below
        assert face is record["all_faces"][-1] and material == pytest.approx(material_cm, abs=1e-6)
        assert fixture is False and walls == []


# the upper plate's hole, the lower's, the gap; the walls told below the upper segment (None: nothing told)
@pytest.mark.parametrize("upper_cm, lower_cm, gap_cm, walls", [
    (1.1, 0.5, 0.0, [(0.0, 0.5)]),      # 11 over an M6 tap hole
    (1.1, 0.5, 0.2, [(0.2, 0.5)]),      # the same across 2 mm of air
    (1.1, 1.2, 0.0, None),              # a wider hole below takes any point
    (1.1, 0.66, 1.0, None),             # a gap longer than the point
])
def test_a_wider_segment_over_the_hole_of_another_body_tells_what_lies_below(addin, mode, upper_cm, lower_cm,
                                                                            gap_cm, walls):
    design = parts.Design()
    lower = design.root.box(0, 0, 0, 10, 6, 1, name="Lower")
    lower.hole(at=(3, 3), face="top", segments=[(lower_cm, None)])
    upper = design.root.box(0, 0, 1 + gap_cm, 10, 6, 2 + gap_cm, name="Upper")
    upper.hole(at=(3, 3), face="top", segments=[(upper_cm, None)])
    records, notes = analyse(addin, mode, [lower.brep, upper.brep])
    # in 3+2 the wider hole below is made from below, its own bottom over the narrower one: told of too
    [record] = [r for r in records if r["actual_diameters_cm"][0] == upper_cm]
    below = [note for note in kinds(notes, "below_bottom") if note[0] is record["all_faces"][0]]
    if walls is None:
        assert below == []
        return
    [(face, material, fixture, told)] = below
    assert material == float("inf") and fixture is False
    assert [(pytest.approx(d, abs=1e-6), w) for d, w in told] == walls


def clamp_below(z_top):
    clamp = parts.Part("Clamp")
    clamp.box(-1, -1, -1, 1, 1, 0)
    return parts.Part("Fixtures").occurrence(clamp, parts.translation(3, 3, z_top))


@pytest.mark.parametrize("gap_cm, told", [(0.0, True), (0.1, True), (1.0, False)])
def test_a_fixture_under_a_through_exit_is_told_when_the_tip_would_enter_it(addin, mode, gap_cm, told):
    body, _ = plate(1.0, ((3, 3), [(0.66, None)], "through", {}))
    [record], notes = analyse(addin, mode, [body.brep], obstacles=[clamp_below(-gap_cm)])
    if told:
        [(face, material_cm, fixture, walls)] = kinds(notes, "below_bottom")
        assert face is record["all_faces"][-1] and material_cm == pytest.approx(gap_cm, abs=1e-6)
        assert fixture is True and walls == []
    else:
        assert kinds(notes, "below_bottom") == []
    assert kinds(notes, "floor") == []


def test_a_cross_hole_is_no_floor(addin, mode):
    # a blind hole crossed by a side hole near its bottom: the side hole's wall is no floor
    body = parts.Design().root.box(0, 0, 0, 10, 6, 2, name="Block")
    body.hole(at=(3, 3), face="top", segments=[(0.66, 1.7)], bottom="flat")
    body.hole(at=(3, 1.2), face="front", segments=[(0.5, 4.0)], bottom="flat")
    records, notes = analyse(addin, mode, [body.brep])
    assert sorted(r["actual_diameters_cm"] for r in records if r.get("entry_direction", (0, 0, 1))[2] > 0.5) == \
        [[0.66]]
    [(faces, behind, pointed)] = kinds(notes, "floor")
    assert behind == pytest.approx(0.3) and pointed is False
