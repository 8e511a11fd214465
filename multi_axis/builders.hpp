// The tool-axis tilt of an operation input and the per-direction operation
// builders, made from the builders' kit with this module's policy.
#pragma once

#include "multi_axis.hpp"

namespace multi_axis {

// The largest planar face of the bodies whose normal lies within
// NORMAL_THRESHOLD of the direction; None when no face qualifies.
object find_orientation_face(handle module, handle all_bodies, handle entry_direction);

// Tilts the input's tool axis to the direction (nothing to do along the
// setup's axis), by the given face or, when that is None, one found on the
// bodies. False when no face was found or the parameters refused it.
bool set_tool_orientation(handle module, handle input, handle all_bodies, handle entry_direction, handle setup_z_axis,
                          handle orientation_face);

// A line on the console, marked as this module's.
void console(const std::string& line);

// Module functions, as the method table lists them, with their signatures.
inline constexpr pyglue::signature<2> orientation_face_sig{"find_orientation_face", {"all_bodies", "entry_direction"}, 2};
inline constexpr pyglue::signature<6> tool_orientation_sig{
    "set_tool_orientation", {"opInput", "all_bodies", "entry_direction", "setup_z_axis", "ui", "orientation_face"}, 5};
inline constexpr pyglue::signature<12> drilling_for_dir_sig{
    "create_drilling_ops_for_dir",
    {"normal_holes", "setup", "mainLib", "material_db", "ui", "folder_ops", "all_bodies", "setup_z_axis",
     "entry_direction", "_find_best_drill_fn", "_apply_feeds_fn", "notes"},
    11};
inline constexpr pyglue::signature<12> tap_drills_for_dir_sig{
    "create_tap_drills_for_dir",
    {"tapped_holes", "setup", "mainLib", "material_db", "ui", "folder_ops", "all_bodies", "setup_z_axis",
     "entry_direction", "_find_best_drill_fn", "_apply_feeds_fn", "notes"},
    11};
inline constexpr pyglue::signature<12> tapping_for_dir_sig{
    "create_tapping_ops_for_dir",
    {"tapped_holes", "setup", "mainLib", "material_db", "ui", "folder_ops", "all_bodies", "setup_z_axis",
     "entry_direction", "_find_best_drill_fn", "_apply_feeds_fn", "notes"},
    11};
inline constexpr pyglue::signature<12> thread_milling_for_dir_sig{
    "create_thread_milling_ops_for_dir",
    {"tapped_holes", "setup", "mainLib", "material_db", "ui", "folder_ops", "all_bodies", "setup_z_axis",
     "entry_direction", "_find_best_drill_fn", "_apply_feeds_fn", "notes"},
    11};
inline constexpr pyglue::signature<17> bore_milling_for_dir_sig{
    "create_bore_milling_ops_for_dir",
    {"bore_holes", "setup", "mainLib", "material_db", "ui", "folder_ops", "all_bodies", "setup_z_axis",
     "entry_direction", "bore_min_mm", "bore_max_mm", "rough_ratio", "finish_ratio", "stepover_ceiling",
     "_find_best_endmill_fn", "_apply_feeds_fn", "notes"},
    16};
inline constexpr pyglue::signature<11> chamfer_for_dir_sig{
    "create_chamfer_ops_for_dir",
    {"all_holes_in_dir", "spot_drill_tool", "setup", "material_db", "ui", "folder_ops", "all_bodies", "setup_z_axis",
     "entry_direction", "_apply_feeds_fn", "notes"},
    10};

object find_orientation_face_py(handle module, const arguments<2>& args);
object set_tool_orientation_py(handle module, const arguments<6>& args);
object create_drilling_ops_for_dir(handle module, const arguments<12>& args);
object create_tap_drills_for_dir(handle module, const arguments<12>& args);
object create_tapping_ops_for_dir(handle module, const arguments<12>& args);
object create_thread_milling_ops_for_dir(handle module, const arguments<12>& args);
object create_bore_milling_ops_for_dir(handle module, const arguments<17>& args);
object create_chamfer_ops_for_dir(handle module, const arguments<11>& args);

}  // namespace multi_axis
