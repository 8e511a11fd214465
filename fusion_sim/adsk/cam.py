"""adsk.cam of the simulated host: the CAM product with its setups and
operations.

Setups (and, as they come, folders) own an `Operations` collection; the CAM
product's `allOperations` is a live view over every setup's operations in
setup order, then creation order. `OperationBase` carries what setups and
operations share, as in the host's class tree."""

from . import _host, core
from ._base import Collection, Entity

CAM_PRODUCT_TYPE = "CAMProductType"


class CAMManager(_host.SimObject):
    __slots__ = ()

    @staticmethod
    def get():
        return _host.use_static(
            "CAMManager.get", lambda: _host.current.objects.setdefault("CAMManager", CAMManager()))


class CAM(core.Product):
    __slots__ = ("_setups",)

    def __init__(self, units_manager):
        super().__init__(CAM_PRODUCT_TYPE, units_manager)
        self._setups = Setups()

    @property
    def setups(self):
        return self._setups

    @property
    def allOperations(self):
        return AllOperations(self)

    def _all_operations(self):
        return [op for setup in self._setups._items for op in setup._all_operations()]


class Setups(Collection):
    __slots__ = ()

    def itemByName(self, name):
        return _by_name(self._items, name)


class AllOperations(Collection):
    """Every operation under a CAM product or a setup, looked up afresh on
    each use."""

    __slots__ = ("_source",)

    def __init__(self, source):
        super().__init__()
        self._source = source

    def _contents(self):
        return self._source._all_operations()


class OperationBase(Entity):
    __slots__ = ("_owner", "_name", "_has_error", "_error")

    def __init__(self, owner, name, has_error=False, error=""):
        super().__init__()
        self._owner = owner
        self._name = name
        self._has_error, self._error = has_error, error

    @property
    def name(self):
        return self._name

    @name.setter
    def name(self, value):
        if not isinstance(value, str):
            raise TypeError("name takes a string")
        self._name = value

    @property
    def hasError(self):
        return self._has_error

    @property
    def error(self):
        return self._error

    def deleteMe(self):
        self._owner._items.remove(self)
        self._invalidate()
        return True


class Setup(OperationBase):
    __slots__ = ("_active", "_operations")

    def __init__(self, owner, name, active=True):
        super().__init__(owner, name)
        self._active = active
        self._operations = Operations(self)

    @property
    def isActive(self):
        return self._active

    @property
    def operations(self):
        return self._operations

    @property
    def allOperations(self):
        return AllOperations(self)

    def _all_operations(self):
        return list(self._operations._items)

    def deleteMe(self):
        for op in self._all_operations():
            op._invalidate()
        return super().deleteMe()


class Operations(Collection):
    """The operations directly inside a setup (or a folder)."""

    __slots__ = ("_parent",)

    def __init__(self, parent, items=()):
        super().__init__(items)
        self._parent = parent

    def itemByName(self, name):
        return _by_name(self._items, name)


class Operation(OperationBase):
    __slots__ = ()

    @property
    def parent(self):
        return self._owner._parent


def _by_name(members, name):
    for member in members:
        if member._name == name:
            return member
    return None
