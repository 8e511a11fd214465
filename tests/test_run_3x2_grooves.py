"""Holes that go on past a wider groove in 3+2 mode, from OK to the report:
a relief, a bearing bore with a retaining-ring groove, a thread with a
relief in its middle. Each end the hole opens at makes its own segments
down to the groove from its side, as a hole of its own: in that side's
direction, told as needing the part turned over when it opens only from
below the setup, left to the other end when clamped. No tool is sent
through the groove from the other end. What no end reaches is told, with
the groove named; the groove itself is not cut."""

import pytest
from every_direction import HOST_ORDER_IDS, HOST_ORDERS, block_shop
from simhost import parts

COMPLETED = "Borvane completed: %d operation(s) created!"
NOTHING_MADE = "No operations created. Check selections, hole types, and tool availability."
NO_HOLES = "No accessible holes found (3+2 mode)."
FROM_BELOW = "1 hole opens only from below the setup and needs the part turned over."
GROOVE_10 = "1 hole goes on below a wider \u230010.00mm groove: its \u23006.60mm below was left uncut."
PART_BELOW_10 = ("the \u23006.60mm part of 1 hole below a \u230010.00mm groove opens only from below the setup and needs"
                 " the part turned over.")
BY_FIXTURE = "1 hole blocked by a fixture above it was left out."


def uncut(size, place="", count=1):
    """The line of grooves no tool of the run cuts, in holes it made."""
    if count == 1:
        return "1 \u2300%s groove in a hole%s left uncut: no tool of the run cuts it." % (size, place)
    return "%d \u2300%s grooves in holes%s left uncut: no tool of the run cuts them." % (count, size, place)


PLUS_X, MINUS_X = " for direction +X", " for direction -X"

RELIEF = [(0.66, 0.6), (1.0, 0.5), (0.66, None)]         # 6.6 / 10 / 6.6 through
M6_RELIEF = [(0.5, 0.5), (1.0, 1.0), (0.5, None)]        # M6 5 / 10 / 5 through
BEARING = [(2.0, 0.8), (2.12, 0.2), (2.0, None)]         # a 20 mm bore, a 21.2 mm retaining-ring groove
TWO_GROOVES = [(0.66, 0.5), (1.0, 0.5), (0.66, 0.5), (1.0, 0.5), (0.66, None)]

DRILLED = ["Center Drill", "Drill \u23006.60mm"]
TAPPED = ["Center Drill (Tap)", "Drill For M6x1 (\u23005.00mm)", "Tap M6x1"]
BORED = ["Center Drill", "Drill \u230020.00mm (Tool 14.00mm)"]
BORE_MILLED = ["Bore Rough \u230020.00mm (T10.00mm)", "Bore Finish \u230020.00mm (T6.00mm)"]
SIDE_CLAMPS = {"right": (20.5, 3, 3, 21.5, 5, 5), "top": (3, 3, 8.5, 5, 5, 9.5), "bottom": (3, 3, -1.5, 5, 5, -0.5)}


@pytest.fixture
def grooved(workshop):
    def make(face, segments, bottom, host_order, clamped=(), units="mm"):
        """The block with the hole at (4, 4) of `face`, a clamp over each
        mouth named in `clamped`."""
        clamps = [parts.Design("Fixtures").root.box(*SIDE_CLAMPS[side], name="Clamp").brep for side in clamped]
        return block_shop(workshop, [(face, segments, bottom, host_order)], clamps, units)
    return make


def tilted_to(shop):
    """The faces the tilted operations take their tool axis from, by name."""
    names = {shop.block.face(side).entityToken: side for side in ("left", "right", "top", "bottom")}
    return {names[operation.parameters["view_orientation_axisZ"][0].entityToken]
            for node in shop.session.operation_tree(shop.setup) for operation in getattr(node, "children", [])
            if operation.parameters.get("overrideToolView") == "true"}


@pytest.mark.parametrize("host_order", HOST_ORDERS, ids=HOST_ORDER_IDS)
@pytest.mark.parametrize("face, segments, bottom, clamped, families, tree, mouths, told", [
    # open at both ends, along X: each end drilled in its own direction, down to the relief
    ("left", RELIEF, "through", (), ("drilling",),
     {"Drilling Dir.1 [-X]": DRILLED, "Drilling Dir.2 [+X]": DRILLED}, {"left", "right"}, [uncut("10.00mm", PLUS_X)]),
    # tapped from each end its own 5 mm
    ("left", M6_RELIEF, "through", (), ("drilling", "tapping"),
     {"Tapping Dir.1 [-X]": TAPPED, "Tapping Dir.2 [+X]": TAPPED}, {"left", "right"}, [uncut("10.00mm", PLUS_X)]),
    # a bearing bore bored from each end to the groove; the groove is not cut
    ("left", BEARING, "through", (), ("drilling", "bore"),
     {"Drilling Dir.1 [-X]": BORED, "Bore Mill Dir.1 [-X]": BORE_MILLED,
      "Drilling Dir.2 [+X]": BORED, "Bore Mill Dir.2 [+X]": BORE_MILLED}, {"left", "right"},
     [uncut("21.20mm", PLUS_X)]),
    # along the setup's axis: the top side made, the bottom one waits for the part turned over, named by
    # its sizes
    ("top", RELIEF, "through", (), ("drilling",),
     {"Drilling": ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]}, set(), [PART_BELOW_10, uncut("10.00mm")]),
    ("bottom", RELIEF, "through", (), ("drilling",),
     {"Drilling": ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]}, set(), [PART_BELOW_10, uncut("10.00mm")]),
    # clamped at one end: the other end made, the clamped side told
    ("left", RELIEF, "through", ("right",), ("drilling",), {"Drilling Dir.1 [-X]": DRILLED}, {"left"},
     [GROOVE_10, uncut("10.00mm", MINUS_X)]),
    # whatever stands below it here, the bottom side is the part turned over's
    ("top", RELIEF, "through", ("bottom",), ("drilling",),
     {"Drilling": ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]}, set(), [PART_BELOW_10, uncut("10.00mm")]),
    # clamped on top: nothing made, so nothing said of the groove; the clamp told
    ("top", RELIEF, "through", ("top",), ("drilling",), {}, set(), [FROM_BELOW, BY_FIXTURE]),
    # closed below the relief, or a segment between two grooves: what no end reaches is told
    ("left", RELIEF[:2] + [(0.66, 1.0)], "cone", (), ("drilling",), {"Drilling Dir.1 [-X]": DRILLED}, {"left"},
     [GROOVE_10, uncut("10.00mm", MINUS_X)]),
    ("left", TWO_GROOVES, "through", (), ("drilling",),
     {"Drilling Dir.1 [-X]": DRILLED, "Drilling Dir.2 [+X]": DRILLED}, {"left", "right"},
     [GROOVE_10, uncut("10.00mm", PLUS_X, 2)]),
], ids=["relief", "M6 relief", "bearing bore", "relief from the top", "relief from the bottom",
        "relief clamped at one end", "relief clamped below", "relief clamped on top", "relief, blind", "two grooves"])
def test_a_hole_past_a_groove_is_made_from_each_end_it_opens_at(grooved, host_order, face, segments, bottom, clamped,
                                                               families, tree, mouths, told):
    shop = grooved(face, segments, bottom, host_order, clamped)
    extra = dict(bore=("5", "")) if "bore" in families else {}
    shop.run(*families, every_direction=True, **extra)
    assert shop.tree() == tree and tilted_to(shop) == mouths
    made = sum(map(len, tree.values()))
    assert shop.texts == ["\n".join([COMPLETED % made if made else NOTHING_MADE] + told)]
    assert shop.session.handler_errors == []


UNCHECKED = "1 hole could not be checked for a free approach and was left out."
BOTH_ENDS = {"Drilling Dir.1 [-X]": DRILLED, "Drilling Dir.2 [+X]": DRILLED}


def rays_fail_towards(monkeypatch, signs):
    """Every ray the host is asked to cast towards -X (sign -1) or +X (1),
    for each sign of `signs`, fails."""
    import adsk.fusion
    cast = adsk.fusion.Component.findBRepUsingRay

    def ray(component, origin, direction, *args, **options):
        if any(direction.x * sign > 0.5 for sign in signs):
            raise RuntimeError("the ray could not be cast")
        return cast(component, origin, direction, *args, **options)
    monkeypatch.setattr(adsk.fusion.Component, "findBRepUsingRay", ray)


@pytest.mark.parametrize("host_order", HOST_ORDERS, ids=HOST_ORDER_IDS)
@pytest.mark.parametrize("segments, failing, tree, told", [
    # a line met from one side meets what it meets from the other: the run
    # is the fault-free one
    (RELIEF, (-1,), BOTH_ENDS, [uncut("10.00mm", PLUS_X)]),
    (RELIEF, (1,), BOTH_ENDS, [uncut("10.00mm", PLUS_X)]),
    (TWO_GROOVES, (-1,), BOTH_ENDS, [GROOVE_10, uncut("10.00mm", PLUS_X, 2)]),
    (TWO_GROOVES, (1,), BOTH_ENDS, [GROOVE_10, uncut("10.00mm", PLUS_X, 2)]),
    # neither end tested: the hole is told once, and not again as a segment
    # below a groove left uncut
    (RELIEF, (-1, 1), {}, [UNCHECKED]),
    (TWO_GROOVES, (-1, 1), {}, [UNCHECKED]),
], ids=["relief, -X failing", "relief, +X failing", "two grooves, -X failing", "two grooves, +X failing",
        "relief, both failing", "two grooves, both failing"])
def test_a_hole_whose_rays_fail_is_made_whole_or_told_once(grooved, monkeypatch, host_order, segments, failing, tree,
                                                           told):
    shop = grooved("left", segments, "through", host_order)
    rays_fail_towards(monkeypatch, failing)
    shop.run("drilling", every_direction=True)
    made = sum(map(len, tree.values()))
    assert shop.tree() == tree
    assert shop.texts == ["\n".join([COMPLETED % made if made else NO_HOLES] + told)]
    assert shop.session.handler_errors == []


def test_an_inch_document_names_the_groove_as_its_operations_name_sizes(grooved):
    shop = grooved("left", [(1.4, 0.6), (1.6, 0.5), (1.4, 0.6), (1.6, 0.5), (1.4, None)], "through", {}, units="in")
    shop.run("drilling", every_direction=True)
    assert shop.tree() == {"Drilling Dir.1 [-X]": ["Center Drill", "Drill \u23000.5512\""],
                           "Drilling Dir.2 [+X]": ["Center Drill", "Drill \u23000.5512\""]}
    assert shop.texts == [COMPLETED % 4 + "\n1 hole goes on below a wider \u23000.6299\" groove: its \u23000.5512\" below"
                          " was left uncut.\n" + uncut("0.6299\"", PLUS_X, 2)]


@pytest.mark.parametrize("host_order", HOST_ORDERS, ids=HOST_ORDER_IDS)
@pytest.mark.parametrize("face, segments, bottom, families, tree, mouths, told", [
    ("left", RELIEF, "through", ("drilling",), {"Drilling Dir.1 [-X]": DRILLED, "Drilling Dir.2 [+X]": DRILLED},
     {"left", "right"}, [uncut("10.00mm", PLUS_X)]),
    ("top", RELIEF, "through", ("drilling",), {"Drilling": ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]},
     set(), [PART_BELOW_10, uncut("10.00mm")]),
    ("left", [(0.5, 0.6), (1.0, 0.5)], "flat", ("tapping",), {"Tapping Dir.1 [-X]": TAPPED}, {"left"},
     [uncut("10.00mm", MINUS_X)]),
], ids=["relief", "relief from the top", "M6 over an undercut"])
def test_a_rounded_mouth_over_a_wider_groove_opens_the_hole(workshop, host_order, face, segments, bottom,
                                                           families, tree, mouths, told):
    """A fillet meets the wall square to the axis and tells nothing there,
    and the wall's other rim is the step into the groove, which faces into
    the hole: the fillet's own far rim, on the face the hole opens in, tells
    that the hole opens there, and that face gives the tool its axis."""
    shop = block_shop(workshop, [(face, segments, bottom, dict(host_order, fillet=0.1))])
    shop.run(*families, every_direction=True)
    assert shop.tree() == tree and tilted_to(shop) == mouths
    made = sum(map(len, tree.values()))
    assert shop.texts == ["\n".join([COMPLETED % made] + told)]
    assert shop.session.handler_errors == []
