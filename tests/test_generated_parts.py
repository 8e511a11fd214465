"""Generated parts, each run four ways (as root bodies and as a placed
component, along the setup's axis and in 3+2, every family ticked), and
the runs compared as a machinist compares them:

- two modes, one part: the holes that open toward the setup's top get the
  same work along the setup's axis as in 3+2: the same operations on the
  same faces, the same tip-through, the same report lines;
- placed or not: the same geometry as root bodies and as a placed
  component (moved, turned, upside down, placed twice, in a
  sub-assembly) gets the same work at the same places, in both modes.

Faces are told by where they stand in the design (compared_runs); the
report's lines are compared as they read, counts and all, save the line
that counts the operations, which the operations themselves stand for.
A failure names each part by its seed and recipe (generated_parts).

The operations are compared in the order the machinist runs them, within
each folder and on each face; in the modes check, work the 3+2 run puts
in a tilted folder may not machine a face the setup's axis machines.

Differences known today, and why, stand in DECLARED; any other fails,
whatever the environment: an entry excuses a difference only where it
names itself for each face the difference concerns, or for the setting
or line (none today). BORVANE_STRICT_DIFF=1 sets DECLARED aside as well
and shows every difference;
BORVANE_DIFF_PARTS=n runs n parts from the seed BORVANE_DIFF_SEED (1):
`BORVANE_DIFF_SEED=55 BORVANE_DIFF_PARTS=1 BORVANE_STRICT_DIFF=1` shows
what one part does.

The same runs go through the cut check (cut_check): every operation's tool
held against the part's material, every tool axis against its hole, every
wall made or named. It knows no exceptions.

With BORVANE_SWEEP_SHARD=k/n (the instrumented suites) a process runs and
checks the k-th of n shares of the parts, as the fault sweep is shared:
between them every part meets an instrumented build, and the plain suite
runs them all."""

import os
import re
from collections import Counter, namedtuple
from dataclasses import dataclass

import pytest
import simhost
from borvane_user import DRILL, FAMILIES, LIBRARY_PATH, SHOP
from compared_runs import NO_HOLES_FOUND, NOTHING_MADE, Run, along_setup_axis, differences, told
from cut_check import check_run
from conftest import AddinFolder, purge_addin_modules
from generated_parts import SETUP_Z, build, drawn_countersinks, expected_walls, face_place, recipe
from simhost import tools

PARTS = int(os.environ.get("BORVANE_DIFF_PARTS", "300"))
FIRST_SEED = int(os.environ.get("BORVANE_DIFF_SEED", "1"))
STRICT = os.environ.get("BORVANE_STRICT_DIFF") == "1"
LIBRARY = SHOP + [tools.drill(8.5), tools.tap(10, 1.5)]
CHAMFER_TOOL_MM = "10"
MODES, BUILDS = ("axis", "3+2"), ("root", "placed")

MODES_CHECK, PLACED_CHECK = "two modes", "placed or not"


@dataclass(frozen=True)
class Seen:
    """A difference met in `check` between two runs of `part`; `baseline`
    the differences of the same pair of modes on the part built in the
    root (for a placed build's own)."""
    check: str
    part: object
    first: Run
    second: Run
    difference: object
    baseline: tuple = ()

    def role(self, place):
        return self.part.roles.get(place)


@dataclass(frozen=True)
class Declared:
    """A difference known today, met in `checks`: `name`, `reason` (what
    each mode does and which is wrong); `face(seen, place, side)` says
    whether it explains a face machined only by the `side` run ("first"
    or "second"), `other(seen)` whether it explains a line or a setting."""
    name: str
    checks: tuple
    reason: str
    face: object = None
    other: object = None


def _nothing_but_holes_from_below(seen):
    """Neither run made anything, both tell holes that open only from
    below, the run along the axis says it found no hole and the 3+2 run
    that it made nothing: each line of the pair, once."""
    first, second, difference = seen.first, seen.second, seen.difference
    if difference.what != "line" or first.work or second.work or first.mode != "axis":
        return False
    if not any(FROM_BELOW.search(line) for line in first.lines) or not any(
            FROM_BELOW.search(line) for line in second.lines):
        return False
    return (difference.key[0], difference.first, difference.second) in (
        (NO_HOLES_FOUND, 1, 0), (NOTHING_MADE, 0, 1))


FROM_BELOW = re.compile(r"^\d+ holes? opens? only from below the setup")


# The two modes make the same work on every part generated, and a placed
# part the work of its geometry in the root.
DECLARED = [
    Declared("holes from below, found in 3+2 alone", (MODES_CHECK,),
             "The 3+2 analysis finds a hole entered from the setup's bottom, which the run then tells as opening "
             "only from below; the analysis along the axis leaves it unfound and tells it alike. Where that is all "
             "a part has, the run along the axis says \"No accessible holes found.\", the 3+2 run \"No "
             "operations created. ...\": both true of their own analysis.",
             other=_nothing_but_holes_from_below),
]


def run_part(session, built, every_direction):
    """The Borvane run a user makes on a new document of the part: every
    family ticked, the chamfer tool's diameter typed."""
    doc = session.new_document(name="Part")
    session.set_generation_pace(doc, 0)
    session.add_setup(doc, "Setup1", models=built.models, fixtures=built.fixtures, wcs=built.wcs)
    shown, raised = len(session.message_boxes), len(session.handler_errors)
    dialog = session.click(DRILL)
    for box in FAMILIES.values():
        dialog.tick(box)
    dialog.type("chamferSpotDrillDia", CHAMFER_TOOL_MM)
    if every_direction:
        dialog.tick("enable3plus2")
    dialog.ok()
    lines = [line for text, _ in session.message_boxes[shown:] for line in text.split("\n")]
    lines += ["[%s escaped: %s]" % error for error in session.handler_errors[raised:]]
    return session.work(doc, selected=face_place), tuple(lines)


# `builts`: {(build, mode): Built}, the geometry each run was made on,
# kept for the cut check.
Part = namedtuple("Part", "recipe runs roles builts")


def run_parts(folder, patch, seeds):
    """Each part's runs, {(build, mode): Run}, and its faces' roles; the
    add-in loaded once from `folder` (`patch`: a MonkeyPatch)."""
    patch.setenv("APPDATA", str(folder / "appdata"))
    patch.setenv("BORVANE_DATA_DIR", str(folder / "user-data"))
    session = simhost.new_session()
    addin = AddinFolder(folder / "Borvane", patch).load()
    addin.start_addin(None)
    tools.write_library(tools.local_libraries_folder(str(folder / "appdata")), LIBRARY_PATH, LIBRARY)
    made = []
    for seed in seeds:
        part = recipe(seed)
        runs, roles, builts = {}, {}, {}
        for build_name in BUILDS:
            for mode in MODES:
                built = build(part, build_name == "placed")
                roles.update(built.roles)
                work, lines = run_part(session, built, mode == "3+2")
                runs[build_name, mode] = Run(mode, build_name, tuple(work), lines)
                builts[build_name, mode] = built
        made.append(Part(part, runs, roles, builts))
    addin.stop_addin(None)
    purge_addin_modules()
    return made


def shard(seeds):
    """The seeds this process runs: all, or with BORVANE_SWEEP_SHARD=k/n
    the k-th of n shares, as the instrumented suites split their work."""
    spec = os.environ.get("BORVANE_SWEEP_SHARD")
    if not spec:
        return list(seeds)
    k, n = map(int, spec.split("/"))
    return [seed for at, seed in enumerate(seeds) if at % n == k]


@pytest.fixture(scope="module")
def parts_run(tmp_path_factory):
    with pytest.MonkeyPatch.context() as patch:
        return run_parts(tmp_path_factory.mktemp("generated"), patch, shard(range(FIRST_SEED, FIRST_SEED + PARTS)))


def sides(difference):
    """(face place, the run that alone machines it) of a face difference."""
    if difference.what == "faces":
        return [(p, "first") for p in difference.first] + [(p, "second") for p in difference.second]
    if difference.what == "operation":
        first, second = frozenset().union(*difference.first), frozenset().union(*difference.second)
        return [(p, "first" if p not in second else "second" if p not in first else "both")
                for p in first | second]
    return []


def explained_by(seen):
    """The names of the DECLARED entries that explain a difference, or
    None when it is not explained whole: never an empty set. A face
    difference is explained when each face one run alone machines is;
    operations grouped otherwise, when they group alike once the explained
    faces are left out of both runs, an operation that machines no face
    counting as one no entry explains."""
    difference = seen.difference
    placed = sides(difference)
    declared = [d for d in DECLARED if seen.check in d.checks]
    if not placed:
        entry = next((d for d in declared if d.other is not None and d.other(seen)), None)
        return None if entry is None else {entry.name}
    names, covered = set(), set()
    for place, side in placed:
        entry = next((d for d in declared if d.face is not None
                      and any(d.face(seen, place, s) for s in ((side,) if side != "both" else ("first", "second")))),
                     None)
        if entry is not None:
            names.add(entry.name)
            covered.add(place)
        elif side != "both":
            return None
    if difference.what == "operation":
        # an operation is left out only when every face it machines is explained
        left = [sorted(sorted(faces - covered) for faces in run if not faces or not faces <= covered)
                for run in (difference.first, difference.second)]
        if left[0] != left[1]:
            return None
    elif len(covered) < len(placed):
        return None
    return names or None


def undeclared(check, part, pairs, baselines):
    """The differences of `pairs` of runs that no entry of DECLARED
    explains, as sentences; and the names of the entries that did."""
    unexplained, explained = [], Counter()
    for (first, second), baseline in zip(pairs, baselines):
        for difference in differences(first, second):
            names = None if STRICT else explained_by(Seen(check, part, first, second, difference, tuple(baseline)))
            if names is None:
                unexplained.append(told(difference, first.name, second.name, part.roles))
            else:
                explained.update(names)
    return unexplained, explained


def compare_parts(parts, name, pairs_of):
    """Fails with every part whose runs (`pairs_of(part)`: pairs of Runs)
    differ in a way DECLARED does not explain; prints how many parts each
    declared cause was met in, and the causes met in none (stale, or too
    few parts run)."""
    failures, explained, parts_declared = [], Counter(), 0
    for part in parts:
        pairs = pairs_of(part)
        # a placed build's differences between the modes that the root build has too are not the placement's
        root = pairs[0] if name == MODES_CHECK else None
        baselines = [differences(*root) if root and first.build == "placed" else () for first, _ in pairs]
        unexplained, known = undeclared(name, part, pairs, baselines)
        explained.update(set(known))
        parts_declared += bool(known) and not unexplained
        if unexplained:
            failures.append("seed %d: %s\n  %s" % (part.recipe.seed, part.recipe.describe(),
                                                    "\n  ".join(unexplained)))
    print("%s: %d parts, %d with differences not declared, %d with declared ones only; parts per declared cause: %s;"
          " met in none: %s" % (name, len(parts), len(failures), parts_declared, dict(explained.most_common()),
                                [d.name for d in DECLARED if name in d.checks and d.name not in explained]))
    assert not failures, "\n".join(failures)


def test_two_modes_make_the_same_work_on_holes_that_open_toward_the_setups_top(parts_run):
    compare_parts(parts_run, MODES_CHECK, lambda part: [
        (along_setup_axis(part.runs[build_name, "axis"]), along_setup_axis(part.runs[build_name, "3+2"]))
        for build_name in BUILDS])


def test_a_placed_part_gets_the_work_of_the_same_geometry_in_the_root(parts_run):
    compare_parts(parts_run, PLACED_CHECK, lambda part: [
        (part.runs["root", mode], part.runs["placed", mode]) for mode in MODES])


def cut_findings(part):
    """The cut check's Findings on each run of a part, {(build, mode):
    [Finding]}; the runs on one geometry share their probes."""
    found, caches = {}, {name: {} for name in BUILDS}
    for (build_name, mode), run in part.runs.items():
        built = part.builts[build_name, mode]
        found[build_name, mode] = check_run(run.work, run.lines, built.models, built.fixtures,
                                            SETUP_Z[part.recipe.setup_axis], expected_walls(built), mode == "3+2",
                                            caches[build_name], drawn_countersinks(built))
    return found


def test_every_cut_holds_against_the_part_and_every_hole_is_made_or_named(parts_run):
    checked = parts_run
    failures, parts_by_kind = [], Counter()
    for part in checked:
        lines = []
        for (build_name, mode), findings in cut_findings(part).items():
            lines += ["%s %s: %s: %s" % (build_name, mode, f.kind, f.text) for f in findings]
        parts_by_kind.update({line.split(": ")[1] for line in lines})
        if lines:
            failures.append("seed %d: %s\n  %s" % (part.recipe.seed, part.recipe.describe(), "\n  ".join(lines)))
    print("cut check: %d parts, %d with findings; parts per kind: %s" % (len(checked), len(failures),
                                                                          dict(parts_by_kind.most_common())))
    assert not failures, "\n".join(failures)


def test_every_hole_face_stands_at_one_place_however_the_part_is_built(session):
    """The harness's own check: a recipe's hole faces, read as the add-in
    reads them (the setup's bodies, or an occurrence's proxies), stand at
    the same places in both builds, so that the comparison names them alike."""
    for seed in range(FIRST_SEED, FIRST_SEED + min(PARTS, 100)):
        part = recipe(seed)
        places = []
        for placed in (False, True):
            built = build(part, placed)
            seen = {face_place(face) for model in built.models for body in _bodies_of(model) for face in body.faces}
            assert set(built.roles) <= seen, (seed, placed)
            places.append(set(built.roles))
        assert places[0] == places[1], seed


def _bodies_of(model):
    """A model's bodies as the host lists them: a body itself, an
    occurrence's proxies and those of the occurrences below it."""
    if not hasattr(model, "childOccurrences"):
        return [model]
    return list(model.bRepBodies) + [body for child in model.childOccurrences for body in _bodies_of(child)]
