"""The bundled sample parts: a fixture plate with a few dozen holes of every
kind the hole analysis knows, and some features it must leave alone; and
for the 3+2 mode a block and wedges with holes in several directions."""

from . import parts

# (x, y) on the top face, segments from the mouth down (diameter cm, depth cm or None for through), bottom
TOP_HOLES = [
    # plain through holes, three sizes
    *[((2 + 2 * i, 2), [(0.66, None)], "through") for i in range(4)],
    *[((2 + 2 * i, 4), [(1.0, None)], "through") for i in range(3)],
    ((10, 2), [(0.55, None)], "through"),
    # blind holes with a drill point and with a flat bottom
    ((12, 2), [(0.8, 1.5)], "cone"),
    ((14, 2), [(0.8, 1.5)], "flat"),
    # counterbores for M6 and M10 cap screws
    *[((2 + 2.5 * i, 7), [(1.1, 0.65), (0.66, None)], "through") for i in range(3)],
    ((10, 7), [(1.8, 1.1), (1.1, None)], "through"),
    # tap holes: M8 through, M6 blind, M10 through, M5 blind, 1/4-20 (inch band)
    *[((16 + 2 * i, 2), [(0.68, None)], "through") for i in range(3)],
    *[((16 + 2 * i, 4), [(0.5, 1.8)], "cone") for i in range(2)],
    ((20, 4), [(0.85, None)], "through"),
    ((22, 4), [(0.42, 1.2)], "cone"),
    # larger threads, milled rather than tapped: M16x2 and M20x2.5
    ((3, 13), [(1.4, None)], "through"),
    ((23, 11), [(1.75, 2.0)], "flat"),
    # a counterbored tapped hole (M8 under a 12 mm spot face)
    ((13, 7), [(1.2, 0.3), (0.68, None)], "through"),
    # a thread-milled M16 under an 18 mm counterbore, which is drilled and bored besides
    ((10.5, 13), [(1.8, 0.9), (1.4, None)], "through"),
    # bores: 16, 20 and two 30 mm
    ((4, 11), [(1.6, None)], "through"),
    ((8, 11), [(2.0, None)], "through"),
    ((13, 11), [(3.0, None)], "through"),
    ((18, 11), [(3.0, 1.5)], "flat"),
    # a hole split into two faces of one diameter
    ((22, 7), [(0.66, 1.0), (0.66, None)], "through"),
    # holes that go on below a wider groove: a 6.6 mm hole with a 10 mm relief, and a 20 mm bearing
    # bore with a 21.2 mm retaining-ring groove; what lies below the groove is left uncut, and told
    ((7, 13), [(0.66, 1.0), (1.0, 1.0), (0.66, None)], "through"),
    ((16.5, 7), [(2.0, 1.2), (2.12, 0.2), (2.0, None)], "through"),
]


def build():
    """The sample design. Returns (design, models, fixtures): the models to
    put in a setup (the plate) and the fixtures (two clamps)."""
    design = parts.Design("Sample")
    plate = design.root.box(0, 0, 0, 25, 14, 3, name="Fixture plate")
    for at, segments, bottom in TOP_HOLES:
        plate.hole(at=at, face="top", segments=segments, bottom=bottom)
    # what the analysis must leave out
    plate.hole(at=(6, 9), face="bottom", segments=[(0.66, 1.5)], bottom="flat")      # entered from below
    plate.hole(at=(5, 1.5), face="front", segments=[(0.5, 2.0)], bottom="cone")      # off the axis
    plate.hole(at=(20, 7), face="top", segments=[(0.8, None)])                         # under a clamp
    plate.boss(at=(24, 1), face="top", diameter=1.0, height=0.5)
    plate.slot((16, 9), (20, 9), 0.8, face="top", depth=1.0)

    clamps = parts.Design("Fixtures")
    clamp = parts.Part("Clamp")
    clamp.box(-1, -1, 0, 1, 1, 0.8)
    fixtures = [clamps.root.occurrence(clamp, parts.translation(20, 7, 3.5)),
                clamps.root.box(-3, 5, 0, -1, 9, 4, name="Stop")]
    return design, [plate.brep], [f if not hasattr(f, "brep") else f.brep for f in fixtures]


# The 3+2 sample: holes on every side of a block and on two bevels, one of
# them turned to a compound angle. (face, at in the face's (u, v) frame,
# segments, bottom, extra hole options).
SIDE_HOLES = [
    # +Z: plain, tapped M8, a countersunk and a filleted mouth, a counterbore
    ("top", (3, 3), [(0.66, 2.0)], "cone", {}),
    ("top", (6, 3), [(0.68, 2.0)], "flat", {}),
    ("top", (9, 3), [(0.55, 2.0)], "cone", {"countersink": (1.1, 90)}),
    ("top", (12, 3), [(0.8, 2.0)], "flat", {"fillet": 0.2}),
    ("top", (16, 4), [(1.1, 0.65), (0.66, 2.0)], "cone", {}),
    # -Z: a blind M6 tap hole from below, left for the part turned over
    ("bottom", (4, 10), [(0.5, 1.5)], "cone", {}),
    # +X and -X: plain and tapped M6, a 16 mm bore, a through counterbore whose 10.2 mm
    # counterbore lies in the M12 tap-hole band (a counterbore all the same)
    ("right", (3, 3), [(0.8, 1.5)], "flat", {}),
    ("right", (7, 3), [(0.5, 1.5)], "cone", {}),
    ("left", (4, 4), [(1.6, 1.5)], "flat", {}),
    ("left", (9, 3), [(0.68, 1.5)], "cone", {}),
    ("left", (11, 5), [(1.02, 0.6), (0.66, None)], "through", {}),
    # +Y and -Y: plain, a counterbore, tapped M10
    ("back", (5, 3), [(0.66, 1.5)], "cone", {}),
    ("back", (10, 4), [(1.1, 0.5), (0.66, 1.0)], "flat", {}),
    ("front", (6, 4), [(0.85, 1.5)], "cone", {}),
    # +Y: an M6 tap hole under an 11 mm counterbore, the counterbore drilled to its own size
    ("back", (15, 4), [(1.1, 0.5), (0.5, 1.5)], "cone", {}),
    # under the clamp on the -Y side
    ("front", (14, 4), [(0.66, 1.5)], "cone", {}),
    # through along Y, a second clamp over its front mouth: drilled from the back
    ("front", (17, 5), [(0.55, None)], "through", {}),
    # +Y: an M6 tap hole with a 10 mm undercut below it: tapped from its mouth down to the undercut
    ("back", (15, 6.5), [(0.5, 0.6), (1.0, 0.5)], "flat", {}),
    # through along X, 6.6 mm at both ends with a 10 mm relief between: each end drilled from its own
    # side down to the relief, the relief itself left alone
    ("left", (10, 6.5), [(0.66, 0.8), (1.0, 0.5), (0.66, None)], "through", {}),
]


def build_multi_axis():
    """The 3+2 sample design. Returns (design, models, fixtures): a block
    with holes in the six axis directions, a wedge whose bevel faces
    (0.71, 0, 0.71), a second one turned 1 deg about z whose holes merge
    with the first's direction, a third turned 30 deg (a compound angle),
    and two clamps: one in front of a blind side hole, one in front of a
    through hole, which is open at the back."""
    design = parts.Design("Sample 3+2")
    block = design.root.box(0, 0, 0, 20, 14, 8, name="Block")
    for face, at, segments, bottom, options in SIDE_HOLES:
        block.hole(at=at, face=face, segments=segments, bottom=bottom, **options)
    wedges = []
    for name, turn, origin in (("Wedge", 0, (30, 20, 0)), ("Wedge turned 1 deg", 1, (30, 30, 0)),
                               ("Wedge turned 30 deg", 30, (44, 20, 0))):
        wedge = design.root.wedge(0, 0, 0, 8, 6, 6, bevel=(4, 4), name=name,
                                  place=parts.placement(parts.rotation(turn), parts.translation(*origin)))
        u0, v0, _, _ = wedge._names["bevel"].region.outline.bounds()
        for u, v in ((1.5, 2.0), (4.5, 3.5)):
            wedge.hole(at=(u0 + u, v0 + v), face="bevel", segments=[(0.66, 1.2)], bottom="cone")
        wedges.append(wedge)

    clamps = parts.Design("Fixtures 3+2")
    clamp = parts.Part("Clamp")
    clamp.box(-1, -1, -1, 1, 1, 1)
    fixtures = [clamps.root.occurrence(clamp, parts.translation(14, -3, 4)),
                clamps.root.occurrence(clamp, parts.translation(17, -2, 5))]
    return design, [block.brep] + [w.brep for w in wedges], fixtures


# The assembly sample: (x along the lower arm, y) of the bracket's holes.
BRACKET_UNDER_ARM = (2.2, 1.0)   # under the upper arm: no straight way in from the top
BRACKET_FREE = (5.8, 1.0)


def build_assembly():
    """The assembly sample. Returns (design, models, fixtures): a bracket (a
    C on its side, its upper arm overhanging the first of two 6.6 mm holes
    in its lower arm) placed turned 244 deg about z, and two 10 mm plates,
    two occurrences of one part stacked touching, with an M8 through both
    and a 6.6 mm hole through both; no fixtures."""
    design = parts.Design("Sample assembly")
    bracket = parts.Part("Bracket")
    lower_t, gap, upper_t, upper_len = 1.0, 1.5, 1.0, 4.9
    top = lower_t + gap + upper_t
    body = bracket.prism([(0, 0), (8, 0), (8, lower_t), (1, lower_t), (1, lower_t + gap),
                          (upper_len, lower_t + gap), (upper_len, top), (0, top)], 0, 3.8, name="Bracket",
                         side_names=["bottom", "low end", "low top", "inner", "under arm", "high end", "top",
                                     "back"])
    for at in (BRACKET_UNDER_ARM, BRACKET_FREE):
        body.hole(at=at, face="low top", segments=[(0.66, None)])

    plate = parts.Part("Plate 10mm")
    slab = plate.box(0, 0, 0, 8, 5, 1.0, name="Plate")
    slab.hole(at=(2.5, 2.5), face="top", segments=[(0.68, None)])
    slab.hole(at=(5.5, 2.5), face="top", segments=[(0.66, None)])

    models = [design.root.occurrence(bracket, parts.placement(parts.rotation(244), parts.translation(40, 10, 0))),
              design.root.occurrence(plate, parts.translation(10, 30, 0)),
              design.root.occurrence(plate, parts.translation(10, 30, 1.0))]
    return design, models, []
