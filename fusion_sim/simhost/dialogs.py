"""The user at the dialogs: clicks a command's button, reads the dialog the
add-in built, ticks boxes, chooses items, types texts, presses OK or Cancel.

Every action goes through what the user can reach: only a visible, enabled
input can be changed, a read-only text box cannot be typed into, and a
command can be clicked only through a visible button on a toolbar panel.
Each change fires the command's `inputChanged` as the host does (one event
per action, with the changed input); OK fires `execute`. After OK or Cancel
the command and its inputs are no longer valid, as in the host.

Reading goes through underscore fields, so it never counts as a use by the
add-in.
"""

import html
import re
from collections import namedtuple

from adsk import _command, _host

InputInfo = namedtuple("InputInfo", "id kind label visible enabled value items selected")
InputInfo.__doc__ = """One input as the user sees it. `kind`: "image", "dropdown",
"checkbox", "button" (a bool input that is no check box), "string" or
"textbox" (read-only or not: see `value`). `value`: the check state, the
text, the text box's text (line breaks for <br>, tags removed) or the image
file. Drop-downs: `items` (names in order) and `selected` (the selected
item's name or None; for the check-box style a tuple of the checked names);
`value` is None. Other inputs: `items` () and `selected` None."""


class UserActionError(AssertionError):
    """The user cannot do that: the input is hidden, disabled, read-only, of
    another kind or absent, or the item is not in the list."""


class Dialog:
    """The dialog of one started command, as its user sees and works it."""

    def __init__(self, session, command):
        self._session = session
        self.command = command
        self.result = None          # "ok", "cancel" or "auto" once it closed

    # --- reading -------------------------------------------------------

    @property
    def is_open(self):
        return self.result is None

    @property
    def command_id(self):
        return self.command._definition._id

    def inputs(self, visible_only=False):
        """InputInfo of every input in the order of creation; `visible_only`
        gives what the user sees."""
        return [_info(i) for i in self.command._inputs._items if i._visible or not visible_only]

    def input(self, input_id):
        """The InputInfo of one input; UserActionError when absent."""
        return _info(self._find(input_id))

    def has(self, input_id):
        return self.command._inputs._find(input_id) is not None

    def ids(self, visible_only=False):
        return [info.id for info in self.inputs(visible_only)]

    def value(self, input_id):
        return self.input(input_id).value

    def items(self, input_id):
        return list(self.input(input_id).items)

    def selected(self, input_id):
        return self.input(input_id).selected

    @property
    def ok_text(self):
        return self.command._shown_ok_text()

    @property
    def cancel_text(self):
        """The Cancel button's text, None when the dialog shows no Cancel button."""
        return self.command._cancel_text if self.command._cancel_displayed else None

    def describe(self):
        """The dialog as lines of text: each visible input, then the buttons."""
        lines = []
        for info in self.inputs(visible_only=True):
            if info.kind == "dropdown":
                shown = "[%s] of %d" % (info.selected, len(info.items))
            elif info.kind in ("checkbox", "button"):
                shown = "[x]" if info.value else "[ ]"
            elif info.kind == "image":
                shown = "<image %s>" % info.value.replace("\\", "/").rsplit("/", 1)[-1]
            else:
                shown = repr(info.value)
            lines.append("%s: %s" % (info.label or info.id, shown))
        buttons = "[%s]" % self.ok_text
        if self.cancel_text is not None:
            buttons += " [%s]" % self.cancel_text
        return lines + [buttons]

    # --- acting ----------------------------------------------------------

    def tick(self, input_id, checked=True):
        """Sets a check box (or bool button) by clicking it; a box already in
        that state is left alone and fires nothing."""
        command_input = self._reachable(input_id, _command.BoolValueCommandInput)
        if command_input._value != checked:
            command_input._value = checked
            self._changed(command_input)

    def untick(self, input_id):
        self.tick(input_id, False)

    def choose(self, input_id, name):
        """Chooses the first item of that name (or an index) in a drop-down;
        in the check-box style this toggles the item. Choosing the item
        already selected fires nothing."""
        command_input = self._reachable(input_id, _command.DropDownCommandInput)
        items = command_input._list._items
        if isinstance(name, int):
            if not 0 <= name < len(items):
                raise UserActionError("%s has no item %d" % (input_id, name))
            item = items[name]
        else:
            item = next((i for i in items if i._name == name), None)
            if item is None:
                raise UserActionError("%s has no item %r; it lists %r"
                                      % (input_id, name, [i._name for i in items]))
        if command_input._single():
            if item._selected:
                return
            command_input._select(item)
        else:
            item._selected = not item._selected
        self._changed(command_input)

    def type(self, input_id, text):
        """Replaces the text of a string input (or an editable text box)."""
        command_input = self._reachable(input_id, (_command.StringValueCommandInput,
                                                   _command.TextBoxCommandInput))
        if isinstance(command_input, _command.TextBoxCommandInput):
            if command_input._read_only:
                raise UserActionError("%s is read-only" % input_id)
            command_input._text = text
        else:
            command_input._value = text
        self._changed(command_input)

    def ok(self):
        """Presses OK: fires `execute`, then the command ends."""
        self._need_open()
        from adsk._command import CommandEventArgs
        self.command._execute._fire(CommandEventArgs(self.command))
        self._close("ok")

    def cancel(self):
        """Presses Cancel (or closes the dialog): the command ends without
        `execute`."""
        self._need_open()
        self._close("cancel")

    # --- inside ------------------------------------------------------------

    def _find(self, input_id):
        command_input = self.command._inputs._find(input_id)
        if command_input is None:
            raise UserActionError("the dialog has no input %r; it has %r" % (input_id, self.ids()))
        return command_input

    def _reachable(self, input_id, kinds):
        self._need_open()
        command_input = self._find(input_id)
        if not isinstance(command_input, kinds):
            raise UserActionError("%s is a %s" % (input_id, _kind(command_input)))
        if not command_input._visible:
            raise UserActionError("%s is hidden" % input_id)
        if not command_input._enabled:
            raise UserActionError("%s is disabled" % input_id)
        return command_input

    def _changed(self, command_input):
        from adsk._command import InputChangedEventArgs
        self.command._input_changed._fire(InputChangedEventArgs(command_input))

    def _need_open(self):
        if not self.is_open:
            raise UserActionError("the dialog of %s is closed (%s)" % (self.command_id, self.result))

    def _close(self, result):
        self.result = result
        self.command._terminate()
        if _host.current.objects.get(OPEN_DIALOG) is self:
            del _host.current.objects[OPEN_DIALOG]


OPEN_DIALOG = "simhost.open_dialog"


def click(session, command_id, require_button=True):
    """Starts a command as the user does: a new Command goes to every handler
    of the definition's `commandCreated`. A command left with no input runs
    at once (the host's isAutoExecute). Gives the Dialog."""
    definition = session.definition(command_id)
    if definition is None:
        raise UserActionError("there is no command %r" % command_id)
    if require_button and not _visible_button(session, command_id):
        raise UserActionError("no visible button starts %r" % command_id)
    open_dialog = current_dialog()
    if open_dialog is not None:
        open_dialog.cancel()
    command = _command.Command(definition)
    dialog = Dialog(session, command)
    _host.current.objects[OPEN_DIALOG] = dialog
    definition._created._fire(_command.CommandCreatedEventArgs(command))
    if dialog.is_open and not command._inputs._items:
        command._execute._fire(_command.CommandEventArgs(command))
        dialog._close("auto")
    return dialog


def current_dialog():
    return _host.current.objects.get(OPEN_DIALOG)


def _visible_button(session, command_id):
    ui = session.ui
    if ui is None:
        return False
    for workspace in ui._workspaces._items:
        collections = [workspace._panels] + [tab._panels for tab in workspace._tabs._items]
        for panels in collections:
            for panel in panels._items:
                for control in panel._controls._items:
                    if control._id == command_id and control._visible and control._valid:
                        return True
    return False


_KINDS = [
    (_command.ImageCommandInput, "image"),
    (_command.DropDownCommandInput, "dropdown"),
    (_command.StringValueCommandInput, "string"),
    (_command.TextBoxCommandInput, "textbox"),
]


def _kind(command_input):
    if isinstance(command_input, _command.BoolValueCommandInput):
        return "checkbox" if command_input._check_box else "button"
    return next(kind for cls, kind in _KINDS if isinstance(command_input, cls))


def _info(command_input):
    kind = _kind(command_input)
    items, selected, value = (), None, None
    if kind == "dropdown":
        items = tuple(i._name for i in command_input._list._items)
        if command_input._single():
            chosen = command_input._selected()
            selected = chosen._name if chosen is not None else None
        else:
            selected = tuple(i._name for i in command_input._list._items if i._selected)
    elif kind == "image":
        value = command_input._image_file
    elif kind == "textbox":
        value = plain_text(command_input._text)
    else:
        value = command_input._value
    return InputInfo(command_input._id, kind, command_input._name, command_input._visible,
                     command_input._enabled, value, items, selected)


def plain_text(formatted):
    """What a text box shows of its text: <br> as line breaks, tags removed,
    character references replaced."""
    text = re.sub(r"<br\s*/?>", "\n", formatted, flags=re.IGNORECASE)
    return html.unescape(re.sub(r"<[^>]*>", "", text))
