// The four commands' dialogs, built when the user starts a command.
#pragma once

#include "shared.hpp"

namespace command_ui {

// Shown when the Borvane dialog opens without a local tool library, and
// again when OK is pressed in such a dialog.
inline constexpr const char* NO_TOOL_LIBRARY_TEXT =
    "CRITICAL: No Local Tool Libraries (.json) found.\nPlease check your library path:\n"
    "...\\Autodesk\\CAM360\\libraries\\Local";

// The command being started, as the command-created event gives it.
struct dialog {
    handle module;
    handle command;
    handle inputs;
    handle app;
    handle ui;
};

// The Borvane dialog; rebinds addin_main's `_commandInputs` and
// `_tool_lib_paths` to what this opening made.
void build_borvane_dialog(const dialog& d);

}  // namespace command_ui
