"""Two runs of one part compared as a machinist compares them, whatever
the labels of their faces ("Part:1/Plate face7" or "Plate face7"): each
operation by its setup, folders, name, strategy and tool; the faces it
machines by where they stand in the design; its other parameters as
written; its tool axis; and the report's lines.

A run is a `Run`: the mode and build it was made in, its operations as
`simhost` WorkInfo records whose selections hold face places (see
`generated_parts.face_place`), and its report lines."""

import re
from collections import Counter
from dataclasses import dataclass

# A 3+2 folder of a tilted direction ("Drilling Dir.2 [-Y]"); everything
# else is work along the setup's axis, which both modes make alike.
TILTED_FOLDER = re.compile(r" Dir\.\d+ \[")
# What a tilted direction's builders add where the report names their work
# ("⌀6.60mm blind hole for direction -Y drilled short of its floor: ...").
TILTED_LINE = re.compile(r" for direction ")
MACHINED = ("holeFaces", "circularFaces")
# Which face of a direction gives the tool its axis is the builder's
# choice: the axis itself (WorkInfo.tool_axis) is compared instead.
AXIS_FACE = "view_orientation_axisZ"
COUNT_LINE = re.compile(r"^Borvane completed: (\d+) operation\(s\) created!$")
# The lines that say a run made nothing, or found nothing to make; in 3+2
# the setup's axis may have nothing while tilted directions have work.
NOTHING_MADE = ("No operations created. Check selections, hole types, and tool availability.",
                "No accessible holes found.", "No accessible holes found (3+2 mode).")


@dataclass(frozen=True)
class Run:
    """One run: `mode` "axis" or "3+2", `build` "root" or "placed", the
    operations (WorkInfo) and the lines of every message box shown."""
    mode: str
    build: str
    work: tuple
    lines: tuple

    @property
    def name(self):
        return "%s %s" % (self.build, self.mode)


@dataclass(frozen=True)
class Difference:
    """Something one run did and the other did not. `what`: "operation"
    (one run has more operations of this key than the other: `first` and
    `second` the face sets of each run's), "faces" (`first`, `second`: the
    faces only the first, only the second machines), "parameter" and "tool
    axis" (each run's value), or "line" (`first`, `second`: how often each
    run says it). `faces`: every face place the difference concerns (of a
    setting, the faces both operations work on, or else either's)."""
    what: str
    key: tuple
    first: object
    second: object
    faces: frozenset = frozenset()


def is_tilted(op):
    return any(TILTED_FOLDER.search(name) for name in op.folders)


def key_of(op):
    return (op.setup, op.folders, op.name, op.strategy, op.tool.name if op.tool is not None else None)


def machined(op):
    return frozenset(place for name in MACHINED for place in op.parameters.get(name, ()))


def along_setup_axis(run):
    """The run as the setup's axis alone sees it: its tilted operations
    left out, and the lines that name a tilted direction."""
    return Run(run.mode, run.build, tuple(op for op in run.work if not is_tilted(op)),
               tuple(line for line in run.lines if not TILTED_LINE.search(line)))


def counted(line):
    """The line that counts what a run made, or says it made or found
    nothing, as one mark: the operations themselves are compared, and in
    3+2 the count holds the tilted directions' too."""
    return COUNTED if COUNT_LINE.match(line) or line in NOTHING_MADE else line


COUNTED = "[the run's count of operations]"


def differences(first, second):
    """Every Difference between two runs, operations first, then lines."""
    found = []
    by_key = {}
    for index, run in enumerate((first, second)):
        for op in run.work:
            by_key.setdefault(key_of(op), ([], []))[index].append(op)
    for key, (ours, theirs) in by_key.items():
        if len(ours) != len(theirs):
            faces = [machined(op) for op in ours], [machined(op) for op in theirs]
            found.append(Difference("operation", key, *faces, frozenset().union(*faces[0], *faces[1])))
            continue
        # operations of one name and tool are told apart by how they are set (tip-through...), then by their faces
        ours, theirs = (sorted(ops, key=_setting_and_faces) for ops in (ours, theirs))
        for a, b in zip(ours, theirs):
            found.extend(_operation_differences(key, a, b))
    said = [Counter(map(counted, run.lines)) for run in (first, second)]
    for line in dict.fromkeys(said[0] + said[1]):
        if said[0][line] != said[1][line]:
            found.append(Difference("line", (line,), said[0][line], said[1][line]))
    return found


def _setting_and_faces(op):
    return (sorted((name, value) for name, value in op.parameters.items() if name not in MACHINED + (AXIS_FACE,)),
            sorted(machined(op)))


def _operation_differences(key, a, b):
    found = []
    faces_a, faces_b = machined(a), machined(b)
    if faces_a != faces_b:
        found.append(Difference("faces", key, faces_a - faces_b, faces_b - faces_a, faces_a ^ faces_b))
    # a setting that differs concerns the faces both operations work on, where there are such
    both = (faces_a & faces_b) or (faces_a | faces_b)
    for name in sorted(set(a.parameters) | set(b.parameters)):
        if name in MACHINED or name == AXIS_FACE:
            continue
        if a.parameters.get(name) != b.parameters.get(name):
            found.append(Difference("parameter", key + (name,), a.parameters.get(name), b.parameters.get(name), both))
    if a.tool_axis != b.tool_axis:
        found.append(Difference("tool axis", key, a.tool_axis, b.tool_axis, both))
    return found


def told(difference, first, second, roles):
    """A difference as a sentence, faces named by what the recipe made
    them (`roles`: place -> Role) where it did."""
    def faces(places):
        return "{%s}" % ", ".join(sorted(str(roles.get(p, p)) for p in places)) if places else "none"

    what, key = difference.what, difference.key
    name = "/".join((key[0],) + key[1] + (key[2],)) if what != "line" else None
    if what == "operation":
        return "%s (tool %s): %s has %s, %s has %s" % (
            name, key[4], first, " and ".join(map(faces, difference.first)) or "none",
            second, " and ".join(map(faces, difference.second)) or "none")
    if what == "faces":
        return "%s machines %s only in %s, %s only in %s" % (name, faces(difference.first), first,
                                                             faces(difference.second), second)
    if what == "line":
        return "%r: %d time(s) in %s, %d in %s" % (key[0], difference.first, first, difference.second, second)
    return "%s %s: %r in %s, %r in %s" % (name, what if what != "parameter" else key[5], difference.first, first,
                                          difference.second, second)
