"""What a counterbore's drill and a drawn round leave at a hole, as the
report tells it, in both modes.

- A counterbore (or a step of a stepped hole) drilled to size stops with
  the drill's tip at its seat: a point past it would cut the seat and the
  mouth of the hole below. Its full diameter stops the point's length above
  the seat (the library's tip angle, 118 degrees when it gives none), and
  the report names it once per size and place; not where a bore pass's flat
  end mill makes the seat flat, nor for a flat-bottomed drill, nor for a
  counterbore already told drilled with a smaller drill.
- A round drawn at a mouth is an edge already broken: no edge break is cut
  there (one measured from the wall's rim under the round would cut across
  it into the face beyond), the hole is drilled and tapped as before, and
  the report names the round once per size and place, as no tool of the
  run cuts it.
- The undersize-drill line of a tilted direction names the direction."""

import pytest
from borvane_user import SHOP, block_in_every_direction, coned_seat as seat
from both_ways import run
from simhost import parts, tools

CB_11 = ((5, 2), [(1.1, 0.3), (0.66, None)])
CB_11_B = ((10, 2), [(1.1, 0.3), (0.66, None)])
STEPPED = ((15, 5), [(1.4, 0.4), (1.1, 0.4), (0.66, None)])
TAPPED_CB = ((8, 7), [(1.1, 0.3), (0.5, None)])
CB_12 = ((5, 7), [(1.2, 0.3), (0.66, None)])
PLAIN = ((2, 7), [(0.66, None)])


def seat_lines(made):
    return [line for line in made.lines if "seat" in line]


def with_drill(diameter, **angle):
    return [t for t in SHOP if not (t["type"] == "drill" and t["geometry"]["DC"] == diameter)] + [
        tools.tool("drill", DC=diameter, NOF=2, **angle)]


# name, holes, families, library, fill, the seat lines told
SEAT_CASES = [
    ("an 11 x 3 counterbore over 6.6", [CB_11], ("drilling", "chamfer"), SHOP, None, [seat("11.00mm", "3.30mm")]),
    ("two of them: one line, counted", [CB_11, CB_11_B], ("drilling",), SHOP, None,
     [seat("11.00mm", "3.30mm", 2)]),
    ("a stepped 14 / 11 / 6.6 hole: each step", [STEPPED], ("drilling",), SHOP, None,
     [seat("11.00mm", "3.30mm"), seat("14.00mm", "4.21mm")]),
    ("an 11 counterbore over an M6 tapped hole", [TAPPED_CB], ("drilling", "tapping"), SHOP, None,
     [seat("11.00mm", "3.30mm")]),
    ("the library's 140 degree point", [CB_11], ("drilling",), with_drill(11.0, SIG=140), None,
     [seat("11.00mm", "2.00mm")]),
    ("a drill whose library gives no point: 118 degrees", [CB_11], ("drilling",), with_drill(11.0), None,
     [seat("11.00mm", "3.30mm")]),
    ("a flat-bottomed drill leaves the seat flat", [CB_11], ("drilling",), with_drill(11.0, SIG=180), None, []),
    ("a bore pass makes the seat flat", [CB_11], ("drilling", "bore"), SHOP, dict(bore=("10", "12")), []),
    ("a bore pass of the top step leaves the step below told", [STEPPED], ("drilling", "bore"), SHOP,
     dict(bore=("13", "15")), [seat("11.00mm", "3.30mm")]),
    ("a counterbore drilled with a smaller drill is told so, not twice", [CB_12], ("drilling",), SHOP, None, []),
]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("name, holes, families, library, fill, lines", SEAT_CASES, ids=[c[0] for c in SEAT_CASES])
def test_a_counterbore_drilled_to_its_seat_is_told_coned(workshop, mode, name, holes, families, library, fill,
                                                         lines):
    made = run(workshop, mode, families=families, fill=fill, holes=holes, library=library)
    assert seat_lines(made) == lines
    # the work is kept: the counterbore's drill stops with its tip at the seat
    for op in made.work:
        if op.name in ("Drill \u230011.00mm", "Drill \u230014.00mm"):
            assert op.parameters.get("drillTipThroughBottom") == "false"
            assert op.parameters.get("bottomHeight_mode") == "'from hole bottom'"
    if name.startswith("a counterbore drilled with a smaller"):
        assert any(line.startswith("\u230012.00mm drilled with the 11.00mm drill") for line in made.lines)


def test_a_tilted_counterbore_is_told_with_its_direction(workshop):
    made = run(workshop, "3+2", families=("drilling",), models=block_in_every_direction(
        {"front": [(1.1, 0.3), (0.66, 1.5)], "top": [(1.1, 0.3), (0.66, 1.5)]}, bevel_hole=None))
    assert seat_lines(made) == [seat("11.00mm", "3.30mm", place=""), seat("11.00mm", "3.30mm",
                                                                          place=" for direction -Y")]


def test_a_tilted_hole_drilled_with_a_smaller_drill_is_told_with_its_direction(workshop):
    made = run(workshop, "3+2", families=("drilling",), library=SHOP + [tools.drill(8.5)],
               models=block_in_every_direction({"front": [(1.0, 1.5)], "top": [(1.0, 1.5)]}, bevel_hole=None))
    undersize = [line for line in made.lines if "none of its size" in line]
    assert undersize == [
        "\u230010.00mm drilled with the 8.50mm drill (none of its size in the library): finish it by Bore Milling "
        "or another tool.",
        "\u230010.00mm for direction -Y drilled with the 8.50mm drill (none of its size in the library): finish it "
        "by Bore Milling or another tool."]


ROUND_6_6 = ((5, 2), [(0.66, None)], dict(fillet=0.1))
ROUND_M6 = ((10, 2), [(0.5, None)], dict(fillet=0.1))
ROUND_CB = ((15, 5), [(1.1, 0.4), (0.66, None)], dict(fillet=0.05))


def round_line(radius, count=1, place=""):
    if count == 1:
        return ("1 drawn round R%s at a hole's mouth%s left uncut and not chamfered: finish it with a "
                "corner-rounding tool or by hand." % (radius, place))
    return ("%d drawn rounds R%s at holes' mouths%s left uncut and not chamfered: finish them with a "
            "corner-rounding tool or by hand." % (count, radius, place))


# name, holes, the holes made with the round (operation names), the round lines told
ROUND_CASES = [
    ("a 6.6 through hole with a 1 mm round", [ROUND_6_6, PLAIN], ["Drill \u23006.60mm"], [round_line("1.00mm")]),
    ("an M6 with a 1 mm round is still tapped", [ROUND_M6, PLAIN], ["Drill For M6x1 (\u23005.00mm)", "Tap M6x1"],
     [round_line("1.00mm")]),
    ("two rounds of one size: one line; another size: its own", [ROUND_6_6, ROUND_M6, ROUND_CB, PLAIN],
     ["Drill \u23006.60mm", "Tap M6x1", "Drill \u230011.00mm"], [round_line("1.00mm", 2), round_line("0.50mm")]),
]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("name, holes, made_ops, lines", ROUND_CASES, ids=[c[0] for c in ROUND_CASES])
def test_a_drawn_round_gets_no_edge_break_and_is_told(workshop, mode, name, holes, made_ops, lines):
    made = run(workshop, mode, families=("drilling", "tapping", "chamfer"), holes=holes)
    names = {op.name for op in made.work}
    assert set(made_ops) <= names
    # the chamfer works on the plain hole's mouth alone
    breaks = [op for op in made.work if op.name.startswith("Chamfer")]
    assert len(breaks) == 1 and len(breaks[0].parameters["holeFaces"]) == 1
    assert [line for line in made.lines if "drawn round" in line] == lines


def test_a_tilted_round_is_told_with_its_direction(workshop):
    design = parts.Design()
    block = design.root.box(0, 0, 0, 20, 14, 8, name="Block")
    for face in ("top", "front"):
        block.hole(at=(4, 4), face=face, segments=[(0.85, 1.5)], bottom="flat", fillet=0.1)
        block.hole(at=(9, 4), face=face, segments=[(0.66, 1.5)], bottom="flat")
    made = run(workshop, "3+2", families=("drilling", "chamfer"), models=[block.brep],
               library=SHOP + [tools.drill(8.5)])
    assert [line for line in made.lines if "drawn round" in line] == [
        round_line("1.00mm"), round_line("1.00mm", place=" for direction -Y")]
    # each direction breaks the edge of its plain hole alone
    breaks = [op for op in made.work if op.name.startswith("Chamfer")]
    assert len(breaks) == 2 and all(len(op.parameters["holeFaces"]) == 1 for op in breaks)
