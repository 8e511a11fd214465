"""A fault sweep over the Borvane command: on representative runs, host uses
fail one at a time (raising, then giving a falsy value), each in a fresh
host. The uses that fail are, for the members that build or read the work,
the first on each face, parameter, tool and operation with each text or
object given, so every operation and every hole meets faults of its own; for
the other members their first use; and, once the run's last operation is
made, the first use of each member again: the run's end (its gathering,
generation, cleanup and report) reads the unit, the settings module's line
and the collections anew. Nothing crashes, no error reaches the host except
where the handlers let it by design, the user's own operations survive, no
progress dialog stays on the screen; the run does less of the fault-free
run's work, never other work, and generates nothing the fault-free run does
not (see same_work.py); and a run that leaves some of that work undone (an
operation missing, or fewer faces machined, or standing ungenerated) shows
the user a message box, or a line of its report, that the fault-free run
does not: the count of operations does not say what is missing. A run that
makes nothing at all is seen as it is."""

import os
import re
import sys
from collections import Counter, namedtuple

import pytest
import simhost
from adsk import _host
from borvane_user import (BORE_20, COUNTERBORE, M6, M8, M12, PLAIN, SHOP, TAPPED_COUNTERBORE, TAPPED_UNDER_11, UNDERCUT,
                          Workshop, block_in_every_direction, every_reading)
from conftest import purge_addin_modules
from same_work import FaultFree, generated_unlike, left_undone, undrilled_taps, ungenerated
from simhost import parts, tools

ALL = ("drilling", "thread_cut", "tapping", "bore", "chamfer")
# A hole for each family: drilled and bored, counterbored, tapped,
# thread-milled, and a tapped hole under a counterbore that is drilled and
# bored as well; and first, so that its reach is the first one tested, a
# hole under a clamp, which no run may machine.
CLAMPED = ((16, 7), [(0.66, None)])
HOLES = [CLAMPED, PLAIN, COUNTERBORE, M8, M12, BORE_20, TAPPED_COUNTERBORE]
# The bore window takes the 11 mm counterbores and the 20 mm bore.
FILL = dict(thread_range=("M12x1.75", "M16x2"), bore=("10", ""), chamfer="10")

# The 3+2 run: setup-axis holes from both sides, five tilted directions,
# one with a tap hole, one with a bore and an undercut tap hole, one with a
# thread to mill, one with a tapped hole under a counterbore.
SIDES = {"top": [(0.66, 1.5)], "bottom": [(0.68, 1.5)], "left": [(0.68, 1.5)], "front": [(2.0, 1.5)],
         "right": [(1.02, 1.5)], "back": TAPPED_UNDER_11}
MORE_SIDES = [("front", (12, 4), UNDERCUT)]

# An inch shop: 1/4-20 holes of a #7 drill's size, tapped. The thread table
# follows the document's unit, so a unit read that fails can make a tapped
# hole metric, which the library's #9 drill would then drill as M6x1.
QUARTER_20_CM = 0.201 * 2.54
INCH_HOLES = [((3 + 4 * i, 3), [(QUARTER_20_CM, None)]) for i in range(3)]
INCH_SHOP = [dict(entry, unit="inches") for entry in (
    tools.spot_drill(0.375), tools.drill(0.196), tools.drill(0.201), tools.tap(0.25, 0.05))]


def clamp_over(hole):
    """A clamp lying on the plate over the hole's mouth."""
    (x, y), _ = hole
    return [parts.Design("Fixtures").root.box(x - 1, y - 1, 2, x + 1, y + 1, 3, name="Clamp").brep]


def inch_block():
    """A block with a 1/4-20 hole from the top and one from a side."""
    block = parts.Design().root.box(0, 0, 0, 6, 6, 4, name="Block")
    for face in ("top", "left"):
        block.hole(at=(3, 2), face=face, segments=[(QUARTER_20_CM, 1.5)], bottom="flat")
    return [block.brep]


Scenario = namedtuple("Scenario", "holes models fixtures library units families fill every_use standing end_only",
                      defaults=(None, None, False))
Scenario.__doc__ = """A workshop (plate holes, or models made by `models()`, the
setup's fixtures made by `fixtures()`, the library and the document's unit)
and the job asked in the dialog: the families ticked, the sizes typed. With
`every_use` (a test of a recorded use) the sweep fails each use it passes,
one per run, rather than the first uses; `standing(session)` sets a fault
that every run of the phase, the fault-free one too, meets, or what the
user does while it runs. With `end_only` only the run's end is swept."""

# The tool searches: every use of their members fails, each in a run of its
# own, so that the thread searches late in a run are reached as well as the
# first one.
SEARCH_MEMBERS = ("ToolLibrary.createQuery", "ToolQuery.execute", "ToolQuery.criteria", "Tool.parameters")


def in_a_tool_search(use):
    """A use of the tool searches: their own members, and the value of a
    tool's parameter."""
    return use.member in SEARCH_MEMBERS or (use.member == "CAMParameter.value" and str(use.on).startswith("tool_"))


def collecting(use):
    return use.member in ("ObjectCollection.create", "ObjectCollection.add")


def tap_drill_not_added(session):
    """The M6 tap drill is not added (the run's third add, after its folder
    and its centre drill), so the run takes its tap out before generation."""
    session.fail("Operations.add", nth=session.uses("Operations.add") + 3, mode="falsy")


def cancelled_after_two_turns(session):
    """The user cancels the generation at its second turn."""
    session.cancel_progress_after(2)


# Along the setup's axis: a relief through the plate, and on one axis a
# blind hole from the top over a blind M6 from the bottom with solid
# between them.
ON_ONE_AXIS = [((4, 3), [(0.66, 0.6), (1.0, 0.6), (0.66, None)]),
               ((16, 3), [(0.66, 1.0)], dict(bottom="flat")),
               ((16, 3), [(0.5, 0.6)], dict(face="bottom", bottom="cone"))]

# A small plate, and a small block in 3+2: a plain hole, an M6 to tap and an
# M12 to mill, the tapped ones from the block's sides.
SEARCHED = [PLAIN, M6, M12]
SEARCHED_SIDES = {"top": [(0.66, 1.5)], "left": [(0.5, 1.5)], "right": [(1.02, 1.5)]}
THREADS = ("drilling", "tapping", "thread_cut")
THREAD_FILL = dict(thread_range=("M12x1.75", "M16x2"))

def grooved_block():
    """A block with holes that go on past a wider groove: a relief from the
    top through to the bottom, an M6 with a relief through from -X to +X, a
    bearing bore with a retaining-ring groove from -Y to +Y, and a blind M6
    from +X past a relief, its mouth rounded."""
    block = parts.Design().root.box(0, 0, 0, 20, 14, 8, name="Block")
    block.hole(at=(4, 4), face="top", segments=[(0.66, 0.6), (1.0, 0.5), (0.66, None)])
    block.hole(at=(4, 4), face="left", segments=[(0.5, 0.5), (1.0, 1.0), (0.5, None)])
    block.hole(at=(10, 4), face="front", segments=[(2.0, 0.8), (2.12, 0.2), (2.0, None)])
    block.hole(at=(10, 4), face="right", segments=[(0.5, 0.5), (1.0, 1.0), (0.5, 1.0)], bottom="cone", fillet=0.1)
    return [block.brep]


# The reading's rays and what they meet: every use of them fails, each in a run of its own.
RAY_MEMBERS = ("Component.findBRepUsingRay", "Component.parentDesign", "Design.rootComponent", "Point3D.create",
               "ObjectCollection.clear", "BRepFace.area")


def on_a_ray(use):
    """A use of the rays the analyses cast, or of the points they met."""
    return use.member in RAY_MEMBERS or (use.member in ("ObjectCollection.count", "ObjectCollection.item")
                                         and use.on is None)


SCENARIOS = {
    "ok": Scenario(HOLES, None, lambda: clamp_over(CLAMPED), SHOP, "mm", ALL, FILL),
    "ok 3+2": Scenario((), lambda: block_in_every_direction(SIDES, more=MORE_SIDES), list, SHOP, "mm", ALL, FILL),
    "ok inch": Scenario(INCH_HOLES, None, list, INCH_SHOP, "in", ("tapping", "chamfer"), dict(chamfer="0.375")),
    "ok inch 3+2": Scenario((), inch_block, list, INCH_SHOP, "in", ("tapping",), {}),
    "holes on one axis": Scenario(ON_ONE_AXIS, None, list, SHOP, "mm", ALL, FILL),
    "tool search": Scenario(SEARCHED, None, list, SHOP, "mm", THREADS, THREAD_FILL, in_a_tool_search),
    "tool search 3+2": Scenario((), lambda: block_in_every_direction(SEARCHED_SIDES, bevel_hole=None), list, SHOP,
                                "mm", THREADS, THREAD_FILL, in_a_tool_search),
    "grooves 3+2": Scenario((), grooved_block, list, SHOP, "mm", ALL, FILL),
    "tap drill lost": Scenario([M6, M12], None, list, SHOP, "mm", ("tapping",), {}, collecting, tap_drill_not_added),
    "read whole": Scenario((), lambda: every_reading(False)[0], lambda: every_reading(False)[1], SHOP, "mm", ALL, FILL),
    "read whole 3+2": Scenario((), lambda: every_reading(False)[0], lambda: every_reading(False)[1], SHOP, "mm", ALL, FILL),
    "rays": Scenario((), lambda: every_reading(False)[0], lambda: every_reading(False)[1], SHOP, "mm", ("drilling", "tapping"),
                     {}, on_a_ray),
    "rays 3+2": Scenario((), lambda: every_reading(False)[0], lambda: every_reading(False)[1], SHOP, "mm",
                         ("drilling", "tapping"), {}, on_a_ray),
    # What only a cancelled run reads: the future's count of what was generated.
    "cancelled": Scenario([PLAIN, M8], None, list, SHOP, "mm", ("drilling", "tapping"), {}, None,
                          cancelled_after_two_turns, True),
}
# The phases run in 3+2 mode.
EVERY_DIRECTION = {"ok 3+2", "ok inch 3+2", "tool search 3+2", "grooves 3+2", "read whole 3+2", "rays 3+2"}

# Fetched before each handler's guard: a failure there reaches the host.
REACH_THE_HOST = {"Application.get", "Application.userInterface"}

# Reads of what the user asked in the dialog: a fault there changes what
# was asked, so the work asked for may differ.
DIALOG = re.compile(r"(\w*CommandInputs?|ListItems?|Command|CommandEventArgs|CommandDefinition)\.")
# The document's unit, read on the way to the thread table.
UNIT_READ = ("Application.activeProduct", "CAM.unitsManager", "UnitsManager.defaultLengthUnits")
FLUTES_DEFAULTED = re.compile(r"[Tt]ool '([^']*)'.*Defaulting to 2 flutes", re.S)


def as_a_host_read(member, read):
    """`read` counted as a use of `member`, and failed as the sweep fails
    the host's: the settings module's line is read from the user's file."""
    def counted(*args, **kwargs):
        if _host.current.use(member) == "falsy":
            return None
        return read(*args, **kwargs)
    return counted


class NoWaiting:
    """Stands in for the time module: the run's 7 ms per turn of the wait
    loop would be most of the sweep's time."""

    @staticmethod
    def sleep(seconds):
        pass


Fault = namedtuple("Fault", "member nth mode use at")
Fault.__doc__ = """The `nth` use of `member` in the phase fails in `mode`; `use`
is that use as the fault-free run recorded it, `at` its place there."""


def describe(fault):
    on = " on %r" % (fault.use.on,) if fault.use.on is not None else ""
    if fault.use.wrote:
        given = " writing %r" % (fault.use.given,)
    else:
        given = "(%s)" % ", ".join(map(repr, fault.use.given)) if fault.use.given is not None else ""
    return "%s%s #%d%s (%s)" % (fault.member, given, fault.nth, on, fault.mode)


def representative(addin_folder, appdata, phase, fault=None):
    """A fresh host and add-in with the user's own operations, one of them
    failed. Phase "open" clicks Borvane; phase "ok without a document"
    presses OK in the dialog cut short for want of a document; the others
    fill the dialog as their scenario says and press OK: "ok" along the
    setup's axis, "ok 3+2" with the 3+2 option on a block with holes in
    every direction, "ok inch" and "ok inch 3+2" tapping in an inch
    document. The `fault` (a Fault) hits its use in that phase. Gives the
    session and the workshop; without a fault the session has recorded the
    phase's uses."""
    session = simhost.new_session()
    purge_addin_modules()
    import addin_main
    scenario = SCENARIOS.get(phase, SCENARIOS["ok"])
    every_direction = phase in EVERY_DIRECTION
    shop = Workshop(session, addin_main, appdata, holes=scenario.holes,
                    models=scenario.models() if scenario.models else None, fixtures=scenario.fixtures(),
                    library=scenario.library, units=scenario.units)
    sys.modules["command_ui"].time = NoWaiting
    settings = sys.modules["machine_settings"]
    settings.unused_settings_note = as_a_host_read(SETTINGS_LINE, settings.unused_settings_note)
    own = session.add_folder(shop.setup, "My work")
    session.add_operation(own, "My drill", has_error=True, error="my own failure")
    session.add_operation(shop.setup, "My contour")
    session.fail_toolpath(shop.doc, "Drill \u23006.60mm")
    if phase == "ok without a document":
        session.app._active_document = None
        dialog = shop.open()
    elif phase == "open":
        dialog = None
    else:
        dialog = shop.fill(*scenario.families, every_direction=every_direction, **scenario.fill)
    if scenario.standing:
        scenario.standing(session)
    if fault:
        session.fail(fault.member, nth=session.uses(fault.member) + fault.nth, mode=fault.mode)
    else:
        session.record_uses()
    if dialog is None:
        shop.open()
    elif dialog.is_open:
        dialog.ok()
    return session, shop


# The members that build or read the work: each thing they are used on (a
# face, a parameter, a tool, an operation) and each text or object they are
# given meets faults of its own. The others (the dialog, folders, progress,
# cleanup, geometry values) fail at their first use in the phase.
PER_THING = re.compile(r"(BRepFace|CAMParameters?|CadObjectParameterValue|OperationInput|Operations|Tool|"
                       r"ToolQueryCriteria)\.|Operation\.parameters$")


def fault_key(use):
    """What tells one use from another for the sweep: its member, and for
    the members of the work what it was made on and the texts and objects
    it was given (a parameter's name, a value written), but no numbers (an
    item's index), nor the values of cutting data, which vary with the tool
    and whose writes share one path."""
    if not PER_THING.match(use.member):
        return use.member
    if use.wrote:
        keep = isinstance(use.given, (str, tuple)) and not str(use.on).startswith("tool_")
        return use if keep else use._replace(given=None)
    if isinstance(use.given, tuple):
        return use._replace(given=tuple(given for given in use.given if not isinstance(given, (int, float))))
    return use


def run_end(uses):
    """Where the run's end begins, once its builders are done: the
    collection it gathers what they made into (the last one made), or, with
    none made after its last operation, right after that operation; never
    in a run that makes none."""
    made = [at for at, use in enumerate(uses) if use.member == "Operations.add"]
    if not made:
        return len(uses)
    gathering = [at for at, use in enumerate(uses) if use.member == "ObjectCollection.create" and at > made[-1]]
    return gathering[-1] if gathering else made[-1] + 1


def faults(uses, every_use=None, end_only=False):
    """The first use of each member on each thing with each value written
    (see fault_key), or each use `every_use` passes, and the first of each
    again in the run's end (see run_end); or, with `end_only`, those of its
    end alone. In both modes."""
    end = run_end(uses)
    seen, seen_at_end, counts, found = set(), set(), Counter(), []
    for at, use in enumerate(uses):
        counts[use.member] += 1
        key = fault_key(use)
        chosen = not end_only and (every_use(use) if every_use else key not in seen)
        seen.add(key)
        if at >= end and key not in seen_at_end:
            seen_at_end.add(key)
            chosen = True
        if chosen:
            found += [Fault(use.member, counts[use.member], mode, use, at) for mode in ("raise", "falsy")]
    return found


def shard(runs):
    """The faulted runs this process makes: all of them, or with
    BORVANE_SWEEP_SHARD=k/n the k-th of n shares. The instrumented suites
    (sanitizers, debug interpreter) each take one share, so that between
    them every faulted run meets both; each fault's raising and falsy runs
    fall in different shares, and each share holds both kinds."""
    spec = os.environ.get("BORVANE_SWEEP_SHARD")
    if not spec:
        return runs
    k, n = map(int, spec.split("/"))
    return [fault for at, fault in enumerate(runs) if (at // 2 + at) % n == k]


def problems(session, shop, fault):
    found = []
    if session.handler_errors and not (fault.member in REACH_THE_HOST and fault.nth == 1):
        found.append("reached the host: %r" % [repr(e) for _, e in session.handler_errors])
    showing = any(progress.showing for progress in session.progress_dialogs())
    if showing and fault.member != "ProgressDialog.hide":
        found.append("a progress dialog stays on the screen")
    names = session.operation_names(shop.doc)
    if "My drill" not in names or "My contour" not in names:
        found.append("the user's operations went: %r" % names)
    return found


def reads_the_unit(uses, fault):
    """Whether the failed use is on the way to the document's unit."""
    if fault.member not in UNIT_READ:
        return False
    rest = UNIT_READ[UNIT_READ.index(fault.member):]
    return tuple(use.member for use in uses[fault.at:fault.at + len(rest)]) == rest


def holes_of(session, shop):
    """Which hole each face of the workshop's plate belongs to."""
    return {session.label(face): index for index, hole in enumerate(getattr(shop, "holes", ()))
            for face in hole.faces}


def excuse(uses, fault, differences, holes):
    """Why the fault allows these differences, or None."""
    if not differences:
        return None
    if DIALOG.match(fault.member):
        return "a dialog value read under the fault"
    if reads_the_unit(uses, fault) and len({holes.get(face, face) for d in differences for face in d.faces}) <= 1:
        return "one hole matched against the metric table"
    return None


# The settings module's line, which the report reads as it reads the host.
SETTINGS_LINE = "machine_settings.unused_settings_note"
# The user's own operations, which the sweep's runs must leave alone.
USERS_OWN = ("My drill", "My contour")
# How much a run made: no more a line of its own than the run's count.
COUNT_LINE = re.compile(r"Borvane completed: \d+ operation\(s\) created!|\(\d+ error operation\(s\) removed "
                        r"automatically\)")
REMOVED_COUNT = re.compile(r"\(\d+ error operation\(s\) removed automatically\)")
REPORTS = ("Borvane completed: ", "No operations created.", "Borvane: toolpath generation was cancelled")
# A failed toolpath a cancelled run names; and the lines by which a run
# says it did not see its toolpaths generated through, which leave every
# toolpath, a failed one too, to be checked. A run not cancelled (a
# progress dialog without its Cancel button) removes the failed operation
# instead, and counts it.
FAILED_TOOLPATH = re.compile(r".+ has a failed toolpath and was not removed: delete it before machining\.")
GENERATION_UNSEEN = ("No toolpath was generated: the host would not gather the operations for it. Generate them "
                     "before machining.",
                     "No toolpath was generated: the host would not start generating them. Generate them before "
                     "machining.",
                     "Toolpath generation could not be followed to its end, and no failed toolpath was removed: "
                     "check every toolpath before machining.")
# A thread the host would not let the run delete, which the report names.
TOLD_TO_DELETE = re.compile(r"(.+?)(?: for direction \S+)? has no tap drill before it .* delete it before machining\.")
# The OK handler's box for a failure that ends the run.
HANDLER_FAILED = "Command Execution Failed:"


def shown(texts):
    """What a run showed the user: each message box, and the final report
    line by line, less the count lines."""
    seen = set()
    for text in texts:
        if text.startswith(REPORTS):
            seen.update(line for line in text.split("\n") if not COUNT_LINE.fullmatch(line))
        else:
            seen.add(text)
    return seen


def report_lines(texts):
    """The lines of the run's last report after its first, less the
    cleanup's count: what it has to say of the work."""
    reports = [text for text in texts if text.startswith(REPORTS)]
    return [line for line in reports[-1].split("\n")[1:] if not COUNT_LINE.fullmatch(line)] if reports else []


def told_to_delete(texts):
    return {m.group(1) for text in texts for m in map(TOLD_TO_DELETE.fullmatch, text.split("\n")) if m}


# Faults at the run's end that change what its report says, or can say:
# the unit it spells sizes in, the settings file's own line, a thread that
# could not be removed, and the box that shows the report.
REPORT_CHANGED = UNIT_READ + (SETTINGS_LINE, "Operation.deleteMe", "UserInterface.messageBox")


def runs_own(work):
    return [op for op in work if op.name not in USERS_OWN]


def told(headline, found):
    """{fault: [sentence]} as lines under a headline."""
    return "\n".join([headline] + ["%s:\n    %s" % (fault, "\n    ".join(texts)) for fault, texts in found.items()])


Sweep = namedtuple("Sweep", "used runs problems different excused untold unreported uses ended")
Sweep.__doc__ = """A phase swept: the members it used, the faulted runs made,
{fault: robustness problems}, {fault: work not in the fault-free run},
{fault: why its different work is the one the fault allows}, {fault: the
fault-free run's work it left undone without showing the user anything
new}, {fault at the run's end: the lines of the fault-free run's report it
does not show}, the fault-free run's uses in order, and the faults (Fault)
whose run ended in the handler's failure box rather than its report."""

_SWEPT = {}


def swept(addin_folder, appdata, phase):
    """The phase's sweep, made once per test session."""
    if phase not in _SWEPT:
        _SWEPT[phase] = sweep(addin_folder, appdata, phase)
    return _SWEPT[phase]


def made(session, shop):
    """What the fault-free run made, including what its cleanup removed for
    a failed toolpath: a fault that stops the cleanup leaves that in place."""
    return FaultFree(session.work(shop.doc) + session.deleted_work(shop.doc),
                     {strategy: session.template(strategy) for strategy in ("drill", "thread", "bore")})


def sweep(addin_folder, appdata, phase):
    addin_folder.lay_out()
    # Every run loads the add-in afresh: unless its Python companions are
    # compiled once, compiling them is a good part of the sweep's time.
    addin_folder.monkeypatch.setattr(sys, "dont_write_bytecode", False)
    session, shop = representative(addin_folder, appdata, phase)
    uses = session.recorded_uses()
    fault_free = made(session, shop)
    holes = holes_of(session, shop)
    bad, different, excused, untold, unreported, ended = {}, {}, {}, {}, {}, []
    fault_free_work, fault_free_shown = session.work(shop.doc), shown(shop.texts)
    fault_free_report = report_lines(shop.texts)
    end = run_end(uses)
    bare = undrilled_taps(fault_free_work)
    if bare:
        different["no fault"] = [d.text for d in bare]
    scenario = SCENARIOS.get(phase, SCENARIOS["ok"])
    runs = shard(faults(uses, scenario.every_use, scenario.end_only))
    for fault in runs:
        session, shop = representative(addin_folder, appdata, phase, fault)
        found = problems(session, shop, fault)
        if found:
            bad[describe(fault)] = found
        if any(text.startswith(HANDLER_FAILED) for text in shop.texts):
            ended.append(fault)
        work, deleted = session.work(shop.doc), session.deleted_work(shop.doc)
        warned = {m.group(1) for m in map(FLUTES_DEFAULTED.search, shop.texts) if m}
        differences = fault_free.differences(work, warned)
        why = excuse(uses, fault, differences, holes)
        if why:
            excused[describe(fault)] = [why] + [d.text for d in differences]
            differences = []
        differences += undrilled_taps(work, told_to_delete(shop.texts)) + generated_unlike(fault_free.work,
                                                                                           work + deleted)
        if differences:
            different[describe(fault)] = [d.text for d in differences]
        # A run that made nothing shows so as it is; the others tell of what they left undone. An
        # operation the run's cleanup removed for its failed toolpath was made all the same.
        failed = [op for op in deleted if op.toolpath == "error"]
        undone = left_undone(runs_own(fault_free_work), work + failed) + ungenerated(fault_free.work, runs_own(work))
        if undone and runs_own(work + deleted) and not shown(shop.texts) - fault_free_shown:
            untold[describe(fault)] = [d.text for d in undone]
        # Once the run's operations are made, what its report says of them holds.
        if fault.at >= end and fault.member not in REPORT_CHANGED:
            lines = {line for text in shop.texts for line in text.split("\n")}
            lost = [line for line in fault_free_report if line not in lines
                    and not (FAILED_TOOLPATH.fullmatch(line) and (lines.intersection(GENERATION_UNSEEN) or any(
                        REMOVED_COUNT.fullmatch(said) for said in lines)))]
            if lost:
                unreported[describe(fault)] = lost
    return Sweep({use.member for use in uses}, len(runs), bad, different, excused, untold, unreported, uses, ended)


def test_sweep_ok(addin_folder, appdata):
    result = swept(addin_folder, appdata, "ok")
    assert len(result.used) > 50 and result.problems == {}


def test_sweep_ok_in_every_direction(addin_folder, appdata):
    result = swept(addin_folder, appdata, "ok 3+2")
    assert {"Application.get", "ObjectCollection.create"} <= result.used and result.problems == {}


def test_sweep_open(addin_folder, appdata):
    result = swept(addin_folder, appdata, "open")
    assert len(result.used) > 10 and result.problems == {}


def test_sweep_ok_without_a_document(addin_folder, appdata):
    result = swept(addin_folder, appdata, "ok without a document")
    assert {"Application.activeDocument", "UserInterface.messageBox"} <= result.used and result.problems == {}


@pytest.mark.parametrize("phase", ["ok inch", "ok inch 3+2"])
def test_sweep_inch(addin_folder, appdata, phase):
    result = swept(addin_folder, appdata, phase)
    assert "UnitsManager.defaultLengthUnits" in result.used and result.problems == {}


@pytest.mark.parametrize("phase", ["tool search", "tool search 3+2"])
def test_sweep_every_tool_search(addin_folder, appdata, phase):
    result = swept(addin_folder, appdata, phase)
    assert set(SEARCH_MEMBERS) <= result.used and result.problems == {}


def test_sweep_a_run_that_takes_a_thread_out(addin_folder, appdata):
    """The collection of the operations left to generate once the tap is
    taken out for want of its tap drill: the host's refusal to make it or to
    take an operation is told in the run's report, not in a failure box
    that ends the run with its report unsaid."""
    result = swept(addin_folder, appdata, "tap drill lost")
    assert {"ObjectCollection.create", "ObjectCollection.add"} <= result.used and result.problems == {}
    gathering = max(at for at, use in enumerate(result.uses) if use.member == "ObjectCollection.create")
    assert gathering > max(at for at, use in enumerate(result.uses) if use.member == "Operations.add")
    # The report's own box failing can end only in the handler's.
    assert [describe(fault) for fault in result.ended
            if fault.at >= gathering and fault.member != "UserInterface.messageBox"] == []


NOT_GATHERED = ("No toolpath was generated: the host would not gather the operations for it. "
                "Generate them before machining.")


@pytest.mark.parametrize("settings_usable", [True, False])
@pytest.mark.parametrize("member, mode", [("ObjectCollection.create", "raise"), ("ObjectCollection.add", "falsy")])
def test_operations_the_host_would_not_gather_stay_and_are_told(addin_folder, appdata, user_data_dir, member, mode,
                                                               settings_usable):
    """The run's last use of the member gathers what is left to generate once
    the tap is taken out: refused, every operation stays ungenerated, and the
    report says so, with all else it has to say."""
    if not settings_usable:
        user_data_dir.mkdir(parents=True, exist_ok=True)
        (user_data_dir / "machine_settings.json").write_text("{not json")
    last = sum(use.member == member for use in swept(addin_folder, appdata, "tap drill lost").uses)
    addin_folder.lay_out()
    session, shop = representative(addin_folder, appdata, "tap drill lost", Fault(member, last, mode, None, None))
    made = [work.name for work in session.work(shop.doc)]
    assert "Tap M6x1" not in made and "Tap M12x1.75" in made
    assert session.generation_requests(shop.doc) == []
    report = shop.texts[-1].split("\n")
    assert report[0] == "Borvane completed: %d operation(s) created!" % (len(made) - 2)  # less the user's own two
    assert "Tap M6x1 removed: its tap drill could not be made." in report and NOT_GATHERED in report
    assert (sys.modules["machine_settings"].RUN_NOTE in report) is not settings_usable
    assert session.handler_errors == []


@pytest.mark.parametrize("phase", sorted(SCENARIOS))
def test_a_fault_does_less_work_never_other_work(addin_folder, appdata, phase):
    result = swept(addin_folder, appdata, phase)
    assert not result.different, told("of %d faulted runs, %d do work the fault-free run does not"
                                      % (result.runs, len(result.different)), result.different)


@pytest.mark.parametrize("phase", sorted(SCENARIOS))
def test_a_fault_that_leaves_work_undone_tells_the_user(addin_folder, appdata, phase):
    """A message box or a line of the report that the fault-free run does
    not show: the count of operations alone does not tell what is missing."""
    result = swept(addin_folder, appdata, phase)
    assert not result.untold, told("of %d faulted runs, %d leave work undone and show nothing new"
                                   % (result.runs, len(result.untold)), result.untold)


@pytest.mark.parametrize("phase", sorted(SCENARIOS))
def test_a_fault_at_the_runs_end_keeps_its_report(addin_folder, appdata, phase):
    """Once the run's operations are made, a fault of its gathering, its
    generation, its cleanup or its report's own reads costs the report none
    of the lines that tell what the run left undone."""
    result = swept(addin_folder, appdata, phase)
    assert not result.unreported, told("of %d faulted runs, %d lose lines of the report"
                                       % (result.runs, len(result.unreported)), result.unreported)


def test_a_finishing_end_mill_that_cannot_be_looked_up_leaves_the_finish_out_and_says_so(addin_folder, appdata):
    """The finishing end mill's query fails: finishing the 20 mm bore with
    the roughing end mill would be other work than the fault-free run's, so
    the finish is left out, the roughing pass stays and the report says so."""
    addin_folder.lay_out()
    session, shop = representative(addin_folder, appdata, "ok")
    uses = session.recorded_uses()
    roughing = next(at for at, use in enumerate(uses)
                    if use.wrote and str(use.given).startswith("Bore Rough \u230020"))
    # The two end mill queries come just before the roughing pass is built.
    at = max(at for at, use in enumerate(uses[:roughing]) if use.member == "ToolQuery.execute")
    nth = sum(use.member == "ToolQuery.execute" for use in uses[:at + 1])
    faulted, faulted_shop = representative(addin_folder, appdata, "ok", Fault("ToolQuery.execute", nth, "raise",
                                                                              uses[at], at))
    work = faulted.work(faulted_shop.doc)
    assert [op.tool.name for op in work if op.name.startswith("Bore Rough \u230020")] == ["10 flat end mill"]
    assert not [op for op in work if op.name.startswith("Bore Finish \u230020")]
    assert "Bore Finish \u230020.00mm was left out: its tool could not be set." in faulted_shop.texts[-1].split("\n")
    assert made(session, shop).differences(work) == []


@pytest.mark.parametrize("phase", ["read whole", "read whole 3+2", "rays", "rays 3+2"])
def test_sweep_the_reading_of_a_hole(addin_folder, appdata, phase):
    """The reads of a hole's reading are faulted: the line's ray and the
    points it met, the design it searches, a round's and a cone's far rims,
    a wall's length."""
    result = swept(addin_folder, appdata, phase)
    assert {"Component.findBRepUsingRay", "Component.parentDesign", "Design.rootComponent", "Torus.surfaceType",
            "Cone.halfAngle"} <= result.used and result.problems == {}
