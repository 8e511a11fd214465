"""A hole of the 3+2 analysis blocked at a mouth: a through hole of one
diameter at an angle to the setup's axis is entered from its free side; a
hole blocked where it can be made is left out and told by what blocks it."""

import pytest
from every_direction import (RELIEF, analyse, clamp_at, ma, plate, token, tokened)  # noqa: F401  (ma: a fixture)

BLOCKED_BY_FIXTURE, FROM_BELOW = ("left_out", "blocked_by_fixture"), ("left_out", "from_below")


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
    hole = body.hole(at=(3, 1), face="right", segments=[(0.6, 5.0), (0.6, None)])
    [record] = analyse(ma, [body.brep], obstacles=[clamp_at(10.9, 3, 0.2)])
    assert record["entry_direction"] == (-1.0, 0.0, 0.0) and [token(f) for f in record["all_faces"]] == \
        [token(hole.faces[1])]
    assert token(record["orientation_face"]) == token(body.face("left"))


def test_a_through_hole_clamped_at_the_setups_top_is_told_not_turned_over(ma, session):
    """From below it is the part turned over's, another setup's work: the
    clamp is what the user must hear of."""
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0), (0.6, None)])
    notes = []
    assert analyse(ma, [body.brep], obstacles=[clamp_at(3, 3, 2.5)], notes=notes) is None
    assert notes == [BLOCKED_BY_FIXTURE] and session.message_boxes == []


FIXTURE_ONLY, AND_FROM_BELOW = [BLOCKED_BY_FIXTURE], [FROM_BELOW, BLOCKED_BY_FIXTURE]


@pytest.mark.parametrize("segments, bottom, clamps, told", [
    ([(0.8, None)], "through", [(3, 3, 2.5), (3, 3, -1.5)], FIXTURE_ONLY),           # both sides
    ([(0.8, 1.0)], "flat", [(3, 3, 2.5)], FIXTURE_ONLY),                             # blind: no other side
    ([(1.3, 0.6), (0.68, None)], "through", [(3, 3, 2.5)], FIXTURE_ONLY),            # from the narrow end no counterbore
    ([(0.5, 0.6), (1.0, 0.5)], "flat", [(3, 3, 2.5)], FIXTURE_ONLY),                 # an undercut has no other mouth
    ([(0.5, 1.0), (1.0, None)], "through", [(3, 3, 2.5), (3, 3, -1.5)], AND_FROM_BELOW),   # nor a counterbore from below
    ([(0.5, 0.6), (1.0, 0.5), (0.5, None)], "through", [(3, 3, 2.5), (3, 3, -1.5)], AND_FROM_BELOW),   # a relief
], ids=["through, both sides", "blind", "counterbore", "undercut", "undercut through", "relief"])
def test_a_hole_blocked_where_it_can_be_made_is_left_out_and_told(ma, session, segments, bottom, clamps, told):
    """Told once, by what stands over it; a part past a widening that opens
    from below is the part turned over's, whatever stands under it now."""
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=segments, bottom=bottom)
    notes = []
    assert analyse(ma, [body.brep], obstacles=[clamp_at(*c) for c in clamps], notes=notes) is None
    assert notes == told and session.message_boxes == []


@pytest.mark.parametrize("clamped, made, mouth, told", [
    # (the groove as the bottom sees it, which a run tells only where it cut that side)
    ((3, 3, 2.5), 2, "bottom", [BLOCKED_BY_FIXTURE, ("groove", 1.0, 0.5, 2)]),
    ((3, 3, -1.5), 0, "top", [("part_from_below", 0.5, 1.0, True, []), ("groove_uncut", 1.0, 0, "")]),
], ids=["clamped at the top", "clamped at the bottom"])
def test_a_relief_clamped_at_one_mouth_is_made_from_the_other_and_its_clamped_side_told(ma, clamped, made, mouth,
                                                                                         told):
    """Half the hole made: the clamped side is told by its clamp; past the
    relief under the top made, the part from below by its sizes."""
    _, body = plate()
    hole = body.hole(at=(3, 3), face="top", segments=RELIEF)
    notes = []
    [record] = analyse(ma, [body.brep], obstacles=[clamp_at(*clamped)], notes=notes)
    assert [token(f) for f in record["all_faces"]] == [token(hole.faces[made])]
    assert token(record["orientation_face"]) == token(body.face(mouth))
    assert tokened(notes) == [note[:3] + ([token(hole.faces[note[3]])],) if note[0] == "groove" else
                              note[:2] + ([token(hole.faces[note[2]])],) + note[3:] if note[0] == "groove_uncut" else
                              note for note in told]
