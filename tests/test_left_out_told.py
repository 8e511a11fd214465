"""Work a run leaves out with no fault at all is told in its report, in both
modes: tapped holes no ticked family takes, hole mouths wider than the
chamfer tool, and of a hole that goes on below a groove what the run left
below it only where it made the hole above. A folder the run made and left
empty is not left behind; one of the user's stays."""

import pytest
from simhost import parts, tools

COMPLETED = "Borvane completed: %d operation(s) created!"
NOTHING = "No operations created. Check selections, hole types, and tool availability."
GROOVE_10 = "1 hole goes on below a wider \u230010.00mm groove: its \u23006.60mm below was left uncut."
MODES = ["axis", "3+2"]

M4 = [(0.33, 1.0)]
M6 = [(0.5, 1.0)]
M8 = [(0.68, 1.0)]
M12 = [(1.02, 1.5)]
PLAIN = [(0.66, 1.0)]
SHOP = [tools.spot_drill(10), tools.drill(3.3), tools.drill(5.0), tools.drill(6.6), tools.drill(6.8),
        tools.drill(10.2), tools.drill(11.0), tools.drill(18.0), tools.tap(4, 0.7), tools.tap(6, 1.0),
        tools.tap(8, 1.25), tools.thread_mill(10, pitch=1.75), tools.flat_end_mill(6)]


@pytest.fixture
def shop_of(workshop):
    """make(mode, holes, library, units): each hole's segments blind with a
    flat floor from a plate's top, one beside the other; in 3+2 from a
    block's top and again from its -X side. Gives the workshop; its
    `places` is how many times each hole stands."""
    def make(mode, holes, library=SHOP, units="mm"):
        faces = ("top",) if mode == "axis" else ("top", "left")
        block = parts.Design().root.box(0, 0, 0, 26, 14, 8, name="Block")
        for face in faces:
            for n, segments in enumerate(holes):
                block.hole(at=(3 + 3.5 * n, 4), face=face, segments=segments, bottom="flat")
        shop = workshop(models=[block.brep], library=library, units=units)
        if mode == "3+2" and shop.addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
        shop.mode, shop.places = mode, len(faces)
        return shop
    return make


def run(shop, *families, **values):
    shop.run(*families, every_direction=shop.mode == "3+2", **values)
    return shop.texts[-1].split("\n")


def holes(count, one, many):
    return "1 hole " + one if count == 1 else "%d holes %s" % (count, many)


# --- tapped holes no ticked family takes -----------------------------------------------------

def unticked(count, thread):
    return holes(count, "for %s left out: tick Tapping to make it." % thread,
                 "for %s left out: tick Tapping to make them." % thread)


M12_MILLED = ("M12x1.75", "M12x1.75")

# (case, the holes, the families ticked, the thread range, the report's lines after its first, each
# (count per place, thread))
UNTICKED = [
    ("drilling alone: the tap-drill-sized holes told once per thread",
     [M4, PLAIN, M4, M6], ("drilling",), None, [(2, "M4x0.7"), (1, "M6x1")]),
    ("outside the range to mill, Tapping unticked", [M8, M12], ("thread_cut",), M12_MILLED, [(1, "M8x1.25")]),
    ("milled", [M12], ("thread_cut",), M12_MILLED, []),
    ("tapped", [M4, PLAIN], ("drilling", "tapping"), None, []),
    ("a chamfer alone asks for no hole", [M4, PLAIN], ("chamfer",), None, []),
]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("holes_made, families, thread_range, told", [case[1:] for case in UNTICKED],
                         ids=[case[0] for case in UNTICKED])
def test_a_tapped_hole_no_ticked_family_takes_is_told_once_per_thread(shop_of, mode, holes_made, families,
                                                                      thread_range, told):
    shop = shop_of(mode, holes_made)
    report = run(shop, *families, thread_range=thread_range, chamfer="10" if "chamfer" in families else None)
    assert report[1:] == [unticked(count * shop.places, thread) for count, thread in told]
    # the plain hole is drilled as before, the tapped ones are not
    drilled = [name for name in shop.operations() if name.startswith("Drill \u2300")]
    assert drilled == (["Drill \u23006.60mm"] * shop.places if PLAIN in holes_made and "drilling" in families else [])
    assert shop.session.handler_errors == []


# --- mouths wider than the chamfer tool ---------------------------------------------------------

def wider(count, tool, place=""):
    return holes(count, "wider than the \u00f8%s chamfer tool was not chamfered%s." % (tool, place),
                 "wider than the \u00f8%s chamfer tool were not chamfered%s." % (tool, place))


COUNTERBORE_11 = [(1.1, 0.6), (0.66, 1.0)]
HOLE_18 = [(1.8, 1.0)]
HOLE_10 = [(1.0, 1.0)]

# (case, the holes, the chamfer tool typed, the library's spot drills, how many per place are wider)
CHAMFERED = [
    ("an 11 mm counterbore and an 18 mm hole", [PLAIN, COUNTERBORE_11, HOLE_18, PLAIN], "10", [10], 2),
    ("one", [PLAIN, HOLE_18], "10", [10], 1),
    ("a mouth of the tool's own size is chamfered", [HOLE_10, PLAIN], "10", [10], 0),
    ("every mouth covered", [PLAIN, COUNTERBORE_11], "12", [12], 0),
]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("holes_made, tool, spot_drills, count", [case[1:] for case in CHAMFERED],
                         ids=[case[0] for case in CHAMFERED])
def test_holes_wider_than_the_chamfer_tool_are_told_once_for_each_place(shop_of, mode, holes_made, tool,
                                                                        spot_drills, count):
    shop = shop_of(mode, holes_made, library=[tools.spot_drill(d) for d in spot_drills])
    report = run(shop, "chamfer", chamfer=tool)
    spelled = "%s.00mm" % tool
    places = ["", " for direction -X"][:shop.places]
    assert report[1:] == ([wider(count, spelled, place) for place in places] if count else [])
    chamfered = len(holes_made) - count
    assert report[0] == COMPLETED % len(shop.operations()) and len(shop.operations()) == shop.places * (
        chamfered > 0)
    assert shop.session.handler_errors == []


@pytest.mark.parametrize("mode, spelled", [("axis", "0.375in"), ("3+2", '0.3750"')])
def test_an_inch_chamfer_tool_is_spelled_as_the_runs_chamfers(shop_of, mode, spelled):
    shop = shop_of(mode, [[(0.25 * 2.54, 1.0)], [(0.5 * 2.54, 1.0)]], units="in",
                   library=[dict(tools.spot_drill(0.375), unit="inches")])
    report = run(shop, "chamfer", chamfer="0.375")
    assert report[1:] == [wider(1, spelled, place) for place in ["", " for direction -X"][:shop.places]]


# --- a groove below a hole the run did not touch ------------------------------------------------

BLIND_RELIEF = [(0.66, 0.6), (1.0, 0.5), (0.66, 1.0)]   # 6.6 / 10 / 6.6, closed below the relief
M6_RELIEF = [(0.5, 0.5), (1.0, 0.5), (0.5, 1.0)]        # M6 5 / 10 / 5

# (case, the hole, the families ticked, the bore window, whether the groove is told, the report's other lines)
GROOVES = [
    ("drilled", BLIND_RELIEF, ("drilling",), None, True, []),
    ("bored at its mouth", BLIND_RELIEF, ("bore",), ("5", ""), True, []),
    ("tapped", M6_RELIEF, ("tapping",), None, True, []),
    ("Tapping alone: the plain hole untouched", BLIND_RELIEF, ("tapping",), None, False, []),
    ("Chamfer alone", BLIND_RELIEF, ("chamfer",), None, False, []),
    ("below the bore window", BLIND_RELIEF, ("bore",), None, False, []),
    ("Drilling alone: the thread untouched", M6_RELIEF, ("drilling",), None, False, [unticked(1, "M6x1")]),
]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("hole, families, bore, groove, lines", [case[1:] for case in GROOVES],
                         ids=[case[0] for case in GROOVES])
def test_what_a_groove_leaves_uncut_is_told_only_where_the_hole_above_was_made(shop_of, mode, hole, families, bore,
                                                                               groove, lines):
    shop = shop_of(mode, [hole])
    report = run(shop, *families, bore=bore, chamfer="10" if "chamfer" in families else None)
    groove_line = GROOVE_10.replace("6.60mm", "%.2fmm" % (hole[0][0] * 10))
    places = shop.places
    told = [line.replace("1 hole", "%d holes" % places, 1).replace("left out: tick Tapping to make it.",
                                                                   "left out: tick Tapping to make them.")
            if places > 1 else line for line in lines]
    if groove:
        told.append(groove_line if places == 1 else groove_line.replace("1 hole goes", "2 holes go").replace(
            ": its ", ": their "))
        # and the groove itself, which no tool cuts, once in each place
        told += ["1 \u230010.00mm groove in a hole%s left uncut: no tool of the run cuts it." % place
                 for place in ["", " for direction -X"][:places]]
    assert report[1:] == told
    assert shop.session.handler_errors == []


# --- folders left empty -------------------------------------------------------------------------

# (case, the holes, the families ticked, the bore window, the library)
NOTHING_TO_FILE = [
    ("no hole in the bore window", [PLAIN], ("bore",), ("5", "6"), SHOP),
    ("no end mill", [[(1.6, 1.0)]], ("bore",), ("15", ""), SHOP[:-1]),
    ("no drill and no spot drill", [PLAIN], ("drilling",), None, [tools.flat_end_mill(6)]),
    ("no tap drill", [M8], ("tapping",), None, [tools.tap(8, 1.25)]),
]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("holes_made, families, bore, library", [case[1:] for case in NOTHING_TO_FILE],
                         ids=[case[0] for case in NOTHING_TO_FILE])
def test_a_folder_the_run_made_and_left_empty_is_not_left_behind(shop_of, mode, holes_made, families, bore,
                                                                 library):
    shop = shop_of(mode, holes_made, library=library)
    report = run(shop, *families, bore=bore)
    assert shop.tree() == {} and report[0] == NOTHING
    assert shop.session.handler_errors == []


def add_folder(setup, name):
    """A folder the user made by hand, as the host makes one."""
    folder_input = setup.operations.createInput("folder")
    folder_input.displayName = name
    return setup.operations.add(folder_input)


def test_the_users_own_bore_folder_stays_whether_or_not_it_held_work(workshop):
    shop = workshop(holes=[((3, 3), [(1.6, None)]), ((8, 3), [(0.66, None)])])
    # a run that bores the 16 mm hole, then one whose window takes no hole: the first run's work stays
    shop.run("bore", bore=("15", ""))
    bored = shop.tree()["Bore Milling"]
    shop.run("bore", bore=("5", "6"))
    assert shop.tree() == {"Bore Milling": bored} and shop.texts[-1] == NOTHING

    # an empty folder of the user's of that name stays empty
    shop = workshop(holes=[((3, 3), [(0.66, None)])])
    add_folder(shop.setup, "Bore Milling")
    shop.run("bore", bore=("5", "6"))
    assert shop.tree() == {"Bore Milling": []} and shop.texts[-1] == NOTHING


# The run's uses of these after OK: the setup's count before the folder is found (the folder's search
# lists the setup's operations second), then the folder's own count, the setup's again, its last item.
@pytest.mark.parametrize("mode", ["raise", "falsy"])
@pytest.mark.parametrize("member, nth", [("Operations.count", 1), ("Operations.count", 3), ("Operations.count", 4),
                                         ("Operations.item", 1), ("CAMFolder.deleteMe", 1)])
def test_a_host_that_will_not_count_or_delete_leaves_the_empty_folder(workshop, member, nth, mode):
    """An empty folder is no work: a fault costs only its removal."""
    shop = workshop(holes=[((3, 3), [(0.66, None)])])
    dialog = shop.fill("bore", bore=("5", "6"))
    shop.session.fail(member, nth=shop.session.uses(member) + nth, mode=mode)
    dialog.ok()
    assert shop.tree() == {"Bore Milling": []} and shop.texts == [NOTHING]
    assert shop.session.handler_errors == []
