"""Through the driver, as a user runs Borvane on a stack of bodies: a drawn
countersink at a mouth another body covers is told once per size (no
setup of the stack reaches it, the part turned over neither), and a hole
whose only mouth, at the setup's bottom, another body closes is told by
that body, in both modes."""

import pytest
from borvane_user import SHOP
from simhost import parts, tools

COMPLETED = "Borvane completed: %d operation(s) created!"
LIBRARY = SHOP + [tools.spot_drill(16), tools.drill(4.5), tools.drill(5.5)]
FAR_13 = "1 drawn countersink \u230013.00mm at a hole's far mouth left uncut: it needs the part turned over."
BY_BODY = "1 hole blocked by another body above it was left out."


def covered(count, diameter):
    if count == 1:
        return "1 drawn countersink \u2300%.2fmm at a mouth another body covers left uncut." % diameter
    return "%d drawn countersinks \u2300%.2fmm at mouths another body covers left uncut." % (count, diameter)


def stack_shop(workshop, every_direction, holes, base_holes=()):
    """A 20 mm plate with `holes` resting on a 10 mm base."""
    design = parts.Design()
    plate = design.root.box(0, 0, 1, 14, 6, 3, name="Plate")
    for at, segments, options in holes:
        plate.hole(at=at, segments=segments, **options)
    base = design.root.box(0, 0, 0, 14, 6, 1, name="Base")
    for at, segments, options in base_holes:
        base.hole(at=at, segments=segments, **options)
    shop = workshop(models=[plate.brep, base.brep], library=LIBRARY)
    if every_direction and shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    return shop


UNDER = dict(face="bottom", countersink=(1.3, 90))
UNDER_11 = dict(face="bottom", countersink=(1.1, 90))
THROUGH_BASE = ((3, 3), [(0.66, None)], dict(face="top"))


@pytest.mark.parametrize("every_direction", [False, True], ids=["setup axis", "3+2"])
@pytest.mark.parametrize("holes, base_holes, told, untold", [
    ([((3, 3), [(0.66, None)], UNDER)], [], [covered(1, 13.0)], [FAR_13]),
    ([((3, 3), [(0.66, None)], UNDER), ((7, 3), [(0.66, None)], UNDER), ((11, 3), [(0.55, None)], UNDER_11)], [],
     [covered(2, 13.0), covered(1, 11.0)], [FAR_13]),
    # The base's hole goes on under the countersink: the mouth is open there.
    ([((3, 3), [(0.66, None)], UNDER)], [THROUGH_BASE], [], [covered(1, 13.0)]),
], ids=["one", "two sizes", "open below"])
def test_a_countersink_at_a_mouth_another_body_covers_is_told_once_per_size(workshop, every_direction, holes,
                                                                             base_holes, told, untold):
    """A plate with 6.6 mm through holes countersunk 13 mm x 90 deg on their
    underside, laid on a solid base: drilled from the top; the countersink
    is not the part turned over's, which would find the base over it."""
    shop = stack_shop(workshop, every_direction, holes, base_holes)
    shop.run("drilling", "chamfer", chamfer="16", every_direction=every_direction)
    [text] = shop.texts
    lines = text.split("\n")
    assert lines[0].startswith("Borvane completed:")
    for line in told:
        assert lines.count(line) == 1, (line, lines)
    for line in untold:
        assert line not in lines, (line, lines)


@pytest.mark.parametrize("every_direction", [False, True], ids=["setup axis", "3+2"])
def test_a_covered_countersink_is_told_only_when_chamfering_was_asked(workshop, every_direction):
    shop = stack_shop(workshop, every_direction, [((3, 3), [(0.66, None)], UNDER)])
    shop.run("drilling", every_direction=every_direction)
    [text] = shop.texts
    assert "another body covers" not in text


@pytest.mark.parametrize("every_direction", [False, True], ids=["setup axis", "3+2"])
def test_a_blind_hole_whose_mouth_below_a_body_closes_is_told_by_it(workshop, every_direction):
    """A 6.6 mm blind hole drilled up from the plate's underside, the base
    laid against its mouth: nothing reaches it, and the report says so
    beside the free hole made at the top."""
    shop = stack_shop(workshop, every_direction, [
        ((3, 3), [(0.66, 1.0)], dict(face="bottom", bottom="cone")),
        ((9, 3), [(0.66, 1.0)], dict(face="top", bottom="cone")),
    ])
    shop.run("drilling", every_direction=every_direction)
    count = sum(len(names) for names in shop.tree().values())
    assert count > 0
    assert shop.texts == [COMPLETED % count + "\n" + BY_BODY]


def test_in_a_tilted_direction_the_covered_countersink_names_it(workshop):
    """The stack turned to face -Y: the hole is made in its tilted direction,
    and the line names the direction as the builders do."""
    turned = parts.rotation(90, (1, 0, 0))
    design = parts.Design()
    plate = design.root.box(0, 0, 1, 14, 6, 3, name="Plate", place=turned)
    plate.hole(at=(3, 3), segments=[(0.66, None)], **UNDER)
    base = design.root.box(0, 0, 0, 14, 6, 1, name="Base", place=turned)
    shop = workshop(models=[plate.brep, base.brep], library=LIBRARY)
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run("drilling", "chamfer", chamfer="16", every_direction=True)
    [text] = shop.texts
    lines = text.split("\n")
    assert "1 drawn countersink \u230013.00mm at a mouth another body covers for direction -Y left uncut." in lines, \
        lines
