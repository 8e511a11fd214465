"""The simulated host's `adsk` package. As in the host, `adsk.core`,
`adsk.fusion` and `adsk.cam` are submodules; they load on import or on first
use of the attribute (the host has them loaded before any add-in runs)."""

import importlib

from . import _host

_SUBMODULES = ("core", "fusion", "cam")


def doEvents():
    """Lets the host process its pending events: the user's actions on a
    progress dialog among them."""
    from . import _progress
    result = _host.use_static("adsk.doEvents", lambda: True)
    _progress.on_do_events()
    return result


def __getattr__(name):
    if name in _SUBMODULES:
        return importlib.import_module("." + name, __name__)
    raise AttributeError("module 'adsk' has no attribute '%s'" % name)
