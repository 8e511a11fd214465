"""The operation builders along the setup's axis, on analysed parts with a
real tool library."""

import pytest
from conftest import settings_module
from simhost import parts, tools

import adsk.core

PRESET = {"Drilling": {"Vc": 100, "fn_tiers": [[6, 0.1], [12, 0.15]]}, "Tapping": {"Vc": 10},
          "Milling": {"Vc": 100, "fz": 0.05}}
SHOP = [tools.spot_drill(10), tools.drill(5.0), tools.drill(6.6), tools.drill(6.8), tools.drill(11.0),
        tools.drill(8.5), tools.tap(8, 1.25), tools.tap(10, 1.25), tools.tap(10, 1.5),
        tools.thread_mill(9, pitch=1.5), tools.thread_mill(8, pitch=1.5), tools.thread_mill(6, pitch=1.25),
        tools.flat_end_mill(6), tools.flat_end_mill(10), tools.flat_end_mill(16)]


class Run:
    """One document with a setup, a plate of holes, a tool library and the add-in."""

    def __init__(self, session, addin, make_library, holes, library=SHOP, units="mm"):
        self.session, self.addin = session, addin
        self.doc = session.new_document(units=units)
        design = parts.Design()
        plate = design.root.box(0, 0, 0, 40, 30, 3, name="Plate")
        self.faces = [plate.hole(at=at, face="top", segments=segments,
                                 bottom="through" if segments[-1][1] is None else "flat").faces
                      for at, segments in holes]
        self.setup = session.add_setup(self.doc, "Setup1", models=[plate.brep])
        self.lib = make_library(library)
        self.records = addin._helper_analyze_all_holes(
            self.setup, [plate.brep], adsk.core.Vector3D.create(0, 0, 1), adsk.core.Matrix3D.create(), session.ui)

    def folder(self, name="Drilling"):
        return self.addin._get_folder_ops_list(self.setup, name)

    def build(self, builder, records=None, *extra, folder="Drilling"):
        records = self.records if records is None else records
        return getattr(self.addin, builder)(records, self.setup, self.lib, PRESET, *extra, self.session.ui,
                                            self.folder(folder))

    def operations(self, folder="Drilling"):
        [node] = [n for n in self.session.operation_tree(self.setup) if n.name == folder]
        return node.children


def tokens(faces):
    return [f.entityToken for f in faces]


@pytest.fixture
def run(session, addin_folder, make_library):
    def make(holes, library=SHOP, units="mm", settings=None):
        addin = addin_folder.load(extra={"machine_settings": settings_module(settings)})
        return Run(session, addin, make_library, holes, library, units)
    return make


# --- centre and deep drilling --------------------------------------------------

CB = [(1.1, 0.6), (0.66, None)]


def test_drilling_groups_names_and_parameters(run):
    r = run([((5, 5), CB), ((10, 5), [(0.66, None)]), ((15, 5), [(0.55, None)])])
    created = r.build("_helper_create_drilling_ops", [h for h in r.records])
    ops = r.operations()
    assert [op.name for op in ops] == ["Center Drill (Normal Holes)", "Drill ⌀5.50mm (Tool 5.00mm)",
                                       "Drill ⌀6.60mm", "Drill ⌀11.00mm"]
    assert created.count == 4 and [created.item(i).name for i in range(4)] == [op.name for op in ops]
    centre, small, through, blind = ops
    assert tokens(centre.parameters["holeFaces"]) == tokens(r.faces[0] + r.faces[1] + r.faces[2])
    assert (centre.tool, centre.parameters["cycleType"], centre.parameters["bottomHeight_mode"],
            centre.parameters["bottomHeight_offset"]) == ("10 spot drill", "'drilling'", "'from hole top'", "-1.0 mm")
    assert tokens(through.parameters["holeFaces"]) == tokens([r.faces[0][1], r.faces[1][0]])
    assert [through.parameters[p] for p in ("cycleType", "peckingDepth", "holeMode", "autoMergeHoleSegments",
                                            "bottomHeight_mode", "drillTipThroughBottom", "breakThroughDepth")] == \
        ["'deep-drilling'", str(0.66 * 10.0) + " mm", "'selection-faces'", "true", "'from hole bottom'", "true", "0 mm"]
    assert blind.parameters["drillTipThroughBottom"] == "false"
    assert through.parameters["tool_spindleSpeed"] == "4823.0"
    assert through.parameters["clearanceHeight_offset"] == "50.0 mm"
    assert r.session.message_boxes == []


def test_the_centre_drill_spots_only_the_holes_a_drill_goes_into(run):
    # no drill at or below 5.5 mm: that hole is neither drilled nor spotted
    r = run([((5, 5), CB), ((10, 5), [(0.55, None)])], library=[tools.spot_drill(10), tools.drill(6.6)])
    created = r.build("_helper_create_drilling_ops")
    centre, drill = r.operations()
    assert (centre.name, drill.name, created.count) == ("Center Drill (Normal Holes)", "Drill ⌀6.60mm", 2)
    # the counterbore no drill cuts is spotted with its hole: its top is the hole's
    assert tokens(centre.parameters["holeFaces"]) == tokens(r.faces[0])

    r = run([((5, 5), [(0.55, None)])], library=[tools.spot_drill(10), tools.drill(6.6)])
    assert r.build("_helper_create_drilling_ops").count == 0 and r.operations() == []


def test_drilling_names_in_inches_and_pecks_in_mm(run):
    r = run([((5, 5), [(0.66, None)])], library=[tools.drill(6.5)], units="in")
    r.build("_helper_create_drilling_ops")
    [op] = r.operations()
    assert op.name == "Drill ⌀0.260in (Tool 0.256in)" and op.parameters["peckingDepth"] == str(0.66 * 10.0) + " mm"


def test_drilling_without_spot_drill_without_settings_and_with_a_refused_add(session, addin_folder, make_library):
    addin = addin_folder.load(omit=["machine_settings"])
    r = Run(session, addin, make_library, [((5, 5), [(0.66, None)]), ((9, 5), [(0.5, None)])],
            library=[tools.drill(6.6), tools.drill(5.0)])
    template = session.template("drill")
    folder = r.folder()
    session.fail("Operations.add", nth=session.uses("Operations.add") + 1, mode="falsy")
    created = addin._helper_create_drilling_ops(r.records, r.setup, r.lib, PRESET, session.ui, folder)
    [op] = r.operations()
    assert op.name == "Drill ⌀6.60mm" and created.count == 1
    assert op.parameters["peckingDepth"] == template["peckingDepth"]
    assert op.parameters["clearanceHeight_offset"] == template["clearanceHeight_offset"]
    assert session.message_boxes == []


def test_empty_lists_create_nothing(run):
    r = run([((5, 5), [(0.66, None)])])
    calls = r.session.uses("ToolLibrary.createQuery")
    for builder, extra in [("_helper_create_drilling_ops", ()), ("_helper_create_tap_drills", ()),
                           ("_helper_create_tapping_ops", ()), ("_helper_create_thread_milling_ops", ()),
                           ("_helper_create_bore_milling_ops", (15.0, None))]:
        assert r.build(builder, [], *extra).count == 0
    assert r.addin._helper_create_chamfer_ops([], None, r.setup, PRESET, r.session.ui, r.setup.operations).count == 0
    assert r.session.uses("ToolLibrary.createQuery") == calls and r.operations() == []


# --- tap drills ------------------------------------------------------------------

def tapped(record, designation, row):
    return dict(record, is_tapped=True, thread_data=row, thread_designation=designation)


def test_tap_drills_by_designation(run):
    r = run([((5, 5), [(1.2, 0.3), (0.68, None)]), ((10, 5), [(0.68, None)]), ((15, 5), [(0.68, None)]),
             ((20, 5), [(0.68, None)])])
    cb, m8, other, no_drill = r.records
    records = [cb, m8, tapped(other, "M8x1 special", [6.6, 7.0, 6.8, 8.0, 1.0]),
               tapped(no_drill, "M8 no drill", [6.6, 7.0, None, 8.0, 1.0])]
    r.build("_helper_create_tap_drills", records)
    ops = r.operations()
    assert [op.name for op in ops] == ["Center Drill (Tapped Holes)", "Drill For M8x1 special (⌀6.80mm)",
                                       "Drill For M8x1.25 (⌀6.80mm)"]
    assert tokens(ops[0].parameters["holeFaces"]) == tokens(sum(r.faces, []))
    assert tokens(ops[2].parameters["holeFaces"]) == tokens(r.faces[0] + r.faces[1])
    assert ops[2].parameters["drillTipThroughBottom"] == "true"


def test_tap_drill_falls_back_to_a_smaller_drill(run):
    r = run([((5, 5), [(0.68, 1.5)])], library=[tools.drill(6.5)])
    r.build("_helper_create_tap_drills")
    [op] = r.operations()
    assert op.name == "Drill For M8x1.25 (⌀6.50mm)"
    assert op.parameters["peckingDepth"] == str(0.68 * 10.0) + " mm"   # asked for the tap drill, not the tool


# --- tapping ------------------------------------------------------------------------

def test_tapping_per_thread(run):
    r = run([((5, 5), [(1.2, 0.3), (0.68, None)]), ((10, 5), [(0.68, None)]), ((15, 5), [(0.88, None)]),
             ((20, 5), [(0.85, None)]), ((25, 5), [(0.5, None)])])
    created = r.build("_helper_create_tapping_ops", folder="Tapping H6")
    ops = r.operations("Tapping H6")
    assert [op.name for op in ops] == ["Tap M10x1.25", "Tap M10x1.5", "Tap M8x1.25"]
    assert created.count == 3
    m8 = ops[2]
    assert tokens(m8.parameters["holeFaces"]) == tokens([r.faces[0][1], r.faces[1][0]])
    assert [m8.parameters[p] for p in ("cycleType", "holeMode", "bottomHeight_mode", "bottomHeight_offset",
                                       "breakThroughDepth", "threadPitch")] == \
        ["'right-tapping'", "'selection-faces'", "'from hole bottom'", "0 mm", "0 mm", str(1.25 / 10.0) + " cm"]
    assert m8.parameters["tool_spindleSpeed"] == "398.0"
    assert r.session.message_boxes == [
        ("Warning: Tool for M6x1 (ø6.00, P1.00) not found in selected library. Skipping Tapping.", None)]


def test_tapping_nominal_from_the_row_when_the_designation_says_none(run):
    r = run([((5, 5), [(0.68, None)])], library=[tools.tap(8.1, 1.25), tools.drill(6.8)])
    [record] = r.records
    r.build("_helper_create_tapping_ops", [tapped(record, "M8X1.25", [6.6, 7.0, 6.8, 8.1, 1.25])])
    assert [op.name for op in r.operations()] == ["Tap M8X1.25"]


def test_tapping_reports_a_refused_add(run):
    r = run([((5, 5), [(0.68, None)])])
    folder = r.folder("Tapping H6")
    r.session.fail_next("Operations.add", mode="falsy")
    created = r.addin._helper_create_tapping_ops(r.records, r.setup, r.lib, PRESET, r.session.ui, folder)
    assert created.count == 0 and r.session.message_boxes == [("Failed to add Tapping operation for M8x1.25", None)]


# --- thread milling -----------------------------------------------------------------

def test_thread_mill_must_fit_the_core_hole(run):
    # M10x1.5 has an 8.5 mm core hole: the 9 mm mill is narrower than the thread but cannot enter
    r = run([((5, 5), [(0.85, None)]), ((10, 5), [(0.85, 1.5)])])
    created = r.build("_helper_create_thread_milling_ops", folder="Thread Cutting")
    [op] = r.operations("Thread Cutting")
    assert (op.name, op.tool, op.strategy) == ("Thread (Mill) M10x1.5", "8 thread mill", "thread")
    assert tokens(op.parameters["circularFaces"]) == tokens([r.faces[0][0], r.faces[1][0]])
    assert [op.parameters[p] for p in ("threadPitch", "pitchDiameterOffset", "threadingHand", "topHeight_mode",
                                       "doMultiplePasses", "stepover")] == \
        [str(1.5 / 10.0) + " cm", str(10.0 / 10.0 / 2.0 - 8.5 / 10.0 / 2.0) + " cm", "'right'", "'from hole top'",
         "true", "0.5 mm"]
    assert op.parameters["clearanceHeight_offset"] == "50.0 mm"   # the machine's, as every operation
    assert created.count == 1 and r.session.message_boxes == []


@pytest.mark.parametrize("library, message", [
    ([tools.drill(8.5), tools.thread_mill(6, pitch=1.25)],
     "Warning: No 'thread mill' tool found for Pitch 1.50 mm in selected library. Skipping M10x1.5."),
    ([tools.drill(8.5), tools.thread_mill(10, pitch=1.5), tools.thread_mill(9, pitch=1.5)],
     "Warning: Found tools for Pitch 1.50 mm, but NONE are small enough to fit inside M10x1.5 (ø10.00 mm)."),
])
def test_thread_mill_missing(run, library, message):
    r = run([((5, 5), [(0.85, None)])], library=library)
    assert r.build("_helper_create_thread_milling_ops", folder="Thread Cutting").count == 0
    assert r.session.message_boxes == [(message, None)]


@pytest.mark.parametrize("omit, row, message", [
    ("threadPitch", None, "Could not find API parameter 'threadPitch' for M10x1.5"),
    ("pitchDiameterOffset", None, "Could not find API parameter 'pitchDiameterOffset' for M10x1.5"),
    (None, [8.3, 8.7, 10.5, 10.0, 1.5], "Error calculating offset for M10x1.5: Nominal Dia is smaller than Drill Dia."),
])
def test_thread_group_abandoned(run, omit, row, message):
    r = run([((5, 5), [(0.85, None)])], library=[tools.drill(8.5), tools.thread_mill(6, pitch=1.5)])
    if omit:
        r.session.omit_parameters("thread", omit)
    [record] = r.records
    records = [tapped(record, "M10x1.5", row)] if row else r.records
    assert r.build("_helper_create_thread_milling_ops", records, folder="Thread Cutting").count == 0
    assert r.session.message_boxes == [(message, None)] and r.operations("Thread Cutting") == []


def test_thread_milling_lets_errors_through(run):
    r = run([((5, 5), [(0.85, None)]), ((10, 5), [(0.68, None)])])
    r.session.omit_parameters("thread", "holeMode")
    with pytest.raises(AttributeError):
        r.build("_helper_create_thread_milling_ops", folder="Thread Cutting")


# --- bore milling -----------------------------------------------------------------------

@pytest.mark.parametrize("rough_mm, passes", [(10, ("true", "3", "5 mm")), (28, None)])
def test_bore_passes(run, rough_mm, passes):
    r = run([((15, 15), [(4.0, None)])], library=[tools.flat_end_mill(rough_mm), tools.flat_end_mill(6)])
    created = r.build("_helper_create_bore_milling_ops", None, 15.0, None, folder="Bore Milling")
    rough, finish = r.operations("Bore Milling")
    assert rough.name == "Bore Rough ⌀40.00mm (T%.2fmm)" % rough_mm and finish.name.startswith("Bore Finish ⌀40.00mm")
    template = r.session.template("bore")
    multi = tuple(rough.parameters[p] for p in ("doMultiplePasses", "numberOfStepovers", "stepover"))
    assert multi == (passes or tuple(template[p] for p in ("doMultiplePasses", "numberOfStepovers", "stepover")))
    assert (rough.parameters["useStockToLeave"], rough.parameters["stockToLeave"]) == ("true", "0.2 mm")
    assert (finish.parameters["useStockToLeave"], finish.parameters["plungeAngle"]) == ("false", "4 deg")
    assert created.count == 2 and r.session.uses("adsk.doEvents") == 1


BORE_11_WITH_6 = ["Bore Rough \u230011.00mm (T6.00mm)", "Bore Finish \u230011.00mm (T6.00mm)"]


@pytest.mark.parametrize("width_mm", [0, -5])
def test_an_end_mill_without_width_is_chosen_for_nothing(run, width_mm):
    # alone it is no end mill at all; beside a 6 mm one it finishes nothing
    r = run([((15, 15), [(4.0, None)])], library=[tools.flat_end_mill(width_mm)])
    created = r.build("_helper_create_bore_milling_ops", None, 15.0, None, folder="Bore Milling")
    assert created.count == 0 and r.operations("Bore Milling") == []
    assert r.session.message_boxes == [
        ("Warning: No flat end mill found in selected library. Skipping Bore \u230040.00mm.", None)]

    r = run([((15, 15), [(1.1, None)])], library=[tools.flat_end_mill(width_mm), tools.flat_end_mill(6)])
    r.build("_helper_create_bore_milling_ops", None, 10.0, None, folder="Bore Milling")
    assert [op.name for op in r.operations("Bore Milling")] == BORE_11_WITH_6


@pytest.mark.parametrize("bore_max, bored", [(None, ["15.00", "20.00", "30.00", "30.10"]),
                                              (30.0, ["15.00", "20.00", "30.00"])])
def test_bore_window(run, bore_max, bored):
    # entry diameters 14.94 (rounds to 14.9), 14.951 (15.0), 20.0 twice (one group), 30.1, 30.04 (30.0)
    holes = [((4, 4), [(1.494, None)]), ((8, 4), [(1.4951, None)]), ((12, 4), [(2.0, None)]),
             ((18, 4), [(2.0, 0.8), (1.0, None)]), ((25, 10), [(3.01, None)]), ((33, 22), [(3.004, None)])]
    r = run(holes, library=[tools.flat_end_mill(6), tools.flat_end_mill(10)])
    r.build("_helper_create_bore_milling_ops", None, 15.0, bore_max, folder="Bore Milling")
    ops = r.operations("Bore Milling")
    roughs = [op.name.split("⌀")[1].split("mm")[0] for op in ops if op.name.startswith("Bore Rough")]
    assert roughs == bored and len(ops) == 2 * len(bored)
    twenty = [op for op in ops if op.name.startswith("Bore Rough ⌀20.00mm")][0]
    assert tokens(twenty.parameters["circularFaces"]) == tokens([r.faces[2][0], r.faces[3][0]])


# --- chamfer ------------------------------------------------------------------------------

def test_chamfer_covers_holes_up_to_the_spot_drill(run):
    r = run([((5, 5), [(1.0, None)]), ((10, 5), [(1.0001, None)]), ((15, 5), [(1.0, 0.3), (0.68, None)]),
             ((20, 5), [(0.5, None)])], library=[tools.spot_drill(10)])
    spot = r.lib.createQuery().execute()[0].tool
    notes = []
    created = r.addin._helper_create_chamfer_ops(r.records, spot, r.setup, PRESET, r.session.ui, r.setup.operations,
                                                 notes)
    # the hole wider than the spot drill by 0.001 mm is noted, by the tool's diameter
    assert [note for note in notes if note[0] != "kept"] == [("wider_than_chamfer", 1.0, "")]
    [op] = [n for n in r.session.operation_tree(r.setup)]
    assert (op.name, created.count) == ("Chamfer (G82) ø10.00mm", 1)
    assert tokens(op.parameters["holeFaces"]) == tokens([r.faces[0][0], r.faces[2][0], r.faces[3][0]])
    assert [op.parameters[p] for p in ("cycleType", "dwellingPeriod", "bottomHeight_mode", "toChamferWidth",
                                       "topHeight_offset", "clearanceHeight_offset")] == \
        ["'counter-boring'", "2 s", "'to chamfer width'", "0.1 mm", "0 mm", "50.0 mm"]


def test_chamfer_tool_without_diameter(run):
    r = run([((5, 5), [(1.0, None)])], library=[tools.tool("spot drill", description="Mystery spot")])
    spot = r.lib.createQuery().execute()[0].tool
    assert r.addin._helper_create_chamfer_ops(r.records, spot, r.setup, PRESET, r.session.ui,
                                              r.setup.operations).count == 0
    assert r.session.message_boxes == [("Error: Could not read tool_diameter from Chamfer tool 'Mystery spot'.", None)]


# --- a parameter the template lacks ends the builder; what it made stands and is its result, so the run
# --- generates and counts it

@pytest.mark.parametrize("builder, strategy, omitted, heading, kept", [
    ("_helper_create_drilling_ops", "drill", "drillTipThroughBottom", "CAM Operation (Normal Drill) Failed:\n",
     ["Center Drill (Normal Holes)"]),
    ("_helper_create_tap_drills", "drill", "breakThroughDepth", "CAM Operation (Tap Drill) Failed:\n",
     ["Center Drill (Tapped Holes)"]),
    ("_helper_create_tapping_ops", "drill", "breakThroughDepth", "CAM Operation (Tapping) Failed:\n", []),
    ("_helper_create_bore_milling_ops", "bore", "plungeAngle", "CAM Operation (Bore Milling) Failed:\n",
     ["Bore Rough ⌀15.00mm (T10.00mm)"]),
    ("_helper_create_chamfer_ops", "drill", "toChamferWidth", "CAM Operation (Chamfer) Failed:\n", []),
])
def test_a_missing_parameter_ends_the_builder(run, builder, strategy, omitted, heading, kept):
    r = run([((5, 5), [(1.5, None)]), ((10, 5), [(0.68, None)])],
            library=SHOP + [tools.drill(15.0), tools.spot_drill(15)])
    r.session.omit_parameters(strategy, omitted)
    plain = [h for h in r.records if not h["is_tapped"]]
    threaded = [h for h in r.records if h["is_tapped"]]
    if builder == "_helper_create_chamfer_ops":
        spot = [res.tool for res in r.lib.createQuery().execute() if res.tool.name == "15 spot drill"][0]
        created = r.addin._helper_create_chamfer_ops(r.records, spot, r.setup, PRESET, r.session.ui, r.folder())
    elif builder == "_helper_create_bore_milling_ops":
        created = r.build(builder, plain, 15.0, None)
    else:
        created = r.build(builder, threaded if "tap" in builder else plain)
    assert [op.name for op in created] == kept
    [(text, title)] = r.session.message_boxes
    assert text.startswith(heading) and title is None
    assert [op.name for op in r.operations()] == kept


# --- odd geometry ----------------------------------------------------------------

@pytest.mark.parametrize("builder, extra, expected", [
    ("_helper_create_drilling_ops", (),
     ["Center Drill (Normal Holes)", "Drill ⌀20.00mm (Tool 11.00mm)", "Drill ⌀30.00mm (Tool 11.00mm)"]),
    ("_helper_create_bore_milling_ops", (15.0, None),
     ["Bore Rough ⌀20.00mm (T10.00mm)", "Bore Finish ⌀20.00mm (T6.00mm)", "Bore Rough ⌀30.00mm (T16.00mm)",
      "Bore Finish ⌀30.00mm (T10.00mm)"]),
])
def test_diameters_read_as_nan_group_apart_from_every_number(run, builder, extra, expected):
    """Odd geometry can read a radius as NaN: the groups' order stays sound
    (no undefined behaviour in their map), the other holes are made in
    order, and no tool fits a NaN diameter."""
    r = run([((5, 5), [(2.0, None)]), ((12, 5), [(2.0, None)]), ((19, 5), [(3.0, None)]),
             ((26, 5), [(2.0, None)])])
    for face in (r.faces[1][0], r.faces[3][0]):
        face._data.surface.radius = float("nan")
    r.build(builder, r.records, *extra)
    names = [op.name for op in r.operations()]
    assert [n for n in names if "nan" not in n] == expected
