"""A user of the Borvane command in the simulated host: the add-in started
from its folder, a document with a setup on a plate of holes, a local tool
library, and the dialog worked through the driver as a user works it."""

import os

from simhost import parts, tools

DRILL, SEARCH, MATERIAL, SETTINGS = ("KestromTools_Drill_v1", "KestromTools_Search_v1", "KestromTools_Material_v1",
                                     "KestromTools_Settings_v1")
LIBRARY_PATH = "Shop/Hole making.json"

# The check box of each operation family, in the dialog's order.
FAMILIES = {"drilling": "createNormalDrillingOps", "thread_cut": "createThreadCuttingOps",
            "tapping": "createTappingOps", "bore": "createBoreMillingOps", "chamfer": "createChamferOps"}

# (x, y) on the plate's top, segments from the mouth down (diameter cm, depth cm or None for through)
PLAIN = ((2, 2), [(0.66, None)])
COUNTERBORE = ((5, 2), [(1.1, 0.6), (0.66, None)])
M6 = ((8, 2), [(0.5, None)])
M8 = ((11, 2), [(0.68, None)])
M12 = ((14, 2), [(1.02, None)])
M16 = ((17, 2), [(1.4, None)])
BORE_20 = ((4, 7), [(2.0, None)])
BORE_15 = ((10, 7), [(1.5, None)])
TAPPED_COUNTERBORE = ((8, 7), [(1.1, 0.6), (0.5, None)])    # M6 under an 11 mm counterbore
PLATE = [PLAIN, COUNTERBORE, M6, M8, M12, M16, BORE_20, BORE_15]

SHOP = [tools.spot_drill(10), tools.spot_drill(6),
        *[tools.drill(d) for d in (5.0, 6.6, 6.8, 10.2, 11.0, 14.0)],
        tools.tap(6, 1.0), tools.tap(8, 1.25), tools.tap(12, 1.75), tools.tap(16, 2.0),
        tools.thread_mill(10, pitch=1.75), tools.thread_mill(12, pitch=2.0), tools.thread_mill(6, pitch=1.25),
        tools.flat_end_mill(6), tools.flat_end_mill(10)]


class Workshop:
    """The started add-in on a fresh host with one document, its setup on a
    plate of `holes` (or on the bodies `models`, its work coordinates `wcs`
    as simhost takes them), and the local library `library` (none when
    None)."""

    def __init__(self, session, addin, appdata, holes=PLATE, library=SHOP, units="mm", fixtures=(), models=None,
                 wcs=None):
        self.session, self.addin = session, addin
        addin.start_addin(None)
        self.doc = session.new_document(units=units, name="Part")
        if models is None:
            design = parts.Design()
            self.plate = design.root.box(0, 0, 0, 20, 10, 2, name="Plate")
            # A hole is (at, segments), or (at, segments, options) for one
            # made otherwise than through from the top.
            self.holes = [self.plate.hole(at=at, segments=segments, **dict(dict(face="top"), **(options or {})))
                          for at, segments, options in ((*hole, None)[:3] for hole in holes)]
            models = [self.plate.brep]
        self.setup = session.add_setup(self.doc, "Setup1", models=models, fixtures=fixtures, wcs=wcs)
        if library is not None:
            tools.write_library(tools.local_libraries_folder(str(appdata)), LIBRARY_PATH, library)

    def open(self, command_id=DRILL):
        return self.session.click(command_id)

    def fill(self, *families, material=None, thread_range=None, bore=None, chamfer=None, every_direction=False):
        """The Borvane dialog filled in as a user does: the families ticked,
        then the sizes typed; not yet confirmed."""
        dialog = self.open()
        if material is not None:
            dialog.choose("materialPreset", material)
        for family in families:
            dialog.tick(FAMILIES[family])
        if thread_range is not None:
            dialog.choose("minThreadCut", thread_range[0])
            dialog.choose("maxThreadCut", thread_range[1])
        if bore is not None:
            dialog.type("boreMinDiaInput", bore[0])
            dialog.type("boreMaxDiaInput", bore[1])
        if chamfer is not None:
            dialog.type("chamferSpotDrillDia", chamfer)
        if every_direction:
            dialog.tick("enable3plus2")
        return dialog

    def run(self, *families, **values):
        """fill(...), then OK."""
        dialog = self.fill(*families, **values)
        dialog.ok()
        return dialog

    @property
    def boxes(self):
        return list(self.session.message_boxes)

    @property
    def texts(self):
        return [text for text, _ in self.session.message_boxes]

    def tree(self):
        """{folder name or '-': [operation names]} of the setup, in order;
        operations directly under the setup are listed under '-'."""
        tree = {}
        for node in self.session.operation_tree(self.setup):
            if hasattr(node, "children"):
                tree[node.name] = [child.name for child in node.children]
            else:
                tree.setdefault("-", []).append(node.name)
        return tree

    def operations(self):
        return self.session.operation_names(self.doc)


# Blind holes of the 20 x 14 x 8 cm block, from the mouth down: 5 mm over a 10 mm undercut
UNDERCUT = [(0.5, 0.6), (1.0, 0.5)]
TAPPED_UNDER_11 = [(1.1, 0.6), (0.5, 1.5)]


def block_in_every_direction(sides=None, bevel_hole=[(0.66, 1.2)], more=()):
    """A block with a hole on each of `sides` ({face: segments}; plain 6.6 mm
    holes from +Z, -Z, -X, -Y and +X by default), each at (4, 4) of its face,
    and `more` holes ((face, at, segments)), all blind with flat bottoms;
    and a wedge beside it whose bevel faces (0.6, 0, 0.8) with one hole.
    Gives the models."""
    sides = sides or {face: [(0.66, 1.5)] for face in ("top", "bottom", "left", "front", "right")}
    design = parts.Design()
    block = design.root.box(0, 0, 0, 20, 14, 8, name="Block")
    for face, at, segments in [(face, (4, 4), segments) for face, segments in sides.items()] + list(more):
        block.hole(at=at, face=face, segments=segments, bottom="flat")
    wedge = design.root.wedge(0, 0, 0, 8, 6, 6, bevel=(4, 3), name="Wedge",
                              place=parts.translation(30, 20, 0))
    u0, v0, _, _ = wedge._names["bevel"].region.outline.bounds()
    if bevel_hole:
        wedge.hole(at=(u0 + 2.5, v0 + 3.0), face="bevel", segments=bevel_hole, bottom="cone")
    return [block.brep, wedge.brep]


def page_module(records_name="calls", fail_on=None):
    """Source of a dialog page module (manage_materials or machine_settings)
    that records its calls in a module list and fails in `fail_on`."""
    return (
        "%s = []\n"
        "def _note(what, *args):\n"
        "    %s.append((what,) + args)\n"
        "    if what == %r:\n"
        "        raise RuntimeError('page failed in ' + what)\n"
        "def create_ui(inputs, app):\n"
        "    inputs.addBoolValueInput('pageBox', 'A page box', True, '', False)\n"
        "    _note('create_ui')\n"
        "def handle_input_changed(inputs, cmdInput, ui):\n"
        "    _note('handle_input_changed', cmdInput.id)\n"
        "def handle_execute(inputs, ui):\n"
        "    _note('handle_execute', inputs.itemById('pageBox').value)\n"
        "def get_current_settings():\n"
        "    return {}\n"
        "def get_peck_depth_mm(diameter_mm):\n"
        "    return diameter_mm\n" % (records_name, records_name, fail_on))


def library_folder(appdata):
    return os.path.join(tools.local_libraries_folder(str(appdata)), *LIBRARY_PATH.split("/"))


def machined_work(shop):
    """Every operation of the run as a machinist compares them, whatever its
    folder and name: its tool, whether the drill's tip goes through, and the
    diameters (mm) of the faces it works on."""
    made = []
    for node in shop.session.operation_tree(shop.setup):
        for operation in getattr(node, "children", [node]):
            faces = operation.parameters.get("holeFaces") or []
            made.append((operation.tool, operation.parameters.get("drillTipThroughBottom"),
                         sorted(round(face.geometry.radius * 20, 4) for face in faces)))
    return sorted(made, key=repr)


def two_hole_shop(workshop, every_direction, first, second):
    """Two through holes of the plate's (PLAIN, M8, ...): on a plate, or in
    3+2 on a block with the first one's diameter in direction 1 (-X) and the
    second one's in direction 2 (+X), blind. None when multi_axis is not
    built."""
    if not every_direction:
        return workshop(holes=[first, second])
    (_, [(first_cm, _)]), (_, [(second_cm, _)]) = first, second
    shop = workshop(models=block_in_every_direction({"left": [(first_cm, 1.5)], "right": [(second_cm, 1.5)]},
                                                    bevel_hole=None))
    return shop if shop.addin.hole_3x2 is not None else None


def m8_and_m12_shop(workshop, every_direction):
    """An M8 tap hole and an M12 one, as two_hole_shop makes them."""
    return two_hole_shop(workshop, every_direction, M8, M12)


def every_reading(sub_assembly=True):
    """(models, fixtures) on which every answer of a hole's reading is asked
    for: two touching plates with an M8 through both; in the upper one a
    rounded mouth over the lower plate, a countersunk one, a spot face under
    a drawn chamfer, a blind hole with 1 mm of floor, a blind hole past
    two grooves and an 11 mm hole over a countersunk 6.6 mm one of the lower
    plate, whose point stops at the lower plate; a bracket placed 30 cm along x whose arm overhangs one of
    its holes, and with `sub_assembly` the same bracket turned in a
    sub-assembly. The fixtures: a clamp under a hole of the lower plate
    alone."""
    design = parts.Design()
    lower = design.root.box(0, 0, 0, 12, 6, 1, name="Lower")
    upper = design.root.box(0, 0, 1, 9, 6, 2, name="Upper")
    for body in (lower, upper):
        body.hole(at=(2, 3), face="top", segments=[(0.68, None)])
    upper.hole(at=(4.5, 3), face="top", segments=[(0.66, None)], fillet=0.1)
    upper.hole(at=(7, 3), face="top", segments=[(0.66, 0.9)], bottom="flat")
    upper.hole(at=(7, 1.2), face="top", segments=[(0.66, None)], countersink=(1.3, 90))
    # its walls list their lower rims first: the seat's depth is read anew
    upper.hole(at=(2, 1.2), face="top", segments=[(0.9, 0.3), (0.66, None)], countersink=(1.0, 90),
               edge_order="bottom_first")
    upper.hole(at=(4.5, 1.2), face="top", segments=[(0.66, 0.3), (1.0, 0.3), (1.2, 0.2), (0.66, 0.1)], bottom="flat")
    lower.hole(at=(10.5, 3), face="top", segments=[(0.66, None)])
    upper.hole(at=(2, 4.8), face="top", segments=[(1.1, None)])
    lower.hole(at=(2, 4.8), face="top", segments=[(0.66, None)], countersink=(0.9, 90))
    bracket = parts.Part("Bracket")
    arms = bracket.prism([(0, 0), (8, 0), (8, 1), (1, 1), (1, 2.5), (4, 2.5), (4, 3.5), (0, 3.5)], 0, 4, name="Arms")
    for x in (2.5, 6):
        arms.hole(at=(x, 2, 1), segments=[(0.66, None)])
    models = [lower.brep, upper.brep, design.root.occurrence(bracket, parts.translation(30, 0, 0))]
    if sub_assembly:
        assembly = parts.Part("Assembly")
        assembly.occurrence(bracket, parts.rotation(90))
        models.append(design.root.occurrence(assembly, parts.translation(0, 30, 0)))
    fixtures = [parts.Design("Fixtures").root.box(9.5, 2, -1.05, 11.5, 4, -0.05, name="Clamp").brep]
    return models, fixtures


def coned_seat(size, short, count=1, place=""):
    """The report's line for counterbores of `size` (as the run spells it,
    "11.00mm") drilled to size with the drill's tip at the seat, their full
    diameter `short` above it."""
    if count == 1:
        return ("\u2300%s counterbore%s drilled to its seat with a pointed drill: its last %s is left under size, "
                "the seat coned. Finish it by Bore Milling or a flat-bottomed tool." % (size, place, short))
    return ("%d \u2300%s counterbores%s drilled to their seats with a pointed drill: their last %s is left under "
            "size, the seats coned. Finish them by Bore Milling or a flat-bottomed tool." % (count, size, place, short))


# The plate's 11 mm counterbore (COUNTERBORE, TAPPED_COUNTERBORE) as the report tells it.
SEAT_11 = coned_seat("11.00mm", "3.30mm")
