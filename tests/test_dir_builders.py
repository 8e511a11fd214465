"""The tool-axis tilt and the operation builders of one tilted direction, on
a block drilled from its +X side, with a real tool library."""

import pytest
from conftest import settings_module
from simhost import parts, tools

import adsk.core

PRESET = {"Drilling": {"Vc": 100, "fn_tiers": [[6, 0.1], [12, 0.15]]}, "Tapping": {"Vc": 10},
          "Milling": {"Vc": 100, "fz": 0.05}}
SHOP = [tools.spot_drill(10), tools.drill(5.0), tools.drill(6.6), tools.drill(6.8), tools.drill(11.0),
        tools.drill(8.5), tools.tap(8, 1.25), tools.tap(10, 1.5), tools.thread_mill(9, pitch=1.5),
        tools.thread_mill(8, pitch=1.5), tools.flat_end_mill(6), tools.flat_end_mill(10),
        tools.flat_end_mill(16), tools.flat_end_mill(20)]
PLUS_X = (1.0, 0.0, 0.0)
TILT = {"overrideToolView": "true", "view_orientation_mode": "'axesZX'"}
UNTILTED = {"overrideToolView": "false", "view_orientation_mode": "'setup'"}


def tokens(faces):
    return [f.entityToken for f in faces]


class Side:
    """A block whose holes enter from its right (+X) face, a setup along +Z,
    a tool library and both modules: addin_main and multi_axis (hole_3x2)."""

    def __init__(self, session, addin, make_library, holes, library, units):
        self.session, self.addin, self.ma = session, addin, addin.hole_3x2
        self.doc = session.new_document(units=units)
        design = parts.Design()
        self.block = design.root.box(0, 0, 0, 20, 20, 20, name="Block")
        self.right = self.block.face("right")
        self.holes = [self.block.hole(at=(20, y, z), face="right", segments=segments,
                                      bottom="through" if segments[-1][1] is None else "flat")
                      for (y, z), segments in holes]
        self.setup = session.add_setup(self.doc, "Setup1", models=[self.block.brep])
        self.bodies = [self.block.brep]
        self.z_axis = adsk.core.Vector3D.create(0, 0, 1)
        self.lib = make_library(library)
        import iso_threads
        self.threads = iso_threads.ISO_THREAD_RANGES

    def record(self, index, designation=None, orientation=True):
        """The hole record the analysis in every direction makes of a hole."""
        faces = self.holes[index].faces
        row = self.threads[designation] if designation else None
        record = {"all_faces": faces,
                  "is_through_segments": [{"face": f, "is_through": i == len(faces) - 1} for i, f in enumerate(faces)],
                  "actual_diameters_cm": [round(f.geometry.radius * 2, 6) for f in faces],
                  "is_tapped": row is not None, "thread_data": row, "tap_face": faces[-1],
                  "thread_designation": designation or "", "report_type_str": "Simple Hole",
                  "report_diameters": [round(f.geometry.radius * 2, 6) for f in faces],
                  "entry_direction": PLUS_X}
        if orientation:
            record["orientation_face"] = self.right
        return record

    def folder(self, name):
        return self.addin._get_folder_ops_list(self.setup, name)

    def common(self, folder):
        return (self.setup, self.lib, PRESET, self.session.ui, self.folder(folder), self.bodies, self.z_axis, PLUS_X)

    def drilling(self, records, builder="create_drilling_ops_for_dir", folder="Drilling 1 +X"):
        return getattr(self.ma, builder)(records, *self.common(folder), self.addin._find_best_drill,
                                         self.addin._apply_feeds_and_speeds)

    def threading(self, records, builder, folder="Thread Cutting 1 +X"):
        return getattr(self.ma, builder)(records, *self.common(folder), self.addin._find_best_drill,
                                         self.addin._apply_feeds_and_speeds)

    def bores(self, records, bore_min=15.0, bore_max=None, folder="Bore Milling 1 +X"):
        return self.ma.create_bore_milling_ops_for_dir(
            records, *self.common(folder), bore_min, bore_max, 0.7, 0.8, 0.6, self.addin._find_best_endmill,
            self.addin._apply_feeds_and_speeds)

    def chamfer(self, records, spot, folder="Chamfer 1 +X", notes=None):
        setup, _, preset, ui, folder_ops, bodies, z_axis, direction = self.common(folder)
        return self.ma.create_chamfer_ops_for_dir(records, spot, setup, preset, ui, folder_ops, bodies, z_axis,
                                                  direction, self.addin._apply_feeds_and_speeds, notes=notes)

    def spot_drill(self, name="10 spot drill"):
        return [r.tool for r in self.lib.createQuery().execute() if r.tool.name == name][0]

    def operations(self, folder):
        [node] = [n for n in self.session.operation_tree(self.setup) if n.name == folder]
        return node.children

    def tilted_to_right(self, op):
        return {p: op.parameters[p] for p in TILT} == TILT and \
            tokens(op.parameters["view_orientation_axisZ"]) == tokens([self.right])


@pytest.fixture
def side(session, addin_folder, make_library):
    def make(holes, library=SHOP, units="mm", settings=None):
        addin = addin_folder.load(extra={"machine_settings": settings_module(settings)})
        return Side(session, addin, make_library, holes, library, units)
    return make


CB = [(1.1, 0.6), (0.66, None)]


# --- the tilt ----------------------------------------------------------------------------------

def test_drilling_for_a_direction(side):
    s = side([((5, 5), CB), ((10, 5), [(0.66, None)]), ((15, 5), [(0.55, None)])])
    created = s.drilling([s.record(i) for i in range(3)])
    ops = s.operations("Drilling 1 +X")
    assert [op.name for op in ops] == ["Center Drill", "Drill ⌀5.50mm (Tool 5.00mm)", "Drill ⌀6.60mm",
                                       "Drill ⌀11.00mm"]
    assert [created.item(i).name for i in range(created.count)] == [op.name for op in ops]
    assert all(s.tilted_to_right(op) for op in ops)
    centre, small, through, blind = ops
    assert tokens(centre.parameters["holeFaces"]) == tokens(sum((h.faces for h in s.holes), []))
    assert tokens(through.parameters["holeFaces"]) == tokens([s.holes[0].faces[1], s.holes[1].faces[0]])
    assert (through.parameters["drillTipThroughBottom"], blind.parameters["drillTipThroughBottom"]) == ("true", "false")
    assert through.parameters["peckingDepth"] == str(round(0.33 * 2, 6) * 10.0) + " mm"
    assert all(op.parameters["clearanceHeight_offset"] == "50.0 mm" for op in ops)
    assert s.session.message_boxes == []


def test_drilling_names_in_an_inch_document(side):
    s = side([((5, 5), [(0.66, None)])], library=[tools.drill(6.5)], units="in")
    s.drilling([s.record(0)])
    [op] = s.operations("Drilling 1 +X")
    assert op.name == 'Drill ⌀0.2598" (Tool 0.2559")'


@pytest.mark.parametrize("direction, tilted", [((0.0, 0.0, 1.0), False), ((0.0, 0.0, -1.0), False),
                                               ((0.0, 0.0447, 0.999), True)])
def test_directions_along_the_setup_axis_keep_it(side, direction, tilted):
    s = side([((5, 5), [(0.66, None)])])
    folder = s.folder("Drilling")
    s.ma.create_drilling_ops_for_dir([s.record(0)], s.setup, s.lib, PRESET, s.session.ui, folder, s.bodies,
                                     s.z_axis, direction, s.addin._find_best_drill, s.addin._apply_feeds_and_speeds)
    for op in s.operations("Drilling"):
        assert {p: op.parameters[p] for p in TILT} == (TILT if tilted else UNTILTED)


def test_the_first_holes_face_serves_every_input(side):
    s = side([((5, 5), [(0.66, None)]), ((10, 5), [(0.55, None)])])
    front = s.block.face("front")
    s.drilling([s.record(0), dict(s.record(1), orientation_face=front)])
    assert all(s.tilted_to_right(op) for op in s.operations("Drilling 1 +X"))


@pytest.mark.parametrize("given", ["front", "wall"])
def test_a_face_off_the_hole_gives_way_to_a_plane_square_to_it(side, given):
    """A tool axis given by a face that is no plane square to the hole (a
    side face, the hole's own wall) would tilt the tool off the hole: the
    bodies' plane square to it gives the axis instead."""
    s = side([((5, 5), [(0.66, None)])])
    face = s.block.face("front") if given == "front" else s.holes[0].faces[0]
    notes = []
    s.ma.create_drilling_ops_for_dir([dict(s.record(0), orientation_face=face)], *s.common("Drilling 1 +X"),
                                     s.addin._find_best_drill, s.addin._apply_feeds_and_speeds, notes)
    ops = s.operations("Drilling 1 +X")
    assert [op.name for op in ops] == ["Center Drill", "Drill ⌀6.60mm"]
    assert all(s.tilted_to_right(op) for op in ops)


def test_without_an_orientation_face_the_bodies_are_searched(side):
    s = side([((5, 5), [(0.66, None)])])
    s.drilling([s.record(0, orientation=False)])
    assert all(s.tilted_to_right(op) for op in s.operations("Drilling 1 +X"))


# --- set_tool_orientation and find_orientation_face ---------------------------------------------

def new_input(s):
    return s.setup.operations.createInput("drill")


def orientation_of(params):
    return (params.itemByName("overrideToolView").expression, params.itemByName("view_orientation_mode").expression,
            params.itemByName("view_orientation_axisZ").value.value)


def test_no_face_for_the_direction(side, capsys):
    s = side([])
    opin = new_input(s)
    assert s.ma.set_tool_orientation(opin, s.bodies, (0.707, 0.0, 0.707), s.z_axis, s.session.ui) is False
    assert orientation_of(opin.parameters) == ("true", "'axesZX'", [])
    assert capsys.readouterr().out == "[hole_3x2] Warning: No face for direction (0.707, 0.0, 0.707)\n"


def test_a_given_face_square_to_the_direction_is_used_unsearched(side):
    s = side([((5, 5), [(0.66, None)])])
    opin = new_input(s)
    calls = s.session.uses("BRepBody.faces")
    assert s.ma.set_tool_orientation(opin, s.bodies, PLUS_X, s.z_axis, s.session.ui, s.right) is True
    assert tokens(orientation_of(opin.parameters)[2]) == tokens([s.right])
    assert s.session.uses("BRepBody.faces") == calls


def test_a_given_face_off_the_direction_is_searched_past(side):
    s = side([((5, 5), [(0.66, None)])])
    wall = s.holes[0].faces[0]   # a cylinder: no one tool axis
    opin = new_input(s)
    assert s.ma.set_tool_orientation(opin, s.bodies, PLUS_X, s.z_axis, s.session.ui, wall) is True
    assert tokens(orientation_of(opin.parameters)[2]) == tokens([s.right])


def test_an_input_without_the_axis_parameter(side, capsys):
    # the override without its Z axis does not tilt the tool
    s = side([])
    s.session.omit_parameters("drill", "view_orientation_axisZ")
    opin = new_input(s)
    assert s.ma.set_tool_orientation(opin, s.bodies, PLUS_X, s.z_axis, s.session.ui, s.right) is False
    assert capsys.readouterr().out == \
        "[hole_3x2] Error setting tool orientation: parameter 'view_orientation_axisZ' could not be written\n"


def test_an_input_without_a_face_for_its_direction_is_not_added(side, capsys):
    """No face of the block faces (0.707, 0, 0.707), nor does its hole: the
    operations would drill along the setup's axis or off the hole; none is
    made, and the run's notes tell the direction once."""
    s = side([((5, 5), [(0.66, None)])])
    notes = []
    created = s.ma.create_drilling_ops_for_dir([s.record(0, orientation=False)], *s.common("Drilling 1")[:-1],
                                               (0.707, 0.0, 0.707), s.addin._find_best_drill,
                                               s.addin._apply_feeds_and_speeds, notes)
    assert created.count == 0 and s.operations("Drilling 1") == []
    assert notes == [("direction_left_out", "no_square_face", " for direction (0.71,0.00,0.71)")]
    assert s.addin._notes_report(notes) == ["Holes for direction (0.71,0.00,0.71) were left out: no flat face of "
                                            "the part lies square to that direction to give the tool axis."]
    assert capsys.readouterr().out.count("[hole_3x2] Warning: No face for direction (0.707, 0.0, 0.707)") == 1


@pytest.mark.parametrize("builder, strategy, designation, operation", [
    ("create_tapping_ops_for_dir", "drill", "M8x1.25", "Tap M8x1.25"),
    ("create_thread_milling_ops_for_dir", "thread", "M10x1.5", "Thread (Mill) M10x1.5"),
])
def test_a_thread_without_its_pitch_is_not_kept(side, builder, strategy, designation, operation):
    """A template without a thread pitch would keep its own: a tapping is
    deleted once made, a thread milling never added; the notes name them."""
    s = side([((5, 5), [(0.68 if designation == "M8x1.25" else 0.85, None)])])
    s.session.omit_parameters(strategy, "threadPitch")
    notes = []
    created = getattr(s.ma, builder)([s.record(0, designation)], *s.common("Threads 1 +X"), s.addin._find_best_drill,
                                     s.addin._apply_feeds_and_speeds, notes)
    assert created.count == 0 and s.operations("Threads 1 +X") == [] and s.session.message_boxes == []
    assert notes == [("not_made", operation + " for direction +X", "thread_pitch")]


def test_a_refused_write_is_reported_on_the_console(side, capsys):
    s = side([])
    opin = new_input(s)
    s.session.fail_next("CAMParameters.itemByName")
    assert s.ma.set_tool_orientation(opin, s.bodies, PLUS_X, s.z_axis, s.session.ui, s.right) is False
    assert capsys.readouterr().out.startswith("[hole_3x2] Error setting tool orientation: ")


def test_an_unreadable_direction_fails_the_builder(side):
    s = side([((5, 5), [(0.66, None)])])
    folder = s.folder("Drilling 1")
    created = s.ma.create_drilling_ops_for_dir([s.record(0)], s.setup, s.lib, PRESET, s.session.ui, folder,
                                               s.bodies, s.z_axis, (1.0, 0.0), s.addin._find_best_drill,
                                               s.addin._apply_feeds_and_speeds)
    assert created.count == 0
    [(text, title)] = s.session.message_boxes
    assert text.startswith("3+2 Drilling Failed:\n") and title is None


def test_find_orientation_face(session, addin_folder):
    ma = addin_folder.load().hole_3x2
    design = parts.Design()
    wedge = design.root.wedge(0, 0, 0, 10, 4, 5, (3, 3), name="Wedge")
    twin = design.root.box(20, 0, 0, 30, 4, 5, name="Twin")
    bevel = wedge.face("bevel")
    normal = bevel.evaluator.getNormalAtPoint(bevel.pointOnFace)[1]
    bodies = [wedge.brep, twin.brep]
    assert tokens([ma.find_orientation_face(bodies, (normal.x, normal.y, normal.z))]) == tokens([bevel])
    # equal areas: the first in body and face order
    assert tokens([ma.find_orientation_face(bodies, (-1.0, 0.0, 0.0))]) == tokens([wedge.face("left")])
    # a normal at exactly the threshold does not face the direction
    assert ma.find_orientation_face(bodies, (0.99, 0.0, 0.0)) is None
    # the largest face towards -Y is the twin's front; when it cannot be read the wedge's is taken
    assert tokens([ma.find_orientation_face(bodies, (0.0, -1.0, 0.0))]) == tokens([twin.face("front")])
    twin_front = 7 + 5   # the wedge's seven faces, then the twin's bottom, right, top, left, front
    session.fail("BRepFace.geometry", nth=session.uses("BRepFace.geometry") + twin_front)
    assert tokens([ma.find_orientation_face(bodies, (0.0, -1.0, 0.0))]) == tokens([wedge.face("front")])


# --- tap drills, tapping, thread milling -------------------------------------------------------

def test_tap_drills_for_a_direction(side):
    s = side([((5, 5), [(1.2, 0.3), (0.68, None)]), ((10, 5), [(0.68, None)]), ((15, 5), [(0.85, None)])])
    created = s.drilling([s.record(0, "M8x1.25"), s.record(1, "M8x1.25"), s.record(2, "M10x1.5")],
                         builder="create_tap_drills_for_dir", folder="Tapping 1 +X")
    ops = s.operations("Tapping 1 +X")
    assert [op.name for op in ops] == ["Center Drill (Tap)", "Drill For M8x1.25 (⌀6.80mm)",
                                       "Drill For M10x1.5 (⌀8.50mm)"]
    assert created.count == 3 and all(s.tilted_to_right(op) for op in ops)
    assert tokens(ops[1].parameters["holeFaces"]) == tokens(s.holes[0].faces + s.holes[1].faces)
    # the rounded cm value times 10, as the tap-drill size was asked for
    assert ops[1].parameters["peckingDepth"] == "6.800000000000001 mm"
    assert ops[1].parameters["drillTipThroughBottom"] == "true" and s.session.message_boxes == []


def test_tapping_for_a_direction(side):
    # the row's nominal diameter counts here, not the designation's number
    s = side([((5, 5), [(1.2, 0.3), (0.68, None)]), ((10, 5), [(0.68, None)]), ((15, 5), [(0.5, None)])],
             library=[tools.tap(8.1, 1.25), tools.drill(6.8)])
    odd = dict(s.record(1, "M8x1.25"), thread_data=[6.647, 6.912, 6.8, 8.1, 1.25])
    created = s.threading([s.record(0, "M8x1.25"), odd, s.record(2, "M6x1")], "create_tapping_ops_for_dir",
                          folder="Tapping 1 +X")
    [op] = s.operations("Tapping 1 +X")
    assert (op.name, created.count) == ("Tap M8x1.25", 1) and s.tilted_to_right(op)
    assert tokens(op.parameters["holeFaces"]) == tokens([s.holes[1].faces[0]])
    assert op.parameters["threadPitch"] == "0.125 cm" and op.parameters["clearanceHeight_offset"] == "50.0 mm"
    assert s.session.message_boxes == []   # the taps not found are skipped silently


def test_thread_mill_narrower_than_the_core_hole(side):
    # M10x1.5 has an 8.5 mm core hole: the 9 mm mill is narrower than the thread but cannot enter it
    s = side([((5, 5), [(0.85, None)]), ((10, 5), [(0.85, 1.5)])])
    created = s.threading([s.record(0, "M10x1.5"), s.record(1, "M10x1.5")], "create_thread_milling_ops_for_dir")
    [op] = s.operations("Thread Cutting 1 +X")
    assert (op.name, op.tool, created.count) == ("Thread (Mill) M10x1.5", "8 thread mill", 1)
    assert s.tilted_to_right(op)
    assert tokens(op.parameters["circularFaces"]) == tokens([s.holes[0].faces[0], s.holes[1].faces[0]])
    assert [op.parameters[p] for p in ("threadPitch", "pitchDiameterOffset", "stepover")] == \
        [str(1.5 / 10.0) + " cm", str(10.0 / 10.0 / 2.0 - 8.5 / 10.0 / 2.0) + " cm", "0.5 mm"]
    assert op.parameters["clearanceHeight_offset"] == "50.0 mm" and s.session.message_boxes == []


@pytest.mark.parametrize("omit, row, library, unset", [
    ("threadPitch", None, SHOP, None),   # the template's pitch would cut another thread
    ("pitchDiameterOffset", None, SHOP, []),
    (None, [8.376, 8.676, 10.5, 10.0, 1.5], SHOP + [tools.thread_mill(6, pitch=1.5)], ["pitchDiameterOffset"]),
    (None, None, [tools.thread_mill(6, pitch=1.25)], None),
    (None, None, [tools.thread_mill(10, pitch=1.5)], None),
])
def test_thread_milling_writes_what_it_can_and_says_nothing(side, omit, row, library, unset):
    s = side([((5, 5), [(0.85, None)])], library=library)
    if omit:
        s.session.omit_parameters("thread", omit)
    record = s.record(0, "M10x1.5")
    if row:
        record["thread_data"] = row
    created = s.threading([record], "create_thread_milling_ops_for_dir")
    assert s.session.message_boxes == []
    ops = s.operations("Thread Cutting 1 +X")
    if unset is None:
        assert ops == [] and created.count == 0
        return
    [op] = ops
    assert created.count == 1
    template = s.session.template("thread")
    assert all(op.parameters[p] == template[p] for p in unset)


# --- bores and chamfers ------------------------------------------------------------------------

def test_bores_for_a_direction(side):
    s = side([((5, 5), [(3.0, None)]), ((12, 12), [(6.0, None)]), ((5, 14), [(4.5, None)]),
              ((14, 4), [(1.4, None)])])
    created = s.bores([s.record(i) for i in range(4)])
    ops = s.operations("Bore Milling 1 +X")
    assert [op.name for op in ops] == [
        "Bore Rough ⌀30.00mm (T20.00mm)", "Bore Finish ⌀30.00mm (T16.00mm)",
        "Bore Rough ⌀45.00mm (T20.00mm)", "Bore Finish ⌀45.00mm (T16.00mm)",
        "Bore Rough ⌀60.00mm (T20.00mm)", "Bore Finish ⌀60.00mm (T16.00mm)"]
    assert created.count == 6 and all(s.tilted_to_right(op) for op in ops)
    passes = [tuple(op.parameters[p] for p in ("doMultiplePasses", "numberOfStepovers", "stepover"))
              for op in ops[::2]]
    template = s.session.template("bore")
    assert passes == [tuple(template[p] for p in ("doMultiplePasses", "numberOfStepovers", "stepover")),
                      ("true", "2", "7 mm"), ("true", "2", "10 mm")]
    assert all(op.parameters["clearanceHeight_offset"] == "50.0 mm" for op in ops)
    assert s.session.uses("adsk.doEvents") == 3


def test_bores_above_the_window_make_nothing(side):
    s = side([((5, 5), [(3.0, None)])])
    assert s.bores([s.record(0)], bore_max=20.0).count == 0
    assert s.operations("Bore Milling 1 +X") == [] and s.session.message_boxes == []


def test_chamfer_for_a_direction(side):
    s = side([((5, 5), [(1.0, None)]), ((10, 5), [(1.0001, None)]), ((15, 5), [(1.0, 0.3), (0.68, None)])])
    notes = []
    created = s.chamfer([s.record(i) for i in range(3)], s.spot_drill(), notes=notes)
    # the hole wider than the spot drill, with the direction's place
    assert [note for note in notes if note[0] != "kept"] == [("wider_than_chamfer", 1.0, " for direction +X")]
    [op] = s.operations("Chamfer 1 +X")
    assert (op.name, created.count) == ("Chamfer ø10.00mm", 1) and s.tilted_to_right(op)
    assert tokens(op.parameters["holeFaces"]) == tokens([s.holes[0].faces[0], s.holes[2].faces[0]])
    assert [op.parameters[p] for p in ("cycleType", "dwellingPeriod", "toChamferWidth", "clearanceHeight_offset")] == \
        ["'counter-boring'", "2 s", "0.1 mm", "50.0 mm"]


def test_chamfer_spot_drill_without_a_diameter(side):
    s = side([((5, 5), [(1.0, None)])], library=[tools.tool("spot drill", description="Mystery spot")])
    assert s.chamfer([s.record(0)], s.spot_drill("Mystery spot")).count == 0
    assert s.chamfer([s.record(0)], None).count == 0
    assert s.session.message_boxes == [] and s.operations("Chamfer 1 +X") == []


def test_empty_lists_create_nothing(side):
    s = side([((5, 5), [(0.66, None)])])
    spot = s.spot_drill()
    calls = s.session.uses("ToolLibrary.createQuery")
    assert s.drilling([]).count == 0
    assert s.drilling([], builder="create_tap_drills_for_dir").count == 0
    for builder in ("create_tapping_ops_for_dir", "create_thread_milling_ops_for_dir"):
        assert s.threading([], builder).count == 0
    assert s.bores([]).count == 0 and s.chamfer([], spot).count == 0
    assert s.session.uses("ToolLibrary.createQuery") == calls


# --- a failure ends the builder; what it made stands and is its result, so the run generates and counts it

@pytest.mark.parametrize("builder, strategy, omitted, heading, kept", [
    ("create_drilling_ops_for_dir", "drill", "drillTipThroughBottom", "3+2 Drilling Failed:\n", ["Center Drill"]),
    ("create_tap_drills_for_dir", "drill", "breakThroughDepth", "3+2 Tap Drill Failed:\n", ["Center Drill (Tap)"]),
    ("create_tapping_ops_for_dir", "drill", "breakThroughDepth", "3+2 Tapping Failed:\n", []),
    ("create_thread_milling_ops_for_dir", "thread", "stepover", "3+2 Thread Milling Failed:\n", []),
    ("create_bore_milling_ops_for_dir", "bore", "plungeAngle", "3+2 Bore Milling Failed:\n",
     ["Bore Rough ⌀15.00mm (T10.00mm)"]),
    ("create_chamfer_ops_for_dir", "drill", "toChamferWidth", "3+2 Chamfer Failed:\n", []),
])
def test_a_missing_parameter_ends_the_builder(side, builder, strategy, omitted, heading, kept):
    s = side([((5, 5), [(1.5, None)]), ((10, 5), [(0.85, None)])], library=SHOP + [tools.spot_drill(15)])
    s.session.omit_parameters(strategy, omitted)
    plain, threaded = [s.record(0)], [s.record(1, "M10x1.5")]
    folder = "Ops 1 +X"
    if builder == "create_chamfer_ops_for_dir":
        created = s.chamfer(plain, s.spot_drill("15 spot drill"), folder=folder)
    elif builder == "create_bore_milling_ops_for_dir":
        created = s.bores(plain, folder=folder)
    elif builder in ("create_tapping_ops_for_dir", "create_thread_milling_ops_for_dir"):
        created = s.threading(threaded, builder, folder=folder)
    else:
        created = s.drilling(threaded if "tap" in builder else plain, builder=builder, folder=folder)
    assert [op.name for op in created] == kept
    [(text, title)] = s.session.message_boxes
    assert text.startswith(heading) and title is None
    assert [op.name for op in s.operations(folder)] == kept


def test_a_tool_choice_that_is_no_pair_ends_the_builder(side):
    s = side([((5, 5), [(3.0, None)])])
    created = s.ma.create_bore_milling_ops_for_dir([s.record(0)], *s.common("Bore Milling 1 +X"), 15.0, None, 0.7,
                                                   0.8, 0.6, lambda *args: None, s.addin._apply_feeds_and_speeds)
    assert created.count == 0
    [(text, _)] = s.session.message_boxes
    assert text.startswith("3+2 Bore Milling Failed:\n") and "TypeError" in text


def test_holes_from_the_analysis_in_every_direction(session, addin_folder, make_library):
    """The analysis, the split and a builder per direction, as the 3+2 run chains them."""
    import iso_threads
    addin = addin_folder.load(extra={"machine_settings": settings_module()})
    ma = addin.hole_3x2
    design = parts.Design()
    wedge = design.root.wedge(0, 0, 0, 20, 10, 10, (4, 4), name="Wedge")
    wedge.hole(at=(20, 5, 3), face="right", segments=[(0.66, 1.0)], bottom="flat")
    wedge.hole(at=(18, 5, 8), face="bevel", segments=[(0.55, 1.0)], bottom="flat")
    wedge.hole(at=(5, 5), face="top", segments=[(0.5, 1.0)], bottom="flat")
    setup = session.add_setup(session.new_document(), "Setup1", models=[wedge.brep])
    z_axis = adsk.core.Vector3D.create(0, 0, 1)
    records = ma.analyze_all_holes_3x2(setup, setup.models, z_axis, adsk.core.Matrix3D.create(), session.ui,
                                       iso_threads.ISO_THREAD_RANGES)
    along_z, tilted = ma.split_by_direction(records, z_axis)
    assert len(along_z) == 1 and len(tilted) == 2
    lib = make_library([tools.spot_drill(10), tools.drill(6.6), tools.drill(5.5)])
    bodies = ma.get_all_bodies_from_models(setup.models)
    for number, direction in enumerate(sorted(tilted), 1):
        holes = tilted[direction]
        folder = addin._get_folder_ops_list(setup, "Drilling %d" % number)
        created = ma.create_drilling_ops_for_dir(holes, setup, lib, PRESET, session.ui, folder, bodies, z_axis,
                                                 direction, addin._find_best_drill, addin._apply_feeds_and_speeds)
        assert created.count == 2
        for op in created:
            assert {p: op.parameters.itemByName(p).expression for p in TILT} == TILT
            assert tokens(op.parameters.itemByName("view_orientation_axisZ").value.value) == \
                tokens([holes[0]["orientation_face"]])
    # sorted directions: the bevel's (0.707, 0.0, 0.707) before +X
    assert [(folder.name, [op.name for op in folder.children]) for folder in session.operation_tree(setup)] == \
        [("Drilling 1", ["Center Drill", "Drill ⌀5.50mm"]), ("Drilling 2", ["Center Drill", "Drill ⌀6.60mm"])]
    assert session.message_boxes == []


def test_an_end_mill_without_width_is_chosen_for_nothing(side, capsys):
    # no end mill at all: nothing made for that bore, no failure box
    s = side([((5, 5), [(3.0, None)])], library=[tools.flat_end_mill(0)])
    assert s.bores([s.record(0)]).count == 0 and s.operations("Bore Milling 1 +X") == []
    assert s.session.message_boxes == []
    assert "Warning: No flat end mill found in selected library. Skipping Bore" in capsys.readouterr().out
