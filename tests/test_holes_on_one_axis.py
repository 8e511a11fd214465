"""Holes on one axis of the setup, as a run along it makes them: faces on
one axis are one hole unless material lies between them, and a hole that
goes on below a wider groove has its upper part made and the rest told."""

import pytest
from borvane_user import SEARCH, SEAT_11, machined_work
from simhost import parts

AT = (2, 2)


def block(height_cm, *holes, **options):
    """A 4 x 4 cm block `height_cm` high with holes at AT, each (face,
    segments, bottom); `options` go to every hole (its rims' order)."""
    design = parts.Design()
    body = design.root.box(0, 0, 0, 4, 4, height_cm, name="Block")
    for face, segments, bottom in holes:
        body.hole(at=AT, face=face, segments=segments, bottom=bottom, **options)
    return [body.brep]


def plates(*layers):
    """Plates stacked on z, each (z0, z1, segments of its through hole from its top)."""
    design = parts.Design()
    models = []
    for number, (z0, z1, segments) in enumerate(layers, 1):
        plate = design.root.box(0, 0, z0, 4, 4, z1, name="Plate %d" % number)
        plate.hole(at=AT, face="top", segments=segments)
        models.append(plate.brep)
    return models


def clevis():
    """A U lying on its side: two arms 1 cm thick with a 1.5 cm gap, a through hole in each arm."""
    design = parts.Design()
    body = design.root.prism([(0, 0), (4, 0), (4, 1), (1, 1), (1, 2.5), (4, 2.5), (4, 3.5), (0, 3.5)], 0, 4,
                             name="Clevis")
    body.hole(at=(2.5, 2, 3.5), segments=[(0.66, None)])
    body.hole(at=(2.5, 2, 1), segments=[(0.66, None)])
    return [body.brep]



TOP_OVER_BOTTOM = [("top", [(0.66, 1.2)], "flat"), ("bottom", [(0.5, 1.5)], "cone")]   # in an 80 mm block
M8_OVER_M6 = [("top", [(0.68, 1.2)], "cone"), ("bottom", [(0.5, 1.2)], "cone")]         # in a 30 mm plate
D11_OVER_D66 = [("top", [(1.1, 1.0)], "flat"), ("bottom", [(0.66, 1.0)], "flat")]       # in a 30 mm plate
RELIEF = [("top", [(0.66, 0.5), (1.0, 1.0), (0.66, None)], "through")]
RING_GROOVE = [("top", [(2.0, 0.8), (2.12, 0.15), (2.0, None)], "through")]
M6_UNDER_GROOVE = [("top", [(0.5, 0.5), (1.0, 1.0), (0.5, None)], "through")]
RELIEF_STEPPING_OUT = [("top", [(0.66, 0.5), (1.0, 0.4), (1.2, 0.4), (0.66, None)], "through")]
BLIND_RELIEF = [("top", [(0.66, 0.5), (1.0, 1.0), (0.66, 0.3)], "flat")]
BLIND_M6_UNDER_GROOVE = [("top", [(0.5, 0.5), (1.0, 1.0), (0.5, 0.3)], "flat")]

STOPPED_11 = ("\u230011.00mm hole drilled with its point stopping at the body below it: its last 3.30mm is left "
              "under size.")
CENTRE, CENTRE_TAPPED = "Center Drill (Normal Holes)", "Center Drill (Tapped Holes)"
FROM_BELOW = "1 hole opens only from below the setup and needs the part turned over."


def groove_line(groove, below):
    return "1 hole goes on below a wider \u2300%s groove: its \u2300%s below was left uncut." % (groove, below)


def uncut_line(groove, place=""):
    """A groove no tool of the run cuts, in a hole it made."""
    return "1 \u2300%s groove in a hole%s left uncut: no tool of the run cuts it." % (groove, place)


def part_line(part, past):
    """The part of a hole past a widening that opens only from below, past
    `past` ("a ⌀10.00mm groove", "its ⌀6.60mm part")."""
    return ("the \u2300%s part of 1 hole below %s opens only from below the setup and needs the part turned over."
            % (part, past))


# name, the models, the operations made, what the drills and taps work on (tool, tip through, face
# diameters in mm), the report's lines after its first
CASES = [
    # two holes from opposite faces with solid between: the lower one opens only from below, and is told
    ("blind 6.6 over a blind M6 from below", lambda **o: block(8, *TOP_OVER_BOTTOM, **o),
     [CENTRE, "Drill \u23006.60mm"], [("10 spot drill", "false", [6.6]), ("6.6 drill", "true", [6.6])],
     [FROM_BELOW]),
    ("blind M8 over a blind M6 from below", lambda **o: block(3, *M8_OVER_M6, **o),
     [CENTRE_TAPPED, "Drill For M8x1.25 (\u23006.80mm)", "Tap M8x1.25"],
     [("10 spot drill", "false", [6.8]), ("6.8 drill", "true", [6.8]), ("8 tap right hand", "false", [6.8])],
     [FROM_BELOW]),
    ("blind 11 over a blind 6.6 from below", lambda **o: block(3, *D11_OVER_D66, **o),
     [CENTRE, "Drill \u230011.00mm"], [("10 spot drill", "false", [11.0]), ("11 drill", "true", [11.0])],
     [FROM_BELOW]),
    # holes that meet, or face each other across air: one hole, as ever
    ("counterbore 11 / 6.6", lambda **o: block(3, ("top", [(1.1, 0.6), (0.66, None)], "through"), **o),
     [CENTRE, "Drill \u23006.60mm", "Drill \u230011.00mm"],
     [("10 spot drill", "false", [6.6, 11.0]), ("11 drill", "false", [11.0]), ("6.6 drill", "true", [6.6])],
     [SEAT_11]),
    ("blind counterbore over a blind M6", lambda **o: block(3, ("top", [(1.1, 0.6), (0.5, 1.2)], "cone"), **o),
     [CENTRE, CENTRE_TAPPED, "Drill For M6x1 (\u23005.00mm)", "Drill \u230011.00mm", "Tap M6x1"],
     [("10 spot drill", "false", [11.0]), ("10 spot drill", "false", [5.0, 11.0]), ("11 drill", "false", [11.0]),
      ("5 drill", "true", [5.0, 11.0]), ("6 tap right hand", "false", [5.0])], [SEAT_11]),
    # one diameter through both plates, or both arms: every face of the segment is drilled, so the hole's
    # bottom is the lower plate's; the centre drill spots the mouth alone
    ("stacked touching plates", lambda **o: plates((1, 2, [(0.66, None)]), (0, 1, [(0.66, None)])),
     [CENTRE, "Drill \u23006.60mm"], [("10 spot drill", "false", [6.6]), ("6.6 drill", "true", [6.6, 6.6])], []),
    # the upper plate's wider hole opens onto the lower plate, or into air: drilled through its own
    # plate, the tip's cone in the hole below where that takes it, else stopping at the lower plate, told
    ("stacked touching plates, 11 over 6.6", lambda **o: plates((1, 2, [(1.1, None)]), (0, 1, [(0.66, None)])),
     [CENTRE, "Drill \u23006.60mm", "Drill \u230011.00mm"],
     [("10 spot drill", "false", [6.6, 11.0]), ("11 drill", "false", [11.0]), ("6.6 drill", "true", [6.6])],
     [STOPPED_11]),
    ("plates with a gap, 6.6 over M6", lambda **o: plates((2, 3, [(0.66, None)]), (0, 1, [(0.5, None)])),
     [CENTRE, CENTRE_TAPPED, "Drill For M6x1 (\u23005.00mm)", "Drill \u23006.60mm", "Tap M6x1"],
     [("10 spot drill", "false", [5.0, 6.6]), ("10 spot drill", "false", [6.6]), ("5 drill", "true", [5.0, 6.6]),
      ("6 tap right hand", "false", [5.0]), ("6.6 drill", "true", [6.6])], []),
    ("clevis", lambda **o: clevis(),
     [CENTRE, "Drill \u23006.60mm"], [("10 spot drill", "false", [6.6]), ("6.6 drill", "true", [6.6, 6.6])], []),
    # through holes that go on below a wider groove: the part above it made, the part below it a hole of
    # its own that opens only from below, named by its sizes
    ("relief 6.6 / 10 / 6.6", lambda **o: block(2, *RELIEF, **o),
     [CENTRE, "Drill \u23006.60mm"], [("10 spot drill", "false", [6.6]), ("6.6 drill", "true", [6.6])],
     [part_line("6.60mm", "a \u230010.00mm groove"), uncut_line("10.00mm")]),
    ("bearing bore 20 with a 21.2 ring groove", lambda **o: block(2, *RING_GROOVE, **o),
     [CENTRE, "Drill \u230020.00mm (Tool 14.00mm)", "Bore Rough \u230020.00mm (T10.00mm)",
      "Bore Finish \u230020.00mm (T6.00mm)"],
     [("10 flat end mill", None, []), ("10 spot drill", "false", [20.0]), ("14 drill", "true", [20.0]),
      ("6 flat end mill", None, [])],
     [part_line("20.00mm", "a \u230021.20mm groove"), uncut_line("21.20mm")]),
    ("M6 5 / 10 / 5", lambda **o: block(2, *M6_UNDER_GROOVE, **o),
     [CENTRE_TAPPED, "Drill For M6x1 (\u23005.00mm)", "Tap M6x1"],
     [("10 spot drill", "false", [5.0]), ("5 drill", "true", [5.0]), ("6 tap right hand", "false", [5.0])],
     [part_line("5.00mm", "a \u230010.00mm groove"), uncut_line("10.00mm")]),
    ("relief stepping out 6.6 / 10 / 12 / 6.6", lambda **o: block(2, *RELIEF_STEPPING_OUT, **o),
     [CENTRE, "Drill \u23006.60mm"], [("10 spot drill", "false", [6.6]), ("6.6 drill", "true", [6.6])],
     [part_line("6.60mm", "a \u230012.00mm groove"), uncut_line("12.00mm")]),
    # a blind relief: what lies below the groove no end reaches, and is told; a groove of two diameters
    # is named by its widest
    ("blind relief 6.6 / 10 / 6.6", lambda **o: block(2, *BLIND_RELIEF, **o),
     [CENTRE, "Drill \u23006.60mm"], [("10 spot drill", "false", [6.6]), ("6.6 drill", "true", [6.6])],
     [groove_line("10.00mm", "6.60mm"), uncut_line("10.00mm")]),
    ("blind relief stepping out 6.6 / 10 / 12 / 6.6",
     lambda **o: block(2, ("top", RELIEF_STEPPING_OUT[0][1][:3] + [(0.66, 0.3)], "flat"), **o),
     [CENTRE, "Drill \u23006.60mm"], [("10 spot drill", "false", [6.6]), ("6.6 drill", "true", [6.6])],
     [groove_line("12.00mm", "6.60mm"), uncut_line("12.00mm")]),
    # widens and never narrows: the narrow part made from the top, the back counterbore told as a hole
    # that opens only from below
    ("back counterbore", lambda **o: block(2, ("top", [(0.66, 1.2), (1.1, None)], "through"), **o),
     [CENTRE, "Drill \u23006.60mm"], [("10 spot drill", "false", [6.6]), ("6.6 drill", "true", [6.6])],
     [part_line("11.00mm", "its \u23006.60mm part")]),
]
# The rims of a hole's faces in either order the host may list them.
RIM_ORDERS = [{}, {"edge_order": "bottom_first", "edge_faces": "cylinder_last"}]


def report_lines(shop):
    return shop.texts[-1].split("\n")


@pytest.mark.parametrize("rims", RIM_ORDERS, ids=["top rim first", "bottom rim first"])
@pytest.mark.parametrize("name, models, operations, work, told", CASES, ids=[case[0] for case in CASES])
def test_holes_on_one_axis_are_made_as_one_hole_unless_material_lies_between(workshop, name, models, operations,
                                                                             work, told, rims):
    shop = workshop(models=models(**rims))
    shop.run("drilling", "tapping", "bore")
    assert sorted(shop.operations()) == sorted(operations)
    assert machined_work(shop) == work
    assert report_lines(shop) == ["Borvane completed: %d operation(s) created!" % len(operations)] + told
    assert shop.session.handler_errors == []


GROOVES_IN_INCH = [
    (BLIND_RELIEF, "0.394in", "0.260in"),
    (BLIND_M6_UNDER_GROOVE, "0.394in", "0.197in"),
]


@pytest.mark.parametrize("holes, groove, below", GROOVES_IN_INCH)
def test_a_groove_is_told_in_the_documents_unit(workshop, holes, groove, below):
    shop = workshop(models=block(2, *holes), units="in")
    shop.run("drilling", "tapping")
    assert report_lines(shop)[1:] == [groove_line(groove, below), uncut_line(groove)]


def test_a_unit_the_host_will_not_give_once_costs_no_grooved_hole(workshop):
    """The sizes are spelled when the report is made, not while the hole is
    read: a fault of the run's first unit read after OK leaves the work as
    it was."""
    shop = workshop(models=block(2, *BLIND_RELIEF))
    dialog = shop.fill("drilling", "tapping")
    shop.session.fail("UnitsManager.defaultLengthUnits", nth=shop.session.uses("UnitsManager.defaultLengthUnits") + 1)
    dialog.ok()
    assert sorted(shop.operations()) == [CENTRE, "Drill \u23006.60mm"]
    assert report_lines(shop)[1:] == [groove_line("10.00mm", "6.60mm"), uncut_line("10.00mm")]
    assert shop.session.handler_errors == []


def test_hole_searcher_lists_two_holes_from_opposite_faces_apart(workshop):
    shop = workshop(models=block(8, *TOP_OVER_BOTTOM))
    assert shop.open(SEARCH).value("holeReport").split("\n") == [
        "Setup1: 1 hole along the setup's axis", "1 \u00d7 Simple Hole \u23006.6 mm, no thread", FROM_BELOW]


@pytest.mark.parametrize("holes, told", [(BLIND_RELIEF, groove_line("10.00mm", "6.60mm")),
                                         (RELIEF, part_line("6.60mm", "a \u230010.00mm groove"))],
                         ids=["blind", "through"])
def test_hole_searcher_tells_of_a_hole_going_on_below_a_groove(workshop, holes, told):
    shop = workshop(models=block(2, *holes))
    assert shop.open(SEARCH).value("holeReport").split("\n") == [
        "Setup1: 1 hole along the setup's axis", "1 \u00d7 Simple Hole \u23006.6 mm, no thread", told]


# The analysis casts one ray along each axis: whether material parts two faces on it, like whether
# the line of approach is free, cannot be told when the ray or a face it met cannot be read, and the
# hole is left out and told.
UNCHECKED = "1 hole could not be checked for a free approach and was left out."
TOP_OVER_BOTTOM_MADE = ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]
COUNTERBORED_MADE = ["Center Drill (Normal Holes)", "Drill \u230011.00mm", "Drill \u23006.60mm"]
RAY_FAULTS = [
    # models, the use that fails, how many uses in a row, the operations made, the report's lines after its first
    (lambda: block(8, *TOP_OVER_BOTTOM), "Component.findBRepUsingRay", 2, [], [UNCHECKED]),
    (lambda: block(3, ("top", [(1.1, 0.6), (0.66, None)], "through")), "Component.findBRepUsingRay", 2, [],
     [UNCHECKED]),
    # a ray the host refuses one way is cast the other way along its line, which meets the same faces
    (lambda: block(8, *TOP_OVER_BOTTOM), "Component.findBRepUsingRay", 1, TOP_OVER_BOTTOM_MADE, [FROM_BELOW]),
    (lambda: block(3, ("top", [(1.1, 0.6), (0.66, None)], "through")), "Component.findBRepUsingRay", 1,
     COUNTERBORED_MADE, [SEAT_11]),
]


@pytest.mark.parametrize("models, member, times, operations, told", RAY_FAULTS)
def test_a_fault_deciding_whether_faces_are_one_hole_leaves_the_hole_out_and_says_so(workshop, models, member, times,
                                                                                   operations, told):
    shop = workshop(models=models())
    shop.session.fail(member, nth=shop.session.uses(member) + 1, times=times)
    shop.run("drilling", "tapping")
    assert sorted(shop.operations()) == sorted(operations)
    assert report_lines(shop)[1:] == told
    assert shop.session.handler_errors == []


def plates_listing_rims(lower_first, upper, lower):
    """Two touching plates, each with a through hole ((segments, rim order)),
    the lower one listed first in the setup's models or last."""
    design = parts.Design()
    made = []
    for name, z0, (segments, order) in (("Upper", 1, upper), ("Lower", 0, lower)):
        plate = design.root.box(0, 0, z0, 4, 4, z0 + 1, name=name)
        plate.hole(at=AT, face="top", segments=segments, edge_order=order)
        made.append(plate.brep)
    return made[::-1] if lower_first else made


# Faces meeting at one rim, each listing the other rim first, stand at one height by their first rims;
# the host's order of the bodies must not make the lower face the mouth. The upper plate's hole opens
# onto the narrower hole of the lower plate: drilled through its own plate, its point stopping at the
# lower plate. (upper, lower, operations, work, told)
MEETING_RIMS = [
    (([(1.1, None)], "bottom_first"), ([(0.66, None)], "top_first"),
     [CENTRE, "Drill \u23006.60mm", "Drill \u230011.00mm"],
     [("10 spot drill", "false", [6.6, 11.0]), ("11 drill", "false", [11.0]), ("6.6 drill", "true", [6.6])],
     [STOPPED_11]),
    (([(0.66, None)], "bottom_first"), ([(0.5, None)], "top_first"),
     [CENTRE, CENTRE_TAPPED, "Drill For M6x1 (\u23005.00mm)", "Drill \u23006.60mm", "Tap M6x1"],
     [("10 spot drill", "false", [5.0, 6.6]), ("10 spot drill", "false", [6.6]), ("5 drill", "true", [5.0, 6.6]),
      ("6 tap right hand", "false", [5.0]), ("6.6 drill", "false", [6.6])],
     ["\u23006.60mm hole drilled with its point stopping at the body below it: its last 1.98mm is left under "
      "size."]),
]


@pytest.mark.parametrize("lower_first", [True, False], ids=["lower plate listed first", "upper plate listed first"])
@pytest.mark.parametrize("upper, lower, operations, work, told", MEETING_RIMS, ids=["11 over 6.6", "6.6 over M6"])
def test_faces_meeting_at_a_rim_are_ordered_by_where_they_lie_not_by_the_rim_listed_first(
        workshop, lower_first, upper, lower, operations, work, told):
    shop = workshop(models=plates_listing_rims(lower_first, upper, lower))
    shop.run("drilling", "tapping", "bore")
    assert sorted(shop.operations()) == sorted(operations)
    assert machined_work(shop) == work
    assert report_lines(shop) == ["Borvane completed: %d operation(s) created!" % len(operations)] + told


# One groove, one story: the groove named by its widest face, the segment below it the first face
# narrower than the groove's first one, in both modes. (segments from the top, the line told)
GROOVE_STORIES = [
    ([(0.66, 0.5), (1.0, 0.3), (1.2, 0.3), (1.1, 0.3), (0.66, 0.5)], groove_line("12.00mm", "6.60mm")),
    ([(0.66, 0.5), (1.0, 0.3), (0.8, 0.3), (1.0, 0.3), (0.66, 0.5)], groove_line("10.00mm", "8.00mm")),
]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("segments, told", GROOVE_STORIES, ids=["groove stepping down", "a land between grooves"])
def test_a_blind_hole_past_a_groove_is_told_alike_in_both_modes(workshop, mode, segments, told):
    from both_ways import run
    made = run(workshop, mode, families=("drilling",), models=block(4, ("top", segments, "flat")))
    assert told in made.lines
