"""Behaviours of the reading of a hole that no other test held, each
written where a fault put into the reading once passed the whole suite:
what a fixed part costs in host calls, where the line of approach starts,
a ray the host casts only the other way, ..."""

import adsk.core
import adsk.fusion
import pytest
from both_ways import run
from simhost import parts

# The bench plate's kinds of hole: plain, counterbored, an M6 tap hole.
BENCH_KINDS = [[(0.8, None)], [(1.1, 0.6), (0.66, None)], [(0.5, None)]]


def bench_plate(holes, edge_order="top_first"):
    """The bench's plate (bench/analysis.py) of `holes` holes, each face's
    rims listed in `edge_order`."""
    per_row = max(1, int(holes ** 0.5))
    rows = -(-holes // per_row)
    body = parts.Design().root.box(0, 0, 0, 2.0 * per_row + 1, 2.0 * rows + 1, 2, name="Plate")
    for i in range(holes):
        body.hole(at=(1.5 + 2.0 * (i % per_row), 1.5 + 2.0 * (i // per_row)), face="top", segments=BENCH_KINDS[i % 3],
                  edge_order=edge_order)
    return body


def calls_of(session, analyse):
    session.host.calls.clear()
    found = analyse()
    return len(found or []), sum(session.host.calls.values())


# Host calls are the add-in's cost: a reading that asks the host more for
# the same records (a rim read where the wall's length places it) shows
# here, whatever it found. A change meant to cost more or less: measure it
# with bench/compare.py and set the figures anew.
@pytest.mark.parametrize("mode, edge_order, holes, calls", [
    ("axis", "top_first", 30, 1555), ("3+2", "top_first", 30, 1939),
    ("axis", "bottom_first", 30, 1935), ("3+2", "bottom_first", 30, 2369)])
def test_the_analysis_of_a_fixed_plate_makes_exactly_its_host_calls(session, addin, mode, edge_order, holes, calls):
    session.new_document()
    plate = bench_plate(holes, edge_order)
    z = adsk.core.Vector3D.create(0, 0, 1)
    if mode == "axis":
        def analyse():
            return addin._helper_analyze_all_holes(None, [plate.brep], z, adsk.core.Matrix3D.create(), None)
    else:
        if addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
        import iso_threads

        def analyse():
            return addin.hole_3x2.analyze_all_holes_3x2(None, [plate.brep], z, adsk.core.Matrix3D.create(), None,
                                                        iso_threads.ISO_THREAD_RANGES, obstacles=[])
    analyse()  # the simulator's index of the rays, built at the first cast
    assert calls_of(session, analyse) == (holes, calls)


# --- what stands in front of a mouth --------------------------------------------------------------

def plate_with_a_body_over(hole_at, gap_cm, thick_cm=2.0, *, fixture):
    """A 2 cm plate with a blind 6.6 mm hole at `hole_at` and a through 11 mm
    one beside it; a block `thick_cm` thick `gap_cm` over the blind hole's
    mouth, a body of the design or a fixture. Gives (models, fixtures)."""
    design = parts.Design()
    body = design.root.box(0, 0, 0, 12, 6, 2, name="Plate")
    body.hole(at=hole_at, face="top", segments=[(0.66, 1.0)], bottom="flat")
    body.hole(at=(9, 3), face="top", segments=[(1.1, None)])
    x, y = hole_at
    owner = parts.Design("Fixtures").root if fixture else design.root
    clamp = owner.box(x - 1, y - 1, 2 + gap_cm, x + 1, y + 1, 2 + gap_cm + thick_cm, name="Clamp")
    return [body.brep], [clamp.brep] if fixture else []


def made(run_):
    return sorted({op.name for op in run_.work if op.name.startswith("Drill")})


@pytest.mark.parametrize("mode", ["axis", "3+2"])
@pytest.mark.parametrize("fixture", [False, True], ids=["a body", "a fixture"])
@pytest.mark.parametrize("thick_cm", [0.7, 0.05])
def test_a_clamp_lying_on_a_mouth_stands_in_the_tools_way_however_thin(workshop, mode, fixture, thick_cm):
    """The line of approach starts a tenth of a millimetre beyond the mouth,
    not farther: a clamp lying over it whose top is 7 mm, or half a
    millimetre, above it blocks the hole."""
    models, fixtures = plate_with_a_body_over((3, 3), 0.0, thick_cm, fixture=fixture)
    done = run(workshop, mode, families=("drilling",), models=models, fixtures=fixtures)
    assert made(done) == ["Drill \u230011.00mm"]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
def test_a_ray_the_host_casts_only_the_other_way_still_meets_the_clamp_before_the_mouth(workshop, monkeypatch,
                                                                                      mode):
    """The hits of a ray cast backwards come in the host's order from its
    own start: read back to front, the clamp over the mouth is still the
    outermost face beyond it, and the floor of the hole below it."""
    models, fixtures = plate_with_a_body_over((3, 3), 0.5, fixture=False)
    cast = adsk.fusion.Component.findBRepUsingRay

    def upwards_refused(self, origin, direction, *args, **kwargs):
        if direction.z > 0:
            raise RuntimeError("3 : the ray could not be cast")
        return cast(self, origin, direction, *args, **kwargs)
    monkeypatch.setattr(adsk.fusion.Component, "findBRepUsingRay", upwards_refused)
    done = run(workshop, mode, families=("drilling",), models=models, fixtures=fixtures)
    assert made(done) == ["Drill \u230011.00mm"]


# --- what the walk and the far end tell ---------------------------------------------------------

def analysed_notes(addin, mode, models):
    """The notes the analysis of `mode` adds for the models."""
    notes = []
    z = adsk.core.Vector3D.create(0, 0, 1)
    if mode == "axis":
        addin._helper_analyze_all_holes(None, models, z, adsk.core.Matrix3D.create(), None, obstacles=[], notes=notes)
    else:
        if addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
        import iso_threads
        addin.hole_3x2.analyze_all_holes_3x2(None, models, z, adsk.core.Matrix3D.create(), None,
                                             iso_threads.ISO_THREAD_RANGES, obstacles=[], notes=notes)
    return notes


def kinds_of(notes):
    return sorted({note[0] for note in notes})


def plate_over_a_body(gap_cm, below_cm):
    """A 1 cm plate with a 6.6 mm through hole, `gap_cm` over a body
    `below_cm` thick that the hole's line meets."""
    design = parts.Design()
    body = design.root.box(0, 0, gap_cm + below_cm, 6, 6, gap_cm + below_cm + 1, name="Plate")
    body.hole(at=(3, 3), face="top", segments=[(0.66, None)])
    base = design.root.box(0, 0, 0, 6, 6, below_cm, name="Base")
    return [body.brep, base.brep]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
def test_a_gap_under_a_through_holes_exit_is_measured_to_the_body_below(session, addin, mode):
    """A 2 mm body 3 mm under the exit, and the same body touching it: the
    body below is no floor of the hole either way, and the note of what
    lies below the exit puts its material as far down as the gap."""
    session.new_document()
    for gap_cm in (0.3, 0.0):
        notes = analysed_notes(addin, mode, plate_over_a_body(gap_cm, 0.2))
        assert "floor" not in kinds_of(notes)
        below = [note for note in notes if note[0] == "below_bottom"]
        assert len(below) == 1 and not below[0][3]
        assert below[0][2] == pytest.approx(gap_cm, abs=1e-6)


def blind_over_grooved(gap_cm):
    """An upper plate with a blind 6.6 mm hole over, `gap_cm` below it, a
    lower plate with a 6.6 mm through hole past a 10 mm groove, on one line."""
    design = parts.Design()
    lower = design.root.box(0, 0, 0, 6, 6, 2, name="Lower")
    lower.hole(at=(3, 3), face="top", segments=[(0.66, 0.6), (1.0, 0.4), (0.66, None)])
    upper = design.root.box(0, 0, 2 + gap_cm, 6, 6, 3 + gap_cm, name="Upper")
    upper.hole(at=(3, 3), face="top", segments=[(0.66, 0.5)], bottom="flat")
    return [upper.brep, lower.brep]


@pytest.mark.parametrize("mode", ["axis", "3+2"])
def test_a_groove_under_another_holes_floor_is_not_told_with_the_hole_above_it(workshop, mode):
    """The blind hole above is made; the grooved hole below it, under
    material, is not, from either end: no groove is told of the hole made."""
    done = run(workshop, mode, families=("drilling",), models=blind_over_grooved(0.5))
    assert made(done) == ["Drill \u23006.60mm"]
    assert not [line for line in done.lines if "groove" in line]


def counterbore_through_two_blocks(face, axis):
    """Two touching blocks side by side along x, a counterbored 6.6 mm hole
    entered from `face` of the first one and going on through the other;
    the cylinders' axes point `axis` ("out" of the mouth or "in")."""
    design = parts.Design()
    a = design.root.box(0, 0, 0, 2, 6, 4, name="A")
    b = design.root.box(2, 0, 0, 4, 6, 4, name="B")
    first, second = (a, b) if face == "left" else (b, a)
    first.hole(at=(3, 2), face=face, segments=[(1.1, 0.6), (0.66, None)], axis=axis)
    second.hole(at=(3, 2), face=face, segments=[(0.66, None)], axis=axis)
    return [a.brep, b.brep]


@pytest.mark.parametrize("axis", ["out", "in"])
@pytest.mark.parametrize("face", ["left", "right"], ids=["-X", "+X"])
def test_a_counterbore_in_a_tilted_direction_stops_at_its_seat_over_a_hole_through_two_bodies(workshop, face, axis):
    """Walked from either end of its line, the counterbore's bottom is the
    seat in its own body, not where the two bodies meet: its drill stops
    there, and the hole's drill goes through both."""
    done = run(workshop, "3+2", families=("drilling",), models=counterbore_through_two_blocks(face, axis))
    drills = sorted((op.name, op.parameters.get("drillTipThroughBottom"), len(op.parameters["holeFaces"]))
                    for op in done.work if op.name.startswith("Drill"))
    assert drills == [("Drill \u230011.00mm", "false", 1), ("Drill \u23006.60mm", "true", 2)]
