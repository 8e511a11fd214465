"""The four dialogs as the user sees them, their input changes, and what
opening them leaves in addin_main's shared state."""

import pytest
from borvane_user import DRILL, MATERIAL, SEARCH, SETTINGS, page_module

FAKE_MULTI_AXIS = "def axis_label(axis_tuple):\n    return '+X'\n"
DEGREE = "\u00b0"


def shown(dialog):
    """(id, kind, label, visible, value, selected) of every input in order."""
    return [(i.id, i.kind, i.label, i.visible, i.value, i.selected) for i in dialog.inputs()]


def borvane_dialog(unit, tapping, preset_selected, min_bore, enable_3x2):
    rows = [
        ("logoImage", "image", "", True, None, None),
        ("materialPreset", "dropdown", "Material Preset", True, None, "AL6061 (Al-Mg-Si)"),
        ("toolLibrary", "dropdown", "Tool Library", True, None, "Shop/Hole making.json"),
        ("createNormalDrillingOps", "checkbox", "Drilling", True, False, None),
        ("createThreadCuttingOps", "checkbox", "Thread Cutting", True, False, None),
        ("minThreadCut", "dropdown", "Min Thread Cut Size", False, None, preset_selected),
        ("maxThreadCut", "dropdown", "Max Thread Cut Size", False, None, None),
        ("createTappingOps", "checkbox", tapping, True, False, None),
        ("createBoreMillingOps", "checkbox", "Bore Milling", True, False, None),
        ("boreMinDiaInput", "string", "Min Bore Hole Dia (%s)" % unit, False, min_bore, None),
        ("boreMaxDiaInput", "string", "Max Bore Hole Dia (%s, blank=no limit)" % unit, False, "", None),
        ("createChamferOps", "checkbox", "Chamfer 45%s (G82)" % DEGREE, True, False, None),
        ("chamferSpotDrillDia", "string", "Chamfer Tool Dia (%s)" % unit, False, "", None),
    ]
    if enable_3x2:
        rows.append(("enable3plus2", "checkbox", "3+2 Axis (All Directions)", True, False, None))
    return rows


@pytest.mark.parametrize("units, label_unit, tapping, preset, min_bore", [
    ("mm", "mm", "Tapping (H6)", "M12x1.25", "15.0"),
    # every unit but "in" is read as millimetres, and the labels say so
    ("cm", "mm", "Tapping (H6)", "M12x1.25", "15.0"),
    ("in", "in", "Tapping (2B)", None, "0.591"),
])
def test_borvane_dialog_by_document_unit(workshop, units, label_unit, tapping, preset, min_bore):
    shop = workshop(units=units)
    dialog = shop.open()
    expected = borvane_dialog(label_unit, tapping, preset, min_bore, enable_3x2=shop.addin.hole_3x2 is not None)
    rows = shown(dialog)
    # the thread lists' selection and the image path are checked below
    assert [r[:4] for r in rows] == [r[:4] for r in expected]
    assert [r[4] for r in rows[1:]] == [r[4] for r in expected[1:]]
    assert rows[0][4].endswith("icon.png") and rows[1][5] == expected[1][5] and rows[2][5] == expected[2][5]
    assert (dialog.ok_text, dialog.cancel_text) == ("OK", "Cancel")
    assert shop.session.message_boxes == [] and shop.session.handler_errors == []

    kept = shop.addin._commandInputs
    assert list(kept) == ["_display_units", "materialPreset", "toolLibrary", "minThreadCut", "maxThreadCut",
                          "_tapping_label", "boreMinDiaInput", "boreMaxDiaInput", "chamferSpotDrillDia"]
    assert kept["_display_units"] == units and kept["_tapping_label"] == tapping
    assert shop.addin._tool_lib_paths == {"Shop/Hole making.json": "Shop/Hole making.json"}


def nominal(table, designation):
    return table[designation][3]


@pytest.mark.parametrize("units", ["mm", "in"])
def test_thread_lists_by_nominal_diameter(workshop, units):
    shop = workshop(units=units)
    dialog = shop.open()
    table = shop.addin.get_thread_db()
    expected = sorted(table, key=lambda d: nominal(table, d))  # stable: equal sizes keep the table's order
    assert dialog.items("minThreadCut") == expected == dialog.items("maxThreadCut")
    assert dialog.selected("maxThreadCut") == expected[-1]
    preset = "1/2" if units == "in" else "M12"
    # several designations hold the preset: the host keeps the last one added selected
    assert dialog.selected("minThreadCut") == [d for d in expected if preset in d][-1]


def test_materials_sorted_by_code_point_and_the_first_chosen_without_the_default(workshop, monkeypatch):
    table = {"steel": {"Drilling": {}}, "Brass": {"Drilling": {}}, "brass": {"Drilling": {}},
             "\u00c9tain": {"Drilling": {}}, "Zinc": {"Drilling": {}}}
    shop = workshop()
    monkeypatch.setattr(shop.addin.materials, "get_merged_material_db", lambda: table)
    dialog = shop.open()
    assert dialog.items("materialPreset") == ["Brass", "Zinc", "brass", "steel", "\u00c9tain"]
    assert dialog.selected("materialPreset") == "Brass"


def test_libraries_sorted_and_the_first_chosen(workshop, appdata):
    from simhost import tools
    shop = workshop()
    root = tools.local_libraries_folder(str(appdata))
    for path in ("b/Drills.json", "A.json", "a.json"):
        tools.write_library(root, path, [tools.drill(5)])
    dialog = shop.open()
    assert dialog.items("toolLibrary") == ["A.json", "Shop/Hole making.json", "a.json", "b/Drills.json"]
    assert dialog.selected("toolLibrary") == "A.json"


def test_three_plus_two_box_only_with_multi_axis(workshop):
    with_module = workshop(extra={"multi_axis": FAKE_MULTI_AXIS}).open()
    assert with_module.ids()[-1] == "enable3plus2"
    assert with_module.input("enable3plus2")[:5] == ("enable3plus2", "checkbox", "3+2 Axis (All Directions)",
                                                     True, True)
    assert with_module.value("enable3plus2") is False


def test_without_multi_axis_thirteen_inputs(workshop):
    dialog = workshop(omit=["multi_axis"]).open()
    assert len(dialog.inputs()) == 13 and not dialog.has("enable3plus2")


def test_empty_material_table_stops_the_dialog(workshop, monkeypatch):
    shop = workshop()
    monkeypatch.setattr(shop.addin.materials, "get_merged_material_db", lambda: {})
    dialog = shop.open()
    assert dialog.ids() == ["logoImage"]
    assert shop.texts == ["CRITICAL: Failed to load 'materials' or Material DB is empty."]
    assert (dialog.ok_text, dialog.cancel_text) == ("OK", "Close")
    assert list(shop.addin._commandInputs) == ["_display_units"]


NO_LIBRARY = ("CRITICAL: No Local Tool Libraries (.json) found.\nPlease check your library path:\n"
              "...\\Autodesk\\CAM360\\libraries\\Local")


def test_no_library_stops_the_dialog(workshop, appdata):
    from simhost import tools
    import os
    os.makedirs(tools.local_libraries_folder(str(appdata)))
    shop = workshop(library=None)
    dialog = shop.open()
    assert dialog.ids() == ["logoImage", "materialPreset"]
    assert shop.texts == [NO_LIBRARY]
    assert dialog.cancel_text == "Close"
    assert list(shop.addin._commandInputs) == ["_display_units", "materialPreset"]
    assert shop.addin._tool_lib_paths == {}


def test_each_opening_replaces_the_shared_inputs_and_keeps_its_handlers(workshop):
    shop = workshop()
    before = len(shop.addin._handlers)
    first = shop.open()
    first_inputs = shop.addin._commandInputs
    second = shop.open()
    assert not first.is_open and second.is_open
    assert len(shop.addin._handlers) == before + 4
    assert shop.addin._commandInputs is not first_inputs
    assert shop.addin._commandInputs["toolLibrary"] is second.command.commandInputs.itemById("toolLibrary")


# --- the other three dialogs ---------------------------------------------------------------

@pytest.mark.parametrize("command_id, logo, ok_text, cancel_text, input_changed", [
    (SEARCH, "searcherLogoImage", "Close", None, False),
    (MATERIAL, "materialLogoImage", "Save and Close", "Cancel", True),
    (SETTINGS, None, "Save Settings", "Cancel", True),
])
def test_page_dialogs(workshop, command_id, logo, ok_text, cancel_text, input_changed):
    pages = {"hole_searcher": page_module(), "manage_materials": page_module(), "machine_settings": page_module()}
    shop = workshop(extra=pages)
    before = len(shop.addin._handlers)
    dialog = shop.open(command_id)
    assert dialog.ids() == ([logo] if logo else []) + ["pageBox"]
    assert (dialog.ok_text, dialog.cancel_text) == (ok_text, cancel_text)
    assert len(shop.addin._handlers) == before + (2 if input_changed else 1)
    assert shop.session.message_boxes == [] and shop.session.handler_errors == []


@pytest.mark.parametrize("command_id, module, ids, ok_text", [
    (SEARCH, "hole_searcher", ["error"], "OK"),
    (MATERIAL, "manage_materials", ["materialLogoImage", "error"], "Save and Close"),
    (SETTINGS, "machine_settings", ["error"], "Save Settings"),
])
def test_page_dialogs_without_their_module(workshop, command_id, module, ids, ok_text):
    shop = workshop(omit=[module])
    dialog = shop.open(command_id)
    assert dialog.ids() == ids
    box = dialog.input("error")
    assert (box.kind, box.label, box.value) == ("textbox", "", "Error: %s not found." % module)
    assert (dialog.ok_text, dialog.cancel_text) == (ok_text, "Cancel")
    dialog.ok()  # OK hands nothing to a missing module
    assert shop.session.message_boxes == [] and shop.session.handler_errors == []


def test_a_failing_page_is_reported_and_its_dialog_kept(workshop):
    shop = workshop(extra={"manage_materials": page_module(fail_on="create_ui")})
    dialog = shop.open(MATERIAL)
    [text] = shop.texts
    assert text.startswith("Command Created Failed:\nTraceback (most recent call last):")
    assert text.endswith("RuntimeError: page failed in create_ui\n")
    assert dialog.is_open and dialog.ids() == ["materialLogoImage", "pageBox"]


# --- input changes ---------------------------------------------------------------------------

@pytest.mark.parametrize("box, followers", [
    ("createBoreMillingOps", ["boreMinDiaInput", "boreMaxDiaInput"]),
    ("createChamferOps", ["chamferSpotDrillDia"]),
    ("createThreadCuttingOps", ["minThreadCut", "maxThreadCut"]),
])
def test_check_boxes_show_and_hide_their_inputs(workshop, box, followers):
    shop = workshop()
    dialog = shop.open()
    hidden = set(dialog.ids()) - set(dialog.ids(visible_only=True))
    dialog.tick(box)
    assert set(dialog.ids()) - set(dialog.ids(visible_only=True)) == hidden - set(followers)
    if dialog.input(followers[0]).kind == "string":
        dialog.type(followers[0], "12")
    dialog.untick(box)
    assert set(dialog.ids()) - set(dialog.ids(visible_only=True)) == hidden
    dialog.tick(box)
    if dialog.input(followers[0]).kind == "string":
        assert dialog.value(followers[0]) == "12"  # the text stays while hidden
    assert shop.session.message_boxes == []


def test_other_inputs_change_nothing(workshop):
    shop = workshop(extra={"multi_axis": FAKE_MULTI_AXIS})
    dialog = shop.open()
    before = dialog.ids(visible_only=True)
    for box in ("createNormalDrillingOps", "createTappingOps", "enable3plus2"):
        dialog.tick(box)
    dialog.choose("materialPreset", "POM (Acetal)")
    assert dialog.ids(visible_only=True) == before
    assert shop.session.message_boxes == [] and shop.session.handler_errors == []


@pytest.mark.parametrize("command_id, module", [(MATERIAL, "manage_materials"), (SETTINGS, "machine_settings")])
def test_page_changes_and_ok_reach_their_module(workshop, command_id, module):
    shop = workshop(extra={module: page_module()})
    dialog = shop.open(command_id)
    dialog.tick("pageBox")
    dialog.ok()
    page = __import__(module)
    assert page.calls == [("create_ui",), ("handle_input_changed", "pageBox"), ("handle_execute", True)]
    assert shop.session.message_boxes == []


def test_a_failing_page_change_is_reported_and_the_dialog_stays(workshop):
    shop = workshop(extra={"machine_settings": page_module(fail_on="handle_input_changed")})
    dialog = shop.open(SETTINGS)
    dialog.tick("pageBox")
    [text] = shop.texts
    assert text.startswith("Input Changed Failed:\nTraceback") and text.endswith("page failed in handle_input_changed\n")
    assert dialog.is_open


def test_ok_in_hole_searcher_does_nothing(workshop):
    shop = workshop(extra={"hole_searcher": page_module()})
    shop.open(SEARCH).ok()
    assert shop.session.message_boxes == [] and shop.session.handler_errors == []
    assert __import__("hole_searcher").calls == [("create_ui",)]


def test_a_failing_page_ok_ends_in_the_catch_all(workshop):
    shop = workshop(extra={"manage_materials": page_module(fail_on="handle_execute")})
    shop.open(MATERIAL).ok()
    [text] = shop.texts
    assert text.startswith("Command Execution Failed:\nTraceback") and text.endswith("in handle_execute\n")
    assert shop.session.handler_errors == []
