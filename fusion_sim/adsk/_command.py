"""Commands of the simulated host: the Command the host makes each time the
user starts a command, its dialog inputs, drop-down list items and the
arguments of its events.

The host fires the events; the add-in only reads and writes. Programmatic
changes (setting `value`, `isSelected`, `isVisible`) never fire
`inputChanged`: only the user's actions do (simhost.dialogs).
"""

import os

from . import _host
from ._base import ByIdCollection, Collection, Entity
from ._ui import CommandEvent, InputChangedEvent

__all__ = [
    "DropDownStyles", "Command", "CommandInputs", "CommandInput", "ImageCommandInput",
    "DropDownCommandInput", "BoolValueCommandInput", "StringValueCommandInput",
    "TextBoxCommandInput", "ListItems", "ListItem",
    "CommandCreatedEventArgs", "CommandEventArgs", "InputChangedEventArgs",
]


class DropDownStyles:
    LabeledIconDropDownStyle = 0
    TextListDropDownStyle = 1
    CheckBoxDropDownStyle = 2


_STYLES = (DropDownStyles.LabeledIconDropDownStyle, DropDownStyles.TextListDropDownStyle,
           DropDownStyles.CheckBoxDropDownStyle)


class _Castable:
    """`Class.cast(obj)`: obj when it is of that class, else None."""

    __slots__ = ()

    @classmethod
    def cast(cls, obj):
        return _host.use_static(cls.__name__ + ".cast", lambda: obj if isinstance(obj, cls) else None)


def _need(value, kind, what):
    if not isinstance(value, kind) or (kind is int and isinstance(value, bool)):
        raise TypeError("%s must be %s, not %s" % (what, getattr(kind, "__name__", kind),
                                                   type(value).__name__))
    return value


class Command(_Castable, Entity):
    """A running command. It lives from commandCreated until the user
    presses OK or Cancel; then it and its inputs are no longer valid."""

    __slots__ = ("_definition", "_inputs", "_execute", "_input_changed",
                 "_ok_text", "_cancel_text", "_cancel_displayed")

    def __init__(self, definition):
        super().__init__()
        self._definition = definition
        self._inputs = CommandInputs(self)
        self._execute = CommandEvent()
        self._input_changed = InputChangedEvent()
        self._ok_text = None            # None: the host's default
        self._cancel_text = "Cancel"
        self._cancel_displayed = True

    @property
    def commandInputs(self):
        return self._inputs

    @property
    def parentCommandDefinition(self):
        return self._definition

    @property
    def execute(self):
        return self._execute

    @property
    def inputChanged(self):
        return self._input_changed

    @property
    def okButtonText(self):
        return self._shown_ok_text()

    @okButtonText.setter
    def okButtonText(self, value):
        self._ok_text = _need(value, str, "okButtonText")

    @property
    def cancelButtonText(self):
        return self._cancel_text

    @cancelButtonText.setter
    def cancelButtonText(self, value):
        self._cancel_text = _need(value, str, "cancelButtonText")

    # The add-in relies on this member; the reference does not list it. Here
    # false takes the Cancel button away, and OK then reads "CLOSE" unless
    # its text was set.
    @property
    def isCancelButtonDisplayed(self):
        return self._cancel_displayed

    @isCancelButtonDisplayed.setter
    def isCancelButtonDisplayed(self, value):
        self._cancel_displayed = _need(value, bool, "isCancelButtonDisplayed")

    def _shown_ok_text(self):
        if self._ok_text is not None:
            return self._ok_text
        return "OK" if self._cancel_displayed else "CLOSE"

    def _terminate(self):
        for command_input in self._inputs._items:
            command_input._terminate()
        self._inputs._invalidate()
        self._invalidate()


class CommandInputs(_Castable, ByIdCollection):
    """The inputs of a command's dialog, in order of creation. Every `add...`
    gives the new input, or None when the host refuses it (an id already
    used in this command, an image that is not a .png file given by its
    full path, an unknown drop-down style)."""

    __slots__ = ("_command", "_valid")

    def __init__(self, command):
        super().__init__()
        self._command = command
        self._valid = True

    def __getattribute__(self, name):
        if name[0] != "_" and not object.__getattribute__(self, "_valid"):
            _host.current.use(type(self).__name__ + "." + name)
            raise RuntimeError("3 : CommandInputs object is no longer valid")
        return ByIdCollection.__getattribute__(self, name)

    def _invalidate(self):
        self._valid = False

    @property
    def command(self):
        return self._command

    def _add(self, command_input):
        if self._find(command_input._id) is not None:
            return None
        self._items.append(command_input)
        return command_input

    def _check(self, id, name):
        _need(id, str, "id")
        _need(name, str, "name")

    def addImageCommandInput(self, id, name, imageFile):
        self._check(id, name)
        _need(imageFile, str, "imageFile")
        if not os.path.isabs(imageFile) or not imageFile.lower().endswith(".png"):
            return None
        return self._add(ImageCommandInput(self, id, name, imageFile))

    def addDropDownCommandInput(self, id, name, dropDownStyle):
        self._check(id, name)
        if _need(dropDownStyle, int, "dropDownStyle") not in _STYLES:
            return None
        return self._add(DropDownCommandInput(self, id, name, dropDownStyle))

    def addBoolValueInput(self, id, name, isCheckBox, resourceFolder="", initialValue=False):
        self._check(id, name)
        _need(isCheckBox, bool, "isCheckBox")
        _need(resourceFolder, str, "resourceFolder")
        _need(initialValue, bool, "initialValue")
        return self._add(BoolValueCommandInput(self, id, name, isCheckBox, resourceFolder, initialValue))

    def addStringValueInput(self, id, name, initialValue=""):
        self._check(id, name)
        _need(initialValue, str, "initialValue")
        return self._add(StringValueCommandInput(self, id, name, initialValue))

    def addTextBoxCommandInput(self, id, name, formattedText, numRows, isReadOnly):
        self._check(id, name)
        _need(formattedText, str, "formattedText")
        _need(numRows, int, "numRows")
        _need(isReadOnly, bool, "isReadOnly")
        return self._add(TextBoxCommandInput(self, id, name, formattedText, numRows, isReadOnly))


class CommandInput(_Castable, Entity):
    __slots__ = ("_owner", "_id", "_name", "_visible", "_enabled")

    def __init__(self, owner, id, name):
        super().__init__()
        self._owner = owner
        self._id, self._name = id, name
        self._visible = True
        self._enabled = True

    @property
    def id(self):
        return self._id

    @property
    def name(self):
        return self._name

    @property
    def isVisible(self):
        return self._visible

    @isVisible.setter
    def isVisible(self, value):
        self._visible = _need(value, bool, "isVisible")

    @property
    def isEnabled(self):
        return self._enabled

    @isEnabled.setter
    def isEnabled(self, value):
        self._enabled = _need(value, bool, "isEnabled")

    @property
    def parentCommand(self):
        return self._owner._command

    @property
    def parentCommandInput(self):
        return None

    @property
    def commandInputs(self):
        return self._owner

    def _terminate(self):
        self._invalidate()


class ImageCommandInput(CommandInput):
    __slots__ = ("_image_file",)

    def __init__(self, owner, id, name, image_file):
        super().__init__(owner, id, name)
        self._image_file = image_file

    @property
    def imageFile(self):
        return self._image_file


class DropDownCommandInput(CommandInput):
    """A drop-down. Text-list and icon styles keep one selected item at most;
    the check-box style lets each item be checked and has no selected item."""

    __slots__ = ("_style", "_list")

    def __init__(self, owner, id, name, style):
        super().__init__(owner, id, name)
        self._style = style
        self._list = ListItems(self)

    @property
    def dropDownStyle(self):
        return self._style

    @property
    def listItems(self):
        return self._list

    @property
    def selectedItem(self):
        if self._style == DropDownStyles.CheckBoxDropDownStyle:
            return None
        return self._selected()

    def _single(self):
        return self._style != DropDownStyles.CheckBoxDropDownStyle

    def _selected(self):
        for item in self._list._items:
            if item._selected:
                return item
        return None

    def _select(self, chosen):
        if self._single():
            for item in self._list._items:
                item._selected = False
        chosen._selected = True

    def _terminate(self):
        for item in self._list._items:
            item._invalidate()
        super()._terminate()


class ListItems(Collection):
    __slots__ = ("_input",)

    def __init__(self, owner_input):
        super().__init__()
        self._input = owner_input

    def add(self, name, isSelected, icon="", beforeIndex=-1):
        _need(name, str, "name")
        _need(isSelected, bool, "isSelected")
        _need(icon, str, "icon")
        _need(beforeIndex, int, "beforeIndex")
        if beforeIndex != -1 and not 0 <= beforeIndex <= len(self._items):
            return None
        item = ListItem(self._input, name, icon)
        self._items.insert(len(self._items) if beforeIndex == -1 else beforeIndex, item)
        if isSelected:
            self._input._select(item)
        return item


class ListItem(Entity):
    __slots__ = ("_input", "_name", "_icon", "_selected")

    def __init__(self, owner_input, name, icon):
        super().__init__()
        self._input = owner_input
        self._name, self._icon = name, icon
        self._selected = False

    @property
    def name(self):
        return self._name

    @name.setter
    def name(self, value):
        self._name = _need(value, str, "name")

    @property
    def icon(self):
        return self._icon

    @property
    def index(self):
        return self._input._list._items.index(self)

    @property
    def isSelected(self):
        return self._selected

    @isSelected.setter
    def isSelected(self, value):
        if _need(value, bool, "isSelected"):
            self._input._select(self)
        else:
            self._selected = False


class BoolValueCommandInput(CommandInput):
    __slots__ = ("_check_box", "_resource_folder", "_value")

    def __init__(self, owner, id, name, check_box, resource_folder, value):
        super().__init__(owner, id, name)
        self._check_box, self._resource_folder, self._value = check_box, resource_folder, value

    @property
    def value(self):
        return self._value

    @value.setter
    def value(self, value):
        self._value = _need(value, bool, "value")

    @property
    def isCheckBox(self):
        return self._check_box

    @property
    def resourceFolder(self):
        return self._resource_folder


class StringValueCommandInput(CommandInput):
    __slots__ = ("_value",)

    def __init__(self, owner, id, name, value):
        super().__init__(owner, id, name)
        self._value = value

    @property
    def value(self):
        return self._value

    @value.setter
    def value(self, value):
        self._value = _need(value, str, "value")


class TextBoxCommandInput(CommandInput):
    """A text box; `text` and `formattedText` read and write the same text."""

    __slots__ = ("_text", "_rows", "_read_only")

    def __init__(self, owner, id, name, text, rows, read_only):
        super().__init__(owner, id, name)
        self._text, self._rows, self._read_only = text, rows, read_only

    @property
    def text(self):
        return self._text

    @text.setter
    def text(self, value):
        self._text = _need(value, str, "text")

    @property
    def formattedText(self):
        return self._text

    @formattedText.setter
    def formattedText(self, value):
        self._text = _need(value, str, "formattedText")

    @property
    def numRows(self):
        return self._rows

    @numRows.setter
    def numRows(self, value):
        self._rows = _need(value, int, "numRows")

    @property
    def isReadOnly(self):
        return self._read_only

    @isReadOnly.setter
    def isReadOnly(self, value):
        self._read_only = _need(value, bool, "isReadOnly")


class CommandCreatedEventArgs(_Castable, _host.SimObject):
    __slots__ = ("_command",)

    def __init__(self, command):
        self._command = command

    @property
    def command(self):
        return self._command


class CommandEventArgs(_Castable, _host.SimObject):
    __slots__ = ("_command", "_execute_failed", "_execute_failed_message")

    def __init__(self, command):
        self._command = command
        self._execute_failed = False
        self._execute_failed_message = ""

    @property
    def command(self):
        return self._command

    @property
    def executeFailed(self):
        return self._execute_failed

    @executeFailed.setter
    def executeFailed(self, value):
        self._execute_failed = _need(value, bool, "executeFailed")

    @property
    def executeFailedMessage(self):
        return self._execute_failed_message

    @executeFailedMessage.setter
    def executeFailedMessage(self, value):
        self._execute_failed_message = _need(value, str, "executeFailedMessage")


class InputChangedEventArgs(_Castable, _host.SimObject):
    __slots__ = ("_input",)

    def __init__(self, changed_input):
        self._input = changed_input

    @property
    def input(self):
        return self._input

    @property
    def inputs(self):
        return self._input._owner
