"""A hole left out because something stands in front of its mouth is told
once per cause, in both modes and by the Hole Searcher: a clamp or another
body over a blind hole, a through hole and a counterbored hole under a
stacked plate's wider hole. In 3+2 mode a hole at an angle to the setup's
axis made from its other end is no loss, and tells nothing."""

import pytest
from borvane_user import SEARCH
from simhost import parts

MODES = ["axis", "3+2"]
DRILL_66 = "Drill \u23006.60mm"
NO_HOLES = {"axis": "No accessible holes found.", "3+2": "No accessible holes found (3+2 mode)."}
BY_FIXTURE = {1: "1 hole blocked by a fixture above it was left out.",
              2: "2 holes blocked by a fixture above them were left out."}
FROM_BELOW = "1 hole opens only from below the setup and needs the part turned over."
BY_BODY = {1: "1 hole blocked by another body above it was left out.",
           2: "2 holes blocked by another body above them were left out."}


def run(workshop, mode, models, fixtures=(), families=("drilling",)):
    shop = workshop(models=models, fixtures=list(fixtures))
    if mode == "3+2" and shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.run(*families, every_direction=mode == "3+2")
    assert shop.session.handler_errors == []
    return shop, shop.texts[-1].split("\n")


def drilled(shop):
    """The faces of every 6.6 mm drill, by entity token, whatever its folder."""
    return sorted(face.entityToken for node in shop.session.operation_tree(shop.setup)
                  for operation in getattr(node, "children", [node]) if operation.name.startswith(DRILL_66)
                  for face in operation.parameters.get("holeFaces") or [])


def clamped_plate(plate_under):
    """A 20 mm plate with three 6.6 mm holes along x: a blind one and a
    through one under a clamp 5 mm above the top, and a free through hole;
    with `plate_under` a fixture plate under the whole part."""
    design = parts.Design()
    plate = design.root.box(0, 0, 0, 12, 6, 2, name="Plate")
    blind = plate.hole(at=(2, 3), face="top", segments=[(0.66, 1.0)], bottom="flat")
    through = plate.hole(at=(5, 3), face="top", segments=[(0.66, None)])
    free = plate.hole(at=(9, 3), face="top", segments=[(0.66, None)])
    fixtures = parts.Design("Fixtures").root
    found = [fixtures.box(1, 2, 2.5, 6, 4, 3.5, name="Clamp").brep]
    if plate_under:
        found.append(fixtures.box(-1, -1, -1, 13, 7, 0, name="Base").brep)
    return [plate.brep], found, (blind, through, free)


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("plate_under", [False, True], ids=["on its own", "on a fixture plate"])
def test_a_clamp_over_a_blind_and_a_through_hole_is_told_once_for_both(workshop, mode, plate_under):
    """The through hole opens below too, but only the part turned over
    reaches it there: the clamp is what stands in this setup's way."""
    models, fixtures, (_, _, free) = clamped_plate(plate_under)
    shop, report = run(workshop, mode, models, fixtures)
    assert drilled(shop) == [free.faces[0].entityToken]
    assert BY_FIXTURE[2] in report
    assert not any("from below" in line for line in report)


def stacked_plates(beside=False):
    """A 14 / 9 mm counterbored blind hole in a 20 mm plate, under the 18 mm
    hole of a 10 mm plate stacked on it, and a body 40 mm above them; with
    `beside` a free 6.6 mm hole through the upper plate."""
    design = parts.Design()
    lower = design.root.box(0, 0, 0, 8, 6, 2, name="Lower")
    upper = design.root.box(0, 0, 2, 8, 6, 3, name="Upper")
    lower.hole(at=(3, 3), face="top", segments=[(1.4, 0.6), (0.9, 1.0)], bottom="flat")
    upper.hole(at=(3, 3), face="top", segments=[(1.8, None)])
    if beside:
        upper.hole(at=(6.5, 3), face="top", segments=[(0.66, None)])
    design.root.box(1, 1, 7, 5, 5, 8, name="Cover")
    return [lower.brep, upper.brep]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("beside", [False, True], ids=["alone", "beside a free hole"])
def test_a_stacked_counterbored_hole_under_another_body_is_told(workshop, mode, beside):
    shop, report = run(workshop, mode, stacked_plates(beside))
    if beside:
        # the free hole's exit rests on the lower plate, which its point may not enter
        assert report[0].startswith("Borvane completed") and len(drilled(shop)) == 1
        assert report[1:] == [BY_BODY[1], "\u23006.60mm hole drilled with its point stopping at the body below it: "
                                          "its last 1.98mm is left under size."]
    else:
        assert report[0] == NO_HOLES[mode] and shop.operations() == []
        assert report[1:] == [BY_BODY[1]]


@pytest.mark.parametrize("mode", MODES)
def test_a_side_hole_clamped_at_one_end_is_made_from_the_other_and_told_nothing(workshop, mode):
    """In 3+2 mode the other end is another direction: no loss. Along the
    setup's axis a side hole is no hole of the run's at all."""
    design = parts.Design()
    block = design.root.box(0, 0, 0, 10, 6, 4, name="Block")
    hole = block.hole(at=(3, 2), face="right", segments=[(0.66, None)])
    clamp = parts.Design("Fixtures").root.box(10.5, 2, 1, 11.5, 4, 3, name="Clamp").brep
    shop, report = run(workshop, mode, [block.brep], [clamp])
    assert report[1:] == []
    assert drilled(shop) == ([hole.faces[0].entityToken] if mode == "3+2" else [])


def test_hole_searcher_on_a_sub_assembly_counts_the_clamped_hole(workshop):
    """The Hole Searcher reads the holes as a run would and says the same."""
    plate = parts.Part("Plate")
    body = plate.box(0, 0, 0, 12, 6, 2, name="Plate")
    body.hole(at=(2, 3), face="top", segments=[(0.66, 1.0)], bottom="flat")
    body.hole(at=(9, 3), face="top", segments=[(0.66, None)])
    assembly = parts.Part("Assembly")
    assembly.occurrence(plate, parts.translation(0, 0, 1))
    design = parts.Design()
    placed = design.root.occurrence(assembly, parts.translation(20, 0, 0))
    clamp = parts.Design("Fixtures").root.box(21, 2, 3.5, 23, 4, 4.5, name="Clamp").brep
    shop = workshop(models=[placed], fixtures=[clamp])
    assert shop.open(SEARCH).value("holeReport").split("\n") == [
        "Setup1: 1 hole along the setup's axis", "1 \u00d7 Simple Hole \u23006.6 mm, no thread", BY_FIXTURE[1]]


# (the end at the setup's bottom, a body's face closing it, a hole that may be turned round; its fate)
WHEN_BLOCKED = [
    (True, False, False, "told_from_below"), (True, False, True, "told_from_below"),
    (True, True, False, "closed_below"), (True, True, True, "closed_below"),
    (False, True, False, "other_end"), (False, False, True, "other_end"), (False, True, True, "other_end"),
    (False, False, False, "told_blocked"),
]


@pytest.mark.parametrize("from_below, closed, turns_round, fate", WHEN_BLOCKED)
def test_what_becomes_of_a_blocked_end_on_plain_values(probe, from_below, closed, turns_round, fate):
    """One decision for both modes: the bottom is the part turned over's
    whatever stands there, a closed mouth is none, a hole that may be turned
    round is made from its other end, and any other is told."""
    assert probe.fate_when_blocked(from_below, closed, turns_round) == fate


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("cover_z, clamp_z, told", [(3, 5, BY_BODY[1]), (5, 3, BY_FIXTURE[1])],
                         ids=["a cover under a clamp", "a clamp under a cover"])
def test_a_hole_is_told_by_what_stands_nearest_its_mouth(workshop, mode, cover_z, clamp_z, told):
    design = parts.Design()
    plate = design.root.box(0, 0, 0, 8, 6, 2, name="Plate")
    plate.hole(at=(3, 3), face="top", segments=[(0.66, 1.0)], bottom="flat")
    design.root.box(2, 2, cover_z, 4, 4, cover_z + 1, name="Cover")
    clamp = parts.Design("Fixtures").root.box(2, 2, clamp_z, 4, 4, clamp_z + 1, name="Clamp").brep
    _, report = run(workshop, mode, [plate.brep], [clamp])
    assert report == [NO_HOLES[mode], told]


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("gap, bottom, told", [
    (0.0, "flat", BY_BODY[1]),             # a plate laid on a blind hole: it opens nowhere
    (0.2, "flat", BY_BODY[1]),             # 2 mm of air under a body over it
    # within a point's depth of the mouth a body closes it: the hole is the part turned over's
    (0.0, "through", FROM_BELOW),
    (0.2, "through", FROM_BELOW),
    (1.0, "through", BY_BODY[1]),          # farther off, what stands over it is told
], ids=["blind, a plate on it", "blind, a body 2 mm over it", "through, a plate on it",
        "through, a body 2 mm over it", "through, a body 10 mm over it"])
def test_a_body_laid_on_a_mouth_closes_it_and_one_over_it_blocks_it(workshop, mode, gap, bottom, told):
    """A plate laid on a mouth leaves the hole to its other end, and where
    that gives nothing it is told by the plate all the same."""
    design = parts.Design()
    plate = design.root.box(0, 0, 0, 8, 6, 2, name="Plate")
    plate.hole(at=(3, 3), face="top", segments=[(0.66, None if bottom == "through" else 1.0)], bottom=bottom)
    cover = design.root.box(0, 0, 2 + gap, 8, 6, 3 + gap, name="Cover")
    shop, report = run(workshop, mode, [plate.brep, cover.brep])
    assert report[1:] == [told] and shop.operations() == []


@pytest.mark.parametrize("mode", MODES)
def test_a_through_hole_between_two_plates_laid_on_it_is_told(workshop, mode):
    """Closed at both mouths it opens nowhere, and is told by what closes it."""
    design = parts.Design()
    plate = design.root.box(0, 0, 1, 8, 6, 3, name="Plate")
    plate.hole(at=(3, 3), face="top", segments=[(0.66, None)])
    over, under = (design.root.box(0, 0, z, 8, 6, z + 1, name=name) for z, name in ((3, "Over"), (0, "Under")))
    shop, report = run(workshop, mode, [plate.brep, over.brep, under.brep])
    assert report == [NO_HOLES[mode], BY_BODY[1]]
