"""Hole analysis along the setup's axis, on parts built by the simulator."""

import math

import pytest
from simhost import parts

import adsk.core

RECORD_KEYS = ["all_faces", "is_through_segments", "actual_diameters_cm", "is_tapped", "thread_data", "tap_face",
               "thread_designation", "report_type_str", "report_diameters"]


def vector(x, y, z):
    return adsk.core.Vector3D.create(x, y, z)


# What the analysis adds to the run's notes for a hole it leaves out.
UNREADABLE, UNCHECKED = ("left_out", "unreadable"), ("left_out", "unchecked")
FROM_BELOW = ("left_out", "from_below")
BLOCKED_BY_BODY = ("left_out", "blocked_by_body")


def analyse(addin, models, z=(0, 0, 1), to_wcs=None, obstacles=None, ui=None, notes=None):
    to_wcs = to_wcs or adsk.core.Matrix3D.create()
    ui = ui or adsk.core.Application.get().userInterface
    from every_direction import without_room
    return without_room(addin._helper_analyze_all_holes(None, models, vector(*z), to_wcs, ui, obstacles=obstacles,
                                                        notes=notes), notes)


def tokens(faces):
    return [f.entityToken for f in faces]


@pytest.fixture
def doc(session):
    return session.new_document()


@pytest.fixture
def plate():
    design = parts.Design()
    return design, design.root.box(0, 0, 0, 10, 8, 2, name="Plate")


def test_plain_through_hole(session, addin, doc, plate):
    _, body = plate
    hole = body.hole(at=(2, 2), face="top", segments=[(0.8, None)])
    [record] = analyse(addin, [body.brep])
    assert list(record) == RECORD_KEYS
    assert tokens(record["all_faces"]) == tokens(hole.faces)
    [segment] = record["is_through_segments"]
    assert list(segment) == ["face", "is_through"] and segment["is_through"] is True
    assert segment["face"] is record["all_faces"][0] and record["tap_face"] is record["all_faces"][0]
    assert record["actual_diameters_cm"] == [0.8] and record["report_diameters"] == [0.8]
    assert (record["is_tapped"], record["thread_data"], record["thread_designation"]) == (False, None, "")
    assert record["report_type_str"] == "Simple Hole"


def test_counterbore_with_tapped_lower_segment(session, addin, doc, plate):
    _, body = plate
    hole = body.hole(at=(5, 4), face="top", segments=[(1.2, 0.6), (0.68, None)])
    [record] = analyse(addin, [body.brep])
    import iso_threads
    assert tokens(record["all_faces"]) == tokens(hole.faces)
    assert [s["is_through"] for s in record["is_through_segments"]] == [False, True]
    assert record["tap_face"] is record["all_faces"][1]
    assert record["actual_diameters_cm"] == [1.2, 0.68]
    assert record["thread_data"] is iso_threads.ISO_THREAD_RANGES["M8x1.25"] and record["is_tapped"] is True
    assert record["report_type_str"] == "Counterbore (Thread Match: M8x1.25)"
    assert record["report_diameters"] == [1.2, 0.68] and record["report_diameters"] is not record["actual_diameters_cm"]


def test_what_is_never_a_hole(session, addin, doc, plate):
    _, body = plate
    body.boss(at=(2, 6), face="top", diameter=1.0, height=0.5)
    body.slot((5, 6), (8, 6), 0.6, face="top")
    body.hole(at=(4, 1), face="front", segments=[(0.5, 1.0)], bottom="flat")   # along y
    assert analyse(addin, [body.brep]) is None


def test_entered_from_below_is_found_from_the_other_side(session, addin, doc, plate):
    _, body = plate
    body.hole(at=(3, 3), face="bottom", segments=[(0.6, 1.0)], bottom="flat")
    assert analyse(addin, [body.brep]) is None
    flipped = adsk.core.Matrix3D.create()
    flipped.setWithCoordinateSystem(adsk.core.Point3D.create(0, 0, 0), vector(1, 0, 0), vector(0, -1, 0),
                                    vector(0, 0, -1))
    flipped.invert()
    [record] = analyse(addin, [body.brep], z=(0, 0, -1), to_wcs=flipped)
    assert record["actual_diameters_cm"] == [0.6]


# Within 0.999 (about 2.56 deg) a hole lies near the setup's axis, yet only
# within 0.01 deg does a tool along that axis lie along it: a hole between
# is told, not drilled off its axis (as 3+2 mode makes it in a direction of
# its own); one further off is no hole of this setup's axis.
@pytest.mark.parametrize("z_component, found, told", [
    (1.0, True, []),
    (math.cos(math.radians(0.009)), True, []),
    (math.cos(math.radians(0.011)), False, [("left_out", "off_axis")]),
    (0.9999, False, [("left_out", "off_axis")]),
    (0.99989, False, [("left_out", "off_axis")]),
    (0.99901, False, [("left_out", "off_axis")]),
    (0.999, False, []),
])
def test_axis_threshold(session, addin, doc, plate, z_component, found, told):
    _, body = plate
    body.hole(at=(2, 2), face="top", segments=[(0.8, None)])
    z = (math.sqrt(1 - z_component ** 2), 0.0, z_component)
    notes = []
    assert (analyse(addin, [body.brep], z=z, notes=notes) is not None) == found
    assert notes == told


@pytest.mark.parametrize("segments, kept, kind", [
    ([(0.8, 0.5), (0.8, None)], [0.8], "Simple Hole"),                  # one hole split into two faces
    ([(0.8, 0.5), (0.8000099, None)], [0.8], "Simple Hole"),            # within 1e-05: a continuation
    ([(0.8, 0.5), (1.0, 0.5), (0.5, None)], [0.8], "Simple Hole"),      # undercut: the walk stops there
    ([(1.2, 0.5), (0.9, 0.5), (0.6, None)], [1.2, 0.9, 0.6], "Counterbore"),
])
def test_segment_walk(session, addin, doc, plate, segments, kept, kind):
    _, body = plate
    hole = body.hole(at=(5, 4), face="top", segments=segments)
    [record] = analyse(addin, [body.brep])
    assert record["actual_diameters_cm"] == kept and record["report_type_str"] == kind
    assert record["all_faces"][0].entityToken == hole.faces[0].entityToken


@pytest.mark.parametrize("lower_dia, kept", [(0.8, [0.8]), (0.5, [0.8, 0.5]), (1.0, [0.8])])
def test_coaxial_holes_in_stacked_bodies_form_one_group(session, addin, doc, lower_dia, kept):
    design = parts.Design()
    lower = design.root.box(0, 0, 0, 6, 6, 2, name="Lower")
    upper = design.root.box(0, 0, 2, 6, 6, 4, name="Upper")
    lower.hole(at=(3, 3), face="top", segments=[(lower_dia, None)])
    upper.hole(at=(3, 3), face="top", segments=[(0.8, None)])
    [record] = analyse(addin, [lower.brep, upper.brep])
    assert record["actual_diameters_cm"] == kept


def test_records_follow_first_meeting_not_position(session, addin, doc, plate):
    _, body = plate
    body.hole(at=(8, 6), face="top", segments=[(0.5, None)])
    body.hole(at=(1, 1), face="top", segments=[(1.0, None)])
    records = analyse(addin, [body.brep])
    assert [r["actual_diameters_cm"] for r in records] == [[0.5], [1.0]]


def test_overhang_and_fixtures_block(session, addin, doc):
    design = parts.Design()
    body = design.root.box(0, 0, 0, 20, 8, 2, name="Plate")
    under_overhang = body.hole(at=(2, 4), face="top", segments=[(0.8, None)])
    design.root.box(1, 3, 4, 3, 5, 5, name="Overhang")
    under_body = body.hole(at=(6, 4), face="top", segments=[(0.8, None)])
    under_occurrence = body.hole(at=(10, 4), face="top", segments=[(0.8, None)])
    under_child = body.hole(at=(14, 4), face="top", segments=[(0.8, None)])
    free = body.hole(at=(18, 4), face="top", segments=[(0.8, None)])

    # fixtures live in a design of their own: the part's component search must not see them
    fixtures = parts.Design()
    fixture_body = fixtures.root.box(5, 3, 3, 7, 5, 4, name="Clamp")
    jaw = parts.Part("Jaw")
    jaw.box(-1, -1, 0, 1, 1, 1)
    vice = parts.Part("Vice")
    vice.box(-1, -1, 0, 1, 1, 1)
    vice.occurrence(jaw, parts.translation(4, 0, 0))
    vice_occurrence = fixtures.root.occurrence(vice, parts.translation(10, 4, 3))

    overhang = [b for b in design.rootComponent.bRepBodies if b.name == "Overhang"]
    records = analyse(addin, [body.brep] + overhang, obstacles=[fixture_body.brep, vice_occurrence])
    found = {r["all_faces"][0].entityToken for r in records}
    assert found == {free.faces[0].entityToken}
    for blocked in (under_overhang, under_body, under_occurrence, under_child):
        assert blocked.faces[0].entityToken not in found
    # without the fixtures only the overhang blocks
    assert len(analyse(addin, [body.brep] + overhang)) == 4


@pytest.mark.parametrize("unit_faults", [0, 99])
def test_a_hole_going_on_below_a_groove_is_noted_by_its_sizes(session, addin, doc, plate, unit_faults):
    """The sizes are the report's to spell: the hole is read, and made, with
    no unit at hand."""
    _, body = plate
    relief = body.hole(at=(2, 2), face="top", segments=[(0.66, 0.5), (1.0, 1.0), (0.66, 0.3)], bottom="flat")
    session.fail_next("UnitsManager.defaultLengthUnits", times=unit_faults)
    notes = []
    [record] = analyse(addin, [body.brep], notes=notes)
    assert tokens(record["all_faces"]) == tokens(relief.faces[:1])
    # with the record's very faces (no face equals another), by which the run tells it only when it made the hole
    # and the groove itself, which no tool cuts, by the same faces
    assert notes == [("groove", 1.0, 0.66, record["all_faces"]), ("groove_uncut", 1.0, record["all_faces"], "")]
    assert session.message_boxes == []


def test_a_hole_whose_ray_test_fails_is_left_out_and_noted(session, addin, doc):
    # the line may be blocked, as here by an overhang: no tool goes in on it
    design = parts.Design()
    body = design.root.box(0, 0, 0, 6, 6, 2, name="Plate")
    body.hole(at=(3, 3), face="top", segments=[(0.8, None)])
    design.root.box(2, 2, 4, 4, 4, 5, name="Overhang")
    bodies = list(design.rootComponent.bRepBodies)
    session.fail_next("Component.findBRepUsingRay", times=2)  # cast either way along the line
    notes = []
    assert analyse(addin, bodies, notes=notes) is None and notes == [UNCHECKED]
    assert session.message_boxes == []
    # the accessibility test on its own still takes a test it cannot make for an open line
    mouth = adsk.core.Point3D.create(3, 3, 2)
    session.fail_next("Component.findBRepUsingRay")
    assert addin._is_hole_accessible(mouth, vector(0, 0, 1), bodies) is True
    assert addin._is_hole_accessible(mouth, vector(0, 0, 1), bodies) is False


# What cannot change during one analysis (the document's unit, the setup's
# coordinates, the design the rays search, each fixture's component and
# placement) is asked once, however many holes there are.
SHARED_BY_EVERY_HOLE = ["Application.get", "UnitsManager.defaultLengthUnits", "Matrix3D.getCell",
                        "BRepBody.parentComponent", "Component.parentDesign", "Design.rootComponent",
                        "ObjectCollection.create", "Occurrence.component", "Occurrence.transform"]


def test_what_every_hole_shares_is_asked_once(session, addin, doc):
    ui = adsk.core.Application.get().userInterface

    def asked(holes):
        design = parts.Design()
        body = design.root.box(0, 0, 0, 2 * holes + 2, 4, 2, name="Plate")
        for i in range(holes):
            body.hole(at=(2 + 2 * i, 2), face="top", segments=[(0.8, None)])
        clamp = parts.Part("Clamp")
        clamp.box(0, 0, 0, 1, 1, 1)
        fixture = parts.Part("Fixtures").occurrence(clamp, parts.translation(-5, -5, 0))
        before = dict(session.host.calls)
        assert len(analyse(addin, [body.brep], obstacles=[fixture], ui=ui)) == holes
        return {m: session.host.calls[m] - before.get(m, 0) for m in SHARED_BY_EVERY_HOLE}

    few, many = asked(2), asked(6)
    assert few == many and all(few.values())


@pytest.mark.parametrize("member, times, found, told", [
    # a passing fault while the rays are set up: asked again, and the overhang still blocks the through
    # hole under it, which is told by it
    ("Component.parentDesign", 1, 1, [BLOCKED_BY_BODY]),
    ("BRepBody.parentComponent", 1, 1, [BLOCKED_BY_BODY]),
    ("Occurrence.transform", 1, 1, [BLOCKED_BY_BODY]),
    ("ObjectCollection.create", 1, 1, [BLOCKED_BY_BODY]),
    # a lasting one: no test can be made, and every hole is left out
    ("Design.rootComponent", 99, 0, [UNCHECKED] * 2),
    ("BRepBody.parentComponent", 99, 0, [UNCHECKED] * 2),
])
def test_a_ray_that_cannot_be_set_up(session, addin, doc, member, times, found, told):
    design = parts.Design()
    body = design.root.box(0, 0, 0, 8, 6, 2, name="Plate")
    body.hole(at=(2, 3), face="top", segments=[(0.8, None)])
    body.hole(at=(6, 3), face="top", segments=[(0.8, None)])
    design.root.box(5, 2, 4, 7, 4, 5, name="Overhang")
    overhang = [b for b in design.rootComponent.bRepBodies if b.name == "Overhang"]
    clamp = parts.Part("Clamp")
    clamp.box(0, 0, 0, 1, 1, 1)
    fixture = parts.Part("Fixtures").occurrence(clamp, parts.translation(-5, -5, 0))
    session.fail_next(member, times=times)
    notes = []
    records = analyse(addin, [body.brep] + overhang, obstacles=[fixture], notes=notes)
    assert len(records or []) == found and notes == told and session.message_boxes == []


@pytest.mark.parametrize("member", ["ObjectCollection.item", "Point3D.z"])
def test_a_face_the_ray_met_that_cannot_be_placed_leaves_the_hole_out(session, addin, doc, member):
    # a blind hole from each face on one axis: what the ray met between them, unplaced, could be air
    design = parts.Design()
    body = design.root.box(0, 0, 0, 4, 4, 8, name="Block")
    body.hole(at=(2, 2), face="top", segments=[(0.66, 1.2)], bottom="flat")
    body.hole(at=(2, 2), face="bottom", segments=[(0.5, 1.5)], bottom="cone")
    session.record_uses()
    analyse(addin, [body.brep])
    uses = session.recorded_uses()
    # the first use after the ray was cast
    cast = next(at for at, use in enumerate(uses) if use.member == "Component.findBRepUsingRay")
    nth = sum(use.member == member for use in uses[:cast]) + 1
    session.fail(member, nth=session.uses(member) + nth)
    notes = []
    assert analyse(addin, [body.brep], notes=notes) is None
    assert notes == [("left_out", "unchecked")] and session.message_boxes == []


def test_a_hole_whose_mouth_cannot_be_read_is_left_out(session, addin, doc, plate):
    _, body = plate
    body.hole(at=(2, 2), face="top", segments=[(0.8, None)])
    second = body.hole(at=(5, 2), face="top", segments=[(0.8, None)])
    # the first two normals tell the walls from bosses, the third the face around the first mouth
    session.fail("SurfaceEvaluator.getNormalAtPoint", nth=3)
    notes = []
    [record] = analyse(addin, [body.brep], notes=notes)
    assert tokens(record["all_faces"]) == tokens(second.faces)
    assert notes == [UNREADABLE] and session.message_boxes == []


# --- a host fault leaves a hole out whole, never reshapes it -----------------------------
# The plate: a through counterbored hole, then a plain hole blind from the
# top. Their walls are the body's cylinders in that order: the counterbore,
# the through hole, the plain hole; the bottom face is the body's first.

def counterbored_and_plain(plate):
    _, body = plate
    body.hole(at=(3, 3), face="top", segments=[(1.1, 0.6), (0.66, None)])
    plain = body.hole(at=(7, 3), face="top", segments=[(0.66, 1.0)], bottom="flat")
    return body, plain


@pytest.mark.parametrize("member, nth, mode", [
    # while the walls are read, before their place is known
    ("Cylinder.surfaceType", 1, "falsy"),             # the counterbore: no kind at all
    ("Cylinder.surfaceType", 2, "raise"),             # the through hole
    ("Cylinder.axis", 2, "raise"),
    ("BRepFace.pointOnFace", 1, "raise"),             # wall or boss
    ("Circle3D.curveType", 2, "falsy"),               # the through hole's first rim
    ("Circle3D.center", 1, "falsy"),                  # the counterbore's centre not given
    # after it
    ("Point3D.z", 2, "raise"),
    # while the hole is read
    ("BRepEdge.faces", 1, "raise"),                   # around its mouth
    ("Cylinder.radius", 2, "raise"),                  # its through hole's diameter
    # the bottom face, which the through hole comes out of
    ("Plane.surfaceType", 1, "falsy"),
], ids=lambda v: str(v))
def test_a_hole_with_a_face_that_cannot_be_read_is_left_out_whole(session, addin, doc, plate, member, nth, mode):
    # without its counterbore the hole would be drilled as its through hole, without
    # its through hole as a counterbore-wide drill: it is not made at all
    body, plain = counterbored_and_plain(plate)
    session.fail(member, nth=nth, mode=mode)
    notes = []
    [record] = analyse(addin, [body.brep], notes=notes)
    assert tokens(record["all_faces"]) == tokens(plain.faces)
    assert notes == [UNREADABLE] and session.message_boxes == []


def test_a_face_no_hole_meets_leaves_every_hole(session, addin, doc, plate):
    body, _ = counterbored_and_plain(plate)
    expected = [tokens(r["all_faces"]) for r in analyse(addin, [body.brep])]
    session.fail("Plane.surfaceType", nth=2, mode="falsy")    # a side face
    notes = []
    assert [tokens(r["all_faces"]) for r in analyse(addin, [body.brep], notes=notes)] == expected
    assert notes == []


def test_a_face_whose_place_cannot_be_read_either_ends_the_analysis(session, addin, doc, plate):
    # any hole may be the one it belongs to: none is made
    body, _ = counterbored_and_plain(plate)
    session.fail("BRepFace.edges", times=99)
    assert analyse(addin, [body.brep], notes=[]) is None
    [(text, title)] = session.message_boxes
    assert text.startswith("Hole Analysis Failed:\n") and "BRepFace.edges" in text


# --- the thread table under a fault ---------------------------------------------------------

@pytest.mark.parametrize("member", ["Application.get", "Application.activeProduct", "CAM.unitsManager",
                                    "UnitsManager.defaultLengthUnits"])
@pytest.mark.parametrize("mode", ["raise", "falsy"])
@pytest.mark.parametrize("times, threads", [
    (1, ["1/4-20 UNC"] * 3),                  # asked again at once
    (2, ["M6x1", "1/4-20 UNC", "1/4-20 UNC"]),  # the hole asked for under it falls back, as a lone read would
])
def test_a_unit_that_cannot_be_read_makes_one_hole_metric_at_most(session, addin, member, mode, times, threads):
    session.new_document(units="in")
    body = parts.Design().root.box(0, 0, 0, 12, 4, 1, name="Plate")
    for x in (2, 6, 10):
        body.hole(at=(x, 2), face="top", segments=[(0.51, None)])     # 1/4-20 tap holes
    ui = adsk.core.Application.get().userInterface
    session.fail_next(member, times=times, mode=mode)
    assert [r["thread_designation"] for r in analyse(addin, [body.brep], ui=ui)] == threads


def test_rotated_work_coordinate_system(session, addin, doc, plate):
    # a setup whose z is the model's -y: holes drilled into the front face
    _, body = plate
    body.hole(at=(3, 1), face="front", segments=[(0.6, 2.0)], bottom="flat")
    body.hole(at=(2, 2), face="top", segments=[(0.8, None)])
    wcs = adsk.core.Matrix3D.create()
    wcs.setWithCoordinateSystem(adsk.core.Point3D.create(0, 0, 0), vector(1, 0, 0), vector(0, 0, 1),
                                vector(0, -1, 0))
    wcs.invert()
    [record] = analyse(addin, [body.brep], z=(0, -1, 0), to_wcs=wcs)
    assert record["actual_diameters_cm"] == [0.6]


def test_occurrence_models_give_their_bodies(session, addin, doc):
    design = parts.Design()
    part = parts.Part("Bracket")
    body = part.box(0, 0, 0, 4, 4, 1)
    body.hole(at=(2, 2), face="top", segments=[(0.5, None)])
    occurrence = design.root.occurrence(part, parts.translation(10, 0, 0))
    [record] = analyse(addin, [occurrence])
    assert record["all_faces"][0].assemblyContext is not None


# --- thread table and diameter text by unit ---------------------------------

def exact_band_edges(d_mm):
    """Bounds whose widened band meets d_mm exactly, and the next floats out."""
    low, high = d_mm + 1e-05, d_mm - 1e-05
    assert low - 1e-05 == d_mm and high + 1e-05 == d_mm  # the test means what it says
    return low, high


@pytest.mark.parametrize("dia_cm", [0.5, 0.75])
def test_thread_bands_are_inclusive_and_first_row_wins(session, addin_folder, dia_cm):
    d_mm = dia_cm * 10.0
    low, high = exact_band_edges(d_mm)
    table = {"A-low-edge": [low, low + 1, None, 6.0, 1.0], "B-high-edge": [high - 1, high, None, 6.0, 1.0],
             "C-overlap": [d_mm - 1, d_mm + 1, None, 6.0, 1.0]}
    outside = {"low-out": [math.nextafter(low, 99), 99, None, 6.0, 1.0],
               "high-out": [0, math.nextafter(high, 0), None, 6.0, 1.0]}
    for rows, expected in [(table, "A-low-edge"), (dict(list(table.items())[1:]), "B-high-edge"), (outside, "")]:
        addin = addin_folder.load(extra={"iso_threads": "ISO_THREAD_RANGES = %r\n" % rows})
        session.new_document()
        design = parts.Design()
        body = design.root.box(0, 0, 0, 4, 4, 1)
        body.hole(at=(2, 2), face="top", segments=[(dia_cm, None)])
        [record] = analyse(addin, [body.brep])
        assert record["thread_designation"] == expected


TABLE_KINDS = {
    "dict subclass with its own items()": (
        "class Table(dict):\n"
        "    def items(self):\n"
        "        return reversed(list(dict.items(self)))\n"),
    "mapping that is no dict": (
        "import collections.abc\n"
        "class Table(collections.abc.Mapping):\n"
        "    def __init__(self, rows): self._rows = rows\n"
        "    def __getitem__(self, key): return self._rows[key]\n"
        "    def __iter__(self): return iter(self._rows)\n"
        "    def __len__(self): return len(self._rows)\n"
        "    def items(self): return reversed(list(self._rows.items()))\n"),
}


@pytest.mark.parametrize("kind", TABLE_KINDS)
def test_thread_match_walks_the_tables_own_items(session, addin_folder, kind):
    # Two rows whose bands both hold the hole: the one items() gives first wins.
    rows = {"First-in-dict": [4.0, 6.0, None, 6.0, 1.0], "First-in-items": [4.5, 5.5, None, 6.0, 1.0]}
    addin = addin_folder.load(extra={"iso_threads": TABLE_KINDS[kind] + "ISO_THREAD_RANGES = Table(%r)\n" % rows})
    session.new_document()
    body = parts.Design().root.box(0, 0, 0, 4, 4, 1)
    body.hole(at=(2, 2), face="top", segments=[(0.5, None)])
    [record] = analyse(addin, [body.brep])
    assert record["thread_designation"] == "First-in-items"
    assert record["thread_data"] == rows["First-in-items"]


@pytest.mark.parametrize("units, table, text_085, text_254", [
    ("mm", "ISO", "8.50mm", "25.40mm"), ("cm", "ISO", "8.50mm", "25.40mm"), ("ft", "ISO", "8.50mm", "25.40mm"),
    ("IN", "ISO", "8.50mm", "25.40mm"), ("in", "UN", "0.335in", "1.000in"),
])
def test_units_decide_thread_table_and_diameter_text(session, addin, units, table, text_085, text_254):
    session.new_document(units=units)
    import iso_threads
    import un_threads
    expected = {"ISO": iso_threads.ISO_THREAD_RANGES, "UN": un_threads.UN_THREAD_RANGES}[table]
    assert addin.get_thread_db() is expected
    assert (addin._fmt_dia(0.85), addin._fmt_dia(2.54)) == (text_085, text_254)


def test_without_document_metric_table_but_no_diameter_text(session, addin):
    import iso_threads
    assert addin.get_thread_db() is iso_threads.ISO_THREAD_RANGES
    with pytest.raises(AttributeError):
        addin._fmt_dia(0.85)
    assert session.message_boxes == []


def test_inch_document_without_un_threads_gets_metric(session, addin_folder):
    addin = addin_folder.load(omit=["un_threads"])
    session.new_document(units="in")
    import iso_threads
    assert addin.get_thread_db() is iso_threads.ISO_THREAD_RANGES and session.message_boxes == []


# --- CAM context of the active setup ----------------------------------------

def context_of(addin, session):
    return addin._helper_get_cam_context(session.app)


def test_cam_context_messages_in_order(session, addin):
    steps = []
    assert context_of(addin, session) is None
    steps.append(session.message_boxes[-1][0])
    doc = session.new_document()
    session.add_setup(doc, "Setup1", active=False)
    assert context_of(addin, session) is None
    steps.append(session.message_boxes[-1][0])
    session.add_setup(doc, "Setup2", active=True)
    assert context_of(addin, session) is None
    steps.append(session.message_boxes[-1][0])
    assert steps == ["Please open a model file.", "Please activate a CAM Setup.", "No models found in the active setup."]
    assert all(title is None for _, title in session.message_boxes)
    # the model count is tested after the coordinate system was read
    assert session.uses("Setup.workCoordinateSystem") == 1


def test_cam_context_without_cam_product(session, addin):
    session.new_document()
    session.fail("Products.itemByProductType", mode="falsy")
    assert context_of(addin, session) is None
    assert session.message_boxes == [("CAM Product not accessible.", None)]


def test_cam_context_first_active_setup_and_its_geometry(session, addin, plate):
    _, body = plate
    doc = session.new_document()
    session.add_setup(doc, "Off", active=False, models=[body.brep])
    first = session.add_setup(doc, "First", models=[body.brep],
                              wcs=((1, 2, 3), (1, 0, 0), (0, 0, 1), (0, -1, 0)))   # rotated about model x
    session.add_setup(doc, "Second", models=[body.brep])
    context = context_of(addin, session)
    assert list(context) == ["app", "ui", "doc", "cam", "setup", "setup_z_axis", "modelToWcsTransform"]
    assert context["setup"].name == "First"
    z = context["setup_z_axis"]
    assert (round(z.x, 12), round(z.y, 12), round(z.z, 12)) == (0, -1, 0)
    origin = adsk.core.Point3D.create(1, 2, 3)
    origin.transformBy(context["modelToWcsTransform"])
    assert max(abs(origin.x), abs(origin.y), abs(origin.z)) < 1e-12
    again = context_of(addin, session)
    assert again is not context and again["modelToWcsTransform"] is not context["modelToWcsTransform"]
    assert first is not None and session.message_boxes == []


def test_cam_context_lets_host_errors_through(session, addin, plate):
    _, body = plate
    doc = session.new_document()
    session.add_setup(doc, "Setup1", models=[body.brep])
    session.fail("Setup.workCoordinateSystem")
    with pytest.raises(RuntimeError):
        context_of(addin, session)


@pytest.mark.parametrize("vice_at, left_out", [
    ((2, 2), 1),    # the vice itself blocks the hole's top; below it, a jaw that could not be listed may stand
    ((7, 2), 1),    # beside it: a jaw that could not be listed may stand over it
])
def test_unlistable_fixture_children_leave_the_fixture_itself(session, addin, doc, plate, vice_at, left_out):
    _, body = plate
    body.hole(at=(2, 2), face="top", segments=[(0.8, None)])
    fixtures = parts.Design()
    vice = parts.Part("Vice")
    vice.box(-1, -1, 0, 1, 1, 1)
    occurrence = fixtures.root.occurrence(vice, parts.translation(*vice_at, 3))
    session.fail("Occurrence.childOccurrences")
    notes = []
    assert analyse(addin, [body.brep], obstacles=[occurrence], notes=notes) is None
    assert session.uses("Occurrence.childOccurrences") == 1 and session.message_boxes == []
    assert len(notes) == left_out
