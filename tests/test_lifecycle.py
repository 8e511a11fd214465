"""Loading addin_main, starting and stopping the add-in, and loading command_ui."""

import os
import sys

import pytest

IDS = ["KestromTools_Drill_v1", "KestromTools_Search_v1", "KestromTools_Material_v1", "KestromTools_Settings_v1"]
NAMES = ["Borvane", "Hole Searcher", "Manage Materials", "Machine Settings"]
PANEL = "KestromToolsPanel_v1"
MATERIALS_MISSING = ("Fatal Error: Could not import 'materials'.\n"
                     "Make sure the file is in the same folder as this Add-In.", "BORVANE Load Error")


# --- load ------------------------------------------------------------------

def test_load_binds_constants_and_empty_shared_state(session, addin, addin_folder):
    assert sys.path.count(str(addin_folder.root)) == 1
    assert addin.current_dir == str(addin_folder.root)
    assert addin.RESOURCES_DIR == os.path.join(str(addin_folder.root), "resources")
    assert (addin._handlers, addin._commandInputs, addin._tool_lib_paths) == ([], {}, {})
    assert [addin.COMMAND_ID_DRILL, addin.COMMAND_NAME_SETTINGS, addin.PANEL_ID, addin.ADDIN_NAME] == \
        [IDS[0], NAMES[3], PANEL, "BORVANE"]
    assert (addin.BORE_MIN_DIA_MM, addin.ROUGH_TOOL_RATIO, addin.FINISH_TOOL_RATIO, addin.STEPOVER_CEILING) == \
        (15.0, 0.7, 0.8, 0.6)
    assert addin.hole_3x2 is sys.modules["multi_axis"] and addin.materials.__name__ == "materials"
    # loading registers nothing and shows nothing
    assert session.definitions() == [] and session.panel(PANEL) is None and session.message_boxes == []


def test_load_appends_its_folder_only_when_missing(session, addin_folder, monkeypatch):
    addin_folder.lay_out()
    # reached through another spelling of the folder, so not yet listed
    sys.path[0] = os.path.join(str(addin_folder.root), ".")
    import addin_main
    assert sys.path[-1] == str(addin_folder.root) and sys.path.count(str(addin_folder.root)) == 1


@pytest.mark.parametrize("app, ui, boxes", [(True, True, [MATERIALS_MISSING]), (True, False, []), (False, False, [])])
def test_load_without_materials(addin_folder, app, ui, boxes):
    session = __import__("simhost").new_session(app=app, ui=ui)
    addin = addin_folder.load(omit=["materials"])
    assert addin.materials is None
    assert session.message_boxes == boxes


@pytest.mark.parametrize("source, outcome", [
    ("import no_such_dependency\n", None),            # its own import error: optional, left out
    ("raise ValueError('broken multi_axis')\n", ValueError),  # any other error stops the load
])
def test_load_with_a_failing_multi_axis(session, addin_folder, source, outcome):
    if outcome is None:
        assert addin_folder.load(extra={"multi_axis": source}).hole_3x2 is None
    else:
        with pytest.raises(outcome):
            addin_folder.load(extra={"multi_axis": source})
    assert session.message_boxes == []


def test_load_without_iso_threads_fails(session, addin_folder):
    with pytest.raises(ImportError):
        addin_folder.load(omit=["iso_threads"])
    assert "addin_main" not in sys.modules


def test_materials_failing_otherwise_stops_the_load(session, addin_folder):
    with pytest.raises(ZeroDivisionError):
        addin_folder.load(omit=["materials"], extra={"materials": "1 / 0\n"})
    assert session.message_boxes == []


# --- start and stop --------------------------------------------------------

def started(addin):
    addin.start_addin(None)
    return addin


def test_start_registers_commands_handler_and_panel(session, addin):
    started(addin)
    definitions = session.definitions()
    assert [d[0] for d in definitions] == IDS and [d[1] for d in definitions] == NAMES
    assert all(folder == os.path.join(addin.RESOURCES_DIR, cmd) for cmd, _, _, folder in definitions)
    assert definitions[0][2] == addin.COMMAND_DESC_DRILL
    handlers = [session.created_handlers(cmd) for cmd in IDS]
    assert all(len(h) == 1 and h[0] is handlers[0][0] for h in handlers)
    assert addin._handlers == [handlers[0][0]]
    assert type(handlers[0][0]).__name__ == "CommandCreatedEventHandler"
    panel = session.panel(PANEL)
    assert (panel.where, panel.name, panel.controls) == ("tab", "BORVANE", [(cmd, True) for cmd in IDS])
    assert session.message_boxes == []


def test_second_start_replaces_definitions_and_reuses_panel(session, addin):
    started(addin)
    first = session.definition(IDS[0])
    started(addin)
    assert [d[0] for d in session.definitions()] == IDS
    assert session.definition(IDS[0]) is not first
    assert len(session.panels(PANEL)) == 1 and len(session.panel(PANEL).controls) == 4
    assert len(addin._handlers) == 2
    assert session.created_handlers(IDS[0]) == [addin._handlers[1]]


def test_start_without_milling_tab_uses_workspace_panels(addin_folder):
    session = __import__("simhost").new_session(milling_tab=False)
    addin = started(addin_folder.load())
    assert session.panel(PANEL).where == "workspace"
    addin.stop_addin(None)
    assert session.panels(PANEL) == []


def test_start_without_cam_workspace(addin_folder):
    session = __import__("simhost").new_session(cam_workspace=False)
    addin = started(addin_folder.load())
    assert session.message_boxes == [("Could not find 'CAMEnvironment' workspace.", "Start-up Error")]
    assert [d[0] for d in session.definitions()] == IDS and len(addin._handlers) == 1


def test_start_without_any_panel_collection(session, addin):
    session.fail("ToolbarTab.toolbarPanels", mode="falsy")
    session.fail("Workspace.toolbarPanels", mode="falsy")
    started(addin)
    assert session.message_boxes == [("Could not find target 'toolbarPanels'.", "Start-up Error")]


def test_start_with_a_falsy_new_panel_adds_no_buttons(session, addin):
    session.fail("ToolbarPanels.add", mode="falsy")
    started(addin)
    assert session.panels(PANEL) == [] and session.message_boxes == [] and len(addin._handlers) == 1


def test_start_without_materials_registers_nothing(session, addin_folder):
    addin = started(addin_folder.load(omit=["materials"]))
    assert session.message_boxes[-1] == (
        "BORVANE Load Error: Could not load 'materials'.\nPlease ensure it is in the same folder as the Add-In.",
        "Load Error")
    assert session.definitions() == [] and addin._handlers == [] and session.panel(PANEL) is None


@pytest.mark.parametrize("member", ["CommandDefinitions.addButtonDefinition", "CommandCreatedEvent.add",
                                    "ToolbarControls.addCommand", "Workspaces.itemById"])
def test_errors_while_starting_are_reported_not_raised(session, addin, member):
    session.fail(member)
    started(addin)
    [(text, title)] = session.message_boxes
    assert text.startswith("Failed to run Add-In:\nTraceback (most recent call last):")
    assert text.rstrip().endswith("simulated host failure: " + member) and title is None


def test_start_reports_a_command_ui_that_cannot_load(session, addin_folder):
    addin = started(addin_folder.load(omit=["command_ui"]))
    [(text, _)] = session.message_boxes
    assert text.startswith("Failed to run Add-In:\n") and "ModuleNotFoundError" in text
    assert [d[0] for d in session.definitions()] == IDS and addin._handlers == []


@pytest.mark.parametrize("app, ui", [(False, False), (True, False)])
def test_start_and_stop_without_user_interface_are_silent(addin_folder, app, ui):
    session = __import__("simhost").new_session(app=app, ui=ui)
    addin = addin_folder.load()
    addin.start_addin(None)
    addin.stop_addin(None)
    assert session.message_boxes == []


def test_stop_removes_everything_and_a_second_stop_finds_nothing(session, addin):
    started(addin)
    handlers = addin._handlers
    addin.stop_addin(None)
    assert session.definitions() == [] and session.panels(PANEL) == []
    assert addin._handlers == [] and addin._handlers is not handlers
    calls_before = sum(session.host.calls.values())
    addin.stop_addin(None)
    assert session.message_boxes == [] and sum(session.host.calls.values()) > calls_before


def test_errors_while_stopping_are_reported_not_raised(session, addin):
    started(addin)
    session.fail("ToolbarPanel.deleteMe")
    addin.stop_addin(None)
    [(text, _)] = session.message_boxes
    assert text.startswith("Failed to stop Add-In:\n") and "ToolbarPanel.deleteMe" in text
    assert session.definitions() == [] and addin._handlers == []


def test_stop_keeps_dialog_state(session, addin):
    started(addin)
    inputs, paths = addin._commandInputs, addin._tool_lib_paths
    addin.stop_addin(None)
    assert addin._commandInputs is inputs and addin._tool_lib_paths is paths


def test_repeated_cycles_leave_one_definition_each(session, addin):
    for _ in range(5):
        started(addin)
        addin.stop_addin(None)
    started(addin)
    assert [d[0] for d in session.definitions()] == IDS and len(addin._handlers) == 1


# --- command_ui ------------------------------------------------------------

OPTIONAL = ["hole_searcher", "manage_materials", "multi_axis", "machine_settings", "op_cleanup"]


def load_command_ui(addin_folder, omit=(), extra=None):
    addin = addin_folder.load(omit=omit, extra=extra)
    import command_ui
    return addin, command_ui


def test_command_ui_binds_the_loaded_addin_main(session, addin_folder):
    addin, ui_module = load_command_ui(addin_folder)
    assert ui_module.addin_main is addin and ui_module.materials is addin.materials
    assert ui_module.op_cleanup.__name__ == "op_cleanup" and ui_module.hole_3x2 is addin.hole_3x2
    assert addin.hole_3x2.__name__ == "multi_axis"
    assert ui_module.ValueInput is sys.modules["adsk.core"].ValueInput
    core = sys.modules["adsk.core"]
    for name, base in [("InputChangedHandler", core.InputChangedEventHandler),
                       ("CommandCreatedEventHandler", core.CommandCreatedEventHandler),
                       ("CommandExecuteHandler", core.CommandEventHandler)]:
        cls = getattr(ui_module, name)
        assert cls.__bases__ == (base,) and cls.__module__ == "command_ui"
        handler = cls()
        assert handler.notify(object()) is None


def test_command_ui_without_optional_modules(session, addin_folder):
    _, ui_module = load_command_ui(addin_folder, omit=OPTIONAL)
    assert [getattr(ui_module, g) for g in
            ["hole_searcher", "manage_materials", "hole_3x2", "machine_settings", "op_cleanup"]] == [None] * 5


@pytest.mark.parametrize("source, loads", [("import not_there\n", True), ("raise RuntimeError('bad')\n", False)])
def test_command_ui_optional_module_failures(session, addin_folder, source, loads):
    addin = addin_folder.load(extra={"hole_searcher": source})
    if loads:
        import command_ui
        assert command_ui.hole_searcher is None and command_ui.manage_materials is not None
    else:
        with pytest.raises(RuntimeError):
            import command_ui  # noqa: F401
        assert "command_ui" not in sys.modules
        # the start reports it and keeps going no further
        addin.start_addin(None)
        assert session.message_boxes[-1][0].startswith("Failed to run Add-In:\n")


def test_command_ui_without_materials_fails(session, addin_folder):
    addin_folder.load(omit=["materials"])
    with pytest.raises(ImportError):
        import command_ui  # noqa: F401


def test_load_survives_a_failing_search_path_step(session, addin_folder, monkeypatch, capsys):
    addin_folder.lay_out()
    real_abspath = os.path.abspath
    failures = []

    def abspath_failing_once_for_the_module(path):
        if str(path).endswith(".abi3.so") and not failures:
            failures.append(path)
            raise OSError("drive not ready")
        return real_abspath(path)

    monkeypatch.setattr(os.path, "abspath", abspath_failing_once_for_the_module)
    import addin_main
    monkeypatch.undo()
    assert capsys.readouterr().out == "Error in addin_main sys.path: drive not ready\n"
    # the resources folder is still found, from a second look at the module file
    assert addin_main.RESOURCES_DIR == os.path.join(str(addin_folder.root), "resources")
