"""Generated parts, each run four ways (as root bodies and as a placed
component, along the setup's axis and in 3+2, every family ticked), and
the runs compared as a machinist compares them:

- two modes, one part: the holes that open toward the setup's top get the
  same work along the setup's axis as in 3+2: the same operations on the
  same faces, the same tip-through, the same report lines;
- placed or not: the same geometry as root bodies and as a placed
  component (moved, turned, upside down, placed twice, in a
  sub-assembly) gets the same work at the same places, in both modes.

Differences known today, and why, stand in DECLARED; any other fails.
BORVANE_STRICT_DIFF=1 sets DECLARED aside and shows every difference;
BORVANE_DIFF_PARTS=n runs n parts (seeds from BORVANE_DIFF_SEED)."""

import os
import re
from collections import Counter, namedtuple
from dataclasses import dataclass

import pytest
import simhost
from borvane_user import DRILL, FAMILIES, LIBRARY_PATH, SHOP
from compared_runs import Run, along_setup_axis, differences, key_of, told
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

    @property
    def placed_fault(self):
        """A difference only a placed build along the setup's axis makes."""
        # the ray decides which holes are made and whether faces on one axis are one hole (so how deep
        # its drill goes), nothing else
        what = self.difference.what
        if what not in ("faces", "operation", "line") and self.difference.key[-1] != "drillTipThroughBottom":
            return False
        if self.check == PLACED_CHECK:
            return self.first.mode == "axis"
        return self.first.build == "placed" and self.difference not in self.baseline


def partner(recipe, role):
    """The other hole on a stacked hole's axis (the other plate's, or the
    other arm's), or None."""
    if role is None or role.hole_spec.kind not in STACKED:
        return None
    return next((hole for b, body in enumerate(recipe.bodies) for h, hole in enumerate(body.holes)
                 if (b, h) != (role.body, role.hole) and hole.at == role.hole_spec.at and hole.kind in STACKED), None)


def stacked_joint(seen, place):
    """(upper diameter, lower diameter, is this the lower hole), in the
    world, where two holes meet across bodies or arms; or None."""
    role = seen.role(place)
    other = partner(seen.part.recipe, role)
    if other is None:
        return None
    drawn_lower = "upper" not in role.hole_spec.kind
    upper_hole, lower_hole = (other, role.hole_spec) if drawn_lower else (role.hole_spec, other)
    if role.upright:
        return upper_hole.segments[-1][0], lower_hole.segments[0][0], drawn_lower
    return lower_hole.segments[0][0], upper_hole.segments[-1][0], not drawn_lower


def negative_zero_label(seen):
    """Whether the difference is an operation that stands in both runs
    under folder names that differ only in the sign of a zero."""
    def unsigned(key):
        return (key[0], tuple(name.replace("-0.00", "0.00") for name in key[1])) + key[2:]
    key = seen.difference.key
    others = {unsigned(key_of(op)) for op in (seen.first.work + seen.second.work) if key_of(op) != key}
    return seen.difference.what == "operation" and unsigned(key) in others and any(
        "-0.00" in name for op in seen.first.work + seen.second.work for name in op.folders)


def wider_over_narrower(seen, place):
    """Whether the face is the upper hole of two that meet, wider than the lower."""
    joint = stacked_joint(seen, place)
    return joint is not None and not joint[2] and joint[0] > joint[1]


def narrower_over_wider(seen, place):
    """Whether the face is the lower hole of two that meet, wider than the upper."""
    joint = stacked_joint(seen, place)
    return joint is not None and joint[2] and joint[1] > joint[0]


def opens_down(role):
    """Whether a hole's mouth faces world -z."""
    return (role.hole_spec.face == "bottom") == role.upright


def back_counterbore(seen, place, side):
    role = seen.role(place)
    return seen.check == MODES_CHECK and side == "first" and role is not None \
        and role.hole_spec.kind == "counterbore" and opens_down(role) and role.segment > 0


def fillet_mouth(seen, place):
    role = seen.role(place)
    return role is not None and role.hole_spec.mouth[:1] == ("fillet",)


@dataclass(frozen=True)
class Declared:
    """A difference known today: `name`, `reason` (what each mode does and
    which is wrong); `face(seen, place, side)` says whether it explains a
    face machined only by the `side` run ("first" or "second"),
    `other(seen)` whether it explains a line or a parameter."""
    name: str
    reason: str
    face: object = None
    other: object = None


def _never(*_):
    return False


DECLARED = [
    Declared("sub-assembly", "a model that is a sub-assembly's occurrence (a component holding only occurrences) "
             "gives no holes in either mode: its own bodies are empty; the root build's are made",
             face=lambda seen, place, side: seen.check == PLACED_CHECK and seen.part.recipe.nesting == "sub-assembly"
             and not seen.second.work,
             other=lambda seen: seen.check == PLACED_CHECK and seen.part.recipe.nesting == "sub-assembly"
             and not seen.second.work),
    Declared("placed ray", "along the setup's axis the line of approach of a placed part's hole is not tested "
             "where the part stands (cast from its place in the assembly into the component's own space): holes "
             "under the part's own material are drilled (even placed where it was drawn), free ones dropped, "
             "undercuts read from their floor; 3+2 tests each body where it stands",
             face=lambda seen, place, side: seen.placed_fault, other=lambda seen: seen.placed_fault),
    Declared("negative zero in a label", "a tilted direction whose component rounds to a negative zero is labelled "
             "\"-0.00\" (\"Drilling Dir.1 [-0.90,0.44,-0.00]\"): the same direction reached through a placed part's "
             "transform and drawn in the root gets two folder names, and a later run does not reuse the folder",
             face=lambda seen, place, side: negative_zero_label(seen)),
    Declared("from below untold", "holes that open only from below the setup (a blind hole from the bottom face, "
             "the far end of a through hole past a groove, a part turned upside down) are told in 3+2 and dropped "
             "without a word along the setup's axis",
             other=lambda seen: seen.check == MODES_CHECK and seen.difference.what == "line"
             and seen.difference.first == 0 and (FROM_BELOW.match(seen.difference.key[0]) or (
                 GROOVE.match(seen.difference.key[0]) and any(FROM_BELOW.match(line) for line in seen.second.lines)))),
    Declared("rounded mouth", "a hole whose mouth is rounded (a fillet): along the setup's axis a through hole, or "
             "one over a groove or undercut, is dropped, and a counterbore's thread made without its counterbore; "
             "3+2 makes the grooved ones and tells the through ones as opening only from below",
             face=lambda seen, place, side: seen.check == MODES_CHECK and fillet_mouth(seen, place),
             other=lambda seen: seen.check == MODES_CHECK and seen.difference.what == "line"
             and GROOVE.match(seen.difference.key[0]) and seen.difference.second > seen.difference.first
             and any(h.mouth[:1] == ("fillet",) and h.kind in ("groove", "undercut")
                     for body in seen.part.recipe.bodies for h in body.holes)),
    Declared("groove told two ways", "a through hole past a groove: along the setup's axis its far part is told as "
             "left uncut below the groove, in 3+2 as opening only from below (the part turned over makes it)",
             other=lambda seen: seen.check == MODES_CHECK and seen.difference.what == "line"
             and GROOVE.match(seen.difference.key[0]) and seen.difference.first > seen.difference.second
             and any(h.kind == "groove" for body in seen.part.recipe.bodies for h in body.holes)),
    Declared("back counterbore", "a through hole counterbored from below: along the setup's axis its narrow part is "
             "drilled (and chamfered) from the top and the counterbore left to the other side untold; 3+2 leaves the "
             "whole hole to the part turned over", face=back_counterbore),
    Declared("chamfer inside a stack", "3+2 chamfers the mouth of a lower plate's (or arm's) hole that lies under "
             "another hole, where the chamfer tool would cut the upper one; along the setup's axis it is one hole "
             "with one mouth",
             face=lambda seen, place, side: seen.check == MODES_CHECK and side == "second"
             and seen.difference.key[2].startswith("Chamfer") and (stacked_joint(seen, place) or (0, 0, False))[2]),
    Declared("stacked, one diameter", "two plates (or a lug's two arms) with one hole through both: along the setup's "
             "axis the lower face of the same diameter is passed over and left out of the operations (the lower "
             "plate gets the drill's tip and no thread); 3+2 gives both faces",
             face=lambda seen, place, side: seen.check == MODES_CHECK and side == "second"
             and (stacked_joint(seen, place) or (0, 1, False))[0] == (stacked_joint(seen, place) or (0, 1, False))[1]
             and stacked_joint(seen, place)[2]),
    Declared("narrower over wider", "a narrower hole over a wider one in the body (or arm) below: 3+2 makes the wider "
             "one from the top, its tools sent through the narrower hole they cannot pass; along the setup's axis the "
             "walk stops above it and it is left to the other side",
             face=lambda seen, place, side: seen.check == MODES_CHECK and side == "second"
             and narrower_over_wider(seen, place)),
    Declared("wider over narrower", "a wider hole over a narrower one in the body (or arm) below: along the setup's "
             "axis it is read as one counterbored hole (the wide drill stops with its tip at the underside, a tap "
             "drill takes the upper face, an upper hole of a tap size is not threaded); 3+2 makes each hole on its "
             "own, tip-through",
             face=lambda seen, place, side: seen.check == MODES_CHECK and stacked_joint(seen, place) is not None
             and stacked_joint(seen, place)[0] > stacked_joint(seen, place)[1],
             other=lambda seen: seen.check == MODES_CHECK and seen.difference.what == "parameter"
             and seen.difference.key[-1] == "drillTipThroughBottom" and seen.difference.faces
             and all(wider_over_narrower(seen, p) or narrower_over_wider(seen, p) for p in seen.difference.faces)),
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
    if not placed:
        entry = next((d for d in DECLARED if d.other is not None and d.other(seen)), None)
        return None if entry is None else {entry.name}
    names, covered = set(), set()
    for place, side in placed:
        entry = next((d for d in DECLARED if d.face is not None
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


def check(parts, name, pairs_of):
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
    print("%s: %d parts, %d with differences not declared, %d with declared ones only; parts per declared cause: %s"
          % (name, len(parts), len(failures), parts_declared, dict(explained.most_common())))
    assert not failures, "\n".join(failures)


def test_two_modes_make_the_same_work_on_holes_that_open_toward_the_setups_top(parts_run):
    check(parts_run, MODES_CHECK, lambda part: [
        (along_setup_axis(part.runs[build_name, "axis"]), along_setup_axis(part.runs[build_name, "3+2"]))
        for build_name in BUILDS])


def test_a_placed_part_gets_the_work_of_the_same_geometry_in_the_root(parts_run):
    check(parts_run, PLACED_CHECK, lambda part: [
        (part.runs["root", mode], part.runs["placed", mode]) for mode in MODES])


@pytest.mark.parametrize("seeds", [range(1, 101)], ids=["100 parts"])
def test_every_hole_face_stands_at_one_place_however_the_part_is_built(session, seeds):
    """The harness's own check: a recipe's hole faces, read as the add-in
    reads them (the setup's bodies, or an occurrence's proxies), stand at
    the same places in both builds, so that the comparison names them alike."""
    for seed in seeds:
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
