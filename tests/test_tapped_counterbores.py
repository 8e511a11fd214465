"""The counterbore of a tapped hole, along the setup's axis and in 3+2 mode:
its wider segments are drilled to their own diameters and offered to the
bore builder as the counterbore of an untapped hole is, while the tap
drill, the tap or thread mill and the chamfer stay as they were; a
counterbore that nothing cut is named in the run's report."""

import re

import pytest
from borvane_user import coned_seat
from simhost import parts, tools

COMPLETED = "Borvane completed: %d operation(s) created!"
NOTHING = "No operations created. Check selections, hole types, and tool availability."
UNCUT = ("Counterbore \u2300%s above tapped holes left uncut: tick Drilling or Bore Milling, "
         "or add a tool that cuts it.")
MODES = ["axis", "3+2"]
M6_UNTICKED = "1 hole for M6x1 left out: tick Tapping to make it."


def inch(entry):
    return dict(entry, unit="inches")


M6_UNDER_11 = [(1.1, 0.6), (0.5, 1.5)]
M6_THROUGH_UNDER_11 = [(1.1, 0.6), (0.5, None)]
THREE_STEPS = [(1.8, 0.4), (1.1, 0.6), (0.5, None)]
M6_SHOP = [tools.spot_drill(12), tools.drill(11.0), tools.drill(5.0), tools.tap(6, 1.0), tools.flat_end_mill(6)]

# A tapped counterbore, the shop that makes it and what it is given:
# (units, segments, thread family, thread range, library, chamfer,
#  the counterbore's drill, the tap drill, the thread)
KINDS = {
    "M6 tapped under 11 mm": (
        "mm", M6_UNDER_11, "tapping", None, M6_SHOP, "12",
        ("Drill \u230011.00mm", "11 drill"), ("Drill For M6x1 (\u23005.00mm)", "5 drill"), "Tap M6x1"),
    "M12 thread-milled under 18 mm": (
        "mm", [(1.8, 0.8), (1.02, 1.8)], "thread_cut", ("M12x1.75", "M12x1.75"),
        [tools.spot_drill(20), tools.drill(18.0), tools.drill(10.2), tools.thread_mill(10, pitch=1.75)], "20",
        ("Drill \u230018.00mm", "18 drill"), ("Drill For M12x1.75 (\u230010.20mm)", "10.2 drill"),
        "Thread (Mill) M12x1.75"),
    "1/4-20 tapped under 0.438 in": (
        "in", [(0.438 * 2.54, 0.6), (0.201 * 2.54, 1.5)], "tapping", None,
        [inch(tools.spot_drill(0.5)), inch(tools.drill(0.438)), inch(tools.drill(0.201)), inch(tools.tap(0.25, 0.05))],
        "0.5", ("Drill \u23000.438in", "0.438 drill"), ("Drill For 1/4-20 UNC (\u23000.201in)", "0.201 drill"),
        "Tap 1/4-20 UNC"),
}


# The counterbore's seat as the report tells it, coned by its drill's point:
# its size and what is left, as each mode spells them.
SEATS = {
    "M6 tapped under 11 mm": {"axis": ("11.00mm", "3.30mm"), "3+2": ("11.00mm", "3.30mm")},
    "M12 thread-milled under 18 mm": {"axis": ("18.00mm", "5.41mm"), "3+2": ("18.00mm", "5.41mm")},
    "1/4-20 tapped under 0.438 in": {"axis": ("0.438in", "0.132in"), "3+2": ('0.4380"', '0.1316"')},
}


def plate_with(segments):
    """A plate with one blind hole of `segments` from its top. Gives the
    models and the holes."""
    plate = parts.Design().root.box(0, 0, 0, 20, 10, 3, name="Plate")
    return [plate.brep], [plate.hole(at=(5, 5), face="top", segments=segments, bottom="cone")]


def block_with(segments):
    """A block with the hole on its top, along the setup's axis, and on its
    -X side, a tilted direction of its own."""
    block = parts.Design().root.box(0, 0, 0, 20, 14, 8, name="Block")
    return [block.brep], [block.hole(at=(4, 4), face=face, segments=segments, bottom="cone")
                          for face in ("top", "left")]


@pytest.fixture
def counterbore_shop(workshop):
    """make(mode, segments, library, units): a workshop whose setup holds the
    hole once along the setup's axis, and in 3+2 mode once more on a side."""
    def make(mode, segments, library, units="mm"):
        models, holes = (plate_with if mode == "axis" else block_with)(segments)
        shop = workshop(models=models, library=library, units=units)
        if mode == "3+2" and shop.addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
        shop.holes = holes
        return shop
    return make


def in_a_direction(name):
    """An operation name as the per-direction builders write it: inches to
    four decimals with the inch mark."""
    return re.sub(r"(\d\.\d{3})in", '\\g<1>0"', name)


def tokens(faces):
    return [face.entityToken for face in faces]


def selected(operation):
    """The entity tokens of the faces an operation machines."""
    faces = operation.parameters.get("holeFaces") or operation.parameters.get("circularFaces")
    return tokens(faces)


def folder_contents(shop, folder):
    node = shop.session.folder(shop.setup, folder) if folder != "-" else shop.setup
    return [op for op in shop.session.operation_tree(node) if not hasattr(op, "children")]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("kind", list(KINDS))
def test_the_counterbore_is_drilled_to_its_own_size_and_the_thread_stays(counterbore_shop, kind, mode):
    units, segments, family, thread_range, library, chamfer, counterbore, tap_drill, thread = KINDS[kind]
    shop = counterbore_shop(mode, segments, library, units)
    shop.run("drilling", family, "chamfer", thread_range=thread_range, chamfer=chamfer, every_direction=mode == "3+2")
    thread_piece = {"tapping": ("Tapping " + ("2B" if units == "in" else "H6"), "Tapping Dir."),
                    "thread_cut": ("Thread Cutting", "Thread Cut Dir.")}[family]
    # (drilling folder, thread folder, chamfer folder) of each hole
    places = [("Drilling", thread_piece[0], "-")]
    if mode == "3+2":
        places.append(tuple(piece + "1 [-X]" for piece in ("Drilling Dir.", thread_piece[1], "Chamfer Dir.")))
    for hole, (drilling, threads, chamfers) in zip(shop.holes, places):
        named = (lambda name: name) if drilling == "Drilling" else in_a_direction
        wider, tap_face = tokens(hole.faces)
        [centre, drill] = folder_contents(shop, drilling)
        # the counterbore alone, to its own diameter, the drill's tip kept inside the part
        assert (drill.name, drill.tool) == (named(counterbore[0]), counterbore[1])
        assert selected(drill) == [wider] and drill.parameters["drillTipThroughBottom"] == "false"
        assert selected(centre) == [wider]
        # the tap drill drills the whole hole as before; the thread is cut in the tap face alone
        [_, core, threaded] = folder_contents(shop, threads)
        assert (core.name, core.tool) == (named(tap_drill[0]), tap_drill[1]) and selected(core) == [wider, tap_face]
        assert threaded.name == thread and selected(threaded) == [tap_face]
        # the chamfer at the mouth
        [chamfer_op] = folder_contents(shop, chamfers)
        assert selected(chamfer_op) == [wider]
    count = 6 * len(shop.holes)
    assert len(shop.operations()) == count == len(shop.session.generation_requests(shop.doc)[0])
    seats = [coned_seat(*SEATS[kind][mode], place=place) for place in ("", " for direction -X")[:len(shop.holes)]]
    assert shop.texts == ["\n".join([COMPLETED % count] + seats)]
    assert shop.session.handler_errors == []


BORE_11 = ["Bore Rough \u230011.00mm (T6.00mm)", "Bore Finish \u230011.00mm (T6.00mm)"]
NO_DRILLS = [tools.spot_drill(12), tools.flat_end_mill(6)]

# (case, families, bore window, library, what cuts the 11 mm counterbore of
# the M6 hole, whether the report names it)
OPTION_SETS = [
    ("drilling", ("drilling", "tapping"), None, M6_SHOP, ["Drill \u230011.00mm"], False),
    ("bore milling", ("bore", "tapping"), ("10", ""), M6_SHOP, BORE_11, False),
    ("both", ("drilling", "bore", "tapping"), ("10", ""), M6_SHOP, ["Drill \u230011.00mm"] + BORE_11, False),
    ("neither", ("tapping",), None, M6_SHOP, [], True),
    # told only where the run makes the thread
    ("neither, the thread not made either", ("chamfer",), None, M6_SHOP, [], False),
    # the widest drill below 11 mm would only run down the 5 mm hole again
    ("no 11 mm drill", ("drilling", "tapping"), None, M6_SHOP[:1] + M6_SHOP[2:], [], True),
    # both of its families ticked and neither cuts it
    ("no drill at all, the bore window missing it", ("drilling", "bore"), None, NO_DRILLS, [], True),
    ("the bore window missing it", ("bore", "tapping"), ("12", ""), M6_SHOP, [], True),
    ("the bore window missing it from above", ("bore", "tapping"), ("6", "10"), M6_SHOP, [], True),
    ("no end mill", ("bore", "tapping"), ("10", ""), M6_SHOP[:4], [], True),
    ("an end mill too wide for it", ("bore", "tapping"), ("10", ""), M6_SHOP[:4] + [tools.flat_end_mill(12)], [],
     True),
]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("families, bore, library, cut, told", [case[1:] for case in OPTION_SETS],
                         ids=[case[0] for case in OPTION_SETS])
def test_what_cuts_the_counterbore_by_the_options(counterbore_shop, mode, families, bore, library, cut, told):
    shop = counterbore_shop(mode, M6_UNDER_11, library)
    shop.run(*families, bore=bore, chamfer="12" if "chamfer" in families else None, every_direction=mode == "3+2")
    cutting = [name for name in shop.operations() if name.startswith(("Drill \u2300", "Bore "))]
    assert cutting == cut * len(shop.holes)
    report = shop.texts[-1].split("\n")
    assert report[0] in (NOTHING, COMPLETED % len(shop.operations()))
    # once, however many holes share the diameter
    assert report.count(UNCUT % "11.00mm") == told
    # the tap drill and the tap stay with the tapping family
    tapping = "tapping" in families
    assert shop.operations().count("Drill For M6x1 (\u23005.00mm)") == tapping * len(shop.holes)
    assert shop.operations().count("Tap M6x1") == tapping * len(shop.holes)
    assert shop.session.handler_errors == []


SPOT_AND_5 = [tools.spot_drill(12), tools.drill(5.0)]
TAP_DRILLED = ["Center Drill (Tapped Holes)", "Drill For M6x1 (\u23005.00mm)"]

# The shop, a spot drill and a 5 mm drill: (case, mode, families, the operations made, the
# report's lines)
UNCUT_UNTHREADED = [
    # the tap drill made, no tap: the counterbore is told all the same
    ("no M6 tap", "axis", ("drilling", "tapping"), TAP_DRILLED, [COMPLETED % 2, UNCUT % "11.00mm"]),
    ("no M6 tap", "3+2", ("drilling", "tapping"),
     TAP_DRILLED + ["Center Drill (Tap)", "Drill For M6x1 (\u23005.00mm)"],
     [COMPLETED % 4, "Warning: Tool for M6x1 (\u00f86.00, P1.00) not found in selected library. Skipping "
      "Tapping for direction -X.", UNCUT % "11.00mm", UNCUT % "11.00mm for direction -X"]),
    # no centre drill over a counterbore no drill follows into
    ("Drilling alone", "axis", ("drilling",), [], [NOTHING, M6_UNTICKED, UNCUT % "11.00mm"]),
    ("Drilling alone", "3+2", ("drilling",), [],
     [NOTHING, "2 holes for M6x1 left out: tick Tapping to make them.", UNCUT % "11.00mm",
      UNCUT % "11.00mm for direction -X"]),
]


@pytest.mark.parametrize("mode, families, made, lines", [case[1:] for case in UNCUT_UNTHREADED],
                         ids=["%s-%s" % case[:2] for case in UNCUT_UNTHREADED])
def test_a_counterbore_no_operation_cuts_is_told_whenever_its_family_was_ticked(counterbore_shop, mode, families,
                                                                                made, lines):
    shop = counterbore_shop(mode, M6_UNDER_11, SPOT_AND_5)
    shop.run(*families, every_direction=mode == "3+2")
    assert shop.operations() == made
    assert shop.texts[-1].split("\n") == lines
    assert shop.session.handler_errors == []


# (case, units, holes as (at, segments), families, bore window, library, the report's lines after its first)
REPORTS = [
    ("once per diameter, in the holes' order", "mm",
     [((3, 3), M6_THROUGH_UNDER_11), ((8, 3), M6_THROUGH_UNDER_11), ((13, 6), THREE_STEPS)],
     ("tapping",), None, M6_SHOP, [UNCUT % "11.00mm", UNCUT % "18.00mm"]),
    ("a plain tapped hole gains nothing", "mm", [((3, 3), [(0.5, None)])], ("tapping",), None, M6_SHOP, []),
    ("a three-step hole bored at its mouth only", "mm", [((13, 6), THREE_STEPS)],
     ("bore", "tapping"), ("10", ""), M6_SHOP[:4] + [tools.flat_end_mill(10)], [UNCUT % "11.00mm"]),
    # Bore Milling ticked, the counterbore below its window: the thread is Tapping's
    ("nothing made at all", "mm", [((3, 3), M6_THROUGH_UNDER_11)], ("bore",), None, M6_SHOP,
     [M6_UNTICKED, UNCUT % "11.00mm"]),
    ("no thread made", "mm", [((3, 3), M6_THROUGH_UNDER_11)], ("drilling",), None, M6_SHOP[2:],
     [M6_UNTICKED, UNCUT % "11.00mm"]),
    ("a chamfer alone asks for no hole", "mm", [((3, 3), M6_THROUGH_UNDER_11)], ("chamfer",), None, M6_SHOP, None),
    ("an inch document", "in", [((3, 3), [(0.438 * 2.54, 0.6), (0.201 * 2.54, None)])], ("tapping",), None,
     KINDS["1/4-20 tapped under 0.438 in"][4], [UNCUT % "0.438in"]),
]


@pytest.mark.parametrize("units, holes, families, bore, library, lines", [case[1:] for case in REPORTS],
                         ids=[case[0] for case in REPORTS])
def test_the_report_names_each_uncut_diameter(workshop, units, holes, families, bore, library, lines):
    shop = workshop(holes=holes, library=library, units=units)
    shop.run(*families, bore=bore, chamfer="12" if "chamfer" in families else None)
    report = shop.texts[-1].split("\n")
    if lines is None:
        assert report == [report[0]] and "left uncut" not in report[0]
    else:
        made = len(shop.operations())
        assert report == [COMPLETED % made if made else NOTHING] + lines
    assert shop.session.handler_errors == []


def test_the_samples_cut_their_tapped_counterbores(workshop):
    from simhost import sample
    from borvane_user import SHOP
    library = SHOP + [tools.drill(17.5), tools.thread_mill(12, pitch=2.0), tools.flat_end_mill(12)]
    _, models, fixtures = sample.build()
    shop = workshop(models=models, fixtures=fixtures, library=library)
    shop.run("drilling", "thread_cut", "bore", thread_range=("M12x1.75", "M24x3"), bore=("15", ""))
    tree = shop.tree()
    assert "Drill \u230018.00mm (Tool 17.50mm)" in tree["Drilling"]
    assert "Drill For M16x2 (\u230014.00mm)" in tree["Thread Cutting"]
    assert {"Bore Rough \u230018.00mm (T12.00mm)", "Bore Finish \u230018.00mm (T6.00mm)"} <= set(tree["Bore Milling"])
    # nothing is left uncut but the sample's grooves, which no tool cuts: the parts of its through holes
    # below a groove open from below
    assert [line for line in shop.texts[-1].split("\n") if "left uncut" in line] == [
        "1 \u2300%s groove in a hole left uncut: no tool of the run cuts it." % size for size in ("10.00mm", "21.20mm")]

    _, models, fixtures = sample.build_multi_axis()
    shop = workshop(models=models, fixtures=fixtures, library=library)
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("tapping", every_direction=True)
    # the side's hole, named by its direction as its operations are
    assert UNCUT % "11.00mm for direction +Y" in shop.texts[-1].split("\n")
    shop.run("drilling", "tapping", every_direction=True)
    [side] = [folder for folder in shop.tree() if folder.startswith("Drilling Dir.") and folder.endswith("[+Y]")]
    assert "Drill \u230011.00mm" in shop.tree()[side]
    # the counterbore cut: what is left uncut is the sample's grooves, which no tool cuts
    assert all(" groove in a hole" in line for line in shop.texts[-1].split("\n") if "left uncut" in line)
