"""Through the driver: holes a hair or a few degrees off the setup's Z, and
holes a degree apart on a bevel, are each made with the tool along their
own axis (within 0.01 deg, as the host reads each operation back), in
directions of their own; the setup's axis serves only the holes along it.
The setup-axis run tells the holes it cannot make along its axis."""

import pytest
from borvane_user import SEARCH, SHOP
from cut_check import check_run
from generated_parts import face_place
from simhost import parts, tools

COMPLETED = "Borvane completed: %d operation(s) created!"
LIBRARY = SHOP + [tools.spot_drill(16)]
UP = (0.0, 0.0, 1.0)
AXIS_OFF = "tool axis off its hole"


def tilted_block(x, tilt_deg, about=(1.0, 0.0, 0.0), name=None):
    """A 3 x 3 x 2 cm block at `x`, turned `tilt_deg` about `about`, with an
    6.6 mm blind hole in its top: the hole is as far off Z."""
    block = parts.Design().root.box(x, 0, 0, x + 3, 3, 2, name=name or "Block %g" % tilt_deg,
                                    place=parts.rotation(tilt_deg, about, (x + 1.5, 1.5, 0.0)))
    block.hole(at=(x + 1.5, 1.5), face="top", segments=[(0.66, 1.0)], bottom="flat")
    return block


def bevel_wedge(y, turn_deg, name):
    """A wedge whose 45-ish deg bevel carries one 6.6 mm blind hole; turned
    `turn_deg` about Y, its bevel's normal turns as far."""
    wedge = parts.Design().root.wedge(0, y, 0, 8, y + 4, 6, bevel=(4, 3), name=name,
                                      place=parts.rotation(turn_deg, (0.0, 1.0, 0.0), (4.0, y + 2.0, 0.0)))
    u0, v0, _, _ = wedge._names["bevel"].region.outline.bounds()
    wedge.hole(at=(u0 + 2.5, v0 + 2.0), face="bevel", segments=[(0.66, 1.0)], bottom="flat")
    return wedge


def run(workshop, bodies, every_direction):
    shop = workshop(models=[b.brep for b in bodies], library=LIBRARY)
    if every_direction and shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("drilling", every_direction=every_direction)
    work = list(shop.session.work(shop.doc, selected=face_place))
    found = check_run(work, [], [b.brep for b in bodies], [], UP)
    return shop, work, found


def test_holes_off_z_are_each_drilled_along_their_own_axis(workshop):
    """Holes 0, 0.5, 1, 2 and 3 deg off Z: the first alone goes to the
    setup's axis; each other one is a direction of its own, the two that
    round to +Z in folders of their own. Before, all but the 3 deg one were
    drilled along Z."""
    bodies = [tilted_block(4.0 * i, tilt) for i, tilt in enumerate((0.0, 0.5, 1.0, 2.0, 3.0))]
    shop, work, found = run(workshop, bodies, True)
    assert [f for f in found if f.kind == AXIS_OFF] == []
    assert found == []
    assert list(shop.tree()) == ["Drilling", "Drilling Dir.1 [0.00,-0.05,1.00]",
                                 "Drilling Dir.2 [0.00,-0.04,1.00]", "Drilling Dir.3 [+Z]", "Drilling Dir.4 [+Z]"]
    assert shop.texts == [COMPLETED % 10] and shop.session.handler_errors == []


def test_holes_a_degree_apart_on_bevels_are_two_directions(workshop):
    """Two wedges whose bevels face 1 deg apart: once one direction drilled
    along the first hole's axis, the other's 1 deg off."""
    bodies = [bevel_wedge(0.0, 0.0, "Wedge"), bevel_wedge(10.0, 1.0, "Wedge turned")]
    shop, work, found = run(workshop, bodies, True)
    assert found == []
    assert list(shop.tree()) == ["Drilling Dir.1 [0.60,0.00,0.80]", "Drilling Dir.2 [0.61,0.00,0.79]"]
    assert shop.texts == [COMPLETED % 4]


def test_holes_a_hair_apart_that_round_alike_are_two_directions(workshop):
    """Two holes 0.02 deg off Z, turned about X and about Y: both round to
    (0, 0, 1), yet lie 0.028 deg apart; and a third exactly along Z."""
    bodies = [tilted_block(0.0, 0.0), tilted_block(4.0, 0.02), tilted_block(8.0, 0.02, (0.0, 1.0, 0.0), "Block y")]
    shop, work, found = run(workshop, bodies, True)
    assert found == []
    assert list(shop.tree()) == ["Drilling", "Drilling Dir.1 [+Z]", "Drilling Dir.2 [+Z]"]
    assert shop.texts == [COMPLETED % 6]


def test_the_setup_axis_run_tells_the_holes_a_hair_off_its_axis(workshop):
    """Along the setup's axis a hole 0.5 deg off Z was drilled along Z, one
    2 deg off left untold; both are told now, as 3+2 mode makes them. A hole
    3 deg off is no hole of the setup's axis, as in 3+2 it is a direction."""
    bodies = [tilted_block(4.0 * i, tilt) for i, tilt in enumerate((0.0, 0.5, 2.0, 3.0))]
    shop, work, found = run(workshop, bodies, False)
    assert found == []
    assert list(shop.tree()) == ["Drilling"]
    assert shop.texts == [COMPLETED % 2 + "\n2 holes tilted off the setup's axis were left out; 3+2 mode makes them."]


def test_hole_searcher_lists_the_hole_along_the_axis_and_tells_the_one_off_it(workshop):
    bodies = [tilted_block(0.0, 0.0), tilted_block(4.0, 1.0)]
    shop = workshop(models=[b.brep for b in bodies], library=LIBRARY)
    assert shop.open(SEARCH).value("holeReport").split("\n") == [
        "Setup1: 1 hole along the setup's axis", "1 \u00d7 Simple Hole \u23006.6 mm, no thread",
        "1 hole tilted off the setup's axis was left out; 3+2 mode makes it."]
