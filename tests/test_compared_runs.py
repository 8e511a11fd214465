"""The generated-part checks themselves, on runs made up for them: each
fault they are there to find is found, so that none passes for want of a
check that cannot fail."""

import pytest
from compared_runs import Run, along_setup_axis, differences, told
from simhost.session import ToolInfo, WorkInfo
from test_generated_parts import MODES_CHECK, Seen, explained_by

DRILL, TAP, SPOT = ToolInfo("D6.8", ()), ToolInfo("M8 tap", ()), ToolInfo("Spot 10", ())
NOTHING = "No operations created. Check selections, hole types, and tool availability."


def op(name, faces, tool=DRILL, folders=("Drilling",), strategy="drill", **parameters):
    return WorkInfo("Setup1", folders, name, strategy, tool, dict(parameters, holeFaces=tuple(faces)), "ok", ())


CENTRE = op("Center Drill (Tapped Holes)", ["a"], SPOT, ("Tapping",))
TAP_DRILL = op("Tap Drill \u23006.80mm", ["a"], DRILL, ("Tapping",))
TAPPING = op("Tap M8x1.25", ["a"], TAP, ("Tapping",))


def axis(*work, lines=("Borvane completed: 3 operation(s) created!",)):
    return Run("axis", "root", tuple(work), tuple(lines))


def every_direction(*work, lines=("Borvane completed: 3 operation(s) created!",)):
    return along_setup_axis(Run("3+2", "root", tuple(work), tuple(lines)))


def kinds(first, second):
    found = differences(first, second)
    # each is told as a sentence, faces named
    assert all(isinstance(told(d, first.name, second.name, {}), str) for d in found)
    return sorted(d.what for d in found)


def unexplained(first, second):
    return [d for d in differences(first, second)
            if explained_by(Seen(MODES_CHECK, None, first, second, d)) is None]


def test_alike_runs_differ_in_nothing():
    assert differences(axis(CENTRE, TAP_DRILL, TAPPING), every_direction(CENTRE, TAP_DRILL, TAPPING)) == []


def test_an_extra_operation_that_machines_no_face_is_never_explained():
    extra = op("Drill \u23006.60mm", [])
    first, second = axis(CENTRE, TAP_DRILL, TAPPING), every_direction(CENTRE, TAP_DRILL, TAPPING, extra)
    assert kinds(first, second) == ["operation"] and len(unexplained(first, second)) == 1
    # nor one more on a face both runs machine
    again = every_direction(CENTRE, TAP_DRILL, TAPPING, TAP_DRILL)
    assert len(unexplained(first, again)) == 1


@pytest.mark.parametrize("order", [(CENTRE, TAPPING, TAP_DRILL), (TAP_DRILL, CENTRE, TAPPING)],
                         ids=["a tap before its drill", "a drill before its centre drill"])
def test_the_same_operations_in_another_order_differ(order):
    first, second = axis(CENTRE, TAP_DRILL, TAPPING), every_direction(*order)
    assert "order" in kinds(first, second) and unexplained(first, second)


def test_a_folder_run_in_another_order_differs_though_each_face_sees_its_own():
    b_drill = op("Drill \u23006.60mm", ["b"])
    c_drill = op("Drill \u230011.00mm", ["c"], ToolInfo("D11", ()))
    assert kinds(axis(b_drill, c_drill), every_direction(c_drill, b_drill)) == ["order"]


def test_a_hole_along_the_setups_axis_made_again_in_a_tilted_folder_differs():
    tilted = op("Tap Drill \u23006.80mm", ["a"], DRILL, ("Tapping Dir.1 [-Y]",))
    first, second = axis(CENTRE, TAP_DRILL, TAPPING), every_direction(CENTRE, TAP_DRILL, TAPPING, tilted)
    assert kinds(first, second) == ["made again"] and unexplained(first, second)
    # work of its own in a tilted folder is no difference
    side = op("Tap Drill \u23006.80mm", ["s"], DRILL, ("Tapping Dir.1 [-Y]",))
    assert differences(first, every_direction(CENTRE, TAP_DRILL, TAPPING, side)) == []


def test_finding_no_hole_and_making_nothing_for_those_found_are_two_lines():
    assert kinds(axis(lines=["No accessible holes found."]), every_direction(lines=[NOTHING])) == ["line", "line"]
    assert differences(axis(lines=["No accessible holes found."]),
                       every_direction(lines=["No accessible holes found (3+2 mode)."])) == []


@pytest.mark.parametrize("nothing", ["No accessible holes found.", NOTHING])
def test_a_3x2_run_with_tilted_work_alone_made_nothing_along_the_axis(nothing):
    side = op("Drill \u23006.60mm", ["s"], DRILL, ("Drilling Dir.1 [-Y]",))
    assert differences(axis(lines=[nothing]), every_direction(side, lines=["Borvane completed: 2 operation(s) created!"])) == []
    # not when the setup's axis has work in the run along it
    assert kinds(axis(CENTRE, lines=["Borvane completed: 1 operation(s) created!"]),
                 every_direction(side, lines=["Borvane completed: 2 operation(s) created!"])) == ["line", "line",
                                                                                               "operation"]


FROM_BELOW = "1 hole opens only from below the setup and needs the part turned over."


def test_the_declared_cause_excuses_only_holes_from_below_in_runs_that_made_nothing():
    first = axis(lines=["No accessible holes found.", FROM_BELOW])
    assert unexplained(first, every_direction(lines=[NOTHING, FROM_BELOW])) == []
    assert len(unexplained(axis(lines=["No accessible holes found."]), every_direction(lines=[NOTHING]))) == 2
