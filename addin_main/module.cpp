// Loading addin_main: its search path entry, resources folder, the modules
// it depends on, its constants and the shared state other modules rebind.
#include "addin.hpp"

namespace addin {
namespace {

using namespace pyglue;

// Shown while the module is loading, when the import of materials finds no module.
constexpr const char* MATERIALS_MISSING_TEXT =
    "Fatal Error: Could not import 'materials'.\nMake sure the file is in the same folder as this Add-In.";

// Importing adsk.core, adsk.fusion and adsk.cam loads those submodules, so they can be reached as
// attributes of the adsk package bound below.
void bind_host_and_standard_modules(handle module) {
    import("adsk.core");
    import("adsk.fusion");
    import("adsk.cam");
    set_global(module, "adsk", import("adsk"));
    // Each standard module is bound as a module global under its own name.
    for (const char* name : {"traceback", "math", "os", "glob"}) set_global(module, string(name), import(name));
    const object core = import("adsk.core");
    // These three adsk.core members are bound directly, so module code can use them without the
    // adsk.core prefix.
    for (const char* name : {"SurfaceTypes", "Curve3DTypes", "ValueInput"})
        set_global(module, string(name), core.attr(string(name)));
    set_global(module, "defaultdict", import("collections").attr("defaultdict"));
    set_global(module, "sys", import("sys"));
}

// Makes the path of __file__ absolute first, so the folder is absolute even when the module was
// loaded from a relative path.
object folder_of_module_file(handle module) {
    const object path = global(module, "os").attr("path");
    return path.attr("dirname")(path.attr("abspath")(global(module, "__file__")));
}

// So the companion modules beside the add-in import by name, whatever
// folder Fusion started the add-in from.
void put_folder_on_search_path(handle module) {
    // Only ordinary errors are caught here; on one, a message is printed and current_dir may be
    // left unbound, which bind_resources_dir allows for.
    guard(catches::ordinary_errors, [&] {
        const object folder = folder_of_module_file(module);
        set_global(module, "current_dir", folder);
        const object search_path = global(module, "sys").attr("path");
        // Non-string entries on sys.path are skipped; the folder is appended only when no string
        // entry equals it, so a reload adds no duplicate.
        const bool listed = [&] {
            for (const object& entry : iterate(search_path))
                if (is_str(entry) && equal(entry, folder)) return true;
            return false;
        }();
        if (!listed) append(search_path, folder);
    }, [&](const python_error& error) {
        import("builtins").attr("print")("Error in addin_main sys.path: " + error.message());
    });
}

void bind_resources_dir(handle module) {
    const auto join = [&] {
        const object folder = global(module, "current_dir");
        set_global(module, "RESOURCES_DIR", global(module, "os").attr("path").attr("join")(folder, "resources"));
    };
    // If current_dir is unbound or the join fails, the folder is worked out again from __file__
    // and the join is run once more inside the failure handler.
    guard(catches::everything, join, [&](const python_error&) {
        set_global(module, "current_dir", folder_of_module_file(module));
        join();
    });
}

// With no running application or no user interface, the missing module goes unreported.
void show_materials_missing(handle module) {
    const object app = running_application(module);
    if (!app.truthy()) return;
    const object ui = app.attr("userInterface");
    if (ui.truthy()) ui.call_method("messageBox", MATERIALS_MISSING_TEXT, "BORVANE Load Error");
}

// import_if_present gives an empty object when the module is absent; materials is then bound as
// None, which start later tests before making any command.
void bind_companions(handle module) {
    object materials = import_if_present("materials");
    if (!materials) show_materials_missing(module);
    set_global(module, "materials", materials ? handle(materials) : none());
    const object multi_axis = import_if_present("multi_axis");
    // The multi_axis module is bound under the global name hole_3x2, and as None when it is
    // absent.
    set_global(module, "hole_3x2", multi_axis ? handle(multi_axis) : none());
}

// Each command gets three globals: its id, name and description, each bound under the constant
// name stored in its table entry.
void bind_constants(handle module) {
    set_global(module, "ADDIN_NAME", string(ADDIN_NAME));
    set_global(module, "PANEL_ID", string(PANEL_ID));
    for (const command& c : COMMANDS) {
        set_global(module, string(c.id_constant), string(c.id));
        set_global(module, string(c.name_constant), string(c.name));
        set_global(module, string(c.description_constant), string(c.description));
    }
}

// Bound as Python numbers so the module's Python-facing code can read them as globals.
void bind_bore_constants(handle module) {
    set_global(module, "BORE_MIN_DIA_MM", number(15.0));
    set_global(module, "ROUGH_TOOL_RATIO", number(0.7));
    set_global(module, "FINISH_TOOL_RATIO", number(0.8));
    set_global(module, "STEPOVER_CEILING", number(0.6));
}

// Fresh containers on every load; stop later rebinds _handlers to a new empty list.
void bind_shared_state(handle module) {
    set_global(module, "_commandInputs", new_dict());
    set_global(module, "_handlers", new_list());
    set_global(module, "_tool_lib_paths", new_dict());
}

// The order matters: put_folder_on_search_path uses the os and sys globals bound first, and the
// companions and iso_threads are imported by name only after the add-in folder is on sys.path.
void exec_module(handle module) {
    bind_host_and_standard_modules(module);
    put_folder_on_search_path(module);
    bind_resources_dir(module);
    bind_companions(module);
    bind_constants(module);
    set_global(module, "iso_threads", import("iso_threads"));
    bind_bore_constants(module);
    bind_shared_state(module);
}

// Each signature gives the Python-visible name, the parameter names and a count; its template size
// equals the number of names listed.
constexpr signature<1> get_thread_db_sig{"get_thread_db", {"app"}, 0};
constexpr signature<1> fmt_dia_sig{"_fmt_dia", {"dia_cm"}, 1};
constexpr signature<1> tool_libraries_sig{"_get_local_tool_libraries", {"ui"}, 1};
constexpr signature<1> find_active_setup_sig{"find_active_setup", {"cam_obj"}, 1};
constexpr signature<2> folder_ops_sig{"_get_folder_ops_list", {"setup", "folder_name"}, 2};
constexpr signature<2> feed_for_dia_sig{"_get_feed_for_dia", {"fn_tiers", "tool_dia_mm"}, 2};
constexpr signature<1> heights_sig{"_apply_heights_from_settings", {"op"}, 1};
constexpr signature<3> best_drill_sig{"_find_best_drill", {"mainLib", "target_cm", "max_cm"}, 2};
constexpr signature<3> best_endmill_sig{"_find_best_endmill", {"mainLib", "max_dia_cm", "hole_dia_cm"}, 2};
constexpr signature<6> feeds_sig{
    "_apply_feeds_and_speeds", {"opIn", "tool", "material_db", "operation_type", "ui", "thread_pitch_mm"}, 5};
constexpr signature<1> cam_context_sig{"_helper_get_cam_context", {"app"}, 1};
constexpr signature<4> accessible_sig{
    "_is_hole_accessible", {"top_center_pt", "entry_dir", "all_bodies", "obstacles"}, 3};
constexpr signature<7> analyze_sig{"_helper_analyze_all_holes",
                                   {"setup", "models", "setup_z_axis", "modelToWcsTransform", "ui", "obstacles", "notes"},
                                   5};
constexpr signature<1> notes_report_sig{"_notes_report", {"notes"}, 1};
constexpr signature<7> drilling_sig{
    "_helper_create_drilling_ops", {"normal_holes_list", "setup", "mainLib", "material_db", "ui", "folder_ops", "notes"}, 6};
constexpr signature<7> tap_drills_sig{
    "_helper_create_tap_drills", {"tapped_holes_list", "setup", "mainLib", "material_db", "ui", "folder_ops", "notes"}, 6};
constexpr signature<7> tapping_sig{
    "_helper_create_tapping_ops", {"tapped_holes_list", "setup", "mainLib", "material_db", "ui", "folder_ops", "notes"}, 6};
constexpr signature<7> thread_milling_sig{
    "_helper_create_thread_milling_ops",
    {"tapped_holes_list", "setup", "mainLib", "material_db", "ui", "folder_ops", "notes"},
    6};
constexpr signature<9> bore_sig{"_helper_create_bore_milling_ops",
                                {"bore_holes_list", "setup", "mainLib", "material_db", "bore_min_mm", "bore_max_mm",
                                 "ui", "folder_ops", "notes"},
                                8};
constexpr signature<7> chamfer_sig{"_helper_create_chamfer_ops",
                                   {"all_hole_objects", "spot_drill_tool", "setup", "material_db", "ui", "folder_ops",
                                    "notes"},
                                   6};
constexpr signature<1> start_sig{"start_addin", {"context"}, 1};
constexpr signature<1> stop_sig{"stop_addin", {"context"}, 1};

// The table pairs each signature with its C++ function and docstring; end_of_methods ends it.
method_def methods[] = {
    method<get_thread_db_sig, get_thread_db>("The thread table of the active document's unit: unified inch or metric."),
    method<fmt_dia_sig, fmt_dia>("A diameter in cm as the operation names show it, in the document's unit."),
    method<tool_libraries_sig, get_local_tool_libraries>("The local tool libraries' relative paths, each mapped to itself."),
    method<find_active_setup_sig, find_active_setup>("The first active setup of a CAM product, or None."),
    method<folder_ops_sig, get_folder_ops_list>("The operations of the setup's folder of that name, made when missing."),
    method<feed_for_dia_sig, get_feed_for_dia_py>("The feed per revolution (mm) of the first tier wide enough for the tool."),
    method<heights_sig, apply_heights_py>("Clearance and retract heights from the machine settings on a created operation."),
    method<best_drill_sig, find_best_drill_py>("The library's drill for a diameter: (tool, diameter in cm), (None, 0), or (None, None) when unread."),
    method<best_endmill_sig, find_best_endmill_py>("The library's flat end mill up to a diameter: (tool, diameter in cm), (None, 0), or (None, None) when unread."),
    method<feeds_sig, apply_feeds_and_speeds_py>("Spindle speed and feeds of an operation input from the preset and machine limits."),
    method<cam_context_sig, get_cam_context>("The CAM context of the active setup as a dictionary, or None after a message."),
    method<accessible_sig, is_hole_accessible_py>("Whether a straight line of approach reaches the hole's mouth."),
    method<analyze_sig, analyze_all_holes>("The hole records of the setup's models along its axis, or None."),
    method<notes_report_sig, notes_report>("The lines a run's report shows for what its notes list holds."),
    method<drilling_sig, create_drilling_ops>("Centre-drill and deep-drilling operations for plain holes."),
    method<tap_drills_sig, create_tap_drills>("Centre-drill and tap-drill operations for the core holes of tapped holes."),
    method<tapping_sig, create_tapping_ops>("Right-hand tapping operations, one per thread."),
    method<thread_milling_sig, create_thread_milling_ops>("Thread-milling operations, one per thread."),
    method<bore_sig, create_bore_milling_ops>("Bore roughing and finishing operations per bore diameter in the window."),
    method<chamfer_sig, create_chamfer_ops>("One chamfer operation with the spot drill over every hole it covers."),
    method<start_sig, start_addin>("Starts the add-in: command definitions, handler and panel."),
    method<stop_sig, stop_addin>("Stops the add-in: releases the handlers, removes definitions and panel."),
    end_of_methods,
};

}  // namespace

// Reaches Application.get through the module's adsk global, so bind_host_and_standard_modules must
// have run first.
object running_application(handle module) {
    return global(module, "adsk").attr("core").attr("Application").attr("get")();
}

}  // namespace addin

// Declares the module addin_main with the methods table, and exec_module as the step that fills
// the new module's globals.
PYGLUE_MODULE(addin_main, addin::methods, addin::exec_module)
