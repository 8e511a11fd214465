"""The whole Borvane command when the host drops a criterion of a tool query
(adding it gives nothing, and the query finds more than was asked): along
the setup's axis and in a 3+2 run, with each criterion the run adds dropped
in turn, the same operations with the same tools in the same folders, and
the same report, as without the fault. The library lists first the tools
such a query would find instead of the right ones."""

import sys

import pytest
import simhost
from borvane_user import BORE_20, M8, M12, PLAIN, SHOP, Workshop, block_in_every_direction
from conftest import purge_addin_modules
from simhost import tools

ADD = "ToolQueryCriteria.add"
ALL = ("drilling", "thread_cut", "tapping", "bore", "chamfer")
FILL = dict(thread_range=("M12x1.75", "M16x2"), bore=("15", ""), chamfer="10")
# Before the shop's tools, tools of kinds the run never asks for, each
# meeting every other criterion of a query: a 10 mm ball end mill for the
# chamfer's spot drill, left-hand taps of M8x1.25 and of the M12x1.75 thread
# mill's pitch, reamers for the 6.6 mm drill and the 20 mm bore's end mill.
DECOYS = [tools.tool("ball end mill", DC=10), tools.tool("tap left hand", DC=8, thread_pitch=1.25),
          tools.tool("tap left hand", DC=10, thread_pitch=1.75), tools.tool("reamer", DC=6.6),
          tools.tool("reamer", DC=13)]
LIBRARY = DECOYS + SHOP
SIDES = {"top": [(0.66, 1.5)], "bottom": [(0.68, 1.5)], "left": [(0.68, 1.5)], "front": [(2.0, 1.5)],
         "right": [(1.02, 1.5)]}


class NoWaiting:
    @staticmethod
    def sleep(seconds):
        pass


def operations(nodes, folder="-"):
    """(folder, name, tool) of every operation under the nodes of an operation tree."""
    found = []
    for node in nodes:
        if hasattr(node, "children"):
            found += operations(node.children, node.name)
        else:
            found.append((folder, node.name, node.tool))
    return found


def run(addin_folder, appdata, every_direction, dropped=None):
    """(operations, message texts, criteria added) of one run."""
    session = simhost.new_session()
    purge_addin_modules()
    import addin_main
    models = block_in_every_direction(SIDES) if every_direction else None
    shop = Workshop(session, addin_main, appdata, holes=[PLAIN, M8, M12, BORE_20], library=LIBRARY, models=models)
    sys.modules["command_ui"].time = NoWaiting
    first = session.uses(ADD)
    if dropped:
        session.fail(ADD, nth=first + dropped, mode="falsy")
    shop.run(*ALL, every_direction=every_direction, **FILL)
    return operations(session.operation_tree(shop.setup)), shop.texts, session.uses(ADD) - first


@pytest.mark.parametrize("every_direction", [False, True])
def test_a_dropped_criterion_changes_no_tool(addin_folder, appdata, every_direction):
    addin_folder.lay_out()
    ops, texts, adds = run(addin_folder, appdata, every_direction)
    tools_used = {tool for _, _, tool in ops}
    assert {"10 spot drill", "6.6 drill", "10 thread mill", "10 flat end mill"} <= tools_used
    assert not tools_used & {decoy["description"] for decoy in DECOYS}
    assert adds > 10
    for dropped in range(1, adds + 1):
        assert run(addin_folder, appdata, every_direction, dropped)[:2] == (ops, texts), \
            "criterion %d dropped" % dropped
