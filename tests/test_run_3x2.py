"""The Borvane run in 3+2 mode, from OK to the report: setup-axis holes made
as along the setup's axis, each tilted direction numbered in sorted order
with folders of its own and a tilted tool axis."""

import inspect

import pytest
from borvane_user import block_in_every_direction

COMPLETED = "Borvane completed: %d operation(s) created!"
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
    # holes from +Z and from -Z are the setup's own
    assert list(tree) == ["Drilling"] + ["Drilling " + d for d in DIRECTIONS]
    assert tree["Drilling"] == ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]
    count = sum(len(names) for names in tree.values())
    assert shop.texts == [COMPLETED % count] and shop.session.handler_errors == []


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
    assert tree["Drilling Dir.2 [-Y]"] == [] and all(tree["Drilling " + d] for d in DIRECTIONS if "-Y" not in d)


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
