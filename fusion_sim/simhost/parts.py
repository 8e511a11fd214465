"""Builds real B-rep test parts for the simulated host (units: cm).

    design = parts.Design()
    plate = design.root.box(0, 0, 0, 10, 8, 2, name="Plate")
    hole = plate.hole(at=(3, 4), face="top", segments=[(1.0, 0.5), (0.6, None)])
    fixture = parts.Part("Clamp")
    fixture.box(0, 0, 0, 1, 1, 1)
    occurrence = design.root.occurrence(fixture, parts.translation(2.5, 3.5, 4))

Faces, edges, bodies, components and occurrences are the `adsk.fusion`
objects the add-in sees; `Body.brep`, `Hole.faces`, `Part.component` and
`Design.rootComponent` hand them out without counting as add-in uses.
"""

import math

from adsk import _brep_math as bm
from adsk import _brep_model as model
from adsk import fusion
from adsk._geometry import Matrix3D

_ON_FACE = 1e-9
DRILL_POINT_ANGLE = 118.0


def translation(x, y, z):
    """A Matrix3D that moves by (x, y, z)."""
    return Matrix3D._of(bm.mat_translation((x, y, z)))


def rotation(angle_deg, axis=(0.0, 0.0, 1.0), origin=(0.0, 0.0, 0.0)):
    """A Matrix3D that turns by `angle_deg` about the line through `origin`.
    Quarter turns about a world axis come out exact, without the rounding
    noise of cos(90 deg), so test parts keep exact zeros."""
    cells = bm.mat_rotation(math.radians(angle_deg), axis, origin)
    if angle_deg % 90 == 0:
        cells = tuple(float(round(c)) if abs(c - round(c)) < 1e-12 else c for c in cells)
    return Matrix3D._of(cells)


def placement(*transforms):
    """The Matrix3D applying the given ones in order (first one first)."""
    cells = bm.IDENTITY
    for transform in transforms:
        cells = bm.mat_mul(_cells(transform), cells)
    return Matrix3D._of(cells)


def _cells(transform):
    if transform is None:
        return bm.IDENTITY
    cells = transform._m if isinstance(transform, Matrix3D) else tuple(map(float, transform))
    _, x_axis, y_axis, z_axis = bm.mat_frame(cells)
    rigid = all(abs(bm.length(a) - 1.0) < 1e-9 for a in (x_axis, y_axis, z_axis)) and \
        abs(bm.dot(x_axis, y_axis)) < 1e-9 and abs(bm.dot(y_axis, z_axis)) < 1e-9 and \
        abs(bm.dot(z_axis, x_axis)) < 1e-9 and cells[12:] == (0.0, 0.0, 0.0, 1.0)
    if not rigid:
        raise ValueError("occurrence transforms must be rigid (rotation and translation)")
    return cells


class Design:
    """A design: its root component is `root` (a Part)."""

    def __init__(self, name="Untitled"):
        self.root = Part(name)

    @property
    def rootComponent(self):
        return self.root.component


class Part:
    """A component under construction: bodies and occurrences of other parts."""

    def __init__(self, name):
        self._data = model.ComponentData(name)

    @property
    def name(self):
        return self._data.name

    @property
    def component(self):
        return fusion.Component._of(self._data)

    def occurrence(self, part, transform=None, name=None, visible=True):
        """Places `part` in this one; gives the native Occurrence."""
        count = sum(1 for o in self._data.occurrences if o.component is part._data)
        data = model.OccurrenceData(self._data, part._data, _cells(transform),
                                    name or "%s:%d" % (part.name, count + 1), visible)
        return fusion.Occurrence._of(data)

    def _new_body(self, name):
        name = name or "Body%d" % (len(self._data.bodies) + 1)
        return Body(self, model.BodyData(self._data, name))

    def box(self, x0, y0, z0, x1, y1, z1, name=None, place=None):
        """Faces "bottom", "right", "top", "left", "front" (y0), "back" (y1)."""
        return self.prism([(x0, z0), (x1, z0), (x1, z1), (x0, z1)], y0, y1, name,
                          ["bottom", "right", "top", "left"], place)

    def wedge(self, x0, y0, z0, x1, y1, z1, bevel, name=None, place=None):
        """A box whose top edge at x1 is cut off by a bevelled face "bevel";
        `bevel` = (width along x, height along z) taken off."""
        bx, bz = bevel
        if not (0 < bx < x1 - x0 and 0 < bz < z1 - z0):
            raise ValueError("bevel must be smaller than the box")
        return self.prism([(x0, z0), (x1, z0), (x1, z1 - bz), (x1 - bx, z1), (x0, z1)], y0, y1,
                          name, ["bottom", "right", "bevel", "top", "left"], place)

    def prism(self, profile_xz, y0, y1, name=None, side_names=None, place=None):
        """The polygon `profile_xz` (convex or not, corners in (x, z)) swept
        from y0 to y1. Side faces are named by `side_names` or "side<i>" in
        profile order (counter-clockwise seen from -y), caps "front" and "back".
        `place` (a rigid transform) turns and moves the finished body within
        this component: a bevel turned about z faces a compound angle."""
        profile = [(float(x), float(z)) for x, z in profile_xz]
        if model.Polygon(profile).signed_area() < 0:
            profile.reverse()
            if side_names:
                side_names = side_names[-2::-1] + side_names[-1:]
        body = self._new_body(name)
        body._build_prism(profile, float(y0), float(y1),
                          side_names or ["side%d" % i for i in range(len(profile))])
        if place is not None:
            body._place(_cells(place))
        return body

    def cylinder(self, base, axis, diameter, height, name=None):
        """A round pin: an outer cylinder face and two caps "bottom", "top"."""
        body = self._new_body(name)
        body._build_pin(tuple(map(float, base)), bm.unit(tuple(map(float, axis))),
                        diameter / 2.0, float(height))
        return body


def _frame_for(normal):
    """An in-plane (u, v) pair: world axes for axis-aligned faces."""
    if abs(abs(normal[2]) - 1.0) < 1e-12:
        return (1.0, 0.0, 0.0), (0.0, 1.0, 0.0)
    if abs(abs(normal[1]) - 1.0) < 1e-12:
        return (1.0, 0.0, 0.0), (0.0, 0.0, 1.0)
    if abs(abs(normal[0]) - 1.0) < 1e-12:
        return (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)
    u = bm.perpendicular(normal)
    return u, bm.cross(normal, u)


def _plane(point_on, normal, frame=None):
    """A plane whose (u, v) origin is the point nearest the world origin."""
    u, v = frame or _frame_for(normal)
    return model.PlaneSurface(bm.scale(normal, bm.dot(normal, point_on)), normal, u, v)


def _centred_plane(center, normal):
    u = bm.perpendicular(normal)
    return model.PlaneSurface(center, normal, u, bm.cross(normal, u))


def _disk(radius):
    return model.Capsule((0.0, 0.0), (0.0, 0.0), radius)


def _disk_at(face, center, radius):
    """A circular cut-out of a planar face around a 3D point on it."""
    q = face.surface.to_2d(center)
    return model.Capsule(q, q, radius)


class Hole:
    """A drilled hole: `faces` are its cylinder faces, entry first (two per
    segment when split into halves); `center` and `direction` give its mouth
    centre and its axis into the material, `diameters` its segments'."""

    def __init__(self, cylinders, center, direction, diameters):
        self._cylinders, self.center, self.direction = cylinders, center, direction
        self.diameters = diameters

    @property
    def faces(self):
        return [fusion.BRepFace._of(f) for f in self._cylinders]


class Feature:
    """A boss or slot: `faces` are its faces in the body's order."""

    def __init__(self, faces):
        self._faces = faces

    @property
    def faces(self):
        return [fusion.BRepFace._of(f) for f in self._faces]


class Body:
    """A body under construction. Planar faces are chosen by name or, when
    `face` is None, by a 3D point `at` lying on them; `at` is otherwise a
    point in the face's (u, v) frame (world x, y on top and bottom faces,
    x, z on front and back, y, z on left and right) or a 3D point."""

    def __init__(self, part, data):
        self._part, self._data = part, data
        self._names = {}

    @property
    def brep(self):
        return fusion.BRepBody._of(self._data)

    def proxy(self, occurrence):
        """This body as reached through `occurrence` (a proxy)."""
        return fusion.BRepBody._of(self._data, occurrence._path + (occurrence._data,))

    def face(self, name):
        return fusion.BRepFace._of(self._names[name])

    def hide(self):
        """Hidden bodies escape ray searches made for visible entities only."""
        self._data.visible = False
        return self

    # ------------------------------------------------------------ features

    def hole(self, at, segments, face=None, bottom="through", countersink=None, fillet=None, axis="out",
             edge_order="top_first", edge_faces="cylinder_first", seam=None, halves=False):
        """Drills along the face's inward normal. `segments`: [(diameter,
        length), ...] from the mouth down; a through hole's last length may be
        None. `bottom`: "through", "flat" or "cone" (118 deg point).
        `countersink`: (diameter, included angle in degrees) at the mouth,
        taken out of the first segment. `fillet`: the radius of a round
        between the face and the first segment (a quarter torus), instead of
        a countersink. `axis`: the cylinders' axis points
        "out" of the mouth or "in". `edge_order`: a cylinder face lists its
        "top_first" or "bottom_first" rim. `edge_faces`: every edge of the
        hole lists its cylinder face(s) "cylinder_first" or "cylinder_last".
        `seam`: None, "first" or "last" adds a seam line to each full
        cylinder's edges. `halves`: each segment is two half-cylinder faces."""
        entry, center = self._planar_face(face, at)
        inward = bm.scale(entry.surface.normal, -1.0)
        radii = [diameter / 2.0 for diameter, _ in segments]
        if countersink is not None and fillet is not None:
            raise ValueError("a mouth has a countersink or a fillet, not both")
        mouth_radius, cs_depth, cs_half_angle = _countersink(countersink, radii[0])
        if fillet is not None:
            if fillet <= 0:
                raise ValueError("a fillet needs a positive radius")
            mouth_radius, cs_depth = radii[0] + fillet, float(fillet)
        self._check_fits(entry, center, mouth_radius)
        exit_face, exit_depth = self._exit_face(center, inward, radii[-1])
        lengths = _segment_lengths([length for _, length in segments], bottom, exit_depth,
                                   radii[-1])
        if cs_depth >= lengths[0]:
            raise ValueError("countersink is deeper than the first segment")

        stack = _RimStack(self._data, center, entry.surface.normal, axis, edge_order, edge_faces,
                          seam, halves)
        stack.layer([entry])
        if countersink is not None:
            cone = model.ConeSurface(center, inward, mouth_radius, cs_half_angle, 0.0, cs_depth,
                                     inward=True)
            stack.ring(0.0, mouth_radius)
            stack.layer([model.FaceData(self._data, cone, reversed_=True)])
        if fillet is not None:
            torus = model.TorusSurface(bm.add(center, bm.scale(inward, cs_depth)), entry.surface.normal,
                                       mouth_radius, cs_depth)
            stack.ring(0.0, mouth_radius)
            stack.layer([model.FaceData(self._data, torus)])
        cylinders = stack.segments(cs_depth, radii, lengths)
        depth = sum(lengths)
        stack.ring(depth, radii[-1])
        stack.layer([self._bottom_face(bottom, exit_face, center, inward, depth, radii[-1])])
        stack.finish()
        entry.region.add_cutout(_disk_at(entry, center, mouth_radius))
        self._data.changed()
        return Hole(cylinders, center, inward, [2.0 * r for r in radii])

    def boss(self, at, diameter, height, face=None, edge_order="top_first",
             edge_faces="cylinder_first"):
        """An outer cylinder standing on the face, with a flat cap."""
        base_face, center = self._planar_face(face, at)
        outward = base_face.surface.normal
        radius = diameter / 2.0
        self._check_fits(base_face, center, radius)
        builder = _RimStack(self._data, center, outward, "out", edge_order, edge_faces, None, False)
        builder.layer([base_face])
        builder.ring(0.0, radius)
        wall = model.FaceData(self._data, model.CylinderSurface(center, outward, radius, 0.0,
                                                                height, inward=False))
        builder.layer([wall])
        builder.ring(-height, radius)
        cap = model.FaceData(self._data, _centred_plane(bm.add(center, bm.scale(outward, height)),
                                                        outward), model.Region(_disk(radius)))
        builder.layer([cap])
        builder.finish()
        base_face.region.add_cutout(_disk_at(base_face, center, radius))
        self._data.changed()
        return Feature([wall, cap])

    def slot(self, start, end, width, face=None, depth=None):
        """A slot from `start` to `end` with half-cylinder ends (partial
        cylinders bounded by arcs and lines); through when `depth` is None."""
        entry, pa = self._planar_face(face, start)
        _, pb = self._planar_face(entry, end)
        outward = entry.surface.normal
        inward = bm.scale(outward, -1.0)
        radius = width / 2.0
        span = bm.length(bm.sub(pb, pa))
        along = bm.unit(bm.sub(pb, pa))
        side = bm.cross(outward, along)
        opening = model.Capsule(entry.surface.to_2d(pa), entry.surface.to_2d(pb), radius)
        if not (entry.region.fits(opening.a, radius, _ON_FACE)
                and entry.region.fits(opening.b, radius, _ON_FACE)):
            raise ValueError("slot does not fit on the face")
        exit_face, exit_depth = self._exit_face(pa, inward, radius)
        if depth is None:
            if exit_face is None:
                raise ValueError("a through slot needs a parallel face opposite")
            depth = exit_depth
        elif exit_depth is not None and depth > exit_depth:
            raise ValueError("a slot cannot be deeper than the body")
        slot = _Slot(self._data, pa, pb, outward, along, side, radius, span, depth)
        slot.build(entry, exit_face if depth == exit_depth else None)
        entry.region.add_cutout(opening)
        self._data.changed()
        return Feature(slot.faces)

    # ------------------------------------------------------------ helpers

    def _planar_face(self, face, at):
        """(face data, 3D point) for a feature placed at `at`."""
        if isinstance(face, model.FaceData):
            data = face
        elif face is not None:
            data = self._names[face]
        else:
            data = self._face_through(tuple(map(float, at)))
        plane = data.surface
        point = tuple(map(float, at))
        if len(point) == 2:
            point = plane.to_3d(point)
        else:
            point = plane.to_3d(plane.to_2d(point))
        if not data.region.contains(plane.to_2d(point), _ON_FACE):
            raise ValueError("point %r is not on the face" % (at,))
        return data, point

    def _face_through(self, point):
        found = [f for f in self._data.faces if f.region is not None
                 and abs(bm.dot(bm.sub(point, f.surface.origin), f.surface.normal)) < _ON_FACE
                 and f.region.contains(f.surface.to_2d(point), _ON_FACE)]
        if len(found) != 1:
            raise ValueError("point %r lies on %d planar faces" % (point, len(found)))
        return found[0]

    @staticmethod
    def _check_fits(face, center, radius):
        if not face.region.fits(face.surface.to_2d(center), radius, _ON_FACE):
            raise ValueError("feature of radius %g does not fit on the face there" % radius)

    def _exit_face(self, center, inward, radius):
        """The nearest planar face the axis leaves through, facing along
        `inward`, and its depth; (None, None) when there is none."""
        best = (None, None)
        for f in self._data.faces:
            if f.region is None or bm.dot(f.surface.normal, inward) < 1.0 - 1e-12:
                continue
            depth = bm.dot(bm.sub(f.surface.origin, center), f.surface.normal)
            if depth <= _ON_FACE or (best[1] is not None and depth >= best[1]):
                continue
            q = f.surface.to_2d(bm.add(center, bm.scale(inward, depth)))
            if f.region.fits(q, radius, _ON_FACE):
                best = (f, depth)
        return best

    def _bottom_face(self, bottom, exit_face, center, inward, depth, radius):
        floor_center = bm.add(center, bm.scale(inward, depth))
        if bottom == "through":
            exit_face.region.add_cutout(_disk_at(exit_face, floor_center, radius))
            return exit_face
        if bottom == "flat":
            return model.FaceData(self._data, _centred_plane(floor_center, bm.scale(inward, -1.0)),
                                  model.Region(_disk(radius)))
        half_angle = math.radians(DRILL_POINT_ANGLE) / 2.0
        cone = model.ConeSurface(floor_center, inward, radius, half_angle, 0.0,
                                 radius / math.tan(half_angle), inward=True)
        return model.FaceData(self._data, cone, reversed_=True)

    # ------------------------------------------------------------ primitives

    def _place(self, cells):
        """Moves the body's planes and lines rigidly; regions keep their
        (u, v) coordinates, as the planes' frames turn with them."""
        for face in self._data.faces:
            plane = face.surface
            face.surface = model.PlaneSurface(bm.mat_point(cells, plane.origin),
                                              bm.unit(bm.mat_vector(cells, plane.normal)),
                                              bm.unit(bm.mat_vector(cells, plane.u)),
                                              bm.unit(bm.mat_vector(cells, plane.v)))
        for edge in self._data.edges:
            edge.curve = model.LineCurve(bm.mat_point(cells, edge.curve.start),
                                         bm.mat_point(cells, edge.curve.end))
        self._data.changed()

    def _build_prism(self, profile, y0, y1, side_names):
        n = len(profile)
        corner = [((x, y0, z), (x, y1, z)) for x, z in profile]
        sides = []
        for i in range(n):
            (xa, za), (xb, zb) = profile[i], profile[(i + 1) % n]
            normal = bm.unit((zb - za, 0.0, xa - xb))
            plane = _plane(corner[i][0], normal, _side_frame(normal, (xb - xa, 0.0, zb - za)))
            quad = [corner[i][0], corner[(i + 1) % n][0], corner[(i + 1) % n][1], corner[i][1]]
            region = model.Region(model.Polygon([plane.to_2d(p) for p in quad]))
            sides.append(model.FaceData(self._data, plane, region))
        caps = []
        for y, normal in ((y0, (0.0, -1.0, 0.0)), (y1, (0.0, 1.0, 0.0))):
            plane = _plane((0.0, y, 0.0), normal)
            caps.append(model.FaceData(self._data, plane, model.Region(model.Polygon(profile))))
        self._names.update(zip(side_names, sides))
        self._names.update(front=caps[0], back=caps[1])
        front, back, along = [], [], []
        for i in range(n):
            j = (i + 1) % n
            front.append(model.EdgeData(self._data, model.LineCurve(corner[i][0], corner[j][0]),
                                        [sides[i], caps[0]]))
            back.append(model.EdgeData(self._data, model.LineCurve(corner[i][1], corner[j][1]),
                                       [sides[i], caps[1]]))
            along.append(model.EdgeData(self._data, model.LineCurve(corner[i][0], corner[i][1]),
                                        [sides[i - 1], sides[i]]))
        for i, side in enumerate(sides):
            side.edges.extend([front[i], along[(i + 1) % n], back[i], along[i]])
        caps[0].edges.extend(front)
        caps[1].edges.extend(back)

    def _build_pin(self, base, axis, radius, height):
        top_center = bm.add(base, bm.scale(axis, height))
        wall = model.FaceData(self._data, model.CylinderSurface(base, axis, radius, 0.0, height,
                                                                inward=False))
        bottom = model.FaceData(self._data, _centred_plane(base, bm.scale(axis, -1.0)),
                                model.Region(_disk(radius)))
        top = model.FaceData(self._data, _centred_plane(top_center, axis),
                             model.Region(_disk(radius)))
        self._names.update(bottom=bottom, top=top)
        ref = wall.surface.ref
        for center, cap in ((base, bottom), (top_center, top)):
            circle = model.CircleCurve(center, axis, radius, ref)
            edge = model.EdgeData(self._data, circle, [wall, cap])
            wall.edges.append(edge)
            cap.edges.append(edge)


def _side_frame(normal, along_profile):
    """World axes for axis-aligned sides; else (y, up the slope)."""
    if max(abs(c) for c in normal) > 1.0 - 1e-12:
        return None
    slope = bm.unit(along_profile)
    return (0.0, 1.0, 0.0), (slope if slope[2] > 0 else bm.scale(slope, -1.0))


def _countersink(countersink, first_radius):
    """(mouth radius, countersink depth, half angle in radians)."""
    if countersink is None:
        return first_radius, 0.0, 0.0
    diameter, angle = countersink
    half_angle = math.radians(angle) / 2.0
    return diameter / 2.0, (diameter / 2.0 - first_radius) / math.tan(half_angle), half_angle


def _segment_lengths(lengths, bottom, exit_depth, last_radius):
    if bottom not in ("through", "flat", "cone"):
        raise ValueError("bottom is 'through', 'flat' or 'cone'")
    lengths = list(lengths)
    if bottom == "through":
        if exit_depth is None:
            raise ValueError("a through hole needs a parallel face opposite its mouth")
        if lengths[-1] is None:
            lengths[-1] = exit_depth - sum(lengths[:-1])
        if abs(sum(lengths) - exit_depth) > 1e-9:
            raise ValueError("a through hole's segments must add up to %g" % exit_depth)
    if any(length is None or length <= 0 for length in lengths):
        raise ValueError("segment lengths must be positive")
    tip = last_radius / math.tan(math.radians(DRILL_POINT_ANGLE) / 2.0) if bottom == "cone" else 0.0
    if bottom != "through" and exit_depth is not None and sum(lengths) + tip >= exit_depth:
        raise ValueError("a blind hole must end inside the body")
    return lengths


class _RimStack:
    """Stacks a hole's faces from the mouth down: layers of faces with rings
    of rim edges between them."""

    def __init__(self, body, center, outward, axis, edge_order, edge_faces, seam, halves):
        if axis not in ("out", "in") or edge_order not in ("top_first", "bottom_first") \
                or edge_faces not in ("cylinder_first", "cylinder_last") \
                or seam not in (None, "first", "last"):
            raise ValueError("unknown hole option")
        self.body, self.center, self.outward, self.halves = body, center, outward, halves
        self.inward = bm.scale(outward, -1.0)
        self.axis = outward if axis == "out" else self.inward
        self.ref = bm.perpendicular(outward)
        self.edge_order, self.edge_faces, self.seam = edge_order, edge_faces, seam
        self.layers = []      # [faces] from the mouth down
        self.rings = []       # [(depth, radius)] between consecutive layers
        self._seam_edges = {}

    def at_depth(self, depth):
        return bm.add(self.center, bm.scale(self.inward, depth))

    def layer(self, faces):
        self.layers.append(faces)

    def ring(self, depth, radius):
        self.rings.append((depth, radius))

    def segments(self, top, radii, lengths):
        """Cylinder layers from depth `top` down, with a shoulder between
        segments of different radius; gives the cylinder faces."""
        cylinders = []
        for index, (radius, length) in enumerate(zip(radii, lengths)):
            if index > 0 and abs(radius - radii[index - 1]) >= 1e-12:
                self.shoulder(top, radii[index - 1], radius)
            self.ring(top, radius)
            bottom = sum(lengths[:index + 1])
            cylinders.extend(self.cylinder_layer(top, bottom, radius))
            top = bottom
        return cylinders

    def shoulder(self, depth, upper_radius, lower_radius):
        normal = self.outward if lower_radius < upper_radius else self.inward
        region = model.Region(_disk(max(upper_radius, lower_radius)),
                              [_disk(min(upper_radius, lower_radius))])
        self.ring(depth, upper_radius)
        plane = _centred_plane(self.at_depth(depth), normal)
        self.layer([model.FaceData(self.body, plane, region)])

    def cylinder_layer(self, top, bottom, radius):
        origin = self.at_depth(top)
        h0, h1 = (-(bottom - top), 0.0) if self.axis is self.outward else (0.0, bottom - top)
        pieces = [(0.0, math.pi), (math.pi, math.pi)] if self.halves else [(0.0, 2.0 * math.pi)]
        faces = [model.FaceData(self.body, model.CylinderSurface(
            origin, self.axis, radius, h0, h1, inward=True, ref=self.ref, angle0=a0, sweep=sweep),
            reversed_=True) for a0, sweep in pieces]
        self.layer(faces)
        return faces

    def finish(self):
        """Makes the rim edges and lists them on their faces."""
        rims = []
        for index, (depth, radius) in enumerate(self.rings):
            upper, lower = self.layers[index], self.layers[index + 1]
            rims.append(self._rim(depth, radius, upper, lower))
        for index, faces in enumerate(self.layers):
            above = rims[index - 1] if index > 0 else []
            below = rims[index] if index < len(rims) else []
            self._list_edges(faces, above, below)

    def _rim(self, depth, radius, upper, lower):
        center = self.at_depth(depth)
        if self.halves and (len(upper) == 2 or len(lower) == 2):
            curves = [model.ArcCurve(center, self.axis, self.ref, radius, a, a + math.pi)
                      for a in (0.0, math.pi)]
        else:
            curves = [model.CircleCurve(center, self.axis, radius, self.ref)]
        edges = []
        for k, curve in enumerate(curves):
            faces = self._ordered([upper[k % len(upper)], lower[k % len(lower)]])
            edges.append(model.EdgeData(self.body, curve, faces))
        return edges

    def _ordered(self, upper_lower):
        ranked = sorted(upper_lower, key=lambda f: not isinstance(f.surface, model.CylinderSurface))
        return ranked if self.edge_faces == "cylinder_first" else ranked[::-1]

    def _list_edges(self, faces, above, below):
        """Cylinders (walls and bosses) list their rims in `edge_order`,
        other faces the upper rim first; hole walls add their seams."""
        surface = faces[0].surface
        is_cylinder = isinstance(surface, model.CylinderSurface)
        bottom_first = is_cylinder and self.edge_order == "bottom_first"
        for face in faces:
            mine_above = [e for e in above if face in e.faces]
            mine_below = [e for e in below if face in e.faces]
            rims = mine_below + mine_above if bottom_first else mine_above + mine_below
            seams = self._seams(face, faces) if is_cylinder and surface.inward else []
            face.edges.extend(seams + rims if self.seam == "first" else rims + seams)

    def _seams(self, face, faces):
        """Seam lines: between halves always, on a full cylinder by option."""
        if len(faces) == 1 and self.seam is None:
            return []
        surface = face.surface
        seams = []
        for angle in ([0.0, math.pi] if len(faces) == 2 else [0.0]):
            line = model.LineCurve(surface.point_at(surface.h1, angle, surface.radius),
                                   surface.point_at(surface.h0, angle, surface.radius))
            key = (id(faces[0]), angle)
            if key not in self._seam_edges:
                sides = list(faces) if len(faces) == 2 else [face, face]
                self._seam_edges[key] = model.EdgeData(self.body, line, sides)
            seams.append(self._seam_edges[key])
        return seams


class _Slot:
    """The faces and edges of one slot, built into `body`."""

    def __init__(self, body, pa, pb, outward, along, side, radius, span, depth):
        self.body, self.pa, self.pb, self.outward = body, pa, pb, outward
        self.along, self.side, self.radius, self.span, self.depth = along, side, radius, span, depth
        self.faces = []

    def _down(self, point, depth):
        return bm.sub(point, bm.scale(self.outward, depth))

    def build(self, entry, exit_face):
        r, out, side, depth = self.radius, self.outward, self.side, self.depth
        ends = [model.FaceData(self.body, model.CylinderSurface(
            center, out, r, -depth, 0.0, inward=True, ref=ref, angle0=0.0, sweep=math.pi),
            reversed_=True) for center, ref in ((self.pa, side), (self.pb, bm.scale(side, -1.0)))]
        walls = []
        for sign in (1.0, -1.0):
            origin = bm.add(self.pa, bm.scale(side, sign * r))
            plane = model.PlaneSurface(origin, bm.scale(side, -sign), self.along, out)
            rect = model.Polygon([(0.0, -depth), (self.span, -depth), (self.span, 0.0), (0.0, 0.0)])
            walls.append(model.FaceData(self.body, plane, model.Region(rect)))
        floor = exit_face
        if floor is None:
            center = self._down(self.pa, depth)
            plane = model.PlaneSurface(center, out, self.along, side)
            floor = model.FaceData(self.body, plane, model.Region(
                model.Capsule((0.0, 0.0), (self.span, 0.0), r)))
        else:
            a, b = self._down(self.pa, depth), self._down(self.pb, depth)
            to_2d = floor.surface.to_2d
            floor.region.add_cutout(model.Capsule(to_2d(a), to_2d(b), r))
        self.faces = ends + walls + ([] if floor is exit_face else [floor])
        top = self._loop(0.0, ends, walls, entry)
        bottom = self._loop(depth, ends, walls, floor)
        corners = []
        for end, sign_end, center in ((ends[0], 1.0, self.pa), (ends[0], -1.0, self.pa),
                                      (ends[1], 1.0, self.pb), (ends[1], -1.0, self.pb)):
            wall = walls[0] if sign_end > 0 else walls[1]
            point = bm.add(center, bm.scale(side, sign_end * r))
            line = model.LineCurve(point, self._down(point, depth))
            corners.append(model.EdgeData(self.body, line, [end, wall]))
        ends[0].edges.extend([top[0], bottom[0], corners[0], corners[1]])
        ends[1].edges.extend([top[1], bottom[1], corners[2], corners[3]])
        walls[0].edges.extend([top[2], bottom[2], corners[0], corners[2]])
        walls[1].edges.extend([top[3], bottom[3], corners[1], corners[3]])

    def _loop(self, depth, ends, walls, cap):
        """Rim edges at `depth`: end arcs then side lines, shared with `cap`."""
        r, side = self.radius, self.side
        arcs = [model.EdgeData(self.body, model.ArcCurve(self._down(center, depth), self.outward,
                                                         ref, r, 0.0, math.pi), [end, cap])
                for end, center, ref in ((ends[0], self.pa, side),
                                         (ends[1], self.pb, bm.scale(side, -1.0)))]
        lines = []
        for wall, sign in ((walls[0], 1.0), (walls[1], -1.0)):
            offset = bm.scale(side, sign * r)
            line = model.LineCurve(self._down(bm.add(self.pa, offset), depth),
                                   self._down(bm.add(self.pb, offset), depth))
            lines.append(model.EdgeData(self.body, line, [wall, cap]))
        cap.edges.extend(arcs + lines)
        return arcs + lines
