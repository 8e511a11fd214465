"""Where a drill stops at a hole's bottom, decided on plain numbers in one
place for both modes and every builder: over its own floor, the tip through
when that leaves 0.5 mm behind it; over a bottom that opens (another body,
the hole of the body below, a fixture), the tip through only when its point,
kept 0.5 mm clear, touches nothing there. The point is as long as the
library's tip angle makes it (118 degrees when the library gives none),
for the fixture as for the floor. Held against a plain Python reading of
the same rules."""

import math
import random

import pytest

MARGIN_MM = 0.5
INF = float("inf")


def point_length(diameter_mm, point_deg):
    return 0.0 if point_deg >= 180 else diameter_mm / 2 / math.tan(math.radians(point_deg) / 2)


def meets(material_mm, fixture, walls, drill_mm, point_mm):
    """The point, full diameter at the bottom, moved the margin deeper: a
    wall it reaches must be as wide as the point is there, to the hundredth;
    material it reaches stops it."""
    reach = point_mm + MARGIN_MM
    for depth, diameter in walls:
        depth = max(depth, 0.0)
        if depth >= reach:
            continue
        radius = drill_mm / 2 * (min(1.0, (reach - depth) / point_mm) if point_mm > 0 else 1.0)
        if diameter + 0.01 + 1e-9 < 2 * radius:
            return "body"
    if material_mm < reach:
        return "fixture" if fixture else "body"
    return "nothing"


def test_the_point_is_the_tip_angles(drill_ends_probe):
    for diameter, angle, length in [(11, 118, 3.3047), (6.6, 118, 1.9828), (17.5, 118, 5.2575), (6.6, 90, 3.3),
                                    (6.6, 140, 1.2011), (10, 180, 0.0)]:
        assert drill_ends_probe.point_length(diameter, angle) == pytest.approx(length, abs=1e-4)
    # what the reading tells of reaches a 90 degree point and the margin
    assert drill_ends_probe.reach_below(6.6) == pytest.approx(3.8)


# behind the floor, the point; (tip through, raised, short)
@pytest.mark.parametrize("behind, point, end", [
    (3.0, 1.98, (True, 0.0, 0.0)), (2.48, 1.98, (True, 0.0, 0.0)), (2.47, 1.98, (False, 0.0, 1.98)),
    (0.5, 1.98, (False, 0.0, 1.98)), (0.3, 1.98, (False, 0.2, 2.18)), (float("nan"), 1.98, (False, 0.5, 2.48)),
])
def test_over_a_floor_the_tip_leaves_the_margin(drill_ends_probe, behind, point, end):
    tip, raised, short, left = drill_ends_probe.over_floor(behind, point)
    assert (tip, raised, short) == (end[0], pytest.approx(end[1]), pytest.approx(end[2]))
    assert left == pytest.approx(short)


CASES = [
    # an exit resting on a body, or a fixture, or a gap under it (the 1 mm gap over a 1 mm body)
    (0.0, False, [], 6.6, 1.98, "body"), (0.0, True, [], 6.6, 1.98, "fixture"), (1.0, False, [], 6.6, 1.98, "body"),
    (2.48, False, [], 6.6, 1.98, "nothing"), (2.47, True, [], 6.6, 1.98, "fixture"),
    # 11 over an M6 tap hole, over a 6.6 blind 3 mm deep, over a wider hole; 17.5 over a 14 counterbore
    (INF, False, [(0.0, 5.0)], 11, 3.3, "body"), (3.0, False, [(0.0, 6.6)], 11, 3.3, "body"),
    (INF, False, [(0.0, 12.0)], 11, 3.3, "nothing"), (INF, False, [(0.0, 14.0), (6.0, 9.0)], 17.5, 5.26, "body"),
    # across 2 mm of air: 14 over 5.5, 17.5 over 5; across 5 mm, 11 over 6.6
    (INF, False, [(2.0, 5.5)], 14, 4.21, "body"), (INF, False, [(2.0, 5.0)], 17.5, 5.26, "body"),
    (INF, False, [(5.0, 6.6)], 11, 3.3, "nothing"),
    # a wall as wide as the drill to the hundredth; a flat drill's end touches only what lies at the bottom
    (INF, False, [(0.0, 10.99)], 11, 3.3, "nothing"), (INF, False, [(0.0, 10.98)], 11, 3.3, "body"),
    (0.4, False, [], 10, 0.0, "body"), (0.5, False, [], 10, 0.0, "nothing"),
    # what is not a number is taken at its worst
    (float("nan"), False, [], 6.6, 1.98, "body"), (INF, False, [(float("nan"), 5.0)], 11, 3.3, "body"),
    (INF, False, [(1.0, float("nan"))], 11, 3.3, "body"),
]


@pytest.mark.parametrize("material, fixture, walls, drill, point, met", CASES)
def test_below_a_bottom_that_opens_the_point_touches_nothing(drill_ends_probe, material, fixture, walls, drill, point,
                                                             met):
    assert drill_ends_probe.meets(material, fixture, walls, drill, point) == met
    tip, raised, short, left = drill_ends_probe.over_opening(material, fixture, walls, drill, point)
    # stopped, the tip rests at the bottom: the whole point is left under size
    assert (tip, raised, left) == ((True, 0.0, 0.0) if met == "nothing" else (False, 0.0, point))
    assert short == (0.0 if tip else math.ceil(point * 1000 - 1e-9) / 1000)


def test_the_decision_is_the_plain_rules_on_random_rooms(drill_ends_probe):
    rng = random.Random(30)
    for _ in range(3000):
        drill = rng.choice([3.3, 5.0, 6.6, 8.5, 11.0, 14.0, 17.5])
        point = point_length(drill, rng.choice([90, 118, 118, 135, 140, 180]))
        walls = sorted((round(rng.uniform(0, 8), 2), round(rng.uniform(1, 20), 2)) for _ in range(rng.randint(0, 3)))
        material = rng.choice([INF, round(rng.uniform(0, 10), 2)])
        fixture = rng.random() < 0.3
        assert drill_ends_probe.meets(material, fixture, walls, drill, point) == \
            meets(material, fixture, walls, drill, point), (material, fixture, walls, drill, point)


# the drill, its point; what is left above the seat (None: the seat is flat)
@pytest.mark.parametrize("drill, point, left", [
    (11.0, 118, 3.3047), (14.0, 118, 4.2060), (11.0, 90, 5.5), (11.0, 140, 2.0018),
    # a flat-bottomed tool, or one so blunt it is flat to the hundredth
    (11.0, 180, None), (11.0, 179.9, None), (11.0, 179.8, None),
    (11.0, 179.7, 0.0144),
])
def test_a_drill_stopped_at_a_seat_leaves_its_point_above_it(drill_ends_probe, drill, point, left):
    found = drill_ends_probe.above_seat(drill, point)
    assert found == (None if left is None else pytest.approx(left, abs=1e-4))
    if left is not None:
        assert found == pytest.approx(point_length(drill, point))
