"""A hole of the 3+2 analysis blocked at a mouth: a through hole of one
diameter is entered from its free side; a hole blocked where it can be
made is left out, which is no fault and tells nothing."""

import pytest
from every_direction import (RELIEF, analyse, clamp_at, groove, ma, plate, token, tokened)  # noqa: F401  (ma: a fixture)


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


@pytest.mark.parametrize("clamped, made, mouth", [((3, 3, 2.5), 2, "bottom"), ((3, 3, -1.5), 0, "top")])
def test_a_relief_clamped_at_one_mouth_is_made_from_the_other_and_its_clamped_side_told(ma, clamped, made, mouth):
    """Half the hole made: the report must say what below the relief was
    left, seen from the side that was made."""
    _, body = plate()
    hole = body.hole(at=(3, 3), face="top", segments=RELIEF)
    notes = []
    [record] = analyse(ma, [body.brep], obstacles=[clamp_at(*clamped)], notes=notes)
    assert [token(f) for f in record["all_faces"]] == [token(hole.faces[made])]
    assert token(record["orientation_face"]) == token(body.face(mouth))
    assert tokened(notes) == [groove(1.0, 0.5, [hole.faces[made]])]
