"""Stepped holes in 3+2 mode, from OK to the report: a hole is entered at
the end it opens at. A counterbore whose wide end opens is made whole from
there; a hole whose wider segment lies below its mouth (an undercut, or a
relief between two mouths) is made from its mouth as far as the first
widening, as along the setup's axis (and what lies past a relief from its
own end: tests/test_run_3x2_grooves.py). Whichever end, rim or face the host
lists first, the work is the same; a hole with no end found open is told."""

import pytest
from borvane_user import SEAT_11, coned_seat
from borvane_user import machined_work as work
from every_direction import HOST_ORDER_IDS, HOST_ORDERS, block_shop, fillets_rims_as_arcs
from simhost import parts

COMPLETED = "Borvane completed: %d operation(s) created!"
NO_HOLES = "No accessible holes found (3+2 mode)."
NO_OPEN_END_ONE = "1 hole has no open end the analysis could find and was left out."
NO_OPEN_END_MANY = "%d holes have no open end the analysis could find and were left out."

UNDERCUT = [(0.5, 0.6), (1.0, 0.5)]                 # 5 mm, a 10 mm undercut below it, blind
# the line of an undercut or groove no tool of the run cuts, in a hole it made; its place
UNDERCUT_UNCUT = "\n1 \u230010.00mm groove in a hole%s left uncut: no tool of the run cuts it."
RELIEF = [(0.5, 0.6), (1.0, 0.5), (0.5, None)]      # 5 mm at both mouths, a 10 mm relief between
COUNTERBORE = [(1.1, 0.6), (0.66, None)]            # 11 mm over 6.6 mm

M6_AT_THE_MOUTH = ["Drill For M6x1 (\u23005.00mm)", "Tap M6x1"]
M6_WORK = [("10 spot drill", "false", [5.0]), ("5 drill", "true", [5.0]), ("6 tap right hand", "false", [5.0])]
COUNTERBORE_DRILLED = ["Drill \u23006.60mm", "Drill \u230011.00mm"]
COUNTERBORE_WORK = [("10 spot drill", "false", [6.6, 11.0]), ("11 drill", "false", [11.0]),
                    ("6.6 drill", "true", [6.6])]


@pytest.fixture
def shop_with(workshop):
    def make(*holes, fixtures=()):
        return block_shop(workshop, holes, fixtures)
    return make


def tilted_to(shop):
    """The faces the tilted operations take their tool axis from, by token."""
    return {operation.parameters["view_orientation_axisZ"][0].entityToken
            for node in shop.session.operation_tree(shop.setup) for operation in getattr(node, "children", [])
            if operation.parameters.get("overrideToolView") == "true"}


def clamp(x0, y0, z0, x1, y1, z1):
    return parts.Design("Fixtures").root.box(x0, y0, z0, x1, y1, z1, name="Clamp").brep


@pytest.mark.parametrize("host_order", HOST_ORDERS, ids=HOST_ORDER_IDS)
@pytest.mark.parametrize("face, segments, bottom, tree, made, mouth, told", [
    # the 5 mm mouth tapped down to the undercut, the undercut left alone
    ("top", UNDERCUT, "flat", {"Tapping H6": ["Center Drill (Tapped Holes)"] + M6_AT_THE_MOUTH}, M6_WORK, None,
     [UNDERCUT_UNCUT.strip() % ""]),
    ("left", UNDERCUT, "flat", {"Tapping Dir.1 [-X]": ["Center Drill (Tap)"] + M6_AT_THE_MOUTH}, M6_WORK, "left",
     [UNDERCUT_UNCUT.strip() % " for direction -X"]),
    # a counterbore, through or blind, made whole from its mouth, its seat told coned by the drill's point
    ("top", COUNTERBORE, "through", {"Drilling": ["Center Drill (Normal Holes)"] + COUNTERBORE_DRILLED},
     COUNTERBORE_WORK, None, [SEAT_11]),
    ("left", COUNTERBORE[:1] + [(0.66, 1.5)], "flat",
     {"Drilling Dir.1 [-X]": ["Center Drill"] + COUNTERBORE_DRILLED}, COUNTERBORE_WORK, "left",
     [coned_seat("11.00mm", "3.30mm", place=" for direction -X")]),
], ids=["undercut from the top", "undercut from a side", "counterbore from the top",
        "counterbore from a side, blind"])
def test_a_stepped_hole_is_entered_at_the_end_it_opens_at(shop_with, host_order, face, segments, bottom, tree,
                                                         made, mouth, told):
    shop = shop_with((face, segments, bottom, host_order))
    shop.run("drilling", "tapping", every_direction=True)
    assert shop.tree() == tree and work(shop) == made
    assert tilted_to(shop) == ({shop.block.face(mouth).entityToken} if mouth else set())
    assert shop.texts == ["\n".join([COMPLETED % sum(map(len, tree.values()))] + told)]
    assert shop.session.handler_errors == []


@pytest.mark.parametrize("host_order", HOST_ORDERS, ids=HOST_ORDER_IDS)
@pytest.mark.parametrize("mouth, far_side, length", [("top", "bottom", 8), ("left", "right", 20)])
def test_a_through_undercut_is_the_counterbore_of_its_wide_end(shop_with, host_order, mouth, far_side, length):
    """Its wide end opens: the hole is made as a counterbore drilled from
    that side; along the setup's axis its narrow part is made from the top
    and the counterbore below it waits for the part turned over."""
    undercut = shop_with((mouth, [(0.5, length - 2.0), (1.0, None)], "through", host_order))
    undercut.run("drilling", "tapping", every_direction=True)
    counterbore = shop_with((far_side, [(1.0, 2.0), (0.5, None)], "through", {}))
    counterbore.run("drilling", "tapping", every_direction=True)
    assert (undercut.tree(), work(undercut)) == (counterbore.tree(), work(counterbore))
    told, told_of_the_counterbore = undercut.texts      # one session heard both runs
    assert told == told_of_the_counterbore and undercut.session.handler_errors == []
    if mouth == "top":
        assert undercut.tree() == {"Tapping H6": ["Center Drill (Tapped Holes)", "Drill For M6x1 (\u23005.00mm)",
                                                 "Tap M6x1"]} and told.endswith(
            "\nthe \u230010.00mm part of 1 hole below its \u23005.00mm part opens only from below the setup and needs"
            " the part turned over.")
    else:
        assert tilted_to(undercut) == {undercut.block.face(far_side).entityToken}


BLOCKED = "\n1 hole blocked by a fixture above it was left out."


@pytest.mark.parametrize("segments, clamps, tree, mouth, told", [
    # a relief clamped at one mouth is made from the other, and what the clamp keeps from its side is told
    (RELIEF, [(20.5, 3, 3, 21.5, 5, 5)], {"Tapping Dir.1 [-X]": ["Center Drill (Tap)"] + M6_AT_THE_MOUTH}, "left",
     "\n1 hole goes on below a wider \u230010.00mm groove: its \u23005.00mm below was left uncut." +
     UNDERCUT_UNCUT % " for direction -X"),
    # blocked where it can be made, told once by its clamp: at both mouths; an undercut has no other mouth,
    # a counterbore is not turned round
    (RELIEF, [(20.5, 3, 3, 21.5, 5, 5), (-1.5, 3, 3, -0.5, 5, 5)], {}, None, BLOCKED),
    (UNDERCUT, [(-1.5, 3, 3, -0.5, 5, 5)], {}, None, BLOCKED),
    ([(0.5, 18.0), (1.0, None)], [(20.5, 3, 3, 21.5, 5, 5)], {}, None, BLOCKED),
    (COUNTERBORE, [(-1.5, 3, 3, -0.5, 5, 5)], {}, None, BLOCKED),
], ids=["relief clamped on one side", "relief clamped on both", "undercut clamped", "through undercut clamped",
        "counterbore clamped"])
def test_a_stepped_hole_blocked_at_its_mouth(shop_with, segments, clamps, tree, mouth, told):
    shop = shop_with(("left", segments, "through" if segments[-1][1] is None else "flat", {}),
                     fixtures=[clamp(*c) for c in clamps])
    shop.run("drilling", "tapping", every_direction=True)
    assert shop.tree() == tree
    assert tilted_to(shop) == ({shop.block.face(mouth).entityToken} if mouth else set())
    assert shop.texts == [(COMPLETED % sum(map(len, tree.values())) if tree else NO_HOLES) + told]


@pytest.mark.parametrize("host_order", HOST_ORDERS, ids=HOST_ORDER_IDS)
@pytest.mark.parametrize("faces, plain, told", [
    (["left"], False, NO_HOLES + "\n" + NO_OPEN_END_ONE),
    (["left", "front"], True, COMPLETED % 2 + "\n" + NO_OPEN_END_MANY % 2),
], ids=["one hole", "two holes and a plain one"])
def test_a_hole_with_no_open_end_found_is_told(shop_with, host_order, faces, plain, told):
    """A filleted mouth is square to the hole at its rim and tells no side,
    nor does its far rim when the host gives that as an arc; the undercut's
    floor faces into the hole and the floor between its two walls faces the
    mouth it hides. Where a tool would enter is not found, and the report
    says so rather than dropping the hole unseen."""
    holes = [(face, UNDERCUT, "flat", dict(host_order, fillet=0.1)) for face in faces]
    if plain:
        holes.append(("right", [(0.66, 1.5)], "flat", {}))
    shop = shop_with(*holes)
    fillets_rims_as_arcs(shop.block)
    shop.run("drilling", "tapping", every_direction=True)
    assert shop.texts == [told] and shop.session.handler_errors == []
    assert list(shop.tree()) == (["Drilling Dir.1 [+X]"] if plain else [])
