"""Through the driver, as a user runs Borvane: what no tool of a run cuts in
a hole it makes past a widening is told, in both modes. The wall of a
groove or an undercut, wider than the hole it is entered through, is named
once per size and place; a countersink drawn at the far mouth of a grooved
or counterbored through hole, which the part turned over cuts, is named as
the far mouth of a plain one is."""

import pytest
from borvane_user import SHOP
from simhost import tools

COMPLETED = "Borvane completed: %d operation(s) created!"
LIBRARY = SHOP + [tools.spot_drill(16)]

UNDERCUT_10 = [(0.5, 0.4), (1.0, 0.3)]                 # 5 mm over a 10 mm undercut, flat bottom
UNDERCUT_12 = [(0.66, 0.4), (1.2, 0.3)]                # 6.6 mm over a 12 mm undercut
RELIEF = [(0.66, 0.6), (1.0, 0.5), (0.66, None)]       # 6.6 / 10 / 6.6 through
BACK_COUNTERBORE = [(1.1, 0.3), (0.66, None)]          # 11 x 3 mm over 6.6 mm, drawn from the underside
FLAT = dict(bottom="flat")
UNDER = dict(face="bottom", countersink=(1.2, 90))      # a 12 mm countersink at the underside's mouth


def grooves(count, size):
    if count == 1:
        return "1 \u2300%s groove in a hole left uncut: no tool of the run cuts it." % size
    return "%d \u2300%s grooves in holes left uncut: no tool of the run cuts them." % (count, size)


FAR_12 = "1 drawn countersink \u230012.00mm at a hole's far mouth left uncut: it needs the part turned over."
PART_PAST_GROOVE = ("the \u23006.60mm part of 1 hole below a \u230010.00mm groove opens only from below the setup and"
                    " needs the part turned over.")
PART_PAST_ITS_6_6 = ("the \u230011.00mm part of 1 hole below its \u23006.60mm part opens only from below the setup and"
                     " needs the part turned over.")


def shop_for(workshop, every_direction, holes):
    shop = workshop(holes=holes, library=LIBRARY)
    if every_direction and shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    return shop


def report(shop, *families, every_direction):
    shop.run(*families, every_direction=every_direction, chamfer="16" if "chamfer" in families else None)
    lines = shop.texts[-1].split("\n")
    assert lines[0] == COMPLETED % sum(len(names) for names in shop.tree().values())
    assert shop.session.handler_errors == []
    return lines[1:]


@pytest.mark.parametrize("every_direction", [False, True], ids=["setup axis", "3+2"])
@pytest.mark.parametrize("families, holes, told", [
    # an undercut below a tapped mouth, alone and in twos, of two sizes
    (("tapping",), [((3, 3), UNDERCUT_10, FLAT)], [grooves(1, "10.00mm")]),
    (("drilling", "tapping"), [((3, 3), UNDERCUT_10, FLAT), ((8, 3), UNDERCUT_10, FLAT), ((13, 3), UNDERCUT_12, FLAT)],
     [grooves(2, "10.00mm"), grooves(1, "12.00mm")]),
    # a relief in a through hole: the part below it is the part turned over's, the relief no one's
    (("drilling",), [((3, 3), RELIEF)], [PART_PAST_GROOVE, grooves(1, "10.00mm")]),
    # a hole the run does not make: its groove is not this run's to tell
    (("drilling",), [((3, 3), UNDERCUT_10, FLAT), ((8, 3), [(0.66, 1.0)], FLAT)],
     ["1 hole for M6x1 left out: tick Tapping to make it."]),
], ids=["undercut", "two sizes", "relief", "hole not made"])
def test_a_groove_no_tool_cuts_is_told_once_per_size(workshop, every_direction, families, holes, told):
    shop = shop_for(workshop, every_direction, holes)
    assert report(shop, *families, every_direction=every_direction) == told


@pytest.mark.parametrize("every_direction", [False, True], ids=["setup axis", "3+2"])
@pytest.mark.parametrize("holes, told", [
    # a counterbore drawn from the underside, countersunk there: the 6.6 mm hole drilled from the top, the
    # counterbore and its countersink the part turned over's
    ([((3, 3), BACK_COUNTERBORE, UNDER)], [PART_PAST_ITS_6_6, FAR_12]),
    # a relief with its underside countersunk
    ([((3, 3), RELIEF, UNDER)], [PART_PAST_GROOVE, grooves(1, "10.00mm"), FAR_12]),
], ids=["counterbore", "relief"])
def test_a_countersink_at_the_far_mouth_past_a_widening_is_told(workshop, every_direction, holes, told):
    shop = shop_for(workshop, every_direction, holes)
    assert report(shop, "drilling", "chamfer", every_direction=every_direction) == told
    # the top's plain mouth keeps its edge break
    assert "Chamfer (G82) \u00f816.00mm" in shop.tree()["-"]
