"""The bundled sample part: a fixture plate with a few dozen holes of every
kind the hole analysis knows, and some features it must leave alone."""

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
    # bores: 16, 20 and two 30 mm
    ((4, 11), [(1.6, None)], "through"),
    ((8, 11), [(2.0, None)], "through"),
    ((13, 11), [(3.0, None)], "through"),
    ((18, 11), [(3.0, 1.5)], "flat"),
    # a hole split into two faces of one diameter
    ((22, 7), [(0.66, 1.0), (0.66, None)], "through"),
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
