"""A countersink or chamfer drawn at a hole's mouth is cut to its drawn
diameter by the chamfer tool, when the tool is that wide and its point is
the cone's angle: the cone and the hole's first face in an operation of
their own, the tool's point sunk from the part's surface to where it is as
wide as the drawn diameter. Otherwise the report names the drawn size. Holes
without a drawn cone keep their edge break. The builders are called as a run
calls them, with the notes the hole reading writes into the run's list."""

import pytest
from conftest import BuilderReport, settings_module, unreadable_tool_parameter
from simhost import parts, tools

import adsk.core

PRESET = {"Drilling": {"Vc": 100, "fn_tiers": [[6, 0.1], [12, 0.15]]}, "Tapping": {"Vc": 10},
          "Milling": {"Vc": 100, "fz": 0.05}}
PLUS_Z = (0.0, 0.0, 1.0)
CONE = adsk.core.SurfaceTypes.ConeSurfaceType
CB_M8 = [(11.0, 4.0), (6.8, None)]


class Plate(BuilderReport):
    """A 10 mm plate with holes from its top: (x_cm, segments in mm,
    countersink (diameter mm, angle) or None), a setup and the run's notes.
    Records come from the analysis along the setup's axis or, with
    `every_direction`, one per cylinder as the analysis in every direction
    writes them."""

    def __init__(self, session, addin, make_library, holes, library, every_direction, room_cm=float("inf")):
        self.session, self.addin, self.every_direction = session, addin, every_direction
        self.doc = session.new_document(units="mm")
        plate = parts.Design().root.box(0, 0, 0, 9, 3, 1, name="Plate")
        self.top = plate.face("top")
        self.holes, self.cones = [], []
        for x, segments, countersink in holes:
            hole = plate.hole(at=(x, 1.5), face="top",
                              segments=[(d / 10.0, None if depth is None else depth / 10.0) for d, depth in segments],
                              countersink=None if countersink is None else (countersink[0] / 10.0, countersink[1]))
            self.holes.append(hole)
            self.cones.append([f for f in plate.brep.faces if f.geometry.surfaceType == CONE and
                               abs(f.geometry.origin.x - x) < 1e-9])
        self.setup = session.add_setup(self.doc, "Setup1", models=[plate.brep])
        self.bodies = [plate.brep]
        self.lib = make_library(library)
        self.spot = self.lib.createQuery().execute()[0].tool
        self.notes = []
        if every_direction:
            self.records = [self.record_3x2(f) for h in self.holes for f in h.faces]
        else:
            found = addin._helper_analyze_all_holes(self.setup, [plate.brep], adsk.core.Vector3D.create(0, 0, 1),
                                                    adsk.core.Matrix3D.create(), session.ui)
            by_token = {r["all_faces"][0].entityToken: r for r in found}
            self.records = [by_token[h.faces[0].entityToken] for h in self.holes]
        for hole, cones, (_, _, countersink) in zip(self.holes, self.cones, holes):
            if countersink:
                [record] = [r for r in self.records if r["all_faces"][0].entityToken == hole.faces[0].entityToken]
                self.notes.append(("drawn_mouth", record["all_faces"][0], cones, countersink[0] / 10.0,
                                   float(countersink[1]), room_cm))

    def record_3x2(self, face):
        diameter = round(face.geometry.radius * 2, 6)
        return {"all_faces": [face], "is_through_segments": [{"face": face, "is_through": True}],
                "actual_diameters_cm": [diameter], "is_tapped": False, "thread_data": None, "tap_face": face,
                "thread_designation": "", "report_type_str": "Simple Hole", "report_diameters": [diameter],
                "entry_direction": PLUS_Z, "orientation_face": self.top}

    def chamfer(self):
        if not self.every_direction:
            return self.addin._helper_create_chamfer_ops(self.records, self.spot, self.setup, PRESET,
                                                         self.session.ui, self.setup.operations, self.notes)
        folder_ops = self.addin._get_folder_ops_list(self.setup, "Chamfer 1 +Z")
        return self.addin.hole_3x2.create_chamfer_ops_for_dir(
            self.records, self.spot, self.setup, PRESET, self.session.ui, folder_ops, self.bodies,
            adsk.core.Vector3D.create(0, 0, 1), PLUS_Z, self.addin._apply_feeds_and_speeds, self.notes)

    def operations(self):
        tree = self.session.operation_tree(self.setup)
        if self.every_direction:
            [folder] = [n for n in tree if n.name == "Chamfer 1 +Z"]
            return folder.children
        return [n for n in tree if n.name.startswith("Chamfer")]

    def name(self, spot_mm):
        return ("Chamfer ø%.2fmm" if self.every_direction else "Chamfer (G82) ø%.2fmm") % spot_mm


@pytest.fixture(params=[False, True], ids=["setup axis", "3+2"])
def plate(request, session, addin_folder, make_library):
    def make(holes, library, **room):
        addin = addin_folder.load(extra={"machine_settings": settings_module()})
        if request.param and addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
        return Plate(session, addin, make_library, holes, library, request.param, **room)
    return make


def tokens(faces):
    return [f.entityToken for f in faces]


def depth(op):
    return tuple(op.parameters[p] for p in ("bottomHeight_mode", "bottomHeight_offset", "topHeight_mode",
                                            "topHeight_offset", "autoMergeHoleSegments"))


def sunk(offset):
    return ("'from hole top'", offset, "'from hole top'", "0 mm", "true")


UNCUT_13 = "1 drawn countersink ⌀13.00mm{place} left uncut: the chamfer tool is ø10.00mm."


@pytest.mark.parametrize("spot, countersink, offset, line", [
    # a flat-head screw's 13 mm x 90 deg: the 90 deg point sunk 6.5 mm
    (tools.spot_drill(16), (13.0, 90), "-6.5 mm", None),
    (tools.spot_drill(10), (13.0, 90), None, UNCUT_13),
    (tools.spot_drill(13), (13.0, 90), "-6.5 mm", None),
    (tools.spot_drill(16, angle=120), (13.0, 90), None,
     "1 drawn countersink ⌀13.00mm x 90°{place} left uncut: the chamfer tool's point is 120°."),
    (tools.spot_drill(16), (13.0, 82), None,
     "1 drawn countersink ⌀13.00mm x 82°{place} left uncut: the chamfer tool's point is 90°."),
    # a spot drill whose library gives no point is taken as a chamfering one's, 90 deg
    (tools.tool("spot drill", DC=16, NOF=2), (13.0, 90), "-6.5 mm", None),
    # a drawn chamfer on an M8 counterbore's mouth
    (tools.spot_drill(16), (12.0, 90), "-6.0 mm", None),
    (tools.spot_drill(10), (12.0, 90), None, "1 drawn countersink ⌀12.00mm{place} left uncut: the chamfer tool is ø10.00mm."),
], ids=["wide", "narrow", "as-wide", "other-point", "other-cone", "point-not-given", "on-a-counterbore",
        "on-a-counterbore-narrow"])
def test_a_drawn_cone_is_cut_to_its_drawn_size(plate, spot, countersink, offset, line):
    segments = CB_M8 if countersink[0] == 12.0 else [(6.6, None)]
    p = plate([(2, segments, countersink)], library=[spot])
    p.chamfer()
    # (in 3+2 the counterbore's narrower cylinder is a record of its own, with its own edge break)
    sunk_ops = [op for op in p.operations() if op.parameters["bottomHeight_mode"] != "'to chamfer width'"]
    if offset is None:
        assert sunk_ops == []
    else:
        [op] = sunk_ops
        assert op.name == p.name(spot["geometry"]["DC"]) and depth(op) == sunk(offset)
        assert tokens(op.parameters["holeFaces"]) == tokens(p.cones[0] + p.holes[0].faces[:1])
        assert (op.parameters["cycleType"], op.parameters["dwellingPeriod"]) == ("'counter-boring'", "2 s")
    assert p.report() == p.told(*[line] if line else [])


def test_edge_breaks_first_then_each_drawn_size(plate):
    p = plate([(1, [(6.6, None)], None), (2.5, [(6.6, None)], (13.0, 90)), (4, [(6.8, None)], (9.0, 90)),
               (5.5, [(6.6, None)], (13.0, 90)), (7.5, [(6.6, None)], (20.0, 90))], library=[tools.spot_drill(16)])
    p.chamfer()
    edges, nine, thirteen = p.operations()
    assert [op.name for op in (edges, nine, thirteen)] == [p.name(16)] * 3
    assert tokens(edges.parameters["holeFaces"]) == tokens(p.holes[0].faces)
    assert (edges.parameters["bottomHeight_mode"], edges.parameters["toChamferWidth"]) == \
        ("'to chamfer width'", "0.1 mm")
    assert depth(nine) == sunk("-4.5 mm") and depth(thirteen) == sunk("-6.5 mm")
    assert tokens(nine.parameters["holeFaces"]) == tokens(p.cones[2] + p.holes[2].faces)
    assert tokens(thirteen.parameters["holeFaces"]) == tokens(p.cones[1] + p.holes[1].faces +
                                                              p.cones[3] + p.holes[3].faces)
    assert p.report() == p.told("1 drawn countersink ⌀20.00mm{place} left uncut: the chamfer tool is ø16.00mm.")


def test_drawn_cones_too_wide_are_named_once_per_size(plate):
    p = plate([(1.5, [(6.6, None)], (13.0, 90)), (4, [(6.6, None)], (13.0, 90)), (6.5, [(6.6, None)], None)],
              library=[tools.spot_drill(10)])
    p.chamfer()
    [edges] = p.operations()
    assert tokens(edges.parameters["holeFaces"]) == tokens(p.holes[2].faces)
    assert p.report() == p.told("2 drawn countersinks ⌀13.00mm{place} left uncut: the chamfer tool is ø10.00mm.")


def test_without_notes_a_countersunk_hole_gets_its_edge_break(plate):
    p = plate([(2, [(6.6, None)], (9.0, 90))], library=[tools.spot_drill(10)])
    p.notes = None
    p.chamfer()
    [op] = p.operations()
    assert op.parameters["bottomHeight_mode"] == "'to chamfer width'"


def test_an_unreadable_point_leaves_the_drawn_cones_out_and_tells(plate, monkeypatch):
    p = plate([(2, [(6.6, None)], (9.0, 90)), (5, [(6.6, None)], None)], library=[tools.spot_drill(10)])
    unreadable_tool_parameter(monkeypatch, "tool_tipAngle")
    p.chamfer()
    [edges] = p.operations()
    assert tokens(edges.parameters["holeFaces"]) == tokens(p.holes[1].faces)
    assert p.report() == p.told(p.name(10) + "{place} was left out: its depth could not be set.")


@pytest.mark.parametrize("room_cm, cut", [
    (0.65, True),               # the 13 x 90 point's tip on the floor
    (0.65 - 0.00009, True),     # short of it by less than a micron
    (0.65 - 0.0002, False),
    (0.3, False),
    (float("nan"), False),      # a room that is no number
])
def test_a_drawn_cone_is_cut_only_within_the_room_below_it(plate, room_cm, cut):
    p = plate([(2, [(6.6, None)], (13.0, 90))], library=[tools.spot_drill(16)], room_cm=room_cm)
    p.chamfer()
    if cut:
        [op] = p.operations()
        assert depth(op) == sunk("-6.5 mm") and p.report() == p.told()
    else:
        assert p.operations() == []
        assert p.report() == p.told("1 drawn countersink ⌀13.00mm{place} left uncut: the hole below it is too "
                                    "shallow for the chamfer tool's point.")
