"""Where a drill that goes to a hole's far end stops: its tip through a
floor that leaves 0.5 mm behind it, at a thinner floor, raised above one
thinner than that; at the exit of a through hole over a fixture or another
body nearer than its point, by the library's point angle. The
tap or thread mill that follows stops as short as its core drill. The
builders are called as a run calls them, with the notes the hole reading
writes into the run's list; the report names each hole stopped short."""

import math

import pytest
from conftest import BuilderReport, settings_module, unreadable_tool_parameter
from simhost import parts, tools

import adsk.core
from adsk._cam_params import CAMParameters

PRESET = {"Drilling": {"Vc": 100, "fn_tiers": [[6, 0.1], [12, 0.15]]}, "Tapping": {"Vc": 10},
          "Milling": {"Vc": 100, "fz": 0.05}}
SHOP = [tools.spot_drill(10), tools.drill(6.6), tools.drill(6.8), tools.tap(8, 1.25),
        tools.thread_mill(6, pitch=1.25)]
PLUS_Z = (0.0, 0.0, 1.0)


class Plate(BuilderReport):
    """A plate `thick_mm` thick with holes from its top, a setup, a library,
    and the run's notes list. `holes`: (x_cm, depth_mm or None for through,
    diameter_mm). Records come from the analysis along the setup's axis or,
    `every_direction`, as the analysis in every direction writes them."""

    def __init__(self, session, addin, make_library, holes, thick_mm, library, every_direction):
        self.session, self.addin, self.every_direction = session, addin, every_direction
        self.doc = session.new_document(units="mm")
        plate = parts.Design().root.box(0, 0, 0, 5, 2, thick_mm / 10.0, name="Plate")
        self.top = plate.face("top")
        self.holes = [plate.hole(at=(x, 1), face="top", segments=[(dia / 10.0, None if depth is None else depth / 10.0)],
                                 bottom="through" if depth is None else "flat")
                      for x, depth, dia in holes]
        self.setup = session.add_setup(self.doc, "Setup1", models=[plate.brep])
        self.bodies = [plate.brep]
        self.lib = make_library(library)
        self.notes = []
        if every_direction:
            self.records = [self.record_3x2(h.faces) for h in self.holes]
        else:
            found = addin._helper_analyze_all_holes(self.setup, [plate.brep], adsk.core.Vector3D.create(0, 0, 1),
                                                    adsk.core.Matrix3D.create(), session.ui)
            by_token = {r["all_faces"][0].entityToken: r for r in found}
            self.records = [by_token[h.faces[0].entityToken] for h in self.holes]

    def record_3x2(self, faces):
        diameters = [round(f.geometry.radius * 2, 6) for f in faces]
        return {"all_faces": faces, "is_through_segments": [{"face": faces[-1], "is_through": True}],
                "actual_diameters_cm": diameters, "is_tapped": False, "thread_data": None, "tap_face": faces[-1],
                "thread_designation": "", "report_type_str": "Simple Hole", "report_diameters": diameters,
                "entry_direction": PLUS_Z, "orientation_face": self.top}

    def tapped(self, index, designation="M8x1.25"):
        import iso_threads
        row = iso_threads.ISO_THREAD_RANGES[designation]
        self.records[index] = dict(self.records[index], is_tapped=True, thread_data=row,
                                   thread_designation=designation)

    # --- what the hole reading tells ---
    def floor(self, index, behind_mm, pointed=False):
        self.notes.append(("floor", self.records[index]["all_faces"], behind_mm / 10.0, pointed))

    def below(self, index, material_mm, fixture=False, walls=()):
        """What lies below the exit: material `material_mm` below it (a
        fixture's or a body's), the walls of a hole below (depth_mm,
        diameter_mm)."""
        self.notes.append(("below_bottom", self.records[index]["all_faces"][-1], material_mm / 10.0, fixture,
                           [(depth / 10.0, diameter / 10.0) for depth, diameter in walls]))

    def fixture(self, index, gap_mm=0.0):
        self.below(index, gap_mm, fixture=True)

    # --- the builders ---
    def build(self, family, records=None, folder="Drilling"):
        records = self.records if records is None else records
        folder_ops = self.addin._get_folder_ops_list(self.setup, folder)
        if not self.every_direction:
            name = {"drilling": "_helper_create_drilling_ops", "tap_drills": "_helper_create_tap_drills",
                    "tapping": "_helper_create_tapping_ops",
                    "thread_milling": "_helper_create_thread_milling_ops"}[family]
            return getattr(self.addin, name)(records, self.setup, self.lib, PRESET, self.session.ui, folder_ops,
                                              self.notes)
        name = {"drilling": "create_drilling_ops_for_dir", "tap_drills": "create_tap_drills_for_dir",
                "tapping": "create_tapping_ops_for_dir",
                "thread_milling": "create_thread_milling_ops_for_dir"}[family]
        return getattr(self.addin.hole_3x2, name)(records, self.setup, self.lib, PRESET, self.session.ui,
                                                 folder_ops, self.bodies, adsk.core.Vector3D.create(0, 0, 1),
                                                 PLUS_Z, self.addin._find_best_drill,
                                                 self.addin._apply_feeds_and_speeds, self.notes)

    def operations(self, folder="Drilling"):
        [node] = [n for n in self.session.operation_tree(self.setup) if n.name == folder]
        return [op for op in node.children if not op.name.startswith("Center Drill")]


@pytest.fixture(params=[False, True], ids=["setup axis", "3+2"])
def plate(request, session, addin_folder, make_library):
    def make(holes, thick_mm=10.0, library=SHOP):
        addin = addin_folder.load(extra={"machine_settings": settings_module()})
        if request.param and addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
        return Plate(session, addin, make_library, holes, thick_mm, library, request.param)
    return make


def tokens(faces):
    return [f.entityToken for f in faces]


def ends(op):
    return op.parameters["drillTipThroughBottom"], op.parameters["bottomHeight_offset"]


def point_mm(diameter_mm, angle_deg):
    return diameter_mm / 2 / math.tan(math.radians(angle_deg) / 2)


# --- a blind hole's floor ------------------------------------------------------------------------

SHORT = "⌀6.60mm blind hole{place} drilled short of its floor: %s of material behind it."


@pytest.mark.parametrize("behind_mm, angle, pointed, end, line", [
    # a 118 degree point runs 1.98 mm past the full diameter: through with 2.48 mm behind
    (3.0, 118, False, ("true", "0 mm"), None),
    (2.5, 118, False, ("true", "0 mm"), None),
    (2.4, 118, False, ("false", "0.0 mm"), SHORT % "2.40mm"),
    (1.0, 118, False, ("false", "0.0 mm"), SHORT % "1.00mm"),
    (0.5, 118, False, ("false", "0.0 mm"), SHORT % "0.50mm"),
    (0.5 - 1e-12, 118, False, ("false", "0.0 mm"), SHORT % "0.50mm"),   # as a ray measures it
    # under the margin the tip is raised by what it lacks
    (0.3, 118, False, ("false", "0.2 mm"), SHORT % "0.30mm"),
    (0.0, 118, False, ("false", "0.5 mm"), SHORT % "0.00mm"),
    # the point is the library's: 90 degrees runs 3.3 mm ahead, 140 degrees 1.2 mm
    (3.0, 90, False, ("false", "0.0 mm"), SHORT % "3.00mm"),
    (2.0, 140, False, ("true", "0 mm"), None),
    # a drawn point is the drill's own shape
    (0.2, 118, True, ("true", "0 mm"), None),
], ids=["thick", "margin-left", "tip-would-break", "thin", "margin", "margin-measured", "thinner", "none", "sharp", "blunt", "pointed"])
def test_a_blind_hole_drill_stops_short_of_breaking_out(plate, behind_mm, angle, pointed, end, line):
    p = plate([(1, 10.0 - max(behind_mm, 0.1), 6.6)], library=[tools.drill(6.6, angle=angle)])
    p.floor(0, behind_mm, pointed)
    p.build("drilling")
    [op] = p.operations()
    assert op.name == "Drill ⌀6.60mm" and ends(op) == end
    assert tokens(op.parameters["holeFaces"]) == tokens(p.holes[0].faces)
    assert p.report() == p.told(*[line] if line else [])


def test_holes_that_end_alike_share_an_operation(plate):
    # free, 1 mm behind, 1 mm behind, 0.2 mm behind, and a through hole over a fixture
    p = plate([(0.5, 5.0, 6.6), (1.5, 9.0, 6.6), (2.5, 9.0, 6.6), (3.5, 9.8, 6.6), (4.5, None, 6.6)])
    p.floor(1, 1.0)
    p.floor(2, 1.0)
    p.floor(3, 0.2)
    p.fixture(4)
    p.build("drilling")
    free, at_floor, raised = p.operations()
    assert [op.name for op in (free, at_floor, raised)] == ["Drill ⌀6.60mm"] * 3
    assert (ends(free), ends(at_floor), ends(raised)) == (("true", "0 mm"), ("false", "0.0 mm"), ("false", "0.3 mm"))
    faces = [h.faces[0] for h in p.holes]
    assert [tokens(op.parameters["holeFaces"]) for op in (free, at_floor, raised)] == \
        [tokens(faces[:1]), tokens(faces[1:3] + faces[4:]), tokens(faces[3:4])]
    assert p.report() == p.told(
        "2 ⌀6.60mm blind holes{place} drilled short of their floors: 1.00mm of material behind each.",
        "⌀6.60mm through hole{place} drilled with its tip stopping at the fixture below it: its last 1.98mm is left "
        "under size.",
        SHORT % "0.20mm")


def test_a_through_hole_over_a_fixture_stops_at_its_exit(plate):
    p = plate([(1, None, 6.6), (3, None, 6.6)])
    p.fixture(0)
    p.fixture(1)
    p.build("drilling")
    [op] = p.operations()
    assert ends(op) == ("false", "0.0 mm")
    assert p.report() == p.told("2 ⌀6.60mm through holes{place} drilled with their tips stopping at the fixture below "
                                "them: their last 1.98mm is left under size.")


BODY = "⌀6.60mm hole{place} drilled with its point stopping at the body below it: its last %s is left under size."
FIXTURE = ("⌀6.60mm through hole{place} drilled with its tip stopping at the fixture below it: its last %s is left "
           "under size.")


# what lies below the exit (material mm, a fixture's, walls), the library's point angle, the tip through, the line
@pytest.mark.parametrize("material_mm, fixture, walls, angle, through, line", [
    # a 118 degree point runs 1.98 mm ahead, kept 0.5 mm clear: 2.48 mm
    (0.0, False, (), 118, False, BODY % "1.98mm"),
    (2.4, False, (), 118, False, BODY % "1.98mm"),
    (2.5, False, (), 118, True, None),
    (2.4, True, (), 118, False, FIXTURE % "1.98mm"),
    (2.5, True, (), 118, True, None),
    # the library's point decides, at a fixture as at a body: 140 degrees runs 1.2 mm ahead, 90 degrees 3.3 mm
    (2.0, True, (), 140, True, None),
    (2.0, False, (), 140, True, None),
    (3.0, True, (), 90, False, FIXTURE % "3.30mm"),
    # a hole below as wide as the drill over the point's length takes it; a narrower one does not
    (float("inf"), False, ((0.0, 6.6),), 118, True, None),
    (float("inf"), False, ((0.0, 6.59),), 118, True, None),
    (float("inf"), False, ((0.0, 6.5),), 118, False, BODY % "1.98mm"),
    (3.0, False, ((0.0, 6.6),), 118, True, None),
    (2.0, False, ((0.0, 6.6),), 118, False, BODY % "1.98mm"),
    # across a gap the point, narrowing, fits a narrower hole: kept 0.5 mm clear, it is 4.93 mm wide 1 mm down
    (float("inf"), False, ((1.0, 5.0),), 118, True, None),
    (float("inf"), False, ((1.0, 4.9),), 118, False, BODY % "1.98mm"),
    # a hole's walls past the point's reach are no matter; a wide hole over a narrow one within it is
    (float("inf"), False, ((0.0, 8.0), (2.5, 3.0)), 118, True, None),
    (float("inf"), False, ((0.0, 8.0), (1.0, 3.0)), 118, False, BODY % "1.98mm"),
], ids=["touching", "short-gap", "gap", "fixture-near", "fixture-far", "blunt-fixture", "blunt-body",
        "sharp-fixture", "as-wide", "within-a-hundredth", "narrower", "as-wide-floor-far", "as-wide-floor-near",
        "narrowing-fits", "narrowing-cut", "narrow-beyond", "narrow-within"])
def test_a_drill_over_what_lies_below_its_exit_stops_as_its_point_needs(plate, material_mm, fixture, walls, angle,
                                                                        through, line):
    p = plate([(1, None, 6.6)], library=[tools.drill(6.6, angle=angle)])
    p.below(0, material_mm, fixture, walls)
    p.build("drilling")
    [op] = p.operations()
    assert ends(op) == (("true", "0 mm") if through else ("false", "0.0 mm"))
    assert p.report() == p.told(*[line] if line else [])


def test_without_notes_every_hole_ends_as_before(plate):
    p = plate([(1, 9.0, 6.6), (3, None, 6.6)])
    p.notes = None
    p.build("drilling")
    [op] = p.operations()
    assert ends(op) == ("true", "0 mm")


# --- a tapped hole: its core drill, then the tap or thread mill, stop as short ------------------

@pytest.mark.parametrize("family, folder", [("tapping", "Tapping"), ("thread_milling", "Thread Cutting")])
def test_a_thread_over_a_thin_floor_stops_where_its_core_drill_did(plate, family, folder):
    p = plate([(1, 9.0, 6.8), (3, 7.0, 6.8)])
    p.tapped(0)
    p.tapped(1)
    p.floor(0, 1.0)
    p.build("tap_drills", folder=folder)
    p.build(family, folder=folder)
    drills = [op for op in p.operations(folder) if op.name.startswith("Drill For")]
    threads = [op for op in p.operations(folder) if not op.name.startswith("Drill For")]
    assert [tokens(op.parameters["holeFaces"]) for op in drills] == [tokens(p.holes[1].faces),
                                                                     tokens(p.holes[0].faces)]
    assert [ends(op) for op in drills] == [("true", "0 mm"), ("false", "0.0 mm")]
    selection = "holeFaces" if family == "tapping" else "circularFaces"
    # the 6.8 mm drill's full diameter stops 2.043 mm above the floor
    assert [(tokens(op.parameters[selection]), op.parameters["bottomHeight_offset"]) for op in threads] == \
        [(tokens(p.holes[1].faces), "0 mm"), (tokens(p.holes[0].faces), "%.3f mm" % point_mm(6.8, 118))]
    assert p.report() == p.told("⌀6.80mm blind hole{place} drilled short of its floor: 1.00mm of material behind it.")


@pytest.mark.parametrize("family, folder", [("tapping", "Tapping"), ("thread_milling", "Thread Cutting")])
def test_a_thread_over_a_body_below_stops_where_its_core_drill_did(plate, family, folder):
    # an M8 through hole resting on another body: the 6.8 mm drill's tip stops at the exit
    p = plate([(1, None, 6.8)])
    p.tapped(0)
    p.below(0, 0.0)
    p.build("tap_drills", folder=folder)
    p.build(family, folder=folder)
    [drill] = [op for op in p.operations(folder) if op.name.startswith("Drill For")]
    [thread] = [op for op in p.operations(folder) if not op.name.startswith("Drill For")]
    assert ends(drill) == ("false", "0.0 mm")
    assert thread.parameters["bottomHeight_offset"] == "%.3f mm" % point_mm(6.8, 118)
    assert p.report() == p.told("⌀6.80mm hole{place} drilled with its point stopping at the body below it: its "
                                "last 2.04mm is left under size.")


# --- host faults -------------------------------------------------------------------------------

def test_an_unreadable_point_leaves_the_drill_over_a_thin_floor_out_and_tells(plate, monkeypatch):
    p = plate([(1, 5.0, 6.6), (3, 9.0, 6.6)])
    p.floor(1, 1.0)
    unreadable_tool_parameter(monkeypatch, "tool_tipAngle")
    p.build("drilling")
    [op] = p.operations()
    assert tokens(op.parameters["holeFaces"]) == tokens(p.holes[0].faces) and ends(op) == ("true", "0 mm")
    assert p.report() == p.told("Drill ⌀6.60mm{place} was left out: its depth could not be set.")


def test_a_raise_the_host_drops_leaves_the_drill_out(plate, monkeypatch):
    p = plate([(1, 9.8, 6.6)])
    p.floor(0, 0.2)
    look_up = CAMParameters.itemByName

    def item_by_name(self, name):
        if name == "bottomHeight_offset":
            p.session.fail_next("CAMParameter.expression", mode="falsy")
        return look_up(self, name)
    monkeypatch.setattr(CAMParameters, "itemByName", item_by_name)
    p.build("drilling")
    assert p.operations() == []
    assert p.report() == p.told("Drill ⌀6.60mm{place} was left out: its depth could not be set.")
