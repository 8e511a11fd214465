"""The 3+2 analysis on parts built by the simulator: entry direction of a
hole, bodies of the models, the reach test, and the analysis in every
direction."""

import math

import pytest
from simhost import parts

import adsk.core
import adsk.fusion

KEYS = ["all_faces", "is_through_segments", "actual_diameters_cm", "is_tapped", "thread_data", "tap_face",
        "thread_designation", "report_type_str", "report_diameters", "entry_direction", "orientation_face"]
PLANE, CYLINDER, CONE, TORUS = 0, 1, 2, 4
S = math.sqrt(0.5)


@pytest.fixture
def ma(session, addin):
    session.new_document()
    return addin.hole_3x2


def v(x, y, z):
    return adsk.core.Vector3D.create(x, y, z)


def p(x, y, z):
    return adsk.core.Point3D.create(x, y, z)


def token(face):
    return face.entityToken


def kind(face):
    return face.geometry.surfaceType


def entry(ma, face):
    return ma._find_entry_direction(face, face.geometry)


def signs(direction):
    return tuple(math.copysign(1, c) for c in direction)


def analyse(ma, models, obstacles=None, threads=None, ui=None, notes=None):
    import iso_threads
    ui = ui or adsk.core.Application.get().userInterface
    return ma.analyze_all_holes_3x2(None, models, v(0, 0, 1), adsk.core.Matrix3D.create(), ui,
                                    iso_threads.ISO_THREAD_RANGES if threads is None else threads,
                                    obstacles=obstacles, notes=notes)


# What the analysis adds to the run's notes for a hole it leaves out: the
# report counts these as "could not be read whole", "could not be checked
# for a free approach" and "has no open end the analysis could find".
UNREADABLE, UNCHECKED, NO_OPEN_END = 2, 3, 4


def clamp_at(*where):
    """A fixture the reach test sees only as an obstacle: a 1.6 cm cube
    whose bottom face is centred at `where`."""
    clamp = parts.Part("Clamp")
    clamp.box(-0.8, -0.8, 0, 0.8, 0.8, 1)
    return parts.Part("Fixtures").occurrence(clamp, parts.translation(*where))


def described(record):
    """What a record says of its hole, by face tokens."""
    return (tuple(token(f) for f in record["all_faces"]), tuple(s["is_through"] for s in record["is_through_segments"]),
            record["entry_direction"], token(record["orientation_face"]), record["report_type_str"])


def plate():
    design = parts.Design()
    return design, design.root.box(0, 0, 0, 10, 8, 2, name="Plate")


# --- entry direction ------------------------------------------------------

@pytest.mark.parametrize("options, direction, decider", [
    # the face the hole is drilled into decides at the first rim, whichever way the axis points
    (dict(segments=[(0.8, 1.0)], bottom="flat"), (0.0, 0.0, 1.0), "top"),
    (dict(segments=[(0.8, 1.0)], bottom="flat", axis="in"), (0.0, 0.0, 1.0), "top"),
    # a through hole between two parallel planes: the rim the face lists first decides
    (dict(segments=[(0.8, None)]), (0.0, 0.0, 1.0), "top"),
    (dict(segments=[(0.8, None)], edge_order="bottom_first"), (0.0, 0.0, -1.0), "bottom"),
    # a countersink (non-planar) met first loses to the planar floor met later
    (dict(segments=[(0.8, 1.0)], bottom="flat", countersink=(1.2, 90)), (0.0, 0.0, 1.0), "floor"),
    # two non-planar rims: the first met wins, countersink or drill point
    (dict(segments=[(0.8, 1.0)], bottom="cone", countersink=(1.2, 90)), (0.0, 0.0, 1.0), "countersink"),
    (dict(segments=[(0.8, 1.0)], bottom="cone", countersink=(1.2, 90), edge_order="bottom_first"),
     (0.0, 0.0, 1.0), "point"),
    # a fillet meets the wall at a right angle to the axis and cannot tell: the floor does
    (dict(segments=[(0.8, 1.0)], bottom="flat", fillet=0.2), (0.0, 0.0, 1.0), "floor"),
    # through and filleted: the exit face is the only plane at a rim
    (dict(segments=[(0.8, None)], fillet=0.2), (0.0, 0.0, -1.0), "bottom"),
])
def test_entry_direction_at_planar_conical_and_filleted_rims(ma, options, direction, decider):
    _, body = plate()
    hole = body.hole(at=(3, 3), face="top", **options)
    found, face = entry(ma, hole.faces[0])
    assert found == direction
    faces = {"top": body.face("top"), "bottom": body.face("bottom")}
    if decider in faces:
        assert token(face) == token(faces[decider])
    else:
        assert kind(face) == {"floor": PLANE, "countersink": CONE, "point": CONE}[decider]
        assert token(face) not in (token(body.face("top")), token(body.face("bottom")))
        assert (face.pointOnFace.z > 1.5) is (decider == "countersink")


@pytest.mark.parametrize("face, at, axis, direction, label", [
    ("bottom", (3, 3), "out", (0.0, 0.0, -1.0), "-Z"),
    ("bottom", (3, 3), "in", (0.0, 0.0, -1.0), "-Z"),
    ("left", (3, 1), "out", (-1.0, 0.0, 0.0), "-X"),
    ("right", (3, 1), "in", (1.0, 0.0, 0.0), "+X"),
    ("front", (3, 1), "out", (0.0, -1.0, 0.0), "-Y"),
    ("back", (3, 1), "out", (0.0, 1.0, 0.0), "+Y"),
])
def test_entry_from_the_bottom_and_the_sides(ma, face, at, axis, direction, label):
    _, body = plate()
    hole = body.hole(at=at, face=face, segments=[(0.5, 0.6)], bottom="flat", axis=axis)
    found, decider = entry(ma, hole.faces[0])
    assert found == direction and ma.axis_label(found) == label
    assert token(decider) == token(body.face(face))


def test_a_negated_axis_keeps_its_negative_zeros(ma):
    design = parts.Design()
    flat = design.root.box(0, 0, 0, 10, 8, 2)
    hole = flat.hole(at=(3, 3), face="top", segments=[(0.8, None)], edge_order="bottom_first")
    assert signs(entry(ma, hole.faces[0])[0]) == (-1, -1, -1)
    tilted = design.root.box(20, 0, 0, 30, 8, 2, place=parts.rotation(45, (0, 1, 0), (20, 0, 0)))
    top = tilted.face("top").pointOnFace
    hole = tilted.hole(at=(top.x, top.y, top.z), segments=[(0.8, None)], edge_order="bottom_first")
    found, _ = entry(ma, hole.faces[0])
    assert found == (-0.707, 0.0, -0.707) and signs(found) == (-1, -1, -1)
    assert ma.axis_label(found) == "(-0.71,-0.00,-0.71)"


def test_inclined_and_compound_angle_faces(ma):
    design = parts.Design()
    wedge = design.root.wedge(0, 0, 0, 10, 8, 4, bevel=(2, 2))
    hole = wedge.hole(at=(9, 4, 3), segments=[(0.4, 0.5)], bottom="flat", axis="in")
    found, decider = entry(ma, hole.faces[0])
    assert found == (0.707, 0.0, 0.707) and ma.axis_label(found) == "(0.71,0.00,0.71)"
    assert token(decider) == token(wedge.face("bevel"))
    turned = design.root.wedge(20, 0, 0, 26, 4, 4, bevel=(2, 2), place=parts.rotation(30, (0, 0, 1), (20, 0, 0)))
    bevel = turned.face("bevel")
    at = bevel.pointOnFace
    hole = turned.hole(at=(at.x, at.y, at.z), segments=[(0.5, 0.8)], bottom="cone")
    found, decider = entry(ma, hole.faces[0])
    assert found == (0.612, 0.354, 0.707) and ma.axis_label(found) == "(0.61,0.35,0.71)"
    assert token(decider) == token(bevel)


def test_no_circle_or_only_cylinders_give_none(ma):
    _, body = plate()
    slot = body.slot((5, 6), (8, 6), 0.6, face="top")
    assert entry(ma, slot.faces[0]) is None                  # arcs and lines only
    split = body.hole(at=(2, 2), face="top", segments=[(0.6, 0.5), (0.6, 0.5)], bottom="flat")
    upper, lower = split.faces
    assert entry(ma, upper)[0] == (0.0, 0.0, 1.0)
    halves = body.hole(at=(7, 2), face="top", segments=[(0.6, 1.0)], bottom="flat", halves=True)
    assert entry(ma, halves.faces[0]) is None                 # its rims are arcs


def test_a_rim_that_cannot_be_read_is_passed_over(session, ma):
    _, body = plate()
    hole = body.hole(at=(3, 3), face="top", segments=[(0.8, None)])
    session.fail_next("BRepEdge.faces")                       # the first rim's faces
    assert entry(ma, hole.faces[0])[0] == (0.0, 0.0, -1.0)
    session.fail_next("BRepFace.evaluator")
    assert entry(ma, hole.faces[0])[0] == (0.0, 0.0, -1.0)
    with pytest.raises(AttributeError):
        ma._find_entry_direction(hole.faces[0], None)          # the axis itself is not guarded


class FakeCollection:
    """The host's collection shape: `count` and `item(i)`."""

    def __init__(self, items):
        self._items = list(items)
        self.count = len(self._items)

    def item(self, index):
        return self._items[index]


class FakeFace:
    """A face for the threshold cases no real part has."""

    def __init__(self, token, surface_type, normal=None, edges=()):
        self.entityToken = token
        self.geometry = type("G", (), {"surfaceType": surface_type})()
        self.edges = FakeCollection(edges)
        self._normal = normal

    @property
    def evaluator(self):
        normal = self._normal
        return type("E", (), {"getNormalAtPoint": lambda _, point: (normal is not None, normal)})()


class FakeEdge:
    def __init__(self, faces):
        self.geometry = type("C", (), {"curveType": adsk.core.Curve3DTypes.Circle3DCurveType})()
        self.faces = FakeCollection(faces)
        self.pointOnEdge = p(0, 0, 0)


@pytest.mark.parametrize("normal, decides", [((0.0, 0.0, 0.1), True), ((0.0, 0.0, -0.1), True),
                                             ((0.0, math.sqrt(1 - 0.0999 ** 2), 0.0999), False), (None, False)])
def test_the_deciding_threshold_and_missing_normals(ma, normal, decides):
    neighbour = FakeFace("n", CONE, None if normal is None else v(*normal))
    later = FakeFace("m", TORUS, v(0, 0, -1))
    segment = FakeFace("s", CYLINDER, edges=[FakeEdge([FakeFace("s", CYLINDER), neighbour, later])])
    found, face = ma._find_entry_direction(segment, type("Cyl", (), {"axis": v(0, 0, 1)})())
    assert face is (neighbour if decides else later)
    assert found == ((0.0, 0.0, 1.0 if normal[2] > 0 else -1.0) if decides else (-0.0, -0.0, -1.0))


# --- bodies of the models -------------------------------------------------

def test_bodies_of_bodies_and_occurrences(ma, session):
    design, body = plate()
    part = parts.Part("Part")
    part_body = part.box(0, 0, 0, 1, 1, 1)
    occurrence = design.root.occurrence(part, parts.translation(20, 0, 0))
    bodies = ma.get_all_bodies_from_models([body.brep, occurrence, "not a model", body.brep])
    # the proxy request is refused for a matrix: the occurrence's own bodies (proxies) are listed
    assert [token(b) for b in bodies] == [token(body.brep), token(part_body.proxy(occurrence)), token(body.brep)]
    assert ma.get_all_bodies_from_models([]) == []


def test_bodies_of_an_occurrence_whose_proxy_is_none(ma, session):
    design, _ = plate()
    part = parts.Part("Part")
    part.box(0, 0, 0, 1, 1, 1)
    occurrence = design.root.occurrence(part)
    session.fail_next("Occurrence.createForAssemblyContext", mode="falsy")
    assert ma.get_all_bodies_from_models([occurrence]) == []


# --- reach ----------------------------------------------------------------

def l_block():
    """A lower step at z = 2 under an overhang from x = 6 on, at z = 4..5."""
    design = parts.Design()
    body = design.root.prism([(0, 0), (10, 0), (10, 5), (6, 5), (6, 4), (9, 4), (9, 2), (0, 2)], 0, 8)
    return design, body


def test_reach_blocked_by_the_part_itself(ma):
    design, body = l_block()
    under = body.hole(at=(7, 3, 2), segments=[(0.5, 1.0)], bottom="flat")
    free = body.hole(at=(3, 3, 2), segments=[(0.5, 1.0)], bottom="flat")
    [record] = analyse(ma, [body.brep])
    assert token(record["all_faces"][0]) == token(free.faces[0])
    assert ma._is_hole_accessible_3x2(p(7, 3, 2), (0.0, 0.0, 1.0), [body.brep]) is False
    # sideways out of the same spot the way is free
    assert ma._is_hole_accessible_3x2(p(7, 3, 2.5), (-1.0, 0.0, 0.0), [body.brep]) is True
    assert under.faces


@pytest.mark.parametrize("where, blocks", [((10.5, 2.5, 0.5), True), ((2.5, 2.5, 5), False)])
def test_reach_of_a_side_hole_blocked_by_a_fixture(ma, where, blocks):
    _, body = plate()
    hole = body.hole(at=(3, 1), face="right", segments=[(0.5, 1.0)], bottom="flat")
    clamp = parts.Part("Clamp")
    clamp.box(0, 0, 0, 1, 1, 1)
    fixture = parts.Part("Fixtures").occurrence(clamp, parts.translation(*where))
    records = analyse(ma, [body.brep], obstacles=[fixture])
    assert (records is None) is blocks
    if not blocks:
        assert records[0]["entry_direction"] == (1.0, 0.0, 0.0) and token(records[0]["all_faces"][0]) == \
            token(hole.faces[0])


def test_reach_blocked_by_a_nested_occurrence(ma):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.5, 1.0)], bottom="flat")
    jaw = parts.Part("Jaw")
    jaw.box(0, 0, 0, 1, 1, 1)
    vice = parts.Part("Vice")
    vice.occurrence(jaw, parts.translation(2.5, 2.5, 3))          # the vice's child holds the jaw
    fixture = parts.Part("Fixtures").occurrence(vice)
    assert analyse(ma, [body.brep], obstacles=[fixture]) is None
    assert analyse(ma, [body.brep], obstacles=[]) is not None
    assert ma._is_hole_accessible_3x2(p(3, 3, 2), (0, 0, 1), [body.brep], fixture.childOccurrences) is False


def test_reach_of_a_part_placed_by_an_occurrence(ma):
    design = parts.Design()
    part = parts.Part("Part")
    body = part.box(0, 0, 0, 10, 8, 2)
    body.hole(at=(3, 3), face="top", segments=[(0.5, 1.0)], bottom="flat")
    body.hole(at=(7, 3), face="top", segments=[(0.5, 1.0)], bottom="flat")
    part.box(6, 2, 4, 8, 4, 5, name="Bridge")                     # over the second hole, same part
    occurrence = design.root.occurrence(part, parts.placement(parts.rotation(90, (1, 0, 0)),
                                                              parts.translation(0, 0, 10)))
    [record] = analyse(ma, [occurrence])
    assert record["entry_direction"] == (0.0, -1.0, 0.0)         # the part's +Z turned to -Y
    assert record["all_faces"][0].assemblyContext is not None


def test_what_every_hole_shares_is_asked_once(ma, session):
    # each target's component and placement, and the ray of each direction,
    # cannot change during one analysis
    shared = ["BRepBody.assemblyContext", "BRepBody.parentComponent", "Occurrence.component", "Matrix3D.invert",
              "Vector3D.normalize"]
    ui = adsk.core.Application.get().userInterface

    def asked(holes):
        design = parts.Design()
        body = design.root.box(0, 0, 0, 2 * holes + 2, 4, 2, name="Plate")
        for i in range(holes):
            body.hole(at=(2 + 2 * i, 1), face="top", segments=[(0.5, 1.0)], bottom="flat")
            body.hole(at=(2 + 2 * i, 1), face="front", segments=[(0.5, 1.0)], bottom="flat")
        clamp = parts.Part("Clamp")
        clamp.box(0, 0, 0, 1, 1, 1)
        fixture = parts.Part("Fixtures").occurrence(clamp, parts.translation(-5, -5, 0))
        before = dict(session.host.calls)
        assert len(analyse(ma, [body.brep], obstacles=[fixture], ui=ui)) == 2 * holes
        return {m: session.host.calls[m] - before.get(m, 0) for m in shared}

    few, many = asked(2), asked(6)
    assert few == many and all(few.values())


def test_a_reach_test_that_cannot_be_made_counts_as_open(ma, session):
    _, body = plate()
    assert ma._is_hole_accessible_3x2(p(3, 3, 2), (0.0, 1.0), [body.brep]) is True
    assert ma._is_hole_accessible_3x2(p(3, 3, 2), (0.0, 0.0, 1.0, 0.0), [body.brep]) is True
    session.fail_next("Component.findBRepUsingRay")
    assert ma._is_hole_accessible_3x2(p(5, 4, 1), (0, 0, 1), [body.brep]) is True
    assert ma._is_hole_accessible_3x2(p(5, 4, 1), (0, 0, 1), [body.brep]) is False
    assert ma._is_hole_accessible_3x2(p(5, 4, 3), (0, 0, 1), [], None) is True
    assert ma._is_hole_accessible_3x2(p(5, 4, 3), (0, 0, 1), [body.brep], ["not a target"]) is True


# --- analysis in every direction -------------------------------------------

def six_sided_block():
    design = parts.Design()
    body = design.root.box(0, 0, 0, 10, 8, 6, name="Block")
    holes = {
        "+Z": body.hole(at=(2, 2), face="top", segments=[(0.8, 1.0)], bottom="flat"),
        "-Z": body.hole(at=(5, 5), face="bottom", segments=[(0.6, 1.0)], bottom="cone"),
        "+X": body.hole(at=(4, 3), face="right", segments=[(0.5, 1.0)], bottom="flat"),
        "-X": body.hole(at=(4, 3), face="left", segments=[(0.5, 1.0)], bottom="flat", axis="in"),
        "+Y": body.hole(at=(5, 3), face="back", segments=[(0.68, 1.0)], bottom="cone"),
        "-Y": body.hole(at=(5, 3), face="front", segments=[(0.4, 1.0)], bottom="flat"),
    }
    return design, body, holes


def test_holes_in_every_direction(ma):
    _, body, holes = six_sided_block()
    records = analyse(ma, [body.brep])
    by_face = {token(r["all_faces"][0]): r for r in records}
    assert len(records) == 6 and all(list(r) == KEYS for r in records)
    for label, hole in holes.items():
        record = by_face[token(hole.faces[0])]
        assert ma.axis_label(record["entry_direction"]) == label
        [segment] = record["is_through_segments"]
        assert segment["is_through"] is True and segment["face"] is record["all_faces"][0]
        assert record["tap_face"] is record["all_faces"][0]
        assert record["actual_diameters_cm"] == record["report_diameters"] == [hole.diameters[0]]
        assert record["report_diameters"] is not record["actual_diameters_cm"]
    tapped = by_face[token(holes["+Y"].faces[0])]
    import iso_threads
    assert tapped["thread_data"] is iso_threads.ISO_THREAD_RANGES["M8x1.25"] and tapped["is_tapped"] is True
    assert (tapped["thread_designation"], tapped["report_type_str"]) == ("M8x1.25", "Simple Hole (Thread: M8x1.25)")
    plain = by_face[token(holes["+Z"].faces[0])]
    assert (plain["is_tapped"], plain["thread_data"], plain["thread_designation"], plain["report_type_str"]) == \
        (False, None, "", "Simple Hole")
    assert token(plain["orientation_face"]) == token(body.face("top"))


def test_a_counterbore_is_one_stepped_record_and_split_faces_one(ma):
    _, body = plate()
    cbore = body.hole(at=(3, 3), face="top", segments=[(1.3, 0.6), (0.68, None)])
    split = body.hole(at=(7, 3), face="top", segments=[(0.6, 0.5), (0.6, 0.5)], bottom="flat")
    records = analyse(ma, [body.brep, body.brep])                # a body listed twice counts once
    by_face = {token(r["all_faces"][0]): r for r in records}
    assert len(records) == 2
    stepped = by_face[token(cbore.faces[0])]
    wide, narrow = cbore.faces
    assert [token(f) for f in stepped["all_faces"]] == [token(wide), token(narrow)]
    assert [(token(s["face"]), s["is_through"]) for s in stepped["is_through_segments"]] == \
        [(token(wide), False), (token(narrow), True)]
    assert stepped["actual_diameters_cm"] == stepped["report_diameters"] == [1.3, 0.68]
    # the thread of the narrowest step; the counterbore is no thread of its own
    assert (stepped["thread_designation"], stepped["report_type_str"]) == ("M8x1.25", "Counterbore (Thread: M8x1.25)")
    assert token(stepped["tap_face"]) == token(narrow)
    assert stepped["entry_direction"] == (0.0, 0.0, 1.0) and kind(stepped["orientation_face"]) == PLANE
    assert token(by_face[token(split.faces[0])]["all_faces"][0]) == token(split.faces[0])
    assert token(split.faces[1]) not in by_face


@pytest.mark.parametrize("face, at, direction", [("top", (3, 3), (0.0, 0.0, 1.0)), ("bottom", (3, 3), (0.0, 0.0, -1.0)),
                                                 ("left", (3, 3), (-1.0, 0.0, 0.0)), ("back", (3, 3), (0.0, 1.0, 0.0))])
@pytest.mark.parametrize("axis", ["out", "in"])
@pytest.mark.parametrize("edge_order", ["top_first", "bottom_first"])
@pytest.mark.parametrize("bottom", ["through", "cone"])
def test_a_counterbore_is_entered_at_its_widest_end_whatever_the_host_lists_first(ma, face, at, direction, axis,
                                                                                edge_order, bottom):
    design = parts.Design()
    body = design.root.box(0, 0, 0, 10, 8, 6)
    lengths = [(1.5, 0.5), (1.02, 0.6), (0.5, None if bottom == "through" else 1.0)]
    hole = body.hole(at=at, face=face, segments=lengths, bottom=bottom, axis=axis, edge_order=edge_order)
    [record] = analyse(ma, [body.brep])
    assert [token(f) for f in record["all_faces"]] == [token(f) for f in hole.faces]
    assert [s["is_through"] for s in record["is_through_segments"]] == [False, False, True]
    assert record["actual_diameters_cm"] == [1.5, 1.02, 0.5]
    assert record["report_type_str"] == "Counterbore (Thread: M6x1)" and token(record["tap_face"]) == \
        token(hole.faces[-1])
    assert record["entry_direction"] == direction


UNDERCUT = [(0.5, 0.6), (1.0, 0.5)]
RELIEF = [(0.5, 0.6), (1.0, 0.5), (0.5, None)]


@pytest.mark.parametrize("edge_order", ["top_first", "bottom_first"])
@pytest.mark.parametrize("edge_faces", ["cylinder_first", "cylinder_last"])
@pytest.mark.parametrize("axis", ["out", "in"])
@pytest.mark.parametrize("face, segments, bottom, kept, direction, mouth, report", [
    # the mouth's segment alone: the walk stops at the widening below it
    ("top", UNDERCUT, "flat", [0], (0.0, 0.0, 1.0), "top", "Simple Hole (Thread: M6x1)"),
    ("left", UNDERCUT, "flat", [0], (-1.0, 0.0, 0.0), "left", "Simple Hole (Thread: M6x1)"),
    ("left", RELIEF[:2] + [(0.5, 1.0)], "cone", [0], (-1.0, 0.0, 0.0), "left", "Simple Hole (Thread: M6x1)"),
    # both mouths open and as wide: +Z before -Z, +X before -X
    ("top", RELIEF, "through", [0], (0.0, 0.0, 1.0), "top", "Simple Hole (Thread: M6x1)"),
    ("bottom", RELIEF, "through", [2], (0.0, 0.0, 1.0), "top", "Simple Hole (Thread: M6x1)"),
    ("left", RELIEF, "through", [2], (1.0, 0.0, 0.0), "right", "Simple Hole (Thread: M6x1)"),
    # through, its wide end opens: a counterbore from there
    ("top", [(0.5, 4.0), (1.0, None)], "through", [1, 0], (0.0, 0.0, -1.0), "bottom", "Counterbore (Thread: M6x1)"),
    ("left", [(0.5, 8.0), (1.0, None)], "through", [1, 0], (1.0, 0.0, 0.0), "right", "Counterbore (Thread: M6x1)"),
], ids=["undercut", "undercut from a side", "relief, blind", "relief", "relief from below", "relief from a side",
        "undercut through", "undercut through from a side"])
def test_a_hole_wider_below_its_mouth_is_entered_at_the_end_it_opens_at(ma, session, face, segments, bottom, kept,
                                                                        direction, mouth, report, axis, edge_faces,
                                                                        edge_order):
    design = parts.Design()
    body = design.root.box(0, 0, 0, 10, 8, 6)
    hole = body.hole(at=(3, 3), face=face, segments=segments, bottom=bottom, axis=axis, edge_faces=edge_faces,
                     edge_order=edge_order)
    notes = []
    [record] = analyse(ma, [body.brep], notes=notes)
    assert [token(f) for f in record["all_faces"]] == [token(hole.faces[i]) for i in kept]
    assert record["actual_diameters_cm"] == [hole.diameters[i] for i in kept]
    assert (record["entry_direction"], record["report_type_str"]) == (direction, report)
    assert token(record["orientation_face"]) == token(body.face(mouth))
    assert notes == [] and session.message_boxes == []


@pytest.mark.parametrize("edge_order", ["top_first", "bottom_first"])
@pytest.mark.parametrize("axis", ["out", "in"])
def test_a_hole_with_no_open_end_found_is_counted(ma, session, edge_order, axis):
    """A filleted mouth tells no side at its rim, and the floor between the
    walls faces the mouth it hides: no end is found open."""
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=UNDERCUT, bottom="flat", fillet=0.1, axis=axis, edge_order=edge_order)
    body.hole(at=(7, 3), face="top", segments=[(0.8, None)])
    notes = []
    [record] = analyse(ma, [body.brep], notes=notes)
    assert record["actual_diameters_cm"] == [0.8]
    assert notes == [NO_OPEN_END] and session.message_boxes == []


def test_coaxial_holes_that_meet_at_no_floor_stay_apart(ma):
    # one axis line through the plate, a blind hole from each side
    _, body = plate()
    upper = body.hole(at=(3, 3), face="top", segments=[(1.02, 0.6)], bottom="flat")
    lower = body.hole(at=(3, 3), face="bottom", segments=[(0.66, 0.6)], bottom="flat")
    records = analyse(ma, [body.brep])
    assert sorted((r["entry_direction"], r["report_type_str"], token(r["all_faces"][0])) for r in records) == sorted([
        ((0.0, 0.0, 1.0), "Simple Hole (Thread: M12x1.75)", token(upper.faces[0])),
        ((0.0, 0.0, -1.0), "Simple Hole", token(lower.faces[0]))])


# --- a side blocked -------------------------------------------------------

@pytest.mark.parametrize("edge_order", ["top_first", "bottom_first"])
@pytest.mark.parametrize("clamped, entered", [("right", (-1.0, 0.0, 0.0)), ("left", (1.0, 0.0, 0.0))])
def test_a_through_hole_blocked_on_one_side_is_entered_from_the_other(ma, edge_order, clamped, entered):
    """Whichever rim the face lists first, the hole is machined from its
    free side, with that side's face for the tool axis."""
    _, body = plate()
    hole = body.hole(at=(3, 1), face="right", segments=[(0.8, None)], edge_order=edge_order)
    clamp = clamp_at(10.9, 3, 0.2) if clamped == "right" else clamp_at(-1.9, 3, 0.2)
    [record] = analyse(ma, [body.brep], obstacles=[clamp])
    assert record["entry_direction"] == entered and token(record["all_faces"][0]) == token(hole.faces[0])
    free_side = "left" if clamped == "right" else "right"
    assert token(record["orientation_face"]) == token(body.face(free_side))
    # without the clamp the part keeps the side its face lists first
    [record] = analyse(ma, [body.brep])
    assert record["entry_direction"] == ((1.0, 0.0, 0.0) if edge_order == "top_first" else (-1.0, 0.0, 0.0))


def test_a_split_through_hole_entered_from_its_far_end_keeps_that_ends_face(ma):
    _, body = plate()
    hole = body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0), (0.6, None)])
    [record] = analyse(ma, [body.brep], obstacles=[clamp_at(3, 3, 2.5)])
    assert record["entry_direction"] == (0.0, 0.0, -1.0) and [token(f) for f in record["all_faces"]] == \
        [token(hole.faces[1])]
    assert token(record["orientation_face"]) == token(body.face("bottom"))


@pytest.mark.parametrize("segments, bottom, clamps", [
    ([(0.8, None)], "through", [(3, 3, 2.5), (3, 3, -1.5)]),           # both sides
    ([(0.8, 1.0)], "flat", [(3, 3, 2.5)]),                             # blind: no other side
    ([(1.3, 0.6), (0.68, None)], "through", [(3, 3, 2.5)]),            # from the narrow end no counterbore
    ([(0.5, 0.6), (1.0, 0.5)], "flat", [(3, 3, 2.5)]),                 # an undercut has no other mouth
    ([(0.5, 1.0), (1.0, None)], "through", [(3, 3, -1.5)]),            # nor a counterbore from below
    ([(0.5, 0.6), (1.0, 0.5), (0.5, None)], "through", [(3, 3, 2.5), (3, 3, -1.5)]),   # a relief, both mouths
], ids=["through, both sides", "blind", "counterbore", "undercut", "undercut through", "relief"])
def test_a_hole_blocked_where_it_can_be_made_is_left_out(ma, session, segments, bottom, clamps):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=segments, bottom=bottom)
    notes = []
    assert analyse(ma, [body.brep], obstacles=[clamp_at(*c) for c in clamps], notes=notes) is None
    assert notes == [] and session.message_boxes == []


@pytest.mark.parametrize("build", [
    lambda body: None,
    lambda body: body.boss(at=(2, 6), face="top", diameter=1.0, height=0.5),
    lambda body: body.slot((5, 6), (8, 6), 0.6, face="top"),
    lambda body: body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat", halves=True),
])
def test_what_is_never_a_hole(ma, session, build):
    _, body = plate()
    build(body)
    assert analyse(ma, [body.brep]) is None and session.message_boxes == []


@pytest.mark.parametrize("member, told", [
    ("SurfaceEvaluator.getNormalAtPoint", UNREADABLE),   # a face the host cannot describe
    ("Component.findBRepUsingRay", UNCHECKED),           # a reach that cannot be tested
])
def test_a_hole_the_host_cannot_tell_of_is_left_out_and_counted(ma, session, member, told):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    body.hole(at=(7, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    session.fail_next(member)
    notes = []
    assert len(analyse(ma, [body.brep], notes=notes)) == 1 and session.message_boxes == []
    assert notes == [told]


# Faults while the analysis reads a counterbore (three steps, the last
# through and tapped), its faces the body's 7th to 11th: a wall, a floor or a
# rim the host cannot give. (member, which use, mode)
COUNTERBORE_FAULTS = [
    ("SurfaceEvaluator.getNormalAtPoint", 1, "raise"),  # the widest wall: a hole wall or a boss?
    ("SurfaceEvaluator.getNormalAtPoint", 2, "falsy"),  # the middle wall
    ("Cylinder.axis", 1, "raise"),                      # the widest wall, not even placed: its circles place it
    ("Plane.surfaceType", 7, "raise"),                  # the first floor, of a kind not known
    ("Plane.surfaceType", 7, "falsy"),
    ("Plane.surfaceType", 9, "raise"),                  # the first floor again, when it joins the walls
    ("BRepEdge.faces", 1, "raise"),                     # a rim of the widest wall, when the walls are joined
]


@pytest.mark.parametrize("member, nth, mode", COUNTERBORE_FAULTS)
def test_a_fault_never_makes_a_counterbore_a_different_hole(ma, session, member, nth, mode):
    """The counterbore is left out whole and counted; without the wall or
    floor it would be a simple hole, drilled through its seat."""
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(1.5, 0.5), (1.02, 0.6), (0.5, None)])
    plain = body.hole(at=(7, 3), face="top", segments=[(0.8, None)])
    whole = analyse(ma, [body.brep])
    assert sorted(r["report_type_str"] for r in whole) == ["Counterbore (Thread: M6x1)", "Simple Hole"]
    session.fail(member, nth=session.uses(member) + nth, mode=mode)
    notes = []
    [record] = analyse(ma, [body.brep], notes=notes)
    assert described(record) == described(next(r for r in whole if token(r["all_faces"][0]) == token(plain.faces[0])))
    assert notes.count(UNREADABLE) >= 1 and session.message_boxes == []


def test_a_face_missing_from_its_body_leaves_every_hole_of_the_body_out(ma, session):
    # nothing tells where the face lay, nor whether it was a hole wall
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(1.5, 0.5), (1.02, 0.6), (0.5, None)])
    body.hole(at=(7, 3), face="top", segments=[(0.8, None)])
    other = parts.Design().root.box(20, 0, 0, 30, 8, 2)
    other.hole(at=(23, 3), face="top", segments=[(0.8, None)])
    session.fail("BRepFaces.item", nth=session.uses("BRepFaces.item") + 7, mode="falsy")   # the widest wall
    notes = []
    [record] = analyse(ma, [body.brep, other.brep], notes=notes)
    assert record["all_faces"][0].body.entityToken == other.brep.entityToken
    # the body's two holes, and the face that may have been a third
    assert notes == [UNREADABLE] * 3


def counterbores_and_plain_holes():
    _, body = plate()
    body.hole(at=(2, 3), face="top", segments=[(1.02, 0.6), (0.66, None)])
    body.hole(at=(5, 3), face="top", segments=[(1.1, 0.6), (0.66, 0.8)], bottom="cone", axis="in",
              edge_order="bottom_first")
    body.hole(at=(8, 3), face="top", segments=[(0.8, None)], edge_order="bottom_first")
    body.hole(at=(4, 1), face="front", segments=[(0.68, 1.0)], bottom="flat")
    return body, [clamp_at(8, 3, -1.5)]


def undercuts_and_reliefs():
    # the relief clamped at its top mouth is made from its bottom one
    _, body = plate()
    body.hole(at=(2, 3), face="top", segments=UNDERCUT, bottom="flat", axis="in")
    body.hole(at=(5, 3), face="top", segments=RELIEF, edge_order="bottom_first")
    body.hole(at=(8, 3), face="top", segments=[(0.5, 1.2), (1.0, None)])
    body.hole(at=(4, 1), face="front", segments=UNDERCUT, bottom="flat", edge_faces="cylinder_last")
    return body, [clamp_at(5, 3, 2.5)]


@pytest.mark.parametrize("part", [counterbores_and_plain_holes, undercuts_and_reliefs])
def test_every_single_fault_leaves_holes_out_and_never_changes_them(ma, session, part):
    """A sweep: each use of each member the analysis makes, raising and
    giving nothing, one at a time."""
    body, obstacles = part()
    import iso_threads
    arguments = (None, [body.brep], v(0, 0, 1), adsk.core.Matrix3D.create(), session.ui, iso_threads.ISO_THREAD_RANGES)

    def records(notes=None):
        found = ma.analyze_all_holes_3x2(*arguments, obstacles=obstacles, notes=notes) or []
        return found, session.host.calls.copy()

    before = session.host.calls.copy()
    found, after = records()
    used = after - before
    whole = {described(r) for r in found}
    assert len(whole) == 4
    different = []
    for member, uses in sorted(used.items()):
        for nth in range(1, uses + 1):
            for mode in ("raise", "falsy"):
                boxes = len(session.message_boxes)
                session.fail(member, nth=session.uses(member) + nth, mode=mode)
                notes = []
                made = {described(r) for r in records(notes)[0]}
                ended = len(session.message_boxes) > boxes              # the analysis' own failure box
                if not made <= whole or not (ended or len(notes) >= len(whole - made)):
                    different.append((member, nth, mode))
    assert different == []


@pytest.mark.parametrize("member", ["Point3D.transformBy", "Point3D.translateBy"])
def test_a_ray_that_could_not_be_aimed_tests_nothing(ma, session, member):
    # a start left in the model's coordinates, or not moved off the mouth, would cast the ray elsewhere
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    session.fail_next(member, mode="falsy")
    notes = []
    assert analyse(ma, [body.brep], obstacles=[clamp_at(3, 3, 2.5)], notes=notes) is None and notes == [UNCHECKED]


@pytest.mark.parametrize("threads, reason", [({"M1": (1.0,)}, "IndexError"), (object(), "AttributeError")])
def test_a_broken_thread_table_ends_the_analysis(ma, session, threads, reason):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    assert analyse(ma, [body.brep], threads=threads) is None
    [(text, title)] = session.message_boxes
    assert text.startswith("3+2 Hole Analysis Failed:\n") and reason in text and title is None


def test_thread_bands_are_widened_and_the_first_row_wins(ma):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    rows = {"A": (6.00001, 6.5, None, 7, 1), "B": (5.0, 6.0, None, 6, 1), "C": (5.5, 6.2, None, 6, 1)}
    [record] = analyse(ma, [body.brep], threads=rows)
    assert record["thread_designation"] == "A" and record["thread_data"] is rows["A"]
    # a row whose lower bound misses is not read further
    [record] = analyse(ma, [body.brep], threads={"short": (9.0,), "B": rows["B"]})
    assert record["thread_designation"] == "B"


def test_failures_outside_a_face_end_the_analysis(ma, session):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    session.fail_next("BRepFace.entityToken")
    assert analyse(ma, [body.brep]) is None
    assert session.message_boxes[0][0].startswith("3+2 Hole Analysis Failed:\n")
    with pytest.raises(AttributeError):                        # a failure box that cannot be shown
        analyse(ma, [body.brep], threads=object(), ui=object())


def test_a_second_setup_along_another_model_axis(ma, session, addin):
    _, body, holes = six_sided_block()
    doc = adsk.core.Application.get().activeDocument
    session.add_setup(doc, "Side", models=[body.brep], wcs=((0, 0, 0), (1, 0, 0), (0, 0, -1), (0, 1, 0)))
    context = addin._helper_get_cam_context(session.app)
    setup = context["setup"]
    records = ma.analyze_all_holes_3x2(setup, setup.models, context["setup_z_axis"], context["modelToWcsTransform"],
                                       session.ui, addin.get_thread_db(), obstacles=list(setup.fixtures))
    wcs, tilted = ma.split_by_direction(records, context["setup_z_axis"])
    assert sorted(ma.axis_label(r["entry_direction"]) for r in wcs) == ["+Y", "-Y"]
    assert sorted(ma.axis_label(k) for k in tilted) == ["+X", "+Z", "-X", "-Z"]


def test_the_3x2_sample(ma, session, addin):
    from simhost import sample
    _, models, fixtures = sample.build_multi_axis()
    doc = adsk.core.Application.get().activeDocument
    session.add_setup(doc, "3+2", models=models, fixtures=fixtures)
    context = addin._helper_get_cam_context(session.app)
    setup = context["setup"]
    records = ma.analyze_all_holes_3x2(setup, setup.models, context["setup_z_axis"], context["modelToWcsTransform"],
                                       session.ui, addin.get_thread_db(), obstacles=list(setup.fixtures))
    wcs, tilted = ma.split_by_direction(records, context["setup_z_axis"])
    # the counterbores are one hole each; the through hole behind a clamp is entered from +Y
    assert sorted(ma.axis_label(r["entry_direction"]) for r in wcs) == ["+Z"] * 5 + ["-Z"]
    assert [(ma.axis_label(k), len(v)) for k, v in sorted(tilted.items())] == [
        ("-X", 3), ("-Y", 1), ("+Y", 5), ("(0.61,0.35,0.71)", 2), ("(0.71,0.00,0.71)", 4), ("+X", 2)]
    assert sorted(r["report_type_str"] for r in tilted[(-1.0, 0.0, 0.0)]) == [
        "Counterbore", "Simple Hole", "Simple Hole (Thread: M8x1.25)"]
    # the undercut on +Y: its 5 mm mouth, tapped M6 down to the undercut
    assert sorted((r["report_type_str"], r["actual_diameters_cm"]) for r in tilted[(0.0, 1.0, 0.0)]) == [
        ("Counterbore", [1.1, 0.66]), ("Counterbore (Thread: M6x1)", [1.1, 0.5]), ("Simple Hole", [0.55]),
        ("Simple Hole", [0.66]), ("Simple Hole (Thread: M6x1)", [0.5])]
    # the turned copy's holes joined the first wedge's direction, whose first hole gave the key
    assert {r["entry_direction"] for r in tilted[(0.707, 0.0, 0.707)]} == {(0.707, 0.0, 0.707), (0.707, 0.012, 0.707)}
    assert session.message_boxes == []
