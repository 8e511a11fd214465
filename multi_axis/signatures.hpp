// The functions of multi_axis that the 3+2 run calls by parameter name: the
// analysis in every direction and the per-direction builders. Their
// signatures are declared here once, for this module's method table and for
// the run in command_ui, which includes this header and names every
// argument it passes with the same constants.
#pragma once

#include "pyglue/module.hpp"

namespace multi_axis {

// The parameter names, each spelled once.
namespace param {
// the analysis
inline constexpr const char* setup = "setup";
inline constexpr const char* models = "models";
inline constexpr const char* setup_z_axis = "setup_z_axis";
inline constexpr const char* model_to_wcs = "modelToWcsTransform";
inline constexpr const char* ui = "ui";
inline constexpr const char* thread_ranges = "thread_ranges";
inline constexpr const char* obstacles = "obstacles";
inline constexpr const char* notes = "notes";  // the run's list of what it leaves undone
// (record, (x, y, z)) per hole record: the hole's axis as read, pointing out
// of the mouth it is entered from, which its rounded direction only nears
inline constexpr const char* axes = "axes";
// the builders' holes, one name per family
inline constexpr const char* normal_holes = "normal_holes";
inline constexpr const char* tapped_holes = "tapped_holes";
inline constexpr const char* bore_holes = "bore_holes";
inline constexpr const char* all_holes_in_dir = "all_holes_in_dir";
// what every builder takes besides its holes
inline constexpr const char* library = "mainLib";
inline constexpr const char* material_db = "material_db";
inline constexpr const char* folder_ops = "folder_ops";
inline constexpr const char* all_bodies = "all_bodies";
inline constexpr const char* entry_direction = "entry_direction";
// addin_main's choices, passed as callables
inline constexpr const char* find_best_drill = "_find_best_drill_fn";
inline constexpr const char* find_best_endmill = "_find_best_endmill_fn";
inline constexpr const char* apply_feeds = "_apply_feeds_fn";
// the bores' window and ratios, the chamfers' spot drill
inline constexpr const char* bore_min_mm = "bore_min_mm";
inline constexpr const char* bore_max_mm = "bore_max_mm";
inline constexpr const char* rough_ratio = "rough_ratio";
inline constexpr const char* finish_ratio = "finish_ratio";
inline constexpr const char* stepover_ceiling = "stepover_ceiling";
inline constexpr const char* spot_drill_tool = "spot_drill_tool";
}  // namespace param

inline constexpr pyglue::signature<9> analyze_sig{
    "analyze_all_holes_3x2",
    {param::setup, param::models, param::setup_z_axis, param::model_to_wcs, param::ui, param::thread_ranges,
     param::obstacles, param::notes, param::axes},
    6};
inline constexpr pyglue::signature<3> split_sig{"split_by_direction", {"all_holes", param::setup_z_axis, param::axes},
                                                2};

// The builders that drill, core-drill, tap and thread-mill with a tool of
// the library's drill choice: their holes first, then what each one takes.
constexpr pyglue::signature<12> drill_choice_sig(const char* name, const char* holes) {
    return {name,
            {holes, param::setup, param::library, param::material_db, param::ui, param::folder_ops, param::all_bodies,
             param::setup_z_axis, param::entry_direction, param::find_best_drill, param::apply_feeds, param::notes},
            11};
}
inline constexpr auto drilling_for_dir_sig = drill_choice_sig("create_drilling_ops_for_dir", param::normal_holes);
inline constexpr auto tap_drills_for_dir_sig = drill_choice_sig("create_tap_drills_for_dir", param::tapped_holes);
inline constexpr auto tapping_for_dir_sig = drill_choice_sig("create_tapping_ops_for_dir", param::tapped_holes);
inline constexpr auto thread_milling_for_dir_sig =
    drill_choice_sig("create_thread_milling_ops_for_dir", param::tapped_holes);
inline constexpr pyglue::signature<17> bore_milling_for_dir_sig{
    "create_bore_milling_ops_for_dir",
    {param::bore_holes, param::setup, param::library, param::material_db, param::ui, param::folder_ops,
     param::all_bodies, param::setup_z_axis, param::entry_direction, param::bore_min_mm, param::bore_max_mm,
     param::rough_ratio, param::finish_ratio, param::stepover_ceiling, param::find_best_endmill, param::apply_feeds,
     param::notes},
    16};
inline constexpr pyglue::signature<11> chamfer_for_dir_sig{
    "create_chamfer_ops_for_dir",
    {param::all_holes_in_dir, param::spot_drill_tool, param::setup, param::material_db, param::ui, param::folder_ops,
     param::all_bodies, param::setup_z_axis, param::entry_direction, param::apply_feeds, param::notes},
    10};

}  // namespace multi_axis
