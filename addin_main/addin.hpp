// What the files of addin_main share: the command table and the module
// functions that the method table lists.
#pragma once

#include "pyglue/pyglue.hpp"

#include <array>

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

object start_addin(handle module, const arguments<1>& args);
object stop_addin(handle module, const arguments<1>& args);

}  // namespace addin
