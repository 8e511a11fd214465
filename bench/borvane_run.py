"""The whole Borvane command, from OK to the report, on plates of 10, 100
and 1,000 holes (plain, counterbored, tapped, thread-milled and bored) with
every family on, against the simulated host.

Prints per size: holes, operations created, host calls per hole (the
simulator's counters), the add-in's own time (wall time less the share
spent inside the simulator, measured with a profiled run; the wait loop's
7 ms sleeps are left out and counted as turns) and the growth of the own
time from one size to the next.

With --3x2 the same on the blocks of bench/analysis_3x2.py (holes spread
over the six sides and a compound-angle bevel), with "enable3plus2" ticked.

    BORVANE_BUILD=build/release python3 bench/borvane_run.py [--3x2]
"""

import cProfile
import os
import pstats
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO / "fusion_sim"))
scratch = tempfile.mkdtemp(prefix="borvane-bench-")
os.environ["BORVANE_DATA_DIR"] = os.path.join(scratch, "user-data")
os.environ["APPDATA"] = os.path.join(scratch, "appdata")

import simhost  # noqa: E402
from simhost import build, parts, tools  # noqa: E402

build.put_addin_on_path()
sys.path.insert(0, str(REPO / "bench"))
from analysis_3x2 import block_with  # noqa: E402

SIM_ROOT = str(REPO / "fusion_sim")
LIBRARY = "Shop/Hole making.json"
# plain, counterbored, M6 tapped, M12 thread-milled, a 20 mm bore
KINDS = [[(0.8, None)], [(1.1, 0.6), (0.66, None)], [(0.5, None)], [(1.02, None)], [(2.0, None)]]
SHOP = [tools.spot_drill(10), *[tools.drill(d) for d in (5.0, 6.6, 8.0, 10.2, 11.0, 14.0)],
        tools.tap(6, 1.0), tools.thread_mill(10, pitch=1.75), tools.flat_end_mill(6), tools.flat_end_mill(10)]
# the blocks' holes are 5 mm, M8 tap holes (6.8 mm) and 8 mm
SHOP_3X2 = SHOP + [tools.drill(6.8), tools.tap(8, 1.25)]
FAMILIES = ["createNormalDrillingOps", "createThreadCuttingOps", "createTappingOps", "createBoreMillingOps",
            "createChamferOps"]


class Turns:
    """Stands in for the time module: counts the wait loop's turns."""
    count = 0

    @classmethod
    def sleep(cls, seconds):
        cls.count += 1


def plate_with(holes):
    per_row = max(1, int(holes ** 0.5))
    rows = -(-holes // per_row)
    design = parts.Design()
    body = design.root.box(0, 0, 0, 3.0 * per_row + 1, 3.0 * rows + 1, 2, name="Plate")
    for i in range(holes):
        body.hole(at=(2.0 + 3.0 * (i % per_row), 2.0 + 3.0 * (i // per_row)), face="top", segments=KINDS[i % 5])
    return body.brep


def filled_dialog(holes, every_direction=False):
    session = simhost.new_session()
    for name in ("addin_main", "command_ui", "op_cleanup"):
        sys.modules.pop(name, None)
    import addin_main
    addin_main.start_addin(None)
    sys.modules["command_ui"].time = Turns
    doc = session.new_document()
    model = block_with(holes) if every_direction else plate_with(holes)
    session.add_setup(doc, "Setup1", models=[model])
    tools.write_library(tools.local_libraries_folder(os.environ["APPDATA"]), LIBRARY,
                        SHOP_3X2 if every_direction else SHOP)
    dialog = session.click(addin_main.COMMAND_ID_DRILL)
    for box in FAMILIES:
        dialog.tick(box)
    dialog.choose("minThreadCut", "M12x1.75")
    dialog.choose("maxThreadCut", "M12x1.75")
    dialog.type("chamferSpotDrillDia", "10")
    if every_direction:
        dialog.tick("enable3plus2")
    return session, doc, dialog


def simulator_share(holes, every_direction):
    _, _, dialog = filled_dialog(holes, every_direction)
    profile = cProfile.Profile()
    profile.runcall(dialog.ok)
    stats = pstats.Stats(profile)
    total = sum(entry[2] for entry in stats.stats.values())
    in_sim = sum(entry[2] for (path, _, _), entry in stats.stats.items() if path.startswith(SIM_ROOT))
    return in_sim / total if total else 0.0


def measure(holes, every_direction):
    session, doc, dialog = filled_dialog(holes, every_direction)
    session.host.calls.clear()
    Turns.count = 0
    start = time.perf_counter()
    dialog.ok()
    wall = time.perf_counter() - start
    report = session.message_boxes[-1][0]
    if not report.startswith("Borvane completed"):
        raise SystemExit("the run did not complete: %r" % session.message_boxes)
    calls = sum(session.host.calls.values())
    operations = len(session.operation_names(doc))
    return operations, calls, Turns.count, wall, wall * (1 - simulator_share(holes, every_direction))


def main():
    every_direction = "--3x2" in sys.argv[1:]
    previous = None
    print("%6s %5s %11s %6s %10s %11s %7s" % ("holes", "ops", "calls/hole", "turns", "wall s", "add-in s",
                                             "growth"))
    for holes in (10, 100, 1000):
        operations, calls, turns, wall, own = measure(holes, every_direction)
        growth = "%.1fx" % (own / previous) if previous else "-"
        print("%6d %5d %11.1f %6d %10.3f %11.4f %7s" % (holes, operations, calls / holes, turns, wall, own, growth))
        previous = own


if __name__ == "__main__":
    main()
