"""The entry direction of a hole in every direction: the face at a rim that
tells the side a tool comes from, whichever rim or face the host lists first."""

import math

import pytest
from every_direction import (CONE, CYLINDER, PLANE, TORUS, entry, kind, ma, p, plate, signs, token, v)  # noqa: F401  (ma: a fixture)
from simhost import parts

import adsk.core

@pytest.mark.parametrize("options, direction, decider", [
    # the face the hole is drilled into decides at the first rim, whichever way the axis points
    (dict(segments=[(0.8, 1.0)], bottom="flat"), (0.0, 0.0, 1.0), "top"),
    (dict(segments=[(0.8, 1.0)], bottom="flat", axis="in"), (0.0, 0.0, 1.0), "top"),
    # a through hole between two parallel planes: the rim the face lists first decides
    (dict(segments=[(0.8, None)]), (0.0, 0.0, 1.0), "top"),
    (dict(segments=[(0.8, None)], edge_order="bottom_first"), (0.0, 0.0, -1.0), "bottom"),
    # a countersink (non-planar) met first loses to the planar floor met later
    (dict(segments=[(0.8, 1.0)], bottom="flat", countersink=(1.2, 90)), (0.0, 0.0, 1.0), "floor"),
    # two non-planar rims: the first met wins, countersink or drill point
    (dict(segments=[(0.8, 1.0)], bottom="cone", countersink=(1.2, 90)), (0.0, 0.0, 1.0), "countersink"),
    (dict(segments=[(0.8, 1.0)], bottom="cone", countersink=(1.2, 90), edge_order="bottom_first"),
     (0.0, 0.0, 1.0), "point"),
    # a fillet meets the wall at a right angle to the axis and cannot tell: the floor does
    (dict(segments=[(0.8, 1.0)], bottom="flat", fillet=0.2), (0.0, 0.0, 1.0), "floor"),
    # through and filleted: the exit face is the only plane at a rim
    (dict(segments=[(0.8, None)], fillet=0.2), (0.0, 0.0, -1.0), "bottom"),
])
def test_entry_direction_at_planar_conical_and_filleted_rims(ma, options, direction, decider):
    _, body = plate()
    hole = body.hole(at=(3, 3), face="top", **options)
    found, face = entry(ma, hole.faces[0])
    assert found == direction
    faces = {"top": body.face("top"), "bottom": body.face("bottom")}
    if decider in faces:
        assert token(face) == token(faces[decider])
    else:
        assert kind(face) == {"floor": PLANE, "countersink": CONE, "point": CONE}[decider]
        assert token(face) not in (token(body.face("top")), token(body.face("bottom")))
        assert (face.pointOnFace.z > 1.5) is (decider == "countersink")


@pytest.mark.parametrize("face, at, axis, direction, label", [
    ("bottom", (3, 3), "out", (0.0, 0.0, -1.0), "-Z"),
    ("bottom", (3, 3), "in", (0.0, 0.0, -1.0), "-Z"),
    ("left", (3, 1), "out", (-1.0, 0.0, 0.0), "-X"),
    ("right", (3, 1), "in", (1.0, 0.0, 0.0), "+X"),
    ("front", (3, 1), "out", (0.0, -1.0, 0.0), "-Y"),
    ("back", (3, 1), "out", (0.0, 1.0, 0.0), "+Y"),
])
def test_entry_from_the_bottom_and_the_sides(ma, face, at, axis, direction, label):
    _, body = plate()
    hole = body.hole(at=at, face=face, segments=[(0.5, 0.6)], bottom="flat", axis=axis)
    found, decider = entry(ma, hole.faces[0])
    assert found == direction and ma.axis_label(found) == label
    assert token(decider) == token(body.face(face))


def test_a_negated_axis_gives_unsigned_zeros(ma):
    """A direction's zero has no sign, however the hole's axis was drawn:
    one direction, one folder name."""
    design = parts.Design()
    flat = design.root.box(0, 0, 0, 10, 8, 2)
    hole = flat.hole(at=(3, 3), face="top", segments=[(0.8, None)], edge_order="bottom_first")
    assert signs(entry(ma, hole.faces[0])[0]) == (1, 1, -1)
    tilted = design.root.box(20, 0, 0, 30, 8, 2, place=parts.rotation(45, (0, 1, 0), (20, 0, 0)))
    top = tilted.face("top").pointOnFace
    hole = tilted.hole(at=(top.x, top.y, top.z), segments=[(0.8, None)], edge_order="bottom_first")
    found, _ = entry(ma, hole.faces[0])
    assert found == (-0.707, 0.0, -0.707) and signs(found) == (-1, 1, -1)
    assert ma.axis_label(found) == "(-0.71,0.00,-0.71)"


def test_inclined_and_compound_angle_faces(ma):
    design = parts.Design()
    wedge = design.root.wedge(0, 0, 0, 10, 8, 4, bevel=(2, 2))
    hole = wedge.hole(at=(9, 4, 3), segments=[(0.4, 0.5)], bottom="flat", axis="in")
    found, decider = entry(ma, hole.faces[0])
    assert found == (0.707, 0.0, 0.707) and ma.axis_label(found) == "(0.71,0.00,0.71)"
    assert token(decider) == token(wedge.face("bevel"))
    turned = design.root.wedge(20, 0, 0, 26, 4, 4, bevel=(2, 2), place=parts.rotation(30, (0, 0, 1), (20, 0, 0)))
    bevel = turned.face("bevel")
    at = bevel.pointOnFace
    hole = turned.hole(at=(at.x, at.y, at.z), segments=[(0.5, 0.8)], bottom="cone")
    found, decider = entry(ma, hole.faces[0])
    assert found == (0.612, 0.354, 0.707) and ma.axis_label(found) == "(0.61,0.35,0.71)"
    assert token(decider) == token(bevel)


def test_no_circle_or_only_cylinders_give_none(ma):
    _, body = plate()
    slot = body.slot((5, 6), (8, 6), 0.6, face="top")
    assert entry(ma, slot.faces[0]) is None                  # arcs and lines only
    split = body.hole(at=(2, 2), face="top", segments=[(0.6, 0.5), (0.6, 0.5)], bottom="flat")
    upper, lower = split.faces
    assert entry(ma, upper)[0] == (0.0, 0.0, 1.0)
    halves = body.hole(at=(7, 2), face="top", segments=[(0.6, 1.0)], bottom="flat", halves=True)
    assert entry(ma, halves.faces[0]) is None                 # its rims are arcs


def test_a_rim_that_cannot_be_read_is_passed_over(session, ma):
    _, body = plate()
    hole = body.hole(at=(3, 3), face="top", segments=[(0.8, None)])
    session.fail_next("BRepEdge.faces")                       # the first rim's faces
    assert entry(ma, hole.faces[0])[0] == (0.0, 0.0, -1.0)
    session.fail_next("BRepFace.evaluator")
    assert entry(ma, hole.faces[0])[0] == (0.0, 0.0, -1.0)
    with pytest.raises(AttributeError):
        ma._find_entry_direction(hole.faces[0], None)          # the axis itself is not guarded


class FakeCollection:
    """The host's collection shape: `count` and `item(i)`."""

    def __init__(self, items):
        self._items = list(items)
        self.count = len(self._items)

    def item(self, index):
        return self._items[index]


class FakeFace:
    """A face for the threshold cases no real part has."""

    def __init__(self, token, surface_type, normal=None, edges=()):
        self.entityToken = token
        self.geometry = type("G", (), {"surfaceType": surface_type})()
        self.edges = FakeCollection(edges)
        self._normal = normal

    @property
    def evaluator(self):
        normal = self._normal
        return type("E", (), {"getNormalAtPoint": lambda _, point: (normal is not None, normal)})()


class FakeEdge:
    def __init__(self, faces):
        self.geometry = type("C", (), {"curveType": adsk.core.Curve3DTypes.Circle3DCurveType})()
        self.faces = FakeCollection(faces)
        self.pointOnEdge = p(0, 0, 0)


@pytest.mark.parametrize("normal, decides", [((0.0, 0.0, 0.1), True), ((0.0, 0.0, -0.1), True),
                                             ((0.0, math.sqrt(1 - 0.0999 ** 2), 0.0999), False), (None, False)])
def test_the_deciding_threshold_and_missing_normals(ma, normal, decides):
    neighbour = FakeFace("n", CONE, None if normal is None else v(*normal))
    later = FakeFace("m", TORUS, v(0, 0, -1))
    segment = FakeFace("s", CYLINDER, edges=[FakeEdge([FakeFace("s", CYLINDER), neighbour, later])])
    found, face = ma._find_entry_direction(segment, type("Cyl", (), {"axis": v(0, 0, 1)})())
    assert face is (neighbour if decides else later)
    assert found == ((0.0, 0.0, 1.0 if normal[2] > 0 else -1.0) if decides else (0.0, 0.0, -1.0))

