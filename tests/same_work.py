"""Whether a run under a host fault did less of the fault-free run's work and
nothing else. Each of its operations must be a lesser copy of one the
fault-free run made: same setup, folder (or the setup's top level), name,
tool and tool axis; its faces among that operation's; each parameter the
fault-free value or, where its write failed, the template's, except the
cycle and the thread pitch, which must be the fault-free value (a pitch the
length it reads as, however spelled). A fault may also leave the
builders' own fallback of a milling feed for the default flute count when
the run says it took that count. No tap or thread mill may stand on a
face that no drill of the same run drills (but one the run was refused
the deletion of, left ungenerated and named), and no operation may be
generated that the fault-free run does not generate; one that stands
ungenerated where the fault-free run generates it is work left undone.

Operations are `simhost` WorkInfo records, so runs on two hosts compare."""

import math
import re
from collections import namedtuple

from adsk._cam_params import LENGTH

# Written wrong, these send the tool elsewhere or cut another thread: a
# template's value is no lesser copy of them. The tool axis's Z face is
# compared by its direction (WorkInfo.tool_axis): any face of the direction
# gives the same axis.
DEFINING = ("cycleType", "threadPitch", "overrideToolView", "view_orientation_mode", "view_orientation_axisX")
AXIS_FACE = "view_orientation_axisZ"
# The faces an operation machines.
MACHINED = ("holeFaces", "circularFaces")
TAPPING_CYCLES = frozenset(("'tapping'", "'left-tapping'", "'right-tapping'", "'tapping-with-chip-breaking'"))
MILLING_FEEDS = ("tool_feedCutting", "tool_feedPlunge")
DEFAULT_FLUTES = 2

# A 3+2 folder names its direction by its place among the run's directions
# ("Drilling Dir.2 [-Y]"): a direction left out renumbers those after it.
DIRECTION_NUMBER = re.compile(r"\bDir\.\d+ ")

Difference = namedtuple("Difference", "text faces")
Difference.__doc__ = """What a faulted run did that the fault-free run did not: a
sentence, and the faces of the operation it concerns."""


def place(op):
    return "/".join((op.setup,) + op.folders + (op.name,))


def folders(op):
    return tuple(DIRECTION_NUMBER.sub("Dir. ", name) for name in op.folders)


def machined(op):
    return frozenset(face for name in MACHINED for face in op.parameters.get(name, ()))


def tool_parameter(op, name):
    return dict(op.tool.parameters).get(name) if op.tool is not None else None


def tool_name(op):
    return op.tool.name if op.tool is not None else None


def is_tapping(op):
    """A tap or a thread mill: it cuts a thread into a hole a drill made."""
    return op.strategy == "thread" or (op.strategy == "drill" and op.parameters.get("cycleType") in TAPPING_CYCLES)


def is_drilling(op):
    """A drill (not a spot drill) drilling with a toolpath."""
    return (op.strategy == "drill" and op.parameters.get("cycleType") not in TAPPING_CYCLES
            and tool_parameter(op, "tool_type") == "'drill'" and op.toolpath != "error")


def undrilled_taps(work, told_to_delete=()):
    """A Difference per tap or thread mill on faces no drill of `work`
    drills, but one never generated that is named in `told_to_delete`: the
    host would not let the run delete it, and the run asks the user to."""
    drilled = frozenset().union(*(machined(op) for op in work if is_drilling(op)))
    found = []
    for op in work:
        if not generated(op) and op.name in told_to_delete:
            continue
        bare = sorted(machined(op) - drilled) if is_tapping(op) else []
        if bare:
            found.append(Difference("%s stands on %s, which no drill of the run drills" % (place(op), ", ".join(bare)),
                                    frozenset(bare)))
    return found


def same_place(op, other):
    return op.setup == other.setup and (not op.folders or folders(op) == folders(other))


def _pass_of(op):
    """What an operation is named for: a bore pass by its bore, whichever of
    the builder's tools makes it ("Bore Finish \u230020.00mm"), any other by
    its whole name."""
    return op.name.split(" (T")[0] if op.strategy == "bore" else op.name


def left_undone(fault_free, faulted):
    """A Difference for each operation of the fault-free run's `fault_free`
    work that the faulted run's `faulted` work lacks, or holds with fewer
    faces: no operation of its place and name machines all of its faces."""
    found = []
    for free in fault_free:
        faces = machined(free)
        if any(same_place(op, free) and op.strategy == free.strategy and _pass_of(op) == _pass_of(free)
               and faces <= machined(op) for op in faulted):
            continue
        found.append(Difference("%s (faces %s) is missing or machines fewer faces"
                                % (place(free), ", ".join(sorted(faces)) or "none"), faces))
    return found


def _like(op, others):
    """The operations of `others` of the same place, name and strategy."""
    return [other for other in others
            if same_place(op, other) and other.name == op.name and other.strategy == op.strategy]


def generated(op):
    """Whether the operation was in a generation request."""
    return op.toolpath != "none"


def ungenerated(fault_free, faulted):
    """A Difference for each operation of the faulted run's `faulted` work
    that stands without a toolpath, in no generation request, where its like
    in the fault-free run's `fault_free` work was generated."""
    return [Difference("%s stands and was never generated" % place(op), machined(op))
            for op in faulted if not generated(op) and any(map(generated, _like(op, fault_free)))]


def generated_unlike(fault_free, faulted):
    """A Difference for each operation of the faulted run's `faulted` work
    that was generated where no like of it in the fault-free run's
    `fault_free` work was: a request that covers what it should not."""
    return [Difference("%s was generated, which the fault-free run does not" % place(op), machined(op))
            for op in faulted if generated(op) and not any(map(generated, _like(op, fault_free)))]


def _number(expression):
    return float(expression.split()[0])


class FaultFree:
    """The fault-free run's operations and the strategies' templates
    ({strategy: {parameter: default expression}})."""

    def __init__(self, work, templates):
        self.work = work
        self.templates = templates

    def differences(self, faulted, flute_warnings=()):
        """A Difference for each of the faulted run's operations that is no
        lesser copy of one of these. `flute_warnings`: names of tools whose
        flute count the run said it took as the default."""
        return [difference for op in faulted for difference in self._unmatched(op, flute_warnings)]

    def _unmatched(self, op, flute_warnings):
        candidates = [free for free in self.work if same_place(op, free) and free.name == op.name]
        if not candidates:
            return [Difference("%s: the fault-free run made no such operation (tool %s, faces %s)"
                               % (place(op), tool_name(op), ", ".join(sorted(machined(op))) or "none"), machined(op))]
        mismatches = [self._mismatches(op, free, flute_warnings) for free in candidates]
        if any(not found for found in mismatches):
            return []
        closest = min(mismatches, key=len)
        return [Difference("%s: %s" % (place(op), "; ".join(closest)), machined(op))]

    def _mismatches(self, op, free, flute_warnings):
        found = []
        if op.strategy != free.strategy:
            return ["a %s operation where the fault-free run has a %s one" % (op.strategy, free.strategy)]
        if op.tool != free.tool:
            found.append("tool %s where the fault-free run has %s" % (tool_name(op), tool_name(free)))
        if op.tool_axis != free.tool_axis:
            found.append("tool axis along %s where the fault-free run has %s"
                         % (_directions(op.tool_axis), _directions(free.tool_axis)))
        template = self.templates[op.strategy]
        for name in sorted(set(op.parameters) | set(free.parameters)):
            value, wanted = op.parameters.get(name), free.parameters.get(name)
            if value == wanted or name == AXIS_FACE:
                continue
            if name in MACHINED:
                extra = sorted(set(value or ()) - set(wanted or ()))
                if extra:
                    found.append("machines %s, which the fault-free operation does not" % ", ".join(extra))
                continue
            if name in DEFINING:
                if not _same_length(value, wanted):
                    found.append("%s %r where the fault-free run has %r" % (name, value, wanted))
                continue
            default = template.get(name)
            if isinstance(wanted, tuple) and default == "":
                default = ()
            if value == default:
                continue
            if name in MILLING_FEEDS and tool_name(op) in flute_warnings and _default_flutes_feed(op, value, wanted):
                continue
            found.append("%s %r where the fault-free run has %r (template %r)" % (name, value, wanted, default))
        return found


def _same_length(value, wanted):
    """Two expressions the host reads as one length: a thread pitch whose
    write was dropped keeps the template's "1 mm", which is the "0.1 cm" of
    an M6x1 tap."""
    try:
        return math.isclose(LENGTH.parse(value), LENGTH.parse(wanted), rel_tol=1e-9)
    except (RuntimeError, TypeError):
        return False


def _directions(normals):
    return " and ".join("(%g, %g, %g)" % normal if normal else "no direction" for normal in normals) or "the setup's Z"


def _default_flutes_feed(op, value, wanted):
    """The fault-free feed scaled from the tool's flute count to the default's."""
    flutes = tool_parameter(op, "tool_numberOfFlutes")
    if flutes is None or _number(flutes) <= 0:
        return False
    return math.isclose(_number(value), _number(wanted) * DEFAULT_FLUTES / _number(flutes), rel_tol=1e-9)
