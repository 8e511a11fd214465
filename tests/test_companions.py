import json
import os
import re

import pytest

import iso_threads
import machine_settings
import manage_materials
import materials
import un_threads
import user_data
from dialog_text import number_text, parse_number

GOOD = materials.make_preset(90.0, [[4.0, 0.05], [12.0, 0.12]], 15.0, 200.0, 0.04)
AL6061 = "AL6061 (Al-Mg-Si)"


@pytest.fixture(autouse=True)
def data_dir(tmp_path, monkeypatch):
    monkeypatch.setenv(user_data.DATA_DIR_VARIABLE, str(tmp_path))
    return tmp_path


def presets_file(data_dir):
    return data_dir / materials.CUSTOM_PRESETS_FILE


# --- storage -------------------------------------------------------------

def test_data_dir_follows_the_variable(data_dir):
    assert user_data.data_dir() == data_dir
    manage_materials.add_preset("Bronze", GOOD)
    assert json.loads(presets_file(data_dir).read_text()) == {"Bronze": GOOD}


def test_data_dir_defaults_to_a_borvane_folder(monkeypatch):
    monkeypatch.delenv(user_data.DATA_DIR_VARIABLE)
    assert user_data.data_dir().name == "Borvane"


def test_save_leaves_only_the_finished_file(data_dir):
    manage_materials.add_preset("Bronze", GOOD)
    manage_materials.add_preset("Copper", GOOD)
    assert [p.name for p in data_dir.iterdir()] == [materials.CUSTOM_PRESETS_FILE]


def test_a_failed_write_keeps_the_old_file(data_dir, monkeypatch):
    manage_materials.add_preset("Bronze", GOOD)
    before = presets_file(data_dir).read_bytes()

    def broken_replace(source, target):
        raise OSError("disk full")

    monkeypatch.setattr(os, "replace", broken_replace)
    with pytest.raises(user_data.NotSaved, match="cannot be written: disk full"):
        manage_materials.add_preset("Copper", GOOD)
    assert presets_file(data_dir).read_bytes() == before
    assert [p.name for p in data_dir.iterdir()] == [materials.CUSTOM_PRESETS_FILE]


UNUSABLE_FILES = [
    b"{not json",
    b"\xff\xfe garbage",
    b"[1, 2, 3]",
    # deeper than the JSON reader follows
    b"[" * 100000 + b"]" * 100000,
]


@pytest.mark.parametrize("content", UNUSABLE_FILES)
def test_an_unusable_file_is_reported_and_left_alone(data_dir, content):
    presets_file(data_dir).write_bytes(content)
    presets, problem = materials.load_custom_presets()
    assert presets == {}
    assert str(presets_file(data_dir)) in problem
    assert materials.get_merged_material_db() == materials.BUILT_IN_PRESETS
    assert presets_file(data_dir).read_bytes() == content


@pytest.mark.parametrize("content", UNUSABLE_FILES)
def test_saving_over_an_unusable_file_moves_it_aside_and_says_so(data_dir, content):
    presets_file(data_dir).write_bytes(content)
    note = manage_materials.add_preset("Copper", GOOD)
    aside = [p for p in data_dir.iterdir() if p.name.startswith(materials.CUSTOM_PRESETS_FILE + ".corrupt-")]
    assert len(aside) == 1 and aside[0].read_bytes() == content
    assert aside[0].name in note
    assert materials.load_custom_presets() == ({"Copper": GOOD}, None)


# name -> a preset its check refuses, and what the user is told of it
FAILING_PRESETS = [
    ("Bronze", materials.make_preset(-5.0, [[4.0, 0.05]], 15.0, 200.0, 0.04),
     "preset 'Bronze': Drilling Vc (m/min) must be greater than 0, not -5.0"),
    ("Bronze", materials.make_preset(90.0, [], 15.0, 200.0, 0.04), "preset 'Bronze': Drilling needs at least one"),
    ("Bronze", materials.make_preset("fast", [[4.0, 0.05]], 15.0, 200.0, 0.04), "preset 'Bronze': Drilling Vc"),
    # an int too large for a float, numbers no tool has, and JSON's own inf
    ("Bronze", materials.make_preset(10 ** 400, [[4.0, 0.05]], 15.0, 200.0, 0.04), "Drilling Vc (m/min) must be"),
    ("Bronze", materials.make_preset(90.0, [[4.0, 1e-300]], 15.0, 200.0, 0.04), "feed tier feed (mm/rev) must be"),
    ("Bronze", materials.make_preset(90.0, [[4.0, 0.05]], 15.0, 1e300, 0.04), "Milling Vc (m/min) must be"),
    ("Bronze", materials.make_preset(90.0, [[float("inf"), 0.05]], 15.0, 200.0, 0.04), "not inf"),
    ("Bronze", 5, "preset 'Bronze': needs the cutting data of Drilling, Tapping, Milling"),
    # a key no cutting data has is no fault, a missing operation type is
    ("Bronze", {"Drilling": GOOD["Drilling"], "comment": "x"}, "needs the cutting data of Drilling, Tapping, Milling"),
    (" Bronze", GOOD, "the name ' Bronze' starts or ends with spaces"),
    ("", GOOD, "a preset needs a name"),
]


# A preset as a later version or the user's own hand may write it: keys no cutting data has, at the top
# and inside an operation type's data.
NOTED = dict(GOOD, Reaming={"Vc": 12.0}, comment="cell 2",
             Drilling=dict(GOOD["Drilling"], coolant="through"), Tapping={"note": [1, None], "Vc": 15.0})


def test_a_key_no_cutting_data_has_is_kept_and_not_read_as_in_the_settings_file(data_dir):
    path = presets_file(data_dir)
    path.write_text(json.dumps({"Noted": NOTED}))
    # offered, and the run reads its cutting data alone
    assert materials.load_custom_presets() == ({"Noted": NOTED}, None)
    assert materials.get_merged_material_db()["Noted"] == NOTED
    assert materials.unread_keys(NOTED) == ["'Reaming'", "'comment'", "'coolant' under Drilling",
                                            "'note' under Tapping"]
    # kept through another preset's save, and through an edit of its own values
    manage_materials.add_preset("Tin", GOOD)
    assert json.loads(path.read_text()) == {"Noted": NOTED, "Tin": GOOD}
    edited = materials.make_preset(95.0, [[4.0, 0.05]], 16.0, 210.0, 0.05)
    manage_materials.edit_preset("Noted", edited)
    assert json.loads(path.read_text())["Noted"] == dict(
        edited, Reaming={"Vc": 12.0}, comment="cell 2", Drilling=dict(edited["Drilling"], coolant="through"),
        Tapping={"note": [1, None], "Vc": 16.0})
    # an edit that changes nothing writes the file as it was
    before = path.read_bytes()
    texts = manage_materials.preset_texts(materials.load_custom_presets()[0]["Noted"])
    manage_materials.edit_preset("Noted", manage_materials.preset_from_texts(texts))
    assert path.read_bytes() == before


@pytest.mark.parametrize("name, preset, reason", FAILING_PRESETS)
def test_a_failing_preset_leaves_the_others_offered_and_is_named(data_dir, name, preset, reason):
    content = json.dumps({"Brass 2": GOOD, name: preset, "Copper": GOOD}).encode()
    presets_file(data_dir).write_bytes(content)
    presets, problem = materials.load_custom_presets()
    assert presets == {"Brass 2": GOOD, "Copper": GOOD}
    assert problem.startswith("%s holds 1 preset that cannot be used and is not offered:\n" % presets_file(data_dir))
    assert reason in problem
    assert set(materials.get_merged_material_db()) == set(materials.BUILT_IN_PRESETS) | {"Brass 2", "Copper"}
    assert presets_file(data_dir).read_bytes() == content


@pytest.mark.parametrize("name, preset, reason", FAILING_PRESETS)
def test_a_save_keeps_a_failing_preset_as_written(data_dir, name, preset, reason):
    presets_file(data_dir).write_text(json.dumps({name: preset, "Copper": GOOD}))
    assert manage_materials.add_preset("Tin", GOOD) is None
    manage_materials.delete_preset("Copper")
    assert json.loads(presets_file(data_dir).read_text()) == {name: preset, "Tin": GOOD}
    assert [p.name for p in data_dir.iterdir()] == [materials.CUSTOM_PRESETS_FILE]


def test_every_failing_preset_is_named_and_a_new_one_of_its_name_replaces_it(data_dir):
    bad = materials.make_preset(-5.0, [[4.0, 0.05]], 15.0, 200.0, 0.04)
    presets_file(data_dir).write_text(json.dumps({"Bronze": bad, "Tin": 7, "Copper": GOOD}))
    presets, problem = materials.load_custom_presets()
    assert presets == {"Copper": GOOD}
    assert "holds 2 presets that cannot be used and are not offered:\npreset 'Bronze': " in problem
    assert "\npreset 'Tin': " in problem and problem.endswith(
        "They stay in the file as written: mend them there, or save presets of their names in Manage Materials.")
    manage_materials.add_preset("Bronze", GOOD)
    presets, failed, problem = materials.read_custom_presets()
    assert (presets, failed) == ({"Bronze": GOOD, "Copper": GOOD}, {"Tin": 7}) and "holds 1 preset" in problem


def test_a_second_unusable_file_gets_its_own_aside_name(data_dir):
    for _ in range(2):
        presets_file(data_dir).write_bytes(b"{broken")
        manage_materials.add_preset("Copper", GOOD)
        manage_materials.delete_preset("Copper")
    assert len([p for p in data_dir.iterdir() if ".corrupt-" in p.name]) == 2


# --- material presets ----------------------------------------------------

def test_built_in_presets_are_sound():
    assert AL6061 in materials.BUILT_IN_PRESETS
    for preset in materials.BUILT_IN_PRESETS.values():
        materials.check_preset(preset)


def test_user_presets_add_to_and_replace_built_ins():
    manage_materials.add_preset("  Bronze ", GOOD)
    manage_materials.edit_preset(AL6061, GOOD)
    merged = materials.get_merged_material_db()
    assert merged["Bronze"] == GOOD and merged[AL6061] == GOOD
    assert set(merged) == set(materials.BUILT_IN_PRESETS) | {"Bronze"}
    manage_materials.delete_preset(AL6061)
    assert materials.get_merged_material_db()[AL6061] == materials.BUILT_IN_PRESETS[AL6061]


def test_merged_table_is_a_copy():
    materials.get_merged_material_db()[AL6061]["Drilling"]["Vc"] = 1.0
    assert materials.get_merged_material_db()[AL6061]["Drilling"]["Vc"] != 1.0


def bad_preset(**changes):
    preset = json.loads(json.dumps(GOOD))
    for path, value in changes.items():
        operation_type, key = path.split("_", 1)
        preset[operation_type][key] = value
    return preset


@pytest.mark.parametrize("preset, message", [
    (bad_preset(Drilling_Vc=0.0), "Drilling Vc"),
    (bad_preset(Tapping_Vc=-3.0), "Tapping Vc"),
    (bad_preset(Milling_fz=float("nan")), "Milling fz"),
    (bad_preset(Milling_Vc=True), "Milling Vc"),
    (bad_preset(Drilling_Vc="120"), "Drilling Vc"),
    (bad_preset(Drilling_fn_tiers=None), "at least one feed tier"),
    (bad_preset(Drilling_fn_tiers=[]), "at least one feed tier"),
    (bad_preset(Drilling_fn_tiers=[[6.0, 0.1], [3.0, 0.05]]), "small to large"),
    (bad_preset(Drilling_fn_tiers=[[3.0, 0.05], [3.0, 0.1]]), "small to large"),
    (bad_preset(Drilling_fn_tiers=[[-3.0, 0.05]]), "diameter"),
    (bad_preset(Drilling_fn_tiers=[[3.0, 0.0]]), "feed"),
    (bad_preset(Drilling_fn_tiers=[[3.0]]), "pair"),
    (bad_preset(Drilling_Vc=-10 ** 400), "Drilling Vc"),
    (bad_preset(Milling_fz=11.0), "Milling fz"),
    (bad_preset(Drilling_fn_tiers=[[3.0, 0.05], [10 ** 400, 0.1]]), "diameter"),
    ({"Drilling": GOOD["Drilling"], "Tapping": GOOD["Tapping"]}, "Milling"),
])
def test_bad_presets_are_refused_and_nothing_is_written(data_dir, preset, message):
    with pytest.raises(ValueError, match=message):
        manage_materials.add_preset("Bronze", preset)
    assert not presets_file(data_dir).exists()


@pytest.mark.parametrize("action, args, message", [
    (manage_materials.add_preset, ("   ", GOOD), "name"),
    (manage_materials.add_preset, ("Bronze", GOOD), "exists already"),
    (manage_materials.edit_preset, ("Unobtainium", GOOD), "no preset"),
    (manage_materials.delete_preset, (AL6061,), "built in"),
    (manage_materials.delete_preset, ("Unobtainium",), "no custom preset"),
])
def test_preset_actions_refuse_what_cannot_be_done(action, args, message):
    manage_materials.add_preset("Bronze", GOOD)
    with pytest.raises(ValueError, match=message):
        action(*args)
    assert materials.load_custom_presets() == ({"Bronze": GOOD}, None)


def test_dialog_texts_round_trip():
    texts = manage_materials.preset_texts(materials.BUILT_IN_PRESETS[AL6061])
    assert texts["drillTiers"].startswith("3.0:0.06, 6.0:0.1")
    assert manage_materials.preset_from_texts(texts) == materials.BUILT_IN_PRESETS[AL6061]


@pytest.mark.parametrize("field, text, message", [
    ("drillVc", "fast", "Drilling Vc"),
    ("millFz", "", "Milling fz"),
    ("drillTiers", "3-0.05", "3-0.05"),
    ("drillTiers", "3:0.05, 6:x", "6:x"),
])
def test_dialog_texts_that_are_no_numbers_are_refused(field, text, message):
    texts = dict(manage_materials.preset_texts(GOOD), **{field: text})
    with pytest.raises(ValueError, match=message):
        manage_materials.preset_from_texts(texts)


@pytest.mark.parametrize("value, text", [
    (0.1 + 0.2, "0.30000000000000004"),
    (123.4567891, "123.4567891"),
    (1234567.25, "1234567.25"),
    (1e-07, "1e-07"),
    (1e22, "1e+22"),
    (15.0, "15.0"),
    (999999, "999999"),
    (2 ** 53 + 1, "9007199254740993"),
])
def test_page_numbers_read_back_exactly(value, text):
    assert number_text(value) == text
    assert parse_number(" %s " % text, "Field") == value
    assert type(parse_number(text, "Field")) is type(value)


@pytest.mark.parametrize("text", ["", "12 mm", "1,5", "0x10", "--1"])
def test_page_texts_that_are_no_numbers_name_the_field(text):
    with pytest.raises(ValueError, match="^Field: '%s' is not a number.$" % re.escape(text.strip())):
        parse_number(text, "Field")


# --- machine settings ----------------------------------------------------

def test_settings_default_and_merge_saved_values(data_dir):
    assert machine_settings.get_current_settings() == {
        "clearance_height_mm": 50.0, "retract_height_mm": 10.0,
        "max_spindle_rpm": 999999, "max_feed_mmpm": 999999}
    assert machine_settings.save_settings({"max_spindle_rpm": 12000}) is None
    assert machine_settings.get_current_settings()["max_spindle_rpm"] == 12000
    assert machine_settings.get_current_settings()["clearance_height_mm"] == 50.0


@pytest.mark.parametrize("changes, message", [
    ({"clearance_height_mm": -1.0}, "Clearance Height"),
    ({"max_feed_mmpm": 0}, "Max Feed"),
    ({"max_spindle_rpm": "12000"}, "Max Spindle Speed"),
    ({"retract_height_mm": 60.0}, "retract height"),
    ({"spindle": 5}, "unknown setting"),
    # nothing a machine has, and an int too large for a float
    ({"max_spindle_rpm": 1e-300}, "Max Spindle Speed"),
    ({"max_feed_mmpm": 10 ** 400}, "Max Feed"),
    ({"max_feed_mmpm": 1e30}, "Max Feed"),
    ({"clearance_height_mm": 1e9}, "Clearance Height"),
    ({"retract_height_mm": float("nan")}, "Retract Height"),
])
def test_bad_settings_are_refused(data_dir, changes, message):
    with pytest.raises(ValueError, match=message):
        machine_settings.save_settings(changes)
    assert not (data_dir / machine_settings.SETTINGS_FILE).exists()


def test_unusable_settings_file_gives_defaults_and_a_message(data_dir):
    (data_dir / machine_settings.SETTINGS_FILE).write_text('{"max_feed_mmpm": -4}')
    settings, problem = machine_settings.load_settings()
    assert settings == machine_settings.DEFAULTS
    assert "Max Feed" in problem
    assert machine_settings.unused_settings_note() == machine_settings.RUN_NOTE


def test_settings_the_add_in_does_not_know_are_kept_and_not_read(data_dir):
    path = data_dir / machine_settings.SETTINGS_FILE
    path.write_text('{"max_spindle_rpm": 3000, "comment": "cell 2", "spindle": [1, {"x": null}]}')
    assert machine_settings.load_settings() == (dict(machine_settings.DEFAULTS, max_spindle_rpm=3000), None)
    assert machine_settings.unused_settings_note() is None
    assert machine_settings.save_settings({"max_feed_mmpm": 2500}) is None
    assert json.loads(path.read_text()) == {
        "clearance_height_mm": 50.0, "retract_height_mm": 10.0, "max_spindle_rpm": 3000, "max_feed_mmpm": 2500,
        "comment": "cell 2", "spindle": [1, {"x": None}]}
    assert [p.name for p in data_dir.iterdir()] == [machine_settings.SETTINGS_FILE]


def test_no_settings_file_needs_no_note(data_dir):
    assert machine_settings.unused_settings_note() is None


def test_settings_from_dialog_texts():
    texts = {"clearanceHeight": " 40 ", "retractHeight": "5", "maxSpindleRpm": "8000", "maxFeed": "x"}
    with pytest.raises(ValueError, match="Max Feed"):
        machine_settings.settings_from_texts(texts)
    texts["maxFeed"] = "2500"
    assert machine_settings.settings_from_texts(texts)["clearance_height_mm"] == 40.0


@pytest.mark.parametrize("diameter, depth", [(0.5, 1.0), (1.0, 1.0), (6.8, 6.8), (12, 12.0)])
def test_peck_depth_is_one_diameter_at_least_1_mm(diameter, depth):
    assert machine_settings.get_peck_depth_mm(diameter) == depth


# --- thread tables -------------------------------------------------------

TABLES = [
    (iso_threads.ISO_THREAD_RANGES, r"M\d+(\.\d+)?x\d+(\.\d+)?"),
    (un_threads.UN_THREAD_RANGES, r"(#\d+|\d+(/\d+)?)-\d+ UN[CF]"),
]


@pytest.mark.parametrize("table, designation_pattern", TABLES)
def test_thread_rows_are_consistent(table, designation_pattern):
    for designation, row in table.items():
        smallest, largest, tap_drill, nominal, pitch = row
        assert re.fullmatch(designation_pattern, designation)
        assert 0 < smallest < largest < nominal, designation
        assert smallest <= tap_drill <= largest, designation
        assert 0 < pitch < nominal / 3, designation


@pytest.mark.parametrize("table, designation, row", [
    (iso_threads.ISO_THREAD_RANGES, "M6x1", [4.917, 5.153, 5.0, 6.0, 1.0]),
    (iso_threads.ISO_THREAD_RANGES, "M8x1.25", [6.647, 6.912, 6.8, 8.0, 1.25]),
    (iso_threads.ISO_THREAD_RANGES, "M12x1.5", [10.376, 10.676, 10.5, 12.0, 1.5]),
    (un_threads.UN_THREAD_RANGES, "1/4-20 UNC", [0.196 * 25.4, 0.207 * 25.4, 0.201 * 25.4, 6.35, 1.27]),
    (un_threads.UN_THREAD_RANGES, "1/2-13 UNC", [0.417 * 25.4, 0.434 * 25.4, 27 / 64 * 25.4, 12.7, 1.9538]),
    (un_threads.UN_THREAD_RANGES, "#10-32 UNF", [0.1562 * 25.4, 0.1641 * 25.4, 0.159 * 25.4, 4.826, 0.7937]),
])
def test_known_thread_rows(table, designation, row):
    assert table[designation] == pytest.approx(row, abs=0.015)


# An inch library states its taps, thread mills and drills in inches: the
# table holds the very same sizes, so that a query for them finds them.
INCH_SIZES = [
    ("#4-40 UNC", 0.112, 40, 0.089), ("#5-40 UNC", 0.125, 40, 0.1015), ("#6-32 UNC", 0.138, 32, 0.1065),
    ("#8-32 UNC", 0.164, 32, 0.136), ("#10-24 UNC", 0.19, 24, 0.1495), ("#12-24 UNC", 0.216, 24, 0.177),
    ("1/4-20 UNC", 0.25, 20, 0.201), ("5/16-18 UNC", 5 / 16, 18, 0.257), ("3/8-16 UNC", 3 / 8, 16, 5 / 16),
    ("7/16-14 UNC", 7 / 16, 14, 0.368), ("1/2-13 UNC", 1 / 2, 13, 27 / 64), ("9/16-12 UNC", 9 / 16, 12, 31 / 64),
    ("5/8-11 UNC", 5 / 8, 11, 17 / 32), ("3/4-10 UNC", 3 / 4, 10, 21 / 32), ("7/8-9 UNC", 7 / 8, 9, 49 / 64),
    ("1-8 UNC", 1, 8, 7 / 8),
    ("#4-48 UNF", 0.112, 48, 0.0935), ("#5-44 UNF", 0.125, 44, 0.104), ("#6-40 UNF", 0.138, 40, 0.113),
    ("#8-36 UNF", 0.164, 36, 0.136), ("#10-32 UNF", 0.19, 32, 0.159), ("#12-28 UNF", 0.216, 28, 0.182),
    ("1/4-28 UNF", 0.25, 28, 0.213), ("5/16-24 UNF", 5 / 16, 24, 0.272), ("3/8-24 UNF", 3 / 8, 24, 0.332),
    ("7/16-20 UNF", 7 / 16, 20, 25 / 64), ("1/2-20 UNF", 1 / 2, 20, 29 / 64),
    # no inch drill lies in these two bands (33/64" and 37/64" lie above them): metric ones do
    ("9/16-18 UNF", 9 / 16, 18, 12.9 / 25.4), ("5/8-18 UNF", 5 / 8, 18, 14.5 / 25.4),
    ("3/4-16 UNF", 3 / 4, 16, 11 / 16), ("7/8-14 UNF", 7 / 8, 14, 13 / 16), ("1-12 UNF", 1, 12, 59 / 64),
]


@pytest.mark.parametrize("designation, nominal_in, tpi, tap_drill_in", INCH_SIZES)
def test_inch_rows_hold_the_inch_sizes_exactly(designation, nominal_in, tpi, tap_drill_in):
    smallest, largest, tap_drill, nominal, pitch = un_threads.UN_THREAD_RANGES[designation]
    assert (nominal, pitch) == (pytest.approx(nominal_in * 25.4, abs=1e-12), pytest.approx(25.4 / tpi, abs=1e-12))
    assert tap_drill == pytest.approx(tap_drill_in * 25.4, abs=1e-12)
    assert smallest <= tap_drill <= largest


def test_every_inch_row_is_checked():
    assert set(un_threads.UN_THREAD_RANGES) == {designation for designation, *_ in INCH_SIZES}


def first_match(table, diameter_mm):
    return next(name for name, row in table.items() if row[0] <= diameter_mm <= row[1])


@pytest.mark.parametrize("table, diameter_mm, designation", [
    (iso_threads.ISO_THREAD_RANGES, 8.66, "M10x1.5"),
    (iso_threads.ISO_THREAD_RANGES, 10.4, "M12x1.75"),
    (iso_threads.ISO_THREAD_RANGES, 10.66, "M12x1.5"),
    (iso_threads.ISO_THREAD_RANGES, 7.0, "M8x1"),
    (un_threads.UN_THREAD_RANGES, 2.68, "#6-32 UNC"),
    (un_threads.UN_THREAD_RANGES, 3.45, "#8-32 UNC"),
    (un_threads.UN_THREAD_RANGES, 2.3, "#4-40 UNC"),
])
def test_ambiguous_holes_match_the_commoner_thread(table, diameter_mm, designation):
    assert first_match(table, diameter_mm) == designation
