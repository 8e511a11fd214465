"""An operation whose tool, cycle, thread pitch or tool axis could not be
written would do other work than asked (a tap at the template's pitch, a
tilted hole drilled along the setup's axis): it is left out, or deleted once
made, and the run's report names it. The faults are the host's own: a write
that raises, one the host drops without a word, a parameter its template
lacks."""

import pytest
import simhost
from borvane_user import BORE_20, FAMILIES, M8, M12, PLAIN, SHOP, Workshop, block_in_every_direction
from simhost import tools

from adsk._cam_params import CAMParameters

COMPLETED = "Borvane completed: %d operation(s) created!"


def left_out(operation, what):
    return "%s was left out: its %s could not be set." % (operation, what)


def fail_after_lookup(monkeypatch, session, parameter, member, mode, nth=1):
    """From now on, the use of `member` that follows the add-in's `nth`
    look-up of `parameter` fails as `mode` says: the write of that parameter."""
    look_up = CAMParameters.itemByName
    seen = []

    def item_by_name(self, name):
        found = look_up(self, name)
        if name == parameter:
            seen.append(name)
            if len(seen) == nth:
                session.fail_next(member, mode=mode)
        return found
    monkeypatch.setattr(CAMParameters, "itemByName", item_by_name)


def report_lines(shop):
    """The final message's lines after its first."""
    return shop.texts[-1].split("\n")[1:]


# --- a host that gives back what was written in its own spelling ---------------------------------------

# The main job's library (scripts/sample_run.py).
SAMPLE_LIBRARY = [
    tools.spot_drill(10), tools.spot_drill(6),
    *[tools.drill(d) for d in (4.2, 5.0, 5.5, 6.5, 6.6, 6.8, 8.5, 10.0, 11.0, 14.0, 17.5)],
    tools.tap(5, 0.8), tools.tap(6, 1.0), tools.tap(8, 1.25), tools.tap(10, 1.5),
    tools.thread_mill(12, pitch=2.0), tools.thread_mill(16, pitch=2.0), tools.thread_mill(14, pitch=2.5),
    *[tools.flat_end_mill(d, flutes=3) for d in (6, 8, 10, 12, 16)],
]


def sample_run(addin_folder, appdata, every_direction, respelled):
    """The main job's run on a sample part, every family ticked, on a fresh
    host that respells what it gives back when `respelled`."""
    from simhost import sample
    session = simhost.new_session()
    addin = addin_folder.load()
    _, models, fixtures = sample.build_multi_axis() if every_direction else sample.build()
    shop = Workshop(session, addin, appdata, models=models, fixtures=fixtures, library=SAMPLE_LIBRARY)
    if every_direction and addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    sizes = dict(chamfer="10") if every_direction else dict(thread_range=("M12x1.75", "M24x3"), bore=("15", ""),
                                                             chamfer="10")
    dialog = shop.fill(*FAMILIES, material="AL6061 (Al-Mg-Si)", every_direction=every_direction, **sizes)
    session.respell_reads(respelled)
    dialog.ok()
    return shop


@pytest.mark.parametrize("every_direction", [False, True])
def test_the_sample_runs_do_the_same_work_however_the_host_spells_what_it_gives_back(addin_folder, appdata,
                                                                                     every_direction):
    plain = sample_run(addin_folder, appdata, every_direction, respelled=False)
    work, texts = plain.session.work(plain.doc), plain.texts
    respelled = sample_run(addin_folder, appdata, every_direction, respelled=True)
    assert respelled.session.work(respelled.doc) == work and respelled.texts == texts
    # what a write check by spelling would have left out
    assert any(op.parameters.get("cycleType") == "'right-tapping'" for op in work)
    assert any(op.strategy == "thread" for op in work) is not every_direction
    assert any(op.parameters.get("overrideToolView") == "true" for op in work) is every_direction


# --- along the setup's axis ------------------------------------------------------------------------

FAULT_FREE = {"drilling": {"Drilling": ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]},
              "tapping": {"Tapping H6": ["Center Drill (Tapped Holes)", "Drill For M8x1.25 (\u23006.80mm)",
                                         "Tap M8x1.25"]}}
# The fault-free report's lines: drilling alone leaves the M8 hole to Tapping.
FAULT_FREE_LINES = {"drilling": ["1 hole for M8x1.25 left out: tick Tapping to make it."], "tapping": []}

SETUP_AXIS_FAULTS = [
    # family, fault (parameter, member, n-th look-up) or a member failing at its next use, operation, what
    ("drilling", "OperationInput.tool", "Center Drill (Normal Holes)", "tool"),
    ("drilling", ("cycleType", "CAMParameter.expression", 2), "Drill \u23006.60mm", "cycle"),
    ("tapping", "OperationInput.tool", "Center Drill (Tapped Holes)", "tool"),
    ("tapping", ("cycleType", "CAMParameter.expression", 3), "Tap M8x1.25", "cycle"),
    ("tapping", ("threadPitch", "CAMParameter.expression", 1), "Tap M8x1.25", "thread pitch"),
]


@pytest.mark.parametrize("mode", ["raise", "falsy"])
@pytest.mark.parametrize("family, fault, operation, what", SETUP_AXIS_FAULTS)
def test_an_operation_whose_defining_write_fails_is_left_out(workshop, monkeypatch, family, fault, operation, what,
                                                             mode):
    shop = workshop(holes=[PLAIN, M8])
    dialog = shop.fill(family)
    if isinstance(fault, tuple):
        parameter, member, nth = fault
        fail_after_lookup(monkeypatch, shop.session, parameter, member, mode, nth)
    else:
        shop.session.fail_next(fault, mode=mode)
    dialog.ok()
    expected = {folder: [name for name in names if name != operation]
                for folder, names in FAULT_FREE[family].items()}
    assert shop.tree() == expected
    count = sum(len(names) for names in expected.values())
    assert shop.texts == ["\n".join([COMPLETED % count] + FAULT_FREE_LINES[family] + [left_out(operation, what)])]
    assert shop.session.handler_errors == []


def test_a_tapping_without_its_pitch_is_deleted_and_named_once(workshop):
    """A host whose tapping has no pitch parameter: every tap would run at
    the template's pitch."""
    shop = workshop(holes=[PLAIN, M8, ((14, 2), [(0.68, None)]), ((17, 2), [(0.5, None)])])
    shop.session.omit_parameters("drill", "threadPitch")
    shop.run("tapping")
    assert shop.tree() == {"Tapping H6": ["Center Drill (Tapped Holes)", "Drill For M6x1 (\u23005.00mm)",
                                          "Drill For M8x1.25 (\u23006.80mm)"]}
    assert shop.texts == [COMPLETED % 3 + "\n" + left_out("Tap M6x1", "thread pitch") + "\n" +
                          left_out("Tap M8x1.25", "thread pitch")]


def test_a_tapping_that_cannot_be_deleted_is_named_for_the_user_to_delete(workshop, monkeypatch):
    shop = workshop(holes=[M8])
    dialog = shop.fill("tapping")
    fail_after_lookup(monkeypatch, shop.session, "threadPitch", "CAMParameter.expression", "falsy")
    shop.session.fail_next("Operation.deleteMe")
    dialog.ok()
    assert shop.tree()["Tapping H6"][-1] == "Tap M8x1.25"
    assert report_lines(shop) == ["Tap M8x1.25 must be deleted by hand: its thread pitch could not be set."]
    assert shop.texts[-1].startswith(COMPLETED % 2)   # neither generated nor counted


# --- faces the host does not take ---------------------------------------------------------------------

def fresh_shop(addin_folder, appdata, **options):
    session = simhost.new_session()
    return Workshop(session, addin_folder.load(), appdata, **options)


EVERY_HOLE = dict(holes=[PLAIN, M8, M12, BORE_20])
EVERY_FAMILY = dict(thread_range=("M12x1.75", "M16x2"), bore=("15", ""), chamfer="10")
TILTED_TAP = dict(models=block_in_every_direction({"front": [(0.68, 1.5)]}, bevel_hole=None))

TAP_GONE = ["Tap M8x1.25 removed: its tap drill could not be made."]
TILTED_TAP_GONE = ["Tap M8x1.25 for direction -Y removed: its tap drill could not be made."]
FACE_FAULTS = [
    # the shop, the selection and its n-th look-up in the run, the operations left out (the
    # first for its faces), where the report puts it, and the report's further new lines
    (EVERY_HOLE, ("holeFaces", 1), ["Center Drill (Normal Holes)"], "", []),
    (EVERY_HOLE, ("holeFaces", 2), ["Drill \u23006.60mm"], "", []),
    (EVERY_HOLE, ("holeFaces", 5), ["Drill For M8x1.25 (\u23006.80mm)", "Tap M8x1.25"], "", TAP_GONE),
    (EVERY_HOLE, ("holeFaces", 6), ["Tap M8x1.25"], "", []),
    (EVERY_HOLE, ("circularFaces", 1), ["Thread (Mill) M12x1.75"], "", []),
    (EVERY_HOLE, ("circularFaces", 2), ["Bore Rough \u230020.00mm (T10.00mm)"], "", []),
    (EVERY_HOLE, ("circularFaces", 3), ["Bore Finish \u230020.00mm (T6.00mm)"], "", []),
    (EVERY_HOLE, ("holeFaces", 9), ["Chamfer (G82) \u00f810.00mm"], "", []),
    # after its tool axis: the tilted tap drill's faces, then the tap's
    (TILTED_TAP, ("holeFaces", 2), ["Drill For M8x1.25 (\u23006.80mm)", "Tap M8x1.25"], " for direction -Y",
     TILTED_TAP_GONE),
    (TILTED_TAP, ("holeFaces", 3), ["Tap M8x1.25"], " for direction -Y", []),
]


def names_and_report(shop):
    return [op.name for op in shop.session.work(shop.doc)], report_lines(shop)


@pytest.mark.parametrize("mode", ["raise", "falsy"])
@pytest.mark.parametrize("options, selection, gone, place, more", FACE_FAULTS)
def test_an_operation_whose_faces_did_not_take_is_left_out(addin_folder, appdata, monkeypatch, options, selection,
                                                           gone, place, more, mode):
    every_direction = "models" in options
    fault_free = fresh_shop(addin_folder, appdata, **options)
    if every_direction and fault_free.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    fault_free.run(*FAMILIES, every_direction=every_direction, **EVERY_FAMILY)
    names, report = names_and_report(fault_free)
    assert set(gone) <= set(names)

    shop = fresh_shop(addin_folder, appdata, **options)
    dialog = shop.fill(*FAMILIES, every_direction=every_direction, **EVERY_FAMILY)
    parameter, nth = selection
    fail_after_lookup(monkeypatch, shop.session, parameter, "CadObjectParameterValue.value", mode, nth)
    dialog.ok()
    assert names_and_report(shop) == ([name for name in names if name not in gone],
                                      report + [left_out(gone[0] + place, "faces")] + more)
    assert shop.session.handler_errors == []


def test_a_selection_read_back_in_another_order_or_with_more_faces_is_taken(workshop, monkeypatch):
    """The host may order and add faces its own way: every face given is
    there, and the operation stays."""
    from adsk._cam_params import ParameterValue
    shop = workshop(holes=[PLAIN, ((8, 2), [(0.66, None)]), ((14, 2), [(0.66, None)])])
    extra = shop.plate.brep.faces[0]
    monkeypatch.setattr(ParameterValue, "value", property(
        lambda self: [extra] + self._parameter._value[::-1] if isinstance(self._parameter._value, list)
        else self._parameter._value, ParameterValue.value.fset))
    shop.run("drilling")
    assert shop.tree() == FAULT_FREE["drilling"] and report_lines(shop) == []


@pytest.mark.parametrize("order", [1, -1])
def test_a_selection_read_back_as_new_objects_is_taken_by_equality(workshop, monkeypatch, order):
    """A host that wraps each face afresh on every read, in the order given
    or in reverse: identity finds nothing, equality finds every face."""
    from adsk._cam_params import ParameterValue

    class Wrapped:
        def __init__(self, face):
            self.face = face

        def __eq__(self, other):
            return other is self.face or (isinstance(other, Wrapped) and other.face is self.face)

        __hash__ = None

    monkeypatch.setattr(ParameterValue, "value", property(
        lambda self: [Wrapped(f) for f in self._parameter._value[::order]] if isinstance(self._parameter._value, list)
        else self._parameter._value, ParameterValue.value.fset))
    shop = workshop(holes=[PLAIN, ((8, 2), [(0.66, None)])])
    shop.run("drilling")
    assert shop.tree() == FAULT_FREE["drilling"] and report_lines(shop) == []


def test_a_selection_read_back_without_one_of_its_faces_is_left_out(workshop, monkeypatch):
    from adsk._cam_params import ParameterValue
    monkeypatch.setattr(ParameterValue, "value", property(
        lambda self: self._parameter._value[1:] if isinstance(self._parameter._value, list)
        else self._parameter._value, ParameterValue.value.fset))
    shop = workshop(holes=[PLAIN, ((8, 2), [(0.66, None)])])
    shop.run("drilling")
    # the folder the run made for them is not left behind empty
    assert shop.tree() == {}
    assert report_lines(shop) == [left_out("Center Drill (Normal Holes)", "faces"),
                                  left_out("Drill \u23006.60mm", "faces")]


# --- along a tilted direction ----------------------------------------------------------------------------

DIRECTIONS = ["-X", "-Y", "(0.60,0.00,0.80)", "+X"]


@pytest.fixture
def block_shop(workshop):
    def make(**options):
        library = options.pop("library", SHOP)
        shop = workshop(models=block_in_every_direction(**options), library=library)
        if shop.addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
        return shop
    return make


@pytest.mark.parametrize("mode", ["raise", "falsy"])
@pytest.mark.parametrize("parameter, member", [("overrideToolView", "CAMParameter.expression"),
                                               ("view_orientation_mode", "CAMParameter.expression"),
                                               ("view_orientation_axisZ", "CadObjectParameterValue.value")])
def test_an_operation_whose_tool_axis_fails_is_left_out(block_shop, monkeypatch, parameter, member, mode):
    shop = block_shop()
    dialog = shop.fill("drilling", every_direction=True)
    fail_after_lookup(monkeypatch, shop.session, parameter, member, mode)
    dialog.ok()
    tree = shop.tree()
    # the first direction's centre drill; the rest of the run as without the fault
    assert tree["Drilling Dir.1 [-X]"] == ["Drill \u23006.60mm"]
    assert all(len(tree["Drilling Dir.%d [%s]" % (n, label.strip("()"))]) == 2
               for n, label in enumerate(DIRECTIONS[1:], 2))
    assert report_lines(shop) == ["1 hole opens only from below the setup and needs the part turned over.",
                                  left_out("Center Drill for direction -X", "tool axis")]
    assert shop.session.handler_errors == []


def test_no_tilted_operation_is_kept_without_its_tool_axis(block_shop):
    """A host whose drilling template has no Z axis to give: nothing is made
    in a tilted direction, and each operation is named once with its
    direction; the setup's own holes are made as usual."""
    shop = block_shop()
    shop.session.omit_parameters("drill", "view_orientation_axisZ")
    shop.run("drilling", every_direction=True)
    # the tilted directions' folders, left empty, are not left behind
    assert shop.tree() == {"Drilling": ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]}
    assert report_lines(shop)[1:] == [left_out("%s for direction %s" % (operation, label), "tool axis")
                                      for label in DIRECTIONS
                                      for operation in ("Center Drill", "Drill \u23006.60mm")]


# --- work a tilted direction leaves undone is in the report ------------------------------------------

def without(kind, *diameters):
    """The shop's library less its tools of `kind` and these diameters."""
    return [t for t in SHOP if not (t["type"] == kind and t["geometry"]["DC"] in diameters)]


@pytest.mark.parametrize("side, segments, library, families, values, lines", [
    # no tap of the thread: tap drilled, not tapped
    ("front", [(0.68, 1.5)], without("tap right hand", 8), ("tapping",), {},
     ["Warning: Tool for M8x1.25 (\u00f88.00, P1.25) not found in selected library. Skipping Tapping for "
      "direction -Y."]),
    # no thread mill of the pitch
    ("front", [(1.02, 1.5)], without("thread mill", 10), ("thread_cut",),
     {"thread_range": ("M12x1.75", "M12x1.75")},
     ["Warning: No 'thread mill' tool found for Pitch 1.75 mm in selected library. Skipping M12x1.75 for "
      "direction -Y."]),
    # the only end mill is wider than the bore
    ("right", [(1.6, 1.5)], without("flat end mill", 6, 10) + [tools.flat_end_mill(20)], ("drilling", "bore"),
     {"bore": ("12", "")},
     ["Warning: Flat end mill \u00f820.00 mm is too wide for bore \u00f816.00 mm. Skipping Bore Rough and Bore "
      "Finish for direction +X.",
      # drilled with the widest drill below it, and no bore pass after
      "\u230016.00mm for direction +X drilled with the 14.00mm drill (none of its size in the library): finish it "
      "by Bore Milling or another tool."]),
])
def test_work_left_undone_in_a_direction_is_in_the_report(block_shop, capsys, side, segments, library, families,
                                                          values, lines):
    shop = block_shop(sides={side: segments}, bevel_hole=None, library=library)
    shop.run(*families, every_direction=True, **values)
    assert shop.texts[-1].startswith("Borvane completed") and report_lines(shop) == lines
    assert shop.session.message_boxes[:-1] == []   # no box: along the setup's axis only
    assert capsys.readouterr().out.startswith("[hole_3x2] Warning: ")


def test_an_operation_the_host_did_not_add_in_a_direction_is_in_the_report(block_shop):
    shop = block_shop(sides={"front": [(0.68, 1.5)]}, bevel_hole=None)
    dialog = shop.fill("tapping", every_direction=True)
    # the tilted tap's add, after its folder's and the centre and tap drills'
    shop.session.fail("Operations.add", nth=shop.session.uses("Operations.add") + 4, mode="falsy")
    dialog.ok()
    assert "Tap M8x1.25" not in shop.tree()["Tapping Dir.1 [-Y]"]
    assert report_lines(shop)[-1] == "Failed to add Tapping operation for M8x1.25 for direction -Y."


# --- names the host drops ----------------------------------------------------------------------------

NAME = "OperationInput.displayName"


@pytest.mark.parametrize("dropped, tree, told", [
    # each name is written, then read back; the folder's comes first
    ([3], FAULT_FREE["drilling"], []),                               # asked again, and taken
    ([3, 5], {"Drilling": ["Drill \u23006.60mm"]}, [left_out("Center Drill (Normal Holes)", "name")]),
])
def test_an_operation_the_host_will_not_name_is_left_out(workshop, dropped, tree, told):
    shop = workshop(holes=[PLAIN])
    dialog = shop.fill("drilling")
    for nth in dropped:
        shop.session.fail(NAME, nth=shop.session.uses(NAME) + nth, mode="falsy")
    dialog.ok()
    assert shop.tree() == tree
    assert report_lines(shop) == told and shop.session.handler_errors == []


def test_a_folder_the_host_will_not_name_is_not_made(workshop):
    """Its operations go to the setup's top level, as for any folder that
    could not be made, and the user is told."""
    shop = workshop(holes=[PLAIN])
    dialog = shop.fill("drilling")
    for nth in (1, 3):
        shop.session.fail(NAME, nth=shop.session.uses(NAME) + nth, mode="falsy")
    dialog.ok()
    assert shop.tree() == {"-": FAULT_FREE["drilling"]["Drilling"]}
    assert shop.texts[0].startswith("CRITICAL ERROR: Failed to create folder (as operation):\nDrilling\n\n")
    assert shop.texts[-1] == COMPLETED % 2
