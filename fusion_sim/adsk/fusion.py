"""adsk.fusion of the simulated host: components, occurrences and B-rep
bodies, faces and edges, with proxies and ray casting.

Every API object here is a thin wrapper over a record of `_brep_model`, made
afresh on each access: two wrappers of one face are two Python objects with
one `entityToken`, as in the host. A wrapper also carries its assembly path,
the occurrences (outermost first) through which it was reached; a non-empty
path makes it a proxy whose geometry is placed by the path's transforms.
"""

from . import _brep_math as bm
from . import _brep_ray
from ._base import Collection, Entity
from ._brep_model import path_matrix, path_token
from ._geometry import Matrix3D, Point3D, SurfaceEvaluator, Vector3D, _coords
from ._host import use_static

__all__ = [
    "BRepEntityTypes", "BRepBody", "BRepBodies", "BRepFace", "BRepFaces", "BRepEdge",
    "BRepEdges", "Component", "Design", "Occurrence", "Occurrences", "OccurrenceList",
]

# Default distance within which a ray touches a face (cm).
_RAY_TOLERANCE = 1e-7


class BRepEntityTypes:
    BRepBodyEntityType = 0
    BRepFaceEntityType = 1
    BRepEdgeEntityType = 2
    BRepVertexEntityType = 3


def _invalid_argument(name):
    return RuntimeError("3 : invalid argument " + name)


class _Wrapper(Entity):
    """An API object over a data record, reached along an assembly path."""

    __slots__ = ("_data", "_path")

    @classmethod
    def _of(cls, data, path=()):
        obj = cls.__new__(cls)
        obj._valid = True
        obj._data, obj._path = data, path
        return obj

    @classmethod
    def cast(cls, obj):
        return use_static(cls.__name__ + ".cast", lambda: obj if isinstance(obj, cls) else None)

    def _matrix(self):
        return path_matrix(self._path)

    @property
    def entityToken(self):
        return path_token(self._data.token, self._path)

    def _label(self):
        """What a trace calls it: tokens are new in every session, so the
        names along its path and its own (a face or edge by its number in
        its body), which a rebuilt model repeats."""
        data = self._data
        own = data.name if hasattr(data, "name") else "%s %s%d" % (
            data.body.name, type(self).__name__[len("BRep"):].lower(), data.temp_id)
        return "/".join([occurrence.name for occurrence in self._path] + [own])

    def __repr__(self):
        return "<%s %s>" % (type(self).__name__, path_token(self._data.token, self._path))


class _BRepEntity(_Wrapper):
    """Bodies, faces and edges: native objects and their proxies."""

    __slots__ = ()

    @property
    def assemblyContext(self):
        if not self._path:
            return None
        return Occurrence._of(self._path[-1], self._path[:-1])

    @property
    def nativeObject(self):
        return type(self)._of(self._data) if self._path else None

    def createForAssemblyContext(self, occurrence):
        """None when this is a proxy, not the native object (as the reference says)."""
        if not isinstance(occurrence, Occurrence):
            raise TypeError("createForAssemblyContext expects an Occurrence, got %s"
                            % type(occurrence).__name__)
        if self._path:
            return None
        if occurrence._data.component is not self._data.component:
            raise _invalid_argument("occurrence")
        return type(self)._of(self._data, occurrence._path + (occurrence._data,))


class BRepBody(_BRepEntity):
    __slots__ = ()

    @property
    def name(self):
        return self._data.name

    @property
    def faces(self):
        return BRepFaces._over(self._data.faces, _wrapper(BRepFace, self._path))

    @property
    def edges(self):
        return BRepEdges._over(self._data.edges, _wrapper(BRepEdge, self._path))

    @property
    def parentComponent(self):
        return Component._of(self._data.component)

    @property
    def isVisible(self):
        return self._data.visible and all(o.visible for o in self._path)


class BRepFace(_BRepEntity):
    __slots__ = ()

    @property
    def geometry(self):
        return self._data.surface.public(self._matrix())

    @property
    def pointOnFace(self):
        return _placed_point(self._data.sample_point(), self._matrix())

    @property
    def evaluator(self):
        return SurfaceEvaluator._of(self._data.surface.normal_at, self._matrix())

    @property
    def edges(self):
        return BRepEdges._over(self._data.edges, _wrapper(BRepEdge, self._path))

    @property
    def body(self):
        return BRepBody._of(self._data.body, self._path)

    @property
    def area(self):
        return self._data.area()

    @property
    def isParamReversed(self):
        return self._data.reversed

    @property
    def tempId(self):
        return self._data.temp_id


class BRepEdge(_BRepEntity):
    __slots__ = ()

    @property
    def geometry(self):
        return self._data.curve.public(self._matrix())

    @property
    def faces(self):
        return BRepFaces._over(self._data.faces, _wrapper(BRepFace, self._path))

    @property
    def pointOnEdge(self):
        return _placed_point(self._data.curve.sample_point(), self._matrix())

    @property
    def body(self):
        return BRepBody._of(self._data.body, self._path)

    @property
    def tempId(self):
        return self._data.temp_id


def _placed_point(p, matrix):
    return Point3D._of(p if matrix is None else bm.mat_point(matrix, p))


class _RecordCollection(Collection):
    """A collection over data records that wraps a record afresh on every
    `item`, as the host hands out a new object on every access."""

    __slots__ = ("_wrap",)

    @classmethod
    def _over(cls, records, wrap):
        obj = cls(records)
        obj._wrap = wrap
        return obj

    def item(self, index):
        records = self._contents()
        return self._wrap(records[index]) if 0 <= index < len(records) else None


class _NamedCollection(_RecordCollection):
    __slots__ = ()

    def itemByName(self, name):
        for record in self._contents():
            if record.name == name:
                return self._wrap(record)
        return None


class BRepBodies(_NamedCollection):
    __slots__ = ()


class BRepFaces(_RecordCollection):
    __slots__ = ()


class BRepEdges(_RecordCollection):
    __slots__ = ()


class Occurrences(_NamedCollection):
    """A component's own occurrences."""

    __slots__ = ()


class OccurrenceList(_NamedCollection):
    """An occurrence's child occurrences, as proxies in its context."""

    __slots__ = ()


def _wrapper(cls, path=()):
    return lambda record: cls._of(record, path)


class Component(_Wrapper):
    __slots__ = ()

    @property
    def name(self):
        return self._data.name

    @property
    def bRepBodies(self):
        return BRepBodies._over(self._data.bodies, _wrapper(BRepBody))

    @property
    def occurrences(self):
        return Occurrences._over(self._data.occurrences, _wrapper(Occurrence))

    @property
    def parentDesign(self):
        return Design._of(self._data.design_root())

    def findBRepUsingRay(self, originPoint, rayDirection, entityType,
                         proximityTolerance=-1, visibleEntitiesOnly=True, hitPoints=None):
        """The faces (or bodies) the ray meets beyond its start, nearest
        first, in this component's coordinates."""
        from .core import ObjectCollection
        p = _coords(originPoint, Point3D)
        d = _coords(rayDirection, Vector3D)
        if bm.length(d) == 0.0:
            raise _invalid_argument("rayDirection")
        d = bm.unit(d)
        if entityType not in (BRepEntityTypes.BRepFaceEntityType,
                              BRepEntityTypes.BRepBodyEntityType):
            raise _invalid_argument("entityType")
        tol = proximityTolerance if proximityTolerance > 0 else _RAY_TOLERANCE
        hits = _brep_ray.component_hits(self._data, p, d, tol, bool(visibleEntitiesOnly))
        found, points, seen = [], [], set()
        for t, face, path in hits:
            if entityType == BRepEntityTypes.BRepFaceEntityType:
                key, entity = (face, path), BRepFace._of(face, path)
            else:
                key, entity = (face.body, path), BRepBody._of(face.body, path)
            if key not in seen:
                seen.add(key)
                found.append(entity)
                points.append(Point3D._of(_brep_ray.hit_point(p, d, t)))
        if hitPoints is not None:
            hitPoints._items.extend(points)
        return ObjectCollection(found)


class Design(_Wrapper):
    """The design a component belongs to, over the data of its root
    component: its `rootComponent` searches every body of the design where it
    stands."""

    __slots__ = ()

    @property
    def entityToken(self):
        return path_token("design-" + self._data.token, ())

    @property
    def rootComponent(self):
        return Component._of(self._data)


class Occurrence(_Wrapper):
    """A placement of a component. `transform2` places it in its assembly
    context: a native occurrence in its parent component, a proxy in the
    outermost coordinates of its path. The retired `transform` gives the same
    matrix here: the reference says only that it "returns incorrect results
    in some cases", not which."""

    __slots__ = ()

    def _full_path(self):
        return self._path + (self._data,)

    @property
    def name(self):
        return self._data.name

    @property
    def component(self):
        return Component._of(self._data.component)

    @property
    def bRepBodies(self):
        return BRepBodies._over(self._data.component.bodies, _wrapper(BRepBody, self._full_path()))

    @property
    def childOccurrences(self):
        return OccurrenceList._over(self._data.component.occurrences,
                                    _wrapper(Occurrence, self._full_path()))

    @property
    def transform(self):
        return Matrix3D._of(path_matrix(self._full_path()))

    @property
    def transform2(self):
        return Matrix3D._of(path_matrix(self._full_path()))

    @property
    def assemblyContext(self):
        if not self._path:
            return None
        return Occurrence._of(self._path[-1], self._path[:-1])

    @property
    def nativeObject(self):
        return Occurrence._of(self._data) if self._path else None

    @property
    def isVisible(self):
        return all(o.visible for o in self._full_path())

    def createForAssemblyContext(self, occurrence):
        if not isinstance(occurrence, Occurrence):
            raise TypeError("createForAssemblyContext expects an Occurrence, got %s"
                            % type(occurrence).__name__)
        if self._path:
            return None     # not the native object: the reference gives None
        if occurrence._data.component is not self._data.parent:
            raise _invalid_argument("occurrence")
        return Occurrence._of(self._data, occurrence._full_path())
