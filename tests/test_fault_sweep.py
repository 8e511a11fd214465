"""A fault sweep over the Borvane command: on a representative run, each
host member the run uses fails once (raising, then giving a falsy value),
one at a time, in a fresh host. Nothing crashes, no error reaches the host
except where the handlers let it by design, and the user's own operations
survive; no progress dialog stays on the screen."""

import sys

import simhost
from borvane_user import BORE_20, M8, M12, PLAIN, Workshop, block_in_every_direction
from conftest import purge_addin_modules

ALL = ("drilling", "thread_cut", "tapping", "bore", "chamfer")
# A hole for each family: drilled and bored, tapped, thread-milled.
HOLES = [PLAIN, M8, M12, BORE_20]
FILL = dict(thread_range=("M12x1.75", "M16x2"), bore=("15", ""), chamfer="10")

# Fetched before each handler's guard: a failure there reaches the host.
REACH_THE_HOST = {"Application.get", "Application.userInterface"}


class NoWaiting:
    """Stands in for the time module: the run's 7 ms per turn of the wait
    loop would be most of the sweep's time."""

    @staticmethod
    def sleep(seconds):
        pass


# The 3+2 run: setup-axis holes from both sides, four tilted directions,
# one with a tap hole, one with a bore.
SIDES = {"top": [(0.66, 1.5)], "bottom": [(0.68, 1.5)], "left": [(0.68, 1.5)], "front": [(2.0, 1.5)],
         "right": [(1.02, 1.5)]}


def representative(addin_folder, appdata, phase, member=None, mode=None):
    """A fresh host and add-in with the user's own operations, one of them
    failed. Phase "open" clicks Borvane; phase "ok" fills the dialog and
    presses OK; phase "ok 3+2" does so with the 3+2 option on a block with
    holes in every direction; phase "ok without a document" presses OK in the
    dialog cut short for want of a document. The fault hits the first use of `member` in that phase.
    Gives the session, the workshop and the members the phase used."""
    session = simhost.new_session()
    purge_addin_modules()
    import addin_main
    every_direction = phase == "ok 3+2"
    models = block_in_every_direction(SIDES) if every_direction else None
    shop = Workshop(session, addin_main, appdata, holes=HOLES, models=models)
    sys.modules["command_ui"].time = NoWaiting
    own = session.add_folder(shop.setup, "My work")
    session.add_operation(own, "My drill", has_error=True, error="my own failure")
    session.add_operation(shop.setup, "My contour")
    session.fail_toolpath(shop.doc, "Drill \u23006.60mm")
    if phase == "ok without a document":
        session.app._active_document = None
        dialog = shop.open()
    else:
        dialog = shop.fill(*ALL, every_direction=every_direction, **FILL) if phase != "open" else None
    counts = session.host.calls.copy()
    if member:
        session.fail_next(member, mode=mode)
    if dialog is None:
        shop.open()
    elif dialog.is_open:
        dialog.ok()
    used = {m for m, n in session.host.calls.items() if n > counts.get(m, 0)}
    return session, shop, used


def problems(session, shop, member):
    found = []
    if session.handler_errors and member not in REACH_THE_HOST:
        found.append("reached the host: %r" % [repr(e) for _, e in session.handler_errors])
    showing = any(progress.showing for progress in session.progress_dialogs())
    if showing and member != "ProgressDialog.hide":
        found.append("a progress dialog stays on the screen")
    names = session.operation_names(shop.doc)
    if "My drill" not in names or "My contour" not in names:
        found.append("the user's operations went: %r" % names)
    return found


def sweep(addin_folder, appdata, phase):
    addin_folder.lay_out()
    _, _, used = representative(addin_folder, appdata, phase)
    found = {}
    for member in sorted(used):
        for mode in ("raise", "falsy"):
            session, shop, _ = representative(addin_folder, appdata, phase, member, mode)
            bad = problems(session, shop, member)
            if bad:
                found["%s (%s)" % (member, mode)] = bad
    return used, found


def test_sweep_ok(addin_folder, appdata):
    used, found = sweep(addin_folder, appdata, "ok")
    assert len(used) > 50 and found == {}


def test_sweep_ok_in_every_direction(addin_folder, appdata):
    used, found = sweep(addin_folder, appdata, "ok 3+2")
    assert {"Application.get", "ObjectCollection.create"} <= used and found == {}


def test_sweep_open(addin_folder, appdata):
    used, found = sweep(addin_folder, appdata, "open")
    assert len(used) > 10 and found == {}


def test_sweep_ok_without_a_document(addin_folder, appdata):
    used, found = sweep(addin_folder, appdata, "ok without a document")
    assert {"Application.activeDocument", "UserInterface.messageBox"} <= used and found == {}
