"""Work a run leaves out under a host fault is told where the user looks:
a tool the library may hold but that could not be read, an option of the
dialog the host gives no state for, and a tap or thread mill whose tap
drill was never made, which is removed before its toolpath is generated,
so that no cancel can leave it over an undrilled hole."""

import pytest
from borvane_user import BORE_20, M8, M12, PLAIN, block_in_every_direction

COMPLETED = "Borvane completed: %d operation(s) created!"
OPTIONS_UNREAD = ("Error: Could not read the options ticked in the dialog. Nothing was created; please run Borvane "
                  "again.")


def left_out(operation, what="tool"):
    return "%s was left out: its %s could not be set." % (operation, what)


def report_lines(shop):
    return shop.texts[-1].split("\n")[1:]


# --- tools that could not be read ---------------------------------------------------------------

# The run's tool queries, in order, for the families ticked.
UNREAD_TOOLS = [
    # holes, families, the query that fails (its place among the run's), how, the report's lines
    ([PLAIN], ("drilling",), 1, "falsy", [left_out("Center Drill (Normal Holes)")]),
    ([PLAIN], ("drilling",), 2, "raise", [left_out("Drill \u23006.60mm")]),
    ([BORE_20], ("bore",), 1, "raise", [left_out("Bore Rough \u230020.00mm"), left_out("Bore Finish \u230020.00mm")]),
]


@pytest.mark.parametrize("holes, families, nth, mode, told", UNREAD_TOOLS)
def test_work_left_out_for_a_tool_that_could_not_be_read_is_told(workshop, holes, families, nth, mode, told):
    shop = workshop(holes=holes)
    dialog = shop.fill(*families, bore=("15", "") if "bore" in families else None)
    shop.session.fail("ToolQuery.execute", nth=shop.session.uses("ToolQuery.execute") + nth, mode=mode)
    dialog.ok()
    assert report_lines(shop) == told and shop.session.handler_errors == []


def test_a_library_without_the_tool_leaves_the_work_out_in_silence(workshop):
    """No spot drill and no drill narrow enough: nothing to read, nothing
    left out for a fault."""
    from simhost import tools
    shop = workshop(holes=[((6, 2), [(0.3, None)]), PLAIN], library=[tools.drill(6.6)])
    shop.run("drilling")
    assert shop.tree() == {"Drilling": ["Drill \u23006.60mm"]} and shop.texts == [COMPLETED % 1]


def test_a_tilted_drill_that_could_not_be_read_is_told_with_its_direction(workshop):
    shop = workshop(models=block_in_every_direction({"front": [(0.66, 1.5)]}, bevel_hole=None))
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    dialog = shop.fill("drilling", every_direction=True)
    # the centre drill's query, then the drill's exact one
    shop.session.fail("ToolQuery.execute", nth=shop.session.uses("ToolQuery.execute") + 2)
    dialog.ok()
    assert shop.tree()["Drilling Dir.1 [-Y]"] == ["Center Drill"]
    assert report_lines(shop) == [left_out("Drill \u23006.60mm for direction -Y")]


# --- options of the dialog --------------------------------------------------------------------------

@pytest.mark.parametrize("nth, every_direction", [(1, False), (3, False), (6, True)])
def test_an_option_the_host_gives_no_state_for_stops_the_run(workshop, nth, every_direction):
    """A box read as neither ticked nor unticked would leave out what the
    user asked for: nothing is made, and the user is told."""
    shop = workshop(holes=[PLAIN], models=block_in_every_direction() if every_direction else None)
    if every_direction and shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    dialog = shop.fill("drilling", every_direction=every_direction)
    member = "BoolValueCommandInput.value"
    shop.session.fail(member, nth=shop.session.uses(member) + nth, mode="falsy")
    dialog.ok()
    assert shop.texts == [OPTIONS_UNREAD] and shop.operations() == []


# --- threads whose tap drill was never made -----------------------------------------------------------

TAP_M8, MILL_M12 = "Tap M8x1.25", "Thread (Mill) M12x1.75"


def tap_drill_not_added(shop):
    # the run's third add: the M8 tap drill, after its folder and its centre drill
    shop.session.fail("Operations.add", nth=shop.session.uses("Operations.add") + 3, mode="falsy")


@pytest.mark.parametrize("every_direction", [False, True])
@pytest.mark.parametrize("cancel", [False, True])
def test_a_thread_whose_tap_drill_was_never_made_is_removed_before_generation(workshop, every_direction, cancel):
    if every_direction:
        shop = workshop(models=block_in_every_direction({"left": [(0.68, 1.5)], "right": [(1.02, 1.5)]},
                                                        bevel_hole=None))
        if shop.addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
    else:
        shop = workshop(holes=[M8, M12])
    dialog = shop.fill("tapping", "thread_cut", thread_range=("M12x1.75", "M16x2"), every_direction=every_direction)
    tap_drill_not_added(shop)
    if cancel:
        shop.session.cancel_progress_after(0)
    dialog.ok()
    left = shop.operations()
    assert TAP_M8 not in left and MILL_M12 in left
    # neither generated nor counted
    [generated] = shop.session.generation_requests(shop.doc)
    assert generated == left
    if cancel:
        assert shop.texts == []
    else:
        assert shop.texts == [COMPLETED % len(left) + "\n" + TAP_M8 + " removed: its tap drill could not be made."]
    assert shop.session.handler_errors == []


def test_a_thread_that_cannot_be_deleted_is_still_not_generated(workshop):
    shop = workshop(holes=[M8])
    dialog = shop.fill("tapping")
    tap_drill_not_added(shop)
    shop.session.fail("Operation.deleteMe", nth=shop.session.uses("Operation.deleteMe") + 1)
    dialog.ok()
    assert shop.tree()["Tapping H6"] == ["Center Drill (Tapped Holes)", TAP_M8]
    assert shop.session.generation_requests(shop.doc) == [["Center Drill (Tapped Holes)"]]
    assert shop.texts == [COMPLETED % 1 + "\n" + TAP_M8 + " has no tap drill before it (its tap drill could not be "
                          "made) and could not be removed: delete it before machining."]
