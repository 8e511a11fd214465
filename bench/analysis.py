"""Hole analysis cost on plates of 10, 100 and 1,000 holes (plain, counterbored
and tapped), against the simulated host.

Prints per size: holes found, host calls per hole (the simulator's counters),
the add-in's own time (wall time less the share spent inside the simulator,
measured with a profiled run) and the growth from one size to the next.

    BORVANE_BUILD=build/release python3 bench/analysis.py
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
os.environ.setdefault("BORVANE_DATA_DIR", tempfile.mkdtemp())

import simhost  # noqa: E402
from simhost import build, parts  # noqa: E402

build.put_addin_on_path()

KINDS = [[(0.8, None)], [(1.1, 0.6), (0.66, None)], [(0.5, None)]]  # plain, counterbore, M6 tap hole
SIM_ROOT = str(REPO / "fusion_sim")


def plate_with(holes):
    per_row = max(1, int(holes ** 0.5))
    rows = -(-holes // per_row)
    design = parts.Design()
    body = design.root.box(0, 0, 0, 2.0 * per_row + 1, 2.0 * rows + 1, 2, name="Plate")
    for i in range(holes):
        body.hole(at=(1.5 + 2.0 * (i % per_row), 1.5 + 2.0 * (i // per_row)), face="top", segments=KINDS[i % 3])
    return body.brep


def analyse(addin, model):
    import adsk.core
    return addin._helper_analyze_all_holes(None, [model], adsk.core.Vector3D.create(0, 0, 1),
                                           adsk.core.Matrix3D.create(), None)


def simulator_share(addin, model):
    profile = cProfile.Profile()
    profile.runcall(analyse, addin, model)
    stats = pstats.Stats(profile)
    total = sum(entry[2] for entry in stats.stats.values())
    in_sim = sum(entry[2] for (path, _, _), entry in stats.stats.items() if path.startswith(SIM_ROOT))
    return in_sim / total if total else 0.0


def measure(holes):
    session = simhost.new_session()
    session.new_document()
    import addin_main
    model = plate_with(holes)
    session.host.calls.clear()
    start = time.perf_counter()
    records = analyse(addin_main, model)
    wall = time.perf_counter() - start
    calls = sum(session.host.calls.values())
    share = simulator_share(addin_main, model)
    return len(records or []), calls, wall, wall * (1 - share)


def main():
    previous = None
    print("%6s %6s %14s %10s %12s %8s" % ("holes", "found", "calls/hole", "wall s", "add-in s", "growth"))
    for holes in (10, 100, 1000):
        found, calls, wall, own = measure(holes)
        growth = "%.1fx" % (own / previous) if previous else "-"
        print("%6d %6d %14.1f %10.3f %12.4f %8s" % (holes, found, calls / max(found, 1), wall, own, growth))
        previous = own


if __name__ == "__main__":
    main()
