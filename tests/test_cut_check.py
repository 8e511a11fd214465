"""The cut check held to parts whose answer is known: operations written
by hand on small parts (a drill that must pass, one whose point must be
flagged, a tool off its hole...), and the add-in's own run on a plate it
works right. The check over the generated parts is in
test_generated_parts."""

import pytest
from borvane_user import DRILL, FAMILIES, LIBRARY_PATH, SHOP
from conftest import AddinFolder, purge_addin_modules
from cut_check import check_run, cuts_of, length_cm
from generated_parts import face_place
from simhost import parts, tools
from simhost.session import ToolInfo, WorkInfo

import simhost
from adsk import _brep_model as model
from adsk import fusion

UP = (0.0, 0.0, 1.0)
DRILL_66 = ToolInfo("6.6 drill", (("tool_type", "'drill'"), ("tool_diameter", "6.6 mm"), ("tool_tipAngle", "118 deg")))
DRILL_110 = ToolInfo("11 drill", (("tool_type", "'drill'"), ("tool_diameter", "11 mm"), ("tool_tipAngle", "118 deg")))
DRILL_50 = ToolInfo("5 drill", (("tool_type", "'drill'"), ("tool_diameter", "5 mm"), ("tool_tipAngle", "118 deg")))
TAP_M6 = ToolInfo("6 tap", (("tool_type", "'tap right hand'"), ("tool_diameter", "6 mm"),
                            ("tool_threadPitch", "1.0 mm")))
SPOT_10 = ToolInfo("10 spot drill", (("tool_type", "'spot drill'"), ("tool_diameter", "10 mm"),
                                     ("tool_tipAngle", "90 deg")))
SPOT_16 = ToolInfo("16 spot drill", (("tool_type", "'spot drill'"), ("tool_diameter", "16 mm"),
                                     ("tool_tipAngle", "90 deg")))
# a 118 deg point on a 6.6 mm drill, and on a 5 mm one (mm)
POINT_66_MM, POINT_50_MM = 1.983, 1.502


def operation(faces, tool, cycle="deep-drilling", strategy="drill", axis=None, **settings):
    """An operation as the host reads it back: its faces by place, its
    tool, its settings (the template's otherwise); `axis`: the outward
    normal of the face its tool axis is taken from (None: the setup's)."""
    parameters = {"cycleType": "'%s'" % cycle, "bottomHeight_mode": "'from hole bottom'",
                  "bottomHeight_offset": "0 mm", "drillTipThroughBottom": "false", "breakThroughDepth": "0 mm",
                  "toChamferWidth": "0.5 mm", "overrideToolView": "false",
                  "holeFaces" if strategy == "drill" else "circularFaces": tuple(face_place(f) for f in faces)}
    if axis is not None:
        parameters["overrideToolView"] = "true"
    for name, value in settings.items():
        parameters[name] = value
    return WorkInfo("Setup1", (), "Op", strategy, tool, parameters, "done", (axis,) if axis is not None else ())


class Plate:
    """A plate 8 x 3.8 cm, `thickness` thick, in a design of its own, and
    what else a case puts in that design or as fixtures."""

    def __init__(self, thickness=1.0):
        self.design = parts.Design()
        self.plate = self.design.root.box(0, 0, 0, 8, 3.8, thickness, name="Plate")
        self.models, self.fixtures = [self.plate.brep], []

    def hole(self, segments, at=(2, 2), **options):
        return self.plate.hole(at=at, face="top", segments=segments, **options)

    def kinds(self, *work, lines=(), expected=None):
        found = check_run(list(work), list(lines), self.models, self.fixtures, UP, expected)
        return sorted({f.kind for f in found})


def blind_66(plate):
    # 5 mm deep in a 10 mm plate: 5 mm of floor behind it
    return plate.hole([(0.66, 0.5)], bottom="flat")


def through_66(plate):
    return plate.hole([(0.66, None)])


def with_body_below(plate):
    plate.models.append(plate.design.root.box(0, 0, -1.0, 8, 3.8, 0.0, name="Base").brep)
    return through_66(plate)


def with_overhang(plate):
    plate.models.append(plate.design.root.box(1, 1, 2.0, 3, 3, 2.5, name="Overhang").brep)
    return through_66(plate)


def with_clamp(plate):
    fixtures = parts.Design("Fixtures")
    plate.fixtures.append(fixtures.root.box(1.5, 1.5, 1.7, 2.5, 2.5, 2.7, name="Clamp").brep)
    return through_66(plate)


def thin_floor(plate):
    # 0.3 mm left under a flat floor
    return plate.hole([(0.66, 0.97)], bottom="flat")


def countersunk(plate):
    """A 6.6 mm hole under a 13 mm x 90 deg countersink: its cone and wall,
    as a chamfer operation selects them."""
    hole = plate.hole([(0.66, None)], countersink=(1.3, 90.0))
    cones = [fusion.BRepFace._of(f) for f in plate.plate._data.faces if isinstance(f.surface, model.ConeSurface)]
    return cones + hole.faces


def counterbore(plate):
    return plate.hole([(1.1, 0.4), (0.66, None)])


# (case, the part's hole, the operation on it, the kinds the check must give)
CASES = [
    ("a drill through its through hole", through_66,
     lambda h: operation(h.faces, DRILL_66, drillTipThroughBottom="true"), []),
    ("a drill with its point in its own floor, 3 mm left behind", blind_66,
     lambda h: operation(h.faces, DRILL_66, bottomHeight_offset="-2 mm"), []),
    ("a drill's point through its floor", blind_66,
     lambda h: operation(h.faces, DRILL_66, bottomHeight_offset="-4.9 mm"),
     ["drill point with under 0.5 mm behind it"]),
    ("a drill's point through a thin floor, tip through", thin_floor,
     lambda h: operation(h.faces, DRILL_66, drillTipThroughBottom="true"), ["drill point with under 0.5 mm behind it"]),
    ("a drill's point into the body under the exit", with_body_below,
     lambda h: operation(h.faces, DRILL_66, drillTipThroughBottom="true"), ["drill point into another body"]),
    ("a break-through depth past the exit into the body below", with_body_below,
     lambda h: operation(h.faces, DRILL_66, drillTipThroughBottom="true", breakThroughDepth="2 mm"),
     ["drill point into another body"]),
    ("a drill stopped over the body under the exit", with_body_below,
     lambda h: operation(h.faces, DRILL_66, bottomHeight_offset="%s mm" % POINT_66_MM), []),
    ("a drill wider than its hole", through_66,
     lambda h: operation(h.faces, DRILL_110, drillTipThroughBottom="true"), ["tool wider than the hole"]),
    ("a drill through an overhang above the hole", with_overhang,
     lambda h: operation(h.faces, DRILL_66, drillTipThroughBottom="true"), ["tool through material above the hole"]),
    ("a drill through a clamp above the hole", with_clamp,
     lambda h: operation(h.faces, DRILL_66, drillTipThroughBottom="true"), ["tool into a fixture"]),
    ("a counterbore's drill past its seat", counterbore,
     lambda h: operation(h.faces[:1], DRILL_110, drillTipThroughBottom="true"), ["tool wider than the hole"]),
    ("a counterbore's drill with its point at the seat", counterbore,
     lambda h: operation(h.faces[:1], DRILL_110), []),
    ("a tool axis 45 deg off the hole", through_66,
     lambda h: operation(h.faces, DRILL_66, axis=(0.0, 0.70710678, 0.70710678)), ["tool axis off its hole"]),
    ("a tool axis 0.02 deg off the hole", through_66,
     lambda h: operation(h.faces, DRILL_66, axis=(0.0, 0.000349, 0.99999994)), ["tool axis off its hole"]),
    ("a blind hole entered from its floor", blind_66,
     lambda h: operation(h.faces, DRILL_66, axis=(0.0, 0.0, -1.0)), ["tool enters from a closed end"]),
    ("an edge break at the mouth", through_66,
     lambda h: operation(h.faces, SPOT_10, cycle="counter-boring", bottomHeight_mode="'to chamfer width'",
                         toChamferWidth="0.1 mm"), []),
    ("an edge break 1 mm wide", through_66,
     lambda h: operation(h.faces, SPOT_10, cycle="counter-boring", bottomHeight_mode="'to chamfer width'",
                         toChamferWidth="1 mm"), ["chamfer wider than its mouth"]),
    ("a chamfer tool sunk 5 mm into a plain mouth", through_66,
     lambda h: operation(h.faces, SPOT_10, cycle="counter-boring", bottomHeight_mode="'from hole top'",
                         bottomHeight_offset="-5 mm"), ["chamfer wider than its mouth"]),
    ("a drawn countersink cut to its size", countersunk,
     lambda faces: operation(faces, SPOT_16, cycle="counter-boring", bottomHeight_mode="'from hole top'",
                             bottomHeight_offset="-6.5 mm"), []),
    ("a drawn countersink cut 1 mm too deep", countersunk,
     lambda faces: operation(faces, SPOT_16, cycle="counter-boring", bottomHeight_mode="'from hole top'",
                             bottomHeight_offset="-7.5 mm"), ["chamfer wider than its mouth"]),
]


@pytest.mark.parametrize("case, make, work, kinds", CASES, ids=[c[0] for c in CASES])
def test_the_check_tells_each_cut_as_a_machinist_would(case, make, work, kinds):
    plate = Plate()
    hole = make(plate)
    assert plate.kinds(work(hole)) == kinds


def tapped_blind(plate):
    # an M6 core hole 6 mm deep, with 4 mm of floor
    return plate.hole([(0.5, 0.6)], bottom="flat")


@pytest.mark.parametrize("tap_raised_mm, kinds", [
    (POINT_50_MM, []),
    (0.0, ["thread below its drill's full diameter"]),
], ids=["to where the drill's full diameter reached", "into the drill's cone"])
def test_a_tap_cuts_its_thread_no_deeper_than_its_drill_made_the_hole(tap_raised_mm, kinds):
    plate = Plate()
    hole = tapped_blind(plate)
    drill = operation(hole.faces, DRILL_50)
    tap = operation(hole.faces, TAP_M6, cycle="right-tapping", bottomHeight_offset="%s mm" % tap_raised_mm)
    assert plate.kinds(drill, tap) == kinds


@pytest.mark.parametrize("drill_settings, lines, kinds", [
    ({"drillTipThroughBottom": "true"}, (), []),
    ({}, (), ["wall made short of its depth, untold"]),
    ({}, ("⌀6.60mm through hole drilled with its tip stopping at the fixture below it: its last 1.98mm is left "
          "under size.",), []),
    (None, (), ["hole left out, untold"]),
    (None, ("1 hole opens only from below the setup and needs the part turned over.",), []),
    # a line that tells a wall of its size made short names no hole left out
    (None, ("\u23006.60mm counterbore drilled to its seat with a pointed drill: its last 1.98mm is left under size, "
            "the seat coned. Finish it by Bore Milling or a flat-bottomed tool.",), ["hole left out, untold"]),
], ids=["made whole", "drilled short, untold", "drilled short, told", "left out, untold", "left out, counted",
        "left out, a short one of its size told"])
def test_every_wall_is_made_to_its_depth_or_named(drill_settings, lines, kinds):
    plate = Plate()
    hole = through_66(plate)
    work = [operation(hole.faces, DRILL_66, **drill_settings)] if drill_settings is not None else []
    expected = {"the hole": [face_place(f) for f in hole.faces]}
    assert plate.kinds(*work, lines=lines, expected=expected) == kinds


@pytest.mark.parametrize("sunk_mm, lines, kinds", [
    (6.5, (), []),
    (5.0, (), ["drawn countersink left uncut, untold"]),
    (None, (), ["drawn countersink left uncut, untold"]),
    (None, ("1 drawn countersink \u230013.00mm left uncut: the chamfer tool is \u00f810.00mm.",), []),
], ids=["cut to its size", "cut short, untold", "left, untold", "left, told"])
def test_every_drawn_countersink_is_cut_to_its_size_or_named(sunk_mm, lines, kinds):
    plate = Plate()
    faces = countersunk(plate)
    drill = operation(faces[1:], DRILL_66, drillTipThroughBottom="true")
    work = [drill]
    if sunk_mm is not None:
        work.append(operation(faces, SPOT_16, cycle="counter-boring", bottomHeight_mode="'from hole top'",
                              bottomHeight_offset="-%s mm" % sunk_mm))
    expected = {"the hole": [face_place(f) for f in faces[1:]]}
    found = check_run(work, list(lines), plate.models, [], UP, expected, drawn={"the hole": 1.3})
    assert sorted({f.kind for f in found}) == kinds


@pytest.mark.parametrize("lower_hole, lines, kinds", [
    (dict(face="top", segments=[(0.66, None)]), 1, []),
    (dict(face="bottom", segments=[(0.66, 0.5)], bottom="flat"), 1, ["hole left out, untold"]),
    (dict(face="bottom", segments=[(0.66, 0.5)], bottom="flat"), 2, []),
], ids=["stacked: one hole", "parted by material, counted once", "parted by material, counted twice"])
def test_holes_on_one_line_count_as_one_unless_material_parts_them(lower_hole, lines, kinds):
    """The add-in reads the walls of one axis line as one hole unless
    material lies between them: a line that counts holes left out counts
    two stacked plates' holes once, and a hole beyond a floor apart."""
    plate = Plate()
    upper = through_66(plate)
    lower_plate = plate.design.root.box(0, 0, -1.0, 8, 3.8, 0.0, name="Lower")
    plate.models.append(lower_plate.brep)
    lower = lower_plate.hole(at=(2, 2), **lower_hole)
    expected = {"upper": [face_place(f) for f in upper.faces], "lower": [face_place(f) for f in lower.faces]}
    told = ["%d hole%s blocked by a fixture above %s left out." % (lines, "s" if lines > 1 else "",
                                                                  "them were" if lines > 1 else "it was")]
    assert plate.kinds(lines=told, expected=expected) == kinds


def test_a_groove_wall_no_tool_makes_must_be_named():
    plate = Plate(2.0)
    hole = plate.hole([(0.66, 0.5), (1.0, 0.3), (0.66, None)])
    drill = operation(hole.faces, DRILL_66, drillTipThroughBottom="true")
    expected = {"the grooved hole": [face_place(f) for f in hole.faces]}
    assert plate.kinds(drill, expected=expected) == ["groove wall left unmade, untold"]
    assert plate.kinds(drill, lines=["1 hole goes on below a wider ⌀10.00mm groove: ..."], expected=expected) == []


def test_the_tool_is_read_as_the_host_reads_the_operation():
    plate = Plate()
    hole = blind_66(plate)
    cut, = cuts_of(operation(hole.faces, DRILL_66, drillTipThroughBottom="true", breakThroughDepth="1 mm"), UP)
    # heights from the hole's top: the floor 5 mm down, the point 1.98 mm and 1 mm more below it
    assert cut.bottom == pytest.approx(-0.5)
    assert cut.full == pytest.approx(-0.5 - 0.1)
    assert cut.tip == pytest.approx(-0.5 - 0.1 - POINT_66_MM / 10.0, abs=1e-4)
    assert length_cm("0.25 in") == pytest.approx(0.635)


def test_a_placed_part_is_probed_where_it_stands():
    design = parts.Design()
    part = parts.Part("Part")
    body = part.box(0, 0, 0, 8, 3.8, 1.0, name="Plate")
    part.box(0, 0, -1.0, 8, 3.8, 0.0, name="Base")
    hole = body.hole(at=(2, 2), face="top", segments=[(0.66, None)])
    turned = parts.placement(parts.rotation(180.0, (1.0, 0.0, 0.0)), parts.translation(5.0, 3.0, 2.0))
    occurrence = design.root.occurrence(part, turned)
    faces = [face_place(f, turned) for f in hole.faces]
    drill = operation([], DRILL_66, drillTipThroughBottom="true", axis=(0.0, 0.0, -1.0))
    drill.parameters["holeFaces"] = tuple(faces)
    found = check_run([drill], [], [occurrence], [], UP)
    # upside down, the base stands above the plate's exit, now below it along the tool
    assert sorted({f.kind for f in found}) == ["drill point into another body"]


# ------------------------------------------------------------------ the add-in's own run

def test_the_add_in_s_work_on_a_plain_plate_passes(tmp_path, monkeypatch):
    """A plate of a through hole, a blind hole with a thick floor, a
    counterbore and an M6 blind tapped hole, every family ticked: the check
    finds every cut in its hole and every wall made or named."""
    monkeypatch.setenv("APPDATA", str(tmp_path / "appdata"))
    session = simhost.new_session()
    addin = AddinFolder(tmp_path / "Borvane", monkeypatch).load()
    addin.start_addin(None)
    try:
        tools.write_library(tools.local_libraries_folder(str(tmp_path / "appdata")), LIBRARY_PATH, SHOP)
        plate = Plate(2.0)
        holes = [plate.hole([(0.66, None)], at=(1.2, 1.0)), plate.hole([(0.66, 1.0)], at=(3.0, 1.0), bottom="flat"),
                 plate.hole([(0.5, 1.2)], at=(4.8, 1.0), bottom="flat"),
                 plate.hole([(0.68, None)], at=(6.6, 2.8), countersink=(1.3, 90.0))]
        doc = session.new_document(name="Part")
        session.set_generation_pace(doc, 0)
        session.add_setup(doc, "Setup1", models=plate.models)
        shown = len(session.message_boxes)
        dialog = session.click(DRILL)
        for box in FAMILIES.values():
            dialog.tick(box)
        dialog.type("chamferSpotDrillDia", "10")
        dialog.ok()
        lines = [line for text, _ in session.message_boxes[shown:] for line in text.split("\n")]
        work = session.work(doc, selected=face_place)
        expected = {"hole %d" % i: [face_place(f) for f in h.faces] for i, h in enumerate(holes)}
        assert work and lines[0].startswith("Borvane completed")
        found = check_run(work, lines, plate.models, [], UP, expected)
        assert [f.text for f in found] == []
    finally:
        addin.stop_addin(None)
        purge_addin_modules()
