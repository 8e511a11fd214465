"""Work a run leaves out under a host fault is told where the user looks:
a tool the library may hold but that could not be read, an option of the
dialog the host gives no state for, and a tap or thread mill whose tap
drill was never made, which is removed before its toolpath is generated,
so that no cancel can leave it over an undrilled hole."""

import itertools

import pytest
from borvane_user import BORE_20, M8, M12, PLAIN, SHOP, block_in_every_direction, m8_and_m12_shop, two_hole_shop
from simhost import tools

COMPLETED = "Borvane completed: %d operation(s) created!"
OPTIONS_UNREAD = ("Error: Could not read the options ticked in the dialog. Nothing was created; please run Borvane "
                  "again.")


def left_out(operation, what="tool"):
    return "%s was left out: its %s could not be set." % (operation, what)


def report_lines(shop):
    return shop.texts[-1].split("\n")[1:]


# --- tools that could not be read ---------------------------------------------------------------

M12_MILLED = dict(thread_range=("M12x1.75", "M16x2"))

# The run's tool queries, in order, for the families ticked.
UNREAD_TOOLS = [
    # holes, families, the query that fails (its place among the run's), how, the report's lines
    ([PLAIN], ("drilling",), 1, "falsy", [left_out("Center Drill (Normal Holes)")]),
    ([PLAIN], ("drilling",), 2, "raise", [left_out("Drill \u23006.60mm")]),
    ([BORE_20], ("bore",), 1, "raise", [left_out("Bore Rough \u230020.00mm"), left_out("Bore Finish \u230020.00mm")]),
    # the centre drill's, the tap drill's, the core hole's again for the mill, then the mills of the pitch
    ([M12], ("thread_cut",), 4, "falsy", [left_out("Thread (Mill) M12x1.75")]),
    # the core hole's again, the tap drill made: the tap or the mill that would follow it is left out
    ([M8], ("tapping",), 3, "raise", [left_out("Tap M8x1.25")]),
    ([M8], ("tapping",), 3, "falsy", [left_out("Tap M8x1.25")]),
    ([M12], ("thread_cut",), 3, "raise", [left_out("Thread (Mill) M12x1.75")]),
    ([M12], ("thread_cut",), 3, "falsy", [left_out("Thread (Mill) M12x1.75")]),
]


@pytest.mark.parametrize("holes, families, nth, mode, told", UNREAD_TOOLS)
def test_work_left_out_for_a_tool_that_could_not_be_read_is_told(workshop, holes, families, nth, mode, told):
    shop = workshop(holes=holes)
    dialog = shop.fill(*families, bore=("15", "") if "bore" in families else None,
                       thread_range=M12_MILLED["thread_range"] if "thread_cut" in families else None)
    shop.session.fail("ToolQuery.execute", nth=shop.session.uses("ToolQuery.execute") + nth, mode=mode)
    dialog.ok()
    assert report_lines(shop) == told and shop.session.handler_errors == []


def test_a_library_without_the_tool_leaves_the_work_out_in_silence(workshop):
    """No spot drill and no drill narrow enough: nothing to read, nothing
    left out for a fault. (3.2 mm is a plain hole: 3 mm would be M3.5's.)"""
    from simhost import tools
    shop = workshop(holes=[((6, 2), [(0.32, None)]), PLAIN], library=[tools.drill(6.6)])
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
    # no centre drill where no drill follows, and no folder left empty
    assert "Drilling Dir.1 [-Y]" not in shop.tree()
    assert report_lines(shop) == [left_out("Drill \u23006.60mm for direction -Y")]


# The thread searches: a tap, a thread mill, a tap drill of the table or of the thread's band.
THREAD_SHOP = SHOP + [tools.thread_mill(8, pitch=1.75)]
BAND_SHOP = [tools.spot_drill(10), tools.drill(4.76), tools.drill(5.1), tools.drill(5.05), tools.tap(6, 1.0)]
UNSIZED = ("The %s '%s' in selected library has no diameter that could be read, and every %s search that meets it "
           "stops there: give it a diameter or remove it.")
UNREAD_THREAD_TOOLS = [
    # the hole's diameter (cm), the families ticked, the sizes typed, the library; the tool and its parameter the host
    # does not give; the operations then missing, the first told as left out
    (0.68, ("tapping",), {}, SHOP, "8 tap right hand", "tool_threadPitch", ["Tap M8x1.25"]),
    (0.68, ("tapping",), {}, SHOP, "8 tap right hand", "tool_type", ["Tap M8x1.25"]),
    # the narrower 8 mm mill is not taken in the 10 mm one's place
    (1.02, ("thread_cut",), M12_MILLED, THREAD_SHOP, "10 thread mill", "tool_diameter",
     ["Thread (Mill) M12x1.75"]),
    (1.02, ("thread_cut",), M12_MILLED, THREAD_SHOP, "10 thread mill", "tool_threadPitch",
     ["Thread (Mill) M12x1.75"]),
    # the table's 5 mm drill; then 5.05 mm, the band's smallest, where the table's would be 4.76 mm
    (0.5, ("tapping",), {}, SHOP, "5 drill", "tool_diameter", ["Drill For M6x1", "Tap M6x1"]),
    (0.5, ("tapping",), {}, BAND_SHOP, "5.05 drill", "tool_type", ["Drill For M6x1", "Tap M6x1"]),
    (0.5, ("tapping",), {}, BAND_SHOP, "5.05 drill", "tool_diameter", ["Drill For M6x1", "Tap M6x1"]),
    (1.02, ("thread_cut",), M12_MILLED, THREAD_SHOP, "10.2 drill", "tool_diameter",
     ["Drill For M12x1.75", "Thread (Mill) M12x1.75"]),
]


def unreadable(monkeypatch, tool_name, parameter, times=None):
    """Look-ups of `parameter` on the library's tool `tool_name` give
    nothing, as a host that failed to read it gives: the first `times` of
    them, or every one."""
    from adsk._cam_library import Tool
    from adsk._cam_params import CAMParameters
    parameters_of, look_up = Tool.parameters.fget, CAMParameters.itemByName
    theirs, missed = {}, []

    def parameters(tool):
        found = parameters_of(tool)
        if tool.name == tool_name:
            theirs[id(found)] = found
        return found

    def item_by_name(params, name):
        if theirs.get(id(params)) is params and name == parameter and (times is None or len(missed) < times):
            missed.append(name)
            return None
        return look_up(params, name)
    monkeypatch.setattr(Tool, "parameters", property(parameters))
    monkeypatch.setattr(CAMParameters, "itemByName", item_by_name)
    return missed


def one_hole_shop(workshop, diameter_cm, library, every_direction):
    """A hole through a plate from its top, or blind in a block's +X side."""
    if every_direction:
        shop = workshop(models=block_in_every_direction({"right": [(diameter_cm, 1.5)]}, bevel_hole=None),
                        library=library)
        if shop.addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
        return shop
    return workshop(holes=[((5, 5), [(diameter_cm, None)])], library=library)


@pytest.mark.parametrize("every_direction", [False, True])
@pytest.mark.parametrize("diameter_cm, families, fill, library, tool, parameter, missing", UNREAD_THREAD_TOOLS)
def test_a_thread_tool_that_could_not_be_read_leaves_its_operation_out_and_says_so(
        workshop, monkeypatch, every_direction, diameter_cm, families, fill, library, tool, parameter, missing):
    """Not "not found in the library", not "too small", and not the next
    tool in line: the library may well hold the tool the search could not
    read. A thread whose tap drill is left out is neither tapped nor milled,
    in silence."""
    place = " for direction +X" if every_direction else ""
    shop = one_hole_shop(workshop, diameter_cm, library, every_direction)
    shop.run(*families, every_direction=every_direction, **fill)
    made, fault_free = shop.operations(), shop.texts
    assert all(any(name.startswith(gone) for name in made) for gone in missing)

    shop = one_hole_shop(workshop, diameter_cm, library, every_direction)
    missed = unreadable(monkeypatch, tool, parameter)
    shop.run(*families, every_direction=every_direction, **fill)
    assert missed and shop.session.handler_errors == []
    assert shop.operations() == [name for name in made if not name.startswith(tuple(missing))]
    texts = shop.texts[len(fault_free):]
    assert texts[:-1] == fault_free[:-1]
    # a tool with no diameter is what the user can mend: it is named, once
    mend = [UNSIZED % (tool.split(" ", 1)[1], tool, tool.split(" ", 1)[1])] if parameter == "tool_diameter" else []
    assert texts[-1].split("\n")[1:] == fault_free[-1].split("\n")[1:] + [left_out(missing[0] + place)] + mend


@pytest.mark.parametrize("every_direction", [False, True])
@pytest.mark.parametrize("diameter_cm, chamfered", [(0.66, True), (1.1, False)])
def test_a_chamfer_spot_drill_that_could_not_be_read_leaves_its_chamfers_out_and_says_so(
        workshop, monkeypatch, every_direction, diameter_cm, chamfered):
    """Not "not found in selected library": told where a chamfer would have
    been made, a mouth no wider than the spot drill asked for."""
    shop = one_hole_shop(workshop, diameter_cm, SHOP, every_direction)
    unreadable(monkeypatch, "10 spot drill", "tool_diameter")
    shop.run("chamfer", chamfer="10", every_direction=every_direction)
    assert not any(name.startswith("Chamfer") for name in shop.operations())
    name = "Chamfer \u00f810.00mm for direction +X" if every_direction else "Chamfer (G82) \u00f810.00mm"
    assert report_lines(shop)[-1:] == ([left_out(name)] if chamfered else [])
    assert len(shop.texts) == 1 and shop.session.handler_errors == []


@pytest.mark.parametrize("every_direction", [False, True])
def test_a_tap_drill_left_out_for_a_read_that_failed_once_takes_its_tap_with_it(workshop, monkeypatch,
                                                                                 every_direction):
    """The tapping builder's own search reads the drill the tap-drill
    builder could not: its tap, over a hole no drill made, is removed."""
    shop = one_hole_shop(workshop, 0.5, SHOP, every_direction)
    unreadable(monkeypatch, "5 drill", "tool_diameter", times=1)
    shop.run("tapping", every_direction=every_direction)
    assert not any(name.startswith(("Drill For", "Tap ")) for name in shop.operations())
    place = " for direction +X" if every_direction else ""
    assert report_lines(shop)[-2:] == [left_out("Drill For M6x1" + place),
                                       "Tap M6x1%s removed: its tap drill could not be made." % place]


# A fault in a builder after it added its centre drill, (mode, member, which use after OK): the
# drill's input (after the folder's and the centre drill's), or the unit read that names the drill
# (after the thread table's).
FAILED_AFTER_AN_ADD = [
    (False, "Operations.createInput", 3, "CAM Operation (Normal Drill) Failed:"),
    (True, "Operations.createInput", 3, "3+2 Drilling Failed:"),
    (False, "UnitsManager.defaultLengthUnits", 2, "CAM Operation (Normal Drill) Failed:"),
]


@pytest.mark.parametrize("every_direction, member, nth, heading", FAILED_AFTER_AN_ADD)
def test_what_a_failed_builder_added_is_generated_and_counted(workshop, every_direction, member, nth, heading):
    """The builder's box tells of the fault; the centre drill it made
    stands, so it is generated and counted: a run that made operations
    never says none were made."""
    shop = one_hole_shop(workshop, 0.66, SHOP, every_direction)
    dialog = shop.fill("drilling", every_direction=every_direction)
    shop.session.fail(member, nth=shop.session.uses(member) + nth)
    dialog.ok()
    [centre] = shop.operations()
    assert centre.startswith("Center Drill")
    assert shop.session.generation_requests(shop.doc) == [[centre]]
    assert [text.split("\n")[0] for text in shop.texts] == [heading, COMPLETED % 1]
    assert shop.session.handler_errors == []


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
    shop = m8_and_m12_shop(workshop, every_direction)
    if shop is None:
        pytest.skip("multi_axis is not built")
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
    place = " for direction -X" if every_direction else ""
    first = ("Borvane: toolpath generation was cancelled: 0 of %d toolpaths were generated." if cancel
             else COMPLETED) % len(left)
    assert shop.texts == [first + "\n" + TAP_M8 + place + " removed: its tap drill could not be made."]
    assert shop.session.handler_errors == []


NOT_GATHERED = ("No toolpath was generated: the host would not gather the operations for it. "
                "Generate them before machining.")


# Making a collection that fails fails a builder before its first input,
# with its box; these fail on the way.
COLLECTION_MEMBERS = ("ObjectCollection.add", "ObjectCollection.count", "ObjectCollection.item")


@pytest.mark.parametrize("every_direction", [False, True])
def test_a_run_that_cannot_gather_its_operations_counts_those_that_stand(workshop, every_direction):
    """Each use of a collection after the run's last operation is added
    fails, one per run, raising and falsy: where the run reports, it counts
    the operations that stand, the thread taken out for want of its tap
    drill not among them, however little of its collection the host would
    make, take or list."""
    def run(member=None, nth=None, mode="raise"):
        shop = m8_and_m12_shop(workshop, every_direction)
        if shop is None:
            pytest.skip("multi_axis is not built")
        dialog = shop.fill("tapping", "thread_cut", thread_range=("M12x1.75", "M16x2"),
                           every_direction=every_direction)
        tap_drill_not_added(shop)
        if member:
            shop.session.fail(member, nth=shop.session.uses(member) + nth, mode=mode)
        else:
            shop.session.record_uses()
        dialog.ok()
        return shop

    uses = run().session.recorded_uses()
    last_add = max(at for at, use in enumerate(uses) if use.member == "Operations.add")
    reports = []
    for member in ("ObjectCollection.create",) + COLLECTION_MEMBERS:
        before = sum(use.member == member for use in uses[:last_add])
        for nth, mode in itertools.product(range(before + 1, sum(use.member == member for use in uses) + 1),
                                           ("raise", "falsy")):
            shop = run(member, nth, mode)
            report = shop.texts[-1].split("\n")
            assert report[0].startswith("Borvane completed"), (member, nth, mode, report)
            assert TAP_M8 not in shop.operations()
            assert report[0] == COMPLETED % len(shop.operations()), (member, nth, mode, report)
            reports.append(report)
    # a collection the host would not make or fill is among them
    assert any(NOT_GATHERED in report for report in reports)


@pytest.mark.parametrize("every_direction", [False, True])
def test_an_operation_a_collection_would_not_take_is_counted_and_generated_or_told(workshop, every_direction):
    """Each use of a collection from the first builder's on fails, one per
    run, raising and falsy: a builder's result or the run's request that
    would not take an operation, or give it back. The five operations stand
    and are counted, with no box of a failed builder; each is generated, or
    the report says that none was."""
    def run(member=None, nth=None, mode=None):
        shop = two_hole_shop(workshop, every_direction, PLAIN, M8)
        if shop is None:
            pytest.skip("multi_axis is not built")
        dialog = shop.fill("drilling", "tapping", every_direction=every_direction)
        # One host for every run of the test: this run's is what comes after OK.
        shown = len(shop.texts)
        if member:
            shop.session.fail(member, nth=shop.session.uses(member) + nth, mode=mode)
        else:
            shop.session.record_uses()
        dialog.ok()
        return shop.texts[shown:], shop

    _, fault_free = run()
    made = fault_free.operations()
    assert len(made) == 5 and fault_free.session.generation_requests(fault_free.doc) == [made]
    uses = [use.member for use in fault_free.session.recorded_uses()]
    # the analysis's rays gather their hits in a collection of their own before any operation
    first_builder = uses.index("ObjectCollection.create", uses.index("Operations.add"))
    for member in COLLECTION_MEMBERS:
        before = uses[:first_builder].count(member)
        for nth, mode in itertools.product(range(before + 1, uses.count(member) + 1), ("raise", "falsy")):
            texts, shop = run(member, nth, mode)
            generated = shop.session.generation_requests(shop.doc)
            assert shop.operations() == made, (member, nth, mode)
            assert texts == [COMPLETED % 5 + ("\n" + NOT_GATHERED if generated == [] else "")], (
                member, nth, mode, texts)
            assert generated in ([made], []) and shop.session.handler_errors == []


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

