"""A placed part, however nested, moved or turned, is worked exactly as the
same geometry drawn in the root, in both modes: each of its bodies is
tested where it stands, a sub-assembly gives its parts' bodies, and a body
of the design in the way counts the same for a root body and a placed
part."""

import pytest
from both_ways import modes_agree, run, same_work
from borvane_user import SEARCH
from generated_parts import BodySpec, HoleSpec, Recipe, build
from simhost import parts, sample

DRILLED = "Drill \u23006.60mm"

# A C on its side: the upper arm reaches over the first hole of the lower arm, the second is free.
OVERHUNG = HoleSpec("low top", (2.2, 1.0), ((0.66, None),), kind="under the arm")
FREE = HoleSpec("low top", (5.8, 1.0), ((0.66, None),), kind="free")
ARMS = BodySpec("Arms", "arms", (8.0, 4.0, 1.0, 1.5, 1.0), (OVERHUNG, FREE))
# A plate with two blind holes from its top.
BLIND = BodySpec("Plate", "box", (0, 0, 0, 8, 3.8, 1.5), tuple(
    HoleSpec("top", (x, 1.0), ((0.66, 1.0),), "flat", kind="blind") for x in (2.2, 5.8)))


def turn(degrees, axis=(0.0, 0.0, 1.0)):
    return ("turn", degrees, axis)


def move(x, y, z):
    return ("move", x, y, z)


UPSIDE_DOWN = turn(180.0, (1.0, 0.0, 0.0))

# the body, copies (each its moves), nesting, inner moves, holes drilled
PLACEMENTS = [
    (ARMS, ((move(30, 0, 0),),), "part", (), 1),
    (ARMS, ((move(4, 0, 0),),), "part", (), 1),
    (ARMS, ((turn(180.0),),), "part", (), 1),
    (ARMS, ((turn(90.0),),), "part", (), 1),
    (ARMS, ((turn(244.0), move(4, -3, 0)),), "part", (), 1),
    (ARMS, ((move(0, 0, -10),),), "part", (), 1),
    # upside down the arm lies below the plate: both holes open at the top, and 1.5 cm of air lies below
    (ARMS, ((UPSIDE_DOWN,),), "part", (), 2),
    # placed twice, far apart: each copy's free hole
    (ARMS, ((move(4, 0, 0),), (move(0, 40, 0),)), "part", (), 2),
    # a proxy reached through a sub-assembly, and the sub-assembly itself (a component of occurrences only)
    (ARMS, ((move(30, 0, 0),),), "nested", (turn(90.0), move(0, 7.5, 0)), 1),
    (ARMS, ((move(30, 0, 0),),), "sub-assembly", (turn(180.0),), 1),
    (ARMS, ((UPSIDE_DOWN, move(0, 0, 2.5)),), "sub-assembly", (move(4, 0, 0),), 2),
    # blind holes, nothing above them
    (BLIND, ((move(0, 0, -10),),), "part", (), 2),
    (BLIND, ((turn(244.0), move(30, 0, 0)),), "part", (), 2),
    # upside down their mouths face the setup's bottom: none is made from the top
    (BLIND, ((UPSIDE_DOWN, move(0, 0, 5)),), "part", (), 0),
]
IDS = ["moved 30 along x", "moved 4 along x", "turned 180", "turned 90", "turned 244 and moved", "10 below",
       "upside down", "placed twice", "nested", "sub-assembly", "upside down in a sub-assembly", "blind, 10 below",
       "blind, turned 244", "blind, upside down"]


def drilled(run_):
    """How many faces the 6.6 mm drills drill."""
    return sum(len(op.parameters["holeFaces"]) for op in run_.work if op.name == DRILLED)


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("body, copies, nesting, inner, holes", PLACEMENTS, ids=IDS)
def test_a_placed_part_is_worked_as_the_same_geometry_in_the_root(workshop, mode, body, copies, nesting, inner,
                                                                  holes):
    recipe = Recipe(0, (body,), copies, nesting, inner)
    root, placed = build(recipe, placed=False), build(recipe, placed=True)
    in_root = run(workshop, mode, "root", ("drilling",), models=root.models)
    as_placed = run(workshop, mode, "placed", ("drilling",), models=placed.models)
    assert same_work(in_root, as_placed) == []
    assert drilled(as_placed) == holes


def test_a_placed_part_along_a_setup_axis_of_world_x(workshop):
    # the part turned so that its holes run along world x, the setup's z along world x
    recipe = Recipe(0, (ARMS,), ((turn(90.0, (0.0, 1.0, 0.0)), move(30, 0, 0)),))
    wcs = ((0, 0, 0), (0, 0, -1), (0, 1, 0), (1, 0, 0))
    runs = [run(workshop, "axis", build_name, ("drilling",), models=build(recipe, build_name == "placed").models,
                wcs=wcs) for build_name in ("root", "placed")]
    assert same_work(*runs) == [] and drilled(runs[1]) == 1


def plate_under_a_beam(placed):
    """A plate with two through holes at x 32.2 and 35.8, as a root body or
    a component placed 30 cm along x, and a beam of the design (no model of
    the setup) over the first hole. Gives the setup's models."""
    design = parts.Design()
    owner = parts.Part("Plate") if placed else design.root
    x0 = 0.0 if placed else 30.0
    plate = owner.box(x0, 0, 0, x0 + 8, 3.8, 1.0, name="Plate")
    for x in (2.2, 5.8):
        plate.hole(at=(x0 + x, 1.0), face="top", segments=[(0.66, None)])
    design.root.box(31, 0, 3, 33.5, 3.8, 4, name="Beam")
    return [design.root.occurrence(owner, parts.translation(30, 0, 0))] if placed else [plate.brep]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("placed", [False, True], ids=["root plate", "placed plate"])
def test_a_body_of_the_design_over_a_hole_blocks_it_for_a_root_body_and_a_placed_part(workshop, mode, placed):
    made = run(workshop, mode, "placed" if placed else "root", ("drilling",), models=plate_under_a_beam(placed))
    assert drilled(made) == 1


def test_the_hole_searcher_lists_the_holes_of_a_sub_assembly(workshop):
    recipe = Recipe(0, (ARMS,), ((move(30, 0, 0),),), "sub-assembly", (turn(90.0),))
    shop = workshop(models=build(recipe, placed=True).models)
    assert shop.open(SEARCH).value("holeReport").split("\n") == [
        "Setup1: 1 hole along the setup's axis", "1 \u00d7 Simple Hole \u23006.6 mm, no thread",
        "1 hole blocked by another body above it was left out."]


def test_a_placed_part_makes_the_same_work_in_both_modes(workshop):
    recipe = Recipe(0, (ARMS,), ((turn(244.0), move(4, -3, 0)),), "nested", (move(0, 7.5, 0),))
    _, differences = modes_agree(workshop, models=build(recipe, placed=True).models)
    # the hole under the arm opens at the bottom too: both modes tell it for the part turned over
    assert differences == []


def test_the_assembly_sample_makes_the_same_work_in_both_modes(workshop):
    _, models, _ = sample.build_assembly()
    axis, differences = modes_agree(workshop, models=models)
    assert differences == []
    # the bracket's free hole and both plates' faces of each hole through the stack
    assert drilled(axis) == 3
    assert [len(op.parameters["holeFaces"]) for op in axis.work if op.name.startswith("Tap ")] == [2]
