"""Reference-leak check, run on the debug interpreter: repeated load, start,
stop, analysis, operation building and cleanup cycles, and whole Borvane
commands worked through the dialog, must leave sys.gettotalrefcount() flat.

Run as a script (not collected by pytest): BORVANE_BUILD=<debug build> python3-dbg tests/leakcheck.py
"""

import contextlib
import gc
import io
import os
import shutil
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "fusion_sim"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

import simhost  # noqa: E402
from simhost import build  # noqa: E402

build.put_addin_on_path(default="debug")

ROUNDS = 30
WARM_UP = 5
# A few references may move between rounds through interning and caches;
# a leak grows with every round.
TOLERANCE = 10


def one_cycle():
    session = simhost.new_session()
    for name in ("addin_main", "command_ui", "op_cleanup", "multi_axis"):
        sys.modules.pop(name, None)
    import addin_main
    import op_cleanup

    addin_main.start_addin(None)
    addin_main.start_addin(None)
    addin_main.stop_addin(None)
    addin_main.stop_addin(None)

    doc = session.new_document()
    setup = session.add_setup(doc, "Setup1")
    for i in range(5):
        session.add_operation(setup, "Op%d" % i, has_error=i % 2 == 1, error="failed")
    session.fail("Operation.error", nth=1)
    op_cleanup.check_and_clean(session.cam(doc))
    op_cleanup.check_and_clean(None)
    session.fail("CommandDefinitions.addButtonDefinition", nth=1)
    addin_main.start_addin(None)
    addin_main.stop_addin(None)
    a_run_on_the_sample(session, addin_main, op_cleanup)
    borvane_commands(addin_main)
    the_3x2_analysis(session, addin_main)
    the_per_direction_builders(session, addin_main)
    the_reading_of_a_hole(addin_main)


def a_run_on_the_sample(session, addin_main, op_cleanup):
    """Analysis and every builder on the sample part, failures included."""
    from simhost import sample, tools
    import adsk.cam
    import adsk.core
    doc = session.new_document()
    _, models, fixtures = sample.build()
    setup = session.add_setup(doc, "Sample", models=models, fixtures=fixtures)
    tools.write_library(tools.local_libraries_folder(os.environ["APPDATA"]), "Shop.json",
                        [tools.spot_drill(10), tools.drill(6.6), tools.drill(5.0), tools.tap(8, 1.25),
                         tools.thread_mill(12, pitch=2.0), tools.flat_end_mill(10), tools.flat_end_mill(6)])
    addin_main._get_local_tool_libraries(session.ui)
    lib = adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(
        adsk.core.URL.create("toollibraryroot://Local/Shop.json"))
    context = addin_main._helper_get_cam_context(session.app)
    holes = addin_main._helper_analyze_all_holes(setup, setup.models, context["setup_z_axis"],
                                                 context["modelToWcsTransform"], session.ui, obstacles=fixtures)
    preset = {"Drilling": {"Vc": 100, "fn_tiers": [[6, 0.1], [12, 0.15]]}, "Tapping": {"Vc": 10},
              "Milling": {"Vc": 100, "fz": 0.05}}
    plain = [h for h in holes if not h["is_tapped"]]
    tapped = [h for h in holes if h["is_tapped"]]
    folder = addin_main._get_folder_ops_list(setup, "Drilling (all)")
    for builder in ("_helper_create_drilling_ops", "_helper_create_tap_drills", "_helper_create_tapping_ops",
                    "_helper_create_thread_milling_ops"):
        getattr(addin_main, builder)(tapped if "tap" in builder or "thread" in builder else plain,
                                     setup, lib, preset, session.ui, folder)
    addin_main._helper_create_bore_milling_ops(plain, setup, lib, preset, 15.0, None, session.ui, folder)
    spot = lib.createQuery().execute()[0].tool
    addin_main._helper_create_chamfer_ops(holes, spot, setup, preset, session.ui, setup.operations)
    # a tool, cycle or pitch that could not be written: the operation left out, or deleted, and noted
    notes = []
    for member, mode in (("OperationInput.tool", "falsy"), ("OperationInput.tool", "raise"),
                         ("CAMParameters.itemByName", "falsy"), ("CAMParameter.expression", "raise")):
        session.fail_next(member, mode=mode)
        addin_main._helper_create_drilling_ops(plain, setup, lib, preset, session.ui, folder, notes)
    session.omit_parameters("drill", "threadPitch")
    addin_main._helper_create_tapping_ops(tapped, setup, lib, preset, session.ui, folder, notes)
    session.fail_next("Operation.deleteMe")
    addin_main._helper_create_tapping_ops(tapped, setup, lib, preset, session.ui, folder, notes)
    session.omit_parameters("thread", "threadPitch")
    addin_main._helper_create_thread_milling_ops(tapped, setup, lib, preset, session.ui, folder, notes)
    assert notes
    # the far ends and mouths the hole reading tells: drills stopped short of a floor, at a fixture or at the
    # body below (one of its walls unreadable), the
    # threads after them as short, drawn cones cut or told uncut
    notes = [("floor", h["all_faces"], behind, False) for h, behind in zip(plain[:2] + tapped[:2], (0.3, 0.02) * 2)]
    notes += [("below_bottom", plain[2]["all_faces"][-1], 0.0, True, []), ("floor", plain[3]["all_faces"], 0.01, True)]
    notes += [("below_bottom", plain[-1]["all_faces"][-1], float("inf"), False, [(0.0, 0.5)]),
              ("below_bottom", plain[-2]["all_faces"][-1], 0.1, False, [(0.0, "unreadable")])]
    notes += [("drawn_mouth", h["all_faces"][0], [], size, 90.0, room)
              for h, size, room in zip(holes[4:7], (0.9, 2.0, 0.9), (float("inf"), float("inf"), 0.1))]
    for builder in ("_helper_create_drilling_ops", "_helper_create_tap_drills", "_helper_create_tapping_ops",
                    "_helper_create_thread_milling_ops"):
        getattr(addin_main, builder)(tapped if "tap" in builder or "thread" in builder else plain,
                                     setup, lib, preset, session.ui, folder, notes)
    addin_main._helper_create_chamfer_ops(holes, spot, setup, preset, session.ui, setup.operations, notes)
    assert any(note[0] == "short_of_floor" for note in notes) and any(note[0] == "drawn_mouth_uncut" for note in notes)
    assert any(note[0] == "stopped_over_body" for note in notes)
    # criteria the host drops: what the queries find is held against what they asked
    add = "ToolQueryCriteria.add"
    for dropped in range(1, 4):
        for builder in ("_helper_create_drilling_ops", "_helper_create_tapping_ops",
                        "_helper_create_thread_milling_ops"):
            session.fail(add, nth=session.uses(add) + dropped, mode="falsy")
            getattr(addin_main, builder)(plain if builder == "_helper_create_drilling_ops" else tapped,
                                         setup, lib, preset, session.ui, folder)
        session.fail(add, nth=session.uses(add) + dropped, mode="falsy")
        addin_main._helper_create_bore_milling_ops(plain, setup, lib, preset, 15.0, None, session.ui, folder)
    # a table drill the library has only too small: the smallest drill of the thread's tap-hole band
    tools.write_library(tools.local_libraries_folder(os.environ["APPDATA"]), "Band.json",
                        [tools.drill(6.4), tools.drill(6.9), tools.drill(6.85), tools.tap(8, 1.25),
                         tools.thread_mill(6, pitch=1.25)])
    band = adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(
        adsk.core.URL.create("toollibraryroot://Local/Band.json"))
    for builder in ("_helper_create_tap_drills", "_helper_create_tapping_ops", "_helper_create_thread_milling_ops"):
        getattr(addin_main, builder)(tapped, setup, band, preset, session.ui, folder)
    # a tool the search could not read, of either library: the operation left out and noted
    # (each search of the builder's in turn: the centre drill's, the core holes', the taps' or thread mills')
    notes = []
    for library in (lib, band):
        for builder in ("_helper_create_tap_drills", "_helper_create_tapping_ops", "_helper_create_thread_milling_ops"):
            searches = session.uses("ToolQuery.execute")
            getattr(addin_main, builder)(tapped, setup, library, preset, session.ui, folder)
            for nth in range(1, session.uses("ToolQuery.execute") - searches + 1):
                session.fail("ToolQuery.execute", nth=session.uses("ToolQuery.execute") + nth, mode="falsy")
                getattr(addin_main, builder)(tapped, setup, library, preset, session.ui, folder, notes)
    assert any(note[0] == "not_made" and note[-1] == "tool" for note in notes)
    # a feed limit that cannot turn a tap: the tapping refused, and no speed written
    settings_file = Path(os.environ["BORVANE_DATA_DIR"]) / "machine_settings.json"
    settings_file.write_text('{"max_feed_mmpm": 1}')
    addin_main._helper_create_tapping_ops(tapped, setup, lib, preset, session.ui, folder)
    tap = band.createQuery().execute()[3].tool
    addin_main._apply_feeds_and_speeds(setup.operations.createInput("drill"), tap, preset, "Tapping", session.ui,
                                       thread_pitch_mm=1.25)
    settings_file.unlink()
    # an end mill under 2 mm steps by the stock per pass
    tools.write_library(tools.local_libraries_folder(os.environ["APPDATA"]), "Small.json", [tools.flat_end_mill(0.8)])
    small = adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(
        adsk.core.URL.create("toollibraryroot://Local/Small.json"))
    addin_main._helper_create_bore_milling_ops(plain, setup, small, preset, 1.0, None, session.ui, folder)
    session.omit_parameters("drill", "breakThroughDepth")
    addin_main._helper_create_drilling_ops(plain, setup, lib, preset, session.ui, folder)
    session.fail_next("SurfaceEvaluator.getNormalAtPoint")
    addin_main._helper_analyze_all_holes(setup, setup.models, context["setup_z_axis"],
                                         context["modelToWcsTransform"], session.ui)
    # holes left out and noted: a face read before and after its place, a ray or a fixture's
    # children that fail, a unit not read
    notes = []
    for member, mode in (("Cylinder.surfaceType", "falsy"), ("Cylinder.radius", "raise"),
                         ("Component.findBRepUsingRay", "raise"), ("Occurrence.childOccurrences", "raise"),
                         ("UnitsManager.defaultLengthUnits", "falsy")):
        session.fail_next(member, mode=mode)
        addin_main._helper_analyze_all_holes(setup, setup.models, context["setup_z_axis"],
                                             context["modelToWcsTransform"], session.ui, obstacles=fixtures,
                                             notes=notes)
    assert notes
    # a face whose place cannot be read either: the analysis ends
    from simhost import parts
    one_hole = parts.Design().root.box(0, 0, 0, 4, 4, 1)
    one_hole.hole(at=(2, 2), face="top", segments=[(0.5, None)])
    session.fail_next("BRepFace.edges", times=2)
    addin_main._helper_analyze_all_holes(setup, [one_hole.brep], context["setup_z_axis"],
                                         context["modelToWcsTransform"], session.ui, notes=notes)
    session.fail_toolpath(doc, lambda op: True)
    created = adsk.core.ObjectCollection.create()
    for op in setup.operations:
        created.add(op)
    op_cleanup.check_and_clean(session.cam(doc), created)


def borvane_commands(addin_main):
    """The Borvane command from the button: a full run with a failing
    toolpath and the cleanup, a run the user cancels, a run stopped by a
    check, a run ending in the catch-all, OK in dialogs cut short for want
    of a document or of its CAM product, and the other three dialogs."""
    from borvane_user import DRILL, MATERIAL, PLATE, SEARCH, SETTINGS, Workshop, block_in_every_direction
    session = simhost.new_session()
    shop = Workshop(session, addin_main, os.environ["APPDATA"], holes=PLATE)
    session.fail_toolpath(shop.doc, lambda op: op._name in ("Drill \u23006.60mm", "Drill For M8x1.25 (\u23006.80mm)"))
    every = ("drilling", "thread_cut", "tapping", "bore", "chamfer")
    shop.run(*every, thread_range=("M12x1.75", "M16x2"), bore=("15", ""), chamfer="10")
    # the tap that lost its tap drill cannot be removed: told instead
    session.fail("Operation.deleteMe", nth=session.uses("Operation.deleteMe") + 2)
    shop.run("tapping")
    # a tap drill never added: the collection of the rest refused (the run's last one), or an
    # operation refused by it
    def without_a_tap_drill(member=None, nth=0, mode="falsy"):
        dialog = shop.fill("tapping")
        session.fail("Operations.add", nth=session.uses("Operations.add") + 3, mode="falsy")
        if member:
            session.fail(member, nth=session.uses(member) + nth, mode=mode)
        before = session.uses("ObjectCollection.create")
        dialog.ok()
        return session.uses("ObjectCollection.create") - before
    creates = without_a_tap_drill()
    without_a_tap_drill("ObjectCollection.create", creates)
    without_a_tap_drill("ObjectCollection.create", creates, "raise")
    without_a_tap_drill("ObjectCollection.add", 8, "raise")
    session.cancel_progress_after(3)
    shop.run("drilling", "tapping")
    # an operation a builder's result would not take, kept all the same; a generation the host would
    # not start, or the run could not follow
    for member, mode in (("ObjectCollection.add", "falsy"), ("ObjectCollection.add", "raise"),
                         ("CAM.generateToolpath", "raise"), ("CAM.generateToolpath", "falsy"),
                         ("UserInterface.createProgressDialog", "falsy"), ("ProgressDialog.wasCancelled", "raise")):
        dialog = shop.fill("drilling", "tapping")
        session.fail(member, nth=session.uses(member) + 1, mode=mode)
        dialog.ok()
    # a settings file the run cannot use, told in the report; a settings
    # module that cannot say whether it could leaves the report as it is
    import machine_settings
    settings_file = Path(os.environ["BORVANE_DATA_DIR"]) / "machine_settings.json"
    settings_file.write_text("{broken")
    shop.run("drilling")
    asked = machine_settings.unused_settings_note
    machine_settings.unused_settings_note = None
    shop.run("drilling")
    machine_settings.unused_settings_note = asked
    settings_file.unlink()
    shop.run("bore", bore=("x", ""))
    # no hole in the bore window: the folder the run made is deleted again
    shop.run("bore", bore=("30", "31"))
    shop.run("chamfer", chamfer="7")
    session.fail("GenerateToolpathFuture.isGenerationCompleted", nth=session.uses(
        "GenerateToolpathFuture.isGenerationCompleted") + 2)
    shop.run("drilling")
    dialog = shop.open(DRILL)
    dialog.tick("createBoreMillingOps")
    dialog.untick("createBoreMillingOps")
    dialog.cancel()
    for command_id in (SEARCH, MATERIAL, SETTINGS):
        shop.open(command_id).ok()
    session.new_document(cam_product=False)
    shop.open(DRILL).ok()
    session.app._active_document = None
    shop.open(DRILL).ok()
    addin_main.stop_addin(None)

    # a drill a hair off its hole's size, and a tap drill under its thread's band, told; a relief
    from simhost import tools
    session = simhost.new_session()
    relief = ((13, 3), [(0.66, 0.5), (1.0, 0.5), (0.66, None)])
    shop = Workshop(session, addin_main, os.environ["APPDATA"],
                    holes=[((3, 3), [(0.6608, None)]), ((8, 3), [(0.88, None)]), relief],
                    library=[tools.spot_drill(10), tools.drill(6.6), tools.drill(8.5), tools.tap(10, 1.25)])
    shop.run("drilling", "tapping")
    # the relief untouched: its groove's line taken out of the report
    shop.run("tapping")
    addin_main.stop_addin(None)

    if addin_main.hole_3x2 is None:
        return
    session = simhost.new_session()
    shop = Workshop(session, addin_main, os.environ["APPDATA"], models=block_in_every_direction(
        {"top": [(0.66, 1.5)], "bottom": [(0.68, 1.5)], "left": [(0.68, 1.5)], "front": [(2.0, 1.5)],
         "right": [(1.02, 1.5)]}))
    session.fail_toolpath(shop.doc, lambda op: "6.60" in op._name)
    # the per-direction builders tell on the console of threads the library cannot drill
    with contextlib.redirect_stdout(io.StringIO()):
        shop.run(*every, thread_range=("M12x1.75", "M16x2"), bore=("15", ""), chamfer="10", every_direction=True)
        shop.run("drilling", "chamfer", chamfer="8", every_direction=True)
    addin_main.stop_addin(None)


def the_3x2_analysis(session, addin_main):
    """Analysis in every direction and the split, the helpers, the reach
    test through fixtures, and the failure paths."""
    from simhost import parts, sample
    import adsk.core
    import iso_threads
    ma = addin_main.hole_3x2
    # the commands before started hosts of their own: the faults below are for the current one
    session = simhost.new_session()
    doc = session.new_document()
    design = parts.Design()
    block = design.root.box(0, 0, 0, 10, 8, 6)
    for face, at in (("top", (2, 2)), ("bottom", (5, 5)), ("right", (4, 3)), ("left", (4, 3)), ("back", (5, 3))):
        block.hole(at=at, face=face, segments=[(0.68, 1.0)], bottom="flat")
    block.hole(at=(7, 5), face="top", segments=[(1.3, 0.5), (0.8, None)], countersink=(1.6, 90))
    block.hole(at=(7, 2), face="top", segments=[(0.6, 1.0)], bottom="flat", fillet=0.2)
    _, models, fixtures = sample.build()
    setup = session.add_setup(doc, "3+2", models=[block.brep] + list(models), fixtures=fixtures,
                              wcs=((0, 0, 0), (1, 0, 0), (0, 0, -1), (0, 1, 0)))
    context = addin_main._helper_get_cam_context(session.app)
    z = context["setup_z_axis"]
    bodies = ma.get_all_bodies_from_models(setup.models)
    holes = ma.analyze_all_holes_3x2(setup, setup.models, z, context["modelToWcsTransform"], session.ui,
                                     iso_threads.ISO_THREAD_RANGES, obstacles=list(setup.fixtures))
    wcs, tilted = ma.split_by_direction(holes, z)
    for key in sorted(tilted):
        ma.axis_label(key)
    face = holes[0]["all_faces"][0]
    ma._find_entry_direction(face, face.geometry)
    ma._is_hole_accessible_3x2(adsk.core.Point3D.create(2, 2, 6), (0.0, 0.0, 1.0), setup.models, fixtures)
    ma._is_hole_accessible_3x2(adsk.core.Point3D.create(2, 2, 6), (0.0, 1.0), setup.models)
    ma.canonical_axis(z), ma.axes_are_same((0, 0, 1), (0, 0, -1)), ma._fmt_dia(0.635)
    ma._project_center_on_plane(adsk.core.Point3D.create(1, 2, 3), z), ma._dot_point_vec(z, z)
    for failing in ({"M1": (1.0,)}, object()):
        ma.analyze_all_holes_3x2(setup, setup.models, z, None, session.ui, failing)
    session.fail_next("SurfaceEvaluator.getNormalAtPoint")
    ma.analyze_all_holes_3x2(setup, setup.models, z, None, session.ui, iso_threads.ISO_THREAD_RANGES)
    session.fail_next("BRepEdge.faces")
    ma._find_entry_direction(face, face.geometry)
    faults_in_the_3x2_analysis(session, ma, setup, z)
    for bad in ([{"all_faces": []}], [{"entry_direction": (1.0,)}]):
        try:
            ma.split_by_direction(bad, z)
        except (KeyError, IndexError):
            pass
    try:
        ma.axis_label((1.0, 0.0))
    except ValueError:
        pass
    assert bodies and wcs and tilted


def faults_in_the_3x2_analysis(session, ma, setup, z):
    """A through hole entered from its free side, and holes left out and
    counted for a face, a floor, a rim or a ray the host cannot give."""
    from simhost import parts
    import iso_threads
    notes = []

    def analyse(models, obstacles=()):
        ma.analyze_all_holes_3x2(setup, models, z, None, session.ui, iso_threads.ISO_THREAD_RANGES,
                                 obstacles=list(obstacles), notes=notes)

    plate = parts.Design().root.box(20, 0, 0, 30, 8, 2)
    plate.hole(at=(22, 3), face="top", segments=[(0.8, None)])
    plate.hole(at=(26, 3), face="top", segments=[(1.3, 0.5), (0.8, None)])
    clamp = parts.Part("Clamp")
    clamp.box(-0.8, -0.8, 0, 0.8, 0.8, 1)
    over_the_first = parts.Part("Fixtures").occurrence(clamp, parts.translation(22, 3, 2.5))
    analyse([plate.brep], [over_the_first])
    planes_of_the_faces = 7                                   # the box's and the counterbore's floor
    session.fail("Plane.surfaceType", nth=session.uses("Plane.surfaceType") + planes_of_the_faces + 1)
    analyse([plate.brep])                                     # the floor, when the walls are joined
    for member, mode in (("Plane.surfaceType", "falsy"), ("SurfaceEvaluator.getNormalAtPoint", "raise"),
                         ("Cylinder.axis", "raise"), ("BRepFaces.item", "falsy"), ("BRepEdge.faces", "raise"),
                         ("Cylinder.radius", "falsy"), ("Point3D.transformBy", "falsy"),
                         ("Component.findBRepUsingRay", "raise")):
        session.fail_next(member, mode=mode)
        analyse(setup.models, setup.fixtures)
    assert notes


def the_reading_of_a_hole(addin_main):
    """Both analyses and a run each way on holes every answer of the
    reading is asked of: stacked plates with an M8 through both, a rounded
    and a countersunk mouth, a thin floor, a fixture under an exit, a placed
    bracket whose arm overhangs a hole, a sub-assembly, a groove; and the
    same under faults of the rays and the points they met."""
    from borvane_user import Workshop, every_reading
    import adsk.core
    import iso_threads
    session = simhost.new_session()
    session.new_document()
    models, fixtures = every_reading()
    z = adsk.core.Vector3D.create(0, 0, 1)
    notes = []

    def both():
        addin_main._helper_analyze_all_holes(None, models, z, adsk.core.Matrix3D.create(), session.ui,
                                             obstacles=fixtures, notes=notes)
        if addin_main.hole_3x2 is not None:
            addin_main.hole_3x2.analyze_all_holes_3x2(None, models, z, None, session.ui,
                                                      iso_threads.ISO_THREAD_RANGES, obstacles=fixtures, notes=notes)

    both()
    for member, nth, mode in (("Component.findBRepUsingRay", 2, "raise"), ("ObjectCollection.item", 1, "falsy"),
                              ("Component.parentDesign", 1, "raise"), ("BRepFace.area", 1, "raise"),
                              ("Point3D.create", 3, "falsy"), ("Cone.halfAngle", 1, "raise")):
        session.fail(member, nth=session.uses(member) + nth, mode=mode)
        both()
    assert notes
    shop = Workshop(session, addin_main, os.environ["APPDATA"], models=models, fixtures=fixtures)
    with contextlib.redirect_stdout(io.StringIO()):
        for every_direction in (False, True):
            if every_direction and addin_main.hole_3x2 is None:
                continue
            shop.run("drilling", "tapping", "chamfer", chamfer="10", every_direction=every_direction)
    addin_main.stop_addin(None)


def the_per_direction_builders(session, addin_main):
    """Every per-direction builder on the directions of a block drilled from
    its sides: the tilt by the records' faces and by a face searched on the
    bodies, the console lines, and the failure paths."""
    from simhost import parts, tools
    import adsk.cam
    import adsk.core
    import iso_threads
    ma = addin_main.hole_3x2
    # the commands before started hosts of their own: the faults below are for the current one
    session = simhost.new_session()
    doc = session.new_document()
    design = parts.Design()
    block = design.root.box(0, 0, 0, 10, 8, 6)
    for face, at in (("right", (4, 3)), ("left", (4, 3)), ("back", (5, 3))):
        block.hole(at=at, face=face, segments=[(0.68, 1.0)], bottom="flat")
    block.hole(at=(2, 2), face="right", segments=[(1.6, 0.5), (0.85, None)])
    setup = session.add_setup(doc, "3+2", models=[block.brep])
    tools.write_library(tools.local_libraries_folder(os.environ["APPDATA"]), "Dir.json",
                        [tools.spot_drill(10), tools.drill(6.6), tools.drill(8.5), tools.tap(8, 1.25),
                         tools.thread_mill(8, pitch=1.5), tools.flat_end_mill(10), tools.flat_end_mill(6)])
    lib = adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(
        adsk.core.URL.create("toollibraryroot://Local/Dir.json"))
    z = adsk.core.Vector3D.create(0, 0, 1)
    holes = ma.analyze_all_holes_3x2(setup, setup.models, z, adsk.core.Matrix3D.create(), session.ui,
                                     iso_threads.ISO_THREAD_RANGES)
    _, tilted = ma.split_by_direction(holes, z)
    bodies = ma.get_all_bodies_from_models(setup.models)
    preset = {"Drilling": {"Vc": 100, "fn_tiers": [[6, 0.1], [12, 0.15]]}, "Tapping": {"Vc": 10},
              "Milling": {"Vc": 100, "fz": 0.05}}
    drill, end_mill = addin_main._find_best_drill, addin_main._find_best_endmill
    feeds = addin_main._apply_feeds_and_speeds
    spot = lib.createQuery().execute()[0].tool
    for number, direction in enumerate(sorted(tilted), 1):
        dir_holes = tilted[direction] + [{k: v for k, v in h.items() if k != "orientation_face"}
                                         for h in tilted[direction]]
        plain = [h for h in dir_holes if not h["is_tapped"]]
        threaded = [h for h in dir_holes if h["is_tapped"]]
        folder = addin_main._get_folder_ops_list(setup, "Dir %d" % number)
        common = (setup, lib, preset, session.ui, folder, bodies, z, direction)
        notes = []
        ma.create_drilling_ops_for_dir(plain, *common, drill, feeds)
        ma.create_tap_drills_for_dir(threaded, *common, drill, feeds)
        # a core hole too small for its thread, a bore too small for its end mill, a tap the library
        # lacks: told on the console and in the run's notes
        with contextlib.redirect_stdout(io.StringIO()):
            ma.create_tapping_ops_for_dir(threaded, *common, drill, feeds, notes)
            ma.create_thread_milling_ops_for_dir(threaded, *common, drill, feeds, notes)
            ma.create_tap_drills_for_dir(threaded, *common, lambda lib, cm: (spot, 0.1), feeds, notes)
            ma.create_bore_milling_ops_for_dir(plain, *common, 5.0, None, 0.7, 0.8, 0.6,
                                               lambda lib, cm, bore=None: (spot, 100.0), feeds, notes)
            # a tool axis dropped by the host: the operation not made, and noted
            session.fail_next("CadObjectParameterValue.value", mode="falsy")
            ma.create_drilling_ops_for_dir(plain, *common, drill, feeds, notes)
        ma.create_bore_milling_ops_for_dir(plain, *common, 5.0, None, 0.7, 0.8, 0.6, end_mill, feeds)
        ma.create_chamfer_ops_for_dir(dir_holes, spot, setup, preset, session.ui, folder, bodies, z, direction, feeds)
        # a search without a record's face, by the direction alone
        ma.create_drilling_ops_for_dir([dict(plain[0], orientation_face=None)] if plain else [], *common, drill, feeds)
    plus_x = (1.0, 0.0, 0.0)
    common = (setup, lib, preset, session.ui, setup.operations, bodies, z, plus_x)
    with contextlib.redirect_stdout(io.StringIO()):
        ma.set_tool_orientation(setup.operations.createInput("drill"), [], (0.6, 0.0, 0.8), z, session.ui)
        session.fail_next("CAMParameters.itemByName")
        ma.set_tool_orientation(setup.operations.createInput("drill"), bodies, plus_x, z, session.ui)
    ma.find_orientation_face(bodies, plus_x)
    ma.create_bore_milling_ops_for_dir(holes, *common, 5.0, None, 0.7, 0.8, 0.6, lambda *a: None, feeds)
    ma.create_drilling_ops_for_dir(holes, setup, lib, preset, session.ui, setup.operations, bodies, z, (1.0,),
                                   drill, feeds)
    session.omit_parameters("thread", "stepover")
    ma.create_thread_milling_ops_for_dir([h for h in holes if h["is_tapped"]], *common, drill, feeds)
    assert tilted

def total():
    gc.collect()
    return sys.gettotalrefcount()


def main():
    data_dir = tempfile.mkdtemp()
    os.environ["BORVANE_DATA_DIR"] = data_dir
    os.environ["APPDATA"] = data_dir
    try:
        for _ in range(WARM_UP):
            one_cycle()
        before = total()
        for _ in range(ROUNDS):
            one_cycle()
        after = total()
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)
    growth = after - before
    print("leakcheck: %d rounds, total refcount %d -> %d (growth %d)" % (ROUNDS, before, after, growth))
    if abs(growth) > TOLERANCE:
        print("leakcheck: references grow with every round: a leak")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
