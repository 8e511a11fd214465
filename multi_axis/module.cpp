// Loading multi_axis: the host API and standard modules its functions use,
// its two thresholds, and its function table. It loads no other part of the
// add-in, and touches no document or user interface while loading.
#include "builders.hpp"
#include "multi_axis.hpp"

namespace multi_axis {
namespace {

using namespace pyglue;

// Runs while the module loads. Importing adsk.core, adsk.fusion and adsk.cam first makes each one
// a loaded submodule of adsk, so the adsk global bound below reaches them as attributes, as
// length_unit does through adsk.core.
void exec_module(handle module) {
    import("adsk.core");
    import("adsk.fusion");
    import("adsk.cam");
    set_global(module, "adsk", import("adsk"));
    // Bound under their own names, as a plain import statement would bind them.
    for (const char* name : {"math", "traceback"}) set_global(module, string(name), import(name));
    const object core = import("adsk.core");
    // These are the enumerations that entry_search and find_entry_direction compare surface and
    // curve types against. Those functions fetch them from the module's globals at each use.
    for (const char* name : {"SurfaceTypes", "Curve3DTypes", "ValueInput"})
        set_global(module, string(name), core.attr(string(name)));
    set_global(module, "defaultdict", import("collections").attr("defaultdict"));
    // The C++ constants are published as module globals. axes_are_same_py reads
    // AXIS_MERGE_THRESHOLD back from here when given no threshold, so reassigning the global
    // changes that default.
    set_global(module, "AXIS_MERGE_THRESHOLD", number(AXIS_MERGE_THRESHOLD));
    set_global(module, "NORMAL_THRESHOLD", number(NORMAL_THRESHOLD));
}

// Each signature gives the Python name, the parameter names and a count. The count is lower than
// the number of parameters only for axes_are_same (threshold) and _is_hole_accessible_3x2
// (obstacles), and axes_are_same_py treats a None threshold as the module's default.
constexpr signature<1> fmt_dia_sig{"_fmt_dia", {"dia_cm"}, 1};
constexpr signature<1> canonical_axis_sig{"canonical_axis", {"ax"}, 1};
constexpr signature<3> axes_are_same_sig{"axes_are_same", {"a1", "a2", "threshold"}, 2};
constexpr signature<1> axis_label_sig{"axis_label", {"axis_tuple"}, 1};
constexpr signature<2> project_sig{"_project_center_on_plane", {"center_pt", "axis_vec"}, 2};
constexpr signature<2> dot_sig{"_dot_point_vec", {"point", "vec"}, 2};
constexpr signature<4> accessible_sig{
    "_is_hole_accessible_3x2", {"top_center_pt", "entry_direction_tuple", "models", "obstacles"}, 3};
constexpr signature<2> entry_sig{"_find_entry_direction", {"top_segment_face", "cyl_geom"}, 2};
constexpr signature<1> bodies_sig{"get_all_bodies_from_models", {"models"}, 1};
constexpr signature<1> heights_sig{"_apply_heights_from_settings", {"op"}, 1};

// Each entry binds a signature to its C++ function and a docstring, and end_of_methods closes the
// table. The Python names come from the signatures, not from the C++ names, so fmt_dia is exposed
// as _fmt_dia.
method_def methods[] = {
    method<fmt_dia_sig, fmt_dia>("A diameter in cm as the per-direction operation names show it, in the document's unit."),
    method<canonical_axis_sig, canonical_axis_py>("A vector's direction with its sign fixed, so both senses of an axis agree."),
    method<axes_are_same_sig, axes_are_same_py>("Whether two directions lie on one axis, in either sense."),
    method<axis_label_sig, axis_label_py>("A direction's name for folder names: +Z, -Y, ... or (x,y,z) with two decimals."),
    method<project_sig, project_center_on_plane>("A point projected on the plane through the origin normal to a vector."),
    method<dot_sig, dot_point_vec>("The depth of a point along a vector: their dot product."),
    method<accessible_sig, is_hole_accessible>("Whether the line in front of a hole opening is free of the models and fixtures."),
    method<orientation_face_sig, find_orientation_face_py>("The largest planar face of the bodies facing a direction, or None."),
    method<tool_orientation_sig, set_tool_orientation_py>("Tilts an operation input's tool axis to a direction by a face facing it."),
    method<entry_sig, find_entry_direction>("A hole segment's entry direction and the face at its rim that gave it, or None."),
    method<bodies_sig, get_all_bodies_from_models>("The B-rep bodies of a setup's models, occurrences through their proxies."),
    method<analyze_sig, analyze_all_holes_3x2>("The hole records of the setup's models in every direction, or None."),
    method<split_sig, split_by_direction>("Holes along the setup's axis, and the others grouped by entry direction."),
    method<heights_sig, apply_heights_from_settings>("Clearance and retract heights from the machine settings on a created operation."),
    method<drilling_for_dir_sig, create_drilling_ops_for_dir>("Centre-drill and drilling operations for the plain holes of one direction."),
    method<tap_drills_for_dir_sig, create_tap_drills_for_dir>("Centre-drill and tap-drill operations for the tapped holes of one direction."),
    method<tapping_for_dir_sig, create_tapping_ops_for_dir>("Tapping operations, one per thread, for the tapped holes of one direction."),
    method<thread_milling_for_dir_sig, create_thread_milling_ops_for_dir>("Thread-milling operations, one per thread, for the tapped holes of one direction."),
    method<bore_milling_for_dir_sig, create_bore_milling_ops_for_dir>("Bore roughing and finishing operations for the bores of one direction."),
    method<chamfer_for_dir_sig, create_chamfer_ops_for_dir>("One chamfer operation with the run's spot drill for the holes of one direction."),
    end_of_methods,
};

}  // namespace
}  // namespace multi_axis

// Registers the module under the name multi_axis with this method table, and exec_module runs when
// the module is loaded.
PYGLUE_MODULE(multi_axis, multi_axis::methods, multi_axis::exec_module)
