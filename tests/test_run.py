"""The Borvane run along the setup's axis, from OK to the report: families
and classification, folders, generation under the progress dialog, cancel,
the cleanup of the run's failed operations, and the catch-all."""

import pytest
from borvane_user import (M6, M8, M12, M16, PLAIN, COUNTERBORE, BORE_20, SEAT_11, block_in_every_direction,
                         m8_and_m12_shop)

ALL = ("drilling", "thread_cut", "tapping", "bore", "chamfer")
COMPLETED = "Borvane completed: %d operation(s) created!"
NOTHING = "No operations created. Check selections, hole types, and tool availability."
WIDER = "%d hole%s wider than the \u00f8%s chamfer tool %s not chamfered."
M8_UNTICKED = "1 hole for M8x1.25 left out: tick Tapping to make it."


def threads_in(names, prefix):
    return [n[len(prefix):].split(" ")[0] for n in names if n.startswith(prefix)]


def test_every_family_in_its_folder(workshop):
    shop = workshop()
    shop.run(*ALL, thread_range=("M12x1.75", "M16x2"), chamfer="10")
    tree = shop.tree()
    assert list(tree) == ["Drilling", "Tapping H6", "Thread Cutting", "Bore Milling", "-"]
    # both ends of the range are milled; the threads outside it are tapped
    assert threads_in(tree["Thread Cutting"], "Thread (Mill) ") == ["M12x1.75", "M16x2"]
    assert threads_in(tree["Tapping H6"], "Tap ") == ["M6x1", "M8x1.25"]
    assert tree["-"] == ["Chamfer (G82) \u00f810.00mm"]
    count = sum(len(names) for names in tree.values())
    # the 10.2, 11, 14, 15 and 20 mm mouths are wider than the chamfer tool
    assert shop.texts == [COMPLETED % count + "\n" + WIDER % (5, "s", "10.00mm", "were") + "\n" + SEAT_11]
    [progress] = shop.session.progress_dialogs()
    assert (progress.title, progress.message, progress.minimum, progress.maximum) == \
        ("Generating %d Toolpaths" % count, "Please wait...", 0, 100)
    assert shop.session.generation_requests(shop.doc) == [shop.operations()]
    assert not progress.showing and shop.session.handler_errors == []


@pytest.mark.parametrize("thread_range, milled, tapped", [
    (("M6x1", "M6x1"), ["M6x1"], ["M12x1.75", "M16x2", "M8x1.25"]),   # a range of one size
    (("M8x1.25", "M12x1.75"), ["M12x1.75", "M8x1.25"], ["M16x2", "M6x1"]),
    (("M8x1", "M12x1.25"), ["M12x1.75", "M8x1.25"], ["M16x2", "M6x1"]),  # by nominal diameter, not pitch
    (("M16x1.5", "M24x1.5"), ["M16x2"], ["M12x1.75", "M6x1", "M8x1.25"]),
])
def test_thread_range_decides_milling_over_tapping(workshop, thread_range, milled, tapped):
    shop = workshop(holes=[M6, M8, M12, M16])
    shop.run("thread_cut", "tapping", thread_range=thread_range)
    tree = shop.tree()
    # each tapped hole's tap drill shows which family took it
    assert sorted(threads_in(tree.get("Thread Cutting", []), "Drill For ")) == milled
    assert sorted(threads_in(tree.get("Tapping H6", []), "Drill For ")) == tapped


def test_thread_cutting_without_tapping_leaves_the_other_threads(workshop):
    shop = workshop(holes=[M6, M12])
    shop.run("thread_cut", thread_range=("M12x1.75", "M12x1.75"))
    assert list(shop.tree()) == ["Thread Cutting"]
    assert not any("M6" in name for name in shop.operations())


def test_drilling_and_bores_take_every_untapped_hole_and_no_tapped_one(workshop):
    shop = workshop(holes=[PLAIN, COUNTERBORE, M8, BORE_20])
    shop.run("drilling", "bore", bore=("6", ""))
    tree = shop.tree()
    assert list(tree) == ["Drilling", "Bore Milling"]
    assert tree["Drilling"] == ["Center Drill (Normal Holes)", "Drill \u23006.60mm", "Drill \u230011.00mm",
                                "Drill \u230020.00mm (Tool 14.00mm)"]
    assert [n for n in tree["Bore Milling"] if n.startswith("Bore Rough")] == [
        "Bore Rough \u23006.60mm (T6.00mm)", "Bore Rough \u230011.00mm (T6.00mm)",
        "Bore Rough \u230020.00mm (T10.00mm)"]
    assert not any("M8" in name or "6.80" in name for name in shop.operations())


def test_no_bore_folder_is_left_when_no_hole_reaches_the_minimum(workshop):
    shop = workshop(holes=[PLAIN])
    shop.run("bore")
    assert shop.tree() == {}
    assert shop.texts == [NOTHING] and shop.session.progress_dialogs() == []


def test_chamfers_over_every_hole_directly_under_the_setup(workshop):
    shop = workshop(holes=[PLAIN, M6, M8, M12, COUNTERBORE])
    shop.run("chamfer", chamfer="10")
    [chamfer] = shop.session.operation_tree(shop.setup)
    assert chamfer.name == "Chamfer (G82) \u00f810.00mm"
    # every mouth the 10 mm spot drill covers, tapped holes included
    covered = [shop.holes[i].faces[0] for i in (0, 1, 2)]
    assert [f.entityToken for f in chamfer.parameters["holeFaces"]] == [f.entityToken for f in covered]
    # the 10.2 mm M12 and the 11 mm counterbore are not, and the report says so
    assert shop.texts == [COMPLETED % 1 + "\n" + WIDER % (2, "s", "10.00mm", "were")]


def test_no_spot_drill_warns_and_the_other_families_run(workshop):
    shop = workshop(holes=[PLAIN, M8])
    shop.run("drilling", "chamfer", chamfer="8")
    assert shop.texts == ["Warning: Spot Drill \u00f88.00 mm (for Chamfer) not found in selected library. "
                          "Skipping Chamfer.", COMPLETED % 2 + "\n" + M8_UNTICKED]
    assert list(shop.tree()) == ["Drilling"]


def test_no_holes(workshop):
    shop = workshop(holes=[])
    shop.run("drilling")
    assert shop.texts == ["No accessible holes found."] and shop.tree() == {}


def test_folders_are_reused_by_a_second_run(workshop):
    shop = workshop(holes=[PLAIN])
    shop.run("drilling")
    shop.run("drilling")
    assert shop.tree() == {"Drilling": ["Center Drill (Normal Holes)", "Drill \u23006.60mm"] * 2}
    assert shop.texts == [COMPLETED % 2, COMPLETED % 2]
    assert shop.session.generation_requests(shop.doc)[1] == shop.tree()["Drilling"][2:]


def test_tapping_folder_in_an_inch_document(workshop):
    shop = workshop(units="in", holes=[((3, 3), [(0.51, None)])])  # a 1/4-20 tap hole
    shop.run("tapping")
    assert list(shop.tree()) == ["Tapping 2B"]


# An inch shop: each thread's hole drilled with its own inch tap drill, and a
# library that holds its tools in inches, sizes as the catalogue states them:
# (designation, tap drill, its size in, as the operation names it, nominal in, threads per inch, thread mill in)
INCH_THREADS = [
    ("#6-32 UNC", "#36", 0.1065, "0.106in", 0.138, 32, 0.09),
    ("#10-24 UNC", "#25", 0.1495, "0.149in", 0.19, 24, 0.12),
    ("#10-32 UNF", "#21", 0.159, "0.159in", 0.19, 32, 0.13),
    ("1/4-20 UNC", "#7", 0.201, "0.201in", 0.25, 20, 0.16),
    ("5/16-18 UNC", "F", 0.257, "0.257in", 0.3125, 18, 0.2),
    ("1/2-13 UNC", "27/64", 27 / 64, "0.422in", 0.5, 13, 0.31),
]


def inch_tool(entry, name):
    return dict(entry, unit="inches", description=name)


def inch_shop():
    from simhost import tools
    library = [inch_tool(tools.spot_drill(0.5), "1/2 spot drill")]
    for designation, drill, drill_in, _, nominal_in, tpi, mill_in in INCH_THREADS:
        library += [inch_tool(tools.drill(drill_in), drill + " drill"),
                    inch_tool(tools.tap(nominal_in, 1 / tpi), designation + " tap"),
                    inch_tool(tools.thread_mill(mill_in, 1 / tpi), designation + " thread mill")]
    holes = [((2 + 3 * i, 3), [(drill_in * 2.54, None)]) for i, (_, _, drill_in, *_) in enumerate(INCH_THREADS)]
    return holes, library


@pytest.mark.parametrize("family, thread_range, folder, prefix, tool", [
    ("tapping", None, "Tapping 2B", "Tap ", "tap"),
    ("thread_cut", ("#4-40 UNC", "1-12 UNF"), "Thread Cutting", "Thread (Mill) ", "thread mill"),
])
def test_an_inch_library_taps_and_mills_every_thread_with_its_own_drill(workshop, family, thread_range, folder,
                                                                        prefix, tool):
    holes, library = inch_shop()
    shop = workshop(units="in", holes=holes, library=library)
    shop.run(family, thread_range=thread_range)
    made = [(op.name, op.tool) for op in shop.session.operation_tree(shop.session.folder(shop.setup, folder))]
    drilled = [("Drill For %s (\u2300%s)" % (designation, named), drill + " drill")
               for designation, drill, _, named, *_ in sorted(INCH_THREADS, key=lambda t: t[2])]
    threaded = [(prefix + designation, "%s %s" % (designation, tool)) for designation, *_ in sorted(INCH_THREADS)]
    assert made == [("Center Drill (Tapped Holes)", "1/2 spot drill")] + drilled + threaded
    assert shop.texts == [COMPLETED % len(made)]


@pytest.mark.parametrize("drill_mm, made, told", [
    # a metric shop's 5.1 mm drill is the nearest below #7 and takes the thread
    (5.1, ["Drill For 1/4-20 UNC (\u23000.201in)", "Tap 1/4-20 UNC"], []),
    # 4.5 mm is under the thread's core, and 5.3 mm above the thread's tap-hole band
    (4.5, [], ["Warning: Tap drill \u00f84.50 mm is too small for 1/4-20 UNC (at least \u00f84.80 mm needed). "
            "Skipping 1/4-20 UNC."]),
])
def test_an_inch_thread_from_a_metric_library_falls_back_to_the_smaller_drill(workshop, drill_mm, made, told):
    from simhost import tools
    library = [tools.spot_drill(10), tools.drill(drill_mm), tools.drill(5.3), tools.tap(6.35, 1.27)]
    shop = workshop(units="in", holes=[((3, 3), [(0.51054, None)])], library=library)
    shop.run("tapping")
    assert [n for n in shop.operations() if not n.startswith("Center Drill")] == made
    assert shop.texts == told + [COMPLETED % len(shop.operations())]


# --- generation, progress and report ---------------------------------------------------

def test_progress_runs_two_by_two_and_never_reaches_100(workshop):
    shop = workshop(holes=[PLAIN, COUNTERBORE])
    shop.session.set_generation_pace(shop.doc, 40)
    shop.run("drilling")
    [progress] = shop.session.progress_dialogs()
    turns = 3 * 40
    assert progress.values == [(2 * (i + 1)) % 100 for i in range(turns)]
    assert progress.values[48:51] == [98, 0, 2] and 100 not in progress.values
    assert progress.events[0][0] == "show" and progress.events[-1] == ("hide",)
    # the user can cancel: the dialog shows its Cancel button
    assert progress.cancel_button


def test_generation_complete_at_once_sets_no_value(workshop):
    shop = workshop(holes=[PLAIN])
    shop.session.set_generation_pace(shop.doc, 0)
    shop.run("drilling")
    [progress] = shop.session.progress_dialogs()
    assert progress.values == [] and [e[0] for e in progress.events] == ["show", "hide"]
    assert shop.texts == [COMPLETED % 2]


RELIEF = ((15, 5), [(0.66, 0.5), (1.0, 1.0), (0.66, None)])
CANCELLED = "Borvane: toolpath generation was cancelled: %d of %d toolpaths were generated."
FROM_BELOW = ("the \u23006.60mm part of 1 hole below a \u230010.00mm groove opens only from below the setup and needs"
              " the part turned over.\n1 \u230010.00mm groove in a hole left uncut: no tool of the run cuts it.")


@pytest.mark.parametrize("turns, generated", [(0, 0), (2, 1)])
def test_a_cancel_ends_the_run_with_its_report(workshop, turns, generated):
    """What the run left out is told all the same; nothing is cleaned up
    while the host may still be generating."""
    shop = workshop(holes=[PLAIN, COUNTERBORE, RELIEF])
    shop.session.set_generation_pace(shop.doc, 2)
    shop.session.fail_toolpath(shop.doc, "Drill \u23006.60mm")
    shop.session.cancel_progress_after(turns)
    shop.run("drilling")
    [progress] = shop.session.progress_dialogs()
    assert progress.cancelled and not progress.showing
    assert shop.texts == [CANCELLED % (generated, 3) + "\n" + FROM_BELOW + "\n" + SEAT_11]
    assert shop.session.handler_errors == []
    # the operations, the failed one included, remain
    assert shop.operations() == ["Center Drill (Normal Holes)", "Drill \u23006.60mm", "Drill \u230011.00mm"]


FAILED_STANDS = "%s has a failed toolpath and was not removed: delete it before machining."


@pytest.mark.parametrize("every_direction", [False, True])
def test_a_cancel_counts_a_failed_toolpath_apart_and_names_its_operation(workshop, every_direction):
    """The failed toolpath is no toolpath generated; the operation stands,
    as nothing is deleted after a cancel, and the report names it as it
    names operations, its direction with it."""
    if every_direction:
        shop = workshop(models=block_in_every_direction({"left": [(0.66, 1.5)], "right": [(1.1, 1.5)]},
                                                        bevel_hole=None))
        if shop.addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
    else:
        shop = workshop(holes=[PLAIN, COUNTERBORE, RELIEF])
    shop.session.set_generation_pace(shop.doc, 2)
    shop.session.fail_toolpath(shop.doc, "Drill \u23006.60mm")
    # the centre drill done, then the failed drill
    shop.session.cancel_progress_after(4)
    shop.run("drilling", every_direction=every_direction)
    place = " for direction -X" if every_direction else ""
    told = [(CANCELLED % (1, len(shop.operations())))[:-1] + ", 1 failed."]
    if not every_direction:
        told += [FROM_BELOW, SEAT_11]
    told.append(FAILED_STANDS % ("Drill \u23006.60mm" + place))
    assert shop.texts == ["\n".join(told)] and shop.session.handler_errors == []
    assert "Drill \u23006.60mm" in shop.operations()


def test_a_cancel_whose_failures_cannot_be_read_claims_no_count(workshop):
    shop = workshop(holes=[PLAIN, COUNTERBORE])
    shop.session.set_generation_pace(shop.doc, 2)
    shop.session.cancel_progress_after(4)
    shop.session.fail("Operation.hasError", nth=shop.session.uses("Operation.hasError") + 2)
    shop.run("drilling")
    assert shop.texts == ["Borvane: toolpath generation was cancelled before all 3 toolpaths were generated.\n" +
                          SEAT_11 + "\nToolpath generation could not be followed to its end, and no failed toolpath was removed: "
                          "check every toolpath before machining."]
    assert len(shop.operations()) == 3


def test_failed_operations_are_removed_and_counted(workshop):
    shop = workshop(holes=[PLAIN, COUNTERBORE, M8])
    shop.session.fail_toolpath(shop.doc, lambda op: op._name.startswith("Drill"))
    shop.run("drilling", "tapping")
    # the tap drill went with them, and the tap that would have followed it into solid stock
    # the counterbore's line stands, as every line its builders told does
    assert shop.texts == [COMPLETED % 6 + "\n(3 error operation(s) removed automatically)\n" + SEAT_11 +
                          "\nTap M8x1.25 removed: its tap drill failed and was removed."]
    assert shop.operations() == ["Center Drill (Normal Holes)", "Center Drill (Tapped Holes)"]


def test_the_users_own_failed_operations_survive(workshop):
    shop = workshop(holes=[PLAIN])
    own_folder = shop.session.add_folder(shop.setup, "My work")
    shop.session.add_operation(own_folder, "My failed drill", has_error=True, error="my error")
    shop.session.add_operation(shop.setup, "My failed contour", has_error=True, error="my error")
    shop.session.fail_toolpath(shop.doc, "Drill \u23006.60mm")
    shop.run("drilling")
    assert shop.texts == [COMPLETED % 2 + "\n(1 error operation(s) removed automatically)"]
    assert shop.operations() == ["My failed drill", "My failed contour", "Center Drill (Normal Holes)"]


def test_without_op_cleanup_failed_operations_stay(workshop):
    shop = workshop(omit=["op_cleanup"], holes=[PLAIN])
    shop.session.fail_toolpath(shop.doc, "Drill \u23006.60mm")
    shop.run("drilling")
    assert shop.texts == [COMPLETED % 2]
    assert shop.operations() == ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]


def test_nothing_created(workshop):
    shop = workshop(holes=[M8])
    shop.run("drilling")
    assert shop.texts == [NOTHING + "\n" + M8_UNTICKED] and shop.session.progress_dialogs() == []


def test_an_error_that_escapes_the_run_ends_in_the_catch_all(workshop, monkeypatch):
    shop = workshop(holes=[PLAIN, M12])

    def thread_milling_fails(*args):
        raise RuntimeError("thread milling went wrong")

    monkeypatch.setattr(shop.addin, "_helper_create_thread_milling_ops", thread_milling_fails)
    shop.run("drilling", "thread_cut", thread_range=("M12x1.75", "M12x1.75"))
    [text] = shop.texts
    assert text.startswith("Command Execution Failed:\nTraceback (most recent call last):\n")
    assert text.endswith("RuntimeError: thread milling went wrong\n")
    # what was created before stays, neither generated nor reported
    assert list(shop.tree()) == ["Drilling", "Thread Cutting"]
    assert shop.session.progress_dialogs() == [] and shop.session.generation_requests(shop.doc) == []
    assert shop.session.handler_errors == []


def test_a_failing_builder_reports_and_the_run_goes_on(workshop):
    shop = workshop(holes=[PLAIN, M8])
    shop.session.fail("Operations.createInput", nth=1, times=10**6)  # no input, no folder
    shop.run("drilling", "tapping")
    assert [t.split("\n")[0] for t in shop.texts] == [
        "CRITICAL ERROR: Failed to create folder (as operation):", "CAM Operation (Normal Drill) Failed:",
        "CRITICAL ERROR: Failed to create folder (as operation):", "CAM Operation (Tap Drill) Failed:",
        "CAM Operation (Tapping) Failed:", NOTHING]


NOT_STARTED = "No toolpath was generated: the host would not start generating them. Generate them before machining."
NOT_FOLLOWED = ("Toolpath generation could not be followed to its end, and no failed toolpath was removed: check "
                "every toolpath before machining.")

# A 13 mm hole, which the shop's 11 mm drill drills short of its size.
UNDERSIZE_13 = ((5, 2), [(1.3, None)])
UNDERSIZE_13_LINE = ("\u230013.00mm drilled with the 11.00mm drill (none of its size in the library): finish it by "
                     "Bore Milling or another tool.")
# A fault of the generation (member, which use after OK, how) and what the report says of it.
GENERATION_FAULTS = [
    ("CAM.generateToolpath", 1, "raise", NOT_STARTED),
    ("CAM.generateToolpath", 1, "falsy", NOT_STARTED),
    ("UserInterface.createProgressDialog", 1, "raise", NOT_FOLLOWED),
    ("UserInterface.createProgressDialog", 1, "falsy", NOT_FOLLOWED),
    ("ProgressDialog.show", 1, "raise", NOT_FOLLOWED),
    ("GenerateToolpathFuture.isGenerationCompleted", 3, "raise", NOT_FOLLOWED),
    ("ProgressDialog.wasCancelled", 2, "raise", NOT_FOLLOWED),
    ("adsk.doEvents", 1, "raise", NOT_FOLLOWED),
]


@pytest.mark.parametrize("member, nth, mode, line", GENERATION_FAULTS)
def test_a_failure_of_the_generation_keeps_the_report_and_closes_the_dialog(workshop, member, nth, mode, line):
    """The operations stand as made and are counted; the report says what
    became of their toolpaths, with all else it has to say, in place of a
    traceback that would end the run with its report unsaid. Nothing is
    cleaned up while the host may still be generating."""
    shop = workshop(holes=[PLAIN, UNDERSIZE_13])
    shop.session.fail_toolpath(shop.doc, "Center Drill (Normal Holes)")
    dialog = shop.fill("drilling")
    shop.session.fail(member, nth=shop.session.uses(member) + nth, mode=mode)
    dialog.ok()
    assert shop.texts == [COMPLETED % 3 + "\n" + UNDERSIZE_13_LINE + "\n" + line]
    assert len(shop.operations()) == 3 and shop.session.handler_errors == []
    assert not any(progress.showing for progress in shop.session.progress_dialogs())


# --- no tool into a hole it cannot enter --------------------------------------------------

M10_A, M10_B = ((2, 7), [(0.85, None)]), ((6, 7), [(0.85, None)])
REFUSED_M10 = ("Warning: Tap drill \u00f86.80 mm is too small for M10x1.5 (at least \u00f88.16 mm needed). "
               "Skipping M10x1.5.")


@pytest.mark.parametrize("families, thread_range, made, lines", [
    (("tapping",), None, ["Drill For M8x1.25 (\u23006.80mm)", "Tap M8x1.25"], []),
    # the M8 hole, outside the range, is Tapping's
    (("thread_cut",), ("M10x1.5", "M10x1.5"), [], [M8_UNTICKED]),
    (("thread_cut", "tapping"), ("M10x1.5", "M10x1.5"), ["Drill For M8x1.25 (\u23006.80mm)", "Tap M8x1.25"], []),
    (("thread_cut", "tapping"), ("M8x1.25", "M10x1.5"),
     ["Drill For M8x1.25 (\u23006.80mm)", "Thread (Mill) M8x1.25"], []),
])
def test_a_thread_whose_core_hole_would_be_too_small_is_told_once_and_left(workshop, families, thread_range, made,
                                                                           lines):
    # the shop has no 8.5 mm drill: M10x1.5 would be drilled at 6.8 mm and then tapped or milled
    from simhost import tools
    from borvane_user import SHOP
    library = SHOP + [tools.tap(10, 1.5), tools.thread_mill(8, pitch=1.5), tools.thread_mill(5, pitch=1.25)]
    shop = workshop(holes=[M10_A, M8, M10_B], library=library)
    shop.run(*families, thread_range=thread_range)
    names = [n for n in shop.operations() if not n.startswith("Center Drill")]
    assert names == made
    count = len(shop.operations())
    assert shop.texts == [REFUSED_M10, "\n".join([COMPLETED % count if count else NOTHING] + lines)]


def test_a_bore_narrower_than_every_end_mill_is_told_and_left(workshop):
    shop = workshop(holes=[((4, 4), [(0.55, None)])])   # the shop's end mills: 6 and 10 mm
    shop.run("bore", bore=("5", ""))
    assert shop.tree() == {}
    assert shop.texts == ["Warning: Flat end mill \u00f86.00 mm is too wide for bore \u00f85.50 mm. "
                          "Skipping Bore Rough and Bore Finish.", NOTHING]


# --- holes left out under a host fault ----------------------------------------------------

UNREADABLE = "1 hole could not be read whole and was left out."
UNCHECKED = "1 hole could not be checked for a free approach and was left out."


@pytest.mark.parametrize("member, mode, times, told", [
    ("Cylinder.surfaceType", "falsy", 1, UNREADABLE),        # its counterbore's wall
    ("Cylinder.radius", "raise", 1, UNREADABLE),
    ("Component.findBRepUsingRay", "raise", 2, UNCHECKED),   # a clamp might stand over it; cast either way
])
def test_a_hole_left_out_under_a_fault_is_told_in_the_report(workshop, member, mode, times, told):
    # the counterbored hole is the first one read; the plain one is made as it would be alone
    shop = workshop(holes=[COUNTERBORE, PLAIN])
    dialog = shop.fill("drilling", "chamfer", chamfer="10")
    shop.session.fail_next(member, mode=mode, times=times)
    dialog.ok()
    tree = shop.tree()
    assert tree == {"Drilling": ["Center Drill (Normal Holes)", "Drill \u23006.60mm"],
                    "-": ["Chamfer (G82) \u00f810.00mm"]}
    [chamfer] = [op for op in shop.session.operation_tree(shop.setup) if op.name.startswith("Chamfer")]
    assert [f.entityToken for f in chamfer.parameters["holeFaces"]] == [shop.holes[1].faces[0].entityToken]
    assert shop.texts == [COMPLETED % 3 + "\n" + told] and shop.session.handler_errors == []


def test_nothing_left_but_a_hole_that_could_not_be_read(workshop):
    shop = workshop(holes=[COUNTERBORE])
    dialog = shop.fill("drilling")
    shop.session.fail_next("Cylinder.radius")
    dialog.ok()
    assert shop.tree() == {} and shop.texts == ["No accessible holes found.\n" + UNREADABLE]


def test_a_fixture_the_host_gives_nothing_for_leaves_every_hole_unchecked(workshop):
    """The clamp over the first hole cannot be tested against: no hole is
    machined as if nothing stood over it."""
    from simhost import parts
    clamp = parts.Design("Fixtures").root.box(15, 6, 2, 17, 8, 3, name="Clamp").brep
    shop = workshop(holes=[((16, 7), [(0.66, None)]), PLAIN], fixtures=[clamp])
    dialog = shop.fill("drilling", "chamfer", chamfer="10")
    shop.session.fail_next("ObjectCollection.item", mode="falsy")   # the setup's first fixture
    dialog.ok()
    assert shop.tree() == {}
    assert shop.texts == ["No accessible holes found.\n"
                          "2 holes could not be checked for a free approach and were left out."]


# --- no thread without its tap drill ---------------------------------------------------

DRILL_M8, DRILL_M12 = "Drill For M8x1.25 (\u23006.80mm)", "Drill For M12x1.75 (\u230010.20mm)"
TAP_M8, MILL_M12 = "Tap M8x1.25", "Thread (Mill) M12x1.75"
REMOVED_WITH_DRILL = "\n%s removed: its tap drill failed and was removed."
NOT_DRILLED = "\n%s removed: its tap drill could not be made."


def toolpath_fails(name):
    return lambda shop, tilted: shop.session.fail_toolpath(shop.doc, name)


def tap_drill_not_added(mode):
    # the run's third add: the M8 tap drill, after its folder and its centre drill
    return lambda shop, tilted: shop.session.fail("Operations.add", nth=shop.session.uses("Operations.add") + 3,
                                                  mode=mode)


def tap_drill_faces_dropped(shop, tilted):
    # the M8 tap drill's face selection, after its centre drill's, does not take; each selection
    # is read back, and a tilted operation selects its orientation face before its hole faces
    member = "CadObjectParameterValue.value"
    shop.session.fail(member, nth=shop.session.uses(member) + (7 if tilted else 3), mode="falsy")


def tap_stays_after_its_drill_failed(shop, tilted):
    # the cleanup deletes the failed drill; the host refuses to delete the tap after it
    toolpath_fails(DRILL_M8)(shop, tilted)
    shop.session.fail("Operation.deleteMe", nth=shop.session.uses("Operation.deleteMe") + 2)


# (the fault, the run's operations that are left, the report after the count, where {m8} and
# {m12} stand for the direction a tilted operation's name is followed by)
THREADS_WITHOUT_DRILLS = [
    (None, [DRILL_M8, TAP_M8, DRILL_M12, MILL_M12], ""),
    (toolpath_fails(DRILL_M8), [MILL_M12, DRILL_M12],
     "\n(1 error operation(s) removed automatically)" + REMOVED_WITH_DRILL % (TAP_M8 + "{m8}")),
    (toolpath_fails(DRILL_M12), [DRILL_M8, TAP_M8],
     "\n(1 error operation(s) removed automatically)" + REMOVED_WITH_DRILL % (MILL_M12 + "{m12}")),
    (tap_drill_not_added("raise"), [DRILL_M12, MILL_M12], NOT_DRILLED % (TAP_M8 + "{m8}")),
    (tap_drill_not_added("falsy"), [DRILL_M12, MILL_M12], NOT_DRILLED % (TAP_M8 + "{m8}")),
    # a tap drill over no face drills no core hole
    (tap_drill_faces_dropped, [DRILL_M12, MILL_M12],
     "\n%s{m8} was left out: its faces could not be set." % DRILL_M8 + NOT_DRILLED % (TAP_M8 + "{m8}")),
    (tap_stays_after_its_drill_failed, [MILL_M12, DRILL_M12, TAP_M8],
     "\n(1 error operation(s) removed automatically)\nTap M8x1.25{m8} has no tap drill before it (its tap drill "
     "failed and was removed) and could not be removed: delete it before machining."),
]


@pytest.mark.parametrize("every_direction", [False, True])
@pytest.mark.parametrize("fault, left, told", THREADS_WITHOUT_DRILLS)
def test_no_tap_or_thread_mill_stays_without_its_tap_drill(workshop, every_direction, fault, left, told):
    # the M8 hole in direction 1 (-X), the M12 one in direction 2 (+X)
    shop = m8_and_m12_shop(workshop, every_direction)
    if shop is None:
        pytest.skip("multi_axis is not built")
    shop.fill("tapping", "thread_cut", thread_range=("M12x1.75", "M16x2"), every_direction=every_direction)
    if fault:
        fault(shop, every_direction)
    shop.session.dialog.ok()
    assert sorted(n for n in shop.operations() if not n.startswith("Center Drill")) == sorted(left)
    report = shop.texts[-1]
    places = {"m8": " for direction -X", "m12": " for direction +X"} if every_direction else {"m8": "", "m12": ""}
    assert report.startswith("Borvane completed: ") and report[report.index("!") + 1:] == told.format(**places)
    assert shop.session.handler_errors == []


def test_a_thread_loses_its_tap_only_where_its_own_drill_failed(workshop):
    from borvane_user import block_in_every_direction
    # M8 from above along the setup's axis and from -X
    shop = workshop(models=block_in_every_direction({"top": [(0.68, 1.5)], "left": [(0.68, 1.5)]}, bevel_hole=None))
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.session.fail_toolpath(shop.doc, lambda op: op._name == DRILL_M8 and op._owner._parent._name != "Tapping H6")
    shop.run("tapping", every_direction=True)
    tree = shop.tree()
    assert tree["Tapping H6"] == ["Center Drill (Tapped Holes)", DRILL_M8, TAP_M8]
    assert tree["Tapping Dir.1 [-X]"] == ["Center Drill (Tap)"]
    assert shop.texts == [COMPLETED % 6 + "\n(1 error operation(s) removed automatically)" +
                          REMOVED_WITH_DRILL % (TAP_M8 + " for direction -X")]
