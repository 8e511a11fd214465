"""The progress dialog of the simulated host.

Every dialog the add-in creates is recorded in `_host.current.progress_dialogs`
with the list of what happened to it, in order:
("show", title, message, minimum, maximum), ("value", v), ("cancel",),
("cancel unavailable",) and ("hide",).

The user acts between the add-in's `adsk.doEvents()` calls: a plan made with
the driver (`Session.cancel_progress_after(n)`) presses Cancel during the
n-th `adsk.doEvents()` after the next dialog is shown (0: as soon as it is
shown). As in the host, there is a Cancel button only while
`isCancelButtonShown` is true (false by default); without it the user cannot
cancel and the attempt is recorded as ("cancel unavailable",).
"""

from . import _host
from ._base import Entity

__all__ = ["ProgressDialog"]


def _need(value, kind, what):
    if not isinstance(value, kind) or (kind is int and isinstance(value, bool)):
        raise TypeError("%s must be %s, not %s" % (what, kind.__name__, type(value).__name__))
    return value


class ProgressDialog(Entity):
    __slots__ = ("_events", "_showing", "_cancelled", "_cancel_shown", "_cancel_text", "_value",
                 "_title", "_message", "_minimum", "_maximum", "_turns", "_cancel_at")

    def __init__(self):
        super().__init__()
        self._events = []
        self._showing = False
        self._cancelled = False
        self._cancel_shown = False
        self._cancel_text = "Cancel"
        self._value = 0
        self._title = self._message = ""
        self._minimum, self._maximum = 0, 100
        self._turns = 0
        self._cancel_at = None          # the planned turn of the user's Cancel, or None
        _host.current.progress_dialogs.append(self)

    def show(self, title, message, minimumValue, maximumValue, delay=0):
        _need(title, str, "title")
        _need(message, str, "message")
        _need(minimumValue, int, "minimumValue")
        _need(maximumValue, int, "maximumValue")
        _need(delay, int, "delay")
        self._title, self._message = title, message
        self._minimum, self._maximum = minimumValue, maximumValue
        self._value = minimumValue
        self._showing, self._cancelled, self._turns = True, False, 0
        self._events.append(("show", title, message, minimumValue, maximumValue))
        plan = _host.current.progress_cancel_plan
        if plan is not None:
            _host.current.progress_cancel_plan = None
            self._cancel_at = plan
            if plan == 0:
                self._user_cancels()
        return True

    def hide(self):
        self._showing = False
        self._events.append(("hide",))
        return True

    def reset(self):
        self._value = self._minimum
        return True

    @property
    def isShowing(self):
        return self._showing

    @property
    def wasCancelled(self):
        return self._cancelled

    @property
    def isCancelButtonShown(self):
        return self._cancel_shown

    @isCancelButtonShown.setter
    def isCancelButtonShown(self, value):
        self._cancel_shown = _need(value, bool, "isCancelButtonShown")

    @property
    def cancelButtonText(self):
        return self._cancel_text

    @cancelButtonText.setter
    def cancelButtonText(self, value):
        self._cancel_text = _need(value, str, "cancelButtonText")

    @property
    def progressValue(self):
        return self._value

    @progressValue.setter
    def progressValue(self, value):
        self._value = _need(value, int, "progressValue")
        self._events.append(("value", value))

    @property
    def title(self):
        return self._title

    @title.setter
    def title(self, value):
        self._title = _need(value, str, "title")

    @property
    def message(self):
        return self._message

    @message.setter
    def message(self, value):
        self._message = _need(value, str, "message")

    @property
    def minimumValue(self):
        return self._minimum

    @property
    def maximumValue(self):
        return self._maximum

    def _on_do_events(self):
        """One turn of the host's event loop while this dialog shows."""
        if not self._showing:
            return
        self._turns += 1
        if self._cancel_at is not None and self._turns >= self._cancel_at:
            self._user_cancels()

    def _user_cancels(self):
        self._cancel_at = None
        if self._cancel_shown:
            self._cancelled = True
            self._events.append(("cancel",))
        else:
            self._events.append(("cancel unavailable",))


def on_do_events():
    for dialog in _host.current.progress_dialogs:
        dialog._on_do_events()
