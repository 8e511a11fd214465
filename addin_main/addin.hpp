// What the files of addin_main share: the command table and the module
// functions that the method table lists.
#pragma once

#include "camsteps/builders/steps.hpp"
#include "pyglue/pyglue.hpp"

#include <array>
#include <optional>
#include <string>

namespace camsteps {
class reach_test;
}

namespace addin {

using pyglue::arguments;
using pyglue::handle;
using pyglue::object;

inline constexpr const char* ADDIN_NAME = "BORVANE";
inline constexpr const char* PANEL_ID = "KestromToolsPanel_v1";
inline constexpr const char* WORKSPACE_ID = "CAMEnvironment";
inline constexpr const char* MILLING_TAB_ID = "CAMMillingTab";

struct command {
    const char* id_constant;
    const char* id;
    const char* name_constant;
    const char* name;
    const char* description_constant;
    const char* description;
};

// In the order the commands are registered and shown on the panel.
inline constexpr std::array<command, 4> COMMANDS{{
    {"COMMAND_ID_DRILL", "KestromTools_Drill_v1", "COMMAND_NAME_DRILL", "Borvane", "COMMAND_DESC_DRILL",
     "Automatically finds holes and creates drilling/tapping/boring/milling operations."},
    {"COMMAND_ID_SEARCH", "KestromTools_Search_v1", "COMMAND_NAME_SEARCH", "Hole Searcher", "COMMAND_DESC_SEARCH",
     "Scans the active setup and provides a summary report of all drillable holes."},
    {"COMMAND_ID_MATERIAL", "KestromTools_Material_v1", "COMMAND_NAME_MATERIAL", "Manage Materials",
     "COMMAND_DESC_MATERIAL", "Add, edit, or delete custom material presets."},
    {"COMMAND_ID_SETTINGS", "KestromTools_Settings_v1", "COMMAND_NAME_SETTINGS", "Machine Settings",
     "COMMAND_DESC_SETTINGS", "Configure machine limits (clearance, retract height, max spindle speed & feed)."},
}};

// The running application, through the module's own `adsk` binding.
object running_application(handle module);

// What the active document's length unit decides.
object thread_table(handle module, handle app);
// The same, and whether the unit was read with the table it asks for: when
// it was not, the metric table stands in for a table the unit did not
// decide (an inch table that could not be loaded included).
struct unit_thread_table {
    object table;
    bool unit_read;
};
unit_thread_table thread_table_by_unit(handle module, handle app);
std::string diameter_text(handle module, double dia_cm);

bool is_hole_accessible(const camsteps::reach_test& reach, handle top_center, handle entry_dir, handle all_bodies,
                        handle obstacles);

// A tool and the diameter (cm) to treat as its own; (None, 0) for no tool,
// (None, None) when the library could not be read far enough to say.
using camsteps::tool_choice;
tool_choice find_best_drill(handle library, handle target_cm, handle max_cm);
tool_choice find_best_endmill(handle library, handle max_dia_cm);

// `thread_pitch_mm`: a tapping's thread pitch, which holds its speed to the
// machine's feed limit; without it the tap's own stated pitch does.
void apply_feeds_and_speeds(handle input, handle tool, handle material_db, handle operation_type, handle ui,
                            std::optional<double> thread_pitch_mm = std::nullopt);

// Module functions, as the method table lists them.
object get_thread_db(handle module, const arguments<1>& args);
object fmt_dia(handle module, const arguments<1>& args);
object get_local_tool_libraries(handle module, const arguments<1>& args);
object find_active_setup(handle module, const arguments<1>& args);
object get_folder_ops_list(handle module, const arguments<2>& args);
object get_feed_for_dia_py(handle module, const arguments<2>& args);
object apply_heights_py(handle module, const arguments<1>& args);
object find_best_drill_py(handle module, const arguments<3>& args);
object find_best_endmill_py(handle module, const arguments<3>& args);
object apply_feeds_and_speeds_py(handle module, const arguments<6>& args);
object get_cam_context(handle module, const arguments<1>& args);
object is_hole_accessible_py(handle module, const arguments<4>& args);
object analyze_all_holes(handle module, const arguments<7>& args);
object notes_report(handle module, const arguments<1>& args);
object create_drilling_ops(handle module, const arguments<7>& args);
object create_tap_drills(handle module, const arguments<7>& args);
object create_tapping_ops(handle module, const arguments<7>& args);
object create_thread_milling_ops(handle module, const arguments<7>& args);
object create_bore_milling_ops(handle module, const arguments<9>& args);
object create_chamfer_ops(handle module, const arguments<7>& args);
object start_addin(handle module, const arguments<1>& args);
object stop_addin(handle module, const arguments<1>& args);

}  // namespace addin
