"""User interface of the simulated host: message boxes, progress dialogs
(`_progress.py`), command definitions and their events, workspaces, toolbar
tabs, panels and controls. Commands and their inputs are in `_command.py`."""

from . import _host
from ._base import ByIdCollection, Entity

__all__ = [
    "DialogResults", "MessageBoxButtonTypes", "MessageBoxIconTypes",
    "CommandCreatedEventHandler", "CommandEventHandler", "InputChangedEventHandler",
    "Event", "CommandCreatedEvent", "CommandEvent", "InputChangedEvent",
    "UserInterface", "CommandDefinitions", "CommandDefinition",
    "Workspaces", "Workspace", "ToolbarTabs", "ToolbarTab",
    "ToolbarPanels", "ToolbarPanel", "ToolbarControls", "CommandControl",
]


class DialogResults:
    DialogError = -1
    DialogOK = 0
    DialogCancel = 1
    DialogYes = 2
    DialogNo = 3


class MessageBoxButtonTypes:
    OKButtonType = 0
    OKCancelButtonType = 1
    RetryCancelButtonType = 2
    YesNoButtonType = 3
    YesNoCancelButtonType = 4


class MessageBoxIconTypes:
    NoIconIconType = 0
    QuestionIconType = 1
    InformationIconType = 2
    WarningIconType = 3
    CriticalIconType = 4


# Extension code derives its handlers from these; the host calls notify(args).
class CommandCreatedEventHandler:
    def __init__(self):
        pass

    def notify(self, args):
        pass


class CommandEventHandler:
    def __init__(self):
        pass

    def notify(self, args):
        pass


class InputChangedEventHandler:
    def __init__(self):
        pass

    def notify(self, args):
        pass


class Event(_host.SimObject):
    """An event of the host; `_handlers` holds what `add` attached."""

    __slots__ = ("_handlers",)
    _handler_type = object

    def __init__(self):
        self._handlers = []

    def add(self, handler):
        if not isinstance(handler, self._handler_type):
            raise TypeError("in method '%s_add', argument 2 of type '%s'"
                            % (type(self).__name__, self._handler_type.__name__))
        self._handlers.append(handler)
        return True

    def remove(self, handler):
        if handler not in self._handlers:
            return False
        self._handlers.remove(handler)
        return True

    def _fire(self, args):
        """The host calls every attached handler in order. An exception that
        escapes a handler stops neither the others nor the host: it is
        recorded in `_host.current.handler_errors`."""
        for handler in list(self._handlers):
            try:
                handler.notify(args)
            except Exception as error:  # noqa: BLE001 - what reached the host
                _host.current.handler_errors.append((type(self).__name__, error))


class CommandCreatedEvent(Event):
    __slots__ = ()
    _handler_type = CommandCreatedEventHandler


class CommandEvent(Event):
    __slots__ = ()
    _handler_type = CommandEventHandler


class InputChangedEvent(Event):
    __slots__ = ()
    _handler_type = InputChangedEventHandler


class UserInterface(Entity):
    __slots__ = ("_definitions", "_workspaces")

    def __init__(self, workspaces=()):
        super().__init__()
        self._definitions = CommandDefinitions()
        self._workspaces = Workspaces(workspaces)

    def messageBox(self, text, title="", buttons=MessageBoxButtonTypes.OKButtonType,
                   icon=MessageBoxIconTypes.NoIconIconType):
        if not isinstance(text, str) or not isinstance(title, str):
            raise TypeError("messageBox takes text and title as strings")
        _host.current.message_boxes.append((text, title or None))
        return DialogResults.DialogOK

    def createProgressDialog(self):
        from ._progress import ProgressDialog
        return ProgressDialog()

    @property
    def commandDefinitions(self):
        return self._definitions

    @property
    def workspaces(self):
        return self._workspaces


class CommandDefinitions(ByIdCollection):
    __slots__ = ()

    def addButtonDefinition(self, id, name, tooltip, resourceFolder=""):
        return self._add_unique(CommandDefinition(self, id, name, tooltip, resourceFolder))


class CommandDefinition(Entity):
    __slots__ = ("_owner", "_id", "_name", "_tooltip", "_resource_folder", "_created")

    def __init__(self, owner, id, name, tooltip, resource_folder):
        super().__init__()
        self._owner = owner
        self._id, self._name, self._tooltip = id, name, tooltip
        self._resource_folder = resource_folder
        self._created = CommandCreatedEvent()

    @property
    def id(self):
        return self._id

    @property
    def name(self):
        return self._name

    @property
    def tooltip(self):
        return self._tooltip

    @property
    def resourceFolder(self):
        return self._resource_folder

    @property
    def commandCreated(self):
        return self._created

    def deleteMe(self):
        self._owner._remove(self)
        self._invalidate()
        return True


class Workspaces(ByIdCollection):
    __slots__ = ()


class Workspace(Entity):
    __slots__ = ("_id", "_name", "_tabs", "_panels")

    def __init__(self, id, name, tabs=()):
        super().__init__()
        self._id, self._name = id, name
        self._tabs = ToolbarTabs(tabs)
        self._panels = ToolbarPanels()

    @property
    def id(self):
        return self._id

    @property
    def name(self):
        return self._name

    @property
    def toolbarTabs(self):
        return self._tabs

    @property
    def toolbarPanels(self):
        return self._panels


class ToolbarTabs(ByIdCollection):
    __slots__ = ()


class ToolbarTab(Entity):
    __slots__ = ("_id", "_name", "_panels")

    def __init__(self, id, name):
        super().__init__()
        self._id, self._name = id, name
        self._panels = ToolbarPanels()

    @property
    def id(self):
        return self._id

    @property
    def name(self):
        return self._name

    @property
    def toolbarPanels(self):
        return self._panels


class ToolbarPanels(ByIdCollection):
    __slots__ = ()

    def add(self, id, name, positionID="", isBefore=True):
        return self._add_unique(ToolbarPanel(self, id, name))


class ToolbarPanel(Entity):
    __slots__ = ("_owner", "_id", "_name", "_controls")

    def __init__(self, owner, id, name):
        super().__init__()
        self._owner = owner
        self._id, self._name = id, name
        self._controls = ToolbarControls()

    @property
    def id(self):
        return self._id

    @property
    def name(self):
        return self._name

    @property
    def controls(self):
        return self._controls

    def deleteMe(self):
        self._owner._remove(self)
        for control in self._controls._items:
            control._invalidate()
        self._invalidate()
        return True


class ToolbarControls(ByIdCollection):
    __slots__ = ()

    def addCommand(self, commandDefinition, positionID="", isBefore=True):
        if not isinstance(commandDefinition, CommandDefinition) or not commandDefinition._valid:
            raise RuntimeError("3 : invalid argument commandDefinition")
        return self._add_unique(CommandControl(self, commandDefinition))


class CommandControl(Entity):
    __slots__ = ("_owner", "_id", "_definition", "_visible")

    def __init__(self, owner, definition):
        super().__init__()
        self._owner = owner
        self._id = definition._id
        self._definition = definition
        self._visible = True

    @property
    def id(self):
        return self._id

    @property
    def commandDefinition(self):
        return self._definition

    @property
    def isVisible(self):
        return self._visible

    @isVisible.setter
    def isVisible(self, value):
        self._visible = bool(value)

    def deleteMe(self):
        self._owner._remove(self)
        self._invalidate()
        return True
