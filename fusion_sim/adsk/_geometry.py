"""adsk.core geometry of the simulated host: points, vectors, matrices,
surfaces, curves and the surface evaluator. Lengths are centimetres.

Getters hand out fresh objects (`cylinder.axis` is a new Vector3D on every
read), so in-place operations on them never change the model they came from.
"""

import math

from . import _brep_math as bm
from ._host import SimObject, use_static

__all__ = [
    "Point3D", "Vector3D", "Matrix3D", "SurfaceTypes", "Curve3DTypes",
    "Surface", "Plane", "Cylinder", "Cone", "Torus", "Curve3D", "Circle3D", "Arc3D",
    "Line3D", "SurfaceEvaluator",
]

# Two points or vectors closer than this are equal, as the host's isEqualTo.
_EQUAL_TOL = 1e-9
_ANGLE_TOL = 1e-9


def _coords(obj, cls):
    if not isinstance(obj, cls):
        raise TypeError("expected %s, got %s" % (cls.__name__, type(obj).__name__))
    return (obj._x, obj._y, obj._z)


def _matrix_cells(obj):
    if not isinstance(obj, Matrix3D):
        raise TypeError("expected Matrix3D, got %s" % type(obj).__name__)
    return obj._m


class _Triple(SimObject):
    """State shared by Point3D and Vector3D: three settable coordinates."""

    __slots__ = ("_x", "_y", "_z")

    @classmethod
    def _of(cls, xyz):
        obj = cls.__new__(cls)
        obj._x, obj._y, obj._z = (float(c) for c in xyz)
        return obj

    def _set(self, xyz):
        self._x, self._y, self._z = xyz

    @property
    def x(self):
        return self._x

    @x.setter
    def x(self, value):
        self._x = float(value)

    @property
    def y(self):
        return self._y

    @y.setter
    def y(self, value):
        self._y = float(value)

    @property
    def z(self):
        return self._z

    @z.setter
    def z(self, value):
        self._z = float(value)

    def copy(self):
        return type(self)._of((self._x, self._y, self._z))

    def asArray(self):
        return [self._x, self._y, self._z]

    def __repr__(self):
        return "%s(%g, %g, %g)" % (type(self).__name__, self._x, self._y, self._z)


class Point3D(_Triple):
    __slots__ = ()

    @staticmethod
    def create(x=0.0, y=0.0, z=0.0):
        return use_static("Point3D.create", lambda: Point3D._of((x, y, z)))

    def transformBy(self, matrix):
        self._set(bm.mat_point(_matrix_cells(matrix), (self._x, self._y, self._z)))
        return True

    def translateBy(self, vector):
        self._set(bm.add((self._x, self._y, self._z), _coords(vector, Vector3D)))
        return True

    def distanceTo(self, point):
        return bm.length(bm.sub(_coords(point, Point3D), (self._x, self._y, self._z)))

    def vectorTo(self, point):
        return Vector3D._of(bm.sub(_coords(point, Point3D), (self._x, self._y, self._z)))

    def isEqualTo(self, point):
        return self.distanceTo(point) <= _EQUAL_TOL

    def asVector(self):
        return Vector3D._of((self._x, self._y, self._z))


class Vector3D(_Triple):
    __slots__ = ()

    @staticmethod
    def create(x=0.0, y=0.0, z=0.0):
        return use_static("Vector3D.create", lambda: Vector3D._of((x, y, z)))

    @property
    def length(self):
        return bm.length((self._x, self._y, self._z))

    def normalize(self):
        n = bm.length((self._x, self._y, self._z))
        if n == 0.0:
            return False
        self._set((self._x / n, self._y / n, self._z / n))
        return True

    def scaleBy(self, scale):
        self._set(bm.scale((self._x, self._y, self._z), float(scale)))
        return True

    def add(self, vector):
        self._set(bm.add((self._x, self._y, self._z), _coords(vector, Vector3D)))
        return True

    def subtract(self, vector):
        self._set(bm.sub((self._x, self._y, self._z), _coords(vector, Vector3D)))
        return True

    def transformBy(self, matrix):
        self._set(bm.mat_vector(_matrix_cells(matrix), (self._x, self._y, self._z)))
        return True

    def dotProduct(self, vector):
        return bm.dot((self._x, self._y, self._z), _coords(vector, Vector3D))

    def crossProduct(self, vector):
        return Vector3D._of(bm.cross((self._x, self._y, self._z), _coords(vector, Vector3D)))

    def angleTo(self, vector):
        return bm.angle_between((self._x, self._y, self._z), _coords(vector, Vector3D))

    def isParallelTo(self, vector):
        other = _coords(vector, Vector3D)
        mine = (self._x, self._y, self._z)
        if bm.length(mine) == 0.0 or bm.length(other) == 0.0:
            return False
        angle = bm.angle_between(mine, other)
        return angle <= _ANGLE_TOL or math.pi - angle <= _ANGLE_TOL

    def isPerpendicularTo(self, vector):
        other = _coords(vector, Vector3D)
        mine = (self._x, self._y, self._z)
        if bm.length(mine) == 0.0 or bm.length(other) == 0.0:
            return False
        return abs(bm.angle_between(mine, other) - math.pi / 2) <= _ANGLE_TOL

    def isEqualTo(self, vector):
        gap = bm.sub(_coords(vector, Vector3D), (self._x, self._y, self._z))
        return bm.length(gap) <= _EQUAL_TOL

    def asPoint(self):
        return Point3D._of((self._x, self._y, self._z))


class Matrix3D(SimObject):
    """4x4 transform acting on column vectors; translation in column 3."""

    __slots__ = ("_m",)

    @classmethod
    def _of(cls, cells):
        obj = cls.__new__(cls)
        obj._m = tuple(float(c) for c in cells)
        return obj

    @staticmethod
    def create():
        return use_static("Matrix3D.create", lambda: Matrix3D._of(bm.IDENTITY))

    def copy(self):
        return Matrix3D._of(self._m)

    def setToIdentity(self):
        self._m = bm.IDENTITY
        return True

    def invert(self):
        inverse = bm.mat_inverse(self._m)
        if inverse is None:
            return False
        self._m = inverse
        return True

    def transformBy(self, matrix):
        # Apply self first, then the given matrix.
        self._m = bm.mat_mul(_matrix_cells(matrix), self._m)
        return True

    def setWithCoordinateSystem(self, origin, xAxis, yAxis, zAxis):
        self._m = bm.mat_from_frame(_coords(origin, Point3D), _coords(xAxis, Vector3D),
                                    _coords(yAxis, Vector3D), _coords(zAxis, Vector3D))
        return True

    def getAsCoordinateSystem(self):
        origin, x_axis, y_axis, z_axis = bm.mat_frame(self._m)
        return (Point3D._of(origin), Vector3D._of(x_axis),
                Vector3D._of(y_axis), Vector3D._of(z_axis))

    def setToAlignCoordinateSystems(self, fromOrigin, fromXAxis, fromYAxis, fromZAxis,
                                    toOrigin, toXAxis, toYAxis, toZAxis):
        source = bm.mat_from_frame(_coords(fromOrigin, Point3D), _coords(fromXAxis, Vector3D),
                                   _coords(fromYAxis, Vector3D), _coords(fromZAxis, Vector3D))
        target = bm.mat_from_frame(_coords(toOrigin, Point3D), _coords(toXAxis, Vector3D),
                                   _coords(toYAxis, Vector3D), _coords(toZAxis, Vector3D))
        source_inverse = bm.mat_inverse(source)
        if source_inverse is None:
            return False
        self._m = bm.mat_mul(target, source_inverse)
        return True

    def setToRotation(self, angle, axis, origin):
        self._m = bm.mat_rotation(float(angle), _coords(axis, Vector3D), _coords(origin, Point3D))
        return True

    @property
    def translation(self):
        return Vector3D._of((self._m[3], self._m[7], self._m[11]))

    @translation.setter
    def translation(self, vector):
        t = _coords(vector, Vector3D)
        cells = list(self._m)
        cells[3], cells[7], cells[11] = t
        self._m = tuple(cells)

    def getCell(self, row, column):
        return self._m[4 * _cell_index(row) + _cell_index(column)]

    def setCell(self, row, column, value):
        cells = list(self._m)
        cells[4 * _cell_index(row) + _cell_index(column)] = float(value)
        self._m = tuple(cells)
        return True

    def asArray(self):
        return list(self._m)

    def setWithArray(self, cells):
        if len(cells) != 16:
            return False
        self._m = tuple(float(c) for c in cells)
        return True

    def isEqualTo(self, matrix):
        return all(abs(a - b) <= _EQUAL_TOL for a, b in zip(self._m, _matrix_cells(matrix)))

    def __repr__(self):
        rows = (self._m[4 * r:4 * r + 4] for r in range(4))
        return "Matrix3D(%s)" % "; ".join(" ".join("%g" % c for c in row) for row in rows)


def _cell_index(i):
    if not 0 <= i <= 3:
        raise IndexError("matrix cell index out of range: %r" % (i,))
    return int(i)


class SurfaceTypes:
    PlaneSurfaceType = 0
    CylinderSurfaceType = 1
    ConeSurfaceType = 2
    SphereSurfaceType = 3
    TorusSurfaceType = 4
    EllipticalCylinderSurfaceType = 5
    EllipticalConeSurfaceType = 6
    NurbsSurfaceType = 7


class Curve3DTypes:
    Line3DCurveType = 0
    Arc3DCurveType = 1
    Circle3DCurveType = 2
    Ellipse3DCurveType = 3
    EllipticalArc3DCurveType = 4
    InfiniteLine3DCurveType = 5
    NurbsCurve3DCurveType = 6


class _Castable(SimObject):
    __slots__ = ()

    @classmethod
    def _of(cls, **fields):
        obj = cls.__new__(cls)
        for name, value in fields.items():
            setattr(obj, "_" + name, value)
        return obj

    @classmethod
    def cast(cls, obj):
        return use_static(cls.__name__ + ".cast",
                          lambda: obj if isinstance(obj, cls) else None)


class Surface(_Castable):
    __slots__ = ()
    _SURFACE_TYPE = None

    @property
    def surfaceType(self):
        return self._SURFACE_TYPE


class Plane(Surface):
    __slots__ = ("_origin", "_normal", "_u", "_v")
    _SURFACE_TYPE = SurfaceTypes.PlaneSurfaceType

    @staticmethod
    def create(origin, normal):
        def make():
            n = bm.unit(_coords(normal, Vector3D))
            u = bm.perpendicular(n)
            return Plane._of(origin=_coords(origin, Point3D), normal=n, u=u, v=bm.cross(n, u))
        return use_static("Plane.create", make)

    @property
    def origin(self):
        return Point3D._of(self._origin)

    @property
    def normal(self):
        return Vector3D._of(self._normal)

    @property
    def uDirection(self):
        return Vector3D._of(self._u)

    @property
    def vDirection(self):
        return Vector3D._of(self._v)


class Cylinder(Surface):
    __slots__ = ("_origin", "_axis", "_radius")
    _SURFACE_TYPE = SurfaceTypes.CylinderSurfaceType

    @property
    def origin(self):
        return Point3D._of(self._origin)

    @property
    def axis(self):
        return Vector3D._of(self._axis)

    @property
    def radius(self):
        return self._radius


class Cone(Surface):
    """Radius `radius` at `origin`, shrinking along `axis` towards the apex."""

    __slots__ = ("_origin", "_axis", "_radius", "_half_angle")
    _SURFACE_TYPE = SurfaceTypes.ConeSurfaceType

    @property
    def origin(self):
        return Point3D._of(self._origin)

    @property
    def axis(self):
        return Vector3D._of(self._axis)

    @property
    def radius(self):
        return self._radius

    @property
    def halfAngle(self):
        return self._half_angle


class Torus(Surface):
    """A ring round `axis` through `origin`: its tube's centre circle has
    `majorRadius`, the tube `minorRadius`."""

    __slots__ = ("_origin", "_axis", "_major", "_minor")
    _SURFACE_TYPE = SurfaceTypes.TorusSurfaceType

    @property
    def origin(self):
        return Point3D._of(self._origin)

    @property
    def axis(self):
        return Vector3D._of(self._axis)

    @property
    def majorRadius(self):
        return self._major

    @property
    def minorRadius(self):
        return self._minor


class Curve3D(_Castable):
    __slots__ = ()
    _CURVE_TYPE = None

    @property
    def curveType(self):
        return self._CURVE_TYPE


class Circle3D(Curve3D):
    __slots__ = ("_center", "_normal", "_radius")
    _CURVE_TYPE = Curve3DTypes.Circle3DCurveType

    @property
    def center(self):
        return Point3D._of(self._center)

    @property
    def normal(self):
        return Vector3D._of(self._normal)

    @property
    def radius(self):
        return self._radius


class Arc3D(Curve3D):
    """Angles run counter-clockwise about `normal` from `referenceVector`."""

    __slots__ = ("_center", "_normal", "_ref", "_radius", "_start", "_end")
    _CURVE_TYPE = Curve3DTypes.Arc3DCurveType

    @property
    def center(self):
        return Point3D._of(self._center)

    @property
    def normal(self):
        return Vector3D._of(self._normal)

    @property
    def referenceVector(self):
        return Vector3D._of(self._ref)

    @property
    def radius(self):
        return self._radius

    @property
    def startAngle(self):
        return self._start

    @property
    def endAngle(self):
        return self._end


class Line3D(Curve3D):
    __slots__ = ("_start", "_end")
    _CURVE_TYPE = Curve3DTypes.Line3DCurveType

    @property
    def startPoint(self):
        return Point3D._of(self._start)

    @property
    def endPoint(self):
        return Point3D._of(self._end)


class SurfaceEvaluator(SimObject):
    """Evaluates a face's surface; normals point out of the material.

    `_normal_at` maps a point in the surface's native coordinates to its unit
    normal or None; `_matrix` (None for identity) places the native
    coordinates in the coordinates of the face that made the evaluator.
    """

    __slots__ = ("_normal_at", "_matrix", "_inverse")

    @classmethod
    def _of(cls, normal_at, matrix):
        obj = cls.__new__(cls)
        obj._normal_at = normal_at
        obj._matrix = matrix
        obj._inverse = None if matrix is None else bm.mat_inverse(matrix)
        return obj

    def getNormalAtPoint(self, point):
        p = _coords(point, Point3D)
        if self._inverse is not None:
            p = bm.mat_point(self._inverse, p)
        normal = self._normal_at(p)
        if normal is None:
            return (False, None)
        if self._matrix is not None:
            normal = bm.unit(bm.mat_vector(self._matrix, normal))
        return (True, Vector3D._of(normal))
