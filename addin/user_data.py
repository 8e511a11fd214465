"""The user's own Borvane files (material presets, machine settings): one JSON
file each in a per-user folder, `BORVANE_DATA_DIR` when that variable is set.

A file that cannot be read or fails its owner's check is never overwritten:
loading reports it and leaves it alone, and the next save first moves it
aside to `<name>.corrupt-<timestamp>` and says so, so a hand-edited file is
never lost. What the check lets through, its owner may still sort: a preset
that fails its own check, a key no setting has, is kept as written. A run
that meets such a file tells the user once for each state of it, not at
every read.

A save that cannot write (the folder is a file, the disk is full or
read-only) raises NotSaved with the reason in the user's words; the file
already there stays as it was, since it is only ever replaced whole.
"""

import contextlib
import errno
import hashlib
import json
import os
import sys
import tempfile
import time
from pathlib import Path
from stat import S_ISDIR

import adsk.core

DATA_DIR_VARIABLE = "BORVANE_DATA_DIR"

# A file nested deeper than the JSON reader can follow is as unusable as one
# that is no JSON at all.
UNUSABLE = (OSError, ValueError, RecursionError)

# File name -> the state of that file (see file_state) last told to the user.
_told_states = {}


def data_dir():
    override = os.environ.get(DATA_DIR_VARIABLE)
    if override:
        return Path(override)
    if os.name == "nt":
        base = os.environ.get("APPDATA") or Path.home() / "AppData" / "Roaming"
    elif sys.platform == "darwin":
        base = Path.home() / "Library" / "Application Support"
    else:
        base = os.environ.get("XDG_DATA_HOME") or Path.home() / ".local" / "share"
    return Path(base) / "Borvane"


def load(name, check):
    """(data, problem): the file's content, or None when it is missing or
    unsound; problem is a message for the user, or None.

    `check(data)` raises ValueError with a readable reason when the content
    is unsound."""
    path = data_dir() / name
    try:
        return _read_sound(path, check), None
    except FileNotFoundError:
        return None, None
    except UNUSABLE as error:
        return None, ("%s cannot be used: %s\nDefaults apply; the file is left as it is "
                      "and set aside at the next save." % (path, error))


def file_state(name):
    """What tells one state of the file from another: its path, size, change
    time and content digest (only the path when it cannot be read)."""
    path = data_dir() / name
    try:
        content = path.read_bytes()
        stat = path.stat()
    except OSError:
        return (str(path),)
    return str(path), stat.st_size, stat.st_mtime_ns, hashlib.sha256(content).hexdigest()


def tell_once(name, message, title):
    """Shows `message` about the file unless this state of it was told
    already. Telling never costs the caller its data: a host that cannot
    show the message leaves the defaults in force all the same."""
    state = file_state(name)
    if _told_states.get(name) == state:
        return
    _told_states[name] = state
    try:
        app = adsk.core.Application.get()
        ui = app.userInterface if app else None
        if ui:
            ui.messageBox(message, title)
    except Exception:  # noqa: BLE001
        pass


class NotSaved(Exception):
    """The data could not be written; the text says why, for the user."""


def save(name, data, check):
    """Writes data atomically; gives a note for the user when an unsound
    file had to be moved aside first, else None. Raises NotSaved when the
    folder cannot be written."""
    check(data)
    folder = data_dir()
    path = folder / name
    text = json.dumps(data, indent=2, sort_keys=True) + "\n"
    note = None
    try:
        folder.mkdir(parents=True, exist_ok=True)
        # Written and synced in full before anything is moved: a full disk
        # or a read-only folder stops the save with every file as it was.
        temp_name = _written_beside(path, text)
        try:
            note = _set_aside_if_unsound(path, check)
            os.replace(temp_name, path)
        except BaseException:
            _remove_quietly(temp_name)
            raise
    except OSError as error:
        raise NotSaved(_why_not_written(folder, error) + (" " + note if note else "")) from None
    return note


def _read_sound(path, check):
    data = json.loads(path.read_text(encoding="utf-8"))
    check(data)
    return data


def _set_aside_if_unsound(path, check):
    try:
        _read_sound(path, check)
        return None
    except FileNotFoundError:
        return None
    except UNUSABLE:
        aside = _free_aside_name(path)
        os.replace(path, aside)
        return "The unusable file %s was kept as %s." % (path.name, aside.name)


def _free_aside_name(path):
    stamp = time.strftime("%Y%m%d-%H%M%S")
    candidate = path.with_name("%s.corrupt-%s" % (path.name, stamp))
    serial = 1
    while candidate.exists():
        serial += 1
        candidate = path.with_name("%s.corrupt-%s-%d" % (path.name, stamp, serial))
    return candidate


def _written_beside(path, text):
    """A new file in path's folder holding text, on disk; gives its name."""
    handle, temp_name = tempfile.mkstemp(dir=path.parent, prefix=path.name + ".", suffix=".tmp")
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as stream:
            stream.write(text)
            stream.flush()
            os.fsync(stream.fileno())
    except BaseException:
        _remove_quietly(temp_name)
        raise
    return temp_name


def _remove_quietly(name):
    # The error that stopped the save is the one to tell.
    with contextlib.suppress(OSError):
        os.unlink(name)


def _why_not_written(folder, error):
    """The reason in the user's words. Looking at the folders can itself be
    refused (a parent the user may not open), and the save has failed
    already: nothing here may raise in its turn."""
    named = " (named by %s)" % DATA_DIR_VARIABLE if os.environ.get(DATA_DIR_VARIABLE) else ""
    try:
        reason = _what_blocks(folder, named)
    except Exception:  # noqa: BLE001  (a worse reason beats no reason)
        reason = None
    if reason:
        return reason
    number = getattr(error, "errno", None)
    if number in (errno.ENOSPC, errno.EDQUOT):
        return "the disk that holds the data folder %s%s is full." % (folder, named)
    if number == errno.EROFS:
        return "the data folder %s%s is on a read-only disk." % (folder, named)
    if number in (errno.EACCES, errno.EPERM):
        return "you may not write in the data folder %s%s." % (folder, named)
    return "the data folder %s%s cannot be written: %s." % (folder, named, getattr(error, "strerror", None) or error)


def _what_blocks(folder, named):
    """The first place on the way down to the folder that stops it: a file,
    or a folder the user may not open; None when the way is clear as far
    as it goes."""
    for place in reversed((folder, *folder.parents)):
        try:
            is_folder = S_ISDIR(os.stat(place).st_mode)
        except PermissionError:
            return "the data folder %s%s lies under %s, which you may not open." % (folder, named, place.parent)
        except OSError:
            return None  # missing from here down: mkdir would have made it
        if not is_folder:
            if place == folder:
                return "the data folder %s%s is a file, not a folder." % (folder, named)
            return "the data folder %s%s lies under %s, which is a file, not a folder." % (folder, named, place)
    return None
