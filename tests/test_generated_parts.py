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

Differences known today, and why, stand in DECLARED; any other fails.
BORVANE_STRICT_DIFF=1 sets DECLARED aside and shows every difference;
BORVANE_DIFF_PARTS=n runs n parts from the seed BORVANE_DIFF_SEED (1):
`BORVANE_DIFF_SEED=55 BORVANE_DIFF_PARTS=1 BORVANE_STRICT_DIFF=1` shows
what one part does."""

import os
import re
from collections import Counter, namedtuple
from dataclasses import dataclass

import pytest
import simhost
from borvane_user import DRILL, FAMILIES, LIBRARY_PATH, SHOP
from compared_runs import Run, along_setup_axis, differences, told
from conftest import AddinFolder, purge_addin_modules
from generated_parts import build, face_place, recipe
from simhost import tools

PARTS = int(os.environ.get("BORVANE_DIFF_PARTS", "300"))
FIRST_SEED = int(os.environ.get("BORVANE_DIFF_SEED", "1"))
STRICT = os.environ.get("BORVANE_STRICT_DIFF") == "1"
LIBRARY = SHOP + [tools.drill(8.5), tools.tap(10, 1.5)]
CHAMFER_TOOL_MM = "10"
MODES, BUILDS = ("axis", "3+2"), ("root", "placed")

MODES_CHECK, PLACED_CHECK = "two modes", "placed or not"
FROM_BELOW = re.compile(r"^\d+ holes? opens? only from below the setup and needs? the part turned over\.$")
GROOVE = re.compile(r"^\d+ holes? goe?s? on below a wider ")
WIDER_THAN_CHAMFER = re.compile(r"^\d+ holes? wider than the \u00f8\S+ chamfer tool (was|were) not chamfered\.$")
STACKED = ("stack upper", "stack lower", "stack lower blind", "lug upper", "lug lower")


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

    def joint(self, place):
        """(upper diameter, lower diameter, whether this face is the lower
        hole's) where two holes meet across bodies or arms, upper and lower
        as the setup sees them; None for any other face."""
        role = self.role(place)
        other = partner(self.part.recipe, role)
        if other is None:
            return None
        drawn_lower = "upper" not in role.hole_spec.kind
        upper, lower = (other, role.hole_spec) if drawn_lower else (role.hole_spec, other)
        if role.upright:
            return upper.segments[-1][0], lower.segments[0][0], drawn_lower
        return lower.segments[0][0], upper.segments[-1][0], not drawn_lower

    def is_line(self, pattern, more_in):
        """Whether the difference is a line matching `pattern` that the
        `more_in` run ("first" or "second") says more often."""
        d = self.difference
        return d.what == "line" and bool(pattern.match(d.key[0])) and (
            d.first > d.second if more_in == "first" else d.second > d.first)

    def recipe_has(self, test):
        return any(test(hole) for body in self.part.recipe.bodies for hole in body.holes)


def partner(recipe, role):
    """The other hole on a stacked hole's axis (the other plate's, or the
    other arm's), or None."""
    if role is None or role.hole_spec.kind not in STACKED:
        return None
    return next((hole for b, body in enumerate(recipe.bodies) for h, hole in enumerate(body.holes)
                 if (b, h) != (role.body, role.hole) and hole.at == role.hole_spec.at and hole.kind in STACKED), None)


def opens_down(role):
    """Whether a hole's mouth faces away from the setup's top."""
    return (role.hole_spec.face == "bottom") == role.upright


# What each declared cause explains. A face predicate takes (seen, place,
# side), side the run that alone machines the face ("first" is the
# setup-axis or root run); an other predicate takes the Seen of a line or
# a setting.

def from_below_untold(seen):
    """The setup's axis says nothing of holes from below, nor of what they
    leave past a groove."""
    return seen.difference.what == "line" and seen.difference.first == 0 and (
        seen.is_line(FROM_BELOW, "second") or (seen.is_line(GROOVE, "second")
                                              and any(FROM_BELOW.match(line) for line in seen.second.lines)))


def groove_told_two_ways(seen):
    return seen.is_line(GROOVE, "first") and seen.recipe_has(
        lambda hole: hole.kind == "groove")


def back_counterbore(seen, place, side):
    role = seen.role(place)
    return side == "first" and role is not None and role.hole_spec.kind == "counterbore" and opens_down(role) \
        and role.segment > 0


def narrower_over_wider(seen, place, side):
    """The upper hole of two that meet across bodies or arms, narrower
    than the lower one."""
    joint = seen.joint(place)
    return side == "first" and joint is not None and not joint[2] and joint[1] > joint[0]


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


MODES_ONLY = (MODES_CHECK,)
# First match takes the credit: the narrower causes stand before the wider ones.
DECLARED = [
    Declared("from below untold", MODES_ONLY,
             "wrong along the setup's axis: holes that open only from below the setup (a blind hole from the bottom "
             "face, the holes of a part turned upside down, the far part of a hole past a groove whose top is "
             "blocked) are dropped without a word; 3+2 tells them (\"1 hole opens only from below the setup and "
             "needs the part turned over.\"), and what no end reaches past a groove",
             other=from_below_untold),
    Declared("groove told two ways", MODES_ONLY,
             "one story wanted: a through hole past a groove opens at both ends; along the setup's axis its far part "
             "is told as left uncut below the groove, in 3+2 as opening only from below (the part turned over makes "
             "it), which tells the user what to do",
             other=groove_told_two_ways),
    Declared("back counterbore", MODES_ONLY,
             "a through hole counterbored from below: along the setup's axis its narrow part is drilled and chamfered "
             "from the top and the counterbore left to the other side untold (it should be told); 3+2 leaves the "
             "whole hole to the part turned over and says so",
             face=back_counterbore),
    Declared("narrower over wider", MODES_ONLY,
             "a narrower hole over a wider one in the body or arm below, one hole across air or bodies, as a through "
             "hole counterbored from below in one body: along the setup's axis the narrower upper hole is made and "
             "chamfered from the top and the wider one left to the other side untold (it should be told); 3+2 enters "
             "the hole at its wider end and leaves all of it to the part turned over and says so",
             face=narrower_over_wider),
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


Part = namedtuple("Part", "recipe runs roles")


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
        runs, roles = {}, {}
        for build_name in BUILDS:
            for mode in MODES:
                built = build(part, build_name == "placed")
                roles.update(built.roles)
                work, lines = run_part(session, built, mode == "3+2")
                runs[build_name, mode] = Run(mode, build_name, tuple(work), lines)
        made.append(Part(part, runs, roles))
    addin.stop_addin(None)
    purge_addin_modules()
    return made


@pytest.fixture(scope="module")
def parts_run(tmp_path_factory):
    with pytest.MonkeyPatch.context() as patch:
        return run_parts(tmp_path_factory.mktemp("generated"), patch, range(FIRST_SEED, FIRST_SEED + PARTS))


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
    None when it is not explained whole. A face difference is explained
    when each face one run alone machines is; operations grouped
    otherwise, when they group alike once the explained faces are left
    out of both runs."""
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
        left = [sorted(sorted(faces - covered) for faces in run if faces - covered)
                for run in (difference.first, difference.second)]
        if left[0] != left[1]:
            return None
    elif len(covered) < len(placed):
        return None
    return names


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
