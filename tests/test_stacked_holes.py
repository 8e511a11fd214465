"""Holes through stacked bodies, across air or along a clevis's arms, in
both modes: every face of a segment is in the operations that make it, so
that the hole's bottom is the segment's own; a segment whose bottom opens
into air or onto another body is drilled through its own material, its
tip's cone in the hole below where that takes it, where a counterbore's
seat in one body stops the drill short; and both modes make the same
work."""

import pytest
from both_ways import modes_agree, run, work_of
from generated_parts import BodySpec, HoleSpec, Recipe, build, face_place

CENTRE, CENTRE_TAPPED = "Center Drill (Normal Holes)", "Center Drill (Tapped Holes)"
M8_DRILL, M8_TAP = "Drill For M8x1.25 (\u23006.80mm)", "Tap M8x1.25"


def hole(at, diameter, kind, face="top", depth=None):
    return HoleSpec(face, at, ((diameter, depth),), "through" if depth is None else "flat", kind=kind)


def plates(upper_cm, lower_cm, gap=0.0, upper_length=8.0):
    """Two 1 cm plates, the upper one `gap` above the lower, a hole through
    each at (3, 1.9): the upper `upper_cm` wide, the lower `lower_cm`."""
    return (BodySpec("Lower", "box", (0, 0, 0, 8, 3.8, 1.0), (hole((3.0, 1.9), lower_cm, "lower"),)),
            BodySpec("Upper", "box", (0, 0, 1.0 + gap, upper_length, 3.8, 2.0 + gap),
                     (hole((3.0, 1.9), upper_cm, "upper"),)))


def clevis(upper_cm, lower_cm):
    """A C on its side, arms 1 cm thick 1.5 cm apart, the upper arm's hole
    over the lower's."""
    return (BodySpec("Clevis", "arms", (8.0, 8.0, 1.0, 1.5, 1.0),
                     (hole((3.0, 1.9), upper_cm, "upper"), hole((3.0, 1.9), lower_cm, "lower", face="low top"))),)


def upper_and_lower(built):
    """The places of the upper and the lower face, by their roles."""
    faces = {role.hole_spec.kind: place for place, role in built.roles.items()}
    return faces["upper"], faces["lower"]


BUILDS = {
    "root bodies": lambda bodies: Recipe(0, bodies),
    "placed plates": lambda bodies: Recipe(0, bodies, ((("move", 30.0, 0.0, 0.0),),)),
    "placed and turned": lambda bodies: Recipe(0, bodies, ((("turn", 244.0, (0.0, 0.0, 1.0)),),), "nested",
                                               (("move", 0.0, 7.5, 0.0),)),
}


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("build_name", sorted(BUILDS))
def test_an_m8_through_two_touching_plates_is_drilled_and_tapped_through_both(workshop, mode, build_name):
    recipe = BUILDS[build_name](plates(0.68, 0.68))
    built = build(recipe, placed=build_name != "root bodies")
    upper, lower = upper_and_lower(built)
    made = run(workshop, mode, families=("tapping", "chamfer"), models=built.models)
    assert work_of(made, M8_DRILL) == [("true", sorted([upper, lower]))]
    assert work_of(made, M8_TAP) == [("false", sorted([upper, lower]))]
    # the centre drill and the chamfer work at the mouth alone
    assert work_of(made, CENTRE_TAPPED) == [("false", [upper])]
    assert [faces for _, faces in work_of(made, "Chamfer (G82) \u00f810.00mm")] == [[upper]]


# the bodies, the upper hole's drill, whether its tip goes through the bottom: across air longer than its point
# and margin it does; onto the narrower hole of the body below it stops there (tests/test_points_below.py)
OPENS_BELOW = [
    ("clevis, 11 over 6.6", clevis(1.1, 0.66), "Drill \u230011.00mm", "true"),
    ("cover 11 over a base's 6.6", plates(1.1, 0.66), "Drill \u230011.00mm", "false"),
    ("11 over 6.6 across a gap", plates(1.1, 0.66, gap=0.5), "Drill \u230011.00mm", "true"),
    ("11 over an M8 in the plate below", plates(1.1, 0.68), "Drill \u230011.00mm", "false"),
]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("name, bodies, drill, through", OPENS_BELOW, ids=[case[0] for case in OPENS_BELOW])
def test_a_wider_hole_over_another_body_or_air_is_drilled_through_its_own_material(workshop, mode, name, bodies,
                                                                                   drill, through):
    built = build(Recipe(0, bodies), placed=False)
    upper, _ = upper_and_lower(built)
    made = run(workshop, mode, families=("drilling", "tapping"), models=built.models)
    assert work_of(made, drill) == [(through, [upper])]
    assert not any("left uncut" in line for line in made.lines)


def test_a_counterbore_in_one_body_still_stops_at_its_seat(workshop):
    bodies = (BodySpec("Plate", "box", (0, 0, 0, 8, 3.8, 2.0),
                       (HoleSpec("top", (3.0, 1.9), ((1.1, 0.6), (0.66, None)), kind="counterbore"),)),)
    built = build(Recipe(0, bodies), placed=False)
    [seat] = [place for place, role in built.roles.items() if role.segment == 0]
    for mode in ("axis", "3+2"):
        assert work_of(run(workshop, mode, families=("drilling",), models=built.models),
                       "Drill \u230011.00mm") == [("false", [seat])]


STACKS = [
    ("one diameter through touching plates", plates(0.66, 0.66)),
    ("one diameter across a gap", plates(0.66, 0.66, gap=0.5)),
    ("a clevis of one diameter", clevis(0.66, 0.66)),
    ("M8 through both plates", plates(0.68, 0.68)),
    ("11 over 6.6", plates(1.1, 0.66)),
    ("a clevis, 11 over M6", clevis(1.1, 0.5)),
    ("6.6 over M6 across a gap", plates(0.66, 0.5, gap=0.5)),
    ("the upper plate shorter", plates(0.66, 0.66, upper_length=4.0)),
]


@pytest.mark.parametrize("name, bodies", STACKS, ids=[case[0] for case in STACKS])
def test_both_modes_make_the_same_work_on_a_stack(workshop, name, bodies):
    _, differences = modes_agree(workshop, models=build(Recipe(0, bodies), placed=False).models)
    assert differences == []


def test_the_faces_of_a_segment_are_told_to_the_builders(session, addin):
    # the analysis notes every face of the segment, the record's first: the run's builders take them all
    session.new_document()
    built = build(Recipe(0, plates(0.66, 0.66)), placed=False)
    import adsk.core
    notes = []
    [record] = addin._helper_analyze_all_holes(None, built.models, adsk.core.Vector3D.create(0, 0, 1),
                                                adsk.core.Matrix3D.create(), session.ui, notes=notes)
    [(kind, faces)] = [note for note in notes if note[0] == "segment_faces"]
    assert faces[0] is record["all_faces"][0]
    assert [face_place(face) for face in faces] == list(upper_and_lower(built))
