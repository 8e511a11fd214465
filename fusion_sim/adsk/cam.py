"""adsk.cam of the simulated host: the CAM product with its setups, operation
folders and operations, operation inputs and their parameters, tool
libraries and toolpath generation.

Setups and folders own an `Operations` collection that holds operations and
folders in creation order (a folder's `strategy` is "folder"). `allOperations`
of the CAM product or a setup is a live view over every operation below it,
folders left out, in setup order and then depth first in creation order.
`OperationBase` carries what setups, folders and operations share, as in the
host's class tree. Tool libraries live in `_cam_library.py`, parameters in
`_cam_params.py` (templates in `_cam_templates.py`), toolpath generation in
`_cam_generation.py`."""

from . import _brep_math, _host, core
from ._base import Collection, Entity
from ._cam_generation import GenerateToolpathFuture, outcome_for
from ._cam_library import (CAMLibraryManager, Tool, ToolLibraries, ToolLibrary, ToolQuery,
                           ToolQueryCriteria, ToolQueryResult)
from ._cam_params import (BooleanParameterValue, CadObjectParameterValue, CAMParameter,
                          CAMParameters, ChoiceParameterValue, FloatParameterValue,
                          IntegerParameterValue, ParameterValue, StringParameterValue)
from ._cam_templates import FOLDER_STRATEGY, OPERATION_ONLY, TEMPLATES

CAM_PRODUCT_TYPE = "CAMProductType"

# host.objects key: strategy -> names a session's templates leave out
OMITTED_PARAMETERS = "omitted template parameters"
# host.objects key: every operation deleted, in order, kept as it was
DELETED_OPERATIONS = "deleted operations"


class CAMManager(_host.SimObject):
    __slots__ = ("_library_manager",)

    def __init__(self):
        self._library_manager = CAMLibraryManager()

    @staticmethod
    def get():
        return _host.use_static(
            "CAMManager.get", lambda: _host.current.objects.setdefault("CAMManager", CAMManager()))

    @property
    def libraryManager(self):
        return self._library_manager


class CAM(core.Product):
    __slots__ = ("_setups", "_toolpath_faults", "_events_per_operation", "_generation_requests")

    def __init__(self, units_manager):
        super().__init__(CAM_PRODUCT_TYPE, units_manager)
        self._setups = Setups()
        self._toolpath_faults = []          # (operation name or predicate, error text)
        self._events_per_operation = 1
        self._generation_requests = []      # every GenerateToolpathFuture, in order

    @property
    def setups(self):
        return self._setups

    @property
    def allOperations(self):
        return AllOperations(self)

    def _all_operations(self):
        return [op for setup in self._setups._items for op in setup._all_operations()]

    def generateToolpath(self, operations):
        """Starts generating the operations of an ObjectCollection, an
        operation, a folder or a setup; gives a GenerateToolpathFuture."""
        targets = _operations_to_generate(operations)
        future = GenerateToolpathFuture(targets, self._events_per_operation)
        for index, operation in enumerate(targets):
            operation._outcome = outcome_for(operation, self._toolpath_faults)
            operation._job = (future, index)
        self._generation_requests.append(future)
        return future


def _operations_to_generate(operations):
    members = operations._items if isinstance(operations, core.ObjectCollection) else [operations]
    found = []
    for member in members:
        if isinstance(member, Operation):
            expanded = [member]
        elif isinstance(member, _OperationParent):
            expanded = member._all_operations()
        else:
            raise TypeError("generateToolpath takes operations, folders, setups or a collection of them")
        if not member._valid:
            raise RuntimeError("3 : %s object is no longer valid" % type(member).__name__)
        found.extend(op for op in expanded if all(op is not seen for seen in found))
    return found


class Setups(Collection):
    __slots__ = ()

    def itemByName(self, name):
        return _by_name(self._items, name)


class AllOperations(Collection):
    """Every operation under a CAM product, setup or folder, looked up afresh
    on each use."""

    __slots__ = ("_source",)

    def __init__(self, source):
        super().__init__()
        self._source = source

    def _contents(self):
        return self._source._all_operations()


class CAMFolders(Collection):
    """The folders directly inside a setup or folder, looked up afresh."""

    __slots__ = ("_parent",)

    def __init__(self, parent):
        super().__init__()
        self._parent = parent

    def _contents(self):
        return [member for member in self._parent._operations._items if isinstance(member, CAMFolder)]

    def itemByName(self, name):
        return _by_name(self._contents(), name)


class OperationBase(Entity):
    """What setups, folders and operations share: a name, the collection
    that holds them, and the state of their toolpath."""

    __slots__ = ("_owner", "_name", "_outcome", "_job")

    def __init__(self, owner, name):
        super().__init__()
        self._owner = owner
        self._name = name
        self._outcome = None    # Outcome of the last generation, None before any
        self._job = None        # (future, index) of the last generation request

    @property
    def name(self):
        return self._name

    @name.setter
    def name(self, value):
        if not isinstance(value, str):
            raise TypeError("name takes a string")
        self._name = value

    def _settled_outcome(self):
        """The outcome once its generation is done; None while it runs."""
        if self._job is not None:
            future, index = self._job
            if future._completed() <= index:
                return None
        return self._outcome

    @property
    def hasError(self):
        outcome = self._settled_outcome()
        return outcome is not None and not outcome.ok

    @property
    def error(self):
        outcome = self._settled_outcome()
        return outcome.error if outcome is not None and not outcome.ok else ""

    @property
    def hasToolpath(self):
        outcome = self._settled_outcome()
        return outcome is not None and outcome.ok

    def deleteMe(self):
        self._owner._items.remove(self)
        deleted = [self] if isinstance(self, Operation) else self._all_operations()
        _host.current.objects.setdefault(DELETED_OPERATIONS, []).extend(deleted)
        self._invalidate()
        return True


class _OperationParent(OperationBase):
    """A setup or a folder: owns operations and folders."""

    __slots__ = ("_operations",)

    def __init__(self, owner, name):
        super().__init__(owner, name)
        self._operations = Operations(self)

    @property
    def operations(self):
        return self._operations

    @property
    def folders(self):
        return CAMFolders(self)

    @property
    def allOperations(self):
        return AllOperations(self)

    def _all_operations(self):
        found = []
        for member in self._operations._items:
            if isinstance(member, _OperationParent):
                found.extend(member._all_operations())
            else:
                found.append(member)
        return found

    def _invalidate(self):
        for member in self._operations._items:
            member._invalidate()
        super()._invalidate()


class Setup(_OperationParent):
    __slots__ = ("_active", "_wcs", "_models", "_fixtures")

    def __init__(self, owner, name, active=True, wcs=_brep_math.IDENTITY, models=(), fixtures=()):
        super().__init__(owner, name)
        self._active = active
        self._wcs = wcs
        self._models = list(models)
        self._fixtures = list(fixtures)

    @property
    def isActive(self):
        return self._active

    @property
    def workCoordinateSystem(self):
        return core.Matrix3D._of(self._wcs)

    @property
    def models(self):
        return core.ObjectCollection(self._models)

    @property
    def fixtures(self):
        return core.ObjectCollection(self._fixtures)


class CAMFolder(_OperationParent):
    __slots__ = ()

    @property
    def strategy(self):
        return FOLDER_STRATEGY

    @property
    def parent(self):
        return self._owner._parent


class Operation(OperationBase):
    __slots__ = ("_strategy", "_tool", "_parameters")

    def __init__(self, owner, name, strategy, tool=None, parameters=None):
        super().__init__(owner, name)
        self._strategy = strategy
        self._tool = tool
        self._parameters = parameters if parameters is not None else template_parameters(strategy)

    @property
    def strategy(self):
        return self._strategy

    @property
    def tool(self):
        return self._tool

    @property
    def parameters(self):
        return self._parameters

    @property
    def parent(self):
        return self._owner._parent


class Operations(Collection):
    """The operations and folders directly inside a setup or folder."""

    __slots__ = ("_parent",)

    def __init__(self, parent, items=()):
        super().__init__(items)
        self._parent = parent

    def itemByName(self, name):
        return _by_name(self._items, name)

    def createInput(self, strategy):
        if strategy not in TEMPLATES:
            raise RuntimeError("3 : invalid argument strategy '%s'" % (strategy,))
        return OperationInput(strategy, input_parameters(strategy))

    def add(self, input):
        if not isinstance(input, OperationInput):
            raise TypeError("add takes an OperationInput")
        if not self._parent._valid:
            raise RuntimeError("3 : %s object is no longer valid" % type(self._parent).__name__)
        name = input._display_name or "%s%d" % (input._strategy.capitalize(), len(self._items) + 1)
        if input._strategy == FOLDER_STRATEGY:
            member = CAMFolder(self, name)
        else:
            member = Operation(self, name, input._strategy, input._tool, _operation_parameters(input))
        self._items.append(member)
        return member


class OperationInput(_host.SimObject):
    __slots__ = ("_strategy", "_tool", "_display_name", "_parameters")

    def __init__(self, strategy, parameters):
        self._strategy = strategy
        self._tool = None
        self._display_name = ""
        self._parameters = parameters

    @property
    def tool(self):
        return self._tool

    @tool.setter
    def tool(self, value):
        """As on the host, setting the tool overwrites the tool parameters
        (spindle speed, feeds) written before: cutting data goes on after the tool."""
        if not isinstance(value, Tool):
            raise TypeError("tool takes an adsk.cam.Tool")
        self._tool = value
        self._parameters._reset(row for row in TEMPLATES[self._strategy] if row[0].startswith("tool_"))

    @property
    def displayName(self):
        return self._display_name

    @displayName.setter
    def displayName(self, value):
        if not isinstance(value, str):
            raise TypeError("displayName takes a string")
        self._display_name = value

    @property
    def parameters(self):
        return self._parameters


def _template_rows(strategy):
    omitted = _host.current.objects.get(OMITTED_PARAMETERS, {}).get(strategy, ())
    return [row for row in TEMPLATES[strategy] if row[0] not in omitted]


def template_parameters(strategy):
    """Fresh parameters of an operation of a strategy, less what the session omits."""
    return CAMParameters._from_rows(_template_rows(strategy))


def input_parameters(strategy):
    """Fresh parameters of a new input: the operation's, less those that
    exist only on the created operation."""
    return CAMParameters._from_rows(row for row in _template_rows(strategy)
                                    if row[0] not in OPERATION_ONLY[strategy])


def _operation_parameters(op_input):
    """The created operation's parameters: copies of the input's, and the
    operation-only ones at their defaults, in template order."""
    given = {parameter._name: parameter for parameter in op_input._parameters._items}
    return CAMParameters(given[row[0]]._copy() if row[0] in given else CAMParameter._parsed(*row)
                         for row in _template_rows(op_input._strategy)
                         if row[0] in given or row[0] in OPERATION_ONLY[op_input._strategy])


def _by_name(members, name):
    for member in members:
        if member._name == name:
            return member
    return None


__all__ = [
    "CAMManager", "CAM", "Setups", "AllOperations", "CAMFolders", "OperationBase", "Setup",
    "CAMFolder", "Operation", "Operations", "OperationInput", "GenerateToolpathFuture",
    "CAMLibraryManager", "ToolLibraries", "ToolLibrary", "Tool", "ToolQuery", "ToolQueryCriteria",
    "ToolQueryResult", "CAMParameters", "CAMParameter", "ParameterValue", "FloatParameterValue",
    "IntegerParameterValue", "BooleanParameterValue", "ChoiceParameterValue",
    "StringParameterValue", "CadObjectParameterValue",
]
