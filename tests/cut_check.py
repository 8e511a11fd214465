"""Every cut of a run held against the part, as a machinist holds a tool
against a drawing: each operation's tool rebuilt as the host reads the
operation, and the part's material probed along it with the host's own
ray search.

- The hole and the tool. An operation's selected faces on one axis line
  are one hole: its top is the highest rim along the tool axis, its bottom
  the lowest. The bottom height (from the hole's top or bottom, with its
  offset, or to a chamfer width), tip-through and break-through give where
  the tool's point, or its flat end, stops; its diameter and point angle
  come from the library tool the operation holds; its axis is the
  operation's own (the face its Z axis is taken from when it overrides
  the tool view, else the setup's Z).
- What is asserted. (1) No swept volume meets material the part keeps,
  save what the tool is there to cut: a drill's point in its own hole's
  floor with at least 0.5 mm behind it, the thread a tap or thread mill
  cuts no deeper than its drill's full diameter reached, the break or
  drawn countersink a chamfer tool cuts at its mouth. (2) Every tool axis
  lies along its hole's axis (within 0.01 deg) and points out of an open
  end. (3) Every wall of every hole of a generated part (and so its floor)
  is made to its size and depth by some operation, and every drawn
  countersink cut to its size, or a line of the run's report names it.
  A drawn point is held by (1): a drill's point that does not fit it
  meets the part.

The tool is probed a grazing margin inside its true shape (a drill of the
hole's size along the wall is no collision), on rings of rays parallel to
its axis from far above the part. Material along a ray is read from the
host's ray search: each face met, entered or left as its normal (which
points out of the material) says. Lengths in cm, as the host's."""

import math
import re
from collections import namedtuple
from dataclasses import dataclass

from adsk import _brep_math as bm
from adsk import _brep_model as model
from adsk import _brep_ray

# How far inside its true shape the tool is probed: a drill of the hole's
# own size runs along its wall without touching it.
GRAZE_CM = 0.002
# Material a drill's point must leave behind it in its own hole's floor.
BEHIND_FLOOR_CM = 0.05
AXIS_TOLERANCE_DEG = 0.01
# The edge break a chamfer operation cuts round a plain mouth, whatever
# width the operation asks for: a wider one is no break.
EDGE_BREAK_CM = 0.01
# Two faces lie on one axis line when their axes are this close.
SAME_LINE_CM = 1e-4
# A length within this of another is the same (a drill of the hole's size).
SAME_CM = 1e-3
# Where the rays start above the hole's top: above every part generated.
FAR_CM = 500.0
RING_FRACTIONS = ((1.0, 12), (0.7, 8), (0.35, 6), (0.0, 1))
POINTED_CYCLES = ("drilling", "deep-drilling", "chip-breaking", "break-through", "counter-boring")
STANDARD_POINT_DEG = 118.0


@dataclass(frozen=True)
class Finding:
    """Something a run did to the part, or left: `kind` names the fault,
    `text` says where."""
    kind: str
    text: str


# ------------------------------------------------------------------ reading the operation

_UNITS_CM = {"mm": 0.1, "cm": 1.0, "m": 100.0, "in": 2.54, "ft": 30.48}
_NUMBER = re.compile(r"^\s*'?([-+0-9.eE]+)\s*([a-z]*)'?\s*$")


def length_cm(expression, default=0.0):
    """A length expression ("-1.0 mm", "0.5 cm", a bare number in cm)."""
    if expression is None:
        return default
    found = _NUMBER.match(expression)
    if not found:
        raise ValueError("not a length: %r" % (expression,))
    return float(found.group(1)) * _UNITS_CM[found.group(2) or "cm"]


def angle_deg(expression):
    found = _NUMBER.match(expression)
    value, unit = float(found.group(1)), found.group(2) or "rad"
    return value if unit == "deg" else math.degrees(value)


def choice(expression):
    return expression.strip("'") if expression is not None else None


def point_length_cm(diameter_cm, point_deg):
    return diameter_cm / 2.0 / math.tan(math.radians(point_deg) / 2.0)


Face = namedtuple("Face", "place kind diameters rims")   # rims: the two rim centres (world)


def face_of(place):
    """A selected face as `generated_parts.face_place` tells it, or None
    for a face that is no cylinder or cone."""
    if place[0] == "cylinder":
        return Face(place, "cylinder", (place[1], place[1]), place[2])
    if place[0] == "cone":
        return Face(place, "cone", place[1], place[2])
    return None


def _axis_of(face):
    return bm.unit(bm.sub(face.rims[1], face.rims[0]))


def _on_line(face, point, direction):
    off = bm.sub(face.rims[0], point)
    across = bm.sub(off, bm.scale(direction, bm.dot(off, direction)))
    parallel = abs(abs(bm.dot(_axis_of(face), direction)) - 1.0) < 1e-9
    return parallel and bm.length(across) < SAME_LINE_CM


def lines_of(faces):
    """The selected faces grouped by axis line: each group one hole."""
    groups = []
    for face in faces:
        for group in groups:
            if _on_line(face, group[0].rims[0], _axis_of(group[0])):
                group.append(face)
                break
        else:
            groups.append([face])
    return groups


@dataclass
class Cut:
    """One operation's tool over one hole. Heights are along `axis` (the
    tool's, toward the spindle) from `anchor`, the hole's top rim centre."""
    op: object
    kind: str                 # "drill", "chamfer", "tap", "thread", "bore"
    axis: tuple
    anchor: tuple
    faces: list
    top: float                # 0.0: the anchor
    bottom: float
    top_radius: float         # the hole's radius at its top rim
    radius: float             # the tool's
    point_deg: float = None   # pointed tools
    tip: float = None         # where a pointed tool's point, or a flat tool's end, stops
    full: float = None        # where a pointed tool's full diameter ends
    sweep: float = None       # a helical tool's path radius inside the hole

    def low(self, rho):
        """The lowest height the tool reaches at `rho` from its axis, and
        the highest it stays below there (None: no top), or None where it
        never comes."""
        if self.kind in ("drill", "chamfer"):
            if rho > self.radius:
                return None
            return self.tip + rho / math.tan(math.radians(self.point_deg) / 2.0), None
        if rho <= self.radius:
            return self.tip, None
        if self.sweep is not None and rho <= self.sweep:
            return self.tip, self.top
        return None

    def reach(self):
        return max(self.radius, self.sweep or 0.0)

    def describe(self):
        return "%s (%s) over the hole at %s" % (self.op.name, self.kind, _point_text(self.anchor))


def _point_text(p):
    return "(%s)" % ", ".join("%.4g" % (c + 0.0) for c in p)


def _tool_parameter(op, name):
    return dict(op.tool.parameters).get(name) if op.tool is not None else None


def kind_of(op):
    cycle = choice(op.parameters.get("cycleType"))
    if op.strategy == "thread":
        return "thread"
    if op.strategy == "bore":
        return "bore"
    if cycle and "tapping" in cycle:
        return "tap"
    if cycle == "counter-boring" or choice(op.parameters.get("bottomHeight_mode")) == "to chamfer width":
        return "chamfer"
    if cycle in POINTED_CYCLES:
        return "drill"
    return None


def tool_axis_of(op, setup_z):
    """The axis the host reads for the operation: its Z face's normal when
    it overrides the tool view, else the setup's Z."""
    if op.parameters.get("overrideToolView") == "true" and op.tool_axis:
        return op.tool_axis[0]
    return setup_z


def cuts_of(op, setup_z):
    """The operation's Cuts, one per hole it selects; none for an
    operation without a tool or faces."""
    kind = kind_of(op)
    faces = [f for f in map(face_of, op.parameters.get("holeFaces", ()) + op.parameters.get("circularFaces", ()))
             if f is not None]
    if kind is None or op.tool is None or not faces:
        return []
    axis = bm.unit(tool_axis_of(op, setup_z))
    radius = length_cm(_tool_parameter(op, "tool_diameter")) / 2.0
    point_text = _tool_parameter(op, "tool_tipAngle")
    point = angle_deg(point_text) if point_text else STANDARD_POINT_DEG
    made = []
    for group in lines_of(faces):
        heights = [(bm.dot(rim, axis), rim, face, i) for face in group for i, rim in enumerate(face.rims)]
        top_h, top_rim, _, _ = max(heights)
        bottom_h = min(h for h, _, _, _ in heights)
        # a cone's wider rim is the one toward the mouth
        top_radius = max(max(f.diameters) / 2.0 for f in group
                         if any(abs(bm.dot(r, axis) - top_h) < SAME_CM for r in f.rims))
        cut = Cut(op, kind, axis, top_rim, group, 0.0, bottom_h - top_h, top_radius, radius)
        _place_tool_end(cut, op, point)
        made.append(cut)
    return made


def _place_tool_end(cut, op, point_deg):
    params = op.parameters
    mode = choice(params.get("bottomHeight_mode"))
    offset = length_cm(params.get("bottomHeight_offset"))
    if cut.kind in ("drill", "chamfer"):
        cut.point_deg = point_deg
        point = point_length_cm(2.0 * cut.radius, point_deg)
        if mode == "to chamfer width":
            cut.tip = cut.top - (cut.top_radius + length_cm(params.get("toChamferWidth"))) / \
                math.tan(math.radians(point_deg) / 2.0)
        else:
            cut.tip = (cut.top if mode == "from hole top" else cut.bottom) + offset
            if params.get("drillTipThroughBottom") == "true":
                cut.tip -= point + length_cm(params.get("breakThroughDepth"))
        cut.full = cut.tip + point
        return
    cut.tip = (cut.top if mode == "from hole top" else cut.bottom) + offset
    cut.full = cut.tip
    widest = max(max(f.diameters) for f in cut.faces) / 2.0
    if cut.kind == "thread":
        cut.sweep = widest + length_cm(params.get("threadPitch"), 0.1) / 2.0
    elif cut.kind == "bore":
        cut.sweep = widest - length_cm(params.get("stockToLeave")) if params.get("useStockToLeave") == "true" \
            else widest


# ------------------------------------------------------------------ the part's material along a ray

def _path_matrix(path):
    cells = None
    for occurrence in path:
        cells = occurrence.transform if cells is None else bm.mat_mul(cells, occurrence.transform)
    return cells


class Material:
    """The part's material as the host's ray search finds it: the design's
    bodies and the fixtures'. `components`: ComponentData to search (the
    design's root, a fixtures design's root), in world coordinates."""

    def __init__(self, components, fixture_bodies=()):
        self.components = list(components)
        self.fixture_bodies = set(fixture_bodies)
        self._placements = {}

    def hits(self, p, d):
        found = []
        for component in self.components:
            found.extend(_brep_ray.component_hits(component, p, d, 1e-7, True))
        found.sort(key=lambda hit: hit[0])
        return found

    def intervals(self, p, d):
        """[(t_in, t_out, body key, body name)] of material along the ray."""
        inside, spans = {}, []
        for t, face, path in self.hits(p, d):
            point = _brep_ray.hit_point(p, d, t)
            if path:
                cells, inverse = self._placement(path)
                normal = face.surface.normal_at(bm.mat_point(inverse, point))
                normal = bm.mat_vector(cells, normal) if normal is not None else None
            else:
                normal = face.surface.normal_at(point)
            if normal is None:
                continue
            facing = bm.dot(bm.unit(normal), d)
            key = (face.body, tuple(path))
            if facing < -1e-6 and key not in inside:
                inside[key] = t
            elif facing > 1e-6 and key in inside:
                spans.append((inside.pop(key), t, key, face.body.name))
        spans.extend((t, math.inf, key, key[0].name) for key, t in inside.items())
        return spans

    def _placement(self, path):
        found = self._placements.get(path)
        if found is None:
            cells = _path_matrix(path)
            found = self._placements[path] = (cells, bm.mat_inverse(cells))
        return found

    def first_body(self, p, d):
        for t, face, path in self.hits(p, d):
            return (face.body, tuple(path))
        return None


def _across(axis):
    helper = (1.0, 0.0, 0.0) if abs(axis[0]) < 0.9 else (0.0, 1.0, 0.0)
    u = bm.unit(bm.cross(axis, helper))
    return u, bm.cross(axis, u)


# ------------------------------------------------------------------ the checks

def check_axes(cut, material):
    """(2) The tool along its hole, out of an open end."""
    found = []
    for face in cut.faces:
        off = math.degrees(math.acos(min(1.0, abs(bm.dot(_axis_of(face), cut.axis)))))
        if off > AXIS_TOLERANCE_DEG:
            found.append(Finding("tool axis off its hole", "%s: %.3f deg off the hole's axis" % (
                cut.describe(), off)))
            return found
    # the hole's top must open: no material of the part just past its top rim, on its axis
    start = bm.add(cut.anchor, bm.scale(cut.axis, FAR_CM))
    for t_in, t_out, key, name in material.intervals(start, bm.scale(cut.axis, -1.0)):
        if FAR_CM - t_out < cut.top + 0.05 and FAR_CM - t_in > cut.top + GRAZE_CM:
            found.append(Finding("tool enters from a closed end", "%s: %s closes the hole where the tool enters"
                                 % (cut.describe(), name)))
            break
    return found


def _body_of(face, material):
    """The body whose wall a selected face is: the first met going out
    from its axis, halfway along it."""
    middle = bm.scale(bm.add(*face.rims), 0.5)
    u, _ = _across(_axis_of(face))
    return material.first_body(middle, u)


# The bodies a cut's hole is cut in: `walls` every selected face's, `floor`
# the lowest face's, `mouth` the highest face's; `closed` whether the
# floor's body closes the hole at its bottom (a floor, not a step).
Owners = namedtuple("Owners", "walls floor mouth closed")


def owners(cut, material):
    heights = lambda f: [bm.dot(r, cut.axis) for r in f.rims]  # noqa: E731
    lowest = min(cut.faces, key=lambda f: min(heights(f)))
    highest = max(cut.faces, key=lambda f: max(heights(f)))
    return Owners(frozenset(_body_of(f, material) for f in cut.faces), _body_of(lowest, material),
                  _body_of(highest, material), False)


def check_material(cut, material, drill_full=None):
    """(1) Every stretch of kept material the tool's swept volume meets.
    `drill_full`: how deep the full diameter of a drill of this hole
    reached (for a thread's allowance), or None."""
    own = owners(cut, material)
    u, v = _across(cut.axis)
    down = bm.scale(cut.axis, -1.0)
    # a floor closes the hole under its axis; a step leaves a narrower hole there
    axis_start = bm.add(cut.anchor, bm.scale(cut.axis, FAR_CM))
    own = own._replace(closed=any(key == own.floor and abs(FAR_CM - t_in - cut.bottom) <= SAME_CM
                                  for t_in, _, key, _ in material.intervals(axis_start, down)))
    reach = cut.reach()
    cone_margin = GRAZE_CM / math.sin(math.radians(cut.point_deg) / 2.0) if cut.point_deg else GRAZE_CM
    worst = {}
    for fraction, count in RING_FRACTIONS:
        rho = max(0.0, reach * fraction - GRAZE_CM)
        shape = cut.low(rho)
        if shape is None:
            continue
        low, high = shape
        low += cone_margin
        high = FAR_CM if high is None else high - GRAZE_CM
        for k in range(count):
            angle = 2.0 * math.pi * k / count
            offset = bm.add(bm.scale(u, rho * math.cos(angle)), bm.scale(v, rho * math.sin(angle)))
            start = bm.add(bm.add(cut.anchor, offset), bm.scale(cut.axis, FAR_CM))
            for t_in, t_out, key, name in material.intervals(start, down):
                stretch = Stretch(FAR_CM - t_out, FAR_CM - t_in, key)
                bottom, top = max(stretch.lo, low), min(stretch.hi, high)
                if top - bottom <= 0.0:
                    continue
                what = _why_not_allowed(cut, rho, stretch, bottom, top, own, drill_full, material)
                if what is not None:
                    kind, where = what
                    if top - bottom > worst.get(kind, (0.0,))[0]:
                        worst[kind] = (top - bottom, "%s: meets %s %s, %.3f mm deep" % (
                            cut.describe(), name, where, (top - bottom) * 10.0))
    return [Finding(kind, text) for kind, (_, text) in sorted(worst.items())]


Stretch = namedtuple("Stretch", "lo hi key")   # material along a ray, as heights along the cut's axis


def _why_not_allowed(cut, rho, stretch, bottom, top, own, drill_full, material):
    """None when the tool is there to cut the material it meets from
    `bottom` to `top` (of `stretch`); else (kind, where)."""
    key = stretch.key
    if key[0] in material.fixture_bodies:
        return "tool into a fixture", "(a fixture)"
    if cut.kind == "drill" and top <= cut.bottom + SAME_CM:
        if key != own.floor:
            return "drill point into another body", "below the hole's bottom"
        if not own.closed:
            return "tool wider than the hole", "in the step below the hole's bottom"
        behind = cut.tip - stretch.lo
        if behind < BEHIND_FLOOR_CM - SAME_CM:
            return "drill point with under 0.5 mm behind it", "under the floor (%.2f mm left)" % (behind * 10.0)
        return None
    if cut.kind == "chamfer" and key == own.mouth and bottom >= cut.top - _mouth_room(cut) \
            and stretch.hi <= cut.top + _mouth_room(cut):
        # the break or drawn countersink at the mouth
        width = EDGE_BREAK_CM if choice(cut.op.parameters.get("bottomHeight_mode")) == "to chamfer width" else 0.0
        # the ring the break takes off the mouth's rim, and no more
        if cut.top_radius - GRAZE_CM - SAME_CM <= rho <= cut.top_radius + width + GRAZE_CM:
            return None
        return "chamfer wider than its mouth", "at the mouth, %.2f mm out" % ((rho - cut.top_radius) * 10.0)
    if cut.kind in ("tap", "thread") and key in own.walls and rho > cut.top_radius - GRAZE_CM - SAME_CM:
        floor = drill_full if drill_full is not None else cut.top
        if bottom >= floor - SAME_CM:
            return None
        return "thread below its drill's full diameter", "%.2f mm below where its drill's full diameter reached" % (
            (floor - bottom) * 10.0)
    if bottom >= cut.top - SAME_CM:
        return "tool through material above the hole", "above the hole's top"
    if top <= cut.bottom + SAME_CM:
        return "tool past the hole's bottom", "below the hole's bottom" + ("" if key in own.walls else
                                                                            " (another body)")
    return "tool wider than the hole", "inside the hole's length"


def _mouth_room(cut):
    """How far about the top rim the mouth's break may lie: the chamfer's
    own depth at the mouth."""
    return cut.top - cut.tip


def _sizes_hole(cut):
    return any(abs(2.0 * cut.radius - f.diameters[0]) <= SAME_CM for f in cut.faces if f.kind == "cylinder")


def check_cuts(work, material, setup_z, cache=None):
    """Findings (1) and (2) of every operation of a run. `cache`: a dict
    shared by runs on the same geometry (a cut made alike in both modes is
    probed once)."""
    cuts = [cut for op in work for cut in cuts_of(op, setup_z)]
    found = []
    by_line = {}
    for cut in cuts:
        if cut.kind == "drill":
            for face in cut.faces:
                by_line.setdefault(face.place, []).append(cut)
    seen = set()
    cache = {} if cache is None else cache
    for cut in cuts:
        drill_full = None
        if cut.kind in ("tap", "thread"):
            drills = [c for f in cut.faces for c in by_line.get(f.place, ()) if _sizes_hole(c)]
            drill_full = _height_in(cut, drills) if drills else None
        key = (cut.kind, cut.op.name, cut.op.tool.name, _rounded(cut.anchor), _rounded(cut.axis), round(cut.tip, 5),
               round(cut.bottom, 5), tuple(sorted(f.place for f in cut.faces)),
               cut.op.parameters.get("toChamferWidth"), cut.sweep, None if drill_full is None else round(drill_full, 5))
        if key in seen:
            continue
        seen.add(key)
        if key not in cache:
            # a tool off its hole's axis sweeps another line: the axis says it all
            cache[key] = check_axes(cut, material) or check_material(cut, material, drill_full)
        found.extend(cache[key])
    return found, cuts


def _height_in(cut, drills):
    """The deepest full diameter of `drills`, as a height along `cut`."""
    depths = [bm.dot(bm.add(d.anchor, bm.scale(d.axis, d.full)), cut.axis) - bm.dot(cut.anchor, cut.axis)
              for d in drills]
    return min(depths)


def _rounded(v):
    return tuple(round(c, 5) + 0.0 for c in v)


# ------------------------------------------------------------------ made or named

SIZE_IN_LINE = re.compile(r"\u2300(\d+\.\d\d)mm")
# A line about a wall its tool made, short of its depth ("... its last
# 3.30mm is left under size").
MADE_SHORT_LINE = re.compile(r"is left under\s+size")
# A line that counts holes left out without their size ("2 holes open only
# from below the setup ..."): it names as many holes as it counts.
HOLES_COUNTED = re.compile(r"^(\d+) holes? .*(left out|left uncut|only from below|blocked)")


def made_depth(face, cuts):
    """How deep along the face's own axis the face is made to its size by
    the run's cuts (a height along the cut's axis), or None."""
    best = None
    for cut in cuts:
        if face.place not in {f.place for f in cut.faces}:
            continue
        if cut.kind == "drill" and abs(2.0 * cut.radius - face.diameters[0]) <= SAME_CM:
            depth = cut.full
        elif cut.kind == "bore" and cut.sweep is not None and abs(2.0 * cut.sweep - face.diameters[0]) <= SAME_CM:
            depth = cut.tip
        else:
            continue
        face_bottom = min(bm.dot(r, cut.axis) for r in face.rims) - bm.dot(cut.anchor, cut.axis)
        short = depth - face_bottom
        best = short if best is None else min(best, short)
    return best


def countersink_cut(mouth_wall, drawn_cm, cuts):
    """Whether a chamfer cut over the hole whose first wall is
    `mouth_wall` is as wide as the drawn countersink where it meets the
    part's surface."""
    for cut in cuts:
        if cut.kind != "chamfer" or mouth_wall.place not in {f.place for f in cut.faces}:
            continue
        at_surface = min(cut.radius, (cut.top - cut.tip) * math.tan(math.radians(cut.point_deg) / 2.0))
        if abs(cut.top_radius - drawn_cm / 2.0) <= SAME_CM and at_surface >= drawn_cm / 2.0 - SAME_CM:
            return True
    return False


def _one_hole(faces, other, material):
    """Whether two holes' walls lie on one axis line with no material
    between them (plates stacked, or facing each other across air): the
    add-in reads them as one hole, and a line that counts holes counts it
    once."""
    if material is None or not _on_line(faces[0], other[0].rims[0], _axis_of(other[0])):
        return False
    d = _axis_of(other[0])
    p = bm.sub(other[0].rims[0], bm.scale(d, FAR_CM))
    spans = [sorted(bm.dot(bm.sub(r, p), d) for f in walls for r in f.rims) for walls in (faces, other)]
    low, high = sorted(spans, key=lambda span: span[0])
    gap = (low[-1], high[0])
    return all(t_out <= gap[0] + SAME_CM or t_in >= gap[1] - SAME_CM for t_in, t_out, _, _ in material.intervals(p, d))


def check_made(expected, cuts, lines, setup_z, every_direction, drawn=None, material=None):
    """(3) Each expected wall (`expected`: {hole name: [Face] from the
    mouth down}) made to its size and depth, or named by a line of the
    run: by its size (a wall left unmade, by a line that does not tell a
    wall made short), or, for a hole left out whole, by a line that counts
    holes left out (as many as it counts; holes on one line with no
    material between them, one hole to the add-in, count once when
    `material` is given). `drawn`: {hole name: the diameter of its drawn
    countersink}: cut to size, or named by its size in a line about
    countersinks."""
    said = " ".join(lines)
    sizes_named = set(SIZE_IN_LINE.findall(said))
    # A line that tells a wall made short of its depth names no wall that
    # was not made at all.
    sizes_left = set(SIZE_IN_LINE.findall(" ".join(line for line in lines if not MADE_SHORT_LINE.search(line))))
    counted = sum(int(m.group(1)) for m in map(HOLES_COUNTED.match, lines) if m and not SIZE_IN_LINE.search(m.string))
    found, counted_holes = [], []
    for hole, faces in expected.items():
        if not every_direction and not all(abs(abs(bm.dot(_axis_of(f), setup_z)) - 1.0) < 1e-6 for f in faces):
            continue
        shorts = [made_depth(face, cuts) for face in faces]
        named = lambda face: "%.2f" % (face.diameters[0] * 10.0) in sizes_named  # noqa: E731
        named_left = lambda face: "%.2f" % (face.diameters[0] * 10.0) in sizes_left  # noqa: E731
        if all(short is None for short in shorts):
            if any(map(named_left, faces)):
                continue
            if any(_one_hole(faces, other, material) for other in counted_holes):
                continue
            if counted > 0:
                counted -= 1
                counted_holes.append(faces)
                continue
            found.append(Finding("hole left out, untold", "%s: none of its walls (%s) made" % (
                hole, ", ".join("%.2f mm" % (f.diameters[0] * 10.0) for f in faces))))
            continue
        if hole in (drawn or {}) and not countersink_cut(faces[0], drawn[hole], cuts) and not any(
                "countersink" in line and "%.2fmm" % (drawn[hole] * 10.0) in line for line in lines):
            found.append(Finding("drawn countersink left uncut, untold", "%s: its %.2f mm countersink" % (
                hole, drawn[hole] * 10.0)))
        for at, (face, short) in enumerate(zip(faces, shorts)):
            if short is not None and short <= SAME_CM or (named if short is not None else named_left)(face):
                continue
            size = "%.2f mm" % (face.diameters[0] * 10.0)
            if any(f.diameters[0] < face.diameters[0] for f in faces[:at]):
                found.append(Finding("groove wall left unmade, untold", "%s: its %s groove" % (hole, size)))
            elif short is None:
                found.append(Finding("wall left unmade, untold", "%s: its %s wall" % (hole, size)))
            else:
                found.append(Finding("wall made short of its depth, untold", "%s: its %s wall made %.2f mm short" % (
                    hole, size, short * 10.0)))
    return found


# ------------------------------------------------------------------ a run

def _data_of(thing):
    """The data of a body or occurrence (a proxy's path left aside)."""
    return thing._data


def material_of(models, fixtures):
    """The material a setup's tools meet: every design its models and
    fixtures stand in, searched from its root; the fixtures' bodies told."""
    roots, fixture_bodies = [], set()
    for thing in list(models) + list(fixtures):
        data = _data_of(thing)
        component = data.component if isinstance(data, model.BodyData) else data.parent
        root = component.design_root()
        if all(root is not r for r in roots):
            roots.append(root)
    for thing in fixtures:
        data = _data_of(thing)
        if isinstance(data, model.BodyData):
            fixture_bodies.add(data)
        else:
            fixture_bodies.update(_bodies_below(data.component))
    return Material(roots, fixture_bodies)


def _bodies_below(component):
    found = list(component.bodies)
    for occurrence in component.occurrences:
        found.extend(_bodies_below(occurrence.component))
    return found


def check_run(work, lines, models, fixtures, setup_z, expected=None, every_direction=False, cache=None,
              drawn=None):
    """Every Finding of one run: `work` its WorkInfo records (selections
    told by `generated_parts.face_place`), `lines` its report, `models`
    and `fixtures` the setup's, `setup_z` the setup's Z in world space,
    `expected` {hole name: [face place]} of the walls that must be made or
    named (none: that check is left out), `drawn` {hole name: drawn
    countersink diameter} of those holes; `cache` shared by runs on the
    same geometry."""
    material = material_of(models, fixtures)
    found, cuts = check_cuts(work, material, setup_z, cache)
    if expected is not None:
        walls = {hole: [face_of(place) for place in places] for hole, places in expected.items()}
        found.extend(check_made(walls, cuts, lines, setup_z, every_direction, drawn, material))
    return found
