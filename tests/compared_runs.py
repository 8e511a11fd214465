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
# A line about holes 3+2 makes in a direction of their own: named by it, or
# told by the run along the axis as tilted off it.
TILTED_LINE = re.compile(r" for direction | tilted off the setup's axis ")
MACHINED = ("holeFaces", "circularFaces")
# Which face of a direction gives the tool its axis is the builder's
# choice: the axis itself (WorkInfo.tool_axis) is compared instead.
AXIS_FACE = "view_orientation_axisZ"
COUNT_LINE = re.compile(r"^Borvane completed: (\d+) operation\(s\) created!$")
# What a run found, by the line that heads its report: holes it made
# nothing for, or no holes at all (said alike in both modes).
NOTHING_MADE = "No operations created. Check selections, hole types, and tool availability."
NO_HOLES = ("No accessible holes found.", "No accessible holes found (3+2 mode).")


@dataclass(frozen=True)
class Run:
    """One run: `mode` "axis" or "3+2", `build` "root" or "placed", the
    operations (WorkInfo) and the lines of every message box shown;
    `elsewhere` the operations set aside as no work along the setup's
    axis (see along_setup_axis)."""
    mode: str
    build: str
    work: tuple
    lines: tuple
    elsewhere: tuple = ()

    @property
    def name(self):
        return "%s %s" % (self.build, self.mode)


@dataclass(frozen=True)
class Difference:
    """Something one run did and the other did not. `what`: "operation"
    (one run has more operations of this key than the other: `first` and
    `second` the face sets of each run's), "faces" (`first`, `second`: the
    faces only the first, only the second machines), "parameter" and "tool
    axis" (each run's value), "order" (the same operations in another
    order: of one folder, `key` its place, or on one face, `key` the
    face's; `first`, `second` each run's keys in machining order), "made
    again" (an operation set aside from the setup's axis, `key` its,
    machining faces that work along the axis machines: `first`, `second`
    those of each run's set-aside work) or "line" (`first`, `second`: how
    often each run says it). `faces`: every face place the difference
    concerns (of a setting, the faces both operations work on, or else
    either's)."""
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
    set aside (`elsewhere`: none of them may machine a face that work
    along the axis machines), and the lines that name a tilted direction
    left out. A 3+2 run whose work is all tilted says "completed" where
    the run along the axis finds nothing: it reads as either."""
    work = tuple(op for op in run.work if not is_tilted(op))
    lines = tuple(line for line in run.lines if not TILTED_LINE.search(line))
    if run.mode == "3+2" and not work and run.work:
        lines = tuple(NOTHING_ALONG_AXIS if COUNT_LINE.match(line) else line for line in lines)
    return Run(run.mode, run.build, work, lines, tuple(op for op in run.work if is_tilted(op)))


def counted(line):
    """The line that counts what a run made as one mark: the operations
    themselves are compared, and in 3+2 the count holds the tilted
    directions' too. A run that made nothing for the holes it found and
    one that found none stay apart."""
    if COUNT_LINE.match(line):
        return COUNTED
    return NO_HOLES_FOUND if line in NO_HOLES else line


COUNTED = "[the run's count of operations]"
NO_HOLES_FOUND = "[no accessible holes found]"
# A 3+2 run with work in tilted directions alone: along the setup's axis it
# made nothing, for holes found or none.
NOTHING_ALONG_AXIS = "[nothing made along the setup's axis]"


def differences(first, second):
    """Every Difference between two runs, operations first, then their
    order, then lines."""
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
    found.extend(_order_differences(first, second))
    found.extend(_made_again(first, second))
    said = [Counter(map(counted, run.lines)) for run in (first, second)]
    for one, other in ((0, 1), (1, 0)):
        # all in tilted directions: whatever the other run says of finding nothing
        if said[one][NOTHING_ALONG_AXIS] and not said[other][COUNTED]:
            nothing = said[other][NO_HOLES_FOUND] + said[other][NOTHING_MADE]
            if nothing == said[one][NOTHING_ALONG_AXIS]:
                said[one] = said[one] - Counter({NOTHING_ALONG_AXIS: nothing})
                said[other] = said[other] - Counter({NO_HOLES_FOUND: nothing, NOTHING_MADE: nothing})
    for line in dict.fromkeys(said[0] + said[1]):
        if said[0][line] != said[1][line]:
            found.append(Difference("line", (line,), said[0][line], said[1][line]))
    return found


def _order_differences(first, second):
    """The same operations run in another order, as the machinist runs
    them: within each folder (or the setup's top level), and on each face
    (a tap before its drill, a chamfer before the drill it breaks)."""
    found = []
    for name, sequence in (("folder", _by_folder), ("face", _by_face)):
        ours, theirs = sequence(first.work), sequence(second.work)
        for place in dict.fromkeys(list(ours) + list(theirs)):
            a, b = ours.get(place, ()), theirs.get(place, ())
            # more or fewer operations are told as such, not as their order
            if a != b and Counter(a) == Counter(b):
                faces = frozenset((place,)) if name == "face" else frozenset()
                found.append(Difference("order", (name, place), a, b, faces))
    return found


def _by_folder(work):
    sequences = {}
    for op in work:
        sequences.setdefault("/".join((op.setup,) + op.folders), []).append(key_of(op))
    return {place: tuple(keys) for place, keys in sequences.items()}


def _by_face(work):
    sequences = {}
    for op in work:
        for face in machined(op):
            sequences.setdefault(face, []).append(key_of(op))
    return {face: tuple(keys) for face, keys in sequences.items()}


def _made_again(first, second):
    """Work a run set aside from the setup's axis (a tilted folder's) on
    faces that either run machines along the axis: a hole made along the
    setup's axis is not made again, nor instead, in a tilted direction."""
    along = frozenset().union(*(machined(op) for run in (first, second) for op in run.work))
    found = []
    for index, run in enumerate((first, second)):
        for op in run.elsewhere:
            again = machined(op) & along
            if again:
                sides = (again, frozenset()) if index == 0 else (frozenset(), again)
                found.append(Difference("made again", key_of(op), *sides, again))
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
    name = "/".join((key[0],) + key[1] + (key[2],)) if what not in ("line", "order") else None
    if what == "operation":
        return "%s (tool %s): %s has %s, %s has %s" % (
            name, key[4], first, " and ".join(map(faces, difference.first)) or "none",
            second, " and ".join(map(faces, difference.second)) or "none")
    if what == "faces":
        return "%s machines %s only in %s, %s only in %s" % (name, faces(difference.first), first,
                                                             faces(difference.second), second)
    if what == "line":
        return "%r: %d time(s) in %s, %d in %s" % (key[0], difference.first, first, difference.second, second)
    if what == "order":
        def keys(sequence):
            return " > ".join("/".join(k[1] + (k[2],)) for k in sequence)
        place = faces(frozenset((key[1],))) if key[0] == "face" else key[1]
        return "%s %s: in %s %s; in %s %s" % (key[0], place, first, keys(difference.first), second,
                                             keys(difference.second))
    if what == "made again":
        return "%s (tool %s) machines %s, which work along the setup's axis machines, in %s" % (
            name, key[4], faces(difference.faces), first if difference.first else second)
    return "%s %s: %r in %s, %r in %s" % (name, what if what != "parameter" else key[5], difference.first, first,
                                          difference.second, second)
