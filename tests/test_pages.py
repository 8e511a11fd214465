"""The Manage Materials, Machine Settings and Hole Searcher pages worked by a
user through the simulated dialogs, and what they store."""

import contextlib
import json
import os
import pwd
import shutil
import tempfile
from pathlib import Path

import pytest

from borvane_user import MATERIAL, PLAIN, SEARCH, SETTINGS, Workshop, block_in_every_direction
from conftest import settings_module
from simhost import sample

AL6061 = "AL6061 (Al-Mg-Si)"


# The page modules and the commands whose dialogs they fill.
COMMANDS = {"machine_settings": SETTINGS, "manage_materials": MATERIAL, "hole_searcher": SEARCH}


@pytest.fixture
def open_page(session, addin):
    """open_page(module name) -> the Dialog of that page's command, clicked
    on the started add-in's panel."""
    addin.start_addin(None)
    yield lambda name: session.click(COMMANDS[name])
    assert session.handler_errors == []


def boxes(session):
    return list(session.message_boxes)


# --- machine settings ---------------------------------------------------------

SETTINGS_IDS = ["clearanceHeight", "retractHeight", "maxSpindleRpm", "maxFeed", "settingsStatus"]


def settings_file(user_data_dir):
    return user_data_dir / "machine_settings.json"


def test_machine_settings_page_shows_the_defaults(open_page):
    dialog = open_page("machine_settings")
    assert dialog.ids() == SETTINGS_IDS and dialog.ok_text == "Save Settings"
    assert [dialog.value(i) for i in SETTINGS_IDS] == ["50.0", "10.0", "999999", "999999", ""]
    assert [dialog.input(i).label for i in SETTINGS_IDS[:4]] == [
        "Clearance Height (mm)", "Retract Height (mm)", "Max Spindle Speed (rpm)", "Max Feed (mm/min)"]


def test_the_user_changes_the_machine_settings(session, open_page, user_data_dir):
    dialog = open_page("machine_settings")
    dialog.type("maxSpindleRpm", " 12000 ")
    dialog.type("clearanceHeight", "25.5")
    assert dialog.value("settingsStatus") == ""
    dialog.ok()
    assert json.loads(settings_file(user_data_dir).read_text()) == {
        "clearance_height_mm": 25.5, "retract_height_mm": 10.0, "max_spindle_rpm": 12000, "max_feed_mmpm": 999999}
    import machine_settings
    assert machine_settings.get_current_settings()["max_spindle_rpm"] == 12000
    assert open_page("machine_settings").value("maxSpindleRpm") == "12000"
    assert session.message_boxes == []


@pytest.mark.parametrize("field, text, message", [
    ("maxFeed", "fast", "Max Feed (mm/min): 'fast' is not a number."),
    ("clearanceHeight", "0", "Clearance Height (mm) must be greater than 0"),
    ("retractHeight", "80", "the retract height must not be above the clearance height"),
    ("maxSpindleRpm", "inf", "Max Spindle Speed (rpm) must be greater than 0, not inf"),
    # numbers no machine has, and one too large for a float
    ("maxFeed", "9" * 400, "Max Feed (mm/min) must be from 1 to 1000000, not a number of 400 digits"),
    ("maxSpindleRpm", "1e-300", "Max Spindle Speed (rpm) must be from 1 to 1000000, not 1e-300"),
    ("maxFeed", "1e30", "Max Feed (mm/min) must be from 1 to 1000000, not 1e+30"),
    ("maxSpindleRpm", "-" + "9" * 400, "Max Spindle Speed (rpm) must be greater than 0, not a number of 400 digits"),
    ("clearanceHeight", "nan", "Clearance Height (mm) must be greater than 0, not nan"),
    ("clearanceHeight", "1e400", "Clearance Height (mm) must be greater than 0, not inf"),
    ("clearanceHeight", "20000", "Clearance Height (mm) must be from 0.1 to 5000.0, not 20000"),
    ("retractHeight", "1e-300", "Retract Height (mm) must be from 0.1 to 5000.0, not 1e-300"),
    # what the user typed shows as typed, markup signs and all
    ("maxFeed", "<b>5</b>", "Max Feed (mm/min): '<b>5</b>' is not a number."),
])
def test_machine_settings_refuse_bad_values_live_and_on_ok(session, open_page, user_data_dir, field, text, message):
    dialog = open_page("machine_settings")
    dialog.type(field, text)
    assert message in dialog.value("settingsStatus")
    dialog.ok()
    [(text_, title)] = session.message_boxes
    assert text_.startswith("The settings were not saved: ") and message in text_ and title == "Machine Settings"
    assert not settings_file(user_data_dir).exists()


def test_an_unusable_settings_file_is_shown_and_set_aside_on_save(session, open_page, user_data_dir):
    user_data_dir.mkdir(parents=True, exist_ok=True)
    settings_file(user_data_dir).write_text("{broken")
    dialog = open_page("machine_settings")
    assert "cannot be used" in dialog.value("settingsStatus")
    assert dialog.value("maxFeed") == "999999"
    dialog.ok()
    [(note, title)] = session.message_boxes
    assert "was kept as machine_settings.json.corrupt-" in note and title == "Machine Settings"
    assert json.loads(settings_file(user_data_dir).read_text())["max_feed_mmpm"] == 999999


# Within what a machine can have (a spindle of 12345678 rpm is refused).
VALUES_THAT_NEED_EVERY_DIGIT = {
    "clearance_height_mm": 123.4567891, "retract_height_mm": 0.1 + 0.2,
    "max_spindle_rpm": 123457, "max_feed_mmpm": 123456.25}


def test_an_unchanged_save_keeps_every_setting_exactly(open_page, user_data_dir):
    import machine_settings
    machine_settings.save_settings(VALUES_THAT_NEED_EVERY_DIGIT)
    before = settings_file(user_data_dir).read_bytes()
    open_page("machine_settings").ok()
    assert settings_file(user_data_dir).read_bytes() == before
    assert machine_settings.get_current_settings() == VALUES_THAT_NEED_EVERY_DIGIT


# --- machine settings read by a run -------------------------------------------

def test_a_run_is_told_once_per_state_of_an_unusable_settings_file(session, addin, user_data_dir):
    import machine_settings
    user_data_dir.mkdir(parents=True, exist_ok=True)
    path = settings_file(user_data_dir)
    path.write_text('{"max_spindle_rpm": -5}')
    for _ in range(3):                     # one run, three operations
        assert machine_settings.get_current_settings() == machine_settings.DEFAULTS
    [(text, title)] = session.message_boxes
    assert title == "Machine Settings"
    assert str(path) in text and "Max Spindle Speed (rpm) must be greater than 0" in text
    assert "without your machine's spindle speed and feed limits" in text

    path.write_text('{"max_spindle_rpm": -6}')        # another bad state: told again, once
    machine_settings.get_current_settings()
    machine_settings.get_current_settings()
    assert len(session.message_boxes) == 2

    machine_settings.save_settings({"max_spindle_rpm": 8000})   # fixed: nothing to tell
    assert machine_settings.get_current_settings()["max_spindle_rpm"] == 8000
    assert len(session.message_boxes) == 2


def test_the_add_in_tells_an_unusable_settings_file_once_and_goes_on(session, addin, make_library,
                                                                     user_data_dir):
    from simhost import tools
    user_data_dir.mkdir(parents=True, exist_ok=True)
    settings_file(user_data_dir).write_text('{"max_spindle_rpm": "8000"}')
    tool = make_library([tools.drill(10)]).createQuery().execute()[0].tool
    setup = session.add_setup(session.new_document(), "Setup1")
    preset = {"Drilling": {"Vc": 100, "fn_tiers": [[12, 0.15]]}}
    speeds = []
    for _ in range(3):
        op_input = setup.operations.createInput("drill")
        addin._apply_feeds_and_speeds(op_input, tool, preset, "Drilling", session.ui)
        speeds.append(op_input.parameters.itemByName("tool_spindleSpeed").expression)
    assert speeds == ["3183.0"] * 3                     # the defaults: not capped
    [(text, title)] = session.message_boxes
    assert "Max Spindle Speed (rpm) must be a number, not '8000'" in text and title == "Machine Settings"


SETTINGS_NOT_USED = ("Your machine settings file cannot be used: this run's operations have the default heights "
                     "and no spindle speed or feed limits; Machine Settings shows why.")


@pytest.mark.parametrize("every_direction", [False, True], ids=["along the axis", "3+2"])
def test_every_borvane_run_on_an_unusable_settings_file_says_so(session, addin, appdata, user_data_dir,
                                                                 every_direction):
    if every_direction and addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    models = block_in_every_direction() if every_direction else None
    shop = Workshop(session, addin, appdata, models=models)
    user_data_dir.mkdir(parents=True, exist_ok=True)
    settings_file(user_data_dir).write_text("{broken")
    shop.run("drilling", "tapping", "bore", every_direction=every_direction)
    shop.run("drilling", every_direction=every_direction)
    told = [text for text in shop.texts if text.startswith("Borvane cannot use your machine settings")]
    assert len(told) == 1                                   # the box: once for this state of the file
    reports = [text for text in shop.texts if text.startswith("Borvane completed: ")]
    assert len(reports) == 2 and all(report.split("\n").count(SETTINGS_NOT_USED) == 1 for report in reports)

    import machine_settings                                 # mended: the next report is silent on it
    machine_settings.save_settings({"max_spindle_rpm": 8000})
    shop.run("drilling", every_direction=every_direction)
    assert shop.texts[-1].startswith("Borvane completed: ") and SETTINGS_NOT_USED not in shop.texts[-1]
    assert session.handler_errors == []


# A run that makes nothing, with an end mill for its only tool: (the plate's holes, the first line,
# the notes before the settings file's line)
NOTHING_MADE = [
    ([], "No accessible holes found.", []),
    # an M6 under an 11 mm counterbore, Drilling alone ticked
    ([((5, 5), [(1.1, 0.6), (0.5, None)])],
     "No operations created. Check selections, hole types, and tool availability.",
     ["1 hole for M6x1 left out: tick Tapping to make it.",
      "Counterbore \u230011.00mm above tapped holes left uncut: tick Drilling or Bore Milling, or add a tool that "
      "cuts it."]),
]


@pytest.mark.parametrize("holes, first, notes", NOTHING_MADE, ids=["no hole", "no tool"])
def test_a_run_that_makes_nothing_still_tells_its_notes(session, addin, appdata, user_data_dir, holes, first, notes):
    from simhost import tools
    shop = Workshop(session, addin, appdata, holes=holes, library=[tools.flat_end_mill(6)])
    user_data_dir.mkdir(parents=True, exist_ok=True)
    settings_file(user_data_dir).write_text("{broken")
    shop.run("drilling")
    assert shop.texts[-1].split("\n") == [first] + notes + [SETTINGS_NOT_USED]
    assert session.handler_errors == []


@pytest.mark.parametrize("asking", [
    "",                                                                    # a settings module of its own
    "def unused_settings_note():\n    raise OSError('settings folder gone')\n",
    "def unused_settings_note():\n    return 7\n",
])
def test_a_settings_module_that_cannot_say_leaves_the_report_as_it_is(session, workshop, asking):
    shop = workshop(extra={"machine_settings": settings_module() + asking}, holes=[PLAIN])
    shop.run("drilling")
    assert shop.texts == ["Borvane completed: 2 operation(s) created!"]
    assert session.handler_errors == []


def drill_speeds(shop):
    return {op.name: op.parameters["tool_spindleSpeed"]
            for node in session_tree(shop) for op in getattr(node, "children", [node]) if op.name.startswith("Drill")}


def session_tree(shop):
    return shop.session.operation_tree(shop.setup)


def test_a_setting_the_add_in_does_not_know_leaves_the_others_in_force(session, addin, appdata, user_data_dir):
    user_data_dir.mkdir(parents=True, exist_ok=True)
    settings_file(user_data_dir).write_text('{"max_spindle_rpm": 3000, "comment": "cell 2"}')
    shop = Workshop(session, addin, appdata, holes=[PLAIN])
    shop.run("drilling")
    shop.run("drilling")
    assert shop.texts == ["Borvane completed: 2 operation(s) created!"] * 2
    assert drill_speeds(shop) == {"Drill ⌀6.60mm": "3000"}   # 5787 rpm were the file refused

    page = shop.open(SETTINGS)
    assert page.value("maxSpindleRpm") == "3000"
    assert page.value("settingsStatus") == "machine_settings.json also holds 'comment', which no setting reads; " \
                                           "kept as written."
    page.type("maxFeed", "2500")
    page.ok()
    assert json.loads(settings_file(user_data_dir).read_text()) == {
        "clearance_height_mm": 50.0, "retract_height_mm": 10.0, "max_spindle_rpm": 3000, "max_feed_mmpm": 2500,
        "comment": "cell 2"}
    assert len(shop.texts) == 2 and session.handler_errors == []


def test_a_missing_settings_file_is_no_problem(session, addin):
    import machine_settings
    assert machine_settings.get_current_settings() == machine_settings.DEFAULTS
    assert session.message_boxes == []


@pytest.mark.parametrize("fault", ["raise", "falsy"])
def test_telling_never_costs_the_run_its_settings(session, addin, user_data_dir, fault):
    import machine_settings
    user_data_dir.mkdir(parents=True, exist_ok=True)
    settings_file(user_data_dir).write_text("[]")
    session.fail("UserInterface.messageBox", mode=fault)
    assert machine_settings.get_current_settings() == machine_settings.DEFAULTS


def test_the_dialog_reads_the_file_without_the_run_warning(session, open_page, user_data_dir):
    user_data_dir.mkdir(parents=True, exist_ok=True)
    settings_file(user_data_dir).write_text("[]")
    open_page("machine_settings").ok()
    assert all("Borvane cannot use" not in text for text, _ in session.message_boxes)


# --- manage materials ----------------------------------------------------------

MATERIAL_FIELDS = ["drillVc", "drillTiers", "tapVc", "millVc", "millFz"]


def presets_file(user_data_dir):
    return user_data_dir / "custom_materials.json"


def fill(dialog, **texts):
    for field, text in texts.items():
        dialog.type(field, text)


BRONZE_TEXTS = dict(drillVc="60", drillTiers="4:0.05, 12:0.12", tapVc="8.5", millVc="150", millFz="0.035")
BRONZE = {"Drilling": {"Vc": 60, "fn_tiers": [[4, 0.05], [12, 0.12]]}, "Tapping": {"Vc": 8.5},
          "Milling": {"Vc": 150, "fz": 0.035}}


def test_manage_materials_page_as_it_opens(open_page):
    import materials
    dialog = open_page("manage_materials")
    assert dialog.ids(visible_only=True) == (["materialLogoImage", "presetName", "newPresetName"] + MATERIAL_FIELDS
                                             + ["presetStatus"])
    assert dialog.ok_text == "Save and Close"
    assert dialog.items("presetName") == ["<New preset>"] + sorted(materials.BUILT_IN_PRESETS)
    assert dialog.selected("presetName") == "<New preset>"
    assert dialog.value("presetStatus") == "Name a new preset and type its cutting data."


def test_the_user_adds_a_material(session, open_page, user_data_dir):
    dialog = open_page("manage_materials")
    dialog.type("newPresetName", " Bronze ")
    fill(dialog, **BRONZE_TEXTS)
    assert dialog.value("presetStatus") == "OK adds the preset 'Bronze'."
    dialog.ok()
    assert json.loads(presets_file(user_data_dir).read_text()) == {"Bronze": BRONZE}
    import materials
    assert materials.get_merged_material_db()["Bronze"] == BRONZE
    assert "Bronze" in open_page("manage_materials").items("presetName")
    assert session.message_boxes == []


def test_the_user_edits_a_material_and_an_unchanged_save_keeps_it_exactly(open_page, user_data_dir):
    import manage_materials
    precise = dict(BRONZE, Milling={"Vc": 123.45678912, "fz": 0.1 + 0.2})
    manage_materials.add_preset("Bronze", precise)
    dialog = open_page("manage_materials")
    dialog.choose("presetName", "Bronze")
    assert dialog.value("millVc") == "123.45678912" and dialog.value("millFz") == "0.30000000000000004"
    assert dialog.input("deletePreset").visible and not dialog.input("newPresetName").visible
    before = presets_file(user_data_dir).read_bytes()
    dialog.ok()
    assert presets_file(user_data_dir).read_bytes() == before

    dialog = open_page("manage_materials")
    dialog.choose("presetName", "Bronze")
    dialog.type("tapVc", "9")
    dialog.ok()
    import materials
    assert materials.get_merged_material_db()["Bronze"]["Tapping"] == {"Vc": 9}


def test_editing_a_built_in_material_keeps_the_users_copy_and_delete_restores_it(open_page, user_data_dir):
    import materials
    dialog = open_page("manage_materials")
    dialog.choose("presetName", AL6061)
    assert not dialog.input("deletePreset").visible
    assert dialog.value("presetStatus").startswith("Built-in preset")
    assert dialog.value("drillTiers") == "3.0:0.06, 6.0:0.1, 10.0:0.15, 16.0:0.2, 25.0:0.25"
    dialog.type("drillVc", "100")
    dialog.ok()
    assert materials.get_merged_material_db()[AL6061]["Drilling"]["Vc"] == 100

    dialog = open_page("manage_materials")
    dialog.choose("presetName", AL6061)
    dialog.tick("deletePreset")
    assert dialog.value("presetStatus") == "OK deletes your preset '%s' (the built-in values come back)." % AL6061
    dialog.ok()
    assert materials.get_merged_material_db()[AL6061] == materials.BUILT_IN_PRESETS[AL6061]
    assert json.loads(presets_file(user_data_dir).read_text()) == {}


def test_the_user_deletes_a_material(open_page):
    import manage_materials
    import materials
    manage_materials.add_preset("Bronze", BRONZE)
    dialog = open_page("manage_materials")
    dialog.choose("presetName", "Bronze")
    dialog.tick("deletePreset")
    dialog.ok()
    assert "Bronze" not in materials.get_merged_material_db()
    assert "Bronze" not in open_page("manage_materials").items("presetName")


@pytest.mark.parametrize("name, texts, message", [
    ("Bronze", dict(BRONZE_TEXTS, drillVc="fast"), "Drilling Vc (m/min): 'fast' is not a number."),
    ("Bronze", dict(BRONZE_TEXTS, millFz="-1"), "Milling fz (mm/tooth) must be greater than 0"),
    ("Bronze", dict(BRONZE_TEXTS, drillVc="nan"), "Drilling Vc (m/min) must be greater than 0"),
    ("Bronze", dict(BRONZE_TEXTS, drillTiers="12:0.1, 4:0.05"), "small to large"),
    ("Bronze", dict(BRONZE_TEXTS, drillTiers="4-0.05"), "Feed tier '4-0.05'"),
    # numbers no tool has, and one too large for a float
    ("Bronze", dict(BRONZE_TEXTS, drillVc="9" * 400),
     "Drilling Vc (m/min) must be from 0.1 to 10000.0, not a number of 400 digits"),
    ("Bronze", dict(BRONZE_TEXTS, millFz="1e-300"), "Milling fz (mm/tooth) must be from 0.0001 to 10.0, not 1e-300"),
    ("Bronze", dict(BRONZE_TEXTS, tapVc="inf"), "Tapping Vc (m/min) must be greater than 0, not inf"),
    ("Bronze", dict(BRONZE_TEXTS, drillTiers="4:0.05, 1e400:0.1"),
     "feed tier tool diameter (mm) must be greater than 0, not inf"),
    ("Bronze", dict(BRONZE_TEXTS, drillTiers="4:0.05, %s:0.1" % ("9" * 400)),
     "feed tier tool diameter (mm) must be from 0.01 to 1000.0, not a number of 400 digits"),
    ("Bronze", dict(BRONZE_TEXTS, drillTiers="4:-0.05"), "feed tier feed (mm/rev) must be greater than 0, not -0.05"),
    ("Bronze", dict(BRONZE_TEXTS, millVc="1e300"), "Milling Vc (m/min) must be from 0.1 to 10000.0, not 1e+300"),
    ("   ", BRONZE_TEXTS, "a preset needs a name"),
    ("<New preset>", BRONZE_TEXTS, "'<New preset>' cannot be the name of a preset."),
    ("Copper", BRONZE_TEXTS, "exists already"),
])
def test_a_material_that_cannot_be_saved_is_told_live_and_on_ok(session, open_page, user_data_dir,
                                                                 name, texts, message):
    import manage_materials
    manage_materials.add_preset("Copper", BRONZE)
    before = presets_file(user_data_dir).read_bytes()
    dialog = open_page("manage_materials")
    dialog.type("newPresetName", name)
    fill(dialog, **texts)
    assert dialog.value("presetStatus").startswith("OK would refuse this: ")
    assert message in dialog.value("presetStatus")
    dialog.ok()
    [(text, title)] = session.message_boxes
    assert text.startswith("Nothing was saved: ") and message in text and title == "Manage Materials"
    assert presets_file(user_data_dir).read_bytes() == before


@pytest.mark.parametrize("name", ["<b>Bronze</b>", "Brass & Bronze", "a<br>b", "1 < 2 > 0"])
def test_names_with_markup_signs_show_as_typed(session, open_page, name):
    import materials
    dialog = open_page("manage_materials")
    dialog.type("newPresetName", name)
    fill(dialog, **BRONZE_TEXTS)
    assert dialog.value("presetStatus") == "OK adds the preset '%s'." % name
    dialog.ok()
    assert materials.get_merged_material_db()[name] == BRONZE
    dialog = open_page("manage_materials")
    dialog.choose("presetName", name)
    assert dialog.value("presetStatus") == "Your own preset."
    assert session.message_boxes == []


def test_an_unusable_presets_file_is_shown_and_set_aside_on_save(session, open_page, user_data_dir):
    user_data_dir.mkdir(parents=True, exist_ok=True)
    presets_file(user_data_dir).write_text('["Bronze"]')
    dialog = open_page("manage_materials")
    assert "cannot be used" in dialog.value("presetStatus")
    dialog.type("newPresetName", "Copper")
    fill(dialog, **BRONZE_TEXTS)
    dialog.ok()
    [(note, _)] = session.message_boxes
    assert "custom_materials.json.corrupt-" in note
    assert list(json.loads(presets_file(user_data_dir).read_text())) == ["Copper"]


def test_a_preset_key_the_add_in_does_not_read_is_named_on_the_page_and_kept(session, addin, appdata,
                                                                               user_data_dir):
    """As the Machine Settings page names a stray setting: one rule for both
    files. The preset is offered and cuts as its values say."""
    user_data_dir.mkdir(parents=True, exist_ok=True)
    noted = dict(BRONZE, Reaming={"Vc": 12}, Drilling=dict(BRONZE["Drilling"], coolant="through"))
    presets_file(user_data_dir).write_text(json.dumps({"Bronze": noted, "Tin": BRONZE}))
    shop = Workshop(session, addin, appdata, holes=[PLAIN])
    shop.run("drilling", material="Bronze")
    assert shop.texts == ["Borvane completed: 2 operation(s) created!"]
    # 60 m/min on the 6.6 mm drill
    assert drill_speeds(shop) == {"Drill \u23006.60mm": "2894.0"}

    page = shop.open(MATERIAL)
    assert "Bronze" in page.items("presetName")
    assert page.value("presetStatus") == (
        "custom_materials.json also holds 'Reaming' in preset 'Bronze', 'coolant' under Drilling in preset "
        "'Bronze', which no cutting data reads; kept as written.\nName a new preset and type its cutting data.")
    page.choose("presetName", "Bronze")
    page.type("tapVc", "9")
    page.ok()
    assert json.loads(presets_file(user_data_dir).read_text()) == {
        "Bronze": dict(noted, Tapping={"Vc": 9}), "Tin": BRONZE}
    assert len(shop.texts) == 1 and session.handler_errors == []


def test_a_bad_preset_leaves_the_users_other_presets_offered(session, addin, appdata, user_data_dir):
    user_data_dir.mkdir(parents=True, exist_ok=True)
    bad = dict(BRONZE, Tapping={"Vc": -8.5})
    presets_file(user_data_dir).write_text(json.dumps({"Bronze": bad, "Brass 2": BRONZE, "Tin": BRONZE}))
    shop = Workshop(session, addin, appdata, holes=[PLAIN])

    # offered in Borvane, the bad one named in one box for this state of the file
    dialog = shop.fill("drilling", material="Brass 2")
    assert dialog.items("materialPreset") == sorted([*__import__("materials").BUILT_IN_PRESETS, "Brass 2", "Tin"])
    dialog.ok()
    shop.run("drilling", material="Tin")
    [(box, title)] = [b for b in shop.boxes if not b[0].startswith("Borvane completed: ")]
    assert title == "Manage Materials" and box == (
        "Borvane cannot use some of your material presets:\n"
        "%s holds 1 preset that cannot be used and is not offered:\n"
        "preset 'Bronze': Tapping Vc (m/min) must be greater than 0, not -8.5\n"
        "It stays in the file as written: mend it there, or save a preset of its name in Manage Materials.\n\n"
        "Your other presets are offered as usual." % presets_file(user_data_dir))
    assert shop.texts.count("Borvane completed: 2 operation(s) created!") == 2

    # the page names it too; a save keeps it as written, a preset of its name replaces it
    page = shop.open(MATERIAL)
    assert "preset 'Bronze': Tapping Vc (m/min) must be greater than 0" in page.value("presetStatus")
    assert "Bronze" not in page.items("presetName") and "Tin" in page.items("presetName")
    page.choose("presetName", "Tin")
    page.tick("deletePreset")
    page.ok()
    assert json.loads(presets_file(user_data_dir).read_text()) == {"Bronze": bad, "Brass 2": BRONZE}
    page = shop.open(MATERIAL)
    page.type("newPresetName", "Bronze")
    fill(page, **BRONZE_TEXTS)
    page.ok()
    assert json.loads(presets_file(user_data_dir).read_text()) == {"Bronze": BRONZE, "Brass 2": BRONZE}
    assert shop.open(MATERIAL).value("presetStatus") == "Name a new preset and type its cutting data."
    assert len(shop.texts) == 3 and [p.name for p in user_data_dir.iterdir()] == ["custom_materials.json"]
    assert session.handler_errors == []


# --- a data folder that cannot be written ----------------------------------------

def change_settings(dialog):
    dialog.type("maxSpindleRpm", "12000")


def add_bronze(dialog):
    dialog.type("newPresetName", "Bronze")
    fill(dialog, **BRONZE_TEXTS)


# page -> (how the user changes something, the file it keeps, what is said first, the title)
SAVING_PAGES = {
    "machine_settings": (change_settings, "machine_settings.json", "The settings were not saved: ", "Machine Settings"),
    "manage_materials": (add_bronze, "custom_materials.json", "The presets were not saved: ", "Manage Materials"),
}


def full_disk(monkeypatch):
    import errno
    import os

    def no_space(fd):
        raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))
    monkeypatch.setattr(os, "fsync", no_space)


@pytest.fixture
def open_tmp():
    """A folder every user may open (pytest's own are the test runner's alone)."""
    folder = Path(tempfile.mkdtemp(prefix="borvane-"))
    folder.chmod(0o755)
    yield folder
    for inner, _, _ in os.walk(folder):
        os.chmod(inner, 0o755)
    shutil.rmtree(folder)


@contextlib.contextmanager
def with_the_rights_of_a_user(without_rights):
    """Root opens every folder: what must meet a closed one runs as `nobody`
    for as long as it takes, then the test's own rights come back."""
    if not without_rights or os.geteuid() != 0:
        yield
        return
    try:
        nobody = pwd.getpwnam("nobody").pw_uid
    except KeyError:
        pytest.skip("the tests run as root and there is no user 'nobody' to run a save without rights")
    os.seteuid(nobody)
    try:
        yield
    finally:
        os.seteuid(0)


def keep_notes_in_a_file(place):
    place.write_text("the user's own notes")
    return place


def keep_notes_in_a_closed_folder(place):
    place.mkdir()
    (place / "notes.txt").write_text("the user's own notes")
    place.chmod(0)
    return place / "notes.txt"


# where -> (how the user's place is made, giving the file of their notes; the data folder under it;
#           whether the save runs as a user without rights)
DATA_FOLDER_PLACES = {
    "a file": (keep_notes_in_a_file, "", False),
    "under a file": (keep_notes_in_a_file, "Borvane", False),
    "under a folder the user may not open": (keep_notes_in_a_closed_folder, "Borvane", True),
}


@pytest.mark.parametrize("page", SAVING_PAGES)
@pytest.mark.parametrize("where, why", [
    ("a file", "the data folder {folder} (named by BORVANE_DATA_DIR) is a file, not a folder."),
    ("under a file", "the data folder {folder} (named by BORVANE_DATA_DIR) lies under {data}, which is a file, "
                     "not a folder."),
    ("under a folder the user may not open",
     "the data folder {folder} (named by BORVANE_DATA_DIR) lies under {data}, which you may not open."),
])
def test_a_data_folder_that_cannot_be_written_is_told_and_kept(session, open_page, open_tmp, monkeypatch, page,
                                                               where, why):
    change, _, said, title = SAVING_PAGES[page]
    make, below, without_rights = DATA_FOLDER_PLACES[where]
    place = open_tmp / "user-data"
    notes = make(place)
    folder = place / below if below else place
    monkeypatch.setenv("BORVANE_DATA_DIR", str(folder))
    dialog = open_page(page)
    change(dialog)
    with with_the_rights_of_a_user(without_rights):
        dialog.ok()
    assert session.message_boxes == [(said + why.format(folder=folder, data=place), title)]
    assert notes.read_text() == "the user's own notes"
    assert [p.name for p in open_tmp.iterdir()] == ["user-data"]


@pytest.mark.parametrize("page", SAVING_PAGES)
@pytest.mark.parametrize("before", ["{}", "{broken"])
def test_a_full_disk_leaves_the_saved_file_as_it_was(session, open_page, user_data_dir, monkeypatch, page, before):
    change, name, said, _ = SAVING_PAGES[page]
    user_data_dir.mkdir(parents=True, exist_ok=True)
    (user_data_dir / name).write_text(before)
    dialog = open_page(page)
    change(dialog)
    full_disk(monkeypatch)
    dialog.ok()
    [(text, _)] = session.message_boxes
    assert text == said + "the disk that holds the data folder %s (named by BORVANE_DATA_DIR) is full." % (
        user_data_dir)
    # neither replaced nor set aside, and no half-written file beside it
    assert [p.name for p in user_data_dir.iterdir()] == [name]
    assert (user_data_dir / name).read_text() == before


# --- hole searcher -----------------------------------------------------------

# The sample's holes that open only from below (the parts of its through holes below a wider groove,
# a blind hole from the bottom face, a through hole under its clamp), as every report of it tells them.
# Past a groove the part from below is named by its sizes; the hole under a clamp is told by it.
SAMPLE_FROM_BELOW = [
    "the \u23006.60mm part of 1 hole below a \u230010.00mm groove opens only from below the setup and needs the part"
    " turned over.",
    "the \u230020.00mm part of 1 hole below a \u230021.20mm groove opens only from below the setup and needs the part"
    " turned over.",
    "1 hole opens only from below the setup and needs the part turned over."]
SAMPLE_CLAMPED = ["1 hole blocked by a fixture above it was left out."]

def test_hole_searcher_lists_the_holes_of_the_active_setup(session, open_page):
    doc = session.new_document()
    _, models, fixtures = sample.build()
    setup = session.add_setup(doc, "Plate Op1", models=models, fixtures=fixtures)
    operations_before = session.operation_tree(setup)
    dialog = open_page("hole_searcher")
    assert dialog.ids() == ["searcherLogoImage", "holeReport"]
    info = dialog.input("holeReport")
    assert (info.kind, info.visible) == ("textbox", True)
    assert dialog.command.commandInputs.itemById("holeReport").isReadOnly
    lines = info.value.split("\n")
    assert lines[0].startswith("Plate Op1: ") and lines[0].endswith(" holes along the setup's axis")
    total = int(lines[0].split(": ")[1].split()[0])
    told = len(SAMPLE_FROM_BELOW + SAMPLE_CLAMPED)
    assert sum(int(line.split(" × ")[0]) for line in lines[1:-told]) == total
    assert lines[1] == "6 × Simple Hole ⌀6.6 mm, no thread"  # the relief hole among them, its upper part
    assert lines[-told:] == SAMPLE_FROM_BELOW + SAMPLE_CLAMPED
    assert {"3 × Counterbore ⌀11 / 6.6 mm, no thread", "3 × Simple Hole ⌀6.8 mm, thread M8x1.25",
            "1 × Counterbore ⌀12 / 6.8 mm, thread M8x1.25", "2 × Simple Hole ⌀30 mm, no thread"} <= set(lines)
    assert session.operation_tree(setup) == operations_before
    assert session.message_boxes == []


def test_hole_searcher_in_an_inch_document(session, open_page):
    doc = session.new_document(units="in")
    _, models, fixtures = sample.build()
    session.add_setup(doc, "Setup1", models=models, fixtures=fixtures)
    lines = open_page("hole_searcher").value("holeReport").split("\n")
    assert any("⌀0.2598 in" in line for line in lines)       # 6.6 mm


@pytest.mark.parametrize("situation, line", [
    ("no document", "No document is open. Open a part and activate a CAM setup to list its holes."),
    ("no setup", "No CAM setup is active. Activate the setup whose holes you want listed."),
    ("inactive setup", "No CAM setup is active. Activate the setup whose holes you want listed."),
    ("no model", "The active setup 'Setup1' has no models."),
    ("no hole", "No drillable hole was found along the axis of the setup 'Setup1'."),
])
def test_hole_searcher_says_why_there_is_nothing_to_list(session, open_page, situation, line):
    from simhost import parts
    if situation != "no document":
        doc = session.new_document()
        if situation != "no setup":
            design = parts.Design()
            plate = design.root.box(0, 0, 0, 10, 8, 2, name="Plate")
            models = [] if situation == "no model" else [plate.brep]
            session.add_setup(doc, "Setup1", active=situation != "inactive setup", models=models)
    assert open_page("hole_searcher").value("holeReport") == line
    assert session.message_boxes == []


def test_hole_searcher_reports_a_host_failure_in_its_page(session, open_page):
    doc = session.new_document()
    _, models, fixtures = sample.build()
    session.add_setup(doc, "Setup1", models=models, fixtures=fixtures)
    session.fail_next("Setup.workCoordinateSystem")
    assert open_page("hole_searcher").value("holeReport").startswith(
        "The holes could not be listed: simulated host failure: Setup.workCoordinateSystem")


# --- absurd numbers in the user's files -----------------------------------------

NINES = "9" * 400


def presets_with(drill_vc="60", fz="0.035", tier_dia="12"):
    """custom_materials.json text of one preset whose numbers are given as JSON text."""
    return ('{"Bronze": {"Drilling": {"Vc": %s, "fn_tiers": [[4, 0.05], [%s, 0.12]]}, "Tapping": {"Vc": 8.5}, '
            '"Milling": {"Vc": 150, "fz": %s}}}' % (drill_vc, tier_dia, fz))


# (file, content, what the page and the run's message say of it)
ABSURD_FILES = [
    ("machine_settings.json", '{"max_feed_mmpm": %s}' % NINES,
     "Max Feed (mm/min) must be from 1 to 1000000, not a number of 400 digits"),
    ("machine_settings.json", '{"max_spindle_rpm": 1e-300}',
     "Max Spindle Speed (rpm) must be from 1 to 1000000, not 1e-300"),
    ("machine_settings.json", '{"clearance_height_mm": NaN}', "Clearance Height (mm) must be greater than 0, not nan"),
    ("machine_settings.json", '{"retract_height_mm": 1e999}', "Retract Height (mm) must be greater than 0, not inf"),
    ("machine_settings.json", '{"max_feed_mmpm": -Infinity}', "Max Feed (mm/min) must be greater than 0, not -inf"),
    ("custom_materials.json", presets_with(drill_vc=NINES),
     "Drilling Vc (m/min) must be from 0.1 to 10000.0, not a number of 400 digits"),
    ("custom_materials.json", presets_with(fz="1e-300"), "Milling fz (mm/tooth) must be from 0.0001 to 10.0, not 1e-300"),
    ("custom_materials.json", presets_with(tier_dia="Infinity"),
     "feed tier tool diameter (mm) must be greater than 0, not inf"),
    ("custom_materials.json", presets_with(drill_vc="-" + NINES),
     "Drilling Vc (m/min) must be greater than 0, not a number of 400 digits"),
    ("custom_materials.json", "[" * 100000 + "]" * 100000, "maximum recursion depth exceeded"),
]

PAGE_OF_FILE = {"machine_settings.json": "machine_settings", "custom_materials.json": "manage_materials"}

# What a file of absurd numbers costs the user: the box a run shows once, the
# line every report gives, and what a save from its page does with it. A
# presets file that is still a mapping of presets loses only the bad one.
WHOLE_FILE_LOST = {
    "machine_settings.json": ("Borvane cannot use your machine settings:\n", "\n" + SETTINGS_NOT_USED, "set aside"),
    "custom_materials.json": ("Borvane cannot use your material presets:\n", "", "set aside"),
}
ONE_PRESET_LOST = ("Borvane cannot use some of your material presets:\n", "", "kept")


def what_is_lost(file_name, content):
    return ONE_PRESET_LOST if content.startswith('{"Bronze"') else WHOLE_FILE_LOST[file_name]


@pytest.mark.parametrize("file_name, content, reason", ABSURD_FILES,
                         ids=["%s-%d" % (case[0].split(".")[0], i) for i, case in enumerate(ABSURD_FILES)])
def test_a_file_with_absurd_numbers_is_an_unusable_file(session, addin, appdata, user_data_dir,
                                                        file_name, content, reason):
    warning, report_line, on_save = what_is_lost(file_name, content)
    user_data_dir.mkdir(parents=True, exist_ok=True)
    path = user_data_dir / file_name
    path.write_text(content)
    shop = Workshop(session, addin, appdata, holes=[PLAIN])

    # Borvane opens and runs on the defaults, tells of the file once in a box
    # and in every report made from default settings
    dialog = shop.fill("drilling")
    assert dialog.items("materialPreset") == sorted(__import__("materials").BUILT_IN_PRESETS)
    dialog.ok()
    shop.run("drilling")
    told = [text for text in shop.texts if text.startswith(warning)]
    assert len(told) == 1 and str(path) in told[0] and reason in told[0]
    assert [text for text in shop.texts if text.startswith("Borvane completed: ")] == [
        "Borvane completed: 2 operation(s) created!" + report_line] * 2

    # its page opens and says why on its status line; a save sets an
    # unusable file aside, and keeps a bad preset as it was written
    page = shop.open(COMMANDS[PAGE_OF_FILE[file_name]])
    status = page.value(page.ids()[-1])
    assert "cannot be used" in status and reason in status
    if file_name == "custom_materials.json":
        page.type("newPresetName", "Copper")
        fill(page, **BRONZE_TEXTS)
    before = len(shop.texts)
    page.ok()
    if on_save == "set aside":
        [note] = shop.texts[before:]
        assert "was kept as %s.corrupt-" % file_name in note
        assert [p.read_text() for p in user_data_dir.glob(file_name + ".corrupt-*")] == [content]
    else:
        assert shop.texts[before:] == [] and [p.name for p in user_data_dir.iterdir()] == [file_name]
        assert json.loads(path.read_text()) == dict(json.loads(content), Copper=BRONZE)
    assert session.handler_errors == []


def test_hole_searcher_says_how_many_holes_it_could_not_check(session, open_page):
    doc = session.new_document()
    _, models, fixtures = sample.build()
    session.add_setup(doc, "Setup1", models=models, fixtures=fixtures)
    complete = open_page("hole_searcher").value("holeReport").split("\n")
    session.fail_next("Component.findBRepUsingRay", times=2)  # cast either way along the line
    lines = open_page("hole_searcher").value("holeReport").split("\n")
    total = int(complete[0].split(": ")[1].split()[0])
    assert lines[0] == complete[0].replace(str(total), str(total - 1), 1)
    assert lines[-5:] == SAMPLE_FROM_BELOW + ["1 hole could not be checked for a free approach and was left out."] + \
        SAMPLE_CLAMPED
