"""No tool into a hole it cannot enter, in both builder families alike: a
tap or thread mill only into a core hole drilled at least to the thread's
core, a thread mill only narrower than the drill that made that hole, an
end mill only narrower than the bore, and no tool at all that is not what
its query asked for; and thread milling at the machine's safe heights. Each case runs along the setup's axis (holes on a block's
top) and along a tilted direction (the same holes on its +X side)."""

import pytest
from conftest import settings_module
from simhost import parts, tools

import adsk.core
from adsk._cam_params import CAMParameters

PRESET = {"Drilling": {"Vc": 100, "fn_tiers": [[6, 0.1], [12, 0.15]]}, "Tapping": {"Vc": 10},
          "Milling": {"Vc": 100, "fz": 0.05}}
PLUS_X = (1.0, 0.0, 0.0)
FAMILIES = ["axis", "direction"]

# The builders of each family: tap drills, then what follows them in the same folder.
BUILDERS = {
    "axis": {"drilling": "_helper_create_drilling_ops", "tap_drills": "_helper_create_tap_drills", "tapping": "_helper_create_tapping_ops",
             "thread_milling": "_helper_create_thread_milling_ops", "bores": "_helper_create_bore_milling_ops"},
    "direction": {"drilling": "create_drilling_ops_for_dir", "tap_drills": "create_tap_drills_for_dir", "tapping": "create_tapping_ops_for_dir",
                  "thread_milling": "create_thread_milling_ops_for_dir",
                  "bores": "create_bore_milling_ops_for_dir"},
}


class Bench:
    """A block with the given holes (segments from the mouth down, cm) on its
    top for the setup-axis family or on its +X side for the per-direction
    one, analysed as that family's run analyses it, a tool library, and the
    add-in."""

    def __init__(self, session, addin, make_library, family, holes, library):
        self.session, self.addin, self.family = session, addin, family
        self.ma = addin.hole_3x2
        if family == "direction" and self.ma is None:
            pytest.skip("multi_axis is not built")
        design = parts.Design()
        block = design.root.box(0, 0, 0, 30, 30, 30, name="Block")
        face = "top" if family == "axis" else "right"
        for i, segments in enumerate(holes):
            at = (4 + 5 * i, 4) if family == "axis" else (30, 4 + 5 * i, 25)
            block.hole(at=at, face=face, segments=segments, bottom="flat")
        self.setup = session.add_setup(session.new_document(), "Setup1", models=[block.brep])
        self.z_axis = adsk.core.Vector3D.create(0, 0, 1)
        self.bodies = [block.brep]
        self.lib = make_library(library)
        if family == "axis":
            self.records = addin._helper_analyze_all_holes(self.setup, [block.brep], self.z_axis,
                                                           adsk.core.Matrix3D.create(), session.ui)
        else:
            import iso_threads
            found = self.ma.analyze_all_holes_3x2(self.setup, self.setup.models, self.z_axis,
                                                  adsk.core.Matrix3D.create(), session.ui,
                                                  iso_threads.ISO_THREAD_RANGES)
            _, tilted = self.ma.split_by_direction(found, self.z_axis)
            self.records = tilted[PLUS_X]
        assert len(self.records) == len(holes)
        self.folder_ops = addin._get_folder_ops_list(self.setup, "Ops")

    def build(self, step, *extra):
        builder = BUILDERS[self.family][step]
        if self.family == "axis":
            if step == "bores":
                return getattr(self.addin, builder)(self.records, self.setup, self.lib, PRESET, *extra,
                                                    self.session.ui, self.folder_ops)
            return getattr(self.addin, builder)(self.records, self.setup, self.lib, PRESET, self.session.ui,
                                                self.folder_ops)
        common = (self.setup, self.lib, PRESET, self.session.ui, self.folder_ops, self.bodies, self.z_axis, PLUS_X)
        if step == "bores":
            return getattr(self.ma, builder)(self.records, *common, *extra, 0.7, 0.8, 0.6,
                                             self.addin._find_best_endmill, self.addin._apply_feeds_and_speeds)
        return getattr(self.ma, builder)(self.records, *common, self.addin._find_best_drill,
                                         self.addin._apply_feeds_and_speeds)

    def operations(self):
        [folder] = [n for n in self.session.operation_tree(self.setup) if n.name == "Ops"]
        return [op for op in folder.children if not op.name.startswith("Center Drill")]

    def warnings(self, console):
        """What the family said: its message boxes, or its console lines."""
        if self.family == "axis":
            return [text for text, _ in self.session.message_boxes]
        assert self.session.message_boxes == []
        return console.splitlines()

    def said(self, fact, skipped):
        """A warning as this family says it."""
        if self.family == "axis":
            return "Warning: %s. Skipping %s." % (fact, skipped)
        return "[hole_3x2] Warning: %s. Skipping %s for direction %s." % (fact, skipped, PLUS_X)


@pytest.fixture
def bench(session, addin_folder, make_library):
    def make(family, holes, library, settings=None):
        addin = addin_folder.load(extra={"machine_settings": settings_module(settings)})
        return Bench(session, addin, make_library, family, holes, library)
    return make


# --- the core of a thread ---------------------------------------------------------------

@pytest.mark.parametrize("drill_mm, nominal_mm, pitch_mm, takes, smallest_mm", [
    (6.5, 8.0, 1.25, True, 6.47),       # M8x1.25: core 6.466 mm
    (6.46, 8.0, 1.25, False, 6.47),
    (8 - 1.226869 * 1.25, 8.0, 1.25, True, 6.47),   # exactly the core
    (6.8, 10.0, 1.5, False, 8.16),      # M10x1.5: core 8.160 mm
    (8.16, 10.0, 1.5, True, 8.16),
    (8.15, 10.0, 1.5, False, 8.16),
    (11.0, 16.0, 2.0, False, 13.55),    # M16x2: core 13.546 mm
    (5.0, 6.35, 25.4 / 20, True, 4.80),  # 1/4-20 UNC: core 4.792 mm
    (float("nan"), 8.0, 1.25, False, 6.47),
])
def test_a_core_hole_takes_a_thread_from_its_core_up(probe, drill_mm, nominal_mm, pitch_mm, takes, smallest_mm):
    assert probe.core_hole(drill_mm, nominal_mm, pitch_mm) == (takes, smallest_mm)


def test_every_table_drill_takes_its_thread_and_the_smallest_size_told_is_the_smallest(probe):
    import iso_threads
    import un_threads
    for table in (iso_threads.ISO_THREAD_RANGES, un_threads.UN_THREAD_RANGES):
        for designation, (_, _, tap_drill, nominal, pitch) in table.items():
            takes, smallest = probe.core_hole(tap_drill, nominal, pitch)
            assert takes and smallest <= tap_drill, designation
            assert probe.core_hole(smallest, nominal, pitch)[0], designation
            assert not probe.core_hole(round(smallest - 0.01, 2), nominal, pitch)[0], designation


# --- the builders -------------------------------------------------------------------------

M8, M10, M16 = [(0.68, 1.5)], [(0.85, 1.5)], [(1.4, 2.0)]
SPOT = tools.spot_drill(10)

CORE_HOLES = [
    # no 8.5 mm drill: M10x1.5 is neither drilled at 6.8 mm nor tapped; M8x1.25 goes on
    ([M10, M8, M10], [SPOT, tools.drill(6.8), tools.tap(10, 1.5), tools.tap(8, 1.25)], "tapping",
     [("Drill For M8x1.25 (\u23006.80mm)", "6.8 drill"), ("Tap M8x1.25", "8 tap right hand")],
     [("Tap drill \u00f86.80 mm is too small for M10x1.5 (at least \u00f88.16 mm needed)", "M10x1.5")]),
    # 6.5 mm for a missing 6.8 mm is above M8x1.25's core (6.466 mm): drilled and tapped
    ([M8], [SPOT, tools.drill(6.5), tools.drill(6.0), tools.tap(8, 1.25)], "tapping",
     [("Drill For M8x1.25 (\u23006.50mm)", "6.5 drill"), ("Tap M8x1.25", "8 tap right hand")], []),
    # no drill at all: the tap would meet solid stock
    ([M10], [SPOT, tools.tap(10, 1.5)], "tapping", [],
     [("No tap drill for M10x1.5 in selected library (at least \u00f88.16 mm needed)", "M10x1.5")]),
    # an 11 mm hole for M16x2 (core 13.55 mm): the 12 mm thread mill does not go into it
    ([M16], [SPOT, tools.drill(11.0), tools.thread_mill(12, pitch=2.0)], "thread_milling", [],
     [("Tap drill \u00f811.00 mm is too small for M16x2 (at least \u00f813.55 mm needed)", "M16x2")]),
    # a 13.6 mm hole takes M16x2, but only a thread mill narrower than that hole
    ([M16], [SPOT, tools.drill(13.6), tools.thread_mill(13.8, pitch=2.0), tools.thread_mill(12, pitch=2.0)],
     "thread_milling", [("Drill For M16x2 (\u230013.60mm)", "13.6 drill"), ("Thread (Mill) M16x2", "12 thread mill")],
     []),
]


@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("holes, library, follower, made, warned", CORE_HOLES)
def test_a_thread_only_into_a_core_hole_that_takes_it(bench, capsys, family, holes, library, follower, made, warned):
    b = bench(family, holes, library)
    created = [b.build("tap_drills"), b.build(follower)]
    assert [(op.name, op.tool) for op in b.operations()] == made
    # and the centre drill, which spots every hole given, refused or not
    assert sum(c.count for c in created) == len(made) + 1
    # told once, by the tap drills; the tap or thread mill that follows passes over it in silence
    assert b.warnings(capsys.readouterr().out) == [b.said(*w) for w in warned]


BORES = [
    # with no end mill under the ratio the smallest is taken: a 6 mm one does not go into a 5.5 mm bore
    ([tools.flat_end_mill(6)], [], [("\u00f86.00", "Bore Rough and Bore Finish")]),
    # as wide as the bore is no better
    ([tools.flat_end_mill(5.5)], [], [("\u00f85.50", "Bore Rough and Bore Finish")]),
    # narrower than the bore, the smallest one mills it
    ([tools.flat_end_mill(5), tools.flat_end_mill(6)],
     ["Bore Rough \u23005.50mm (T5.00mm)", "Bore Finish \u23005.50mm (T5.00mm)"], []),
]


@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("library, made, warned", BORES)
def test_an_end_mill_only_into_a_bore_wider_than_it(bench, capsys, family, library, made, warned):
    b = bench(family, [[(0.55, 1.0)]], library)
    created = b.build("bores", 5.0, None)
    assert [op.name for op in b.operations()] == made and created.count == len(made)
    assert b.warnings(capsys.readouterr().out) == [
        b.said("Flat end mill %s mm is too wide for bore \u00f85.50 mm" % tool, skipped) for tool, skipped in warned]


def test_a_finishing_tool_wider_than_the_bore_is_refused_alone(bench, capsys):
    """A tool choice handed to the per-direction builder may give a finishing
    tool wider than the bore while the roughing one fits: only the finishing
    pass is left out."""
    b = bench("direction", [[(0.55, 1.0)]], [tools.flat_end_mill(3), tools.flat_end_mill(6)])
    choose = b.addin._find_best_endmill
    wide = [r.tool for r in b.lib.createQuery().execute() if r.tool.name == "6 flat end mill"][0]

    def wide_finisher(lib, max_cm, hole_cm=None):
        return choose(lib, max_cm, hole_cm) if hole_cm is not None else (wide, 0.6)

    common = (b.setup, b.lib, PRESET, b.session.ui, b.folder_ops, b.bodies, b.z_axis, PLUS_X)
    b.ma.create_bore_milling_ops_for_dir(b.records, *common, 5.0, None, 0.7, 0.8, 0.6, wide_finisher,
                                         b.addin._apply_feeds_and_speeds)
    assert [op.name for op in b.operations()] == ["Bore Rough \u23005.50mm (T3.00mm)"]
    assert b.warnings(capsys.readouterr().out) == [
        b.said("Flat end mill \u00f86.00 mm is too wide for bore \u00f85.50 mm", "Bore Finish")]


@pytest.mark.parametrize("family", FAMILIES)
def test_thread_milling_at_the_machines_heights(bench, family):
    settings = {"clearance_height_mm": 80, "retract_height_mm": 20}
    b = bench(family, [M10], [tools.drill(8.5), tools.thread_mill(8, pitch=1.5)], settings=settings)
    b.build("thread_milling")
    [op] = b.operations()
    assert op.name == "Thread (Mill) M10x1.5"
    assert [op.parameters[p] for p in ("clearanceHeight_mode", "clearanceHeight_offset", "retractHeight_mode",
                                       "retractHeight_offset")] == \
        ["'from stock top'", "80 mm", "'from stock top'", "20 mm"]


# --- the real bore, and steps no wider than the ceiling -------------------------------------

@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("bores, tool_mm, made, warned", [
    # a group rounds to 16.0 mm, but a tool has to enter the bore as it is
    ([1.596], 15.99, [], ["\u00f815.96"]),
    ([1.604], 16.02, ["Bore Rough \u230016.00mm (T16.02mm)", "Bore Finish \u230016.00mm (T16.02mm)"], []),
    # the narrowest hole of the group decides for all of them
    ([1.604, 1.596], 16.02, [], ["\u00f815.96"]),
    ([1.604, 1.596], 15.9, ["Bore Rough \u230016.00mm (T15.90mm)", "Bore Finish \u230016.00mm (T15.90mm)"], []),
])
def test_an_end_mill_is_held_against_the_narrowest_real_bore(bench, capsys, family, bores, tool_mm, made, warned):
    b = bench(family, [[(cm, 1.0)] for cm in bores], [tools.flat_end_mill(tool_mm)])
    created = b.build("bores", 15.0, None)
    assert [op.name for op in b.operations()] == made and created.count == len(made)
    assert b.warnings(capsys.readouterr().out) == [
        b.said("Flat end mill \u00f8%.2f mm is too wide for bore %s mm" % (tool_mm, bore), "Bore Rough and Bore Finish")
        for bore in warned]


@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("bore_cm, tool_mm, passes", [
    # whole millimetres would step wider than 0.6 of the tool, and past the tool itself
    (0.5, 0.8, ("5", str((2.5 - 0.4) / 5) + " mm")),
    (0.6, 1.8, ("2", "1.05 mm")),
    # the whole millimetre fits under the ceiling: as before
    (0.5, 1.8, ("2", "1 mm")),
    (4.0, 10, ("3", "5 mm")),
])
def test_bore_steps_never_wider_than_the_ceiling(bench, family, bore_cm, tool_mm, passes):
    b = bench(family, [[(bore_cm, 1.0)]], [tools.flat_end_mill(tool_mm)])
    b.build("bores", 4.0, None)
    rough = b.operations()[0]
    assert rough.name.startswith("Bore Rough")
    assert tuple(rough.parameters[p] for p in ("doMultiplePasses", "numberOfStepovers", "stepover")) == \
        ("true",) + passes


# --- a tool from a query only when it is what the query asked for ---------------------------

# Adding a criterion can fail quietly (the host gives nothing); the query then
# finds more than was asked, the whole library at worst. Each library puts
# first the tools such a query would find.
ADD = "ToolQueryCriteria.add"
SPOT_DRILL = (None, "10 spot drill")   # the centre drill, named by its family

QUERIES = [
    # the 8 mm tap, then the 4.2 mm drill, before the 8 mm drill; the spot drill last
    ([[(0.8, 1.0)]], [tools.tap(8, 1.25), tools.drill(4.2), tools.drill(8), SPOT], [("drilling",)],
     [SPOT_DRILL, ("Drill \u23008.00mm", "8 drill")]),
    # no 8 mm drill: the widest below it is a drill, not the 8 mm tap
    ([[(0.8, 1.0)]], [tools.tap(8, 1.25), tools.drill(4.2), tools.drill(6.8), SPOT], [("drilling",)],
     [SPOT_DRILL, ("Drill \u23008.00mm (Tool 6.80mm)", "6.8 drill")]),
    # M8x1.25: a 10 mm tap of the pitch and an 8 mm tap of another pitch come first
    ([M8], [SPOT, tools.drill(6.8), tools.tap(10, 1.25), tools.tap(8, 1.0, description="M8x1 tap"),
            tools.tap(8, 1.25, description="M8x1.25 tap")], [("tap_drills",), ("tapping",)],
     [SPOT_DRILL, ("Drill For M8x1.25 (\u23006.80mm)", "6.8 drill"), ("Tap M8x1.25", "M8x1.25 tap")]),
    # M16x2: a tap of the pitch and a thread mill of another pitch fit, and are wider
    ([M16], [SPOT, tools.drill(14.0), tools.tap(12, 2.0), tools.thread_mill(12, pitch=1.5),
             tools.thread_mill(10, pitch=2.0)], [("tap_drills",), ("thread_milling",)],
     [SPOT_DRILL, ("Drill For M16x2 (\u230014.00mm)", "14 drill"), ("Thread (Mill) M16x2", "10 thread mill")]),
    # a 16 mm bore: drills of 11 and 8 mm fit the roughing and finishing limits better
    ([[(1.6, 1.0)]], [tools.drill(11.0), tools.drill(8.0), tools.flat_end_mill(6), tools.flat_end_mill(10)],
     [("bores", 15.0, None)],
     [("Bore Rough \u230016.00mm (T10.00mm)", "10 flat end mill"), ("Bore Finish \u230016.00mm (T6.00mm)", "6 flat end mill")]),
    # no end mill under the limit: the smallest end mill, not the smaller drill
    ([[(0.55, 1.0)]], [tools.drill(3.0), tools.flat_end_mill(5)], [("bores", 5.0, None)],
     [("Bore Rough \u23005.50mm (T5.00mm)", "5 flat end mill"), ("Bore Finish \u23005.50mm (T5.00mm)", "5 flat end mill")]),
]


@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("holes, library, steps, made", QUERIES)
def test_a_tool_is_taken_from_a_query_only_when_it_is_what_was_asked(bench, capsys, family, holes, library, steps,
                                                                     made):
    """Without a fault, and then with each criterion the builders add to a
    query dropped in turn: the same operations with the same tools, and the
    same warnings."""
    def run(dropped=None):
        b = bench(family, holes, library)
        boxes, first = len(b.session.message_boxes), b.session.uses(ADD)
        capsys.readouterr()
        if dropped:
            b.session.fail(ADD, nth=first + dropped, mode="falsy")
        for step, *extra in steps:
            b.build(step, *extra)
        [folder] = [n for n in b.session.operation_tree(b.setup) if n.name == "Ops"]
        ops = [(None if op.name.startswith("Center Drill") else op.name, op.tool) for op in folder.children]
        said = [text for text, _ in b.session.message_boxes[boxes:]] + capsys.readouterr().out.splitlines()
        return ops, said, b.session.uses(ADD) - first

    ops, said, adds = run()
    assert ops == made
    for dropped in range(1, adds + 1):
        assert run(dropped)[:2] == (ops, said), "criterion %d dropped" % dropped


@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("member", ["ToolQueryResult.tool", "CAMParameters.itemByName", "CAMParameter.value",
                                    "StringParameterValue.value"])
def test_a_tool_that_cannot_be_read_is_not_passed_over_for_the_next(bench, family, member):
    """The first spot drill cannot be read: it may be the one asked for, so
    no other is taken in its place, and the run has no centre drill."""
    b = bench(family, [[(0.8, 1.0)]], [tools.spot_drill(10, description="first spot drill"),
                                       tools.spot_drill(10, description="second spot drill"), tools.drill(8)])
    b.session.fail_next(member, mode="falsy")
    b.build("drilling")
    [folder] = [n for n in b.session.operation_tree(b.setup) if n.name == "Ops"]
    assert [(op.name, op.tool) for op in folder.children] == [("Drill \u23008.00mm", "8 drill")]


# --- a tool that cannot be read ends its search -------------------------------------------------

def unreadable_once(monkeypatch, tool, parameter):
    """The first look-up of `parameter` on `tool` gives nothing, as a host
    that failed to read it gives."""
    look_up = CAMParameters.itemByName
    missed = []

    def item_by_name(self, name):
        if self is tool.parameters and name == parameter and not missed:
            missed.append(name)
            return None
        return look_up(self, name)
    monkeypatch.setattr(CAMParameters, "itemByName", item_by_name)


BORE_16 = [(1.6, 1.0)]
END_MILLS = [tools.flat_end_mill(6), tools.flat_end_mill(10)]
BORE_16_FAULT_FREE = [("Bore Rough \u230016.00mm (T10.00mm)", "10 flat end mill"),
                      ("Bore Finish \u230016.00mm (T6.00mm)", "6 flat end mill")]


@pytest.mark.parametrize("family", FAMILIES)
def test_a_library_without_an_end_mill_says_it_bores_nothing(bench, capsys, family):
    """Bore Milling ticked and no flat end mill to bore with: the bore is
    left, and the user is told so rather than finding nothing."""
    b = bench(family, [BORE_16], [tools.drill(6.0)])
    b.build("bores", 15.0, None)
    assert b.operations() == []
    assert b.warnings(capsys.readouterr().out) == [
        b.said("No flat end mill found in selected library", "Bore \u230016.00mm")]


@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("parameter", [None, "tool_diameter", "tool_type"])
def test_an_end_mill_that_cannot_be_read_is_not_passed_over_for_the_next(bench, monkeypatch, family, parameter):
    """The 10 mm end mill roughs the 16 mm bore. When its type or diameter
    comes back as nothing, the search finds no roughing tool: the 6 mm one
    is not taken in its place."""
    b = bench(family, [BORE_16], END_MILLS)
    if parameter:
        [ten] = [r.tool for r in b.lib.createQuery().execute() if r.tool.name == "10 flat end mill"]
        unreadable_once(monkeypatch, ten, parameter)
    b.build("bores", 15.0, None)
    made = [(op.name, op.tool) for op in b.operations()]
    if parameter is None:
        assert made == BORE_16_FAULT_FREE
    else:
        assert made == []


@pytest.mark.parametrize("parameter", ["tool_diameter", "tool_type"])
@pytest.mark.parametrize("search, tools_given, wanted, taken", [
    ("_find_best_endmill", END_MILLS, 1.2, "10 flat end mill"),
    ("_find_best_endmill", END_MILLS, 0.5, "6 flat end mill"),     # none under the limit: the smallest
    ("_find_best_drill", [tools.drill(6.0), tools.drill(6.5)], 0.68, "6.5 drill"),
])
def test_a_search_that_cannot_read_the_tool_it_would_take_finds_nothing(session, addin, make_library, monkeypatch,
                                                                         parameter, search, tools_given, wanted,
                                                                         taken):
    lib = make_library(tools_given)
    tool, _ = getattr(addin, search)(lib, wanted)
    assert tool.name == taken
    unreadable_once(monkeypatch, tool, parameter)
    assert getattr(addin, search)(lib, wanted) == (None, None)


@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("unreadable", [None, "5.05 drill"])
def test_a_drill_of_the_band_that_cannot_be_read_is_not_passed_over_for_the_next(bench, monkeypatch, capsys, family,
                                                                                 unreadable):
    """4.76 mm is under M6x1's core; 5.05 and 5.1 mm lie in its tap-hole band
    and the smaller is taken. When its type comes back as nothing, no drill
    of the band is: the 5.1 mm one is not taken in its place, and the 4.76 mm
    one is not said to be too small (the run's report tells of the tap drill
    left out, see test_work_left_out.py)."""
    b = bench(family, [[(0.5, 1.5)]], [SPOT, tools.drill(4.76), tools.drill(5.1), tools.drill(5.05)])
    if unreadable:
        [drill] = [r.tool for r in b.lib.createQuery().execute() if r.tool.name == unreadable]
        unreadable_once(monkeypatch, drill, "tool_type")
    b.build("tap_drills")
    made = [(op.name, op.tool) for op in b.operations()]
    if unreadable:
        assert made == [] and b.warnings(capsys.readouterr().out) == []
    else:
        assert made == [("Drill For M6x1 (\u23005.05mm)", "5.05 drill")]
