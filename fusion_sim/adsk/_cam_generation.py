"""Toolpath generation in the simulated host.

The host generates in the background while the add-in yields to it: each
request completes its operations in order, one for every
`events_per_operation` uses of `adsk.doEvents()` made after the request (all
at once when that number is 0). Until an operation is done it reports
neither a toolpath nor an error; then it reports the outcome fixed when
generation was requested.
"""

from . import _host
from ._host import SimObject

DO_EVENTS = "adsk.doEvents"


class GenerateToolpathFuture(SimObject):
    __slots__ = ("_operations", "_events_at_start", "_events_per_operation")

    def __init__(self, operations, events_per_operation):
        self._operations = list(operations)
        self._events_at_start = _host.current.calls[DO_EVENTS]
        self._events_per_operation = events_per_operation

    def _completed(self):
        total = len(self._operations)
        if self._events_per_operation <= 0:
            return total
        events = _host.current.calls[DO_EVENTS] - self._events_at_start
        return min(total, events // self._events_per_operation)

    @property
    def numberOfOperations(self):
        return len(self._operations)

    @property
    def numberOfCompleted(self):
        return self._completed()

    @property
    def isGenerationCompleted(self):
        return self._completed() == len(self._operations)


class Outcome:
    """What generating an operation gave: a toolpath, or an error text."""

    __slots__ = ("ok", "error")

    def __init__(self, ok, error=""):
        self.ok, self.error = ok, error


def outcome_for(operation, toolpath_faults):
    """The first fault whose match fits the operation decides; else success.
    A match is an operation name or a callable taking the operation."""
    for match, error in toolpath_faults:
        if (match(operation) if callable(match) else match == operation._name):
            return Outcome(False, error)
    return Outcome(True)
