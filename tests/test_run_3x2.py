"""The Borvane run in 3+2 mode, from OK to the report: setup-axis holes made
as along the setup's axis, each tilted direction numbered in sorted order
with folders of its own and a tilted tool axis."""

import inspect

import pytest
from borvane_user import block_in_every_direction, coned_seat
from borvane_user import machined_work as work
from simhost import parts, tools

COMPLETED = "Borvane completed: %d operation(s) created!"
NOTHING_CREATED = "No operations created. Check selections, hole types, and tool availability."
FROM_BELOW_ONE = "1 hole opens only from below the setup and needs the part turned over."
FROM_BELOW_MANY = "%d holes open only from below the setup and need the part turned over."
DIRECTIONS = ["Dir.1 [-X]", "Dir.2 [-Y]", "Dir.3 [0.60,0.00,0.80]", "Dir.4 [+X]"]


@pytest.fixture
def block_shop(workshop):
    def make(**options):
        shop = workshop(models=block_in_every_direction(**options))
        if shop.addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
        return shop
    return make


def tool_axis(info):
    """(override, orientation faces) of an operation's tool orientation."""
    return info.parameters.get("overrideToolView"), info.parameters.get("view_orientation_axisZ")


def test_directions_numbered_in_sorted_order_with_their_labels(block_shop):
    shop = block_shop()
    shop.run("drilling", every_direction=True)
    tree = shop.tree()
    # the hole from +Z is the setup's own; the blind one from -Z waits for the part turned over
    assert list(tree) == ["Drilling"] + ["Drilling " + d for d in DIRECTIONS]
    assert tree["Drilling"] == ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]
    count = sum(len(names) for names in tree.values())
    assert shop.texts == [COMPLETED % count + "\n" + FROM_BELOW_ONE] and shop.session.handler_errors == []


def test_tilted_operations_have_their_tool_axis_and_setup_axis_ones_none(block_shop):
    shop = block_shop()
    shop.run("drilling", every_direction=True)
    for node in shop.session.operation_tree(shop.setup):
        for operation in node.children:
            override, faces = tool_axis(operation)
            if node.name == "Drilling":
                assert override in (None, "false") and not faces
            else:
                assert override == "true" and faces, (node.name, operation.name)


def test_a_direction_without_families_keeps_its_number(block_shop):
    # the -Y hole is an M8 tap hole and tapping is off: direction 2 gets nothing
    sides = {"top": [(0.66, 1.5)], "left": [(0.66, 1.5)], "front": [(0.68, 1.5)], "right": [(0.66, 1.5)]}
    shop = block_shop(sides=sides)
    shop.run("drilling", every_direction=True)
    assert list(shop.tree()) == ["Drilling", "Drilling Dir.1 [-X]", "Drilling Dir.3 [0.60,0.00,0.80]",
                                 "Drilling Dir.4 [+X]"]


def test_families_of_a_direction_in_their_order(block_shop):
    sides = {"left": [(0.68, 1.5)], "right": [(0.66, 1.5)]}
    shop = block_shop(sides=sides, bevel_hole=None)
    shop.run("drilling", "tapping", "chamfer", chamfer="10", every_direction=True)
    assert list(shop.tree()) == ["Tapping Dir.1 [-X]", "Chamfer Dir.1 [-X]", "Drilling Dir.2 [+X]",
                                 "Chamfer Dir.2 [+X]"]


def test_chamfer_only(block_shop):
    shop = block_shop()
    shop.run("chamfer", chamfer="10", every_direction=True)
    tree = shop.tree()
    # the setup-axis holes get their chamfers directly under the setup
    assert list(tree) == ["-"] + ["Chamfer " + d for d in DIRECTIONS]
    assert tree["-"] == ["Chamfer (G82) \u00f810.00mm"]


def test_no_spot_drill_warns_once_per_run(block_shop):
    shop = block_shop()
    shop.run("drilling", "chamfer", chamfer="8", every_direction=True)
    warning = "Warning: Spot Drill \u00f88.00 mm (for Chamfer) not found in selected library. Skipping Chamfer."
    assert shop.texts[0] == warning and shop.texts.count(warning) == 1
    assert not any(name.startswith("Chamfer") for name in shop.tree())
    assert shop.texts[-1].startswith("Borvane completed")


def test_unticked_it_runs_along_the_setup_axis(block_shop):
    shop = block_shop()
    shop.run("drilling")
    assert list(shop.tree()) == ["Drilling"]


def test_no_holes(workshop):
    shop = workshop(holes=[])
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("drilling", every_direction=True)
    assert shop.texts == ["No accessible holes found (3+2 mode)."] and shop.tree() == {}


def test_a_failing_builder_of_one_direction_leaves_the_others(block_shop, monkeypatch):
    shop = block_shop()
    builder = shop.addin.hole_3x2.create_drilling_ops_for_dir
    directions = []

    def no_folder_in_the_second_direction(**arguments):
        directions.append(arguments["entry_direction"])
        if len(directions) == 2:
            arguments["folder_ops"] = None
        return builder(**arguments)

    monkeypatch.setattr(shop.addin.hole_3x2, "create_drilling_ops_for_dir", no_folder_in_the_second_direction)
    shop.run("drilling", every_direction=True)
    failed, report = shop.texts
    assert failed.startswith("3+2 Drilling Failed:\n") and report.startswith("Borvane completed")
    assert len(directions) == 4
    tree = shop.tree()
    # the failed direction's folder, left empty, is not left behind
    assert "Drilling Dir.2 [-Y]" not in tree and all(tree["Drilling " + d] for d in DIRECTIONS if "-Y" not in d)


def test_a_placed_turned_part_names_its_direction_as_the_root_does(workshop):
    """A block turned 244 deg about Z and moved down, its side hole's axis
    drawn inwards: placed as a component, the direction's zero component
    comes out of the placement negative. Named without its sign, it is the
    root build's direction: one folder, which a later run fills again."""
    turn = parts.placement(parts.rotation(244), parts.translation(30, -3, -10))

    def block(part, place=None):
        made = part.box(0, 0, 0, 8, 3.8, 3, name="Block", place=place)
        made.hole(at=(4.8, 1.5), face="front", segments=[(0.66, 1.0)], bottom="flat", axis="in")
        return made

    root = workshop(models=[block(parts.Design().root, turn).brep])
    if root.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    root.run("drilling", every_direction=True)
    expected = {"Drilling Dir.1 [-0.90,0.44,0.00]": ["Center Drill", "Drill \u23006.60mm"]}
    assert root.tree() == expected
    component = parts.Part("Part")
    block(component)
    placed = workshop(models=[parts.Design().root.occurrence(component, turn)])
    placed.run("drilling", every_direction=True)
    placed.run("drilling", every_direction=True)
    assert placed.tree() == {name: operations * 2 for name, operations in expected.items()}


# --- holes entered from below the setup ------------------------------------
# The setup-axis builders come from +Z. A hole along the setup's axis that
# opens towards +Z as well (a through hole) is entered from there, however
# the host lists its rims; one entered from -Z is not theirs: nothing is
# made of it and the report counts it for the part turned over.

DRILLED = ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]
THROUGH = [(0.66, None)]
# (families ticked, sizes typed)
DRILLING = (("drilling",), {})
EVERY_FAMILY = (("drilling", "tapping", "thread_cut", "bore", "chamfer"), {"bore": ("5", ""), "chamfer": "10"})


def from_below(holes, clamp_over_top=False):
    """(models, fixtures): a block with `holes` ([(at, segments, bottom)])
    drilled into its bottom face; with `clamp_over_top` a clamp lies over
    the top end of the first one."""
    design = parts.Design()
    block = design.root.box(0, 0, 0, 20, 14, 8, name="Block")
    made = [block.hole(at=at, face="bottom", segments=segments, bottom=bottom) for at, segments, bottom in holes]
    fixtures = []
    if clamp_over_top:
        x, y, _ = made[0].center
        fixtures.append(parts.Design("Fixtures").root.box(x - 1, y - 1, 8.5, x + 1, y + 1, 9.5, name="Clamp").brep)
    return [block.brep], fixtures


def report(operations, holes_left):
    text = COMPLETED % operations if operations else NOTHING_CREATED
    if holes_left == 1:
        return text + "\n" + FROM_BELOW_ONE
    return text + ("\n" + FROM_BELOW_MANY % holes_left if holes_left else "")


@pytest.mark.parametrize("holes, clamp, job, tree, left", [
    # a through hole: the drill from +Z comes out at the bottom
    ([((4, 4), THROUGH, "through")], False, DRILLING, {"Drilling": DRILLED}, 0),
    # blind at the bottom: from +Z the drill would go through the part
    ([((4, 4), [(0.66, 1.5)], "flat")], False, DRILLING, {}, 1),
    # a blind M6 tap hole with every family on: no tap drill, tap or chamfer from the top either
    ([((4, 4), [(0.5, 1.5)], "cone")], False, EVERY_FAMILY, {}, 1),
    ([((4, 4), [(0.66, 1.5)], "flat"), ((9, 4), THROUGH, "through"), ((14, 4), [(0.66, 2.0)], "cone")], False,
     DRILLING, {"Drilling": DRILLED}, 2),
    # counterbored from below and through: the narrow part drilled from the top, the counterbore a hole
    # of its own that waits for the other side, named by its sizes; blind: one hole, which waits whole for
    # the other side
    ([((4, 4), [(1.1, 0.6), (0.66, None)], "through")], False, DRILLING, {"Drilling": DRILLED}, 1),
    ([((4, 4), [(1.1, 0.6), (0.66, 1.2)], "cone")], False, EVERY_FAMILY, {}, 1),
], ids=["through", "blind", "blind M6, every family", "two blind and a through", "counterbored",
        "blind counterbored, every family"])
def test_holes_entered_from_below(workshop, monkeypatch, holes, clamp, job, tree, left):
    models, fixtures = from_below(holes, clamp)
    shop = workshop(models=models, fixtures=fixtures)
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    ma = shop.addin.hole_3x2
    split = ma.split_by_direction
    seen = []

    def recorded_split(*args):
        seen.append(split(*args))
        return seen[-1]

    monkeypatch.setattr(ma, "split_by_direction", recorded_split)
    families, sizes = job
    shop.run(*families, every_direction=True, **sizes)
    # the split hands every one of them to the setup's axis: the through ones whose top is free
    # entered from +Z, what waits for the other side from -Z
    [(wcs, tilted)] = seen
    through = 0 if clamp else sum(bottom == "through" for _, _, bottom in holes)
    assert tilted == {} and sorted(ma.axis_label(hole["entry_direction"]) for hole in wcs) == \
        ["+Z"] * through + ["-Z"] * left
    assert shop.tree() == tree
    expected = report(sum(map(len, tree.values())), left)
    if tree and len(holes[0][1]) > 1:
        expected = expected.replace(FROM_BELOW_ONE, COUNTERBORE_BELOW)
    assert shop.texts == [expected] and shop.session.handler_errors == []


COUNTERBORE_BELOW = ("the \u230011.00mm part of 1 hole below its \u23006.60mm part opens only from below the setup and"
                     " needs the part turned over.")
BY_FIXTURE_ONE = "1 hole blocked by a fixture above it was left out."


def test_a_through_hole_clamped_on_top_is_told_by_its_clamp(workshop):
    """From below it is the part turned over's, another setup's work: not
    entered from -Z, as along the setup's axis."""
    models, fixtures = from_below([((4, 4), THROUGH, "through")], True)
    shop = workshop(models=models, fixtures=fixtures)
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("drilling", every_direction=True)
    assert shop.tree() == {} and shop.texts == [NO_HOLES + "\n" + BY_FIXTURE_ONE]


UNCHECKED_ONE = "1 hole could not be checked for a free approach and was left out."
UNREADABLE_ONE = "1 hole could not be read whole and was left out."


@pytest.mark.parametrize("member, mode, times, told", [
    ("BRepEdge.faces", "raise", 1, UNREADABLE_ONE),               # the faces around its top rim
    ("SurfaceEvaluator.getNormalAtPoint", "raise", 1, UNREADABLE_ONE),
    ("Component.findBRepUsingRay", "raise", 2, UNCHECKED_ONE),    # the line through it, cast either way
])
def test_a_through_hole_whose_top_cannot_be_read_is_left_out(workshop, member, mode, times, told):
    # the host lists its bottom rim first, which opens: its top is asked for; under a fault the hole is
    # neither made from below nor said to serve the part turned over
    design = parts.Design()
    block = design.root.box(0, 0, 0, 20, 14, 8, name="Block")
    block.hole(at=(4, 4), face="bottom", segments=THROUGH, bottom="through")
    shop = workshop(models=[block.brep])
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    session = shop.session
    session.record_uses()
    shop.run("drilling", every_direction=True)
    assert shop.tree() == {"Drilling": DRILLED}
    uses = session.recorded_uses()
    last = max(at for at, use in enumerate(uses) if use.member == member and at < first_split(uses))
    nth = sum(use.member == member for use in uses[:last + 1])
    again = workshop(models=[block.brep])
    again.session.fail(member, nth=again.session.uses(member) + nth, times=times, mode=mode)
    again.run("drilling", every_direction=True)
    assert again.tree() == {} and again.texts[-1] == "No accessible holes found (3+2 mode).\n" + told
    assert again.session.handler_errors == []


def first_split(uses):
    """Where the run's work after the analysis begins: its first folder."""
    return next(at for at, use in enumerate(uses) if use.member.startswith("CAMFolder") or
                use.member == "Operations.addFolder")


def test_the_3x2_sample_leaves_its_blind_hole_from_below(workshop):
    from simhost import sample
    _, models, fixtures = sample.build_multi_axis()
    shop = workshop(models=models, fixtures=fixtures)
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("drilling", "tapping", every_direction=True)
    # the blind M6 on the block's bottom face is neither drilled nor tapped from the top
    assert shop.tree()["Tapping H6"] == ["Center Drill (Tapped Holes)", "Drill For M8x1.25 (\u23006.80mm)",
                                         "Tap M8x1.25"]
    # its -Y side's M10x1.5 has no drill of its core in the library: the report says so
    refused = ("Warning: Tap drill \u00f86.80 mm is too small for M10x1.5 (at least \u00f88.16 mm needed). "
               "Skipping M10x1.5 for direction -Y.")
    assert shop.texts[-1].startswith("Borvane completed")
    # and the holes no drill of the library makes to size are named, each diameter once in each place
    smaller = ("\u2300%s%s drilled with the %s drill (none of its size in the library): finish it by Bore Milling or "
               "another tool.")
    # the grooves of its +Y and +X sides by their size; the counterbores drilled to their seats, each size once in each place
    seats = [coned_seat("11.00mm", "3.30mm"), coned_seat("10.20mm", "3.06mm", place=" for direction -X")]
    assert shop.texts[-1].split("\n")[1:] == [FROM_BELOW_ONE, BY_FIXTURE_ONE] + [
        "1 \u230010.00mm groove in a hole for direction %s left uncut: no tool of the run cuts it." % side
        for side in ("+Y", "+X")] + seats + [
        refused, coned_seat("11.00mm", "3.30mm", 2, " for direction +Y"), smaller % ("5.50mm", "", "5.00mm"),
        smaller % ("8.00mm", "", "6.80mm"), smaller % ("16.00mm", " for direction -X", "14.00mm"),
        smaller % ("5.50mm", " for direction +Y", "5.00mm"), smaller % ("8.00mm", " for direction +X", "6.80mm")]


def test_a_thread_refused_on_its_core_hole_is_told_once_by_each_family(workshop, capsys):
    """No 8.5 mm drill: the M10x1.5 holes are left in every direction. The
    setup-axis builders tell it in one message; the per-direction ones on
    the console and in the final report, once for each direction that has
    such a hole."""
    from simhost import tools
    from borvane_user import SHOP
    m10, m8 = [(0.85, 1.5)], [(0.68, 1.5)]
    models = block_in_every_direction(sides={"top": m10, "bottom": m10, "left": m10, "right": m10, "front": m8},
                                      bevel_hole=None)
    shop = workshop(models=models, library=SHOP + [tools.tap(10, 1.5)])
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("tapping", every_direction=True)
    fact = "Tap drill \u00f86.80 mm is too small for M10x1.5 (at least \u00f88.16 mm needed)"
    assert shop.texts[:-1] == ["Warning: %s. Skipping M10x1.5." % fact]
    assert shop.texts[-1].startswith("Borvane completed")
    assert shop.texts[-1].split("\n")[1:] == [FROM_BELOW_ONE] + [
        "Warning: %s. Skipping M10x1.5 for direction %s." % (fact, label) for label in ("-X", "+X")]
    assert capsys.readouterr().out.splitlines() == [
        "[hole_3x2] Warning: %s. Skipping M10x1.5 for direction %s." % (fact, direction)
        for direction in ((-1.0, 0.0, 0.0), (1.0, 0.0, 0.0))]
    assert not any("M10" in name for name in shop.operations())
    assert "Tap M8x1.25" in shop.operations()


BUILDERS = ["create_drilling_ops_for_dir", "create_tap_drills_for_dir", "create_tapping_ops_for_dir",
            "create_thread_milling_ops_for_dir", "create_bore_milling_ops_for_dir", "create_chamfer_ops_for_dir"]


def reversed_parameters(builder, called):
    """A stand-in for a builder with its parameters in reverse order, which
    hands each to the builder by name and notes the builder's name."""
    names = list(inspect.signature(builder).parameters)[::-1]
    namespace = {"builder": builder, "called": called}
    exec("def stand_in(%s):\n    called.append(%r)\n    return builder(%s)"
         % (", ".join(names), builder.__name__, ", ".join("%s=%s" % (n, n) for n in names)), namespace)
    return namespace["stand_in"]


def test_every_builder_is_called_by_parameter_name(block_shop, monkeypatch):
    """A builder whose parameters were reordered still gets each argument
    where it belongs: the run makes the same operations."""
    sides = {"top": [(0.66, 1.5)], "left": [(0.68, 1.5)], "front": [(1.5, 1.5)], "right": [(1.4, 1.5)]}
    families = dict(thread_range=("M16x2", "M16x2"), bore=("12", "20"), chamfer="10", every_direction=True)
    expected = block_shop(sides=sides)
    expected.run("drilling", "tapping", "thread_cut", "bore", "chamfer", **families)
    shop = block_shop(sides=sides)
    called = []
    for name in BUILDERS:
        monkeypatch.setattr(shop.addin.hole_3x2, name, reversed_parameters(getattr(shop.addin.hole_3x2, name), called))
    shop.run("drilling", "tapping", "thread_cut", "bore", "chamfer", **families)
    assert sorted(set(called)) == sorted(BUILDERS)
    assert shop.tree() == expected.tree() and shop.texts == expected.texts
    assert shop.session.handler_errors == []


# --- counterbores, blocked sides and faults in every direction ----------------

UNREADABLE_ONE = "1 hole could not be read whole and was left out."
UNCHECKED_ONE = "1 hole could not be checked for a free approach and was left out."
NO_HOLES = "No accessible holes found (3+2 mode)."


def block(*holes):
    """A block with `holes` ([(face, at, segments, bottom, options)]); gives
    the block's Body."""
    made = parts.Design().root.box(0, 0, 0, 20, 14, 8, name="Block")
    for face, at, segments, bottom, options in holes:
        made.hole(at=at, face=face, segments=segments, bottom=bottom, **options)
    return made


@pytest.mark.parametrize("units, segments, shop_threads, chamfer, spot_mm", [
    ("mm", [(1.02, 0.6), (0.66, 1.5)], [tools.tap(12, 1.75)], "12", 12),
    ("in", [(0.79375, 0.6), (0.56134, 1.5)], [tools.drill(7.9375), tools.drill(5.6134), tools.tap(9.525, 1.5875)],
     "0.5", 12.7),
], ids=["10.2 mm over 6.6 mm", "5/16 in over 0.221 in"])
def test_a_counterbore_in_a_tap_band_is_drilled_as_a_counterbore_in_every_direction(
        workshop, units, segments, shop_threads, chamfer, spot_mm):
    """As along the setup's axis without 3+2: each step drilled with its own
    drill, the tip through the last step only; no tap drill and no tap for
    the counterbore's diameter; the chamfer on the counterbore's mouth."""
    from borvane_user import SHOP

    def run(face, every_direction):
        body = block((face, (4, 4), segments, "flat", {}))
        shop = workshop(models=[body.brep], units=units, library=SHOP + [tools.spot_drill(spot_mm)] + shop_threads)
        shop.run("drilling", "tapping", "chamfer", chamfer=chamfer, every_direction=every_direction)
        return shop

    along_the_axis, tilted = run("top", False), run("left", True)
    assert list(tilted.tree()) == ["Drilling Dir.1 [-X]", "Chamfer Dir.1 [-X]"]
    assert work(tilted) == work(along_the_axis)
    counterbore_mm, hole_mm = (round(d * 10, 4) for d, _ in segments)
    assert work(tilted) == sorted([
        ("10 spot drill", "false", [hole_mm, counterbore_mm]),           # the centre drill over both steps
        ("%g drill" % hole_mm, "true", [hole_mm]), ("%g drill" % counterbore_mm, "false", [counterbore_mm]),
        ("%g spot drill" % spot_mm, "false", [counterbore_mm])], key=repr)
    # the same session heard both runs; the counterbore's seat is told coned by its drill's point in both
    size, short = {"mm": ("10.20mm", "3.06mm"), "in": ("0.312in", "0.094in")}[units]
    seat = coned_seat(size, short)
    tilted_seat = coned_seat(*{"mm": ("10.20mm", "3.06mm"), "in": ('0.3125"', '0.0939"')}[units],
                             place=" for direction -X")
    assert tilted.texts == [COMPLETED % 4 + "\n" + seat, COMPLETED % 4 + "\n" + tilted_seat]
    assert tilted.session.handler_errors == []


@pytest.mark.parametrize("edge_order", ["top_first", "bottom_first"])
def test_a_through_hole_with_a_clamp_over_one_mouth_is_drilled_from_the_other(workshop, edge_order):
    body = block(("right", (4, 4), THROUGH, "through", {"edge_order": edge_order}))
    clamp = parts.Design("Fixtures").root.box(20.5, 3, 3, 21.5, 5, 5, name="Clamp").brep
    shop = workshop(models=[body.brep], fixtures=[clamp])
    shop.run("drilling", every_direction=True)
    assert shop.tree() == {"Drilling Dir.1 [-X]": ["Center Drill", "Drill \u23006.60mm"]}
    for operation in shop.session.operation_tree(shop.setup)[0].children:
        override, [face] = tool_axis(operation)
        assert override == "true" and face.entityToken == body.face("left").entityToken
    assert shop.texts == [COMPLETED % 2]


def test_a_through_hole_clamped_on_both_sides_is_left_out_and_told(workshop):
    body = block(("right", (4, 4), THROUGH, "through", {}))
    clamps = parts.Design("Fixtures").root
    fixtures = [clamps.box(20.5, 3, 3, 21.5, 5, 5).brep, clamps.box(-1.5, 3, 3, -0.5, 5, 5).brep]
    shop = workshop(models=[body.brep], fixtures=fixtures)
    shop.run("drilling", every_direction=True)
    assert shop.tree() == {} and shop.texts == [NO_HOLES + "\n" + BY_FIXTURE_ONE]


@pytest.mark.parametrize("member, times, told", [
    ("SurfaceEvaluator.getNormalAtPoint", 1, UNREADABLE_ONE),   # is the first wall a hole wall?
    ("Component.findBRepUsingRay", 2, UNCHECKED_ONE),           # is the first hole's line free? cast either way
])
@pytest.mark.parametrize("sides, first_line", [
    # one direction is drilled, the other hole is left out and counted
    ([("left", (4, 4), THROUGH, "through", {}), ("front", (6, 4), [(0.66, 1.5)], "flat", {})], COMPLETED % 2),
    ([("left", (4, 4), THROUGH, "through", {})], NO_HOLES),
], ids=["two holes", "one hole"])
def test_a_hole_left_out_for_a_fault_is_told_in_the_report(workshop, member, times, told, sides, first_line):
    shop = workshop(models=[block(*sides).brep])
    shop.session.fail_next(member, times=times)
    shop.run("drilling", every_direction=True)
    assert len(shop.tree()) == len(sides) - 1
    assert shop.texts == [first_line + "\n" + told] and shop.session.handler_errors == []
