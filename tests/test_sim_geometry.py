"""The simulated host's geometry: matrix algebra, B-rep normals, proxies,
entity identity and ray casting, on parts made with simhost.parts."""

import math

import pytest

import adsk.core
import adsk.fusion
from adsk import _host
from simhost import parts

FACES = adsk.fusion.BRepEntityTypes.BRepFaceEntityType
P = adsk.core.Point3D.create
V = adsk.core.Vector3D.create


@pytest.fixture(autouse=True)
def fresh_host(monkeypatch):
    monkeypatch.setattr(_host, "current", _host.Host())
    return _host.current


def xyz(obj):
    return (round(obj.x, 9) + 0.0, round(obj.y, 9) + 0.0, round(obj.z, 9) + 0.0)


def cast(component, origin, direction):
    return component.findBRepUsingRay(P(*origin), V(*direction), FACES)


def plate_with_hole(**hole_options):
    design = parts.Design()
    plate = design.root.box(0, 0, 0, 10, 8, 2, name="Plate")
    options = dict(at=(3, 4), face="top", segments=[(1.0, None)])
    options.update(hole_options)
    return design, plate, plate.hole(**options)


def surface_type(face):
    return face.geometry.surfaceType


# ---------------------------------------------------------------- matrices

S45 = math.sqrt(0.5)


def rot_z_90():
    return parts.rotation(90, (0, 0, 1))


@pytest.mark.parametrize("first, then, point, expected", [
    (parts.translation(1, 0, 0), rot_z_90(), (0, 0, 0), (0, 1, 0)),
    (rot_z_90(), parts.translation(1, 0, 0), (0, 0, 0), (1, 0, 0)),
    (rot_z_90(), parts.translation(1, 0, 0), (1, 0, 0), (1, 1, 0)),
    (parts.translation(0, 0, 2), parts.rotation(90, (1, 0, 0)), (0, 1, 0), (0, -2, 1)),
])
def test_transform_by_applies_self_first_then_the_argument(first, then, point, expected):
    m = first.copy()
    assert m.transformBy(then) is True
    p = P(*point)
    assert p.transformBy(m) is True
    assert xyz(p) == expected


def test_invert_gives_the_hand_computed_inverse():
    m = rot_z_90()
    m.translation = V(1, 2, 3)
    inverse = m.copy()
    assert inverse.invert() is True
    for world, local in (((1, 2, 3), (0, 0, 0)), ((1, 3, 3), (1, 0, 0)), ((0, 2, 3), (0, 1, 0))):
        p = P(*world)
        p.transformBy(inverse)
        assert xyz(p) == local
    assert [round(inverse.getCell(r, 3), 9) + 0.0 for r in range(3)] == [-2.0, 1.0, -3.0]
    product = m.copy()
    product.transformBy(inverse)
    assert product.isEqualTo(adsk.core.Matrix3D.create())


def test_singular_matrix_does_not_invert():
    m = adsk.core.Matrix3D.create()
    m.setCell(2, 2, 0.0)
    assert m.invert() is False
    assert m.getCell(2, 2) == 0.0


def test_coordinate_system_round_trip_and_vectors_ignore_translation():
    m = adsk.core.Matrix3D.create()
    assert m.setWithCoordinateSystem(P(5, 0, 0), V(0, 1, 0), V(0, 0, 1), V(1, 0, 0)) is True
    origin, x_axis, y_axis, z_axis = m.getAsCoordinateSystem()
    assert [xyz(v) for v in (origin, x_axis, y_axis, z_axis)] == [
        (5, 0, 0), (0, 1, 0), (0, 0, 1), (1, 0, 0)]
    assert m.getCell(0, 3) == 5.0
    v = V(0, 0, 1)
    v.transformBy(m)
    assert xyz(v) == (1, 0, 0)
    p = P(0, 0, 1)
    p.transformBy(m)
    assert xyz(p) == (6, 0, 0)


def test_vector_operations_in_place_and_fresh():
    v = V(3, 0, 4)
    assert v.length == 5.0
    assert v.normalize() is True and xyz(v) == (0.6, 0, 0.8)
    assert V(0, 0, 0).normalize() is False
    assert xyz(V(1, 0, 0).crossProduct(V(0, 1, 0))) == (0, 0, 1)
    assert V(1, 0, 0).angleTo(V(0, 2, 0)) == pytest.approx(math.pi / 2)
    assert V(0, 0, 2).isParallelTo(V(0, 0, -1)) and not V(0, 0, 1).isParallelTo(V(0, 1, 1))
    w = V(1, 1, 1)
    assert w.scaleBy(2) is True and w.subtract(V(1, 1, 1)) is True and xyz(w) == (1, 1, 1)
    assert xyz(P(1, 1, 1).vectorTo(P(2, 3, 4))) == (1, 2, 3)


def test_getters_hand_out_fresh_objects_so_the_model_stays_intact():
    _, _, hole = plate_with_hole()
    face = hole.faces[0]
    axis = face.geometry.axis
    axis.scaleBy(-7)
    center = adsk.core.Circle3D.cast(face.edges.item(0).geometry).center
    center.translateBy(V(100, 0, 0))
    assert xyz(face.geometry.axis) == (0, 0, 1)
    assert xyz(adsk.core.Circle3D.cast(face.edges.item(0).geometry).center) == (3, 4, 2)


def test_members_count_under_the_objects_own_class(fresh_host):
    _, _, hole = plate_with_hole()
    cylinder = adsk.core.Cylinder.cast(hole.faces[0].geometry)
    cylinder.radius
    cylinder.radius
    adsk.core.Matrix3D.create()
    assert fresh_host.calls["Cylinder.radius"] == 2
    assert fresh_host.calls["Cylinder.cast"] == 1
    assert fresh_host.calls["Matrix3D.create"] == 1
    assert adsk.core.Cylinder.cast(hole.faces[0].edges.item(0).geometry) is None
    fresh_host.fail("BRepFace.geometry", nth=fresh_host.calls["BRepFace.geometry"] + 2)
    hole.faces[0].geometry
    with pytest.raises(_host.SimulatedFailure):
        hole.faces[0].geometry


# ---------------------------------------------------------------- normals

def normal_at_point_on(face):
    ok, normal = face.evaluator.getNormalAtPoint(face.pointOnFace)
    assert ok is True
    return xyz(normal)


@pytest.mark.parametrize("name, expected", [
    ("top", (0, 0, 1)), ("bottom", (0, 0, -1)), ("left", (-1, 0, 0)),
    ("right", (1, 0, 0)), ("front", (0, -1, 0)), ("back", (0, 1, 0)),
])
def test_box_face_normals_point_out_of_the_material(name, expected):
    design = parts.Design()
    body = design.root.box(0, 0, 0, 4, 3, 2)
    assert normal_at_point_on(body.face(name)) == expected


def test_wall_normals_point_out_of_the_material():
    design = parts.Design()
    plate = design.root.box(0, 0, 0, 10, 8, 2)
    hole = plate.hole(at=(3, 4), face="top", segments=[(1.2, 0.5), (0.6, 1.0)], bottom="cone")
    boss = plate.boss(at=(7, 4), face="top", diameter=1.0, height=1.0)
    for face in hole.faces:
        p = face.pointOnFace
        ok, normal = face.evaluator.getNormalAtPoint(p)
        towards_axis = V(3 - p.x, 4 - p.y, 0)
        assert normal.dotProduct(towards_axis) == pytest.approx(towards_axis.length)
        assert face.isParamReversed is True
    wall = boss.faces[0]
    p = wall.pointOnFace
    _, normal = wall.evaluator.getNormalAtPoint(p)
    assert normal.dotProduct(V(p.x - 7, p.y - 4, 0)) == pytest.approx(0.5)
    body = plate.brep
    kinds = {surface_type(f): f for f in body.faces if surface_type(f) != 1}
    cone = kinds[adsk.core.SurfaceTypes.ConeSurfaceType]
    assert normal_at_point_on(cone)[2] == pytest.approx(math.sin(math.radians(59)))
    shoulders = [f for f in body.faces
                 if surface_type(f) == 0 and abs(f.area - math.pi * 0.27) < 1e-9]
    assert [normal_at_point_on(f) for f in shoulders] == [(0, 0, 1)]


def test_proxy_normals_follow_the_occurrence_transform():
    design = parts.Design()
    part = parts.Part("Part")
    body = part.box(0, 0, 0, 4, 3, 2)
    occurrence = design.root.occurrence(part, parts.rotation(90, (1, 0, 0)))
    top = body.face("top").createForAssemblyContext(occurrence)
    assert normal_at_point_on(top) == (0, -1, 0)
    assert xyz(top.pointOnFace)[1] == -2


# ---------------------------------------------------------------- topology

def test_faces_reached_two_ways_are_different_objects_with_one_token():
    _, plate, hole = plate_with_hole()
    wall = hole.faces[0]
    mouth = wall.edges.item(0)
    via_edge = [f for f in mouth.faces if f.entityToken == wall.entityToken]
    assert len(via_edge) == 1 and via_edge[0] is not wall
    again = plate.brep.faces
    assert again.item(6) is not again.item(6)
    assert again.item(6).entityToken == again.item(6).entityToken
    assert wall.body.entityToken == plate.brep.entityToken
    assert {f.entityToken for f in mouth.faces} == {wall.entityToken, plate.face("top").entityToken}


def test_proxies_carry_their_context_and_placed_geometry():
    design = parts.Design()
    fixture, clamp = parts.Part("Fixture"), parts.Part("Clamp")
    base = fixture.box(0, 0, 0, 1, 1, 1)
    jaw = clamp.cylinder((0, 0, 0), (0, 0, 1), 0.5, 2)
    fixture.occurrence(clamp, parts.translation(0, 0, 1))
    outer = design.root.occurrence(fixture, parts.translation(10, 0, 0))
    [proxy] = outer.bRepBodies
    assert proxy.assemblyContext.entityToken == outer.entityToken
    assert proxy.nativeObject.entityToken == base.brep.entityToken != proxy.entityToken
    assert base.brep.assemblyContext is None and base.brep.nativeObject is None
    [child] = outer.childOccurrences
    assert xyz(child.transform.translation) == (10, 0, 1)
    assert child.assemblyContext.entityToken == outer.entityToken
    wall = child.bRepBodies.item(0).faces.item(0)
    assert xyz(wall.geometry.origin) == (10, 0, 1)
    assert xyz(jaw.brep.faces.item(0).geometry.origin) == (0, 0, 0)
    assert proxy.parentComponent.name == "Fixture"
    with pytest.raises(TypeError):
        outer.createForAssemblyContext(adsk.core.Matrix3D.create())
    with pytest.raises(RuntimeError):
        jaw.brep.createForAssemblyContext(outer)
    made = base.brep.createForAssemblyContext(outer)
    assert made.entityToken == proxy.entityToken
    assert proxy.createForAssemblyContext(outer) is None         # a proxy is not the native object
    assert child.createForAssemblyContext(outer) is None


@pytest.mark.parametrize("options, first_circle_z, mouth_faces", [
    ({}, 2, ["Cylinder", "Plane"]),
    ({"edge_order": "bottom_first"}, 0, ["Cylinder", "Plane"]),
    ({"edge_faces": "cylinder_last"}, 2, ["Plane", "Cylinder"]),
    ({"seam": "first", "edge_order": "bottom_first"}, 0, ["Cylinder", "Plane"]),
])
def test_edge_order_and_edge_face_order_are_settable(options, first_circle_z, mouth_faces):
    _, _, hole = plate_with_hole(**options)
    edges = list(hole.faces[0].edges)
    circles = [e for e in edges if e.geometry.curveType == adsk.core.Curve3DTypes.Circle3DCurveType]
    assert len(circles) == 2
    assert adsk.core.Circle3D.cast(circles[0].geometry).center.z == first_circle_z
    mouth = [e for e in circles if e.geometry.center.z == 2][0]
    assert [type(f.geometry).__name__ for f in mouth.faces] == mouth_faces
    if "seam" in options:
        assert edges[0].geometry.curveType == adsk.core.Curve3DTypes.Line3DCurveType
        assert [f.entityToken for f in edges[0].faces] == [hole.faces[0].entityToken] * 2


@pytest.mark.parametrize("build, cylinders, circle_edges_per_cylinder", [
    (lambda body: body.hole(at=(3, 4), face="top", segments=[(1, None)], halves=True), 2, 0),
    (lambda body: body.hole(at=(3, 4), face="top", segments=[(1, 1), (1, None)]), 2, 2),
    (lambda body: body.slot((2, 4), (5, 4), 1.0, face="top"), 2, 0),
    (lambda body: body.hole(at=(3, 4), face="top", segments=[(1, 1)], bottom="flat",
                            countersink=(1.6, 90)), 1, 2),
])
def test_split_and_partial_cylinders(build, cylinders, circle_edges_per_cylinder):
    design = parts.Design()
    body = design.root.box(0, 0, 0, 10, 8, 2)
    build(body)
    walls = [f for f in body.brep.faces
             if surface_type(f) == adsk.core.SurfaceTypes.CylinderSurfaceType]
    assert len(walls) == cylinders
    for wall in walls:
        circles = [e for e in wall.edges
                   if e.geometry.curveType == adsk.core.Curve3DTypes.Circle3DCurveType]
        assert len(circles) == circle_edges_per_cylinder
        for edge in wall.edges:
            assert wall.entityToken in [f.entityToken for f in edge.faces]


S = math.sqrt(0.5)


@pytest.mark.parametrize("face, at, axis, outward", [
    ("top", (3, 4), "out", (0, 0, 1)),
    ("top", (3, 4), "in", (0, 0, 1)),
    ("front", (3, 2), "out", (0, -1, 0)),
    ("left", (4, 2), "in", (-1, 0, 0)),
    (None, (9, 4, 3), "out", (S, 0, S)),
])
def test_holes_drill_into_any_planar_face_along_its_inward_normal(face, at, axis, outward):
    design = parts.Design()
    wedge = design.root.wedge(0, 0, 0, 10, 8, 4, bevel=(2, 2))
    hole = wedge.hole(at=at, face=face, segments=[(0.4, 0.5)], bottom="flat", axis=axis)
    wall = hole.faces[0]
    sign = 1 if axis == "out" else -1
    assert wall.geometry.axis.dotProduct(V(*outward)) == pytest.approx(sign)
    mouth = adsk.core.Circle3D.cast(wall.edges.item(0).geometry).center
    assert xyz(mouth) == pytest.approx(hole.center)
    start = mouth.copy()
    start.translateBy(V(*(0.01 * c for c in outward)))
    assert cast(design.rootComponent, xyz(start), outward).count == 0
    inward = tuple(-c for c in outward)
    [floor, *_] = cast(design.rootComponent, xyz(start), inward)
    assert normal_at_point_on(floor) == pytest.approx(outward)
    assert mouth.distanceTo(floor.pointOnFace) == pytest.approx(0.5)


def test_face_areas():
    design = parts.Design()
    body = design.root.box(0, 0, 0, 10, 8, 2)
    hole = body.hole(at=(3, 4), face="top", segments=[(1.0, 0.5), (0.6, None)])
    assert body.face("top").area == pytest.approx(80 - math.pi * 0.25)
    assert body.face("bottom").area == pytest.approx(80 - math.pi * 0.09)
    assert [f.area for f in hole.faces] == pytest.approx([math.pi * 0.5, math.pi * 0.6 * 1.5])


def test_a_filleted_mouth_is_a_quarter_torus():
    design, plate, hole = plate_with_hole(segments=[(0.8, 1.0)], bottom="flat", fillet=0.2)
    [torus] = [f for f in plate.brep.faces if surface_type(f) == adsk.core.SurfaceTypes.TorusSurfaceType]
    ring = adsk.core.Torus.cast(torus.geometry)
    assert (ring.majorRadius, ring.minorRadius) == pytest.approx((0.6, 0.2))
    assert (xyz(ring.origin), xyz(ring.axis)) == ((3, 4, 1.8), (0, 0, 1))
    assert torus.area == pytest.approx(math.pi ** 2 * 0.2 * 0.6 - 2 * math.pi * 0.04)
    assert plate.face("top").area == pytest.approx(80 - math.pi * 0.36)
    # tangent to the top face at its outer rim and to the wall at its inner rim
    outer, inner = [e for e in torus.edges]
    assert [f.entityToken for f in inner.faces] == [hole.faces[0].entityToken, torus.entityToken]
    assert normal_at_point_on(torus) == pytest.approx((0, -S45, S45))
    _, at_wall = torus.evaluator.getNormalAtPoint(inner.pointOnEdge)
    _, at_top = torus.evaluator.getNormalAtPoint(outer.pointOnEdge)
    assert xyz(at_top) == (0, 0, 1) and at_wall.z == pytest.approx(0)
    # a ray across the mouth, just below the top, crosses the fillet once (each face once)
    hits = cast(design.rootComponent, (0.5, 4, 1.95), (1, 0, 0))
    assert [surface_type(f) for f in hits] == [adsk.core.SurfaceTypes.TorusSurfaceType, 0]
    assert cast(design.rootComponent, above_mouth(hole), (0, 0, 1)).count == 0


def test_a_placed_body_turns_its_faces_to_compound_angles():
    design = parts.Design()
    wedge = design.root.wedge(0, 0, 0, 6, 4, 4, bevel=(2, 2), place=parts.rotation(30, (0, 0, 1)))
    normal = normal_at_point_on(wedge.face("bevel"))
    assert normal == pytest.approx((S45 * math.cos(math.radians(30)), S45 * math.sin(math.radians(30)), S45))
    at = wedge.face("bevel").pointOnFace
    hole = wedge.hole(at=(at.x, at.y, at.z), segments=[(0.5, 0.8)], bottom="flat")
    assert xyz(hole.faces[0].geometry.axis) == pytest.approx(normal)
    assert cast(design.rootComponent, tuple(c + 0.01 * n for c, n in zip(hole.center, normal)), normal).count == 0


@pytest.mark.parametrize("call", [
    lambda body: body.hole(at=(0.2, 4), face="top", segments=[(1, None)]),
    lambda body: body.hole(at=(3, 4), face="top", segments=[(1, 1)], countersink=(1.4, 90), fillet=0.1),
    lambda body: body.hole(at=(3, 4), face="top", segments=[(1, 1)], fillet=0),
    lambda body: body.hole(at=(3, 4), face="top", segments=[(1, 1)], bottom="cone", axis="up"),
    lambda body: body.hole(at=(3, 4), face="top", segments=[(1, 3)], bottom="flat"),
    lambda body: body.hole(at=(3, 4), face="top", segments=[(1, 1), (0.5, 0.5)], bottom="through"),
    lambda body: body.hole(at=(3, 4, 1), segments=[(1, 1)]),
])
def test_builder_refuses_impossible_features(call):
    design = parts.Design()
    with pytest.raises(ValueError):
        call(design.root.box(0, 0, 0, 10, 8, 2))


# ---------------------------------------------------------------- rays

def above_mouth(hole):
    x, y, z = hole.center
    return (x, y, z + 0.01)


def test_ray_up_a_hole_leaves_through_the_mouth():
    design, _, hole = plate_with_hole(segments=[(1.0, 0.5), (0.6, None)])
    assert cast(design.rootComponent, above_mouth(hole), (0, 0, 1)).count == 0
    from_shoulder = cast(design.rootComponent, (3, 4, 1.51), (0, 0, 1))
    assert from_shoulder.count == 0
    down = cast(design.rootComponent, above_mouth(hole), (0, 0, -1))
    assert down.count == 0
    beside = cast(design.rootComponent, (3.45, 4, 3), (0, 0, -1))
    assert [type(f.geometry).__name__ for f in beside] == ["Plane", "Plane"]


def test_ray_hits_come_nearest_first_with_hit_points():
    design, plate, hole = plate_with_hole(bottom="cone", segments=[(1.0, 1.0)])
    points = adsk.core.ObjectCollection.create()
    hits = design.rootComponent.findBRepUsingRay(P(3, 4, 5), V(0, 0, -2), FACES, -1, True, points)
    tip = 1 - 0.5 / math.tan(math.radians(59))
    assert [type(f.geometry).__name__ for f in hits] == ["Cone", "Plane"]
    assert [xyz(p)[2] for p in points] == [round(tip, 9), 0]
    assert hits.item(1).entityToken == plate.face("bottom").entityToken


def test_a_ray_starting_on_a_face_hits_it():
    design, plate, _ = plate_with_hole()
    hits = cast(design.rootComponent, (8, 4, 2), (0, 0, 1))
    assert [f.entityToken for f in hits] == [plate.face("top").entityToken]
    assert cast(design.rootComponent, (8, 4, 2.001), (0, 0, 1)).count == 0


@pytest.mark.parametrize("tolerance, start, direction, hits", [
    (0.01, (1, 4, 2.005), (1, 0, 0), ["top", "wall", "right"]),   # lying just above the top face
    (0.01, (1, 4, 2.02), (1, 0, 0), []),                          # further off than the tolerance
    (-1, (1, 4, 2), (1, 0, 0), ["top", "wall", "right"]),         # in the plane itself
    (0.01, (3, 4, 2.005), (1, 0, 0), ["top", "wall", "right"]),   # over the mouth: the face from its rim on
    (0.01, (3.495, 4, 5), (0, 0, -1), ["top", "wall", "bottom"]),  # down the hole along its wall (and rims)
    (0.001, (3.4995, 4, 5), (0, 0, -1), ["top", "wall", "bottom"]),
    (0.001, (3.49, 4, 5), (0, 0, -1), []),                        # inside the wall by more than the tolerance
    (0.01, (3.505, 4, 1), (0, 1, 0), ["wall", "back"]),           # passing the wall within the tolerance
])
def test_a_ray_grazing_a_face_within_the_tolerance_meets_it(tolerance, start, direction, hits):
    design, plate, hole = plate_with_hole()
    faces = design.rootComponent.findBRepUsingRay(P(*start), V(*direction), FACES, tolerance)
    names = {plate.face(name).entityToken: name for name in ("top", "bottom", "right", "back")}
    names[hole.faces[0].entityToken] = "wall"
    assert sorted(names.get(face.entityToken, "other") for face in faces) == sorted(hits)


def test_transform2_places_an_occurrence_in_its_assembly_context():
    design = parts.Design()
    holder, clamp = parts.Part("Holder"), parts.Part("Clamp")
    clamp.box(0, 0, 0, 1, 1, 1)
    native = holder.occurrence(clamp, parts.translation(3, 0, 0))
    outer = design.root.occurrence(holder, parts.translation(10, 0, 0))
    child = outer.childOccurrences.item(0)
    assert child.transform2.translation.x == 13
    assert native.transform2.translation.x == 3
    assert child.transform.translation.x == child.transform2.translation.x


@pytest.mark.parametrize("blocker", ["overhang body", "L-shaped part", "fixture occurrence",
                                     "fixture child occurrence"])
def test_something_above_the_mouth_blocks_the_ray(blocker):
    design = parts.Design()
    if blocker == "L-shaped part":
        profile = [(0, 0), (10, 0), (10, 6), (2, 6), (2, 5), (8, 5), (8, 2), (0, 2)]
        part = design.root.prism(profile, 0, 8)
        hole = part.hole(at=(4, 4, 2), segments=[(1.0, None)])
        free = part.hole(at=(1, 4, 2), segments=[(1.0, None)])
    else:
        part = design.root.box(0, 0, 0, 10, 8, 2)
        hole = part.hole(at=(4, 4), face="top", segments=[(1.0, None)])
        free = part.hole(at=(8, 4), face="top", segments=[(1.0, None)])
        clamp = parts.Part("Clamp")
        clamp.box(0, 0, 0, 2, 2, 1)
        if blocker == "overhang body":
            design.root.box(3, 3, 4, 5, 5, 5)
        elif blocker == "fixture occurrence":
            design.root.occurrence(clamp, parts.translation(3, 3, 4))
        else:
            holder = parts.Part("Holder")
            holder.occurrence(clamp, parts.translation(3, 3, 4))
            design.root.occurrence(holder)
    over = cast(design.rootComponent, above_mouth(hole), (0, 0, 1))
    assert [round(f.pointOnFace.z - over.item(0).pointOnFace.z, 9) for f in over] == [0, 1]
    assert cast(design.rootComponent, above_mouth(free), (0, 0, 1)).count == 0


def test_hidden_bodies_and_occurrences_block_only_searches_that_include_hidden_ones():
    design, _, hole = plate_with_hole()
    roof = design.root.box(2, 3, 5, 4, 5, 6).hide()
    clamp = parts.Part("Clamp")
    clamp.box(0, 0, 0, 2, 2, 1)
    hidden = design.root.occurrence(clamp, parts.translation(2, 3, 3), visible=False)
    assert not roof.brep.isVisible and not hidden.isVisible
    assert not hidden.bRepBodies.item(0).isVisible
    start, up = P(*above_mouth(hole)), V(0, 0, 1)
    root = design.rootComponent
    assert root.findBRepUsingRay(start, up, FACES).count == 0
    assert root.findBRepUsingRay(start, up, FACES, -1, False).count == 4


def test_a_component_searches_in_its_own_coordinates():
    design = parts.Design()
    design.root.box(0, 0, 0, 10, 8, 2)
    clamp = parts.Part("Clamp")
    clamp.box(0, 0, 0, 2, 2, 1)
    placed = parts.placement(rot_z_90(), parts.translation(5, 3, 4))
    occurrence = design.root.occurrence(clamp, placed)
    own = cast(occurrence.component, (1, 0.5, -1), (0, 0, 1))
    assert [xyz(f.pointOnFace)[2] for f in own] == [0, 1]
    assert all(f.assemblyContext is None for f in own)
    assert cast(occurrence.component, (4.5, 4, 3), (0, 0, 1)).count == 0
    root_hits = cast(design.rootComponent, (4.5, 4, 3), (0, 0, 1))
    assert root_hits.count == 2
    assert all(f.assemblyContext.entityToken == occurrence.entityToken for f in root_hits)
    assert root_hits.item(0).nativeObject.entityToken == own.item(0).entityToken
    start, direction = P(4.5, 4, 3), V(0, 0, 1)
    inverse = occurrence.transform
    inverse.invert()
    start.transformBy(inverse)
    direction.transformBy(inverse)
    assert occurrence.component.findBRepUsingRay(start, direction, FACES).count == 2


def test_a_thousand_hole_plate_blocks_exactly_the_holes_under_the_boss():
    design = parts.Design()
    plate = design.root.box(0, 0, 0, 100, 100, 2)
    holes = [plate.hole(at=(2 + 2.4 * i, 2 + 3.9 * j), face="top",
                        segments=[(0.8, 1.0), (0.5, None)])
             for i in range(40) for j in range(25)]
    design.root.box(40, 40, 5, 60, 60, 6)
    blocked = 0
    for face in plate.brep.faces:
        if face.geometry.surfaceType != adsk.core.SurfaceTypes.CylinderSurfaceType:
            continue
        circle = adsk.core.Circle3D.cast(face.edges.item(0).geometry)
        start = circle.center
        start.translateBy(V(0, 0, 0.01))
        blocked += face.body.parentComponent.findBRepUsingRay(start, V(0, 0, 1), FACES).count > 0
    expected = sum(40 < h.center[0] < 60 and 40 < h.center[1] < 60 for h in holes)
    assert blocked == 2 * expected
