"""The main job on the bundled sample part, in the simulated host: load and
start the add-in, analyse the sample's holes along the setup's axis, build
the operations family by family as a Borvane run with every option on does,
and print the hole report and the resulting folder tree with each
operation's tool, spindle speed and feeds.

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
THREAD_MILL_RANGE_MM = (12.0, 24.0)   # nominal sizes thread-milled; smaller ones are tapped
BORE_MIN_MM, BORE_MAX_MM = 15.0, None
CHAMFER_SPOT_MM = 10.0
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
    design, models, fixtures = sample.build()
    setup = session.add_setup(doc, "Setup1", models=models, fixtures=fixtures)
    tools.write_library(tools.local_libraries_folder(os.environ["APPDATA"]), "Shop/Hole making.json", SHOP_LIBRARY)
    return doc, setup


def library(relative_path):
    import adsk.cam
    import adsk.core
    url = adsk.core.URL.create("toollibraryroot://Local/" + relative_path)
    return adsk.cam.CAMManager.get().libraryManager.toolLibraries.toolLibraryAtURL(url)


def sort_holes(holes):
    low, high = THREAD_MILL_RANGE_MM
    milled = [h for h in holes if h["is_tapped"] and low - 1e-06 <= h["thread_data"][3] <= high + 1e-06]
    tapped = [h for h in holes if h["is_tapped"] and h not in milled]
    plain = [h for h in holes if not h["is_tapped"]]
    return plain, tapped, milled


def build_operations(addin, session, setup, holes):
    import materials
    ctx_ui = session.ui
    lib = library(next(iter(addin._get_local_tool_libraries(ctx_ui))))
    preset = materials.get_merged_material_db()[MATERIAL]
    plain, tapped, milled = sort_holes(holes)
    created = []

    def run(builder, hole_list, folder_ops, *extra):
        result = builder(hole_list, setup, lib, preset, *extra, ctx_ui, folder_ops) if extra else \
            builder(hole_list, setup, lib, preset, ctx_ui, folder_ops)
        created.extend(result)

    run(addin._helper_create_drilling_ops, plain, addin._get_folder_ops_list(setup, "Drilling"))
    tapping = addin._get_folder_ops_list(setup, "Tapping (H6)")
    run(addin._helper_create_tap_drills, tapped, tapping)
    run(addin._helper_create_tapping_ops, tapped, tapping)
    cutting = addin._get_folder_ops_list(setup, "Thread Cutting")
    run(addin._helper_create_tap_drills, milled, cutting)
    run(addin._helper_create_thread_milling_ops, milled, cutting)
    run(addin._helper_create_bore_milling_ops, plain, addin._get_folder_ops_list(setup, "Bore Milling"),
        BORE_MIN_MM, BORE_MAX_MM)
    spot = lib.createQuery()
    import adsk.core
    spot.criteria.add("tool_type", adsk.core.ValueInput.createByString("spot drill"))
    spot.criteria.add("tool_diameter", adsk.core.ValueInput.createByReal(CHAMFER_SPOT_MM / 10.0))
    found = spot.execute()
    created.extend(addin._helper_create_chamfer_ops(holes, found[0].tool if found else None, setup, preset,
                                                    ctx_ui, setup.operations))
    return created


def print_holes(holes):
    print("Holes along the setup's axis: %d" % len(holes))
    for number, hole in enumerate(holes, 1):
        diameters = " / ".join("%.2f" % (d * 10) for d in hole["actual_diameters_cm"])
        print("  %2d  %-38s  %s mm" % (number, hole["report_type_str"], diameters))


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


def main():
    session = simhost.new_session()
    import addin_main
    addin_main.start_addin(None)
    print("Commands on the %s panel: %s" % (addin_main.ADDIN_NAME, ", ".join(d[1] for d in session.definitions())))
    doc, setup = new_document(session)
    context = addin_main._helper_get_cam_context(session.app)
    holes = addin_main._helper_analyze_all_holes(context["setup"], context["setup"].models, context["setup_z_axis"],
                                                 context["modelToWcsTransform"], context["ui"],
                                                 obstacles=list(context["setup"].fixtures))
    print_holes(holes or [])
    created = build_operations(addin_main, session, setup, holes or [])
    print("\nOperations created: %d" % len(created))
    print("Setup1")
    print_tree(session.operation_tree(setup))
    for text, _ in session.message_boxes:
        print("\nmessage: " + text)
    addin_main.stop_addin(None)


if __name__ == "__main__":
    main()
