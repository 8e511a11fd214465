"""The simulated host's CAM model: tool libraries and queries, operation
inputs and their parameters, folders, setups and toolpath generation."""

import json
import math

import pytest

import adsk
import adsk.cam
import adsk.core
from adsk import _host
import simhost
from simhost import parts, tools
from simhost.session import FolderInfo

ValueInput = adsk.core.ValueInput


@pytest.fixture
def library_root(tmp_path, monkeypatch):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    return tools.local_libraries_folder(str(tmp_path))


def open_library(relative_path):
    url = adsk.core.URL.create("toollibraryroot://Local/" + relative_path)
    return adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(url)


def parameter_value(tool, name):
    parameter = tool.parameters.itemByName(name)
    return parameter.value.value if parameter is not None else None


SHOP = [tools.drill(6.8), tools.drill(7), tools.spot_drill(10, angle=90), tools.tap(8, 1.25),
        tools.thread_mill(6, pitch=1.25, flutes=3), tools.flat_end_mill(10, flutes=3),
        tools.tool("drill", description="unmeasured")]


@pytest.fixture
def shop(session, library_root):
    tools.write_library(library_root, "Shop/Drills.json", SHOP)
    return open_library("Shop/Drills.json")


def test_library_gives_its_tools_in_file_order_with_cm_parameters(shop):
    assert [tool.name for tool in shop] == ["6.8 drill", "7 drill", "10 spot drill", "8 tap right hand",
                                            "6 thread mill", "10 flat end mill", "unmeasured"]
    tap, thread_mill = shop.item(3), shop.item(4)
    assert parameter_value(tap, "tool_type") == "tap right hand"
    assert parameter_value(tap, "tool_diameter") == 0.8
    assert parameter_value(tap, "tool_threadPitch") == 0.125
    assert parameter_value(thread_mill, "tool_numberOfFlutes") == 3
    assert parameter_value(shop.item(2), "tool_tipAngle") == pytest.approx(math.pi / 2)
    assert shop.item(6).parameters.itemByName("tool_diameter") is None


def test_inch_library_is_converted_to_cm(session, library_root):
    tools.write_library(library_root, "Inch.json", [tools.tap(0.25, 0.05)], unit="inches")
    tap = open_library("Inch.json").item(0)
    assert parameter_value(tap, "tool_diameter") == pytest.approx(0.635)
    assert parameter_value(tap, "tool_threadPitch") == pytest.approx(0.127)


@pytest.mark.parametrize("content", [
    "not json",
    json.dumps([]),
    json.dumps({"version": 2}),
    json.dumps({"data": {}, "version": 2}),
    json.dumps({"data": ["drill"]}),
    json.dumps({"data": [{"unit": "millimeters", "geometry": {"DC": 6}}]}),
    json.dumps({"data": [{"type": "drill", "unit": "furlongs", "geometry": {"DC": 6}}]}),
    json.dumps({"data": [{"type": "drill", "unit": "millimeters", "geometry": {"DC": "6"}}]}),
    json.dumps({"data": [{"type": "drill", "unit": "millimeters", "geometry": []}]}),
])
def test_malformed_library_gives_none(session, library_root, content):
    path = tools.write_library(library_root, "Bad.json", [])
    with open(path, "w") as stream:
        stream.write(content)
    assert open_library("Bad.json") is None


@pytest.mark.parametrize("address", [
    "toollibraryroot://Local/Missing.json",
    "toollibraryroot://Local/../Shop/Drills.json",
    "toollibraryroot://Cloud/Shop/Drills.json",
    "toollibraryroot://Local/",
])
def test_address_without_a_local_library_gives_none(shop, address):
    libraries = adsk.cam.CAMManager.get().libraryManager.toolLibraries
    assert libraries.toolLibraryAtURL(adsk.core.URL.create(address)) is None


def test_no_appdata_no_library(shop, monkeypatch):
    monkeypatch.delenv("APPDATA")
    assert open_library("Shop/Drills.json") is None


def query(library, *criteria):
    """Tool names the criteria find; a criterion is (name, text or number)."""
    tool_query = library.createQuery()
    for name, value in criteria:
        make = ValueInput.createByString if isinstance(value, str) else ValueInput.createByReal
        tool_query.criteria.add(name, make(value))
    return [result.tool.name for result in tool_query.execute()]


@pytest.mark.parametrize("criteria, found", [
    ([("tool_type", "drill")], ["6.8 drill", "7 drill", "unmeasured"]),
    ([("tool_type", "Drill")], []),
    ([("tool_type", "drill ")], []),
    ([("tool_diameter", 7 / 10)], ["7 drill"]),
    ([("tool_diameter", 0.07)], []),
    ([("tool_diameter", 0.7 + 1e-6)], []),
    ([("tool_diameter", 6.8 / 10)], ["6.8 drill"]),
    ([("tool_type", "spot drill"), ("tool_diameter", 1.0)], ["10 spot drill"]),
    ([("tool_type", "drill"), ("tool_diameter", 1.0)], []),
    ([("tool_threadPitch", 1.25 / 10)], ["8 tap right hand", "6 thread mill"]),
    ([("tool_type", 1.0)], []),
    ([("tool_description", 1.0)], []),
])
def test_query_numbers_match_within_tolerance_texts_exactly(shop, criteria, found):
    assert query(shop, *criteria) == found


def test_query_tolerance_holds_values_computed_two_ways(session, library_root):
    # 0.7 / 10 and 0.07 differ in the last bit; the host treats them as one size
    assert 0.7 / 10 != 0.07
    tools.write_library(library_root, "Small.json", [tools.drill(0.7)])
    small = open_library("Small.json")
    assert query(small, ("tool_diameter", 0.7 / 10)) == ["0.7 drill"]
    assert query(small, ("tool_diameter", 0.07)) == ["0.7 drill"]


@pytest.fixture
def setup(session):
    return session.add_setup(session.new_document(), "Setup1")


# The parameters each strategy's input must offer: everything the builders
# write on the input, with the cutting data and tool orientation.
COMMON = {"topHeight_mode", "topHeight_offset", "bottomHeight_mode", "bottomHeight_offset",
          "tool_spindleSpeed", "tool_feedPlunge", "overrideToolView", "view_orientation_mode",
          "view_orientation_axisZ"}
EXPECTED = {
    "drill": COMMON | {"cycleType", "holeMode", "holeFaces", "autoMergeHoleSegments", "peckingDepth",
                       "drillTipThroughBottom", "breakThroughDepth", "dwellingPeriod", "toChamferWidth",
                       "tool_useFeedPerRevolution", "tool_feedPerRevolution"},
    "thread": COMMON | {"holeMode", "circularFaces", "threadPitch", "pitchDiameterOffset", "threadingHand",
                        "doMultiplePasses", "stepover", "tool_feedCutting"},
    "bore": COMMON | {"holeMode", "circularFaces", "useStockToLeave", "stockToLeave", "doMultiplePasses",
                      "numberOfStepovers", "stepover", "plungeAngle", "tool_feedCutting"},
}
# Written only on the created operation: the heights, and a tapping's pitch.
HEIGHTS = {"clearanceHeight_mode", "clearanceHeight_offset", "retractHeight_mode", "retractHeight_offset"}
OPERATION_ONLY = {"drill": HEIGHTS | {"threadPitch"}, "thread": HEIGHTS, "bore": HEIGHTS}


@pytest.mark.parametrize("strategy", sorted(EXPECTED))
def test_input_templates_hold_every_parameter_the_builders_write(setup, strategy):
    parameters = setup.operations.createInput(strategy).parameters
    assert EXPECTED[strategy] <= {parameter.name for parameter in parameters}
    assert parameters.itemByName("noSuchParameter") is None


@pytest.mark.parametrize("strategy", sorted(OPERATION_ONLY))
def test_operation_only_parameters_appear_on_the_created_operation(session, setup, strategy):
    op_input = setup.operations.createInput(strategy)
    assert all(op_input.parameters.itemByName(name) is None for name in OPERATION_ONLY[strategy])
    operation = setup.operations.add(op_input)
    names = [parameter.name for parameter in operation.parameters]
    assert OPERATION_ONLY[strategy] | EXPECTED[strategy] <= set(names)
    assert names == list(session.template(strategy))
    assert all(operation.parameters.itemByName(name).expression == session.template(strategy)[name]
               for name in OPERATION_ONLY[strategy])


def test_unknown_strategy_is_refused(setup):
    with pytest.raises(RuntimeError):
        setup.operations.createInput("laser")


@pytest.mark.parametrize("name, expression, value", [
    ("peckingDepth", "3.0 mm", 0.3),
    ("bottomHeight_offset", "-1.0 mm", -0.1),
    ("topHeight_offset", "25 mm", 2.5),
    ("breakThroughDepth", "0 mm", 0.0),
    ("toChamferWidth", "1e-05 cm", 1e-05),
    ("autoMergeHoleSegments", "true", True),
    ("drillTipThroughBottom", "false", False),
    ("cycleType", "'deep-drilling'", "deep-drilling"),
    ("bottomHeight_mode", "'to chamfer width'", "to chamfer width"),
    ("tool_spindleSpeed", "3183.0", 3183.0),
    ("tool_feedPlunge", "477.45 mm/min", 477.45),
    ("tool_feedPlunge", "30 cm/min", 300.0),
    ("dwellingPeriod", "2 s", 2.0),
])
def test_expression_is_kept_and_read_as_a_value(setup, name, expression, value):
    parameter = setup.operations.createInput("drill").parameters.itemByName(name)
    parameter.expression = expression
    assert parameter.expression == expression
    assert parameter.value.value == pytest.approx(value)


@pytest.mark.parametrize("strategy, name, expression", [
    ("drill", "autoMergeHoleSegments", "True"),
    ("drill", "cycleType", "deep-drilling"),
    ("drill", "cycleType", "'peck drilling'"),
    ("drill", "peckingDepth", "2 s"),
    ("drill", "peckingDepth", "3.0mm + 1"),
    ("drill", "holeFaces", "'a face'"),
    ("bore", "numberOfStepovers", "2.5"),
    ("bore", "plungeAngle", "4 mm"),
])
def test_host_refuses_expressions_it_cannot_read(setup, strategy, name, expression):
    parameter = setup.operations.createInput(strategy).parameters.itemByName(name)
    before = parameter.expression
    with pytest.raises(RuntimeError):
        parameter.expression = expression
    assert parameter.expression == before


def test_tool_parameters_are_read_only(shop):
    with pytest.raises(RuntimeError):
        shop.item(0).parameters.itemByName("tool_diameter").expression = "5 mm"


def hole_faces(count):
    design = parts.Design()
    plate = design.root.box(0, 0, 0, 10, 8, 2)
    return [plate.hole(at=(2 + 2 * i, 4), face="top", segments=[(1.0, None)]).faces[0] for i in range(count)]


def test_add_copies_the_input(session, setup, shop):
    op_input = setup.operations.createInput("drill")
    op_input.tool = shop.item(0)
    op_input.displayName = "Drill ⌀6.80mm"
    op_input.parameters.itemByName("cycleType").expression = "'deep-drilling'"
    face_a, face_b, face_c = hole_faces(3)
    faces = [face_a, face_b]
    op_input.parameters.itemByName("holeFaces").value.value = faces
    operation = setup.operations.add(op_input)

    op_input.parameters.itemByName("cycleType").expression = "'drilling'"
    op_input.parameters.itemByName("holeFaces").value.value = []
    faces.append(face_c)
    op_input.tool = shop.item(1)

    assert (operation.name, operation.strategy) == ("Drill ⌀6.80mm", "drill")
    assert operation.tool.name == "6.8 drill"
    assert operation.parameters.itemByName("cycleType").expression == "'deep-drilling'"
    assert operation.parameters.itemByName("holeFaces").value.value == [face_a, face_b]
    assert operation.parameters.itemByName("noSuchParameter") is None
    assert operation.parent is setup


@pytest.mark.parametrize("mode, raised", [("falsy", None), ("raise", _host.SimulatedFailure)])
def test_failing_add_creates_nothing(session, setup, mode, raised):
    session.fail("Operations.add", mode=mode)
    op_input = setup.operations.createInput("drill")
    if raised:
        with pytest.raises(raised):
            setup.operations.add(op_input)
    else:
        assert setup.operations.add(op_input) is None
    assert setup.operations.count == 0
    assert setup.operations.add(op_input) is not None


def test_omitted_parameters_are_missing_from_inputs_and_operations(session, setup):
    session.omit_parameters("drill", "threadPitch", "drillTipThroughBottom")
    op_input = setup.operations.createInput("drill")
    operation = setup.operations.add(op_input)
    for parameters in (op_input.parameters, operation.parameters):
        assert parameters.itemByName("threadPitch") is None
        assert parameters.itemByName("drillTipThroughBottom") is None
        assert parameters.itemByName("cycleType") is not None


def add_folder(setup, name):
    folder_input = setup.operations.createInput("folder")
    folder_input.displayName = name
    return setup.operations.add(folder_input)


def test_folders_sit_among_operations_and_hold_their_own(session, setup):
    drill_input = setup.operations.createInput("drill")
    drill_input.displayName = "Chamfer"
    setup.operations.add(drill_input)
    folder = add_folder(setup, "Drilling")
    drill_input.displayName = "Drill"
    inner = folder.operations.add(drill_input)

    found = [(member.name, member.strategy) for member in setup.operations]
    assert found == [("Chamfer", "drill"), ("Drilling", "folder")]
    assert setup.operations.itemByName("Drilling") is folder and setup.folders.item(0) is folder
    assert inner.parent is folder and folder.parent is setup
    assert [op.name for op in session.cam(session.app.activeDocument).allOperations] == ["Chamfer", "Drill"]
    assert session.operation_tree(setup)[1] == FolderInfo("Drilling", [session.operation_info(inner)])
    assert session.folder(setup, "Drilling") is folder


def test_deleting_a_folder_invalidates_what_it_holds(session, setup):
    folder = add_folder(setup, "Drilling")
    inner = folder.operations.add(setup.operations.createInput("drill"))
    assert folder.deleteMe()
    assert not inner.isValid and setup.operations.count == 0
    with pytest.raises(RuntimeError):
        inner.name


def test_setup_reports_its_coordinate_system_models_and_fixtures(session):
    document = session.new_document()
    setup = session.add_setup(document, "Tilted", models=["body", "occurrence"], fixtures=["clamp"],
                              wcs=((1, 2, 3), (1, 0, 0), (0, 0, -1), (0, 1, 0)))
    origin, _, _, z_axis = setup.workCoordinateSystem.getAsCoordinateSystem()
    assert origin.asArray() == [1, 2, 3] and z_axis.asArray() == [0, 1, 0]
    assert setup.workCoordinateSystem is not setup.workCoordinateSystem
    assert list(setup.models) == ["body", "occurrence"] and setup.fixtures.count == 1
    assert setup.isActive and setup.name == "Tilted"


@pytest.fixture
def generation(session):
    document = session.new_document()
    setup = session.add_setup(document, "Setup1")
    folder = session.add_folder(setup, "Thread Cutting")
    made = [session.add_operation(setup, "Drill"), session.add_operation(folder, "Tap M8x1.25"),
            session.add_operation(folder, "Thread (Mill) M8x1.25", strategy="thread")]
    return session, document, made


def test_generation_advances_with_do_events_and_marks_failures(generation):
    session, document, made = generation
    session.fail_toolpath(document, "Drill", "no tool")
    session.fail_toolpath(document, lambda op: op._strategy == "thread", "gouge")
    collection = adsk.core.ObjectCollection.create()
    for operation in made:
        collection.add(operation)
    future = session.cam(document).generateToolpath(collection)

    progress = []
    while not future.isGenerationCompleted:
        progress.append((future.numberOfCompleted, [session.toolpath_state(op) for op in made]))
        adsk.doEvents()
    assert progress == [(0, ["generating"] * 3), (1, ["error", "generating", "generating"]),
                        (2, ["error", "done", "generating"])]
    assert future.numberOfOperations == 3
    assert [(op.hasError, op.error, op.hasToolpath) for op in made] == \
        [(True, "no tool", False), (False, "", True), (True, "gouge", False)]
    assert session.generation_requests(document) == [["Drill", "Tap M8x1.25", "Thread (Mill) M8x1.25"]]


def test_generation_of_a_setup_covers_its_folders_and_pace_zero_is_immediate(generation):
    session, document, made = generation
    session.set_generation_pace(document, 0)
    setup = made[0].parent
    future = session.cam(document).generateToolpath(setup)
    assert future.isGenerationCompleted and future.numberOfCompleted == 3
    assert all(op.hasToolpath for op in made)


@pytest.mark.parametrize("strategy, name", [("drill", "holeFaces"), ("bore", "circularFaces"),
                                            ("drill", "view_orientation_axisZ")])
@pytest.mark.parametrize("refused", [[None], ["face A"], [adsk.core.Point3D.create(0, 0, 0)], "edge", "mixed"])
def test_selections_take_brep_faces_only(setup, strategy, name, refused):
    face, = hole_faces(1)
    if refused == "edge":
        refused = [face.edges.item(0)]
    elif refused == "mixed":
        refused = [face, None]
    parameter = setup.operations.createInput(strategy).parameters.itemByName(name)
    parameter.value.value = [face]
    with pytest.raises(RuntimeError):
        parameter.value.value = refused
    assert [f.entityToken for f in parameter.value.value] == [face.entityToken]
    with pytest.raises(TypeError):
        parameter.value.value = None


@pytest.mark.parametrize("name, expression, read_back", [
    ("peckingDepth", "3.0 mm", "0.3 cm"),
    ("toChamferWidth", "0.14111111111111111 cm", "0.00141111 m"),
    ("bottomHeight_offset", "-1 ft", "-304.8 mm"),
    ("dwellingPeriod", "2 s", "0.0333333 min"),
    ("tool_feedPlunge", "300 mm/min", "30 cm/min"),
    ("tool_spindleSpeed", "3183.0", "3183"),
    ("autoMergeHoleSegments", "true", "True"),
    ("cycleType", "'deep-drilling'", "deep-drilling"),
])
def test_respelled_reads_mean_what_was_written_and_the_parameter_keeps_it(session, setup, name, expression,
                                                                           read_back):
    parameter = setup.operations.createInput("drill").parameters.itemByName(name)
    parameter.expression = expression
    value = parameter.value.value
    session.respell_reads()
    assert parameter.expression == read_back and parameter.value.value == value
    session.respell_reads(False)
    assert parameter.expression == expression


def test_respelled_reads_give_a_selection_reversed_and_the_work_as_written(session, setup):
    faces = hole_faces(3)
    op_input = setup.operations.createInput("drill")
    op_input.parameters.itemByName("holeFaces").value.value = faces
    operation = setup.operations.add(op_input)
    work = session.work(session.app.activeDocument)
    session.respell_reads()
    assert operation.parameters.itemByName("holeFaces").value.value == faces[::-1]
    assert session.work(session.app.activeDocument) == work
    assert session.operation_info(operation).parameters["holeFaces"] == faces


def test_setting_the_tool_overwrites_tool_parameters_written_before(session, setup, shop):
    op_input = setup.operations.createInput("drill")
    parameters = op_input.parameters
    parameters.itemByName("tool_spindleSpeed").expression = "3183.0"
    parameters.itemByName("tool_feedPlunge").expression = "477.45 mm/min"
    parameters.itemByName("cycleType").expression = "'deep-drilling'"
    op_input.tool = shop.item(0)
    template = session.template("drill")
    assert parameters.itemByName("tool_spindleSpeed").expression == template["tool_spindleSpeed"]
    assert parameters.itemByName("tool_feedPlunge").value.value == 300.0
    assert parameters.itemByName("cycleType").expression == "'deep-drilling'"


def test_enumerations_have_the_reference_values():
    styles, levels, kinds = adsk.core.DropDownStyles, adsk.core.LogLevels, adsk.core.ValueTypes
    assert (styles.LabeledIconDropDownStyle, styles.TextListDropDownStyle, styles.CheckBoxDropDownStyle) == (0, 1, 2)
    assert (levels.ErrorLogLevel, levels.WarningLogLevel, levels.InfoLogLevel) == (0, 1, 2)
    assert (kinds.StringValueType, kinds.RealValueType, kinds.ObjectValueType, kinds.BooleanValueType) == \
        (0, 1, 2, 3)
    assert ValueInput.createByString("x").valueType == kinds.StringValueType


def tilted_drilling(session, library_root):
    """One session's work: a drilling in a folder, on a hole of a plate that
    is placed in the design, tilted by the plate's side face; and a second
    drilling, deleted."""
    tools.write_library(library_root, "Shop/Drills.json", SHOP)
    design = parts.Design()
    plate = parts.Part("Plate")
    body = plate.box(0, 0, 0, 10, 10, 2, name="Plate")
    hole = body.hole(at=(5, 5), face="top", segments=[(0.68, None)])
    placed = design.root.occurrence(plate, parts.translation(0, 0, 5))
    setup = session.add_setup(session.new_document(), "Setup1", models=[placed])
    folder = add_folder(setup, "Drilling")
    drill_input = folder.operations.createInput("drill")
    drill_input.tool = open_library("Shop/Drills.json").item(0)
    drill_input.displayName = "Drill For M8x1.25"
    params = drill_input.parameters
    params.itemByName("holeFaces").value.value = [hole.faces[0].createForAssemblyContext(placed)]
    params.itemByName("view_orientation_axisZ").value.value = [body.face("left").createForAssemblyContext(placed)]
    folder.operations.add(drill_input)
    drill_input.displayName = "Spare"
    folder.operations.add(drill_input).deleteMe()
    return hole.faces[0].createForAssemblyContext(placed).entityToken


def test_work_reads_alike_in_two_sessions_of_one_scenario(session, library_root):
    token = tilted_drilling(session, library_root)
    [work] = session.work(session.app.activeDocument)
    assert (work.setup, work.folders, work.name, work.strategy, work.toolpath) == (
        "Setup1", ("Drilling",), "Drill For M8x1.25", "drill", "none")
    assert work.tool.name == "6.8 drill" and ("tool_diameter", "6.8 mm") in work.tool.parameters
    assert work.parameters["holeFaces"] == ("Plate:1/Plate face7",)
    assert work.parameters["cycleType"] == "'drilling'"
    assert work.tool_axis == ((-1.0, 0.0, 0.0),)
    assert [deleted.name for deleted in session.deleted_work(session.app.activeDocument)] == ["Spare"]

    again = simhost.new_session()
    assert tilted_drilling(again, library_root) != token
    assert again.work(again.app.activeDocument) == [work]
