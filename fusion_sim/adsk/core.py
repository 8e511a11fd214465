"""adsk.core of the simulated host: the application, documents and products,
object collections, value inputs, and (from the private modules) the user
interface and the geometry."""

import math

from . import _host
from ._base import Collection, Entity
from ._ui import *  # noqa: F401,F403
from ._command import *  # noqa: F401,F403
from ._progress import *  # noqa: F401,F403


# Enumeration values as the host's reference gives them.
class LogLevels:
    ErrorLogLevel = 0
    WarningLogLevel = 1
    InfoLogLevel = 2


class LogTypes:
    ConsoleLogType = 0
    FileLogType = 1


class ValueTypes:
    StringValueType = 0
    RealValueType = 1
    ObjectValueType = 2
    BooleanValueType = 3


class Application(Entity):
    __slots__ = ("_ui", "_documents", "_active_document")

    def __init__(self, ui=None):
        super().__init__()
        self._ui = ui
        self._documents = Documents()
        self._active_document = None

    @staticmethod
    def get():
        return _host.use_static("Application.get", lambda: _host.current.app)

    @property
    def userInterface(self):
        return self._ui

    @property
    def documents(self):
        return self._documents

    @property
    def activeDocument(self):
        return self._active_document

    @property
    def activeProduct(self):
        document = self._active_document
        return document._active_product if document is not None else None

    def log(self, message, level=LogLevels.InfoLogLevel, type=LogTypes.ConsoleLogType):
        if not isinstance(message, str):
            raise TypeError("log takes the message as a string")
        _host.current.log_lines.append(message)


class Documents(Collection):
    __slots__ = ()


class Document(Entity):
    """A document; its active product is the one the workspace works on."""

    __slots__ = ("_name", "_products", "_active_product")

    def __init__(self, name, products=()):
        super().__init__()
        self._name = name
        self._products = Products(products)
        self._active_product = self._products._items[0] if self._products._items else None

    @property
    def name(self):
        return self._name

    @property
    def products(self):
        return self._products


class Products(Collection):
    __slots__ = ()

    def itemByProductType(self, productType):
        for product in self._items:
            if product._product_type == productType:
                return product
        return None


class Product(Entity):
    """Base of the products a document holds (Design, CAM, ...)."""

    __slots__ = ("_product_type", "_units")

    def __init__(self, product_type, units_manager):
        super().__init__()
        self._product_type = product_type
        self._units = units_manager

    @property
    def productType(self):
        return self._product_type

    @property
    def unitsManager(self):
        return self._units


class UnitsManager(Entity):
    __slots__ = ("_length_units",)

    def __init__(self, length_units="mm"):
        super().__init__()
        self._length_units = length_units

    @property
    def defaultLengthUnits(self):
        return self._length_units


class ObjectCollection(Collection):
    __slots__ = ()

    @staticmethod
    def create():
        return _host.use_static("ObjectCollection.create", ObjectCollection)

    def add(self, item):
        """Takes API objects only (the reference's item is a Base), duplicates included."""
        if not isinstance(item, _host.SimObject):
            raise TypeError("ObjectCollection.add takes an API object, not %s" % type(item).__name__)
        self._items.append(item)
        return True

    def contains(self, item):
        return any(member is item for member in self._items)

    def find(self, item, startIndex=0):
        for index in range(startIndex, len(self._items)):
            if self._items[index] is item:
                return index
        return -1

    def clear(self):
        self._items.clear()
        return True

    def removeByIndex(self, index):
        if not 0 <= index < len(self._items):
            return False
        del self._items[index]
        return True

    def removeByItem(self, item):
        index = self.find(item)
        return index >= 0 and self.removeByIndex(index)


class ValueInput(_host.SimObject):
    __slots__ = ("_type", "_value")

    def __init__(self, value_type, value):
        self._type, self._value = value_type, value

    @staticmethod
    def createByString(stringValue):
        if not isinstance(stringValue, str):
            raise TypeError("createByString takes a string")
        return _host.use_static("ValueInput.createByString",
                                lambda: ValueInput(ValueTypes.StringValueType, stringValue))

    @staticmethod
    def createByReal(realValue):
        value = float(realValue)
        if not math.isfinite(value):
            raise RuntimeError("3 : invalid argument realValue")
        return _host.use_static("ValueInput.createByReal",
                                lambda: ValueInput(ValueTypes.RealValueType, value))

    @staticmethod
    def createByBoolean(booleanValue):
        return _host.use_static("ValueInput.createByBoolean",
                                lambda: ValueInput(ValueTypes.BooleanValueType, bool(booleanValue)))

    @staticmethod
    def createByObject(objectValue):
        return _host.use_static("ValueInput.createByObject",
                                lambda: ValueInput(ValueTypes.ObjectValueType, objectValue))

    @property
    def valueType(self):
        return self._type

    @property
    def stringValue(self):
        return self._value if self._type == ValueTypes.StringValueType else ""

    @property
    def realValue(self):
        return self._value if self._type == ValueTypes.RealValueType else 0.0

    @property
    def booleanValue(self):
        return self._value if self._type == ValueTypes.BooleanValueType else False

    @property
    def objectValue(self):
        return self._value if self._type == ValueTypes.ObjectValueType else None


from ._geometry import *  # noqa: F401,F403,E402
from ._cam_url import URL  # noqa: F401,E402
