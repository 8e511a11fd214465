"""A mouth with a round, a chamfer or a countersink opens a hole as a flat
mouth does, in both modes: a round meets the hole's wall square to its
axis and a steep cone faces the tool only at 60 degrees, so the face at the
round's or the cone's far rim tells the side."""

import pytest
from both_ways import modes_agree, run, work_of
from simhost import parts

COMPLETED = "Borvane completed: %d operation(s) created!"
CENTRE = "Center Drill (Normal Holes)"


def plate(*holes):
    """A 2 cm plate with holes from its top, each (at, segments, bottom, options)."""
    body = parts.Design().root.box(0, 0, 0, 10, 6, 2, name="Plate")
    made = [body.hole(at=at, face="top", segments=segments, bottom=bottom, **options)
            for at, segments, bottom, options in holes]
    return [body.brep], made


ROUND = dict(fillet=0.1)
THROUGH = [(0.66, None)]
# (holes, the drill over the first hole's top face)
MOUTHS = [
    ("rounded through hole", [((3, 3), THROUGH, "through", ROUND)], "Drill \u23006.60mm"),
    ("rounded beside a plain hole", [((3, 3), THROUGH, "through", ROUND), ((7, 3), THROUGH, "through", {})],
     "Drill \u23006.60mm"),
    ("rounded blind hole", [((3, 3), [(0.66, 1.2)], "flat", ROUND)], "Drill \u23006.60mm"),
    # an M12 tap hole with a 15 mm groove below its mouth
    ("rounded over a groove, through", [((3, 3), [(1.02, 0.6), (1.5, 0.4), (1.02, None)], "through", ROUND)],
     "Drill For M12x1.75 (\u230010.20mm)"),
    ("rounded over a groove, blind", [((3, 3), [(1.02, 0.6), (1.5, 0.4), (1.02, 0.6)], "flat", ROUND)],
     "Drill For M12x1.75 (\u230010.20mm)"),
    ("countersunk 90", [((3, 3), THROUGH, "through", dict(countersink=(1.3, 90)))], "Drill \u23006.60mm"),
    ("countersunk 60", [((3, 3), THROUGH, "through", dict(countersink=(1.0, 60)))], "Drill \u23006.60mm"),
    ("chamfered", [((3, 3), THROUGH, "through", dict(countersink=(0.76, 90)))], "Drill \u23006.60mm"),
]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("name, holes, drill", MOUTHS, ids=[case[0] for case in MOUTHS])
def test_a_rounded_chamfered_or_countersunk_mouth_opens_the_hole(workshop, mode, name, holes, drill):
    models, made = plate(*holes)
    result = run(workshop, mode, families=("drilling", "tapping"), models=models)
    from generated_parts import face_place
    top = face_place(made[0].faces[0])
    assert any(top in faces for _, faces in work_of(result, drill))
    # its top is open: it is not left to the part turned over (the far part of a through hole past a
    # groove is, in 3+2, a hole of its own)
    turned_over = sum("from below" in line for line in result.lines)
    assert turned_over == (mode == "3+2" and name == "rounded over a groove, through")


@pytest.mark.parametrize("name, holes, drill", MOUTHS, ids=[case[0] for case in MOUTHS])
def test_both_modes_make_the_same_work_on_a_hole_with_a_shaped_mouth(workshop, name, holes, drill):
    _, differences = modes_agree(workshop, models=plate(*holes)[0])
    # a through hole past a groove: the run along the setup's axis tells its far part as left uncut
    # below the groove, 3+2 as a hole that opens only from below
    assert [d for d in differences if "groove" not in d and "from below" not in d] == []
