"""Tapped holes through the Borvane command in both modes, as a user runs it:
the tap's speed held by the machine's feed limit at the thread's pitch, and
the core hole drilled with what the library holds for the thread. Each case
runs along the setup's axis (holes on a plate's top) and along a tilted
direction (holes on a block's +X side), where the run's report tells what
the setup-axis run shows in a box."""

import json
import sys

import pytest
from borvane_user import SHOP, block_in_every_direction
from simhost import tools

from adsk._cam_params import CAMParameters

MODES = ["axis", "3+2"]
COMPLETED = "Borvane completed: %d operation(s) created!"


@pytest.fixture
def tap_shop(workshop, user_data_dir):
    """make(mode, holes, library=SHOP, units="mm", settings=None): a
    workshop with the tapped `holes` (segments from the mouth down, cm) on
    the plate's top or the block's +X side, and the machine settings the
    user saved."""
    def make(mode, holes, library=SHOP, units="mm", settings=None):
        if settings is not None:
            user_data_dir.mkdir(parents=True, exist_ok=True)
            (user_data_dir / "machine_settings.json").write_text(json.dumps(settings))
        if mode == "axis":
            shop = workshop(holes=[((3 + 4 * i, 3), segments) for i, segments in enumerate(holes)], library=library,
                            units=units)
        else:
            block = {"right": holes[0]} if len(holes) == 1 else None
            assert block, "one hole a side"
            shop = workshop(models=block_in_every_direction(block, bevel_hole=None), library=library, units=units)
            if shop.addin.hole_3x2 is None:
                pytest.skip("multi_axis is not built")
        shop.mode = mode
        return shop
    return make


def run_tapping(shop, *families, **values):
    shop.run(*(families or ("tapping",)), every_direction=shop.mode == "3+2", **values)
    assert shop.session.handler_errors == []


def said(shop, fact, skipped):
    """A warning as the mode tells it: a box along the setup's axis, a line
    of the final report for a tilted direction."""
    if shop.mode == "axis":
        return "Warning: %s. Skipping %s." % (fact, skipped)
    return "Warning: %s. Skipping %s for direction +X." % (fact, skipped)


def warnings(shop):
    """The run's warnings, in boxes and in the final report."""
    *boxes, final = shop.texts
    assert final.startswith(COMPLETED.split("%")[0]) or final.startswith("No operations created")
    return boxes + [line for line in final.split("\n")[1:] if line.startswith("Warning: ")]


def operation(shop, name):
    [found] = [op for op in shop.session.work(shop.doc) if op.name == name]
    return found


# --- the tap's speed ------------------------------------------------------------------------------

M8 = [(0.68, None)]
M8_BLIND = [(0.68, 1.5)]


def holes_for(mode, segments):
    return [segments if mode == "axis" else [(d, depth or 1.5) for d, depth in segments]]


def pitch_unreadable_after_its_query(monkeypatch):
    """Every look-up of a tool's thread pitch after the first (the tap query's
    own) gives nothing."""
    look_up = CAMParameters.itemByName
    seen = []

    def item_by_name(self, name):
        if name == "tool_threadPitch":
            seen.append(name)
            if len(seen) > 1:
                return None
        return look_up(self, name)
    monkeypatch.setattr(CAMParameters, "itemByName", item_by_name)


# The default material taps at 20 m/min: an 8 mm tap at 796 rpm, 995 mm/min at 1.25 mm a turn.
@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("max_feed, pitch_unreadable, speed", [
    (None, False, "796.0"),
    (400, False, "320.0"),      # 320 x 1.25 = 400
    (400, True, "320.0"),       # held by the thread's pitch, whatever a read of the tap gives
    (2, False, "1.0"),          # one turn a minute is still a speed
])
def test_a_tap_turns_no_faster_than_the_feed_limit_lets_it_feed(tap_shop, monkeypatch, mode, max_feed,
                                                                 pitch_unreadable, speed):
    shop = tap_shop(mode, holes_for(mode, M8), settings={"max_feed_mmpm": max_feed} if max_feed else None)
    if pitch_unreadable:
        pitch_unreadable_after_its_query(monkeypatch)
    run_tapping(shop)
    assert operation(shop, "Tap M8x1.25").parameters["tool_spindleSpeed"] == speed
    assert warnings(shop) == []


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("max_feed, limit_text", [(1, "1"), (1.2, "1.2")])
def test_a_feed_limit_that_cannot_turn_the_tap_refuses_the_tapping(tap_shop, mode, max_feed, limit_text):
    """1 mm/min turns a tap of pitch 1.25 mm 0.8 times a minute: the M8 is
    drilled and not tapped, the M6 (pitch 1 mm) is tapped at one turn a
    minute."""
    holes = [M8, [(0.5, None)]] if mode == "axis" else holes_for(mode, M8)
    shop = tap_shop(mode, holes, settings={"max_feed_mmpm": max_feed})
    run_tapping(shop)
    names = shop.operations()
    assert "Tap M8x1.25" not in names and "Drill For M8x1.25 (\u23006.80mm)" in names
    if mode == "axis":
        assert operation(shop, "Tap M6x1").parameters["tool_spindleSpeed"] == "1.0"
    assert warnings(shop) == [said(shop, "Feed limit %s mm/min cannot turn a tap of pitch 1.25 mm once a minute"
                                   % limit_text, "Tap M8x1.25")]


# --- the core hole from the thread's tap-hole band --------------------------------------------------

M6 = [(0.5, None)]
M10_FINE = [(0.88, None)]
M16 = [(1.4, None)]
QUARTER_20 = [(0.201 * 2.54, None)]
SPOT = tools.spot_drill(10)


def inch(entry):
    return dict(entry, unit="inches")


TOO_SMALL_M6 = ("Tap drill \u00f84.76 mm is too small for M6x1 (at least \u00f84.78 mm needed)", "M6x1")

# family, hole, document unit, library, what is made (name, tool) after the centre drill, what is told;
# a name that the modes write apart is given for each
BANDS = [
    # no 5 mm drill and 4.76 mm is under M6x1's core: 0.201" (5.105 mm) lies in its band (4.917-5.153 mm)
    ("tapping", M6, "mm", [SPOT, tools.drill(4.76), inch(tools.drill(0.201)), tools.tap(6, 1.0)],
     [("Drill For M6x1 (\u23005.11mm)", "0.201 drill"), ("Tap M6x1", "6 tap right hand")], []),
    # the smallest drill in the band
    ("tapping", M6, "mm", [SPOT, tools.drill(4.76), tools.drill(5.15), tools.drill(5.1), tools.tap(6, 1.0)],
     [("Drill For M6x1 (\u23005.10mm)", "5.1 drill"), ("Tap M6x1", "6 tap right hand")], []),
    # none in the band: refused as before
    ("tapping", M6, "mm", [SPOT, tools.drill(4.76), tools.drill(5.2), tools.tap(6, 1.0)], [], [TOO_SMALL_M6]),
    # 4.9 mm takes the thread but lies under its band (more than a full thread): the band's drill
    ("tapping", M6, "mm", [SPOT, tools.drill(4.9), tools.drill(5.1), tools.tap(6, 1.0)],
     [("Drill For M6x1 (\u23005.10mm)", "5.1 drill"), ("Tap M6x1", "6 tap right hand")], []),
    # a drill in the band below the table's is no refusal: the band is not searched
    ("tapping", M6, "mm", [SPOT, tools.drill(4.95), tools.drill(5.1), tools.tap(6, 1.0)],
     [("Drill For M6x1 (\u23004.95mm)", "4.95 drill"), ("Tap M6x1", "6 tap right hand")], []),
    # M10x1.25 drawn at its 8.8 mm: 8.5 mm enters the tap but lies under the band (8.647-8.912 mm)
    ("tapping", M10_FINE, "mm", [SPOT, tools.drill(8.5), tools.drill(8.85), tools.tap(10, 1.25)],
     [("Drill For M10x1.25 (\u23008.85mm)", "8.85 drill"), ("Tap M10x1.25", "10 tap right hand")], []),
    # 0.005 mm under the band is in it
    ("tapping", M10_FINE, "mm", [SPOT, tools.drill(8.642), tools.drill(8.85), tools.tap(10, 1.25)],
     [("Drill For M10x1.25 (\u23008.64mm)", "8.642 drill"), ("Tap M10x1.25", "10 tap right hand")], []),
    # an inch shop: #13 (0.185") is under 1/4-20's core, #6 (0.204") in its band
    ("tapping", QUARTER_20, "in",
     [inch(e) for e in (tools.spot_drill(0.375), tools.drill(0.185), tools.drill(0.204), tools.tap(0.25, 0.05))],
     [({"axis": "Drill For 1/4-20 UNC (\u23000.204in)", "3+2": 'Drill For 1/4-20 UNC (\u23000.2040")'}, "0.204 drill"), ("Tap 1/4-20 UNC", "0.25 tap right hand")], []),
    # the thread mill must enter the 14.1 mm hole actually drilled: not the 14.2 mm one
    ("thread_cut", M16, "mm", [SPOT, tools.drill(13.5), tools.drill(14.1), tools.thread_mill(14.2, pitch=2.0),
                               tools.thread_mill(12, pitch=2.0)],
     [("Drill For M16x2 (\u230014.10mm)", "14.1 drill"), ("Thread (Mill) M16x2", "12 thread mill")], []),
    # a thread mill's core hole under the band (13.835-14.21 mm) takes the band's drill as a tap's does
    ("thread_cut", M16, "mm", [SPOT, tools.drill(13.6), tools.drill(14.1), tools.thread_mill(12, pitch=2.0)],
     [("Drill For M16x2 (\u230014.10mm)", "14.1 drill"), ("Thread (Mill) M16x2", "12 thread mill")], []),
]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("family, hole, units, library, made, told", BANDS)
def test_a_thread_takes_a_drill_of_its_tap_hole_band_in_place_of_one_too_small(tap_shop, mode, family, hole, units,
                                                                                library, made, told):
    shop = tap_shop(mode, holes_for(mode, hole), library=library, units=units)
    values = {"thread_range": ("M12x1.75", "M16x2")} if family == "thread_cut" else {}
    run_tapping(shop, family, **values)
    work = [(op.name, op.tool.name) for op in shop.session.work(shop.doc) if not op.name.startswith("Center Drill")]
    assert work == [(name[mode] if isinstance(name, dict) else name, tool) for name, tool in made]
    assert warnings(shop) == [said(shop, *warning) for warning in told]


HEAVY = "%s drilled \u2300%s, under its smallest minor \u2300%s: a heavy cut for the tap."
HEAVY_M10_FINE = HEAVY % ("M10x1.25", "8.50mm", "8.647mm")
M10_FINE_SHOP = [SPOT, tools.drill(8.5), tools.tap(10, 1.25), tools.thread_mill(8, pitch=1.25)]
# an inch shop with a #11 drill (0.191") for 1/4-20: above its core (0.1887"), under its band (0.1959-0.2067")
QUARTER_20_SHOP = [inch(e) for e in (tools.spot_drill(0.375), tools.drill(0.191), tools.tap(0.25, 0.05))]


@pytest.mark.parametrize("mode, units, families, sides, made, told", [
    # no drill in the band: the drill the table's size finds is kept, and the heavy cut told once
    ("axis", "mm", ("tapping",), ("top",), ["Drill For M10x1.25 (\u23008.50mm)", "Tap M10x1.25"], [HEAVY_M10_FINE]),
    ("3+2", "mm", ("tapping",), ("right",), ["Drill For M10x1.25 (\u23008.50mm)", "Tap M10x1.25"],
     [HEAVY_M10_FINE]),
    # along the setup's axis and along a tilted direction in one run, still once
    ("3+2", "mm", ("tapping",), ("top", "right"), ["Drill For M10x1.25 (\u23008.50mm)", "Tap M10x1.25"],
     [HEAVY_M10_FINE]),
    # a thread mill cuts the thread's whole profile: nothing to tell
    ("axis", "mm", ("thread_cut",), ("top",), ["Drill For M10x1.25 (\u23008.50mm)", "Thread (Mill) M10x1.25"], []),
    ("3+2", "mm", ("thread_cut",), ("right",), ["Drill For M10x1.25 (\u23008.50mm)", "Thread (Mill) M10x1.25"], []),
    # inches, spelled as each run spells its report
    ("axis", "in", ("tapping",), ("top",), ["Drill For 1/4-20 UNC (\u23000.191in)", "Tap 1/4-20 UNC"],
     [HEAVY % ("1/4-20 UNC", "0.191in", "0.1959in")]),
    ("3+2", "in", ("tapping",), ("right",), ['Drill For 1/4-20 UNC (\u23000.1910")', "Tap 1/4-20 UNC"],
     [HEAVY % ("1/4-20 UNC", '0.1910"', '0.19587"')]),
])
def test_a_tap_drill_under_the_threads_smallest_minor_is_told_once(workshop, mode, units, families, sides, made,
                                                                   told):
    library, diameter_cm = (M10_FINE_SHOP, 0.88) if units == "mm" else (QUARTER_20_SHOP, QUARTER_20[0][0])
    if mode == "axis":
        shop = workshop(holes=[((3, 3), [(diameter_cm, None)])], library=library, units=units)
    else:
        shop = workshop(models=block_in_every_direction({side: [(diameter_cm, 1.5)] for side in sides},
                                                        bevel_hole=None), library=library, units=units)
        if shop.addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
    shop.run(*families, thread_range=("M10x1.25", "M10x1.25") if "thread_cut" in families else None,
             every_direction=mode == "3+2")
    assert sorted({name.split(" for direction")[0] for name in shop.operations()
                   if not name.startswith("Center Drill")}) == made
    assert shop.texts[-1].split("\n")[1:] == told
    assert shop.session.handler_errors == []


# --- the inch table, loaded late ------------------------------------------------------------------

def un_threads_failing_once(flag):
    """Source of an un_threads whose import fails while `flag` exists (and
    removes it): a folder that could not be read for a moment."""
    from conftest import ADDIN_SOURCES
    real = ADDIN_SOURCES / "un_threads.py"
    return ("import os\n"
            "if os.path.exists(%r):\n"
            "    os.remove(%r)\n"
            "    raise OSError('the add-in folder could not be read')\n"
            "with open(%r, encoding='utf-8') as source:\n"
            "    exec(compile(source.read(), %r, 'exec'))\n" % (str(flag), str(flag), str(real), str(real)))


INCH_SHOP = [inch(e) for e in (tools.spot_drill(0.375), tools.drill(0.201), tools.tap(0.25, 0.05))]


@pytest.mark.parametrize("mode", MODES)
def test_an_inch_table_that_fails_to_load_once_is_loaded_again(workshop, tmp_path, mode):
    """The dialog loaded the inch table; the run loads it afresh and fails
    once: its 1/4-20 holes are not matched against the metric table, where
    their 5.105 mm makes them M6x1."""
    flag = tmp_path / "fail-next-import"
    extra = {"un_threads": un_threads_failing_once(flag)}
    if mode == "axis":
        shop = workshop(extra=extra, units="in", library=INCH_SHOP,
                        holes=[((3 + 4 * i, 3), QUARTER_20) for i in range(3)])
    else:
        shop = workshop(extra=extra, units="in", library=INCH_SHOP,
                        models=block_in_every_direction({"right": [(0.201 * 2.54, 1.5)]}, bevel_hole=None))
        if shop.addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
    dialog = shop.fill("tapping", every_direction=mode == "3+2")
    sys.modules.pop("un_threads")
    flag.touch()
    dialog.ok()
    assert not flag.exists()         # the import did fail once
    made = [name for name in shop.operations() if not name.startswith("Center Drill")]
    drill = {"axis": "Drill For 1/4-20 UNC (\u23000.201in)", "3+2": 'Drill For 1/4-20 UNC (\u23000.2010")'}[mode]
    assert made == [drill, "Tap 1/4-20 UNC"]
    assert shop.session.handler_errors == []
