"""Faces of one axis whose diameters lie within 0.01 mm of each other are
one segment, as a drill within 0.01 mm of a hole's size is its size: a
face a modeller left a hair wider than its neighbour is no step, no groove
and no hole of its own. Both modes; the walk's decision on plain numbers."""

import pytest
from borvane_user import coned_seat
from simhost import parts, tools

MODES = ["axis", "3+2"]
LIBRARY = [tools.spot_drill(10), tools.drill(5.5), tools.drill(10.0)]


def plate(*segments):
    """A 30 mm plate with one through hole of `segments` from its top."""
    body = parts.Design().root.box(0, 0, 0, 6, 6, 3, name="Plate")
    return body, body.hole(at=(3, 3), face="top", segments=list(segments))


def drills(shop):
    """{drill operation's name: the tokens of its faces}, whatever its folder."""
    return {operation.name: sorted(face.entityToken for face in operation.parameters.get("holeFaces") or [])
            for node in shop.session.operation_tree(shop.setup) for operation in getattr(node, "children", [node])
            if operation.name.startswith("Drill ")}


# (case, the hole's segments from the top (cm), the faces of the 10 mm drill by number)
HAIR_APART = [
    ("a hair wider below", [(1.0, 1.0), (1.000004, 1.0), (0.55, None)], [0, 1]),
    ("a hair narrower below", [(1.000004, 1.0), (1.0, 1.0), (0.55, None)], [0, 1]),
    ("0.009 mm wider", [(1.0, 1.0), (1.0009, 1.0), (0.55, None)], [0, 1]),
]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("segments, faces", [case[1:] for case in HAIR_APART], ids=[case[0] for case in HAIR_APART])
def test_faces_a_hair_apart_are_one_segment_drilled_through_both(workshop, mode, segments, faces):
    body, hole = plate(*segments)
    shop = workshop(models=[body.brep], library=LIBRARY)
    if mode == "3+2" and shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("drilling", every_direction=mode == "3+2")
    made = drills(shop)
    ten = [name for name in made if "\u230010.00mm" in name]
    assert len(ten) == 1 and made[ten[0]] == sorted(hole.faces[i].entityToken for i in faces)
    assert any(hole.faces[2].entityToken in tokens for tokens in made.values()), (made, shop.texts)
    # nothing waits for the part turned over, nothing below a groove: the
    # one seat is the 10 mm bore's over the 5.5 mm hole, 20 mm down
    assert shop.texts == ["Borvane completed: %d operation(s) created!\n" % len(shop.operations()) +
                          coned_seat("10.00mm", "3.00mm")]


@pytest.mark.parametrize("mode", MODES)
def test_a_step_of_two_hundredths_is_a_step(workshop, mode):
    """0.02 mm wider below is a relief the 10 mm drill does not cut: the
    part below it waits for the part turned over."""
    body, hole = plate((1.0, 1.0), (1.002, 1.0), (0.55, None))
    shop = workshop(models=[body.brep], library=LIBRARY)
    if mode == "3+2" and shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("drilling", every_direction=mode == "3+2")
    made = drills(shop)
    assert [tokens for name, tokens in made.items() if "\u230010.00mm" in name] == [[hole.faces[0].entityToken]]
    assert any("opens only from below" in line for line in shop.texts[-1].split("\n"))


# (diameters in cm from an end, what the walk does with each)
WALKS = [
    ([1.0, 1.000004, 0.5], ["keep", "duplicate", "keep"]),
    ([1.000004, 1.0, 0.5], ["keep", "duplicate", "keep"]),
    ([1.0, 1.0009, 0.5], ["keep", "duplicate", "keep"]),
    ([1.0, 1.0015, 0.5], ["keep", "stop"]),                 # 0.015 mm wider is wider
    ([1.0, 0.999, 0.5], ["keep", "keep", "keep"]),          # and 0.01 mm narrower a step
    ([1.0, 0.5, 0.5004, 1.0], ["keep", "keep", "duplicate", "stop"]),   # an undercut is no continuation
    ([1.1, 0.66, 1.1], ["keep", "keep", "stop"]),
]


@pytest.mark.parametrize("diameters, steps", WALKS)
def test_the_segment_walk_on_plain_numbers(probe, diameters, steps):
    assert probe.segment_walk(diameters) == steps


# (every wall's diameter from the part's own end (cm), the walls its walk passed, its last segment, the
# made part's narrowest segment; what the line names)
PARTS_PAST = [
    ([0.66, 1.0, 0.66], 1, 0.66, 0.66, (0.66, 1.0, True)),          # a relief
    ([0.66, 1.0, 1.2, 0.66], 1, 0.66, 0.66, (0.66, 1.2, True)),     # a groove of two diameters: its widest
    ([0.66, 1.0, 0.66, 1.0, 0.66], 1, 0.66, 0.66, (0.66, 1.0, True)),   # the groove next to it
    ([1.1, 0.66], 1, 1.1, 0.66, (1.1, 0.66, False)),                # a back counterbore under the made part
    ([0.8, 1.0, 0.5], 1, 0.8, 0.5, (0.8, 1.0, True)),
    ([2.0, 2.1204, 2.0], 1, 2.0, 2.0, (2.0, 2.1204, True)),
]


@pytest.mark.parametrize("along, reached, part, made, told", PARTS_PAST)
def test_the_part_past_a_widening_on_plain_numbers(probe, along, reached, part, made, told):
    assert probe.part_past(along, reached, part, made) == told


# (every wall's diameter from the made end (cm), the first wall no side made, the first wall past it a side
# made or told; the widest wall of each groove between)
GROOVES_LEFT = [
    ([0.5, 1.0], 1, 2, [1.0]),                              # an undercut at a floor
    ([0.66, 1.0, 0.66], 1, 2, [1.0]),                       # a relief, the part below it told
    ([0.66, 1.0, 1.2, 1.1, 0.66], 1, 5, [1.2]),             # a groove of three diameters: its widest
    ([0.66, 1.0, 0.8, 1.0, 0.66], 1, 5, [1.0]),             # a land narrower than the groove, wider than the hole
    ([0.66, 1.0, 0.66, 1.0, 0.66], 1, 4, [1.0, 1.0]),       # two grooves
    ([0.66, 0.660004, 1.0], 2, 3, [1.0]),                   # a face a hair wider is the hole's own
    ([1.1, 0.66], 2, 2, []),                                # a counterbore made whole
    ([0.66, 1.1], 1, 1, []),                                # a back counterbore, the part from below told
    ([1.1, 0.66, 1.0, 0.66], 0, 4, [1.0]),                  # a side dropped: its counterbore is no groove
]


@pytest.mark.parametrize("along, start, stop, grooves", GROOVES_LEFT)
def test_the_grooves_no_side_cuts_on_plain_numbers(probe, along, start, stop, grooves):
    assert probe.grooves_within(along, start, stop) == grooves


@pytest.mark.parametrize("degrees, along", [(0.0, True), (0.5, True), (0.8, True), (0.82, False), (1.5, False),
                                            (2.5, False), (90.0, False), (179.5, True), (180.0, True)])
def test_one_threshold_tells_a_hole_along_the_setups_axis(probe, degrees, along):
    """Both analyses read a hole 1 to 2.5 degrees off the setup's z alike:
    not along it, so no tool along z goes into it."""
    import math
    assert probe.along_setup_axis(math.cos(math.radians(degrees))) is along
