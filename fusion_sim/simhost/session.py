"""The driver: builds a simulated Fusion session and reads what the add-in did.

Everything here works on the objects' underscore fields, so building a
session and reading its records never counts as a use by the add-in.
"""

from collections import namedtuple

from adsk import _brep_math, _host, cam, core
from adsk._cam_generation import Outcome

from . import dialogs

CAM_WORKSPACE_ID = "CAMEnvironment"
DESIGN_PRODUCT_TYPE = "DesignProductType"
MILLING_TAB_ID = "CAMMillingTab"

PanelInfo = namedtuple("PanelInfo", "where name controls")
PanelInfo.__doc__ = """Where a panel sits ("tab" or "workspace"), its name,
and its controls as (id, isVisible) pairs in order."""

OperationInfo = namedtuple("OperationInfo", "name strategy tool parameters")
OperationInfo.__doc__ = """An operation as the add-in left it: its name, strategy,
tool name (None without a tool) and parameters by name, each the expression
text, or for a geometry selection the list of selected objects."""

ProgressInfo = namedtuple("ProgressInfo", "title message minimum maximum values cancel_button showing "
                                           "cancelled events")
ProgressInfo.__doc__ = """A progress dialog the add-in made: what its last `show` gave
(title, message, minimum, maximum; "" and 0, 100 when never shown), every value
set in order, whether its Cancel button is shown now, whether it is showing,
whether the user cancelled it the last time it was shown, and its events
(see adsk/_progress.py)."""

WorkInfo = namedtuple("WorkInfo", "setup folders name strategy tool parameters toolpath tool_axis")
WorkInfo.__doc__ = """An operation, told as a rebuilt session tells it again, so
that two runs of one scenario compare: the names of its setup and of the
folders it sits in (outermost first; none at the setup's top level), its
name, strategy, tool (a ToolInfo, None without one), its parameters by name
(the expression text; a selection as a tuple of entity labels, "Plate
face7"), its toolpath state (see `toolpath_state`) and the direction of each
face its `view_orientation_axisZ` selects (the outward normal in model space,
rounded to 1e-9; None for a face without one there), which a tilted tool
axis follows whichever face of that direction gives it."""

ToolInfo = namedtuple("ToolInfo", "name parameters")
ToolInfo.__doc__ = """A tool as its library gives it: its name and its parameters
as (name, expression) pairs in order (type, diameter, pitch, flutes...)."""

FolderInfo = namedtuple("FolderInfo", "name children")
FolderInfo.__doc__ = """An operation folder: its name and its FolderInfo and
OperationInfo children in order."""


def new_session(app=True, ui=True, cam_workspace=True, milling_tab=True, units="mm"):
    """Starts a fresh host: new counters, faults and records.

    `app=False`: `Application.get()` gives None. `ui=False`: the application's
    `userInterface` is None. `cam_workspace=False`: no "CAMEnvironment"
    workspace. `milling_tab=False`: that workspace has no "CAMMillingTab".
    `units` is the length unit of documents made by `new_document`."""
    host = _host.Host()
    _host.current = host
    user_interface = core.UserInterface(_workspaces(cam_workspace, milling_tab)) if ui else None
    host.app = core.Application(user_interface) if app else None
    return Session(host, units)


def _workspaces(cam_workspace, milling_tab):
    design = core.Workspace("FusionSolidEnvironment", "DESIGN", [core.ToolbarTab("SolidTab", "SOLID")])
    if not cam_workspace:
        return [design]
    tabs = [core.ToolbarTab("CAMTurningTab", "TURNING")]
    if milling_tab:
        tabs.insert(0, core.ToolbarTab(MILLING_TAB_ID, "MILLING"))
    workspace = core.Workspace(CAM_WORKSPACE_ID, "MANUFACTURE", tabs)
    # The host's tabs and workspaces always hold panels of their own, so
    # their panel collections are never empty (an empty one is falsy).
    for owner in tabs + [workspace]:
        panels = owner._panels
        panels._add_unique(core.ToolbarPanel(panels, owner._id + "ActionPanel", "ACTIONS"))
    return [design, workspace]


class Session:
    def __init__(self, host, units):
        self.host = host
        self.units = units

    @property
    def app(self):
        return self.host.app

    @property
    def ui(self):
        return self.host.app._ui if self.host.app is not None else None

    @property
    def message_boxes(self):
        return self.host.message_boxes

    @property
    def log_lines(self):
        return self.host.log_lines

    def fail(self, member, nth=1, times=1, mode="raise"):
        """Makes uses nth .. nth+times-1 of "Class.member" raise or give a
        falsy value."""
        self.host.fail(member, nth=nth, times=times, mode=mode)

    def fail_next(self, member, times=1, mode="raise"):
        """Makes the next use(s) of "Class.member" fail, whatever came before."""
        self.host.fail(member, nth=self.host.calls[member] + 1, times=times, mode=mode)

    def uses(self, member):
        return self.host.calls[member]

    def respell_reads(self, on=True):
        """From now on (until called with False) every parameter expression
        the add-in reads comes back spelled another way that means the same
        (a length in another unit, numbers to 6 significant digits, quotes
        dropped, booleans capitalised) and every selection's `value.value`
        in reverse order, as the host's reference allows. What the document
        holds, and so `work()`, stays as written."""
        self.host.respelled = on

    @staticmethod
    def label(thing):
        """What traces and WorkInfo call an API object (a face: "Plate face7")."""
        return _host.label(thing)

    def record_uses(self):
        """From now on every use is kept in order (see `recorded_uses`)."""
        self.host.trace = []

    def recorded_uses(self):
        """Each use since `record_uses` as an adsk._host.Use: the member, the
        label of what it was made on, whether it wrote, and what it wrote."""
        return list(self.host.trace or ())

    # --- user interface -------------------------------------------------

    def definitions(self):
        """(id, name, tooltip, resourceFolder) of every command definition."""
        return [(d._id, d._name, d._tooltip, d._resource_folder)
                for d in self.ui._definitions._items]

    def definition(self, command_id):
        return self.ui._definitions._find(command_id)

    def created_handlers(self, command_id):
        """The handlers attached to a definition's commandCreated event."""
        definition = self.definition(command_id)
        return list(definition._created._handlers) if definition is not None else []

    # --- the user at the dialogs (simhost/dialogs.py) ---------------------

    def click(self, command_id, require_button=True):
        """Starts the command as the user does (its button must be on a
        panel and visible, unless `require_button` is false); gives the
        Dialog. A dialog still open is cancelled first."""
        return dialogs.click(self, command_id, require_button)

    @property
    def dialog(self):
        """The open Dialog, or None."""
        return dialogs.current_dialog()

    @property
    def handler_errors(self):
        """(event class name, exception) of every exception that escaped an
        event handler of the add-in and so reached the host."""
        return self.host.handler_errors

    def cancel_progress_after(self, turns):
        """The user presses Cancel in the next progress dialog shown, during
        the `turns`-th adsk.doEvents() after it shows (0: at once). Without a
        Cancel button (isCancelButtonShown false) the user cannot."""
        self.host.progress_cancel_plan = turns

    def progress_dialogs(self):
        """A ProgressInfo per progress dialog created, in order."""
        return [ProgressInfo(d._title, d._message, d._minimum, d._maximum,
                             [event[1] for event in d._events if event[0] == "value"],
                             d._cancel_shown, d._showing, d._cancelled, list(d._events))
                for d in self.host.progress_dialogs]

    def workspace(self, workspace_id=CAM_WORKSPACE_ID):
        return self.ui._workspaces._find(workspace_id)

    def panels(self, panel_id):
        """A PanelInfo for each place (tab, then workspace) holding the panel."""
        workspace = self.workspace()
        if workspace is None:
            return []
        tab = workspace._tabs._find(MILLING_TAB_ID)
        places = ([("tab", tab._panels)] if tab is not None else []) + [("workspace", workspace._panels)]
        found = []
        for where, panels in places:
            panel = panels._find(panel_id)
            if panel is not None:
                controls = [(c._id, c._visible) for c in panel._controls._items]
                found.append(PanelInfo(where, panel._name, controls))
        return found

    def panel(self, panel_id):
        """The panel's PanelInfo, None when it is nowhere; a panel in both
        the tab and the workspace is an error of the add-in."""
        found = self.panels(panel_id)
        if len(found) > 1:
            raise LookupError("panel %r is both in the tab and in the workspace" % panel_id)
        return found[0] if found else None

    # --- documents and CAM ---------------------------------------------

    def new_document(self, units=None, name="Untitled", active=True, cam_product=True):
        """A document holding a CAM product, in `units` (default: the session's).
        `cam_product=False`: a design that was never taken to manufacturing,
        whose only product is its design."""
        units_manager = core.UnitsManager(units or self.units)
        product = cam.CAM(units_manager) if cam_product else core.Product(DESIGN_PRODUCT_TYPE, units_manager)
        document = core.Document(name, [product])
        self.app._documents._items.append(document)
        if active:
            self.app._active_document = document
        return document

    def set_units(self, document, units):
        _cam_of(document)._units._length_units = units

    def cam(self, document):
        return _cam_of(document)

    def add_setup(self, document, name, active=True, models=(), fixtures=(), wcs=None):
        """A setup at the end of `setups`. `models` and `fixtures` are bodies
        and/or occurrences; `wcs` is a Matrix3D or (origin, x axis, y axis,
        z axis) as number triples in model space, None for model space itself."""
        setups = _cam_of(document)._setups
        setup = cam.Setup(setups, name, active, _wcs_cells(wcs), models, fixtures)
        setups._items.append(setup)
        return setup

    def add_folder(self, parent, name):
        """An operation folder at the end of a setup's or folder's operations."""
        operations = parent._operations
        folder = cam.CAMFolder(operations, name)
        operations._items.append(folder)
        return folder

    def add_operation(self, parent, name, has_error=False, error="", strategy="drill"):
        """An operation at the end of a setup's or folder's operations, with
        the strategy's template parameters; `has_error` gives it a failed
        toolpath with the `error` text."""
        operations = parent._operations
        operation = cam.Operation(operations, name, strategy)
        if has_error:
            operation._outcome = Outcome(False, error)
        operations._items.append(operation)
        return operation

    def operation_names(self, document):
        """Names of every operation left in the document, in allOperations order."""
        return [op._name for op in _cam_of(document)._all_operations()]

    def operation_tree(self, parent):
        """FolderInfo and OperationInfo entries for what a setup or folder holds."""
        return [FolderInfo(member._name, self.operation_tree(member))
                if isinstance(member, cam.CAMFolder) else self.operation_info(member)
                for member in parent._operations._items]

    def operation_info(self, operation):
        parameters = {p._name: p._value if isinstance(p._value, list) else p._expression
                      for p in operation._parameters._items}
        tool = operation._tool._name if operation._tool is not None else None
        return OperationInfo(operation._name, operation._strategy, tool, parameters)

    def work(self, document, selected=None):
        """A WorkInfo for every operation left in the document, in
        allOperations order. `selected`: what a selection tells of each
        face it holds (a function of the face; by default its label)."""
        return [self._work_info(setup, folders, op, selected) for setup in _cam_of(document)._setups._items
                for folders, op in _operations_with_folders(setup, ())]

    def deleted_work(self, document):
        """A WorkInfo for every operation deleted from the document (with its
        folder or setup, or on its own), in the order deleted, as it was then."""
        setups = _cam_of(document)._setups._items
        found = []
        for op in self.host.objects.get(cam.DELETED_OPERATIONS, ()):
            folders, parent = [], op._owner._parent
            while isinstance(parent, cam.CAMFolder):
                folders.insert(0, parent._name)
                parent = parent._owner._parent
            if any(parent is setup for setup in setups):
                found.append(self._work_info(parent, folders, op))
        return found

    def _work_info(self, setup, folders, op, selected=None):
        tell = _host.label if selected is None else (lambda faces: tuple(selected(face) for face in faces))
        parameters = {p._name: tell(p._value) if isinstance(p._value, list) else p._expression
                      for p in op._parameters._items}
        axis_z = op._parameters._find("view_orientation_axisZ")
        tool_axis = tuple(_face_normal(face) for face in axis_z._value) if axis_z is not None else ()
        return WorkInfo(setup._name, tuple(folders), op._name, op._strategy, _tool_info(op._tool), parameters,
                        self.toolpath_state(op), tool_axis)

    def folder(self, parent, name):
        """The first folder of that name directly in a setup or folder, or None."""
        for member in parent._operations._items:
            if isinstance(member, cam.CAMFolder) and member._name == name:
                return member
        return None

    # --- operation templates and toolpath generation --------------------

    def omit_parameters(self, strategy, *names):
        """Inputs of `strategy` created from now on lack these parameters."""
        omitted = self.host.objects.setdefault(cam.OMITTED_PARAMETERS, {})
        omitted.setdefault(strategy, set()).update(names)

    def template(self, strategy):
        """{parameter name: default expression} of a new operation of
        `strategy`; its inputs lack the operation-only parameters."""
        return {p._name: p._expression for p in cam.template_parameters(strategy)._items}

    def fail_toolpath(self, document, match, error="Toolpath generation failed."):
        """Generation requested from now on fails, with `error`, for each
        operation that `match` fits: its name, or a callable taking it."""
        _cam_of(document)._toolpath_faults.append((match, error))

    def set_generation_pace(self, document, events_per_operation):
        """adsk.doEvents() uses per generated operation; 0 completes every
        request at once. The default is 1."""
        _cam_of(document)._events_per_operation = events_per_operation

    def generation_requests(self, document):
        """For each generateToolpath call, the names of the operations it covered."""
        return [[op._name for op in future._operations]
                for future in _cam_of(document)._generation_requests]

    def toolpath_state(self, operation):
        """"none" (never generated), "generating", "done" or "error"."""
        if operation._job is not None and operation._settled_outcome() is None:
            return "generating"
        outcome = operation._outcome
        if outcome is None:
            return "none"
        return "done" if outcome.ok else "error"


def _operations_with_folders(parent, folders):
    for member in parent._operations._items:
        if isinstance(member, cam.CAMFolder):
            yield from _operations_with_folders(member, folders + (member._name,))
        else:
            yield folders, member


def _face_normal(face):
    data = face._data
    # A plane's normal is the same everywhere: no need to search its region
    # for a point inside.
    point = data.surface.origin if data.region is not None else data.sample_point()
    normal = data.surface.normal_at(point)
    if normal is None:
        return None
    matrix = face._matrix()
    if matrix is not None:
        normal = _brep_math.unit(_brep_math.mat_vector(matrix, normal))
    return tuple(round(c, 9) + 0.0 for c in normal)


def _tool_info(tool):
    if tool is None:
        return None
    return ToolInfo(tool._name, tuple((p._name, p._expression) for p in tool._parameters._items))


def _wcs_cells(wcs):
    if wcs is None:
        return _brep_math.IDENTITY
    if isinstance(wcs, core.Matrix3D):
        return wcs._m
    origin, x_axis, y_axis, z_axis = (tuple(float(c) for c in v) for v in wcs)
    return _brep_math.mat_from_frame(origin, x_axis, y_axis, z_axis)


def _cam_of(document):
    for product in document._products._items:
        if product._product_type == cam.CAM_PRODUCT_TYPE:
            return product
    raise LookupError("document %r has no CAM product" % document._name)
