// The addin_main services a Borvane run calls, by name. Each is looked up
// on addin_main at the call, so the run always sees the current binding.
#pragma once

#include "shared.hpp"

#include <optional>
#include <string_view>

namespace command_ui {

// What every setup-axis builder takes besides its hole list.
struct builder_call {
    handle setup;
    handle library;
    handle material_db;
    handle ui;
    object folder_ops;  // where the builder adds its operations
    handle notes;       // the run's list of what it leaves undone
};

class addin_calls {
public:
    explicit addin_calls(handle command_ui_module) : addin_(addin_main_of(command_ui_module)) {}

    object get_thread_db() const;
    object cam_context(handle app) const;
    object analyze_holes(handle setup, handle models, handle setup_z_axis, handle model_to_wcs, handle ui,
                         handle obstacles, handle notes) const;
    // The operation collection of the setup's folder of that name.
    object folder_ops(handle setup, std::string_view folder_name) const;

    object create_drilling_ops(handle holes, const builder_call& call) const;
    object create_tap_drills(handle holes, const builder_call& call) const;
    object create_tapping_ops(handle holes, const builder_call& call) const;
    object create_thread_milling_ops(handle holes, const builder_call& call) const;
    object create_bore_milling_ops(handle holes, double bore_min_mm, const std::optional<double>& bore_max_mm,
                                   const builder_call& call) const;
    object create_chamfer_ops(handle holes, handle spot_drill, const builder_call& call) const;

    // Handed to the per-direction builders, which call them themselves.
    object find_best_drill() const { return member("_find_best_drill"); }
    object find_best_endmill() const { return member("_find_best_endmill"); }
    object apply_feeds_and_speeds() const { return member("_apply_feeds_and_speeds"); }
    object member(pyglue::name global_name) const { return pyglue::global(addin_, global_name); }

private:
    object builder(pyglue::name builder_name, handle holes, const builder_call& call) const;
    object addin_;
};

// max: None for no upper limit.
object optional_number(const std::optional<double>& value);

}  // namespace command_ui
