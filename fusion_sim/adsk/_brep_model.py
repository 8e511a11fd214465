"""The simulated host's B-rep data: geometry records the API wrappers read.

Everything here is in the owning component's own coordinates (cm). The API
objects in `adsk.fusion` are thin wrappers made afresh on every access; they
carry an assembly path and transform these records on the way out. Only the
part builder (`simhost.parts`) creates and extends the records, and it calls
`BodyData.changed()` so cached indexes are rebuilt.
"""

import itertools
import math

from . import _brep_math as bm
from . import _geometry as geo

FULL_TURN = 2.0 * math.pi

_serial = itertools.count(1)


def new_token(kind):
    return "brep:%s:%d" % (kind, next(_serial))


# ---------------------------------------------------------------- 2D regions

class Capsule:
    """The points within `r` of the segment a-b (a circle when a == b)."""

    __slots__ = ("a", "b", "r")

    def __init__(self, a, b, r):
        self.a, self.b, self.r = (float(a[0]), float(a[1])), (float(b[0]), float(b[1])), float(r)

    def signed_distance(self, q):
        ax, ay = self.a
        dx, dy = self.b[0] - ax, self.b[1] - ay
        span = dx * dx + dy * dy
        s = 0.0 if span == 0.0 else max(0.0, min(1.0, ((q[0] - ax) * dx + (q[1] - ay) * dy) / span))
        return math.hypot(q[0] - ax - s * dx, q[1] - ay - s * dy) - self.r

    def contains(self, q, tol):
        return self.signed_distance(q) <= tol

    def inner_clearance(self, q):
        return -self.signed_distance(q)

    def crossings(self, q0, e):
        found = []
        for c in (self.a, self.b):
            found.extend(_circle_crossings(q0, e, c, self.r))
        dx, dy = self.b[0] - self.a[0], self.b[1] - self.a[1]
        span = math.hypot(dx, dy)
        if span > 0.0:
            n = (-dy / span, dx / span)
            along = e[0] * n[0] + e[1] * n[1]
            if along != 0.0:
                base = (q0[0] - self.a[0]) * n[0] + (q0[1] - self.a[1]) * n[1]
                found.extend((side * self.r - base) / along for side in (1.0, -1.0))
        return found

    def bounds(self):
        r = self.r
        return (min(self.a[0], self.b[0]) - r, min(self.a[1], self.b[1]) - r,
                max(self.a[0], self.b[0]) + r, max(self.a[1], self.b[1]) + r)

    def area(self):
        return math.pi * self.r ** 2 + 2.0 * self.r * math.dist(self.a, self.b)


class Polygon:
    """A simple polygon, convex or not, given by its corners in order."""

    __slots__ = ("points",)

    def __init__(self, points):
        self.points = [(float(x), float(y)) for x, y in points]

    def _edges(self):
        pts = self.points
        return zip(pts, pts[1:] + pts[:1])

    def _crossing_inside(self, q):
        inside = False
        x, y = q
        for (x0, y0), (x1, y1) in self._edges():
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                inside = not inside
        return inside

    def _boundary_distance(self, q):
        return min(Capsule(p0, p1, 0.0).signed_distance(q) for p0, p1 in self._edges())

    def contains(self, q, tol):
        return self._crossing_inside(q) or self._boundary_distance(q) <= tol

    def inner_clearance(self, q):
        d = self._boundary_distance(q)
        return d if self._crossing_inside(q) else -d

    def crossings(self, q0, e):
        found = []
        for (x0, y0), (x1, y1) in self._edges():
            n = (y0 - y1, x1 - x0)
            along = e[0] * n[0] + e[1] * n[1]
            if along != 0.0:
                found.append(((x0 - q0[0]) * n[0] + (y0 - q0[1]) * n[1]) / along)
        return found

    def bounds(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return (min(xs), min(ys), max(xs), max(ys))

    def signed_area(self):
        return 0.5 * sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in self._edges())

    def area(self):
        return abs(self.signed_area())


def _circle_crossings(q0, e, centre, r):
    """Parameters t at which q0 + t*e is at distance r from centre."""
    wx, wy = q0[0] - centre[0], q0[1] - centre[1]
    a = e[0] * e[0] + e[1] * e[1]
    if a == 0.0:
        return []
    b = 2.0 * (wx * e[0] + wy * e[1])
    disc = b * b - 4.0 * a * (wx * wx + wy * wy - r * r)
    if disc < 0.0:
        return []
    root = math.sqrt(disc)
    return [(-b - root) / (2.0 * a), (-b + root) / (2.0 * a)]


class _CutoutGrid:
    """Uniform grid over a face's cut-outs, so a point meets only its cell's.
    The cell size is fixed when the grid is made; later cut-outs are added
    to it in place."""

    __slots__ = ("cell", "cells")

    def __init__(self, cutouts):
        sizes = sorted(max(c.bounds()[2] - c.bounds()[0], c.bounds()[3] - c.bounds()[1])
                       for c in cutouts)
        self.cell = max(sizes[len(sizes) // 2], 1e-6)
        self.cells = {}
        for cutout in cutouts:
            self.add(cutout)

    def _index(self, value):
        return math.floor(value / self.cell)

    def _keys(self, x0, y0, x1, y1):
        return ((i, j) for i in range(self._index(x0), self._index(x1) + 1)
                for j in range(self._index(y0), self._index(y1) + 1))

    def add(self, cutout):
        for key in self._keys(*cutout.bounds()):
            self.cells.setdefault(key, []).append(cutout)

    def near(self, q):
        return self.cells.get((self._index(q[0]), self._index(q[1])), ())

    def within(self, q, reach):
        found = {}
        for key in self._keys(q[0] - reach, q[1] - reach, q[0] + reach, q[1] + reach):
            for cutout in self.cells.get(key, ()):
                found[id(cutout)] = cutout
        return found.values()


class Region:
    """A planar face's extent: an outline less its cut-outs (hole mouths,
    slot openings, boss footprints), in the face's (u, v) coordinates."""

    __slots__ = ("outline", "cutouts", "_grid", "_sample")

    _GRID_FROM = 9

    def __init__(self, outline, cutouts=()):
        self.outline = outline
        self.cutouts = list(cutouts)
        self._grid = None
        self._sample = None

    def add_cutout(self, cutout):
        self.cutouts.append(cutout)
        if self._grid is not None:
            self._grid.add(cutout)
        self._sample = None

    def _indexed(self):
        if self._grid is None and len(self.cutouts) >= self._GRID_FROM:
            self._grid = _CutoutGrid(self.cutouts)
        return self._grid

    def _cutouts_near(self, q):
        grid = self._indexed()
        return self.cutouts if grid is None else grid.near(q)

    def contains(self, q, tol):
        """On the face, its boundary included (within `tol`)."""
        if not self.outline.contains(q, tol):
            return False
        return all(c.signed_distance(q) >= -tol for c in self._cutouts_near(q))

    def fits(self, q, radius, tol):
        """Whether the disc of `radius` around q lies on the face."""
        if self.outline.inner_clearance(q) < radius - tol:
            return False
        grid = self._indexed()
        nearby = self.cutouts if grid is None else grid.within(q, radius)
        return all(c.signed_distance(q) >= radius - tol for c in nearby)

    def clearance(self, q):
        """Distance from q to the nearest boundary; negative off the face."""
        return min([self.outline.inner_clearance(q)]
                   + [c.signed_distance(q) for c in self.cutouts])

    def area(self):
        return self.outline.area() - sum(c.area() for c in self.cutouts)

    def crossings(self, q0, e):
        """Parameters t at which the 2D ray q0 + t*e meets a boundary line of
        the outline or a cut-out (a superset of where it enters the region)."""
        found = []
        for shape in [self.outline] + self.cutouts:
            found.extend(shape.crossings(q0, e))
        return found

    def sample_point(self):
        """The grid point deepest inside the face, refined until one is."""
        if self._sample is None:
            x0, y0, x1, y1 = self.outline.bounds()
            for steps in (8, 16, 32, 64, 128):
                grid = [(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * j / steps)
                        for i in range(steps + 1) for j in range(steps + 1)]
                best = max(grid, key=self.clearance)
                if self.clearance(best) > 0.0:
                    self._sample = best
                    break
            else:
                raise ValueError("face region is empty")
        return self._sample


# ---------------------------------------------------------------- surfaces

class PlaneSurface:
    """Plane with its outward normal and an in-plane (u, v) frame."""

    __slots__ = ("origin", "normal", "u", "v")

    def __init__(self, origin, normal, u, v):
        self.origin, self.normal, self.u, self.v = origin, normal, u, v

    def to_2d(self, p):
        w = bm.sub(p, self.origin)
        return (bm.dot(w, self.u), bm.dot(w, self.v))

    def to_3d(self, q):
        return bm.add(self.origin, bm.add(bm.scale(self.u, q[0]), bm.scale(self.v, q[1])))

    def normal_at(self, p):
        return self.normal

    def public(self, m):
        if m is None:
            return geo.Plane._of(origin=self.origin, normal=self.normal, u=self.u, v=self.v)
        return geo.Plane._of(origin=bm.mat_point(m, self.origin),
                             normal=bm.unit(bm.mat_vector(m, self.normal)),
                             u=bm.unit(bm.mat_vector(m, self.u)),
                             v=bm.unit(bm.mat_vector(m, self.v)))


class _RevolvedSurface:
    """Shared frame of cylinders and cones: `axis` (unit) through `origin`,
    angles measured from `ref` counter-clockwise about `axis`, an axial range
    [h0, h1] and an angular range [angle0, angle0 + sweep]. `inward` marks a
    surface whose material lies away from the axis (a hole wall)."""

    __slots__ = ("origin", "axis", "ref", "h0", "h1", "angle0", "sweep", "inward")

    def _split(self, p):
        return self._split_vector(bm.sub(p, self.origin))

    def _split_vector(self, w):
        """(part along the axis, part across it) of a vector."""
        h = bm.dot(w, self.axis)
        return h, bm.sub(w, bm.scale(self.axis, h))

    def _angle_ok(self, radial, tol):
        if self.sweep >= FULL_TURN:
            return True
        binormal = bm.cross(self.axis, self.ref)
        angle = math.atan2(bm.dot(radial, binormal), bm.dot(radial, self.ref))
        offset = (angle - self.angle0) % FULL_TURN
        radius = bm.length(radial)
        slack = tol / radius if radius > 0.0 else 0.0
        return offset <= self.sweep + slack or offset >= FULL_TURN - slack

    def _bounded(self, p, tol):
        h, radial = self._split(p)
        return self.h0 - tol <= h <= self.h1 + tol and self._angle_ok(radial, tol)

    def point_at(self, h, angle, radius):
        binormal = bm.cross(self.axis, self.ref)
        radial = bm.add(bm.scale(self.ref, math.cos(angle)), bm.scale(binormal, math.sin(angle)))
        return bm.add(self.origin, bm.add(bm.scale(self.axis, h), bm.scale(radial, radius)))

    def _oriented(self, n):
        return bm.scale(n, -1.0) if self.inward else n

    def _box_around(self, radius):
        ends = (bm.add(self.origin, bm.scale(self.axis, self.h0)),
                bm.add(self.origin, bm.scale(self.axis, self.h1)))
        reach = [radius * math.sqrt(max(0.0, 1.0 - a * a)) for a in self.axis]
        lo = tuple(min(e[k] for e in ends) - reach[k] for k in range(3))
        hi = tuple(max(e[k] for e in ends) + reach[k] for k in range(3))
        return lo, hi


class CylinderSurface(_RevolvedSurface):
    __slots__ = ("radius",)

    def __init__(self, origin, axis, radius, h0, h1, inward, ref=None, angle0=0.0, sweep=FULL_TURN):
        self.origin, self.axis, self.radius = origin, bm.unit(axis), float(radius)
        self.ref = ref if ref is not None else bm.perpendicular(self.axis)
        self.h0, self.h1, self.angle0, self.sweep, self.inward = h0, h1, angle0, sweep, inward

    def normal_at(self, p):
        _, radial = self._split(p)
        if bm.length(radial) < 1e-12:
            return None
        return self._oriented(bm.unit(radial))

    def intersect(self, p, d, tol):
        """Smallest ray parameter t >= -tol at which p + t*d meets the face."""
        hp, wp = self._split(p)
        hd, dp = self._split_vector(d)
        a = bm.dot(dp, dp)
        on_face = lambda t: self._bounded(bm.add(p, bm.scale(d, t)), tol)  # noqa: E731
        if a < 1e-18 * bm.dot(d, d):
            return self._graze_along_axis(hp, wp, hd, tol)
        b = 2.0 * bm.dot(wp, dp)
        c = bm.dot(wp, wp) - self.radius ** 2
        t = _first_valid_root(a, b, c, tol, on_face)
        if t is None:
            # A ray passing within `tol` of the wall without crossing it
            # still meets it ("all entities within this distance").
            closest = -b / (2.0 * a)
            gap = math.sqrt(max(c - b * b / (4.0 * a), 0.0) + self.radius ** 2) - self.radius
            if closest >= -tol and 0.0 < gap <= tol and on_face(closest):
                return closest
        return t

    def _graze_along_axis(self, hp, wp, hd, tol):
        """A ray parallel to the axis meets the wall when it runs within
        `tol` of it: where it first enters the wall's axial range."""
        if abs(bm.length(wp) - self.radius) > tol or not self._angle_ok(wp, tol):
            return None
        lo, hi = self.h0 - tol, self.h1 + tol
        if lo <= hp <= hi:
            return 0.0
        if hd == 0.0:
            return None
        t = ((lo if hp < lo else hi) - hp) / hd
        return t if t >= 0.0 else None

    def box(self):
        return self._box_around(self.radius)

    def area(self):
        return self.radius * self.sweep * (self.h1 - self.h0)

    def sample_point(self):
        return self.point_at(0.5 * (self.h0 + self.h1), self.angle0 + 0.5 * self.sweep, self.radius)

    def public(self, m):
        if m is None:
            return geo.Cylinder._of(origin=self.origin, axis=self.axis, radius=self.radius)
        return geo.Cylinder._of(origin=bm.mat_point(m, self.origin),
                                axis=bm.unit(bm.mat_vector(m, self.axis)), radius=self.radius)


class ConeSurface(_RevolvedSurface):
    """Radius `radius` at `origin`, shrinking along `axis` by tan(half_angle)
    per unit of h; the apex lies at h = radius / tan(half_angle)."""

    __slots__ = ("radius", "half_angle")

    def __init__(self, origin, axis, radius, half_angle, h0, h1, inward):
        self.origin, self.axis, self.radius = origin, bm.unit(axis), float(radius)
        self.half_angle = float(half_angle)
        self.ref = bm.perpendicular(self.axis)
        self.h0, self.h1, self.angle0, self.sweep, self.inward = h0, h1, 0.0, FULL_TURN, inward

    def radius_at(self, h):
        return self.radius - h * math.tan(self.half_angle)

    def normal_at(self, p):
        _, radial = self._split(p)
        if bm.length(radial) < 1e-12:
            return self._oriented(self.axis)
        outward = bm.add(bm.scale(bm.unit(radial), math.cos(self.half_angle)),
                         bm.scale(self.axis, math.sin(self.half_angle)))
        return self._oriented(outward)

    def intersect(self, p, d, tol):
        h_p, wp = self._split(p)
        h_d, dp = self._split_vector(d)
        k = math.tan(self.half_angle)
        c0, c1 = self.radius - k * h_p, -k * h_d
        a = bm.dot(dp, dp) - c1 * c1
        b = 2.0 * (bm.dot(wp, dp) - c0 * c1)
        c = bm.dot(wp, wp) - c0 * c0

        def on_face(t):
            return c0 + c1 * t >= -tol and self._bounded(bm.add(p, bm.scale(d, t)), tol)
        return _first_valid_root(a, b, c, tol, on_face)

    def box(self):
        return self._box_around(max(self.radius_at(self.h0), self.radius_at(self.h1)))

    def area(self):
        r0, r1 = self.radius_at(self.h0), self.radius_at(self.h1)
        slant = (self.h1 - self.h0) / math.cos(self.half_angle)
        return 0.5 * self.sweep * (r0 + r1) * slant

    def sample_point(self):
        h = 0.5 * (self.h0 + self.h1)
        return self.point_at(h, self.angle0 + 0.5 * self.sweep, self.radius_at(h))

    def public(self, m):
        origin, axis = self.origin, self.axis
        if m is not None:
            origin, axis = bm.mat_point(m, origin), bm.unit(bm.mat_vector(m, axis))
        return geo.Cone._of(origin=origin, axis=axis, radius=self.radius,
                            half_angle=self.half_angle)


class TorusSurface(_RevolvedSurface):
    """The quarter of a tube that rounds a hole's mouth (a fillet): the tube
    of radius `minor` round the circle of radius `major` about `axis` through
    `origin`; the face is the part facing the axis (radius <= major) on the
    side `axis` points to (h >= 0). Its material lies inside the tube, so its
    normals point away from the tube's centre circle."""

    __slots__ = ("major", "minor")

    def __init__(self, origin, axis, major, minor):
        self.origin, self.axis = origin, bm.unit(axis)
        self.major, self.minor = float(major), float(minor)
        self.ref = bm.perpendicular(self.axis)
        self.h0, self.h1, self.angle0, self.sweep, self.inward = 0.0, self.minor, 0.0, FULL_TURN, False

    def _tube_offset(self, p):
        """(vector from the nearest point of the centre circle, h, radius)."""
        h, radial = self._split(p)
        rho = bm.length(radial)
        toward = bm.scale(radial, 1.0 / rho) if rho > 1e-12 else self.ref
        centre = bm.add(self.origin, bm.scale(toward, self.major))
        return bm.sub(p, centre), h, rho

    def normal_at(self, p):
        offset, _, _ = self._tube_offset(p)
        if bm.length(offset) < 1e-12:
            return None
        return bm.unit(offset)

    def _on_face(self, p, tol):
        offset, h, rho = self._tube_offset(p)
        return abs(bm.length(offset) - self.minor) <= max(tol, 1e-9) and h >= -tol and rho <= self.major + tol

    def intersect(self, p, d, tol):
        """Nearest t >= -tol where the ray meets the face: the tube's implicit
        function sampled across the ray's stretch through the face's box, each
        sign change refined by bisection."""
        lo, hi = self.box()
        span = _ray_box_span(p, d, lo, hi, tol)
        if span is None:
            return None
        t0, t1 = span

        def f(t):
            q = bm.add(p, bm.scale(d, t))
            offset, _, _ = self._tube_offset(q)
            return bm.length(offset) - self.minor

        steps = 256
        previous_t, previous_f = t0, f(t0)
        if abs(previous_f) <= tol and self._on_face(bm.add(p, bm.scale(d, t0)), tol):
            return t0
        for i in range(1, steps + 1):
            t = t0 + (t1 - t0) * i / steps
            value = f(t)
            if (previous_f > 0) != (value > 0):
                a, b, fa = previous_t, t, previous_f
                for _ in range(60):
                    mid = 0.5 * (a + b)
                    fm = f(mid)
                    if (fa > 0) == (fm > 0):
                        a, fa = mid, fm
                    else:
                        b = mid
                root = 0.5 * (a + b)
                if self._on_face(bm.add(p, bm.scale(d, root)), 1e-7):
                    return root
            previous_t, previous_f = t, value
        return None

    def box(self):
        top = bm.add(self.origin, bm.scale(self.axis, self.minor))
        reach = [self.major * math.sqrt(max(0.0, 1.0 - a * a)) for a in self.axis]
        ends = (self.origin, top)
        return (tuple(min(e[k] for e in ends) - reach[k] for k in range(3)),
                tuple(max(e[k] for e in ends) + reach[k] for k in range(3)))

    def area(self):
        # Pappus: the quarter arc (length pi r / 2) turned round the axis at
        # its centroid's distance, major - 2 r / pi.
        return (math.pi * self.minor / 2.0) * FULL_TURN * (self.major - 2.0 * self.minor / math.pi)

    def sample_point(self):
        quarter = math.pi / 4.0
        return self.point_at(self.minor * math.sin(quarter), 0.0, self.major - self.minor * math.cos(quarter))

    def public(self, m):
        origin, axis = self.origin, self.axis
        if m is not None:
            origin, axis = bm.mat_point(m, origin), bm.unit(bm.mat_vector(m, axis))
        return geo.Torus._of(origin=origin, axis=axis, major=self.major, minor=self.minor)


def _ray_box_span(p, d, lo, hi, tol):
    """The stretch [t0, t1] (t >= -tol) of the ray inside the box, or None."""
    t_near, t_far = -tol, math.inf
    for k in range(3):
        low, high = lo[k] - tol, hi[k] + tol
        if d[k] == 0.0:
            if p[k] < low or p[k] > high:
                return None
            continue
        a, b = (low - p[k]) / d[k], (high - p[k]) / d[k]
        t_near, t_far = max(t_near, min(a, b)), min(t_far, max(a, b))
        if t_near > t_far:
            return None
    return t_near, t_far


def _first_valid_root(a, b, c, tol, accept):
    """Smallest root t >= -tol of a t^2 + b t + c = 0 that `accept` takes."""
    if abs(a) < 1e-18:
        roots = [] if abs(b) < 1e-18 else [-c / b]
    else:
        disc = b * b - 4.0 * a * c
        if disc < -1e-12 * (b * b + abs(4.0 * a * c)):
            return None
        root = math.sqrt(max(disc, 0.0))
        roots = sorted(((-b - root) / (2.0 * a), (-b + root) / (2.0 * a)))
    for t in roots:
        if t >= -tol and accept(t):
            return t
    return None


# ---------------------------------------------------------------- curves

class CircleCurve:
    __slots__ = ("center", "normal", "radius", "ref")

    def __init__(self, center, normal, radius, ref):
        self.center, self.normal, self.radius, self.ref = center, normal, float(radius), ref

    def sample_point(self):
        return bm.add(self.center, bm.scale(self.ref, self.radius))

    def public(self, m):
        center, normal = self.center, self.normal
        if m is not None:
            center, normal = bm.mat_point(m, center), bm.unit(bm.mat_vector(m, normal))
        return geo.Circle3D._of(center=center, normal=normal, radius=self.radius)


class ArcCurve:
    __slots__ = ("center", "normal", "ref", "radius", "start", "end")

    def __init__(self, center, normal, ref, radius, start, end):
        self.center, self.normal, self.ref = center, normal, ref
        self.radius, self.start, self.end = float(radius), float(start), float(end)

    def sample_point(self):
        angle = 0.5 * (self.start + self.end)
        binormal = bm.cross(self.normal, self.ref)
        radial = bm.add(bm.scale(self.ref, math.cos(angle)), bm.scale(binormal, math.sin(angle)))
        return bm.add(self.center, bm.scale(radial, self.radius))

    def public(self, m):
        center, normal, ref = self.center, self.normal, self.ref
        if m is not None:
            center = bm.mat_point(m, center)
            normal, ref = bm.unit(bm.mat_vector(m, normal)), bm.unit(bm.mat_vector(m, ref))
        return geo.Arc3D._of(center=center, normal=normal, ref=ref, radius=self.radius,
                             start=self.start, end=self.end)


class LineCurve:
    __slots__ = ("start", "end")

    def __init__(self, start, end):
        self.start, self.end = start, end

    def sample_point(self):
        return bm.scale(bm.add(self.start, self.end), 0.5)

    def public(self, m):
        if m is None:
            return geo.Line3D._of(start=self.start, end=self.end)
        return geo.Line3D._of(start=bm.mat_point(m, self.start), end=bm.mat_point(m, self.end))


# ---------------------------------------------------------------- topology

class FaceData:
    """One face: its surface, its region when planar, its edges in the
    host's order. `reversed` is the host's isParamReversed."""

    __slots__ = ("surface", "region", "edges", "body", "token", "temp_id", "reversed")

    def __init__(self, body, surface, region=None, reversed_=False):
        self.surface, self.region, self.reversed = surface, region, reversed_
        self.edges = []
        self.body = body
        self.token = new_token("face")
        self.temp_id = len(body.faces) + 1
        body.faces.append(self)

    @property
    def component(self):
        return self.body.component

    def intersect(self, p, d, tol):
        if self.region is None:
            return self.surface.intersect(p, d, tol)
        plane = self.surface
        denom = bm.dot(d, plane.normal)
        if abs(denom) < 1e-12 * bm.length(d):
            return self._graze(p, d, tol)
        t = bm.dot(bm.sub(plane.origin, p), plane.normal) / denom
        if t < -tol:
            return None
        return t if self.region.contains(plane.to_2d(bm.add(p, bm.scale(d, t))), tol) else None

    def _graze(self, p, d, tol):
        """A ray parallel to the plane: the host returns "all entities
        within this distance from the ray", so a ray lying within `tol` of
        the plane meets the face where its path first enters the region."""
        plane = self.surface
        if abs(bm.dot(bm.sub(p, plane.origin), plane.normal)) > tol:
            return None
        q0 = plane.to_2d(p)
        e = (bm.dot(d, plane.u), bm.dot(d, plane.v))
        candidates = sorted(t for t in [0.0] + self.region.crossings(q0, e) if t >= 0.0)
        for t in candidates:
            if self.region.contains((q0[0] + t * e[0], q0[1] + t * e[1]), tol):
                return t
        return None

    def box(self):
        if self.region is None:
            return self.surface.box()
        x0, y0, x1, y1 = self.region.outline.bounds()
        corners = [self.surface.to_3d(q) for q in ((x0, y0), (x1, y0), (x0, y1), (x1, y1))]
        return (tuple(min(c[k] for c in corners) for k in range(3)),
                tuple(max(c[k] for c in corners) for k in range(3)))

    def area(self):
        return self.region.area() if self.region is not None else self.surface.area()

    def sample_point(self):
        if self.region is None:
            return self.surface.sample_point()
        return self.surface.to_3d(self.region.sample_point())


class EdgeData:
    """One edge: its curve and its faces in the host's order. The builder
    also lists the edge among its faces' edges, in an order it chooses."""

    __slots__ = ("curve", "faces", "body", "token", "temp_id")

    def __init__(self, body, curve, faces):
        self.curve, self.faces, self.body = curve, list(faces), body
        self.token = new_token("edge")
        self.temp_id = len(body.edges) + 1
        body.edges.append(self)

    @property
    def component(self):
        return self.body.component


class BodyData:
    __slots__ = ("name", "faces", "edges", "component", "token", "index", "visible")

    def __init__(self, component, name):
        self.name, self.component, self.visible = name, component, True
        self.faces, self.edges = [], []
        self.token = new_token("body")
        self.index = None
        component.bodies.append(self)

    def changed(self):
        self.index = None


class ComponentData:
    __slots__ = ("name", "bodies", "occurrences", "token", "placements")

    def __init__(self, name):
        self.name = name
        self.bodies, self.occurrences = [], []
        self.token = new_token("component")
        self.placements = []    # the OccurrenceData placing it, in the order placed

    def design_root(self):
        """The root of the design it belongs to: the component above it that
        nothing places, following its first placement up. A component never
        placed is the root of a design of its own."""
        component, seen = self, set()
        while component.placements and id(component) not in seen:
            seen.add(id(component))
            component = component.placements[0].parent
        return component


class OccurrenceData:
    """A placement of `component` inside `parent`; `transform` maps the
    component's coordinates into the parent's."""

    __slots__ = ("name", "component", "parent", "transform", "token", "visible")

    def __init__(self, parent, component, transform, name, visible=True):
        self.parent, self.component, self.name, self.visible = parent, component, name, visible
        self.transform = tuple(float(c) for c in transform)
        self.token = new_token("occurrence")
        parent.occurrences.append(self)
        component.placements.append(self)


def path_matrix(path):
    """The transform from the innermost occurrence's component to the
    coordinates of the outermost one's parent; None for the empty path."""
    if not path:
        return None
    m = path[-1].transform
    for occurrence in reversed(path[:-1]):
        m = bm.mat_mul(occurrence.transform, m)
    return m


def path_token(token, path):
    if not path:
        return token
    return token + "@" + "/".join(o.token for o in path)
