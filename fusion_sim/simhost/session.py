"""The driver: builds a simulated Fusion session and reads what the add-in did.

Everything here works on the objects' underscore fields, so building a
session and reading its records never counts as a use by the add-in.
"""

from collections import namedtuple

from adsk import _host, cam, core

CAM_WORKSPACE_ID = "CAMEnvironment"
MILLING_TAB_ID = "CAMMillingTab"

PanelInfo = namedtuple("PanelInfo", "where name controls")
PanelInfo.__doc__ = """Where a panel sits ("tab" or "workspace"), its name,
and its controls as (id, isVisible) pairs in order."""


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

    def uses(self, member):
        return self.host.calls[member]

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

    def new_document(self, units=None, name="Untitled", active=True):
        """A document holding a CAM product, in `units` (default: the session's)."""
        units_manager = core.UnitsManager(units or self.units)
        document = core.Document(name, [cam.CAM(units_manager)])
        self.app._documents._items.append(document)
        if active:
            self.app._active_document = document
        return document

    def set_units(self, document, units):
        _cam_of(document)._units._length_units = units

    def cam(self, document):
        return _cam_of(document)

    def add_setup(self, document, name, active=True):
        setups = _cam_of(document)._setups
        setup = cam.Setup(setups, name, active)
        setups._items.append(setup)
        return setup

    def add_operation(self, setup, name, has_error=False, error=""):
        operations = setup._operations
        operation = cam.Operation(operations, name, has_error, error)
        operations._items.append(operation)
        return operation

    def operation_names(self, document):
        """Names of every operation left in the document, in allOperations order."""
        return [op._name for op in _cam_of(document)._all_operations()]


def _cam_of(document):
    for product in document._products._items:
        if product._product_type == cam.CAM_PRODUCT_TYPE:
            return product
    raise LookupError("document %r has no CAM product" % document._name)
