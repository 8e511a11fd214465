"""The 3+2 analysis in every direction on parts built by the simulator:
the holes it finds, their records and the side each is entered from."""

import pytest
from every_direction import (KEYS, PLANE, RELIEF, UNDERCUT, NO_OPEN_END, analyse, groove, groove_uncut, tokened,  # noqa: F401
                             fillets_rims_as_arcs, kind, ma, plate, token)
from simhost import parts

import adsk.core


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
    records = analyse(ma, [body.brep])
    if face == "bottom" and bottom == "through":
        # along the setup's axis a hole whose top opens is entered there, as the run along the axis enters
        # it: the narrow part from the top, the counterbore below it a hole of its own from below
        top, below = sorted(records, key=lambda r: r["entry_direction"], reverse=True)
        assert top["entry_direction"] == (0.0, 0.0, 1.0) and top["actual_diameters_cm"] == [0.5]
        assert [token(f) for f in top["all_faces"]] == [token(hole.faces[-1])]
        assert below["entry_direction"] == direction and below["actual_diameters_cm"] == [1.5, 1.02]
        assert [token(f) for f in below["all_faces"]] == [token(f) for f in hole.faces[:2]]
        return
    [record] = records
    assert [token(f) for f in record["all_faces"]] == [token(f) for f in hole.faces]
    assert [s["is_through"] for s in record["is_through_segments"]] == [False, False, True]
    assert record["actual_diameters_cm"] == [1.5, 1.02, 0.5]
    assert record["report_type_str"] == "Counterbore (Thread: M6x1)" and token(record["tap_face"]) == \
        token(hole.faces[-1])
    assert record["entry_direction"] == direction


M6 = "Simple Hole (Thread: M6x1)"
UP, DOWN, LEFT, RIGHT = (0.0, 0.0, 1.0), (0.0, 0.0, -1.0), (-1.0, 0.0, 0.0), (1.0, 0.0, 0.0)
TWO_GROOVES = [(0.66, 0.5), (1.0, 0.5), (0.66, 0.5), (1.0, 0.5), (0.66, None)]     # 6.6 / 10 / 6.6 / 10 / 6.6
BEARING = [(2.0, 0.8), (2.12, 0.2), (2.0, None)]        # a 20 mm bore, a 21.2 mm retaining-ring groove in its middle


def from_below(part_cm, past_cm, groove, face):
    """The note of the part of a hole past a widening that only the part
    turned over makes: its sizes, and its record's face by number."""
    return ("part_from_below", part_cm, past_cm, groove, face)


@pytest.mark.parametrize("edge_order", ["top_first", "bottom_first"])
@pytest.mark.parametrize("edge_faces", ["cylinder_first", "cylinder_last"])
@pytest.mark.parametrize("axis", ["out", "in"])
@pytest.mark.parametrize("face, segments, bottom, records, notes", [
    # the mouth's segment alone: the walk stops at the undercut below it, which ends the hole
    ("top", UNDERCUT, "flat", [([0], UP, "top", M6)], [groove_uncut(1.0)]),
    ("left", UNDERCUT, "flat", [([0], LEFT, "left", M6)], [groove_uncut(1.0, " for direction -X")]),
    # closed below the relief: what goes on below it is told, the relief named
    ("left", RELIEF[:2] + [(0.5, 1.0)], "cone", [([0], LEFT, "left", M6)],
     [groove(1.0, 0.5), groove_uncut(1.0, " for direction -X")]),
    # open at both mouths: each makes its own segment down to the relief, a hole of its own
    # (along the setup's axis the part from below is the part turned over's, told by its sizes)
    ("top", RELIEF, "through", [([0], UP, "top", M6), ([2], DOWN, "bottom", M6)],
     [from_below(0.5, 1.0, True, 2), groove_uncut(1.0)]),
    ("bottom", RELIEF, "through", [([2], UP, "top", M6), ([0], DOWN, "bottom", M6)],
     [from_below(0.5, 1.0, True, 0), groove_uncut(1.0)]),
    ("left", RELIEF, "through", [([0], LEFT, "left", M6), ([2], RIGHT, "right", M6)],
     [groove_uncut(1.0, " for direction +X")]),
    ("top", BEARING, "through", [([0], UP, "top", "Simple Hole"), ([2], DOWN, "bottom", "Simple Hole")],
     [from_below(2.0, 2.12, True, 2), groove_uncut(2.12)]),
    # a counterbore over a relief: the counterbore from its mouth, the rest from the other end
    ("top", [(1.1, 0.6), (0.66, 0.6), (1.0, 0.5), (0.66, None)], "through",
     [([0, 1], UP, "top", "Counterbore"), ([3], DOWN, "bottom", "Simple Hole")], [from_below(0.66, 1.0, True, 3),
                                                                               groove_uncut(1.0)]),
    # the wider mouth first, the narrower from the other end; the groove between ends both
    ("top", [(0.8, 0.6), (1.0, 0.5), (0.5, None)], "through",
     [([0], UP, "top", "Simple Hole"), ([2], DOWN, "bottom", M6)], [from_below(0.5, 1.0, True, 2), groove_uncut(1.0)]),
    ("top", [(0.5, 0.6), (1.0, 0.5), (0.8, None)], "through",
     [([2], DOWN, "bottom", "Simple Hole"), ([0], UP, "top", M6)], [from_below(0.8, 1.0, True, 2), groove_uncut(1.0)]),
    # two grooves: the segment between them no end reaches
    ("top", TWO_GROOVES, "through", [([0], UP, "top", "Simple Hole"), ([4], DOWN, "bottom", "Simple Hole")],
     [from_below(0.66, 1.0, True, 4), groove(1.0, 0.66), groove_uncut(1.0), groove_uncut(1.0)]),
    ("left", TWO_GROOVES, "through", [([0], LEFT, "left", "Simple Hole"), ([4], RIGHT, "right", "Simple Hole")],
     [groove(1.0, 0.66), groove_uncut(1.0, " for direction +X"), groove_uncut(1.0, " for direction +X")]),
    # a back counterbore along the setup's axis: the narrow part from the top, as the run along the axis
    # makes it, the counterbore below a hole of its own from below
    ("top", [(0.5, 4.0), (1.0, None)], "through", [([0], UP, "top", M6), ([1], DOWN, "bottom", "Simple Hole")],
     [from_below(1.0, 0.5, False, 1)]),
    # through at an angle to the setup's axis, its wide end opens: a counterbore from there, the hole whole
    ("left", [(0.5, 8.0), (1.0, None)], "through", [([1, 0], RIGHT, "right", "Counterbore (Thread: M6x1)")], []),
], ids=["undercut", "undercut from a side", "relief, blind", "relief", "relief from below", "relief from a side",
        "bearing bore", "counterbore over a relief", "wider at the top", "wider at the bottom", "two grooves",
        "two grooves from a side", "undercut through", "undercut through from a side"])
def test_a_hole_wider_below_its_mouth_is_entered_at_each_end_it_opens_at(ma, session, face, segments, bottom, records,
                                                                         notes, axis, edge_faces, edge_order):
    """Each end a hole opens at makes its segments down to the first
    widening from its side; what no end reaches is noted by the groove's
    size and its own. Whichever rim, face or axis sense the host gives."""
    design = parts.Design()
    body = design.root.box(0, 0, 0, 10, 8, 6)
    hole = body.hole(at=(3, 3), face=face, segments=segments, bottom=bottom, axis=axis, edge_faces=edge_faces,
                     edge_order=edge_order)
    told = []
    found = analyse(ma, [body.brep], notes=told)
    assert sorted(([token(f) for f in r["all_faces"]], r["actual_diameters_cm"], r["entry_direction"],
                   token(r["orientation_face"]), r["report_type_str"]) for r in found) == sorted(
        ([token(hole.faces[i]) for i in kept], [hole.diameters[i] for i in kept], direction,
         token(body.face(mouth)), report) for kept, direction, mouth, report in records)
    # a side of a hole that goes on past a groove says so; every other record keeps the keys every reader knows
    goes_on = len(segments) > 1 and len(records[0][0]) < len(segments)
    assert all(list(r) == KEYS + ["stops_at_groove"] * goes_on for r in found)
    # the groove's note names the faces of every side made
    made = sorted(token(hole.faces[i]) for kept, *_ in records for i in kept)
    # a groove no tool cuts names the faces of the sides made in this setup, among them
    assert all(set(note[2]) <= set(made) for note in tokened(told) if note[0] == "groove_uncut")
    assert [note[:2] + note[3:] if note[0] == "groove_uncut" else note for note in tokened(told)] == [
        note[:3] + (made,) if note[0] == "groove" else
        note[:4] + ([token(hole.faces[note[4]])],) if note[0] == "part_from_below" else note
        for note in notes]
    assert session.message_boxes == []


@pytest.mark.parametrize("edge_order", ["top_first", "bottom_first"])
@pytest.mark.parametrize("axis", ["out", "in"])
def test_a_hole_with_no_open_end_found_is_counted(ma, session, edge_order, axis):
    """A filleted mouth tells no side at its rim, nor at its far rim when the
    host gives that as an arc, and the floor between the walls faces the
    mouth it hides: no end is found open."""
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=UNDERCUT, bottom="flat", fillet=0.1, axis=axis, edge_order=edge_order)
    body.hole(at=(7, 3), face="top", segments=[(0.8, None)])
    fillets_rims_as_arcs(body)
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
        ("-X", 4), ("-Y", 1), ("+Y", 5), ("(0.61,0.35,0.71)", 2), ("(0.71,0.00,0.71)", 4), ("+X", 3)]
    # the relief along X: a 6.6 mm hole from each end, each stopping at the relief
    for direction in ((-1.0, 0.0, 0.0), (1.0, 0.0, 0.0)):
        assert [r["actual_diameters_cm"] for r in tilted[direction] if r.get("stops_at_groove")] == [[0.66]]
    assert sorted(r["report_type_str"] for r in tilted[(-1.0, 0.0, 0.0)]) == [
        "Counterbore", "Simple Hole", "Simple Hole", "Simple Hole (Thread: M8x1.25)"]
    # the undercut on +Y: its 5 mm mouth, tapped M6 down to the undercut
    assert sorted((r["report_type_str"], r["actual_diameters_cm"]) for r in tilted[(0.0, 1.0, 0.0)]) == [
        ("Counterbore", [1.1, 0.66]), ("Counterbore (Thread: M6x1)", [1.1, 0.5]), ("Simple Hole", [0.55]),
        ("Simple Hole", [0.66]), ("Simple Hole (Thread: M6x1)", [0.5])]
    # the turned copy's holes joined the first wedge's direction, whose first hole gave the key
    assert {r["entry_direction"] for r in tilted[(0.707, 0.0, 0.707)]} == {(0.707, 0.0, 0.707), (0.707, 0.012, 0.707)}
    assert session.message_boxes == []
