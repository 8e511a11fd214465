"""The simulated host refuses what the host refuses, so an add-in that does
things in the wrong order fails here as it would in Fusion. Each case runs a
small Python stand-in for a builder, once in the right order and once in a
wrong one, and looks at what the created operation holds."""

import pytest

from simhost import parts, tools


@pytest.fixture
def library(session, tmp_path, monkeypatch):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    import adsk.cam
    import adsk.core
    root = tools.local_libraries_folder(str(tmp_path))
    tools.write_library(root, "Shop.json", [tools.tap(10, 1.5)])
    url = adsk.core.URL.create("toollibraryroot://Local/Shop.json")
    return adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(url)


@pytest.fixture
def setup(session):
    return session.add_setup(session.new_document(), "Setup1")


@pytest.fixture
def tap_face():
    design = parts.Design()
    plate = design.root.box(0, 0, 0, 10, 8, 2)
    return plate.hole(at=(3, 4), face="top", segments=[(0.85, None)]).faces[0]


def write(parameters, name, expression):
    parameters.itemByName(name).expression = expression


def tapping(setup, tap, face, order):
    """A tapping operation the way the builders make one, with the steps in
    `order`; gives the created operation."""
    op_input = setup.operations.createInput("drill")
    steps = {
        "tool": lambda: setattr(op_input, "tool", tap),
        "cycle": lambda: write(op_input.parameters, "cycleType", "'right-tapping'"),
        "faces": lambda: setattr(op_input.parameters.itemByName("holeFaces").value, "value", [face]),
        "no faces": lambda: setattr(op_input.parameters.itemByName("holeFaces").value, "value", [None]),
        "feeds": lambda: write(op_input.parameters, "tool_spindleSpeed", "191.0"),
        "pitch on input": lambda: write(op_input.parameters, "threadPitch", "0.15 cm"),
        "heights on input": lambda: write(op_input.parameters, "clearanceHeight_offset", "50.0 mm"),
    }
    operation = None
    for step in order:
        if step == "add":
            operation = setup.operations.add(op_input)
        elif step == "pitch":
            write(operation.parameters, "threadPitch", "0.15 cm")
        elif step == "heights":
            write(operation.parameters, "clearanceHeight_offset", "50.0 mm")
        else:
            steps[step]()
    return operation


RIGHT = ["tool", "cycle", "faces", "feeds", "add", "heights", "pitch"]


def test_the_builders_order_gives_the_operation_everything(session, setup, library, tap_face):
    operation = tapping(setup, library.item(0), tap_face, RIGHT)
    info = session.operation_info(operation)
    assert info.parameters["threadPitch"] == "0.15 cm"
    assert info.parameters["clearanceHeight_offset"] == "50.0 mm"
    assert info.parameters["tool_spindleSpeed"] == "191.0"
    assert [f.entityToken for f in info.parameters["holeFaces"]] == [tap_face.entityToken]


@pytest.mark.parametrize("order, raised", [
    (["tool", "cycle", "faces", "pitch on input", "add"], AttributeError),     # pitch exists only after add
    (["tool", "cycle", "faces", "heights on input", "add"], AttributeError),   # so do the heights
    (["tool", "cycle", "no faces", "add"], RuntimeError),                      # a selection of None
])
def test_a_wrongly_ordered_builder_fails(session, setup, library, tap_face, order, raised):
    with pytest.raises(raised):
        tapping(setup, library.item(0), tap_face, order)


def test_feeds_written_before_the_tool_are_lost(session, setup, library, tap_face):
    order = ["feeds", "tool", "cycle", "faces", "add", "heights", "pitch"]
    operation = tapping(setup, library.item(0), tap_face, order)
    assert session.operation_info(operation).parameters["tool_spindleSpeed"] == session.template("drill")[
        "tool_spindleSpeed"]
