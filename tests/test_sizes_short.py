"""Holes a library cannot make to their size, and tools that cannot be:
a counterbore the only fitting drill would just run down the hole below is
left uncut and told; a diameter drilled only with a smaller drill is named
unless a bore pass finishes it; a tap drill from the thread's band is taken
when the library has none at or below the table's; a tool of no usable
diameter is chosen for nothing, and one whose diameter cannot be read is
named once, in both modes."""

import pytest
from simhost import parts, tools

COMPLETED = "Borvane completed: %d operation(s) created!"
NOTHING = "No operations created. Check selections, hole types, and tool availability."
PLAIN_UNCUT = "Counterbore \u2300%s above plain holes left uncut: tick Bore Milling, or add a tool that cuts it."
TAPPED_UNCUT = ("Counterbore \u2300%s above tapped holes left uncut: tick Drilling or Bore Milling, "
                "or add a tool that cuts it.")
SMALLER = ("\u2300%s drilled with the %s drill (none of its size in the library): "
           "finish it by Bore Milling or another tool.")
UNSIZED = ("The %s '%s' in selected library has no diameter that could be read, and every %s search that meets "
           "it stops there: give it a diameter or remove it.")
MODES = ["axis", "3+2"]


def inch(entry):
    return dict(entry, unit="inches")


@pytest.fixture
def one_hole(workshop):
    """make(mode, segments, library, units): one blind hole from a plate's
    top, or in 3+2 mode from a block's top and its -X side."""
    def make(mode, segments, library, units="mm"):
        if mode == "axis":
            plate = parts.Design().root.box(0, 0, 0, 20, 10, 6, name="Plate")
            plate.hole(at=(5, 5), face="top", segments=segments, bottom="cone")
            shop = workshop(models=[plate.brep], library=library, units=units)
        else:
            block = parts.Design().root.box(0, 0, 0, 20, 14, 8, name="Block")
            for face in ("top", "left"):
                block.hole(at=(5, 5), face=face, segments=segments, bottom="cone")
            shop = workshop(models=[block.brep], library=library, units=units)
            if shop.addin.hole_3x2 is None:
                pytest.skip("multi_axis is not built")
        shop.every_direction = mode == "3+2"
        return shop
    return make


def report(shop):
    return shop.texts[-1].split("\n")


def in_each_place(shop, lines):
    """The report's lines of a run of one_hole: in 3+2 mode a line that
    names a diameter drilled smaller, or a counterbore left uncut, is told
    for the block's top and once more for its -X side, naming the
    direction."""
    if not shop.every_direction:
        return lines
    return [told for line in lines for told in ([line, tilted(line)] if tilted(line) != line else [line])]


def tilted(line):
    """The line as told for the block's -X side."""
    if "none of its size" in line:
        return line.replace(" drilled with the ", " for direction -X drilled with the ", 1)
    if line.startswith("Counterbore "):
        return line.replace(" above ", " for direction -X above ", 1)
    return line


def cutting(shop):
    return sorted({name.split(" for direction")[0] for name in shop.operations()
                   if name.startswith(("Drill \u2300", "Bore "))})


# --- counterbores and holes no drill makes to size -------------------------------------------------

PLAIN_11 = [(1.1, 0.6), (0.66, 1.5)]
M6_UNDER_11 = [(1.1, 0.6), (0.5, 1.5)]
M24_UNDER_40 = [(4.0, 1.5), (2.1, 2.0)]
M24_SHOP = [tools.spot_drill(12), tools.drill(33.0), tools.drill(21.0), tools.tap(24, 3.0)]

# (case, segments, library, families, bore window, the drill and bore passes made, the report's lines
# after its first)
SHORT = [
    ("a plain counterbore the 6.6 mm drill would only run down", PLAIN_11, [tools.drill(6.6)], ("drilling",),
     None, ["Drill \u23006.60mm"], [PLAIN_UNCUT % "11.00mm"]),
    ("bored instead", PLAIN_11, [tools.drill(6.6), tools.flat_end_mill(6)], ("drilling", "bore"), ("10", ""),
     ["Bore Finish \u230011.00mm (T6.00mm)", "Bore Rough \u230011.00mm (T6.00mm)", "Drill \u23006.60mm"], []),
    ("drilled smaller, wider than the hole below", PLAIN_11, [tools.drill(10.0), tools.drill(6.6)], ("drilling",),
     None, ["Drill \u230011.00mm (Tool 10.00mm)", "Drill \u23006.60mm"], [SMALLER % ("11.00mm", "10.00mm")]),
    ("the tapped one over M6: the tapped sentence", M6_UNDER_11,
     [tools.drill(5.0), tools.tap(6, 1.0)], ("drilling", "tapping"), None, [], [TAPPED_UNCUT % "11.00mm"]),
    ("the cap screw head over M24", M24_UNDER_40, M24_SHOP, ("drilling", "tapping"), None,
     ["Drill \u230040.00mm (Tool 33.00mm)"], [SMALLER % ("40.00mm", "33.00mm")]),
    ("the cap screw head bored after its drill", M24_UNDER_40, M24_SHOP + [tools.flat_end_mill(20)],
     ("drilling", "bore", "tapping"), ("30", ""),
     ["Bore Finish \u230040.00mm (T20.00mm)", "Bore Rough \u230040.00mm (T20.00mm)",
      "Drill \u230040.00mm (Tool 33.00mm)"], []),
    ("a plain hole drilled smaller, once for every hole", [(0.55, 1.5)], [tools.drill(5.0)], ("drilling",), None,
     ["Drill \u23005.50mm (Tool 5.00mm)"], [SMALLER % ("5.50mm", "5.00mm")]),
]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("segments, library, families, bore, made, lines", [case[1:] for case in SHORT],
                         ids=[case[0] for case in SHORT])
def test_what_no_drill_makes_to_size_is_told_once(one_hole, mode, segments, library, families, bore, made, lines):
    shop = one_hole(mode, segments, [tools.spot_drill(12)] + library)
    shop.run(*families, bore=bore, every_direction=shop.every_direction)
    assert cutting(shop) == made
    assert report(shop) == [COMPLETED % len(shop.operations())] + in_each_place(shop, lines)
    assert shop.session.handler_errors == []


# --- a drill within 0.01 mm of a hole's size makes it to size ----------------------------------------

# (case, units, the hole's diameter (cm), library, the drill that makes it, the report's lines after its first)
NEAR_SIZE = [
    ("17/64 in, 0.0006 mm over a 0.2656 in hole", "in", 0.2656 * 2.54,
     [inch(tools.drill(0.201)), inch(tools.drill(17 / 64))], "0.265625 drill", []),
    ("6.60 mm, 0.008 mm under a 6.608 mm hole", "mm", 0.6608, [tools.drill(6.5), tools.drill(6.6)], "6.6 drill", []),
    ("6.60 mm, 0.008 mm over a 6.592 mm hole", "mm", 0.6592, [tools.drill(6.5), tools.drill(6.6)], "6.6 drill", []),
    ("the nearer of two", "mm", 0.6606, [tools.drill(6.6), tools.drill(6.61)], "6.61 drill", []),
    # 0.016 mm over is another drill: the widest below drills it, and the report says so
    ("6.60 mm is no 6.584 mm drill", "mm", 0.6584, [tools.drill(6.5), tools.drill(6.6)], "6.5 drill",
     [SMALLER % ("6.58mm", "6.50mm")]),
]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("units, diameter_cm, library, drill, lines", [case[1:] for case in NEAR_SIZE],
                         ids=[case[0] for case in NEAR_SIZE])
def test_a_drill_within_a_hundredth_of_a_millimetre_is_the_holes_size(one_hole, mode, units, diameter_cm, library,
                                                                       drill, lines):
    shop = one_hole(mode, [(diameter_cm, 1.5)], [inch(tools.spot_drill(0.5))] + library, units=units)
    shop.run("drilling", every_direction=shop.every_direction)
    drilling = [work for work in shop.session.work(shop.doc) if work.name.startswith("Drill ")]
    assert drilling and {work.tool.name for work in drilling} == {drill}
    # named as the hole, as a drill of its size is
    assert all(("(Tool " in work.name) == bool(lines) for work in drilling)
    assert report(shop) == [COMPLETED % len(shop.operations())] + in_each_place(shop, lines)
    assert shop.session.handler_errors == []


@pytest.mark.parametrize("mode, spelled", [("axis", "0.438in"), ("3+2", '0.4380"')])
def test_an_uncut_inch_counterbore_is_spelled_as_the_runs_operations(one_hole, mode, spelled):
    # 3+2 spells it as its tilted operations do, for the setup's axis too
    library = [inch(tools.drill(0.201)), inch(tools.tap(0.25, 0.05))]
    shop = one_hole(mode, [(0.438 * 2.54, 0.6), (0.201 * 2.54, 1.5)], library, units="in")
    shop.run("tapping", every_direction=shop.every_direction)
    assert report(shop)[1:] == in_each_place(shop, [TAPPED_UNCUT % spelled])


@pytest.mark.parametrize("mode", MODES)
def test_a_report_whose_unit_cannot_be_read_is_spelled_in_millimetres(one_hole, mode):
    """The report reads the unit once, after everything else the run reads:
    a fault there costs neither the report nor the run's toolpaths."""
    library = [inch(tools.drill(0.201)), inch(tools.tap(0.25, 0.05))]

    def shop_and_unit_reads():
        shop = one_hole(mode, [(0.438 * 2.54, 0.6), (0.201 * 2.54, 1.5)], library, units="in")
        return shop, shop.session.uses("UnitsManager.defaultLengthUnits")

    fault_free, before = shop_and_unit_reads()
    fault_free.run("tapping", every_direction=fault_free.every_direction)
    last = fault_free.session.uses("UnitsManager.defaultLengthUnits") - before
    shop, before = shop_and_unit_reads()
    dialog = shop.fill("tapping", every_direction=shop.every_direction)
    shop.session.fail("UnitsManager.defaultLengthUnits", nth=before + last)
    dialog.ok()
    assert report(shop) == ([COMPLETED % len(fault_free.operations())] +
                            in_each_place(shop, [TAPPED_UNCUT % "11.13mm"]))
    assert sorted(shop.operations()) == sorted(fault_free.operations()) and shop.session.handler_errors == []


# --- the tap drill from the thread's band when none is at or below the table's ----------------------

# (case, units, the hole's diameter (cm), library, the tap drill's name and tool, the tap)
BAND = [
    ("M6x1 with a 5.1 mm drill alone", "mm", 0.5, [tools.drill(5.1), tools.tap(6, 1.0)],
     ("Drill For M6x1 (\u23005.10mm)", "5.1 drill", 5.1), "Tap M6x1"),
    # 0.0006 mm over the table's 27/64 (0.421875"): the table's own drill, pecked as that
    ("1/2-13 with 27/64 as a catalogue prints it", "in", 0.421875 * 2.54,
     [inch(tools.drill(0.4219)), inch(tools.tap(0.5, 1 / 13))],
     ("Drill For 1/2-13 UNC (\u23000.422in)", "0.4219 drill", 0.421875 * 25.4), "Tap 1/2-13 UNC"),
    ("1/4-20 with a #5 drill", "in", 0.201 * 2.54, [inch(tools.drill(0.2055)), inch(tools.tap(0.25, 0.05))],
     ("Drill For 1/4-20 UNC (\u23000.205in)", "0.2055 drill", 0.2055 * 25.4), "Tap 1/4-20 UNC"),
]


@pytest.mark.parametrize("units, diameter_cm, library, tap_drill, tap", [case[1:] for case in BAND],
                         ids=[case[0] for case in BAND])
def test_a_band_drill_is_taken_when_the_library_has_none_below_the_tables(workshop, units, diameter_cm, library,
                                                                          tap_drill, tap):
    shop = workshop(holes=[((5, 5), [(diameter_cm, None)])], library=library, units=units)
    shop.run("tapping")
    work = {op.name: op for op in shop.session.work(shop.doc)}
    name, tool, drill_mm = tap_drill
    assert work[name].tool.name == tool and tap in work
    # pecked as the drill that goes in, not as the table's
    assert float(work[name].parameters["peckingDepth"].split()[0]) == pytest.approx(drill_mm)
    assert shop.texts == [COMPLETED % 2]


# --- tools that cannot be -----------------------------------------------------------------------

# (case, hole segments, library, families, bore window, what cuts the hole)
NO_SIZE = [
    ("an end mill of no width finishes nothing", [(1.1, 1.5)],
     [tools.flat_end_mill(0), tools.flat_end_mill(6)], ("bore",), ("10", ""),
     ["Bore Finish \u230011.00mm (T6.00mm)", "Bore Rough \u230011.00mm (T6.00mm)"]),
    ("drills of no width drill nothing", [(0.66, 1.5)],
     [tools.drill(0), tools.drill(-1), tools.drill(5.0)], ("drilling",), None, ["Drill \u23006.60mm (Tool 5.00mm)"]),
    ("a drill of no width alone", [(0.66, 1.5)], [tools.drill(0)], ("drilling",), None, []),
]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("segments, library, families, bore, made", [case[1:] for case in NO_SIZE],
                         ids=[case[0] for case in NO_SIZE])
def test_a_tool_of_no_width_is_chosen_for_nothing(one_hole, mode, segments, library, families, bore, made):
    shop = one_hole(mode, segments, [tools.spot_drill(12)] + library)
    shop.run(*families, bore=bore, every_direction=shop.every_direction)
    assert cutting(shop) == made
    assert "(T0.00mm)" not in shop.texts[-1] and shop.session.handler_errors == []


@pytest.mark.parametrize("mode", MODES)
def test_a_spot_drill_of_no_width_centres_nothing(one_hole, mode):
    shop = one_hole(mode, [(0.66, 1.5)], [tools.spot_drill(0), tools.spot_drill(12), tools.drill(6.6)])
    shop.run("drilling", every_direction=shop.every_direction)
    centring = {work.tool.name for work in shop.session.work(shop.doc) if work.name.startswith("Center Drill")}
    assert centring == {"12 spot drill"}


@pytest.mark.parametrize("mode", MODES)
def test_a_library_of_thread_mills_of_no_width_has_none_of_the_pitch(one_hole, mode):
    shop = one_hole(mode, [(1.02, 1.5)], [tools.spot_drill(12), tools.drill(10.2), tools.thread_mill(0, pitch=1.75)])
    shop.run("thread_cut", thread_range=("M12x1.75", "M16x2"), every_direction=shop.every_direction)
    told = "\n".join(shop.texts)
    assert "No 'thread mill' tool found for Pitch 1.75 mm in selected library" in told
    assert "small enough" not in told and not any(name.startswith("Thread") for name in shop.operations())


def test_a_drill_whose_diameter_reads_as_no_number_is_passed_over(workshop, monkeypatch):
    from adsk._cam_params import CAMParameters
    look_up = CAMParameters.itemByName

    class Text:
        value = "six"

    class Parameter:
        value = Text()

    def item_by_name(params, name):
        found = look_up(params, name)
        if name == "tool_diameter" and look_up(params, "tool_description").value.value == "6 drill":
            return Parameter()
        return found
    monkeypatch.setattr(CAMParameters, "itemByName", item_by_name)
    shop = workshop(holes=[((5, 5), [(0.66, None)])], library=[tools.drill(6), tools.drill(5)])
    shop.run("drilling")
    assert shop.operations() == ["Drill \u23006.60mm (Tool 5.00mm)"]
    assert report(shop) == [COMPLETED % 1, SMALLER % ("6.60mm", "5.00mm")]


@pytest.mark.parametrize("mode", MODES)
def test_a_hand_made_library_names_each_tool_without_a_diameter_once(one_hole, mode):
    library = [tools.spot_drill(12), tools.drill(5.0), tools.tool("drill", description="Jobber 6.6"),
               tools.flat_end_mill(6), tools.tool("flat end mill", description="", product_id="EM-6")]
    shop = one_hole(mode, PLAIN_11, library)
    shop.run("drilling", "bore", bore=("10", ""), every_direction=shop.every_direction)
    lines = report(shop)
    # every drill and bore search stopped: each operation told as before, each tool named once, last
    assert cutting(shop) == []
    assert lines[-2:] == [UNSIZED % ("drill", "Jobber 6.6", "drill"),
                          UNSIZED % ("flat end mill", "EM-6", "flat end mill")]
    assert all(line.endswith("was left out: its tool could not be set.") for line in lines[1:-2])
    assert len(lines) > 3 and shop.session.handler_errors == []
