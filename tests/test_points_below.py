"""A drill's point enters no body but the one whose floor it drills, in both
modes, for root bodies and placed parts: a segment whose bottom opens onto
another body (touching, or across a gap shorter than the point) over no hole
wide enough to take the point is drilled with its tip stopping at the
bottom, and the report names the hole once with what is left under size; a
tap or thread mill after such a drill stops as short. Where the body below
has a hole as wide as the drill over the point's length, or the gap is
longer than the point, the tip goes through."""

import pytest
from borvane_user import SHOP
from both_ways import run, same_work
from generated_parts import BodySpec, HoleSpec, Recipe, build
from simhost import tools

LIBRARY = SHOP + [tools.drill(17.5)]


def hole(diameter_cm, depth_cm=None, kind="", segments=None):
    segments = segments or ((diameter_cm, depth_cm),)
    return HoleSpec("top", (3.0, 1.9), segments, "through" if segments[-1][1] is None else "flat", kind=kind)


def stack(upper, lower, gap=0.0, lower_thick=1.0, upper_thick=1.0):
    """A plate `upper_thick` thick `gap` above a lower one (a box with the
    hole spec `lower`, or solid when None), the upper one's hole `upper`."""
    return (BodySpec("Lower", "box", (0, 0, 0, 8, 3.8, lower_thick), (lower,) if lower else ()),
            BodySpec("Upper", "box", (0, 0, lower_thick + gap, 8, 3.8, lower_thick + gap + upper_thick),
                     (upper,)))


def stopped(diameter, short):
    return ("\u2300%s hole drilled with its point stopping at the body below it: its last %s is left under size."
            % (diameter, short))


THROUGH = hole(1.1, kind="upper")
# name, bodies, families, the upper hole's drill, (its tip through, its bottom offset), the line told (None: none)
CASES = [
    ("11 over the M6 tapped plate below", stack(THROUGH, hole(0.5)), ("drilling", "tapping"), "Drill \u230011.00mm",
     ("false", "0.0 mm"), stopped("11.00mm", "3.30mm")),
    ("11 over a 6.6 blind 3 mm deep", stack(THROUGH, hole(0.66, 0.3)), ("drilling",), "Drill \u230011.00mm",
     ("false", "0.0 mm"), stopped("11.00mm", "3.30mm")),
    ("18 (17.5 drill) over a 14 mm counterbore", stack(hole(1.8, kind="upper"),
                                                       hole(None, segments=((1.4, 0.6), (0.9, None)))),
     ("drilling",), "Drill \u230018.00mm (Tool 17.50mm)", ("false", "0.0 mm"), stopped("18.00mm", "5.26mm")),
    ("18 (17.5 drill) over a grooved plate's 8.5", stack(hole(1.8, kind="upper"), hole(
        None, segments=((0.85, 0.3), (1.0, 0.2), (0.85, None)))), ("drilling",),
     "Drill \u230018.00mm (Tool 17.50mm)", ("false", "0.0 mm"), stopped("18.00mm", "5.26mm")),
    ("11 through on a solid base", stack(THROUGH, None, lower_thick=2.0), ("drilling",), "Drill \u230011.00mm",
     ("false", "0.0 mm"), stopped("11.00mm", "3.30mm")),
    ("15 (14 drill) 2 mm over 5.5", stack(hole(1.5, kind="upper"), hole(0.55), gap=0.2), ("drilling",),
     "Drill \u230015.00mm (Tool 14.00mm)", ("false", "0.0 mm"), stopped("15.00mm", "4.21mm")),
    ("18 (17.5 drill) 2 mm over 5", stack(hole(1.8, kind="upper"), hole(0.5), gap=0.2), ("drilling",),
     "Drill \u230018.00mm (Tool 17.50mm)", ("false", "0.0 mm"), stopped("18.00mm", "5.26mm")),
    ("6.6 through 1 mm above a 1 mm body", stack(hole(0.66, kind="upper"), None, gap=0.1, lower_thick=0.1),
     ("drilling",), "Drill \u23006.60mm", ("false", "0.0 mm"), stopped("6.60mm", "1.98mm")),
    # a countersink at the lower mouth narrower than the drill: the point would cut it, however deep the hole's
    # wall starts
    ("11 over a 3 mm hole countersunk 9 x 90 below", stack(THROUGH, HoleSpec(
        "top", (3.0, 1.9), ((0.3, None),), mouth=("countersink", 0.9, 90))), ("drilling",), "Drill \u230011.00mm",
     ("false", "0.0 mm"), stopped("11.00mm", "3.30mm")),
    # the point has room: a gap longer than it and the margin, a hole below as wide as the drill
    ("11 over 6.6 across 5 mm", stack(THROUGH, hole(0.66), gap=0.5), ("drilling",), "Drill \u230011.00mm",
     ("true", None), None),
    ("11 over a wider 12 in the plate below", stack(THROUGH, hole(1.2)), ("drilling",), "Drill \u230011.00mm",
     ("true", None), None),
    ("11 1 mm over a 10 in the plate below", stack(THROUGH, hole(1.0), gap=0.1), ("drilling",),
     "Drill \u230011.00mm", ("true", None), None),
]
IDS = [case[0] for case in CASES]


def ends(made, name):
    return sorted((op.parameters.get("drillTipThroughBottom"), op.parameters.get("bottomHeight_offset"))
                  for op in made.work if op.name == name)


def told(made):
    return [line for line in made.lines if "stopping at" in line or "short of its floor" in line]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("name, bodies, families, drill, end, line", CASES, ids=IDS)
def test_a_point_stops_at_the_body_below_unless_it_has_room(workshop, mode, name, bodies, families, drill, end,
                                                             line):
    made = run(workshop, mode, families=families, models=build(Recipe(0, bodies), placed=False).models,
               library=LIBRARY)
    tip, offset = end
    [(got_tip, got_offset)] = ends(made, drill)
    assert got_tip == tip and (offset is None or got_offset == offset)
    assert told(made) == ([line] if line else [])


PLACEMENTS = {
    "placed": ((("move", 30.0, 0.0, 0.0),),),
    "placed and turned": ((("turn", 244.0, (0.0, 0.0, 1.0)), ("move", 4.0, -3.0, 0.0)),),
}
PLACED_CASES = [case for case in CASES if case[0] in (
    "11 over the M6 tapped plate below", "11 through on a solid base", "15 (14 drill) 2 mm over 5.5",
    "6.6 through 1 mm above a 1 mm body", "11 over a 3 mm hole countersunk 9 x 90 below", "11 over 6.6 across 5 mm")]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("placement", sorted(PLACEMENTS))
@pytest.mark.parametrize("name, bodies, families, drill, end, line", PLACED_CASES, ids=[c[0] for c in PLACED_CASES])
def test_a_placed_part_stops_its_points_as_the_root_does(workshop, mode, placement, name, bodies, families, drill,
                                                        end, line):
    recipe = Recipe(0, bodies, PLACEMENTS[placement])
    in_root = run(workshop, mode, "root", families, models=build(recipe, placed=False).models, library=LIBRARY)
    as_placed = run(workshop, mode, "placed", families, models=build(recipe, placed=True).models, library=LIBRARY)
    assert same_work(in_root, as_placed) == []
    assert told(as_placed) == told(in_root) == ([line] if line else [])


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("family, thread_op, selection", [
    ("tapping", "Tap M8x1.25", "holeFaces"),
    ("thread_cut", "Thread (Mill) M8x1.25", "circularFaces"),
])
def test_a_thread_over_the_body_below_stops_where_its_drill_did(workshop, mode, family, thread_op, selection):
    # an M8 through a plate resting on a solid base: the 6.8 mm drill's point stops at the exit, and the thread
    # where its full diameter reached
    bodies = stack(hole(0.68, kind="upper"), None, lower_thick=2.0)
    fill = dict(thread_range=("M8x1.25", "M8x1.25")) if family == "thread_cut" else {}
    made = run(workshop, mode, families=(family,), fill=fill, models=build(Recipe(0, bodies), placed=False).models,
               library=LIBRARY)
    assert ends(made, "Drill For M8x1.25 (\u23006.80mm)") == [("false", "0.0 mm")]
    [thread] = [op for op in made.work if op.name.startswith(thread_op)]
    assert thread.parameters["bottomHeight_offset"] == "2.043 mm" and len(thread.parameters[selection]) == 1
    assert told(made) == [stopped("6.80mm", "2.04mm")]


@pytest.mark.parametrize("placed", [False, True], ids=["root", "placed"])
def test_a_tilted_direction_stops_its_point_at_the_body_below(workshop, placed):
    # the stack turned onto its side: 11 over the M6 tap hole of the plate below, entered along -Y in 3+2
    recipe = Recipe(0, stack(THROUGH, hole(0.5)), ((("turn", 90.0, (1.0, 0.0, 0.0)),),))
    made = run(workshop, "3+2", families=("drilling",), models=build(recipe, placed=placed).models, library=LIBRARY)
    assert ends(made, "Drill \u230011.00mm") == [("false", "0.0 mm")]
    assert told(made) == ["\u230011.00mm hole for direction -Y drilled with its point stopping at the body below it: "
                          "its last 3.30mm is left under size."]
