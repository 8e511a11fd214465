"""The main job: the Borvane command on the bundled sample part, in the
simulated host, worked as a user works it. The add-in starts, the user
clicks Borvane, chooses a material and the shop's tool library, ticks the
operation families, types the sizes and presses OK. Printed: the dialog as
the user saw it, the progress dialog, every message the add-in showed (the
sample has one operation whose toolpath fails, so the cleanup shows in the
report) and the folder tree with each operation's tool, spindle speed and
feeds. Then the same command with the 3+2 option on the 3+2 sample part
(holes on every side of a block and on bevels): its report, which tells of
the blind hole in the block's bottom face left for the part turned over,
and its per-direction folders with each operation's tool axis. A side
counterbore is drilled as one hole, its steps without a thread; a through
hole with a clamp over its front mouth is drilled from the back. The
counterbores over tapped holes (an M16 thread-milled on the plate, an M6
tapped on the block's +Y side) are drilled, and bored where the bore window
takes them, to their own diameters beside the tap drill and the thread.
Last, both modes on an assembly: a bracket placed turned 244 deg whose
upper arm hangs over one of its holes, and two plates stacked as two placed
copies of one part; each operation is printed with its faces by the placed
part they lie in, both plates' faces in every operation through the stack.

    BORVANE_BUILD=build/release python3 scripts/sample_run.py
"""

import os
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "fusion_sim"))
scratch = tempfile.mkdtemp(prefix="borvane-sample-")
os.environ["BORVANE_DATA_DIR"] = os.path.join(scratch, "user-data")
os.environ["APPDATA"] = os.path.join(scratch, "appdata")

import simhost  # noqa: E402
from simhost import build, sample, tools  # noqa: E402

build.put_addin_on_path()

MATERIAL = "AL6061 (Al-Mg-Si)"
LIBRARY = "Shop/Hole making.json"
FAMILIES = ["createNormalDrillingOps", "createThreadCuttingOps", "createTappingOps", "createBoreMillingOps",
            "createChamferOps"]
THREAD_MILL_RANGE = ("M12x1.75", "M24x3")   # nominal sizes thread-milled; smaller ones are tapped
BORE_MIN_MM, BORE_MAX_MM = "15", ""
CHAMFER_SPOT_MM = "10"
# The toolpath that fails in the sample: the host cannot finish this bore.
FAILING_TOOLPATH = "Bore Finish \u230030.00mm (T12.00mm)"
FEEDS = {"tool_spindleSpeed": "rpm", "tool_feedPerRevolution": "feed/rev", "tool_feedPlunge": "plunge",
         "tool_feedCutting": "cutting"}

SHOP_LIBRARY = [
    tools.spot_drill(10), tools.spot_drill(6),
    *[tools.drill(d) for d in (4.2, 5.0, 5.5, 6.5, 6.6, 6.8, 8.5, 10.0, 11.0, 14.0, 17.5)],
    tools.tap(5, 0.8), tools.tap(6, 1.0), tools.tap(8, 1.25), tools.tap(10, 1.5),
    tools.thread_mill(12, pitch=2.0), tools.thread_mill(16, pitch=2.0), tools.thread_mill(14, pitch=2.5),
    *[tools.flat_end_mill(d, flutes=3) for d in (6, 8, 10, 12, 16)],
]


def new_document(session):
    doc = session.new_document(name="Sample")
    _, models, fixtures = sample.build()
    setup = session.add_setup(doc, "Setup1", models=models, fixtures=fixtures)
    tools.write_library(tools.local_libraries_folder(os.environ["APPDATA"]), LIBRARY, SHOP_LIBRARY)
    session.fail_toolpath(doc, FAILING_TOOLPATH, error="Gouge check failed: the tool cannot reach the bottom.")
    return doc, setup


def work_the_dialog(session, command_id):
    dialog = session.click(command_id)
    dialog.choose("materialPreset", MATERIAL)
    dialog.choose("toolLibrary", LIBRARY)
    for box in FAMILIES:
        dialog.tick(box)
    dialog.choose("minThreadCut", THREAD_MILL_RANGE[0])
    dialog.choose("maxThreadCut", THREAD_MILL_RANGE[1])
    dialog.type("boreMinDiaInput", BORE_MIN_MM)
    dialog.type("boreMaxDiaInput", BORE_MAX_MM)
    dialog.type("chamferSpotDrillDia", CHAMFER_SPOT_MM)
    print("The Borvane dialog, filled in:")
    for line in dialog.describe():
        print("  " + line)
    dialog.ok()


def print_progress(session):
    for progress in session.progress_dialogs():
        values = progress.values
        shown = ", ".join(map(str, values[:6])) + (", ..." if len(values) > 6 else "")
        print("\nProgress dialog %r (%s): %d turns, values %s; Cancel button %s" % (
            progress.title, progress.message, len(values), shown, "shown" if progress.cancel_button else "hidden"))


def print_tree(nodes, depth=1):
    for node in nodes:
        pad = "  " * depth
        if hasattr(node, "children"):
            print("%s[%s]" % (pad, node.name))
            print_tree(node.children, depth + 1)
            continue
        feeds = ", ".join("%s %s" % (label, node.parameters[name]) for name, label in FEEDS.items()
                          if name in node.parameters)
        print("%s%s  <%s>  %s" % (pad, node.name, node.tool, feeds))


def tool_axis(operation):
    """The operation's tool axis: the setup's Z, or the normal of the face
    it is tilted to."""
    if operation.parameters.get("overrideToolView") != "true":
        return "setup Z"
    [face] = operation.parameters["view_orientation_axisZ"]
    normal = face.geometry.normal
    return "(%.2f, %.2f, %.2f)" % (normal.x, normal.y, normal.z)


def run_in_every_direction(session, command_id):
    doc = session.new_document(name="Sample 3+2")
    _, models, fixtures = sample.build_multi_axis()
    setup = session.add_setup(doc, "Setup 3+2", models=models, fixtures=fixtures)
    dialog = session.click(command_id)
    dialog.choose("toolLibrary", LIBRARY)
    for box in FAMILIES + ["enable3plus2"]:
        dialog.tick(box)
    dialog.type("chamferSpotDrillDia", CHAMFER_SPOT_MM)
    before = len(session.message_boxes)
    dialog.ok()
    print("\n\n3+2: the same command with %r ticked, on the 3+2 sample part" % "3+2 Axis (All Directions)")
    for text, _ in session.message_boxes[before:]:
        print("\nmessage:\n  %s" % text.replace("\n", "\n  "))
    print("\nSetup 3+2 after the run (tool axis of each operation):")
    for node in session.operation_tree(setup):
        if not hasattr(node, "children"):
            print("  %s  <%s>  tool axis %s" % (node.name, node.tool, tool_axis(node)))
            continue
        print("  [%s]" % node.name)
        for operation in node.children:
            print("    %s  <%s>  tool axis %s" % (operation.name, operation.tool, tool_axis(operation)))


def where(face):
    """The body a face of an operation lies in, named by its placed part."""
    body = face.body
    context = body.assemblyContext
    return "%s in %s" % (body.name, context.name) if context else body.name


def run_on_the_assembly(session, command_id):
    """Both modes on the assembly sample: a turned bracket whose arm hangs
    over one of its holes, and two stacked plates drilled through as one."""
    for three_plus_two in (False, True):
        doc = session.new_document(name="Sample assembly")
        _, models, fixtures = sample.build_assembly()
        setup = session.add_setup(doc, "Setup assembly", models=models, fixtures=fixtures)
        dialog = session.click(command_id)
        dialog.choose("toolLibrary", LIBRARY)
        for box in FAMILIES + (["enable3plus2"] if three_plus_two else []):
            dialog.tick(box)
        dialog.type("chamferSpotDrillDia", CHAMFER_SPOT_MM)
        before = len(session.message_boxes)
        dialog.ok()
        print("\n\nThe assembly sample (a bracket placed turned 244 deg, its upper arm over one of its holes; "
              "two stacked plates), %s" % ("in 3+2 mode" if three_plus_two else "along the setup's axis"))
        for text, _ in session.message_boxes[before:]:
            print("\nmessage:\n  %s" % text.replace("\n", "\n  "))
        print("\nSetup assembly after the run (the faces of each operation, by body):")
        for node in session.operation_tree(setup):
            for operation in getattr(node, "children", [node]):
                faces = operation.parameters.get("holeFaces") or []
                bodies = sorted({where(face) for face in faces})
                print("  %s  <%s>  %d face(s): %s" % (operation.name, operation.tool, len(faces), "; ".join(bodies)))


def main():
    session = simhost.new_session()
    import addin_main
    addin_main.start_addin(None)
    print("Commands on the %s panel: %s\n" % (addin_main.ADDIN_NAME, ", ".join(d[1] for d in session.definitions())))
    doc, setup = new_document(session)
    work_the_dialog(session, addin_main.COMMAND_ID_DRILL)
    print("\nThe host fails the toolpath of %r." % FAILING_TOOLPATH)
    print_progress(session)
    for text, title in session.message_boxes:
        print("\nmessage%s:\n  %s" % (" (%s)" % title if title else "", text.replace("\n", "\n  ")))
    for _, error in session.handler_errors:
        print("\nerror that reached the host: %r" % error)
    print("\nSetup1 after the run:")
    print_tree(session.operation_tree(setup))
    if addin_main.hole_3x2 is not None:
        run_in_every_direction(session, addin_main.COMMAND_ID_DRILL)
        run_on_the_assembly(session, addin_main.COMMAND_ID_DRILL)
    addin_main.stop_addin(None)
    return 1 if session.handler_errors else 0


if __name__ == "__main__":
    sys.exit(main())
