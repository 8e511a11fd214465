"""The simulated host's own bookkeeping: member-use counters, fault injection
and the records of what the add-in did.

Every simulated API class derives from `SimObject`. Each read, call or write
of a public member of an instance counts as one use of "<Class>.<member>"
(the class the object is, not the class that defines the member). A test can
make the k-th use of any member raise, or give a falsy value, with
`simhost.fail(...)`; static members (`Application.get`, `adsk.doEvents`) go
through `use()` explicitly. A driver that wants the order of the uses, and
what each was made on, sets `Host.trace` to a list (see `Use`).
"""

import inspect
from collections import Counter, namedtuple

Use = namedtuple("Use", "member on wrote given")
Use.__doc__ = """One use in a trace: "Class.member", the label of the object it
was made on, whether it wrote the member, and what it was given: the label
of the value written, the labels of a method's arguments (a tuple) once it
is called, None for a read. Labels (see `label`) name things as a rebuilt
session names them again, so two runs of one scenario give equal traces."""


class SimulatedFailure(RuntimeError):
    """What a member made to fail raises (Fusion raises RuntimeError)."""


class _Fault:
    __slots__ = ("first", "times", "mode")

    def __init__(self, first, times, mode):
        self.first, self.times, self.mode = first, times, mode

    def hits(self, n):
        return self.first <= n < self.first + self.times


class Host:
    """State of one simulated Fusion session."""

    def __init__(self):
        self.calls = Counter()          # "Class.member" -> uses
        self.faults = {}                # "Class.member" -> [_Fault]
        self.message_boxes = []         # (text, title or None)
        self.log_lines = []             # texts given to Application.log
        self.progress_dialogs = []      # every ProgressDialog made, in order
        self.progress_cancel_plan = None  # turns until the user cancels the next one shown
        self.handler_errors = []        # (event name, exception) that escaped a notify
        self.app = None                 # the running Application, or None
        self.objects = {}               # free slot for the driver's own state
        self.trace = None               # a list of Use once the driver asks for one
        self.respelled = False          # reads of expressions and selections respelled

    def fail(self, member, nth=1, times=1, mode="raise"):
        if mode not in ("raise", "falsy"):
            raise ValueError("mode is 'raise' or 'falsy'")
        self.faults.setdefault(member, []).append(_Fault(nth, times, mode))

    def use(self, member, on=None, wrote=False, value=None):
        """Count one use (made on the object `on`, writing `value` when
        `wrote`); give the fault mode that applies to it, or None."""
        self.calls[member] += 1
        n = self.calls[member]
        if self.trace is not None:
            self.trace.append(Use(member, label(on), wrote, label(value) if wrote else None))
        for fault in self.faults.get(member, ()):
            if fault.hits(n):
                if fault.mode == "raise":
                    raise SimulatedFailure("simulated host failure: " + member)
                return fault.mode
        return None


current = Host()


def label(thing):
    """What a trace calls `thing`: an API object's own `_label()`, a
    sequence item by item, a plain value itself, anything else its type."""
    if isinstance(thing, SimObject):
        return thing._label()
    if isinstance(thing, (list, tuple)):
        return tuple(label(item) for item in thing)
    if thing is None or isinstance(thing, (str, int, float)):
        return thing
    return type(thing).__name__


def _falsy_like(value):
    if callable(value):
        return lambda *args, **kwargs: None
    return None


class SimObject:
    """Base of every simulated API object: counts uses and injects faults.

    Subclasses declare their state in `__slots__` with leading underscores and
    expose members as properties and methods, so an unknown member raises
    AttributeError on read and on write, as in the host.
    """

    __slots__ = ()

    def _label(self):
        """The object's name (or id) when it has one: parameters, tools,
        operations, folders, command inputs; None for the others."""
        for slot in ("_name", "_id"):
            try:
                named = object.__getattribute__(self, slot)
            except AttributeError:
                continue
            if isinstance(named, str):
                return named
        return None

    def __getattribute__(self, name):
        if name.startswith("_"):
            return object.__getattribute__(self, name)
        mode = current.use(type(self).__name__ + "." + name, self)
        value = object.__getattribute__(self, name)
        if mode == "falsy":
            return _falsy_like(value)
        if current.trace is not None and inspect.ismethod(value):
            return _traced_call(value, current.trace, len(current.trace) - 1)
        return value

    def __setattr__(self, name, value):
        if not name.startswith("_"):
            cls = type(self)
            if not isinstance(getattr(cls, name, None), property):
                raise AttributeError(
                    "'%s' object has no settable attribute '%s'" % (cls.__name__, name))
            if current.use(cls.__name__ + "." + name, self, True, value) == "falsy":
                return
        object.__setattr__(self, name, value)


def _traced_call(method, trace, at):
    """The method, noting in the trace's use `at` the arguments it is called with."""
    def call(*args, **kwargs):
        trace[at] = trace[at]._replace(given=label(args + tuple(kwargs.values())))
        return method(*args, **kwargs)
    return call


def use_static(member, value_fn):
    """A static member: count it, apply a fault, else give value_fn()."""
    mode = current.use(member)
    return None if mode == "falsy" else value_fn()
