"""Small parts made from a seed, each described by a `Recipe` that prints
as it was made, so that a failure names the seed and the part: plates and
blocks, two plates stacked touching or across a gap with holes through
both, a C-shaped body whose upper arm overhangs holes of the lower one or
carries a lug over them; holes through and blind (flat or pointed floors
with 0.3 to 5 mm of material behind), counterbored, grooved or undercut,
with flat, rounded, chamfered or countersunk mouths, from the top face or
from the bottom, and now and then a side hole; clamps over some mouths.
Some seeds make the wider families instead (`WIDE_SHARE`): two holes on
one line parted by material, the lower one grooved; through holes over a
gap, above solid material, a narrower or a blind hole; blocks with stepped
holes of three walls and blind holes with drawn points, countersinks or
rounds on their sides; a wedge with holes in its bevel; clamps placed in
the design as parts of it. A few (`TILT_SHARE`) make a block whose top
falls 0.5 to 3 deg, with holes square to that slope.

`build(recipe, placed)` makes the same geometry as bodies of the root
(`placed=False`) or as bodies of a component placed by occurrences
(`placed=True`): moved, turned (244 deg, 90 deg...), upside down, placed
twice, or inside a sub-assembly. Lengths are cm, as the host's."""

import math
import random
from dataclasses import dataclass, field

from simhost import parts

from adsk import _brep_math as bm
from adsk import fusion

# Tap drills and clearance holes of the shop's sizes (cm): M6, 6.6, M8, M10, 11, M16 and a 16 mm bore.
THROUGH_SIZES = (0.5, 0.66, 0.68, 0.85, 1.1, 1.4, 1.6)
BLIND_SIZES = (0.5, 0.66, 0.68, 0.85)
# Material left behind a blind hole's floor: 0.3, 1, 2 and 5 mm.
BEHIND = (0.03, 0.1, 0.2, 0.5)
COUNTERBORE = 1.1
GROOVE = 1.0
FILLET = 0.1
# A drawn countersink (included angle 90 deg) by the hole it heads, and an edge-break chamfer 0.5 mm wide.
COUNTERSINKS = {0.5: 1.0, 0.66: 1.3, 0.68: 1.3, 0.85: 1.6}
TIP = 0.3   # a 118 deg point's length, a little over the widest blind hole's

# Where holes go on a face: columns along x, two rows along y (cm); wide enough apart for a 16 mm mouth.
COLUMNS = (1.2, 3.0, 4.8, 6.6)
ROWS = (1.0, 2.8)
DEPTH_Y = 3.8

# A setup along world Z, or one whose Z runs along world +X (its X down world -Z), the part turned
# onto its side to face it.
SETUP_WCS = {"z": None, "x": ((0.0, 0.0, 0.0), (0.0, 0.0, -1.0), (0.0, 1.0, 0.0), (1.0, 0.0, 0.0))}
SETUP_Z = {"z": (0.0, 0.0, 1.0), "x": (1.0, 0.0, 0.0)}
SETUP_TURN = {"z": (), "x": (("turn", 90.0, (0.0, 1.0, 0.0)),)}

# The host's orders of a hole's rims and faces, and its cylinders' axes.
HOST_ORDERS = [(e, f, a) for e in ("top_first", "bottom_first") for f in ("cylinder_first", "cylinder_last")
               for a in ("out", "in")]


@dataclass(frozen=True)
class HoleSpec:
    """A hole drilled into a named face at (u, v) of its frame; `mouth` is
    () for a flat one, ("fillet", radius) or ("countersink", diameter,
    angle); `kind` says what the generator meant ("stack upper", ...)."""
    face: str
    at: tuple
    segments: tuple
    bottom: str = "through"
    mouth: tuple = ()
    kind: str = ""


@dataclass(frozen=True)
class BodySpec:
    """A body of the part. `shape` "box": `size` (x0, y0, z0, x1, y1, z1);
    "arms": a C lying on its side, `size` (lower arm's length, upper arm's
    length, lower thickness, gap, upper thickness), the wall 1 cm wide at
    x 0..1, y 0..DEPTH_Y; faces "top" (upper arm and wall), "low top" (the
    lower arm's top, under the upper arm where it reaches), "bottom"."""
    name: str
    shape: str
    size: tuple
    holes: tuple = ()


@dataclass(frozen=True)
class Recipe:
    """A generated part. `copies`: the placements of the part (each a
    tuple of moves applied in order: ("move", x, y, z) or ("turn", degrees,
    axis)); `nesting`: how the placed build reaches the part ("part": an
    occurrence of the root; "split": the same with the first body left a
    body of the root; "nested": the proxy of the part's occurrence in a
    sub-assembly; "sub-assembly": the sub-assembly's occurrence itself),
    `inner` the part's moves within the sub-assembly; `clamps`: (body, hole)
    indexes whose mouth a clamp stands over, in the first copy;
    `host_order`: (edge_order, edge_faces, axis) of every hole;
    `setup_axis`: the world axis the setup's Z runs along ("z" or "x": the
    part then turned onto its side, its top toward world +x)."""
    seed: int
    bodies: tuple
    copies: tuple = ((),)
    nesting: str = "part"
    inner: tuple = ()
    clamps: tuple = ()
    host_order: tuple = HOST_ORDERS[0]
    setup_axis: str = "z"
    # the clamps placed in the part's design (an occurrence of a part of
    # their own), not only named as the setup's fixtures
    clamps_placed: bool = False

    def describe(self):
        return repr(self)


@dataclass
class Built:
    """A recipe made: the setup's models, fixtures and work coordinate
    system (`simhost` `add_setup`'s `wcs`), and what each hole face of the
    recipe is (`roles`: face place -> Role)."""
    models: list
    fixtures: list
    wcs: object = None
    roles: dict = field(default_factory=dict)


@dataclass(frozen=True)
class Role:
    """What a face is in the recipe: its copy, body, hole and segment (a
    cylinder's index in `segments`), the recipe's records, and whether the
    copy stands upright (the recipe's top toward world +z)."""
    copy: int
    body: int
    hole: int
    segment: int
    body_spec: BodySpec
    hole_spec: HoleSpec
    upright: bool = True

    def __str__(self):
        return "copy %d%s %s hole %d (%s %s) segment %d" % (
            self.copy, "" if self.upright else " (upside down)", self.body_spec.name, self.hole, self.hole_spec.kind,
            self.hole_spec.face, self.segment)


# ------------------------------------------------------------------ generation

# How a placed part is turned about Z, now and then.
TURNS_DEG = (90.0, 180.0, 244.0, 30.0)

# The share of seeds that make a part of the wider families; the others
# make the part they always made.
WIDE_SHARE = 0.4
# The share of seeds, taken before the others, that make a block whose top
# falls a few degrees: holes a hair off the setup's Z.
TILT_SHARE = 0.05


def recipe(seed):
    """The part of `seed`: always the same for the same seed."""
    tilt = random.Random("tilt %d" % seed)
    if tilt.random() < TILT_SHARE:
        # Quarter turns alone: a hole a hair off an axis, turned 244 deg,
        # stands where the root and the placed build round its rims apart.
        # No clamps: one over a tilted hole is told as blocked in 3+2 and as
        # off the axis along it, which the modes check cannot pair. Never
        # upside down: a part whose holes all open from below is a
        # difference the modes check declares, not this family's.
        return _placed_recipe(seed, tilt, _tilt(tilt), turns=(90.0, 180.0), clamp_share=0.0, flips=False)
    wide = random.Random("wide %d" % seed)
    if wide.random() < WIDE_SHARE:
        return _wide_recipe(seed, wide)
    rng = random.Random(seed)
    shape = rng.choice(("plate", "plate", "block", "stack", "stack", "arms", "arms"))
    bodies = {"plate": _plate, "block": _block, "stack": _stack, "arms": _arms}[shape](rng)
    copies = (_moves(rng),)
    if rng.random() < 0.15:
        # placed twice, far enough apart that neither copy stands in the other's way
        copies += (_moves(rng) + (("move", 0.0, 40.0, 0.0),),)
    nesting = rng.choice(("part", "part", "part", "nested", "sub-assembly") + (("split",) if len(bodies) > 1 else ()))
    inner = _moves(rng) if nesting in ("nested", "sub-assembly") else ()
    outside = [(b, h) for b, body in enumerate(bodies) for h, hole in enumerate(body.holes)
               if _outside(bodies, b, hole)]
    clamps = tuple(rng.sample(outside, 1)) if outside and rng.random() < 0.25 else ()
    setup_axis = "x" if rng.random() < 0.1 else "z"
    return Recipe(seed, tuple(bodies), copies, nesting, inner, clamps, rng.choice(HOST_ORDERS), setup_axis)


def _wide_recipe(seed, rng):
    shape = rng.choice(("parted", "gap", "gap", "sides", "sides", "wedge"))
    bodies = {"parted": _parted, "gap": _gap, "sides": _sides, "wedge": _wedge}[shape](rng)
    return _placed_recipe(seed, rng, bodies)


def _placed_recipe(seed, rng, bodies, turns=TURNS_DEG, clamp_share=0.3, flips=True):
    copies = (_moves(rng, turns, flips),)
    if rng.random() < 0.15:
        copies += (_moves(rng, turns, flips) + (("move", 0.0, 40.0, 0.0),),)
    nesting = rng.choice(("part", "part", "nested", "sub-assembly") + (("split",) if len(bodies) > 1 else ()))
    inner = _moves(rng, turns, flips) if nesting in ("nested", "sub-assembly") else ()
    outside = [(b, h) for b, body in enumerate(bodies) for h, hole in enumerate(body.holes)
               if _outside(bodies, b, hole)]
    clamps = tuple(rng.sample(outside, 1)) if outside and rng.random() < clamp_share else ()
    setup_axis = "x" if rng.random() < 0.1 else "z"
    return Recipe(seed, tuple(bodies), copies, nesting, inner, clamps, rng.choice(HOST_ORDERS), setup_axis,
                  clamps_placed=bool(clamps) and rng.random() < 0.5)


def _parted(rng):
    """Two holes on one line parted by material: a blind hole of the upper
    plate over a grooved through hole of the lower one, touching or across
    a gap; or the same in one block, the grooved hole from the bottom."""
    spots = _spots(rng, rng.randint(1, 3))
    upper_t, gap = rng.choice((0.8, 1.0)), rng.choice((0.0, 0.0, 0.2, 0.5))
    lower, upper, block = [], [], []
    one_block = rng.random() < 0.3
    for at in spots:
        size, bottom = rng.choice(BLIND_SIZES), rng.choice(("flat", "cone"))
        small = rng.choice((0.66, 0.5))
        groove = ((small, 0.3), (GROOVE, 0.3), (small, None))
        if one_block:
            block.append(HoleSpec("top", at, ((size, 1.0),), bottom, _mouth(rng, size, 1.0), kind="parted upper"))
            block.append(HoleSpec("bottom", at, groove[:2] + ((small, 0.6),), "flat", kind="parted lower groove"))
            continue
        depth = round(upper_t - rng.choice(BEHIND) - (TIP if bottom == "cone" else 0.0), 4)
        if depth >= 0.3:
            upper.append(HoleSpec("top", at, ((size, depth),), bottom, _mouth(rng, size, depth),
                                  kind="parted upper"))
        lower.append(HoleSpec("top", at, groove, kind="parted lower groove"))
    if one_block:
        return [BodySpec("Block", "box", (0, 0, 0, 8, DEPTH_Y, 3.0), tuple(block))]
    z1 = 1.2 + gap
    return [BodySpec("Lower", "box", (0, 0, 0, 8, DEPTH_Y, 1.2), tuple(lower)),
            BodySpec("Upper", "box", (0, 0, z1, 8, DEPTH_Y, z1 + upper_t), tuple(upper))]


def _gap(rng):
    """Through holes of an upper plate across a gap from a lower one: over
    solid material, a narrower hole, a blind hole or a hole as wide."""
    lower_t, upper_t = rng.choice((0.8, 1.0)), rng.choice((0.8, 1.0, 1.2))
    gap = rng.choice((0.1, 0.2, 0.5))
    lower, upper = [], []
    for at in _spots(rng, rng.randint(1, 4)):
        size = rng.choice(THROUGH_SIZES)
        upper.append(HoleSpec("top", at, ((size, None),), mouth=_mouth(rng, size, upper_t), kind="gap upper"))
        under = rng.choice(("solid", "narrower", "blind", "same"))
        narrower = [d for d in BLIND_SIZES if d < size]
        if under == "narrower" and narrower:
            lower.append(HoleSpec("top", at, ((rng.choice(narrower), None),), kind="gap lower narrower"))
        elif under == "blind" and narrower:
            depth = round(lower_t - rng.choice(BEHIND), 4)
            lower.append(HoleSpec("top", at, ((rng.choice(narrower), depth),), "flat", kind="gap lower blind"))
        elif under == "same":
            lower.append(HoleSpec("top", at, ((size, None),), kind="gap lower same"))
    z1 = lower_t + gap
    return [BodySpec("Lower", "box", (0, 0, 0, 8, DEPTH_Y, lower_t), tuple(lower)),
            BodySpec("Upper", "box", (0, 0, z1, 8, DEPTH_Y, z1 + upper_t), tuple(upper))]


# Side faces of a block and the (u, v) of the spots on them: front and back
# in x, z; left and right in y, z.
SIDE_SPOTS = {"front": [(x, 1.5) for x in COLUMNS], "back": [(x, 1.5) for x in COLUMNS],
              "left": [(1.0, 1.5), (2.8, 1.5)], "right": [(1.0, 1.5), (2.8, 1.5)]}
STEPPED = (((1.4, 0.3), (1.1, 0.4), (0.66, None)), ((1.6, 0.3), (1.1, 0.3), (0.5, None)),
           ((1.4, 0.3), (1.0, 0.3), (0.68, 0.8)))


def _sides(rng):
    """A block with holes on its sides (and one on top): stepped holes of
    three walls, blind holes with drawn points, countersinks or rounds.
    Holes of the front and back cross the block; those of the left and
    right ends stop short of the others."""
    holes, taken = [], set()
    faces = rng.choice((("front", "front", "back"), ("left", "right")))
    for _ in range(rng.randint(1, 4)):
        face = rng.choice(faces)
        free = [at for at in SIDE_SPOTS[face] if (face, at) not in taken and (_opposite(face), at) not in taken]
        if not free:
            continue
        at = rng.choice(free)
        taken.add((face, at))
        holes.append(_side_hole(rng, face, at))
    used = {at[0] for face, at in taken} if faces[0] == "front" else set(COLUMNS[:1] + COLUMNS[3:])
    columns = [x for x in COLUMNS if x not in used]
    if columns and rng.random() < 0.5:
        holes.append(_hole(rng, 3.0, (rng.choice(columns), ROWS[1]), "top"))
    return [BodySpec("Block", "box", (0, 0, 0, 8, DEPTH_Y, 3.0), tuple(h for h in holes if h))]


def _opposite(face):
    return {"front": "back", "back": "front", "left": "right", "right": "left"}[face]


def _side_hole(rng, face, at):
    if rng.random() < 0.5:
        segments = rng.choice(STEPPED if face in ("front", "back") else STEPPED[2:])
        bottom = "cone" if segments[-1][1] is not None else "through"
        return HoleSpec(face, at, segments, bottom, kind="stepped side")
    size = rng.choice(BLIND_SIZES)
    depth = rng.choice((0.8, 1.2))
    mouth = rng.choice((("countersink", COUNTERSINKS[size], 90.0), ("fillet", FILLET), ()))
    return HoleSpec(face, at, ((size, depth),), "cone", mouth, kind="blind side point")


def _wedge(rng):
    """A wedge whose bevel (45 deg, or steeper) carries holes: blind with
    drawn points, countersunk, rounded, or stepped."""
    bevel = rng.choice(((2.0, 2.0), (1.5, 2.5)))
    x0, x1, z1 = 0.0, 8.0, 3.0
    # the bevel's middle line, where its holes go
    mid_x, mid_z = x1 - bevel[0] / 2.0, z1 - bevel[1] / 2.0
    holes = []
    for y in rng.sample(ROWS, rng.randint(1, 2)):
        if rng.random() < 0.4:
            holes.append(HoleSpec("bevel", (mid_x, y, mid_z), ((1.1, 0.3), (0.85, 0.3), (0.5, 0.6)), "cone",
                                  kind="stepped bevel"))
            continue
        size = rng.choice(BLIND_SIZES)
        mouth = rng.choice((("countersink", COUNTERSINKS[size], 90.0), ("fillet", FILLET), ()))
        holes.append(HoleSpec("bevel", (mid_x, y, mid_z), ((size, 0.8),), "cone", mouth, kind="blind bevel point"))
    return [BodySpec("Wedge", "wedge", (x0, 0, 0, x1, DEPTH_Y, z1) + bevel, tuple(holes))]


# How far a tilted block's slope falls (deg), and how long it is (cm).
TILTS_DEG = (0.5, 1.0, 2.0, 3.0)
SLOPE_CM = 6.0


def _tilt(rng):
    """A block whose top falls 0.5 to 3 deg over its last 6 cm: blind holes
    square to that slope lie as far off the setup's Z (no face below is
    parallel for a through one); now and then one in the flat rest of the
    top lies along it."""
    fall = round(SLOPE_CM * math.tan(math.radians(rng.choice(TILTS_DEG))), 6)
    x1, z1 = 8.0, 3.0
    mid_x, mid_z = x1 - SLOPE_CM / 2.0, z1 - fall / 2.0
    holes = []
    for y in rng.sample(ROWS, rng.randint(1, 2)):
        holes.append(HoleSpec("bevel", (mid_x, y, mid_z), ((rng.choice(BLIND_SIZES), 1.0),),
                              rng.choice(("flat", "cone")), kind="tilted blind"))
    if rng.random() < 0.5:
        holes.append(HoleSpec("top", (1.0, rng.choice(ROWS), z1), ((rng.choice(BLIND_SIZES), 1.0),), "flat",
                              kind="beside the tilt"))
    return [BodySpec("Block", "wedge", (0, 0, 0, x1, DEPTH_Y, z1, SLOPE_CM, fall), tuple(holes))]


def _outside(bodies, b, hole):
    """Whether a hole's mouth lies on the part's outside, above or below
    it all, where a clamp may stand over it without meeting the part."""
    if hole.face == "top":
        return b == len(bodies) - 1 and bodies[b].size[3] == bodies[0].size[3]
    return hole.face == "bottom" and b == 0


def _moves(rng, turns=TURNS_DEG, flips=True):
    moves = []
    if rng.random() < 0.2 and flips:
        moves.append(("turn", 180.0, (1.0, 0.0, 0.0)))          # upside down
    if rng.random() < 0.5:
        moves.append(("turn", rng.choice(turns), (0.0, 0.0, 1.0)))
    if rng.random() < 0.7:
        moves.append(("move", rng.choice((0.0, 4.0, 30.0)), rng.choice((0.0, -3.0, 7.5)),
                      rng.choice((0.0, -10.0, 2.5))))
    return tuple(moves)


def _spots(rng, count, columns=COLUMNS):
    spots = [(x, y) for x in columns for y in ROWS]
    return rng.sample(spots, min(count, len(spots)))


def _plate(rng):
    thickness = rng.choice((0.8, 1.0, 1.2, 2.0))
    spots = _spots(rng, rng.randint(1, 5))
    holes = [_hole(rng, thickness, at, rng.choice(("top",) * 5 + ("bottom",))) for at in spots]
    return [BodySpec("Plate", "box", (0, 0, 0, 8, DEPTH_Y, thickness), tuple(h for h in holes if h))]


def _block(rng):
    height = 3.0
    spots = _spots(rng, rng.randint(1, 4))
    holes = [_hole(rng, height, at, rng.choice(("top",) * 4 + ("bottom",))) for at in spots]
    # a side hole from the front face, in a column whose front row is free: it meets no other hole
    free = [x for x in COLUMNS if (x, ROWS[0]) not in spots]
    if free and rng.random() < 0.5:
        holes.append(HoleSpec("front", (rng.choice(free), 1.5), ((0.66, 1.0),), "flat", kind="side"))
    return [BodySpec("Block", "box", (0, 0, 0, 8, DEPTH_Y, height), tuple(h for h in holes if h))]


def _stack(rng):
    """Two plates, touching or across a gap; the upper one may cover only
    part of the lower. Holes through both (the upper as wide or wider),
    holes of the upper plate alone, holes of the lower one alone."""
    lower_t, upper_t = rng.choice((0.8, 1.0, 1.2)), rng.choice((0.8, 1.0, 1.2))
    gap = rng.choice((0.0, 0.0, 0.5))
    # a short upper plate ends clear of the holes beside it, the widest included
    upper_len = rng.choice((8.0, 8.0, 3.9))
    spots = _spots(rng, rng.randint(1, 5))
    lower, upper = [], []
    for at in spots:
        under_upper = at[0] < upper_len
        kind = rng.choice(("both", "both", "both", "upper", "lower")) if under_upper else "lower"
        if kind == "both":
            low = rng.choice(BLIND_SIZES + (0.66,))
            up = rng.choice((low, low, COUNTERBORE, 0.66 if low < 0.66 else low, 1.4))
            upper.append(HoleSpec("top", at, ((up, None),), mouth=_mouth(rng, up, upper_t), kind="stack upper"))
            if rng.random() < 0.8:
                lower.append(HoleSpec("top", at, ((low, None),), kind="stack lower"))
            else:
                depth = round(lower_t - rng.choice(BEHIND), 4)
                lower.append(HoleSpec("top", at, ((low, depth),), "flat", kind="stack lower blind"))
        elif kind == "upper":
            upper.append(_hole(rng, upper_t, at, "top"))
        else:
            lower.append(_hole(rng, lower_t, at, rng.choice(("top", "bottom"))))
    z1 = lower_t + gap
    return [BodySpec("Lower", "box", (0, 0, 0, 8, DEPTH_Y, lower_t), tuple(h for h in lower if h)),
            BodySpec("Upper", "box", (0, 0, z1, upper_len, DEPTH_Y, z1 + upper_t), tuple(h for h in upper if h))]


def _arms(rng):
    """A C on its side: a lug (the upper arm's hole over the lower arm's)
    where the arms are alike, an overhang over the lower arm where the
    upper arm is shorter."""
    lower_t, upper_t, gap = rng.choice((0.8, 1.0)), rng.choice((0.8, 1.0)), rng.choice((1.0, 1.5))
    lower_len = 8.0
    # a short upper arm overhangs the first two columns and ends clear of the third's mouth
    upper_len = rng.choice((8.0, 4.9))
    holes = []
    for at in _spots(rng, rng.randint(1, 4), columns=[c + 1.0 for c in COLUMNS[:3]]):
        under = at[0] < upper_len
        kind = rng.choice(("lug", "lug", "lower", "upper")) if under else "lower"
        if kind == "lug":
            low = rng.choice((0.66, 0.5, 0.68))
            up = rng.choice((low, COUNTERBORE))
            holes.append(HoleSpec("top", at, ((up, None),), mouth=_mouth(rng, up, upper_t), kind="lug upper"))
            holes.append(HoleSpec("low top", at, ((low, None),), kind="lug lower"))
        elif kind == "upper":
            holes.append(_hole(rng, upper_t, at, "top"))
        else:
            holes.append(_hole(rng, lower_t, at, rng.choice(("low top", "low top", "bottom"))))
    return [BodySpec("Arms", "arms", (lower_len, upper_len, lower_t, gap, upper_t), tuple(h for h in holes if h))]


def _mouth(rng, diameter, length):
    roll = rng.random()
    if roll < 0.6:
        return ()
    if roll < 0.75 and length > FILLET + 0.1:
        return ("fillet", FILLET)
    if roll < 0.9 and diameter in COUNTERSINKS and (COUNTERSINKS[diameter] - diameter) / 2 < length - 0.1:
        return ("countersink", COUNTERSINKS[diameter], 90.0)
    if diameter + 0.1 < 1.6:
        return ("countersink", round(diameter + 0.1, 4), 90.0)
    return ()


def _hole(rng, thickness, at, face):
    """A hole of one body whose material along the axis is `thickness`."""
    kind = rng.choice(("through", "through", "blind", "blind", "counterbore", "groove", "undercut"))
    if kind == "through":
        size = rng.choice(THROUGH_SIZES)
        return HoleSpec(face, at, ((size, None),), mouth=_mouth(rng, size, thickness), kind="through")
    if kind == "blind":
        size, bottom = rng.choice(BLIND_SIZES), rng.choice(("flat", "flat", "cone"))
        depth = round(thickness - rng.choice(BEHIND) - (TIP if bottom == "cone" else 0.0), 4)
        if depth < 0.3:
            return None
        return HoleSpec(face, at, ((size, depth),), bottom, _mouth(rng, size, depth), kind="blind " + bottom)
    if kind == "counterbore":
        step = rng.choice((0.3, 0.5))
        small = rng.choice((0.66, 0.5))
        if thickness - step < 0.3:
            return None
        if rng.random() < 0.7:
            return HoleSpec(face, at, ((COUNTERBORE, step), (small, None)), mouth=_mouth(rng, COUNTERBORE, step),
                            kind="counterbore")
        depth = round(thickness - step - rng.choice(BEHIND) - TIP, 4)
        if depth < 0.3:
            return None
        return HoleSpec(face, at, ((COUNTERBORE, step), (small, depth)), "cone", kind="counterbore blind")
    if kind == "groove":
        if thickness < 1.0:
            return None
        first, width = rng.choice((0.3, 0.4)), 0.3
        small = rng.choice((0.66, 0.5))
        return HoleSpec(face, at, ((small, first), (GROOVE, width), (small, None)), mouth=_mouth(rng, small, first),
                        kind="groove")
    first, width = 0.4, 0.3
    if thickness - first - width < 0.2:
        return None
    return HoleSpec(face, at, ((0.5, first), (GROOVE, width)), "flat", _mouth(rng, 0.5, first), kind="undercut")


# ------------------------------------------------------------------ building

def transform_of(moves):
    """The Matrix3D of a tuple of moves, applied in order."""
    steps = [parts.rotation(m[1], m[2]) if m[0] == "turn" else parts.translation(*m[1:]) for m in moves]
    return parts.placement(*steps)


def build(recipe, placed):
    """The recipe's geometry: bodies of the root, or a component placed by
    occurrences (the first body left in the root when the recipe splits
    it); the same faces at the same places either way."""
    design = parts.Design("Generated")
    built = Built([], [], wcs=SETUP_WCS[recipe.setup_axis])
    matrices = [_full(recipe, moves) for moves in recipe.copies]
    in_part = set(range(len(recipe.bodies))) if placed else set()
    if recipe.nesting == "split":
        in_part.discard(0)
    made = []       # (copy, body index, hole index, Hole, the placement that moves it or None)
    if in_part:
        part = parts.Part("Part")
        _, holes = _make_bodies(part, recipe, None, in_part)
        if recipe.nesting in ("part", "split"):
            built.models = [design.root.occurrence(part, transform_of(_outer(recipe, moves)))
                            for moves in recipe.copies]
        else:
            sub = parts.Part("Sub")
            inner = sub.occurrence(part, transform_of(recipe.inner))
            outers = [design.root.occurrence(sub, transform_of(_outer(recipe, moves))) for moves in recipe.copies]
            built.models = outers if recipe.nesting == "sub-assembly" else \
                [fusion.Occurrence._of(inner._data, (outer._data,)) for outer in outers]
        made += [(copy, b, h, hole, matrix) for copy, matrix in enumerate(matrices) for b, h, hole in holes]
    in_root = set(range(len(recipe.bodies))) - in_part
    if in_root:
        for copy, matrix in enumerate(matrices):
            bodies, holes = _make_bodies(design.root, recipe, matrix, in_root)
            built.models += [body.brep for body in bodies]
            made += [(copy, b, h, hole, None) for b, h, hole in holes]
    # A root body's faces stand where they were drilled; a placed part's
    # own faces are moved by the part's placement.
    setup_z = SETUP_Z[recipe.setup_axis]
    for copy, b, h, hole, moving in made:
        upright = bm.dot(bm.mat_vector(matrices[copy]._m, (0.0, 0.0, 1.0)), setup_z) > 0.0
        for segment, face in enumerate(hole.faces):
            built.roles[face_place(face, moving)] = Role(copy, b, h, segment, recipe.bodies[b],
                                                         recipe.bodies[b].holes[h], upright)
    built.fixtures = _clamps(recipe, [(b, h, hole, moving) for copy, b, h, hole, moving in made if copy == 0],
                             design)
    return built


def _outer(recipe, moves):
    """A copy's moves of the sub-assembly, the setup's turn included."""
    return tuple(moves) + SETUP_TURN[recipe.setup_axis]


def _full(recipe, moves):
    inner = recipe.inner if recipe.nesting in ("nested", "sub-assembly") else ()
    return transform_of(inner + _outer(recipe, moves))


def _make_bodies(part, recipe, place, which):
    """Makes the bodies `which` (indexes) in `part`, turned and moved by
    `place` (None: where the recipe draws them); gives the Bodies and a
    (body index, hole index, Hole) per hole."""
    bodies, made = [], []
    order = dict(zip(("edge_order", "edge_faces", "axis"), recipe.host_order))
    for b, spec in enumerate(recipe.bodies):
        if b not in which:
            continue
        if spec.shape == "box":
            body = part.box(*spec.size, name=spec.name, place=place)
        elif spec.shape == "wedge":
            body = part.wedge(*spec.size[:6], bevel=spec.size[6:], name=spec.name, place=place)
        else:
            lower_len, upper_len, lower_t, gap, upper_t = spec.size
            top = lower_t + gap + upper_t
            profile = [(0, 0), (lower_len, 0), (lower_len, lower_t), (1, lower_t), (1, lower_t + gap),
                       (upper_len, lower_t + gap), (upper_len, top), (0, top)]
            body = part.prism(profile, 0, DEPTH_Y, name=spec.name, place=place,
                              side_names=["bottom", "low end", "low top", "inner", "under arm", "high end", "top",
                                          "back"])
        bodies.append(body)
        for h, hole in enumerate(spec.holes):
            options = dict(order)
            if hole.mouth and hole.mouth[0] == "fillet":
                options["fillet"] = hole.mouth[1]
            elif hole.mouth:
                options["countersink"] = hole.mouth[1:]
            at = hole.at
            if len(at) == 3 and place is not None:
                # a point in space, where the body was turned and moved to
                at = bm.mat_point(place._m, at)
            made.append((b, h, body.hole(at=at, face=hole.face, segments=list(hole.segments),
                                         bottom=hole.bottom, **options)))
    return bodies, made


def _clamps(recipe, made, design):
    """A 1 cm clamp over the mouth of each hole named, 0.7 cm off it along
    the way the hole opens, on a design of its own: an obstacle only; or,
    when the recipe places them, an occurrence of a clamp part in the
    part's `design`, which every search of the design meets.
    `made`: (body, hole, Hole, the placement that moves it or None)."""
    if not recipe.clamps:
        return []
    fixtures = parts.Design("Fixtures")
    clamp = None
    if recipe.clamps_placed:
        clamp = parts.Part("Clamp")
        clamp.box(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5, name="Clamp")
    found = []
    for b, h, hole, matrix in made:
        if (b, h) not in recipe.clamps:
            continue
        center, into = hole.center, hole.direction
        if matrix is not None:
            center, into = bm.mat_point(matrix._m, center), bm.mat_vector(matrix._m, into)
        middle = bm.sub(center, bm.scale(into, 1.2))
        if clamp is not None:
            found.append(design.root.occurrence(clamp, parts.translation(*middle)))
            continue
        lo, hi = bm.sub(middle, (0.5, 0.5, 0.5)), bm.add(middle, (0.5, 0.5, 0.5))
        found.append(fixtures.root.box(*lo, *hi, name="Clamp").brep)
    return found


# ------------------------------------------------------------------ faces by place

def face_place(face, matrix=None):
    """Where a face stands in the design, whatever reaches it (a root body,
    a proxy through placed occurrences): a cylinder or cone by its
    diameter(s) and its two rim centres in world space, any other face by
    its kind and a point on it. `matrix`: a further placement (the part's,
    for a face of a component's own body)."""
    from adsk import _brep_model as model
    data = face._data
    cells = face._matrix()
    if matrix is not None:
        cells = matrix._m if cells is None else bm.mat_mul(matrix._m, cells)

    def world(point):
        return tuple(round(c, 5) + 0.0 for c in (bm.mat_point(cells, point) if cells is not None else point))

    surface = data.surface
    if isinstance(surface, (model.CylinderSurface, model.ConeSurface)):
        rims = sorted(world(bm.add(surface.origin, bm.scale(surface.axis, h))) for h in (surface.h0, surface.h1))
        if isinstance(surface, model.ConeSurface):
            sizes = tuple(sorted(round(2 * surface.radius_at(h), 5) for h in (surface.h0, surface.h1)))
            return ("cone", sizes, tuple(rims))
        partial = () if surface.sweep >= model.FULL_TURN else (world(data.sample_point()),)
        return ("cylinder", round(2 * surface.radius, 5), tuple(rims)) + partial
    return (type(surface).__name__, world(data.sample_point()))


def expected_walls(built):
    """{hole: [face place]} of every wall the recipe drilled, from the
    mouth down, each hole told as its Role tells it; for the cut check's
    made-or-named."""
    walls = {}
    for place, role in sorted(built.roles.items(), key=lambda item: item[1].segment):
        name = "copy %d %s hole %d (%s %s)" % (role.copy, role.body_spec.name, role.hole, role.hole_spec.kind,
                                               role.hole_spec.face)
        walls.setdefault(name, []).append(place)
    return walls


def drawn_countersinks(built):
    """{hole: the drawn countersink's diameter} of the holes of
    `expected_walls` that have one."""
    drawn = {}
    for role in built.roles.values():
        if role.hole_spec.mouth and role.hole_spec.mouth[0] == "countersink":
            name = "copy %d %s hole %d (%s %s)" % (role.copy, role.body_spec.name, role.hole, role.hole_spec.kind,
                                                   role.hole_spec.face)
            drawn[name] = role.hole_spec.mouth[1]
    return drawn
