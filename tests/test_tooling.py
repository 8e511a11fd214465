"""Tool libraries, operation folders, tool choice, cutting data and heights."""

import math
import os

import pytest
from conftest import settings_module
from simhost import tools

import adsk.core

PRESET = {"Drilling": {"Vc": 100, "fn_tiers": [[6, 0.1], [12, 0.15]]},
          "Tapping": {"Vc": 10},
          "Milling": {"Vc": 100, "fz": 0.05}}


@pytest.fixture
def doc(session):
    return session.new_document()


@pytest.fixture
def setup(session, doc):
    return session.add_setup(doc, "Setup1")


# --- local tool libraries ----------------------------------------------------

def test_libraries_listed_by_relative_path(session, addin, appdata):
    root = tools.local_libraries_folder(str(appdata))
    for path in ["Top.json", "A/B/Deep.json", "Shop/Mills.json", "Shop/notes.txt"]:
        tools.write_library(root, path, [])
    found = addin._get_local_tool_libraries(session.ui)
    assert sorted(found) == ["A/B/Deep.json", "Shop/Mills.json", "Top.json"]
    assert all(key == value for key, value in found.items())
    assert addin._get_local_tool_libraries(None) == found and session.message_boxes == []


@pytest.mark.parametrize("case, message", [
    ("no APPDATA", "Error: Could not find APPDATA environment variable."),
    ("no folder", "Error: Library path does not exist:\n{folder}"),
    ("empty folder", None),
])
def test_library_search_without_libraries(session, addin, appdata, monkeypatch, case, message):
    folder = tools.local_libraries_folder(str(appdata))
    if case == "no APPDATA":
        monkeypatch.setenv("APPDATA", "")
    if case == "empty folder":
        os.makedirs(folder)
    assert addin._get_local_tool_libraries(session.ui) == {}
    assert session.message_boxes == ([(message.format(folder=folder), None)] if message else [])
    assert addin._get_local_tool_libraries(None) == {} and len(session.message_boxes) == (1 if message else 0)


def test_library_search_failure_is_reported(session, addin, appdata, monkeypatch):
    os.makedirs(tools.local_libraries_folder(str(appdata)))
    monkeypatch.setattr(addin.glob, "glob", lambda *a, **k: 1 / 0)
    assert addin._get_local_tool_libraries(session.ui) == {}
    assert session.message_boxes[0][0].startswith("Failed to search for tool libraries:\nTraceback")


# --- operation folders -------------------------------------------------------

def folder_names(session, setup):
    return [(node.name, getattr(node, "strategy", "folder")) for node in session.operation_tree(setup)]


def test_folders_cleaned_created_and_reused(session, addin, setup):
    first = addin._get_folder_ops_list(setup, "Tapping (H6)")
    again = addin._get_folder_ops_list(setup, "Tapping H6")
    odd = addin._get_folder_ops_list(setup, "A:B (x°) [3+2]")
    assert [n for n, _ in folder_names(session, setup)] == ["Tapping H6", "A-B x [3+2]"]
    first.add(first.createInput("drill"))
    assert again.count == 1 and odd.count == 0


def test_folder_beside_an_operation_of_the_same_name(session, addin, setup):
    session.add_operation(setup, "Drilling")
    addin._get_folder_ops_list(setup, "Drilling")
    assert folder_names(session, setup) == [("Drilling", "drill"), ("Drilling", "folder")]


def test_first_of_two_folders_is_used(session, addin, setup):
    first = session.add_folder(setup, "Drilling")
    session.add_folder(setup, "Drilling")
    addin._get_folder_ops_list(setup, "Drilling").add(setup.operations.createInput("drill"))
    assert len(session.operation_tree(setup)[0].children) == 1 and first is not None


def test_folder_failures_fall_back_to_the_setup(session, addin, setup):
    session.fail("Operations.add", mode="falsy")
    assert addin._get_folder_ops_list(setup, "Drilling").count == 0 and session.message_boxes == []
    session.fail_next("Operations.createInput")
    ops = addin._get_folder_ops_list(setup, "Tap: (M6)")
    [(text, _)] = session.message_boxes
    assert text.startswith("CRITICAL ERROR: Failed to create folder (as operation):\nTap: (M6)\n\nTraceback")
    assert folder_names(session, setup) == [] and ops.count == 0


# --- tool choice --------------------------------------------------------------

def choice(result):
    tool, dia = result
    return (tool.name if tool else None, dia)


@pytest.mark.parametrize("drills, wanted, expected", [
    ([6.6, 6.5, 6.6], 0.66, ("6.6 drill", 0.66)),          # exact: the first, with the wanted diameter
    ([5.0, 6.0], 0.55, ("5 drill", 0.5)),                  # else the widest below
    ([5.0, 5.0], 0.55, ("5 drill", 0.5)),
    ([7.0, 8.0], 0.55, (None, 0)),
    ([], 0.55, (None, 0)),
])
def test_drill_choice(session, addin, make_library, drills, wanted, expected):
    lib = make_library([tools.drill(d, description="%g drill" % d) for d in drills] + [tools.tap(5, 0.8)])
    assert choice(addin._find_best_drill(lib, wanted)) == expected


def test_drill_choice_exact_hit_keeps_the_wanted_number_and_skips_undiametered(session, addin, make_library):
    lib = make_library([tools.tool("drill"), tools.drill(7.0 / 10 * 10)])
    wanted = 0.7 / 10 * 10       # an exact hit under the host's tolerance
    tool, dia = addin._find_best_drill(lib, wanted)
    assert dia is wanted
    assert addin._find_best_drill(make_library([tools.tool("drill")]), 0.7) == (None, None)


@pytest.mark.parametrize("limit, hole, expected", [(0.98, None, 0.6), (0.5, None, 0.6), (0.5, 0.5, 0.6), (1.2, None, 1.2)])
def test_endmill_choice(session, addin, make_library, limit, hole, expected):
    lib = make_library([tools.flat_end_mill(d) for d in (6, 10, 12)] + [tools.flat_end_mill(6, description="second 6")])
    tool, dia = addin._find_best_endmill(lib, limit, hole)
    assert math.isclose(dia, expected) and tool.name != "second 6"


def test_tool_choice_failures_give_no_tool(session, addin, make_library):
    """None is found; one that could not be read is unread, (None, None), so
    that the builder that needed it can tell the user."""
    lib = make_library([tools.drill(5.0)])
    assert addin._find_best_endmill(lib, 1.0) == (None, 0)
    session.fail_next("ToolLibrary.createQuery")
    assert addin._find_best_drill(lib, 0.5) == (None, None) and session.message_boxes == []
    session.fail_next("Tool.parameters")
    assert addin._find_best_drill(lib, 0.6) == (None, None) and session.message_boxes == []


# --- cutting data ---------------------------------------------------------------

@pytest.mark.parametrize("tiers, dia, feed", [
    ([[6, 0.1], [12, 0.15]], 6.0, 0.1), ([[6, 0.1], [12, 0.15]], 6.01, 0.15), ([[6, 0.1], [12, 0.15]], 40, 0.15),
    ([], 5, 0.1), ([[6, 1]], 5, 1),
])
def test_feed_tiers(session, addin, tiers, dia, feed):
    result = addin._get_feed_for_dia(tiers, dia)
    assert result == feed and type(result) is type(feed)


def test_unreadable_tiers_fall_back(session, addin, capsys):
    assert addin._get_feed_for_dia([[6]], 5) == 0.1
    assert capsys.readouterr().out.startswith("Error in _get_feed_for_dia: not enough values to unpack")
    assert addin._get_feed_for_dia([[6, 0.2]], "5") == 0.1
    assert capsys.readouterr().out == \
        "Error in _get_feed_for_dia: '<=' not supported between instances of 'str' and 'int'\n"
    assert addin._get_feed_for_dia([], None) == 0.1      # no tier, no comparison, no line
    assert addin._get_feed_for_dia([(6, 0.1), (12, 0.15)], 12) == 0.15
    assert capsys.readouterr().out == ""
    assert addin._get_feed_for_dia([[6, "fast"]], 5) == "fast"     # what the tier holds, checked by its user


def feeds_on(addin, session, setup, tool, operation_type, preset=PRESET, omit=()):
    strategy = "bore" if operation_type == "Milling" else "drill"
    session.omit_parameters(strategy, *omit)
    op_input = setup.operations.createInput(strategy)
    addin._apply_feeds_and_speeds(op_input, tool, preset, operation_type, session.ui)
    names = ["tool_spindleSpeed", "tool_useFeedPerRevolution", "tool_feedPerRevolution", "tool_feedPlunge",
             "tool_feedCutting"]
    template = session.template(strategy)
    written = {}
    for name in names:
        parameter = op_input.parameters.itemByName(name)
        if parameter is not None and parameter.expression != template[name]:
            written[name] = parameter.expression
    return written


def a_tool(make_library, entry):
    return make_library([entry]).createQuery().execute()[0].tool


RPM = 3183.0   # round(100 * 1000 / (pi * 10.0))


@pytest.mark.parametrize("settings, operation_type, tool_entry, expected", [
    (None, "Drilling", tools.drill(10), {"tool_spindleSpeed": "3183.0", "tool_useFeedPerRevolution": "true",
                                         "tool_feedPerRevolution": "0.15 mm", "tool_feedPlunge": str(RPM * 0.15) + " mm/min"}),
    (None, "Milling", tools.flat_end_mill(10, flutes=4),
     {"tool_spindleSpeed": "3183.0", "tool_feedCutting": str(RPM * 0.05 * 4) + " mm/min",
      "tool_feedPlunge": str(RPM * 0.05 * 4 / 3.0) + " mm/min"}),
    (None, "Milling", tools.flat_end_mill(10, flutes=3.0),
     {"tool_spindleSpeed": "3183.0", "tool_feedCutting": str(RPM * 0.05 * 3.0) + " mm/min",
      "tool_feedPlunge": str(RPM * 0.05 * 3.0 / 3.0) + " mm/min"}),
    (None, "Tapping", tools.tap(10, 1.5), {"tool_spindleSpeed": "318.0"}),   # Vc 10
    ({"max_spindle_rpm": 2000}, "Drilling", tools.drill(10),
     {"tool_spindleSpeed": "2000", "tool_useFeedPerRevolution": "true",
      "tool_feedPerRevolution": str(min(0.15, 999999 / 2000)) + " mm", "tool_feedPlunge": str(2000 * 0.15) + " mm/min"}),
    ({"max_spindle_rpm": 2000, "max_feed_mmpm": 100}, "Drilling", tools.drill(10),
     {"tool_spindleSpeed": "2000", "tool_useFeedPerRevolution": "true", "tool_feedPerRevolution": "0.05 mm",
      "tool_feedPlunge": str(2000 * 0.05) + " mm/min"}),
    ({"max_spindle_rpm": 0}, "Drilling", tools.drill(10),
     {"tool_spindleSpeed": "0", "tool_useFeedPerRevolution": "true", "tool_feedPerRevolution": "0.15 mm",
      "tool_feedPlunge": "0.0 mm/min"}),
    ({"max_feed_mmpm": 200}, "Milling", tools.flat_end_mill(10, flutes=4),
     {"tool_spindleSpeed": "3183.0", "tool_feedCutting": "200 mm/min", "tool_feedPlunge": str(200 / 3.0) + " mm/min"}),
    ("unreadable", "Drilling", tools.drill(10),
     {"tool_spindleSpeed": "3183.0", "tool_useFeedPerRevolution": "true", "tool_feedPerRevolution": "0.15 mm",
      "tool_feedPlunge": str(RPM * 0.15) + " mm/min"}),
])
def test_cutting_data(session, addin_folder, make_library, settings, operation_type, tool_entry, expected):
    extra = {"machine_settings": settings_module(settings, fails=settings == "unreadable")}
    addin = addin_folder.load(extra=extra)
    setup = session.add_setup(session.new_document(), "Setup1")
    assert feeds_on(addin, session, setup, a_tool(make_library, tool_entry), operation_type) == expected
    assert session.message_boxes == []


def without_pitch(entry):
    del entry["geometry"]["thread-pitch"]
    return entry


# A tap feeds one pitch per turn: its speed is held to what the machine's
# feed limit allows at its pitch. Vc 10: an 8 mm tap turns at 398.0 rpm, a
# 10 mm one at 318.0.
@pytest.mark.parametrize("settings, tool_entry, unit, speed", [
    (None, tools.tap(8, 1.25), "millimeters", "398.0"),                       # the default limits hold nothing
    ({"max_feed_mmpm": 400}, tools.tap(8, 1.25), "millimeters", "320.0"),     # 320 x 1.25 = 400
    ({"max_feed_mmpm": 400.0}, tools.tap(8, 1.25), "millimeters", "320.0"),
    ({"max_feed_mmpm": 400}, tools.tap(10, 1.5), "millimeters", "266.0"),     # down: 267 x 1.5 is past 400
    ({"max_feed_mmpm": 600}, tools.tap(8, 1.25), "millimeters", "398.0"),     # 398 x 1.25 is within
    ({"max_feed_mmpm": 400, "max_spindle_rpm": 300}, tools.tap(8, 1.25), "millimeters", "300"),
    ({"max_feed_mmpm": 400, "max_spindle_rpm": 350}, tools.tap(8, 1.25), "millimeters", "320.0"),
    ({"max_feed_mmpm": 100}, tools.tap(0.25, 1 / 20), "inches", "78.0"),     # 1/4-20: 1.27 mm a turn
    ({"max_feed_mmpm": 400}, without_pitch(tools.tap(8, 1.25)), "millimeters", "398.0"),
])
def test_a_tap_turns_no_faster_than_the_feed_limit_lets_it_feed(session, addin_folder, make_library, settings,
                                                                 tool_entry, unit, speed):
    addin = addin_folder.load(extra={"machine_settings": settings_module(settings)})
    setup = session.add_setup(session.new_document(), "Setup1")
    tap = make_library([tool_entry], unit=unit).createQuery().execute()[0].tool
    assert feeds_on(addin, session, setup, tap, "Tapping") == {"tool_spindleSpeed": speed}
    assert session.message_boxes == []


def feeds_for_a_thread(addin, session, setup, tap, thread_pitch_mm):
    """The cutting data of a tapping as the builders ask for it: with the
    pitch of the thread the tap was chosen for."""
    op_input = setup.operations.createInput("drill")
    addin._apply_feeds_and_speeds(op_input, tap, PRESET, "Tapping", session.ui, thread_pitch_mm=thread_pitch_mm)
    return op_input.parameters.itemByName("tool_spindleSpeed").expression


@pytest.mark.parametrize("tool_entry, thread_pitch_mm, speed", [
    (tools.tap(8, 1.25), 1.25, "320.0"),
    (without_pitch(tools.tap(8, 1.25)), 1.25, "320.0"),    # a tap that states no pitch is held all the same
    (tools.tap(8, 1.0), 1.25, "320.0"),                    # by the thread's pitch, whatever the tap states
    (tools.tap(8, 1.25), 1.0, "398.0"),                    # 398 x 1 is within
])
def test_a_tap_is_held_by_the_pitch_of_its_thread(session, addin_folder, make_library, tool_entry, thread_pitch_mm,
                                                  speed):
    addin = addin_folder.load(extra={"machine_settings": settings_module({"max_feed_mmpm": 400})})
    setup = session.add_setup(session.new_document(), "Setup1")
    tap = a_tool(make_library, tool_entry)
    assert feeds_for_a_thread(addin, session, setup, tap, thread_pitch_mm) == speed
    assert session.message_boxes == []


@pytest.mark.parametrize("thread_pitch_mm", [None, 1.25])
def test_a_feed_limit_that_cannot_turn_the_tap_writes_no_speed(session, addin_folder, make_library, thread_pitch_mm):
    """1 mm/min turns a tap of pitch 1.25 mm 0.8 times a minute: no speed at
    all, not 0 rpm; the template's stays, and the user is told."""
    addin = addin_folder.load(extra={"machine_settings": settings_module({"max_feed_mmpm": 1})})
    setup = session.add_setup(session.new_document(), "Setup1")
    op_input = setup.operations.createInput("drill")
    tap = a_tool(make_library, tools.tap(8, 1.25))
    addin._apply_feeds_and_speeds(op_input, tap, PRESET, "Tapping", session.ui, thread_pitch_mm)
    assert op_input.parameters.itemByName("tool_spindleSpeed").expression == session.template("drill")[
        "tool_spindleSpeed"]
    assert session.message_boxes == [("Warning: Feed limit 1 mm/min cannot turn a tap of pitch 1.25 mm once a "
                                      "minute. No spindle speed was set.", None)]


def test_feeds_past_a_64_bit_int_read_as_python_writes_them(session, addin_folder, make_library):
    """A spindle limit of 1000 rpm, no feed limit to speak of (1e30) and a
    feed tier of a whole 10^16 mm/rev: the int plunge feed 1000 * 10^16 is
    past what 64 bits hold. The pages and files refuse such numbers, so
    they come here from the settings and the preset themselves."""
    extra = {"machine_settings": settings_module({"max_spindle_rpm": 1000, "max_feed_mmpm": 1e30})}
    addin = addin_folder.load(extra=extra)
    setup = session.add_setup(session.new_document(), "Setup1")
    preset = {"Drilling": {"Vc": 60, "fn_tiers": [(12, 10 ** 16)]}}
    written = feeds_on(addin, session, setup, a_tool(make_library, tools.drill(10)), "Drilling", preset=preset)
    assert session.message_boxes == []
    assert written["tool_spindleSpeed"] == "1000"
    assert written["tool_feedPerRevolution"] == "%d mm" % 10 ** 16
    assert written["tool_feedPlunge"] == "%d mm/min" % (1000 * 10 ** 16) == "10000000000000000000 mm/min"


@pytest.mark.parametrize("max_feed", [None, "fast", [100]])
@pytest.mark.parametrize("operation_type, tool_entry, written", [
    ("Drilling", tools.drill(10), {"tool_spindleSpeed": "2000"}),
    ("Milling", tools.flat_end_mill(10, flutes=4), {"tool_spindleSpeed": "2000"}),
    ("Tapping", tools.tap(10, 1.5), {"tool_spindleSpeed": "318.0"}),     # not held by a limit it cannot read
])
def test_a_feed_limit_that_is_no_number_fails_after_the_speed_is_capped(
        session, addin_folder, make_library, max_feed, operation_type, tool_entry, written):
    extra = {"machine_settings": settings_module({"max_spindle_rpm": 2000, "max_feed_mmpm": max_feed})}
    addin = addin_folder.load(extra=extra)
    setup = session.add_setup(session.new_document(), "Setup1")
    assert feeds_on(addin, session, setup, a_tool(make_library, tool_entry), operation_type) == written
    [(text, _)] = session.message_boxes
    assert text.startswith("CAM Operation (Apply Feeds/Speeds) Failed:\n")
    assert "max_feed_mmpm is not a number: %s" % (max_feed,) in text


def test_a_speed_limit_that_cannot_be_compared_caps_nothing(session, addin_folder, make_library):
    extra = {"machine_settings": settings_module({"max_spindle_rpm": "2000", "max_feed_mmpm": 100})}
    addin = addin_folder.load(extra=extra)
    setup = session.add_setup(session.new_document(), "Setup1")
    written = feeds_on(addin, session, setup, a_tool(make_library, tools.drill(10)), "Drilling")
    assert written["tool_spindleSpeed"] == "3183.0" and written["tool_feedPerRevolution"] == "0.15 mm"
    assert session.message_boxes == []


def test_cutting_data_of_an_inch_tool(session, addin, setup, make_library):
    quarter_inch = make_library([tools.drill(0.25)], unit="inches").createQuery().execute()[0].tool
    written = feeds_on(addin, session, setup, quarter_inch, "Drilling")
    rpm = round(100 * 1000 / (math.pi * 6.35), 0)
    assert written["tool_spindleSpeed"] == str(rpm) and written["tool_feedPerRevolution"] == "0.15 mm"


def test_cutting_data_without_machine_settings(session, addin_folder, make_library):
    addin = addin_folder.load(omit=["machine_settings"])
    setup = session.add_setup(session.new_document(), "Setup1")
    written = feeds_on(addin, session, setup, a_tool(make_library, tools.drill(10)), "Drilling")
    assert written["tool_spindleSpeed"] == "3183.0"


@pytest.mark.parametrize("flutes, warning", [
    (0, "Warning: Tool '{name}' has 0 flutes.\nDefaulting to 2 flutes."),
    (None, "Warning: Could not find 'tool_numberOfFlutes' parameter for tool '{name}'.\nDefaulting to 2 flutes."),
])
def test_flute_count_defaults_to_two(session, addin, setup, make_library, flutes, warning):
    entry = tools.flat_end_mill(10, flutes=flutes)
    if flutes is None:
        del entry["geometry"]["NOF"]
    tool = a_tool(make_library, entry)
    written = feeds_on(addin, session, setup, tool, "Milling")
    assert written["tool_feedCutting"] == str(RPM * 0.05 * 2) + " mm/min"
    assert session.message_boxes == [(warning.format(name=tool.name), None)]


class FlutesUnreadable:
    """A tool whose flute count cannot be looked up."""

    def __init__(self, tool):
        self.name, self._tool = tool.name, tool

    @property
    def parameters(self):
        return self

    def itemByName(self, name):
        if name == "tool_numberOfFlutes":
            raise RuntimeError("2 : parameter table locked")
        return self._tool.parameters.itemByName(name)


def test_flute_lookup_error_stops_after_the_speed(session, addin, setup, make_library):
    tool = FlutesUnreadable(a_tool(make_library, tools.flat_end_mill(10)))
    assert feeds_on(addin, session, setup, tool, "Milling") == {"tool_spindleSpeed": "3183.0"}
    assert session.message_boxes == [
        ("Error accessing 'tool_numberOfFlutes' parameter for tool '%s':\n2 : parameter table locked" % tool.name, None)]


@pytest.mark.parametrize("preset, tool_entry, operation_type", [
    ({"Drilling": PRESET["Drilling"]}, tools.flat_end_mill(10), "Milling"),     # no milling data
    ({"Drilling": {"Vc": 0, "fn_tiers": [[6, 0.1]]}}, tools.drill(10), "Drilling"),
    (PRESET, tools.drill(0), "Drilling"),
])
def test_no_cutting_data_writes_nothing(session, addin, setup, make_library, preset, tool_entry, operation_type):
    assert feeds_on(addin, session, setup, a_tool(make_library, tool_entry), operation_type, preset) == {}
    assert session.message_boxes == []


def test_drilling_without_tiers_or_per_rev_parameter(session, addin, setup, make_library):
    tool = a_tool(make_library, tools.drill(10))
    no_tiers = {"Drilling": {"Vc": 100}}
    assert feeds_on(addin, session, setup, tool, "Drilling", no_tiers) == {"tool_spindleSpeed": "3183.0"}
    written = feeds_on(addin, session, setup, tool, "Drilling", omit=["tool_feedPerRevolution"])
    assert written == {"tool_spindleSpeed": "3183.0", "tool_feedPlunge": str(RPM * 0.15) + " mm/min"}


def test_cutting_data_errors(session, addin, setup, make_library):
    no_diameter = a_tool(make_library, tools.tool("drill", description="Bad drill"))
    assert feeds_on(addin, session, setup, no_diameter, "Drilling") == {}
    assert session.message_boxes == [("Error: Tool 'Bad drill' is missing 'tool_diameter' parameter.", None)]
    assert feeds_on(addin, session, setup, a_tool(make_library, tools.drill(10)), "Drilling", {"Drilling": 5}) == {}
    assert session.message_boxes[-1][0].startswith("CAM Operation (Apply Feeds/Speeds) Failed:\n")
    odd_tiers = {"Drilling": {"Vc": 100, "fn_tiers": [[20, "fast"]]}}
    written = feeds_on(addin, session, setup, a_tool(make_library, tools.drill(10)), "Drilling", odd_tiers)
    assert written == {"tool_spindleSpeed": "3183.0"} and len(session.message_boxes) == 3
    assert session.message_boxes[-1][0].startswith("CAM Operation (Apply Feeds/Speeds) Failed:\n")


# --- heights ------------------------------------------------------------------------

HEIGHTS = ["clearanceHeight_mode", "clearanceHeight_offset", "retractHeight_mode", "retractHeight_offset"]


def heights_after(session, addin, setup, omit=()):
    session.omit_parameters("drill", *omit)
    op = setup.operations.add(setup.operations.createInput("drill"))
    addin._apply_heights_from_settings(op)
    return [op.parameters.itemByName(n).expression if op.parameters.itemByName(n) else None for n in HEIGHTS]


@pytest.mark.parametrize("settings, expected", [
    ({}, ["'from stock top'", "50.0 mm", "'from stock top'", "10.0 mm"]),
    ({"clearance_height_mm": 25, "retract_height_mm": 2.5}, ["'from stock top'", "25 mm", "'from stock top'", "2.5 mm"]),
])
def test_heights_from_settings(session, addin_folder, settings, expected):
    addin = addin_folder.load(extra={"machine_settings": settings_module(settings)})
    setup = session.add_setup(session.new_document(), "Setup1")
    assert heights_after(session, addin, setup) == expected


def test_heights_silent_on_failures(session, addin_folder):
    addin = addin_folder.load(omit=["machine_settings"])
    setup = session.add_setup(session.new_document(), "Setup1")
    template = [session.template("drill")[n] for n in HEIGHTS]
    assert heights_after(session, addin, setup) == template
    addin = addin_folder.load()
    setup = session.add_setup(session.new_document(), "Setup2")
    session.fail("CAMParameter.expression", nth=session.uses("CAMParameter.expression") + 2)
    # the clearance offset is refused: the retract stays as the template has it
    assert heights_after(session, addin, setup) == ["'from stock top'"] + template[1:]
    assert heights_after(session, addin, setup, omit=["clearanceHeight_mode"]) == \
        [None, "50.0 mm", "'from stock top'", "10.0 mm"]
    assert session.message_boxes == []
