"""OK in the Borvane dialog: every check in its fixed order with its exact
message, and what the values typed become."""

import os

import pytest
from borvane_user import BORE_15, BORE_20, LIBRARY_PATH, PLAIN, library_folder
from simhost import tools

INPUT_ERROR = "Input Error"
NO_LIBRARY = ("CRITICAL: No Local Tool Libraries (.json) found.\nPlease check your library path:\n"
              "...\\Autodesk\\CAM360\\libraries\\Local")


def empty_table(shop, monkeypatch):
    monkeypatch.setattr(shop.addin.materials, "get_merged_material_db", lambda: {})


def table_without_the_choice(shop, monkeypatch):
    monkeypatch.setattr(shop.addin.materials, "get_merged_material_db", lambda: {"Other": {"Drilling": {}}})


def forget_library_paths(shop, monkeypatch):
    shop.addin._tool_lib_paths = {}


def remove_library_file(shop, monkeypatch):
    os.remove(library_folder(shop.appdata))


def deactivate_setup(shop, monkeypatch):
    shop.setup._active = False


# (what goes wrong after the dialog opened, dialog values, the one message and its title)
CHECKS = [
    (empty_table, {}, "CRITICAL: Failed to load 'materials' or Material DB is empty.", None),
    (table_without_the_choice, {}, "Error: Could not find data for 'AL6061 (Al-Mg-Si)'", None),
    (forget_library_paths, {}, "Error: Could not find path for selected library: Shop/Hole making.json", None),
    (remove_library_file, {}, "Error: Failed to load Tool Library:\ntoollibraryroot://Local/Shop/Hole making.json",
     None),
    (None, {"families": ["thread_cut"], "thread_range": ("M16x2", "M12x1.75")},
     "Min size (M16x2) cannot be larger than Max size (M12x1.75).", None),
    (None, {"families": ["bore"], "bore": ("abc", "10")}, "Invalid Min Bore Dia: 'abc'. Must be a positive number.",
     INPUT_ERROR),
    (None, {"families": ["bore"], "bore": ("  0 ", "")}, "Invalid Min Bore Dia: '0'. Must be a positive number.",
     INPUT_ERROR),
    (None, {"families": ["bore"], "bore": ("-3", "")}, "Invalid Min Bore Dia: '-3'. Must be a positive number.",
     INPUT_ERROR),
    (None, {"families": ["bore"], "bore": ("nan", "")}, "Invalid Min Bore Dia: 'nan'. Must be a positive number.",
     INPUT_ERROR),
    (None, {"families": ["bore"], "bore": (" ", "")}, "Invalid Min Bore Dia: ''. Must be a positive number.",
     INPUT_ERROR),
    # not finite: refused like any other invalid value
    (None, {"families": ["bore"], "bore": ("inf", "")}, "Invalid Min Bore Dia: 'inf'. Must be a positive number.",
     INPUT_ERROR),
    (None, {"families": ["bore"], "bore": ("1e400", "")},
     "Invalid Min Bore Dia: '1e400'. Must be a positive number.", INPUT_ERROR),
    (None, {"families": ["bore"], "bore": ("15", "10")}, "Max Bore Dia cannot be less than Min.", INPUT_ERROR),
    (None, {"families": ["bore"], "bore": ("15", " x ")}, "Invalid Max Bore Dia: 'x'.", INPUT_ERROR),
    (None, {"families": ["bore"], "bore": ("15", "-20")}, "Invalid Max Bore Dia: '-20'.", INPUT_ERROR),
    (None, {"families": ["bore"], "bore": ("15", "Infinity")}, "Invalid Max Bore Dia: 'Infinity'.", INPUT_ERROR),
    (None, {"families": ["chamfer"], "chamfer": " 6mm"},
     "Invalid Chamfer Tool Dia: ' 6mm'. Must be a positive number.", INPUT_ERROR),
    (None, {"families": ["chamfer"], "chamfer": ""}, "Invalid Chamfer Tool Dia: ''. Must be a positive number.",
     INPUT_ERROR),
    (None, {"families": ["chamfer"], "chamfer": "inf"},
     "Invalid Chamfer Tool Dia: 'inf'. Must be a positive number.", INPUT_ERROR),
    (deactivate_setup, {"families": ["drilling"]}, "Please activate a CAM Setup.", None),
    # several wrong: only the first in the fixed order is reported
    (remove_library_file, {"families": ["bore", "chamfer"], "bore": ("x", ""), "chamfer": "y"},
     "Error: Failed to load Tool Library:\ntoollibraryroot://Local/Shop/Hole making.json", None),
    (None, {"families": ["thread_cut", "bore", "chamfer"], "thread_range": ("M16x2", "M6x1"),
            "bore": ("x", ""), "chamfer": "y"},
     "Min size (M16x2) cannot be larger than Max size (M6x1).", None),
    (None, {"families": ["bore", "chamfer"], "bore": ("15", "x"), "chamfer": "y"}, "Invalid Max Bore Dia: 'x'.",
     INPUT_ERROR),
]


@pytest.mark.parametrize("spoil, values, text, title", CHECKS)
def test_checks_in_order(workshop, appdata, monkeypatch, spoil, values, text, title):
    shop = workshop()
    shop.appdata = appdata
    values = dict(values)
    dialog = shop.fill(*values.pop("families", []), **values)
    if spoil:
        spoil(shop, monkeypatch)
    dialog.ok()
    assert shop.boxes == [(text, title)]
    # nothing was created before every check passed
    assert shop.session.operation_tree(shop.setup) == [] and shop.session.progress_dialogs() == []
    assert shop.session.handler_errors == []


def bores_milled(shop):
    return sorted({name.split(" (")[0].split("Bore Rough ")[1] for name in shop.tree().get("Bore Milling", [])
                   if name.startswith("Bore Rough")})


@pytest.mark.parametrize("units, bore, milled", [
    ("mm", (" 12 ", ""), ["\u230015.00mm", "\u230020.00mm"]),
    ("mm", ("16", ""), ["\u230020.00mm"]),
    ("mm", ("15", "15"), ["\u230015.00mm"]),           # a maximum equal to the minimum passes
    ("mm", ("15", "   "), ["\u230015.00mm", "\u230020.00mm"]),  # blank: no upper limit
    ("in", ("0.7", ""), ["0.787in"]),                  # inches: 17.78 mm
    ("cm", ("1.5", ""), ["\u23006.60mm", "\u230015.00mm", "\u230020.00mm"]),  # read as millimetres
])
def test_bore_limits_in_the_document_unit(workshop, units, bore, milled):
    shop = workshop(units=units, holes=[PLAIN, BORE_15, BORE_20])
    shop.run("bore", bore=bore)
    if units == "in":
        milled = ["\u2300" + m for m in milled]
    assert bores_milled(shop) == sorted(milled)
    assert shop.texts[-1].startswith("Borvane completed: ")


def test_unticked_families_are_not_validated(workshop):
    shop = workshop(holes=[PLAIN])
    dialog = shop.fill("drilling")
    for box, field in (("createBoreMillingOps", "boreMinDiaInput"), ("createChamferOps", "chamferSpotDrillDia")):
        dialog.tick(box)
        dialog.type(field, "not a number")
        dialog.untick(box)
    dialog.ok()
    assert shop.texts == ["Borvane completed: 2 operation(s) created!"]


def test_ok_without_a_library_at_opening_tells_again(workshop, appdata):
    os.makedirs(tools.local_libraries_folder(str(appdata)))
    shop = workshop(library=None)
    dialog = shop.open()
    # the user adds a library and presses OK in the dialog cut short
    tools.write_library(tools.local_libraries_folder(str(appdata)), LIBRARY_PATH, [tools.drill(6.6)])
    dialog.ok()
    assert shop.texts == [NO_LIBRARY, NO_LIBRARY]
    assert shop.session.handler_errors == [] and shop.session.operation_tree(shop.setup) == []


def test_chamfer_size_in_inches_queries_millimetres(workshop):
    shop = workshop(units="in", holes=[PLAIN])
    shop.run("chamfer", chamfer="0.25")
    assert shop.texts == ["Warning: Spot Drill \u00f86.35 mm (for Chamfer) not found in selected library. "
                          "Skipping Chamfer.",
                          "No operations created. Check selections, hole types, and tool availability."]


def test_no_document_is_told_by_the_context_helper(workshop):
    shop = workshop()
    dialog = shop.fill("drilling")
    shop.session.app._active_document = None
    dialog.ok()
    assert shop.texts == ["Please open a model file."]


# --- OK in a dialog cut short ---------------------------------------------------------------

NO_DOCUMENT = "No document is open: open a part and activate a CAM setup to make its holes."
NO_CAM_PRODUCT = "This document has no manufacturing data: create a CAM setup to make its holes."
MATERIAL_TABLE_EMPTY = "CRITICAL: Failed to load 'materials' or Material DB is empty."
NOT_BUILT = "This Borvane dialog was not built completely: close it and start Borvane again."
COMMAND_CREATED_FAILED = "Command Created Failed:\n"


def close_the_document(shop, monkeypatch):
    shop.session.app._active_document = None


def a_design_without_manufacturing(shop, monkeypatch):
    shop.session.new_document(name="Bracket", cam_product=False)


def empty_the_table(shop, monkeypatch):
    monkeypatch.setattr(shop.addin.materials, "get_merged_material_db", lambda: {})


def fill_the_table_again(shop, monkeypatch):
    monkeypatch.undo()


def fail_the_unit(shop, monkeypatch):
    shop.session.fail_next("Application.activeProduct")


def fail_the_bore_fields(shop, monkeypatch):
    shop.session.fail_next("CommandInputs.addStringValueInput")


def fail_the_first_check_box(shop, monkeypatch):
    shop.session.fail_next("CommandInputs.addBoolValueInput")


# (before the dialog opens, between opening and OK, the ids the dialog shows, what the
# user is told at opening, and again on OK)
CUT_SHORT = [
    (close_the_document, None, ["logoImage", "whatIsMissing"], [], NO_DOCUMENT),
    (a_design_without_manufacturing, None, ["logoImage", "whatIsMissing"], [], NO_CAM_PRODUCT),
    (empty_the_table, None, ["logoImage"], [MATERIAL_TABLE_EMPTY], MATERIAL_TABLE_EMPTY),
    # the user mends the presets while the dialog stands: still only its first words
    (empty_the_table, fill_the_table_again, ["logoImage"], [MATERIAL_TABLE_EMPTY], MATERIAL_TABLE_EMPTY),
    # failures while the dialog was built: reported then, and OK only asks to start again
    (fail_the_unit, None, [], [COMMAND_CREATED_FAILED], NOT_BUILT),
    (fail_the_bore_fields, None, None, [COMMAND_CREATED_FAILED], NOT_BUILT),
    # before the tapping label was kept: its default does not make the dialog whole
    (fail_the_first_check_box, None, None, [COMMAND_CREATED_FAILED], NOT_BUILT),
]


@pytest.mark.parametrize("before, meanwhile, ids, at_opening, on_ok", CUT_SHORT)
def test_ok_in_a_dialog_cut_short_says_again_why(workshop, monkeypatch, before, meanwhile, ids, at_opening, on_ok):
    shop = workshop(holes=[PLAIN])
    before(shop, monkeypatch)
    dialog = shop.open()
    if ids is not None:
        assert dialog.ids() == ids
    if "whatIsMissing" in dialog.ids():
        box = dialog.input("whatIsMissing")
        assert (box.kind, box.label, box.value) == ("textbox", "", on_ok)
        assert dialog.command.commandInputs.itemById("whatIsMissing").isReadOnly
        assert (dialog.ok_text, dialog.cancel_text) == ("OK", "Close")
    if meanwhile:
        meanwhile(shop, monkeypatch)
    if dialog.is_open:
        dialog.ok()          # a dialog left without inputs has run at once, as in the host
    told = shop.texts
    assert [text[:len(start)] for text, start in zip(told, at_opening)] == at_opening
    assert told[len(at_opening):] == [on_ok]
    assert shop.session.handler_errors == [] and shop.session.operation_tree(shop.setup) == []


@pytest.mark.parametrize("units, thread", [("mm", "M8x1.25 (\u23006.80mm)"), ("in", "1/4-20 UNC (\u23000.201in)")])
@pytest.mark.parametrize("every_direction", [False, True])
def test_a_dialog_without_its_tapping_label_taps_into_the_default_folder(workshop, units, thread, every_direction):
    from borvane_user import M8
    shop = workshop(holes=[M8] if units == "mm" else [((3, 3), [(0.51054, None)])], units=units,
                    library=[tools.spot_drill(10), tools.drill(6.8), tools.tap(8, 1.25),
                             tools.drill(5.1054), tools.tap(6.35, 1.27)])
    dialog = shop.fill("tapping", every_direction=every_direction)
    del shop.addin._commandInputs["_tapping_label"]
    dialog.ok()
    tapped = thread.split(" (")[0]
    assert shop.tree() == {"Tapping H6": ["Center Drill (Tapped Holes)", "Drill For " + thread, "Tap " + tapped]}
    assert shop.texts == ["Borvane completed: 3 operation(s) created!"]


def test_a_dialog_without_a_document_keeps_nothing_of_the_one_before(workshop):
    shop = workshop(holes=[PLAIN])
    shop.open().cancel()
    shop.session.app._active_document = None
    shop.open()
    assert shop.addin._commandInputs == {}
