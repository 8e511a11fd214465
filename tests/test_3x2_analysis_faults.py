"""Host faults while the 3+2 analysis reads a part: a hole the host cannot
tell of whole is left out and counted, never described as a different
hole; failures outside a face end the analysis with its message box."""

import math
from collections import Counter

import pytest
from every_direction import (RELIEF, UNCHECKED, UNDERCUT, UNREADABLE, analyse, clamp_at, described,  # noqa: F401
                             ma, plate, token, v)
from simhost import parts

import adsk.core


@pytest.mark.parametrize("member, times, told", [
    ("SurfaceEvaluator.getNormalAtPoint", 1, UNREADABLE),   # a face the host cannot describe
    ("Component.findBRepUsingRay", 2, UNCHECKED),           # a reach that cannot be tested, cast either way
])
def test_a_hole_the_host_cannot_tell_of_is_left_out_and_counted(ma, session, member, times, told):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    body.hole(at=(7, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    session.fail_next(member, times=times)
    notes = []
    assert len(analyse(ma, [body.brep], notes=notes)) == 1 and session.message_boxes == []
    assert notes == [told]


# Faults while the analysis reads a counterbore (three steps, the last
# through and tapped), its faces the body's 7th to 11th: a wall, a floor or a
# rim the host cannot give. (member, which use, mode)
COUNTERBORE_FAULTS = [
    ("SurfaceEvaluator.getNormalAtPoint", 1, "raise"),  # the widest wall: a hole wall or a boss?
    ("SurfaceEvaluator.getNormalAtPoint", 2, "falsy"),  # the middle wall
    ("Cylinder.axis", 1, "raise"),                      # the widest wall, not even placed: its circles place it
    ("Plane.surfaceType", 7, "raise"),                  # the first floor, of a kind not known
    ("Plane.surfaceType", 7, "falsy"),
    ("Plane.surfaceType", 9, "raise"),                  # the first floor again, when it joins the walls
    ("BRepEdge.faces", 1, "raise"),                     # a rim of the widest wall, when the walls are joined
]


@pytest.mark.parametrize("member, nth, mode", COUNTERBORE_FAULTS)
def test_a_fault_never_makes_a_counterbore_a_different_hole(ma, session, member, nth, mode):
    """The counterbore is left out whole and counted; without the wall or
    floor it would be a simple hole, drilled through its seat."""
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(1.5, 0.5), (1.02, 0.6), (0.5, None)])
    plain = body.hole(at=(7, 3), face="top", segments=[(0.8, None)])
    whole = analyse(ma, [body.brep])
    assert sorted(r["report_type_str"] for r in whole) == ["Counterbore (Thread: M6x1)", "Simple Hole"]
    session.fail(member, nth=session.uses(member) + nth, mode=mode)
    notes = []
    [record] = analyse(ma, [body.brep], notes=notes)
    assert described(record) == described(next(r for r in whole if token(r["all_faces"][0]) == token(plain.faces[0])))
    assert notes.count(UNREADABLE) >= 1 and session.message_boxes == []


def test_a_face_missing_from_its_body_leaves_every_hole_of_the_body_out(ma, session):
    # nothing tells where the face lay, nor whether it was a hole wall
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(1.5, 0.5), (1.02, 0.6), (0.5, None)])
    body.hole(at=(7, 3), face="top", segments=[(0.8, None)])
    other = parts.Design().root.box(20, 0, 0, 30, 8, 2)
    other.hole(at=(23, 3), face="top", segments=[(0.8, None)])
    session.fail("BRepFaces.item", nth=session.uses("BRepFaces.item") + 7, mode="falsy")   # the widest wall
    notes = []
    [record] = analyse(ma, [body.brep, other.brep], notes=notes)
    assert record["all_faces"][0].body.entityToken == other.brep.entityToken
    # the body's two holes, and the face that may have been a third
    assert notes == [UNREADABLE] * 3


def counterbores_and_plain_holes():
    _, body = plate()
    body.hole(at=(2, 3), face="top", segments=[(1.02, 0.6), (0.66, None)])
    body.hole(at=(5, 3), face="top", segments=[(1.1, 0.6), (0.66, 0.8)], bottom="cone", axis="in",
              edge_order="bottom_first")
    body.hole(at=(8, 3), face="top", segments=[(0.8, None)], edge_order="bottom_first")
    body.hole(at=(4, 1), face="front", segments=[(0.68, 1.0)], bottom="flat")
    return body, [clamp_at(8, 3, -1.5)]


def undercuts_and_reliefs():
    # the relief clamped at its top mouth is made from its bottom one; the back counterbore's narrow
    # part from the top, its counterbore from below
    _, body = plate()
    body.hole(at=(2, 3), face="top", segments=UNDERCUT, bottom="flat", axis="in")
    body.hole(at=(5, 3), face="top", segments=RELIEF, edge_order="bottom_first")
    body.hole(at=(8, 3), face="top", segments=[(0.5, 1.2), (1.0, None)])
    body.hole(at=(4, 1), face="front", segments=UNDERCUT, bottom="flat", edge_faces="cylinder_last")
    return body, [clamp_at(5, 3, 2.5)]


def axis_line(face):
    """A cylinder's axis line: its direction up to sign and its point
    nearest the origin, rounded."""
    cylinder = face.geometry
    a, o = cylinder.axis, cylinder.origin
    length = math.sqrt(a.x ** 2 + a.y ** 2 + a.z ** 2)
    unit = [c / length for c in (a.x, a.y, a.z)]
    if next(c for c in unit if abs(c) > 1e-9) < 0:
        unit = [-c for c in unit]
    along = o.x * unit[0] + o.y * unit[1] + o.z * unit[2]
    nearest = (o.x - along * unit[0], o.y - along * unit[1], o.z - along * unit[2])
    return tuple(round(c, 6) + 0.0 for c in (*unit, *nearest))


def holes_past_grooves():
    # each open at both ends: two records each, nothing told
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(1.0, 0.8), (1.2, 0.4), (1.0, None)], axis="in")
    body.hole(at=(7, 3), face="top", segments=[(0.66, 0.6), (1.0, 0.5), (0.66, None)], edge_order="bottom_first")
    body.hole(at=(5, 1), face="front", segments=[(0.5, 3.0), (1.0, 1.0), (0.5, None)], edge_faces="cylinder_last")
    return body, []


@pytest.mark.parametrize("part, holes", [(counterbores_and_plain_holes, 4), (undercuts_and_reliefs, 5),
                                         (holes_past_grooves, 6)])
def test_every_single_fault_leaves_holes_out_and_never_changes_them(ma, session, part, holes):
    """A sweep: each use of each member the analysis makes, raising and
    giving nothing, one at a time."""
    body, obstacles = part()
    import iso_threads
    arguments = (None, [body.brep], v(0, 0, 1), adsk.core.Matrix3D.create(), session.ui, iso_threads.ISO_THREAD_RANGES)

    def records(notes=None):
        found = ma.analyze_all_holes_3x2(*arguments, obstacles=obstacles, notes=notes) or []
        return found, session.host.calls.copy()

    before = session.host.calls.copy()
    fault_free = []
    found, after = records(fault_free)
    used = after - before
    whole = {described(r) for r in found}
    assert len(whole) == holes
    # the records of one hole (one from each end of a hole past a groove) share its axis line
    hole_of = {described(r): axis_line(r["all_faces"][0]) for r in found}
    different = []
    for member, uses in sorted(used.items()):
        for nth in range(1, uses + 1):
            for mode in ("raise", "falsy"):
                boxes = len(session.message_boxes)
                session.fail(member, nth=session.uses(member) + nth, mode=mode)
                notes = []
                made = {described(r) for r in records(notes)[0]}
                ended = len(session.message_boxes) > boxes              # the analysis' own failure box
                # what the fault-free run tells too says nothing of the fault
                told = Counter(map(repr, notes)) - Counter(map(repr, fault_free))
                lost = {hole_of[record] for record in whole - made}
                if not made <= whole or not (ended or sum(told.values()) >= len(lost)):
                    different.append((member, nth, mode))
    assert different == []


# the analysis's own uses: the setup's axis made for the call comes first
@pytest.mark.parametrize("member, nth", [("Point3D.create", 1), ("Vector3D.create", 2)])
def test_a_ray_that_could_not_be_aimed_tests_nothing(ma, session, member, nth):
    # a ray with no start or no direction, either way along its line, is cast nowhere: nothing on
    # its line is known free
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    session.fail(member, nth=session.uses(member) + nth, times=2, mode="falsy")
    notes = []
    assert analyse(ma, [body.brep], obstacles=[clamp_at(3, 3, 2.5)], notes=notes) is None and notes == [UNCHECKED]


# Holes on one axis line share its ray: when it cannot be cast, or a face it met cannot be placed, each
# hole the line may hold is told; walls meeting in a shoulder of one body are one hole.
FACE_TO_FACE = [("top", [(0.6, 0.8)]), ("bottom", [(0.6, 0.8)])]   # two blind holes, 4 mm of material between
COUNTERBORED = [("top", [(1.1, 0.6), (0.66, 0.8)])]


@pytest.mark.parametrize("holes, member, times, told", [
    (FACE_TO_FACE, "Component.findBRepUsingRay", 2, [UNCHECKED] * 2),
    (FACE_TO_FACE, "ObjectCollection.item", 1, [UNREADABLE] * 2),     # where the first floor was met
    (COUNTERBORED, "Component.findBRepUsingRay", 2, [UNCHECKED]),
    (COUNTERBORED, "ObjectCollection.item", 1, [UNREADABLE]),
], ids=["face to face, no ray", "face to face, a hit unread", "counterbore, no ray", "counterbore, a hit unread"])
def test_a_line_left_out_is_told_for_each_hole_it_may_hold(ma, session, holes, member, times, told):
    _, body = plate()
    for face, segments in holes:
        body.hole(at=(3, 3), face=face, segments=segments, bottom="flat")
    assert len(analyse(ma, [body.brep])) == len(holes)
    session.fail_next(member, times=times)
    notes = []
    assert analyse(ma, [body.brep], notes=notes) is None and notes == told and session.message_boxes == []


@pytest.mark.parametrize("threads, reason", [({"M1": (1.0,)}, "its row for M1 has no tap-hole band of two numbers"),
                                             (object(), "it is no table of thread designations and their rows")])
def test_a_broken_thread_table_ends_the_analysis(ma, session, threads, reason):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    assert analyse(ma, [body.brep], threads=threads) is None
    [(text, title)] = session.message_boxes
    assert text.startswith("3+2 Hole Analysis Failed:\nThe thread table ") and reason in text and title is None
    assert "Traceback" not in text


def test_thread_bands_are_widened_and_the_first_row_wins(ma):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    rows = {"A": (6.00001, 6.5, None, 7, 1), "B": (5.0, 6.0, None, 6, 1), "C": (5.5, 6.2, None, 6, 1)}
    [record] = analyse(ma, [body.brep], threads=rows)
    assert record["thread_designation"] == "A" and record["thread_data"] is rows["A"]
    # a row whose lower bound misses is not read further
    [record] = analyse(ma, [body.brep], threads={"short": (9.0,), "B": rows["B"]})
    assert record["thread_designation"] == "B"


def test_failures_outside_a_face_end_the_analysis(ma, session):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.6, 1.0)], bottom="flat")
    session.fail_next("BRepFace.entityToken")
    assert analyse(ma, [body.brep]) is None
    assert session.message_boxes[0][0].startswith("3+2 Hole Analysis Failed:\n")
    with pytest.raises(AttributeError):                        # a failure box that cannot be shown
        analyse(ma, [body.brep], threads=object(), ui=object())
