#include "builders.hpp"

namespace addin {

using namespace pyglue;

namespace {

// The setup-axis builders tell the user what they skip and abandon a thread
// they cannot write whole; thread milling has no catch-all (the run reports
// its errors).
constexpr camsteps::traits axis_traits{
    .centre_drill_plain = "Center Drill (Normal Holes)",
    .centre_drill_tapped = "Center Drill (Tapped Holes)",
    .chamfer = "Chamfer (G82) \u00f8",
    .drilling_failed = "CAM Operation (Normal Drill) Failed:\n",
    .tap_drill_failed = "CAM Operation (Tap Drill) Failed:\n",
    .tapping_failed = "CAM Operation (Tapping) Failed:\n",
    .thread_milling_failed = nullptr,
    .bore_milling_failed = "CAM Operation (Bore Milling) Failed:\n",
    .chamfer_failed = "CAM Operation (Chamfer) Failed:\n",
    .nominal_from_designation = true,
    .tells_shortfalls = true,
    .thread_milling_needs_tap_face = false,
    .strict_thread_parameters = true,
};

}  // namespace

axis_policy::axis_policy(handle module) : policy(axis_traits), module_(module) {}

tool_choice axis_policy::drill(handle library, double cm) const {
    return find_best_drill(library, number(cm), none());
}

// The bore diameter does not change the choice.
tool_choice axis_policy::end_mill(handle library, double max_cm, std::optional<double>) const {
    return find_best_endmill(library, number(max_cm));
}

void axis_policy::feeds(handle input, handle tool, handle material_db, const char* operation_type, handle ui,
                        std::optional<double> thread_pitch_mm) const {
    apply_feeds_and_speeds(input, tool, material_db, string(operation_type), ui, thread_pitch_mm);
}

void axis_policy::warn(handle ui, const std::string& fact, const std::string& skipped) const {
    ui.call_method("messageBox", "Warning: " + fact + ". Skipping " + skipped + ".");
}

camsteps::bore_limits bore_limits(handle module, handle min_mm, handle max_mm) {
    return {borrow(min_mm), borrow(max_mm), global(module, "ROUGH_TOOL_RATIO"), global(module, "FINISH_TOOL_RATIO"),
            global(module, "STEPOVER_CEILING")};
}

}  // namespace addin
