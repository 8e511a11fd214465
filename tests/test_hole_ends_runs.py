"""Whole runs, along the setup's axis and in 3+2, on parts whose holes end
where a drill's tip would break out or enter another body (a blind hole
over a thin floor, a plate on a base, an exit over a fixture) or open under a drawn
countersink or chamfer: what the reading of the holes tells, the builders
make of it, and both modes make the same work of the holes that open toward
the setup's top."""

import pytest
from borvane_user import SHOP
from both_ways import modes_agree, run
from compared_runs import along_setup_axis
from simhost import parts, tools


def plate(thick_cm, *holes, name="Plate"):
    """A root plate `thick_cm` thick with holes from its top, each (at,
    segments, options); gives the body."""
    body = parts.Design().root.box(0, 0, 0, 16, 6, thick_cm, name=name)
    for at, segments, options in holes:
        body.hole(at=at, face="top", segments=segments, **options)
    return body


def drills(run_, prefix="Drill"):
    """(name, tip through, bottom offset) of each drilling operation."""
    return sorted((op.name, op.parameters.get("drillTipThroughBottom"), op.parameters.get("bottomHeight_offset"))
                  for op in run_.work if op.name.startswith(prefix))


def ends_lines(run_):
    return [line for line in run_.lines if line.startswith(("⌀", "1 drawn", "2 drawn"))]


def both_modes(workshop, **options):
    """The setup-axis run, having checked that the 3+2 run does the same
    work along the setup's axis."""
    axis, differences = modes_agree(workshop, **options)
    assert differences == []
    return axis


FLAT = dict(bottom="flat")


# --- a blind hole over a thin floor -------------------------------------------------------------

def test_a_blind_hole_over_a_thin_floor_is_drilled_short_of_breaking_out(workshop):
    # 6.6 mm 9 mm deep in a 10 mm plate: 1 mm behind; beside it one 5 mm deep and one through
    body = plate(1.0, ((3, 3), [(0.66, 0.9)], FLAT), ((8, 3), [(0.66, 0.5)], FLAT), ((13, 3), [(0.66, None)], {}))
    axis = both_modes(workshop, families=("drilling",), models=[body.brep])
    assert drills(axis) == [("Drill ⌀6.60mm", "false", "0.0 mm"), ("Drill ⌀6.60mm", "true", "0 mm")]
    short = [op for op in axis.work
             if op.name == "Drill ⌀6.60mm" and op.parameters["drillTipThroughBottom"] == "false"]
    assert [len(op.parameters["holeFaces"]) for op in short] == [1]
    assert ends_lines(axis) == ["⌀6.60mm blind hole drilled short of its floor: 1.00mm of material behind it."]


@pytest.mark.parametrize("family, thread_range, thread_op, selection", [
    ("tapping", None, "Tap M8x1.25", "holeFaces"),
    ("thread_cut", ("M8x1.25", "M8x1.25"), "Thread (Mill) M8x1.25", "circularFaces"),
])
def test_a_tapped_blind_hole_over_a_thin_floor_stops_its_drill_and_thread_short(workshop, family, thread_range,
                                                                                  thread_op, selection):
    # M8 12 mm deep in a 14 mm plate: the 6.8 mm drill's tip reaches 14.04 mm when its full diameter is at 12
    body = plate(1.4, ((3, 3), [(0.68, 1.2)], FLAT))
    fill = dict(thread_range=thread_range) if thread_range else {}
    axis = both_modes(workshop, families=(family,), models=[body.brep], fill=fill)
    assert drills(axis, "Drill For") == [("Drill For M8x1.25 (⌀6.80mm)", "false", "0.0 mm")]
    [thread] = [op for op in axis.work if op.name.startswith(thread_op)]
    # where the 118 degree point of the 6.8 mm drill leaves its full diameter
    assert thread.parameters["bottomHeight_offset"] == "2.043 mm" and len(thread.parameters[selection]) == 1
    assert ends_lines(axis) == ["⌀6.80mm blind hole drilled short of its floor: 2.00mm of material behind it."]


def test_a_drawn_pointed_bottom_is_no_thin_floor(workshop):
    # the cone drawn at the bottom is the drill's own: 0.5 mm behind its tip, drilled as drawn, nothing told
    body = plate(1.25, ((3, 3), [(0.66, 1.0)], dict(bottom="cone")))
    axis = both_modes(workshop, families=("drilling",), models=[body.brep])
    assert drills(axis) == [("Drill ⌀6.60mm", "true", "0 mm")]
    assert ends_lines(axis) == []


def test_a_blind_hole_from_a_side_over_a_thin_floor_is_drilled_short(workshop):
    design = parts.Design()
    block = design.root.box(0, 0, 0, 20, 14, 8, name="Block")
    block.hole(at=(4, 4), face="right", segments=[(0.66, 19.95)], bottom="flat")   # 0.5 mm behind
    block.hole(at=(4, 4), face="top", segments=[(0.66, 1.0)], bottom="flat")
    tilted = run(workshop, "3+2", families=("drilling",), models=[block.brep])
    assert ("Drill ⌀6.60mm", "false", "0.0 mm") in drills(tilted)
    assert ends_lines(tilted) == ["⌀6.60mm blind hole for direction +X drilled short of its floor: 0.50mm of "
                                  "material behind it."]


# --- a through hole's exit: on another body, on a fixture ----------------------------------------

STOPPED = "⌀6.60mm hole drilled with its point stopping at the body below it: its last 1.98mm is left under size."


@pytest.mark.parametrize("base_cm, gap_cm, end, line", [
    # a base is a part, not a floor: however thin or thick, the point stops at the exit and the hole is told
    (0.1, 0.0, ("false", "0.0 mm"), STOPPED),
    (0.03, 0.0, ("false", "0.0 mm"), STOPPED),
    (0.3, 0.0, ("false", "0.0 mm"), STOPPED),
    # across air: the gap shorter than the point and its margin, then longer
    (0.1, 0.1, ("false", "0.0 mm"), STOPPED),
    (0.1, 0.25, ("true", "0 mm"), None),
], ids=["thin", "thinner-than-the-margin", "thick", "1-mm-gap", "2.5-mm-gap"])
def test_a_through_hole_over_a_base_stops_its_point_at_the_exit(workshop, base_cm, gap_cm, end, line):
    design = parts.Design()
    top = design.root.box(0, 0, 0, 10, 6, 1, name="Plate")
    top.hole(at=(3, 3), face="top", segments=[(0.66, None)])
    base = design.root.box(0, 0, -gap_cm - base_cm, 10, 6, -gap_cm, name="Base")
    axis = both_modes(workshop, families=("drilling",), models=[top.brep, base.brep])
    assert drills(axis) == [("Drill ⌀6.60mm",) + end]
    assert ends_lines(axis) == ([line] if line else [])


def clamp_under(x, y):
    clamp = parts.Part("Clamp")
    clamp.box(-1, -1, -1, 1, 1, 0)
    return parts.Part("Fixtures").occurrence(clamp, parts.translation(x, y, 0))


def test_a_through_hole_over_a_fixture_stops_at_its_exit(workshop):
    body = plate(1.0, ((3, 3), [(0.66, None)], {}), ((8, 3), [(0.66, None)], {}))
    axis = both_modes(workshop, families=("drilling",), models=[body.brep], fixtures=[clamp_under(3, 3)])
    assert drills(axis) == [("Drill ⌀6.60mm", "false", "0.0 mm"), ("Drill ⌀6.60mm", "true", "0 mm")]
    assert ends_lines(axis) == ["⌀6.60mm through hole drilled with its tip stopping at the fixture below it: its "
                                "last 1.98mm is left under size."]


# --- drawn countersinks and chamfers -------------------------------------------------------------

def chamfer_work(axis, chamfer_mm):
    """The edge break and the cut cones of a run: (the edge break's faces,
    [(bottom offset, face count) of each cut cone's operation])."""
    chamfers = [op for op in axis.work if op.name == "Chamfer (G82) ø%.2fmm" % chamfer_mm]
    edges = [op for op in chamfers if op.parameters["bottomHeight_mode"] == "'to chamfer width'"]
    cones = sorted((op.parameters["bottomHeight_mode"], op.parameters["bottomHeight_offset"],
                    op.parameters["topHeight_mode"], len(op.parameters["holeFaces"]))
                   for op in chamfers if op not in edges)
    return [len(op.parameters["holeFaces"]) for op in edges], cones


# a flat-head screw's 13 x 90 countersink over 6.6, a plain 6.6 (an edge break), a 9 x 90 chamfer over M8, and a
# counterbore with its edge chamfered 13 x 90
COUNTERSUNK = [((2, 3), [(0.66, None)], dict(countersink=(1.3, 90))), ((5, 3), [(0.66, None)], {}),
               ((8, 3), [(0.68, None)], dict(countersink=(0.9, 90))),
               ((12, 3), [(1.1, 0.6), (0.66, None)], dict(countersink=(1.3, 90)))]


@pytest.mark.parametrize("chamfer_mm, cones, lines", [
    # 16 mm: every cone, each drawn size in an operation of its own (cone and first face), the point sunk from
    # the part's surface to where it is as wide as the drawn diameter
    (16, [("'from hole top'", "-4.5 mm", "'from hole top'", 2), ("'from hole top'", "-6.5 mm", "'from hole top'", 4)],
     []),
    # 10 mm: the 9 mm chamfer alone; the two 13 mm cones are named
    (10, [("'from hole top'", "-4.5 mm", "'from hole top'", 2)],
     ["2 drawn countersinks ⌀13.00mm left uncut: the chamfer tool is ø10.00mm."]),
])
def test_drawn_countersinks_are_cut_to_their_drawn_size(workshop, chamfer_mm, cones, lines):
    body = plate(2.0, *COUNTERSUNK)
    library = SHOP + [tools.spot_drill(16)]
    axis = both_modes(workshop, families=("chamfer",), models=[body.brep], library=library,
                      fill=dict(chamfer=str(chamfer_mm)))
    edges, cut = chamfer_work(axis, chamfer_mm)
    assert edges == [1] and cut == cones
    assert ends_lines(axis) == lines


def test_one_drawn_countersink_too_wide_for_the_tool_is_named(workshop):
    body = plate(1.0, ((3, 3), [(0.66, None)], dict(countersink=(1.3, 90))))
    axis = both_modes(workshop, families=("chamfer",), models=[body.brep])
    assert chamfer_work(axis, 10) == ([], [])
    assert ends_lines(axis) == ["1 drawn countersink ⌀13.00mm left uncut: the chamfer tool is ø10.00mm."]


NO_ROOM = "1 drawn countersink ⌀{}mm left uncut: the hole below it is too shallow for the chamfer tool's point."


# the segments under the cone, the drawn cone, and the cut cone's bottom offset (None: told)
@pytest.mark.parametrize("segments, options, countersink, offset", [
    # 11 x 90 on a 10 mm hole: the point sinks 5.5 mm below the surface
    ([(1.0, 0.4)], FLAT, (1.1, 90), None),          # 1.5 mm into the floor
    ([(1.0, 0.54)], FLAT, (1.1, 90), None),
    ([(1.0, 0.55)], FLAT, (1.1, 90), "-5.5 mm"),    # its tip on the floor
    ([(1.0, 0.8)], FLAT, (1.1, 90), "-5.5 mm"),
    # a drawn pointed bottom holds the point from where its cylinder ends
    ([(1.0, 0.55)], dict(bottom="cone"), (1.1, 90), "-5.5 mm"),
    ([(1.0, 0.5)], dict(bottom="cone"), (1.1, 90), None),
    # 10 x 90 on a 9 mm spot face over 6.6: the point, 5 mm down, is 6.6 wide 1.7 mm down
    ([(0.9, 0.1), (0.66, None)], {}, (1.0, 90), None),    # it cuts the seat
    ([(0.9, 0.16), (0.66, None)], {}, (1.0, 90), None),
    ([(0.9, 0.17), (0.66, None)], {}, (1.0, 90), "-5.0 mm"),
    ([(0.66, None)], {}, (1.3, 90), "-6.5 mm"),           # through: nothing below it
], ids=["blind-4", "blind-5.4", "blind-5.5", "blind-8", "pointed-5.5", "pointed-5", "spot-face-1",
        "spot-face-1.6", "spot-face-1.7", "through"])
def test_a_drawn_cone_is_cut_only_where_the_point_stays_in_the_hole(workshop, segments, options, countersink,
                                                                     offset):
    body = plate(2.0, ((3, 3), segments, dict(options, countersink=countersink)))
    axis = both_modes(workshop, families=("chamfer",), models=[body.brep], library=SHOP + [tools.spot_drill(16)],
                      fill=dict(chamfer="16"))
    edges, cut = chamfer_work(axis, 16)
    assert edges == []
    if offset is None:
        assert cut == [] and ends_lines(axis) == [NO_ROOM.format("%.2f" % (countersink[0] * 10))]
    else:
        assert cut == [("'from hole top'", offset, "'from hole top'", 2)] and ends_lines(axis) == []


@pytest.mark.parametrize("cover_cm, offset", [(0.2, None), (0.3, "-6.0 mm")], ids=["2 mm", "3 mm"])
def test_a_drawn_cone_over_a_narrower_hole_in_the_body_below(workshop, cover_cm, offset):
    # 12 x 90 on an 11 mm hole in a cover over 6.6 in the base: the point, 6 mm down, is 6.6 wide 2.7 mm down
    design = parts.Design()
    cover = design.root.box(0, 0, 1, 10, 6, 1 + cover_cm, name="Cover")
    cover.hole(at=(3, 3), face="top", segments=[(1.1, None)], countersink=(1.2, 90))
    base = design.root.box(0, 0, 0, 10, 6, 1, name="Base")
    base.hole(at=(3, 3), face="top", segments=[(0.66, None)])
    axis = both_modes(workshop, families=("chamfer",), models=[cover.brep, base.brep],
                      library=SHOP + [tools.spot_drill(16)], fill=dict(chamfer="16"))
    edges, cut = chamfer_work(axis, 16)
    assert edges == []
    if offset is None:
        assert cut == [] and ends_lines(axis) == [NO_ROOM.format("12.00")]
    else:
        assert cut == [("'from hole top'", offset, "'from hole top'", 2)] and ends_lines(axis) == []


# --- the edge break at a plain mouth over a shallow hole ------------------------------------------

SHALLOW = "{} \u2300{}mm too shallow for the chamfer tool's point {} not chamfered{}."


def shallow_line(count, diameter, place=""):
    return SHALLOW.format("1 hole" if count == 1 else "%d holes" % count, diameter,
                          "was" if count == 1 else "were", place)


# (holes as (segments, options), the chamfer tool, how many mouths the edge break takes, the report's lines)
# A 90 degree 10 mm tool breaking a 6.6 mm mouth 0.1 mm wide sinks its point 3.4 mm below it.
BREAKS = [
    ("blind 3 mm", [([(0.66, 0.3)], FLAT)], None, 0, [shallow_line(1, "6.60")]),
    ("blind 3.5 mm", [([(0.66, 0.35)], FLAT)], None, 1, []),
    # a drawn point holds it where its cylinder ends, as a flat floor does
    ("pointed 3 mm", [([(0.66, 0.3)], dict(bottom="cone"))], None, 0, [shallow_line(1, "6.60")]),
    ("two of one size, one deep enough", [([(0.66, 0.3)], FLAT), ([(0.66, 0.3)], FLAT), ([(0.66, 0.8)], FLAT)],
     None, 1, [shallow_line(2, "6.60")]),
    ("through", [([(0.66, None)], {})], None, 1, []),
    # 9 mm spot face over 6.6: the point, 4.6 mm down, is 6.6 wide 1.3 mm above its tip
    ("spot face 1 mm over 6.6", [([(0.9, 0.1), (0.66, None)], {})], None, 0, [shallow_line(1, "9.00")]),
    ("spot face 1.4 mm over 6.6", [([(0.9, 0.14), (0.66, None)], {})], None, 1, []),
    # the library's 60 degree point sinks 5.9 mm
    ("blind 5 mm, a 60 degree tool", [([(0.66, 0.5)], FLAT)], tools.spot_drill(12, angle=60), 0,
     [shallow_line(1, "6.60")]),
    ("blind 6 mm, a 60 degree tool", [([(0.66, 0.6)], FLAT)], tools.spot_drill(12, angle=60), 1, []),
]


@pytest.mark.parametrize("holes, spot, breaks, lines", [case[1:] for case in BREAKS], ids=[c[0] for c in BREAKS])
def test_an_edge_break_is_left_out_where_its_point_would_sink_through_the_hole(workshop, holes, spot, breaks,
                                                                               lines):
    body = plate(1.0, *(((3 + 4 * i, 3), segments, options) for i, (segments, options) in enumerate(holes)))
    chamfer_mm = 12 if spot else 10
    axis = both_modes(workshop, families=("chamfer",), models=[body.brep], library=SHOP + ([spot] if spot else []),
                      fill=dict(chamfer=str(chamfer_mm)))
    edges, cut = chamfer_work(axis, chamfer_mm)
    assert sum(edges) == breaks and cut == []
    assert [line for line in axis.lines if "chamfer tool" in line] == lines


def test_a_tilted_edge_break_too_deep_names_its_direction(workshop):
    # a 3 mm blind 6.6 mm hole in a block's top and in its -X side
    block = parts.Design().root.box(0, 0, 0, 20, 14, 8, name="Block")
    for face in ("top", "left"):
        block.hole(at=(5, 5), face=face, segments=[(0.66, 0.3)], bottom="flat")
    tilted = run(workshop, "3+2", families=("chamfer",), models=[block.brep])
    assert [line for line in tilted.lines if "chamfer tool" in line] == [
        shallow_line(1, "6.60"), shallow_line(1, "6.60", " for direction -X")]
    assert not [op for op in tilted.work if op.name.startswith("Chamfer")]
