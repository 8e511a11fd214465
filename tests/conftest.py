"""Shared test set-up: paths, a fresh simulated host per test, and loading
the built add-in from a folder laid out as Fusion would see it."""

import os
import shutil
import sys
from pathlib import Path

import pytest

REPO = Path(__file__).resolve().parent.parent
FUSION_SIM = REPO / "fusion_sim"
ADDIN_SOURCES = REPO / "addin"

for path in (FUSION_SIM, ADDIN_SOURCES):
    if str(path) not in sys.path:
        sys.path.insert(0, str(path))

import simhost  # noqa: E402  (needs the path above)
from simhost.build import build_folder  # noqa: E402

BUILD = build_folder()
STAGE = BUILD / "Borvane"

# Every module an add-in load may bring in; purged between tests so each
# test loads the add-in afresh.
ADDIN_MODULES = ("addin_main", "command_ui", "op_cleanup", "multi_axis", "materials", "iso_threads",
                 "un_threads", "machine_settings", "manage_materials", "hole_searcher", "Borvane", "dialog_text",
                 "user_data")
EXTENSIONS = ("addin_main", "command_ui", "op_cleanup", "multi_axis")


def purge_addin_modules():
    for name in ADDIN_MODULES:
        sys.modules.pop(name, None)


@pytest.fixture(autouse=True)
def user_data_dir(tmp_path, monkeypatch):
    """Companion modules keep their files here, never in the real profile."""
    folder = tmp_path / "user-data"
    monkeypatch.setenv("BORVANE_DATA_DIR", str(folder))
    return folder


@pytest.fixture
def session():
    return simhost.new_session()


def import_probe(name):
    sys.path.insert(0, str(BUILD / "probe"))
    try:
        return __import__(name)
    finally:
        sys.path.remove(str(BUILD / "probe"))


@pytest.fixture
def probe():
    return import_probe("pyglue_probe")


@pytest.fixture
def dialog_probe():
    return import_probe("dialog_probe")


@pytest.fixture
def drill_ends_probe():
    return import_probe("drill_ends_probe")


class AddinFolder:
    """An add-in folder in a temporary place: the built modules and the
    companion modules, less those a test leaves out, plus modules a test
    writes. `load()` imports addin_main from it as Fusion's entry script does."""

    def __init__(self, root, monkeypatch):
        self.root = root
        self.monkeypatch = monkeypatch

    def lay_out(self, omit=(), extra=None):
        shutil.rmtree(self.root, ignore_errors=True)
        self.root.mkdir(parents=True)
        extra = extra or {}
        for entry in STAGE.iterdir():
            stem = entry.name.split(".")[0]
            if stem not in omit and stem not in extra:
                (self.root / entry.name).symlink_to(entry)
        for name, source in extra.items():
            (self.root / (name + ".py")).write_text(source)
        # The source folders of the repo (reachable through '' or the repo
        # root) would import as namespace packages of the same names.
        hidden = {str(STAGE), str(ADDIN_SOURCES), str(REPO), "", os.getcwd()}
        others = [p for p in sys.path if p not in hidden]
        self.monkeypatch.setattr(sys, "path", [str(self.root), str(FUSION_SIM)] + others)
        purge_addin_modules()
        return self

    def load(self, omit=(), extra=None):
        self.lay_out(omit, extra)
        import addin_main
        return addin_main


@pytest.fixture
def addin_folder(tmp_path, monkeypatch):
    folder = AddinFolder(tmp_path / "Borvane", monkeypatch)
    yield folder
    purge_addin_modules()


@pytest.fixture
def addin(session, addin_folder):
    """addin_main loaded from a complete add-in folder, on a fresh host."""
    return addin_folder.load()


@pytest.fixture
def appdata(tmp_path, monkeypatch):
    """APPDATA of the test: the local tool libraries live below it."""
    folder = tmp_path / "appdata"
    folder.mkdir()
    monkeypatch.setenv("APPDATA", str(folder))
    return folder


def open_library(relative_path):
    import adsk.cam
    import adsk.core
    url = adsk.core.URL.create("toollibraryroot://Local/" + relative_path)
    return adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(url)


@pytest.fixture
def make_library(appdata):
    """Writes a local library of the given tools and opens it through the host."""
    from simhost import tools

    def make(tool_list, relative_path="Shop/Tools.json", unit="millimeters"):
        tools.write_library(tools.local_libraries_folder(str(appdata)), relative_path, tool_list, unit=unit)
        return open_library(relative_path)
    return make


def settings_module(settings=None, peck="lambda d: d", fails=False):
    """Source of a machine_settings module giving fixed settings."""
    body = "raise RuntimeError('settings unreadable')" if fails else "return %r" % (settings or {})
    return "def get_current_settings():\n    %s\n\nget_peck_depth_mm = %s\n" % (body, peck)


@pytest.fixture
def workshop(session, addin_folder, appdata):
    """make(omit=(), extra=None, **options): a borvane_user.Workshop on the
    add-in loaded from a folder without `omit` and with `extra` modules."""
    from borvane_user import Workshop

    def make(omit=(), extra=None, **options):
        return Workshop(session, addin_folder.load(omit, extra), appdata, **options)
    return make


def unreadable_tool_parameter(monkeypatch, parameter):
    """From now on the host raises where the add-in looks `parameter` up."""
    from adsk._cam_params import CAMParameters
    look_up = CAMParameters.itemByName

    def item_by_name(self, name):
        if name == parameter:
            raise RuntimeError("3 : the host could not read it")
        return look_up(self, name)
    monkeypatch.setattr(CAMParameters, "itemByName", item_by_name)


class BuilderReport:
    """What a builder harness's run says: the report lines of its `notes`
    (through its `addin`), and the lines a test expects, each "{place}" in
    them the place the builders name, a tilted direction's (+Z) when
    `every_direction`, none along the setup's axis."""

    @property
    def place(self):
        return " for direction +Z" if self.every_direction else ""

    def report(self):
        return self.addin._notes_report(self.notes)

    def told(self, *lines):
        return [line.format(place=self.place) for line in lines]
