"""Through the driver, as a user runs Borvane: a tilted direction's tool
axis comes from a plane square to its holes, and every operation's axis is
read back along them; a through hole countersunk at one end is entered
there when that end is free; a countersink at the mouth a hole is not
entered from is told, in both modes."""

import math

import pytest
from borvane_user import SHOP
from simhost import parts, tools

import adsk.core

COMPLETED = "Borvane completed: %d operation(s) created!"
LIBRARY = SHOP + [tools.spot_drill(16), tools.drill(4.5), tools.drill(5.5)]
CONE = adsk.core.SurfaceTypes.ConeSurfaceType
TORUS = adsk.core.SurfaceTypes.TorusSurfaceType
MINUS_Y = (0.0, -1.0, 0.0)
BEVEL = (0.6, 0.0, 0.8)
# the plate's top turned to face -Y: (x, y, z) goes to (x, -z, y)
FACING_MINUS_Y = parts.rotation(90, (1, 0, 0))


def far_line(count, diameter, place=""):
    if count == 1:
        return "1 drawn countersink \u2300%.2fmm at a hole's far mouth%s left uncut: it needs the part turned over." \
            % (diameter, place)
    return "%d drawn countersinks \u2300%.2fmm at holes' far mouths%s left uncut: they need the part turned over." \
        % (count, diameter, place)


def angle_deg(a, b):
    cos = sum(x * y for x, y in zip(a, b)) / math.sqrt(sum(x * x for x in a) * sum(y * y for y in b))
    return math.degrees(math.acos(max(-1.0, min(1.0, cos))))


def work_in(shop, *folders):
    return [w for w in shop.session.work(shop.doc) if w.folders and w.folders[0] in folders]


def along(tool_axis, direction):
    """Every face the operation's Z axis is read from lies square to the
    direction, within 0.01 deg."""
    return bool(tool_axis) and all(n is not None and angle_deg(n, direction) <= 0.01 for n in tool_axis)


def shop_on(workshop, *bodies, fixtures=()):
    shop = workshop(models=[b.brep for b in bodies], library=LIBRARY, fixtures=fixtures)
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    return shop


# --- the simulated host reads a tool axis from the face chosen as Z -----------------------------

@pytest.mark.parametrize("mouth, kind, read", [
    (dict(countersink=(1.0, 90)), CONE, (0.0, -0.707, -0.707)),
    (dict(fillet=0.1), TORUS, (0.0, -0.707, -0.707)),
    ({}, None, MINUS_Y),
])
def test_the_host_reads_a_cone_or_round_as_z_off_its_hole_and_a_plane_along_it(session, mouth, kind, read):
    """How a host reads a cone or a round chosen as the Z axis is not
    documented; the simulator takes the normal at a point of it (45 deg off
    the hole for a 90 deg countersink, and at the middle of a round), and a
    plane's normal, the same everywhere on it."""
    doc = session.new_document(units="mm")
    plate = parts.Design().root.box(0, 0, 0, 6, 4, 2, name="Plate", place=FACING_MINUS_Y)
    plate.hole(at=(3, 2), face="top", segments=[(0.5, 1.2)], bottom="cone", **mouth)
    setup = session.add_setup(doc, "Setup1", models=[plate.brep])
    chosen = [f for f in plate.brep.faces if f.geometry.surfaceType == kind] if kind else [plate.face("top")]
    op_input = setup.operations.createInput("drill")
    op_input.parameters.itemByName("view_orientation_axisZ").value.value = chosen[:1]
    setup.operations.add(op_input)
    [work] = session.work(doc)
    assert [tuple(round(c, 3) + 0.0 for c in n) for n in work.tool_axis] == [read]


# --- a direction's tool axis --------------------------------------------------------------------

@pytest.mark.parametrize("mouth", [dict(countersink=(1.0, 90)), dict(fillet=0.1), {}],
                         ids=["countersink", "round", "flat"])
def test_every_tilted_operation_reads_back_along_its_hole(workshop, mouth):
    """An M6 blind hole with a drawn point on a plate turned to face -Y, and
    one on a wedge's bevel: the operations' Z axis is the face the hole opens
    in, not the countersink's cone or the round (each read 45 deg off)."""
    plate = parts.Design().root.box(0, 0, 0, 6, 4, 2, name="Plate", place=FACING_MINUS_Y)
    plate.hole(at=(3, 2), face="top", segments=[(0.5, 1.2)], bottom="cone", **mouth)
    wedge = parts.Design().root.wedge(0, 0, 0, 8, 6, 6, bevel=(4, 3), name="Wedge",
                                      place=parts.translation(30, 20, 0))
    u0, v0, _, _ = wedge._names["bevel"].region.outline.bounds()
    wedge.hole(at=(u0 + 2.5, v0 + 3.0), face="bevel", segments=[(0.5, 1.2)], bottom="cone", **mouth)
    shop = shop_on(workshop, plate, wedge)
    shop.run("tapping", "chamfer", chamfer="16", every_direction=True)
    tree = shop.tree()
    assert tree["Tapping Dir.1 [-Y]"] == tree["Tapping Dir.2 [0.60,0.00,0.80]"] == \
        ["Center Drill (Tap)", "Drill For M6x1 (\u23005.00mm)", "Tap M6x1"]
    # a drawn round is an edge already broken: no chamfer there, and the report names it
    rounded = "fillet" in mouth
    told = ["1 drawn round R1.00mm at a hole's mouth for direction %s left uncut and not chamfered: finish it with a "
            "corner-rounding tool or by hand." % place for place in ("-Y", "(0.60,0.00,0.80)")] if rounded else []
    assert shop.texts == ["\n".join([COMPLETED % (6 if rounded else 8)] + told)]
    assert shop.session.handler_errors == []
    for folders, direction in (("Tapping Dir.1 [-Y]", "Chamfer Dir.1 [-Y]"), MINUS_Y), \
            (("Tapping Dir.2 [0.60,0.00,0.80]", "Chamfer Dir.2 [0.60,0.00,0.80]"), BEVEL):
        made = work_in(shop, *folders)
        assert len(made) == (3 if rounded else 4) and all(along(w.tool_axis, direction) for w in made), \
            [(w.name, w.tool_axis) for w in made]


def test_a_tool_axis_read_back_off_the_hole_leaves_the_direction_out(workshop, monkeypatch):
    """A host that adds the countersink's cone to the Z axis selection would
    tilt the tool off the hole: no operation of the direction is kept, and
    the report says so once."""
    from adsk._cam_params import CAMParameter
    plate = parts.Design().root.box(0, 0, 0, 6, 4, 2, name="Plate", place=FACING_MINUS_Y)
    plate.hole(at=(3, 2), face="top", segments=[(0.5, 1.2)], bottom="cone", countersink=(1.0, 90))
    [cone] = [f for f in plate.brep.faces if f.geometry.surfaceType == CONE and
              abs(f.geometry.halfAngle - math.pi / 4) < 1e-9]
    assign = CAMParameter._assign

    def with_the_cone(self, value):
        if self._name == "view_orientation_axisZ":
            value = list(value) + [cone]
        return assign(self, value)

    monkeypatch.setattr(CAMParameter, "_assign", with_the_cone)
    shop = shop_on(workshop, plate)
    shop.run("tapping", "chamfer", chamfer="16", every_direction=True)
    assert work_in(shop, "Tapping Dir.1 [-Y]", "Chamfer Dir.1 [-Y]") == []
    line = "Operations for direction -Y were left out: their tool axis did not read back along that direction."
    assert shop.texts[-1].split("\n").count(line) == 1, shop.texts


# --- a countersunk through hole on a side face --------------------------------------------------

CLEARANCE = [((2, 2), 0.45, (0.84, 90)), ((6, 2), 0.55, (1.04, 90)), ((10, 2), 0.66, (1.24, 90))]


def countersunk_plate(turned, holes=CLEARANCE):
    plate = parts.Design().root.box(0, 0, 0, 12, 4, 1, name="Plate", place=FACING_MINUS_Y if turned else None)
    for at, diameter, countersink in holes:
        plate.hole(at=at, face="top", segments=[(diameter, None)], countersink=countersink)
    return plate


@pytest.mark.parametrize("turned, drilling, chamfer", [
    (True, "Drilling Dir.1 [-Y]", "Chamfer Dir.1 [-Y]"),
    (False, "Drilling", "-"),
])
def test_countersunk_clearance_holes_are_drilled_from_their_countersinks(workshop, turned, drilling, chamfer):
    """M4, M5 and M6 clearance holes countersunk 8.4, 10.4 and 12.4 mm x 90
    deg: turned to face -Y as upright, each is drilled from its countersink,
    which the chamfer tool cuts to its size; nothing is left at a far mouth."""
    shop = shop_on(workshop, countersunk_plate(turned))
    shop.run("drilling", "chamfer", chamfer="16", every_direction=True)
    tree = shop.tree()
    assert list(tree) == [drilling, chamfer]
    assert tree[drilling] == ["Center Drill" if turned else "Center Drill (Normal Holes)", "Drill \u23004.50mm",
                              "Drill \u23005.50mm", "Drill \u23006.60mm"]
    # each chamfer cuts one size of drawn countersink with its hole
    nodes = shop.session.operation_tree(shop.setup)
    chamfers = [n for n in nodes if not hasattr(n, "children")] if chamfer == "-" else \
        [c for n in nodes if n.name == chamfer for c in n.children]
    assert sorted(sorted(round(f.geometry.radius * 20, 2) for f in c.parameters["holeFaces"]
                         if f.geometry.surfaceType == CONE) for c in chamfers) == [[8.4], [10.4], [12.4]]
    assert shop.texts == [COMPLETED % 7]
    if turned:
        assert all(along(w.tool_axis, MINUS_Y) for w in work_in(shop, drilling, chamfer))


def test_on_a_turned_block_the_countersunk_hole_goes_with_its_neighbours(workshop):
    plate = countersunk_plate(True, [((2, 2), 0.66, None), ((6, 2), 0.66, (1.24, 90)), ((10, 2), 0.66, None)])
    shop = shop_on(workshop, plate)
    shop.run("drilling", every_direction=True)
    assert shop.tree() == {"Drilling Dir.1 [-Y]": ["Center Drill", "Drill \u23006.60mm"]}
    assert shop.texts == [COMPLETED % 2]


def test_a_countersink_whose_side_is_blocked_is_told_from_the_other(workshop):
    """A clamp before the countersunk side: the hole is drilled from its
    plain end, and its countersink named for the part turned over."""
    plate = countersunk_plate(True, [((6, 2), 0.66, (1.3, 90))])
    clamp = parts.Design("Fixtures").root.box(5, -3.5, 1, 7, -1.5, 3, name="Clamp")
    shop = shop_on(workshop, plate, fixtures=[clamp.brep])
    shop.run("drilling", "chamfer", chamfer="16", every_direction=True)
    tree = shop.tree()
    assert list(tree) == ["Drilling Dir.1 [+Y]", "Chamfer Dir.1 [+Y]"]
    assert shop.texts == [COMPLETED % 3 + "\n" + far_line(1, 13.0, " for direction +Y")]


# --- a countersink at the far mouth, along the setup's axis -------------------------------------

UNDER = dict(face="bottom", countersink=(1.3, 90))


@pytest.mark.parametrize("every_direction", [False, True], ids=["setup axis", "3+2"])
@pytest.mark.parametrize("holes, lines", [
    ([((3, 3), [(0.66, None)], UNDER)], [far_line(1, 13.0)]),
    ([((3, 3), [(0.66, None)], UNDER), ((7, 3), [(0.66, None)], UNDER),
      ((11, 3), [(0.55, None)], dict(face="bottom", countersink=(1.1, 90)))],
     [far_line(2, 13.0), far_line(1, 11.0)]),
], ids=["one", "two sizes"])
def test_a_countersink_on_the_underside_is_told(workshop, every_direction, holes, lines):
    """A 20 mm plate with a 6.6 mm through hole countersunk 13 mm x 90 deg on
    its underside: drilled from the top, whose plain edge keeps its break, as
    every plain mouth does; the countersink is told once per size."""
    shop = workshop(holes=holes, library=LIBRARY)
    if every_direction and shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("drilling", "chamfer", chamfer="16", every_direction=every_direction)
    tree = shop.tree()
    assert tree["-"] == ["Chamfer (G82) \u00f816.00mm"]
    count = sum(len(names) for names in tree.values())
    assert shop.texts == [COMPLETED % count + "".join("\n" + line for line in lines)]


@pytest.mark.parametrize("every_direction", [False, True], ids=["setup axis", "3+2"])
@pytest.mark.parametrize("dialog, lines", [
    (dict(families=("drilling", "chamfer"), chamfer="16"), [far_line(1, 13.0)]),
    (dict(families=("drilling",)), []),
], ids=["chamfer ticked", "chamfer not ticked"])
def test_a_far_countersink_is_told_only_when_chamfering_was_asked(workshop, every_direction, dialog, lines):
    """As the drawn countersinks the chamfer builders leave: a run that cuts
    no countersink at any mouth has none to tell at the far one."""
    shop = workshop(holes=[((3, 3), [(0.66, None)], UNDER)], library=LIBRARY)
    if every_direction and shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run(*dialog["families"], chamfer=dialog.get("chamfer"), every_direction=every_direction)
    count = sum(len(names) for names in shop.tree().values())
    assert shop.texts == [COMPLETED % count + "".join("\n" + line for line in lines)]


def test_a_blocked_countersunk_side_is_told_only_when_chamfering_was_asked(workshop):
    """The same for a hole in a tilted direction, drilled from its plain end."""
    plate = countersunk_plate(True, [((6, 2), 0.66, (1.3, 90))])
    clamp = parts.Design("Fixtures").root.box(5, -3.5, 1, 7, -1.5, 3, name="Clamp")
    shop = shop_on(workshop, plate, fixtures=[clamp.brep])
    shop.run("drilling", every_direction=True)
    assert list(shop.tree()) == ["Drilling Dir.1 [+Y]"]
    assert shop.texts == [COMPLETED % 2]


@pytest.mark.parametrize("segments, bottom, mouth", [
    ([(0.5, 1.2)], "cone", dict(countersink=(1.0, 90))),
    ([(0.5, 1.2)], "cone", dict(fillet=0.1)),
    ([(0.66, None)], "through", dict(countersink=(1.3, 90))),
], ids=["countersink", "round", "countersunk through"])
def test_the_analysis_records_the_face_the_hole_opens_in(session, addin, segments, bottom, mouth):
    """The face that gives the tool axis is found with the hole, past its
    countersink or round: the builders then need no search of the bodies."""
    plate = parts.Design().root.box(0, 0, 0, 6, 4, 2, name="Plate", place=FACING_MINUS_Y)
    plate.hole(at=(3, 2), face="top", segments=segments, bottom=bottom, **mouth)
    if addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    z = adsk.core.Vector3D.create(0, 0, 1)
    import iso_threads
    found = addin.hole_3x2.analyze_all_holes_3x2(None, [plate.brep], z, None, session.ui, iso_threads.ISO_THREAD_RANGES,
                                                 obstacles=[])
    assert session.message_boxes == []
    [record] = found
    assert record["entry_direction"] == MINUS_Y
    assert record["orientation_face"].entityToken == plate.face("top").entityToken


@pytest.mark.parametrize("every_direction", [False, True], ids=["setup axis", "3+2"])
def test_a_hole_left_for_the_part_turned_over_names_no_far_countersink(workshop, every_direction):
    """A through hole countersunk at its top, 5 mm under another plate: the
    plate blocks it, and the run that reaches it cuts the countersink with
    it; this run names the hole, not the countersink."""
    design = parts.Design()
    lower = design.root.box(0, 0, 0, 8, 4, 1, name="Lower")
    lower.hole(at=(2, 2), face="top", segments=[(0.66, None)], countersink=(1.3, 90))
    lower.hole(at=(6, 2), face="top", segments=[(0.66, None)])
    upper = design.root.box(0, 0, 1.5, 4, 4, 2.5, name="Upper")
    shop = workshop(models=[lower.brep, upper.brep], library=LIBRARY)
    if every_direction and shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("drilling", "chamfer", chamfer="16", every_direction=every_direction)
    count = sum(len(names) for names in shop.tree().values())
    assert shop.texts == [COMPLETED % count + "\n1 hole blocked by another body above it was left out."]
