"""Cost of the 3+2 analysis (analysis in every direction, then the split by
direction) on blocks of 10, 100 and 1,000 holes spread over seven
directions: the six sides of a block and a bevel at a compound angle.

Prints per size: holes found, directions, host calls per hole (the
simulator's counters) against the floor the analysis' structure allows, the
add-in's own time (wall time less the share spent inside the simulator,
from a profiled run) and the growth from one size to the next. Then the
split alone on synthetic records with many directions, which it compares
each hole with.

    BORVANE_BUILD=build/release python3 bench/analysis_3x2.py
"""

import cProfile
import os
import pstats
import random
import sys
import tempfile
import time
from collections import Counter
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO / "fusion_sim"))
sys.path.insert(0, str(REPO / "addin"))
os.environ.setdefault("BORVANE_DATA_DIR", tempfile.mkdtemp())

import simhost  # noqa: E402
from simhost import build, parts  # noqa: E402

build.put_addin_on_path()

SIM_ROOT = str(REPO / "fusion_sim")
FACES = ["top", "bottom", "left", "right", "front", "back", "bevel"]
KINDS = [[(0.5, 1.0)], [(0.68, 1.0)], [(0.8, 1.0)]]   # plain, M8 tap hole, plain


def block_with(holes):
    """A wedge block turned 30 deg about z, so its bevel faces a compound
    angle; holes go round the seven faces on a grid of 2 cm."""
    per_face = -(-holes // len(FACES))
    side = max(2, int(per_face ** 0.5) + 1)
    span = 2.0 * side + 2                     # a face's grid with its margins
    bevel = int(span / 2 ** 0.5) + 2.0
    design = parts.Design()
    body = design.root.wedge(0, 0, 0, span + bevel + 1, span, span + bevel + 1, bevel=(bevel, bevel),
                             place=parts.rotation(30, (0, 0, 1)))
    for i in range(holes):
        name = FACES[i % len(FACES)]
        k = i // len(FACES)
        u, w = 2.0 + 2.0 * (k % side), 2.0 + 2.0 * (k // side)
        plane = body._names[name].surface
        x0, y0, x1, y1 = body._names[name].region.outline.bounds()
        at = plane.to_3d((x0 + u, y0 + w))
        body.hole(at=at, segments=KINDS[i % 3], bottom="flat")
    return body.brep


def analyse(ma, model):
    import adsk.core
    import iso_threads
    z = adsk.core.Vector3D.create(0, 0, 1)
    holes = ma.analyze_all_holes_3x2(None, [model], z, None, None, iso_threads.ISO_THREAD_RANGES, obstacles=[])
    return holes, ma.split_by_direction(holes, z)


def simulator_share(ma, model):
    profile = cProfile.Profile()
    profile.runcall(analyse, ma, model)
    stats = pstats.Stats(profile)
    total = sum(entry[2] for entry in stats.stats.values())
    in_sim = sum(entry[2] for (path, _, _), entry in stats.stats.items() if path.startswith(SIM_ROOT))
    return in_sim / total if total else 0.0


# The questions the analysis' structure asks of each one-cylinder hole with
# a flat floor, each once, walking a collection as one `count` and an
# `item` per element:
#   wall      28  item, geometry, type, point, evaluator, normal and its xyz,
#                 axis and origin with xyz, the point's xyz, edges (count and
#                 two items), two curves with their types
#   floor      3  item, geometry, type (the entry face is shared by many holes)
#   token      1
#   joining   12  per rim: faces (count, two items), two tokens
#   depth      4  the first circle's centre and xyz
#   entry      8  the entry face's geometry and type, the rim point, its
#                 evaluator, the normal and xyz
#   walk       1  radius
#   reach      3  the start (translate), per target a cast and its count; the
#                 ray of each direction and each target's component and
#                 placement are asked once per analysis
# The measured calls exceed it only by the block's own faces, which all the
# holes share (a few per hole at 10 holes, none left at 1,000).
FLOOR_PER_HOLE = 28 + 3 + 1 + 12 + 4 + 8 + 1 + 3


def measure(holes):
    session = simhost.new_session()
    session.new_document()
    import addin_main
    ma = addin_main.hole_3x2
    model = block_with(holes)
    session.host.calls.clear()
    start = time.perf_counter()
    records, (wcs, tilted) = analyse(ma, model)
    wall = time.perf_counter() - start
    calls = Counter(session.host.calls)
    share = simulator_share(ma, model)
    return len(records or []), len(tilted) + (1 if wcs else 0), calls, wall, wall * (1 - share)


def split_cost(holes, directions):
    import adsk.core
    import addin_main
    rng = random.Random(1)
    keys = []
    for _ in range(directions):
        x, y, z = (rng.gauss(0, 1) for _ in range(3))
        n = (x * x + y * y + z * z) ** 0.5
        keys.append((round(x / n, 3), round(y / n, 3), round(z / n, 3)))
    records = [{"entry_direction": keys[i % directions]} for i in range(holes)]
    z = adsk.core.Vector3D.create(0, 0, 1)
    start = time.perf_counter()
    addin_main.hole_3x2.split_by_direction(records, z)
    return time.perf_counter() - start


def main():
    previous = None
    print("dirs: the setup's axis (both senses) and each tilted direction")
    print("%6s %6s %5s %11s %7s %9s %10s %7s" % ("holes", "found", "dirs", "calls/hole", "floor", "wall s",
                                                 "add-in s", "growth"))
    breakdown = None
    for holes in (10, 100, 1000):
        found, dirs, calls, wall, own = measure(holes)
        growth = "%.1fx" % (own / previous) if previous else "-"
        print("%6d %6d %5d %11.1f %7d %9.3f %10.4f %7s" % (holes, found, dirs, sum(calls.values()) / max(found, 1),
                                                          FLOOR_PER_HOLE, wall, own, growth))
        previous = own
        breakdown = (found, calls)
    found, calls = breakdown
    print("\nhost calls per hole by member (1,000 holes), largest first:")
    for member, count in calls.most_common(25):
        print("  %-40s %6.2f" % (member, count / found))
    print("\nsplit_by_direction alone (each hole against every group key):")
    print("%8s %6s %10s %14s" % ("holes", "dirs", "time s", "per hole us"))
    for holes, directions in ((10000, 7), (10000, 100), (10000, 1000), (100000, 7)):
        elapsed = split_cost(holes, directions)
        print("%8d %6d %10.4f %14.3f" % (holes, directions, elapsed, elapsed / holes * 1e6))


if __name__ == "__main__":
    main()
