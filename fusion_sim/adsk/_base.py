"""Building blocks shared by the simulated API classes: objects that can be
deleted (and then refuse every use, as the host's invalid objects do) and
the host's collection shape (`count`, `item(i)`, iteration, `itemById`).
"""

from . import _host


class Entity(_host.SimObject):
    """An API object that can become invalid; `isValid` stays readable."""

    __slots__ = ("_valid",)

    def __init__(self):
        self._valid = True

    def __getattribute__(self, name):
        if name[0] != "_" and name != "isValid" and not object.__getattribute__(self, "_valid"):
            _host.current.use(type(self).__name__ + "." + name)
            raise _invalid(self)
        return _host.SimObject.__getattribute__(self, name)

    def __setattr__(self, name, value):
        if name[0] != "_" and not self._valid:
            _host.current.use(type(self).__name__ + "." + name)
            raise _invalid(self)
        _host.SimObject.__setattr__(self, name, value)

    @property
    def isValid(self):
        return self._valid

    def _invalidate(self):
        self._valid = False


def _invalid(obj):
    return RuntimeError("3 : %s object is no longer valid" % type(obj).__name__)


class Collection(_host.SimObject):
    """A host collection. Iteration goes through `count` and `item(i)` on
    the live contents, as the host's iterators do, so those uses count and
    deleting during a traversal shifts the items under the traversal."""

    __slots__ = ("_items",)

    def __init__(self, items=()):
        self._items = list(items)

    def _contents(self):
        return self._items

    @property
    def count(self):
        return len(self._contents())

    def item(self, index):
        items = self._contents()
        return items[index] if 0 <= index < len(items) else None

    def __iter__(self):
        index = 0
        while index < self.count:
            yield self.item(index)
            index += 1

    def __len__(self):
        return self.count

    def __getitem__(self, index):
        if not 0 <= index < self.count:
            raise IndexError("collection index out of range")
        return self.item(index)


class ByIdCollection(Collection):
    """A collection whose members carry a unique `_id`."""

    __slots__ = ()

    def itemById(self, id):
        return self._find(id)

    def _find(self, id):
        for member in self._contents():
            if member._id == id:
                return member
        return None

    def _add_unique(self, member):
        if self._find(member._id) is not None:
            raise RuntimeError("3 : the id '%s' is already in use" % member._id)
        self._items.append(member)
        return member

    def _remove(self, member):
        self._items.remove(member)
