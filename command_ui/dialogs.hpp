// The four commands' dialogs, built when the user starts a command.
#pragma once

#include "shared.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace command_ui {

// Shown when the Borvane dialog opens without a local tool library, and
// again when OK is pressed in such a dialog.
inline constexpr const char* NO_TOOL_LIBRARY_TEXT =
    "CRITICAL: No Local Tool Libraries (.json) found.\nPlease check your library path:\n"
    "...\\Autodesk\\CAM360\\libraries\\Local";
inline constexpr const char* MATERIAL_TABLE_EMPTY_TEXT =
    "CRITICAL: Failed to load 'materials' or Material DB is empty.";
// What the Borvane dialog says in place of its inputs, and again on OK,
// when there is nothing to make holes in.
inline constexpr const char* NO_DOCUMENT_TEXT =
    "No document is open: open a part and activate a CAM setup to make its holes.";
inline constexpr const char* NO_CAM_PRODUCT_TEXT =
    "This document has no manufacturing data: create a CAM setup to make its holes.";
// OK in a Borvane dialog that failed while it was being built.
inline constexpr const char* NOT_BUILT_TEXT =
    "This Borvane dialog was not built completely: close it and start Borvane again.";

// An input only shown: nobody reads it again.
struct shown_input {
    const char* id;
};
// An input the execute handler finds among the dialog's inputs by its id.
struct found_input {
    const char* id;
};
// An input kept in addin_main's `_commandInputs` under its id when the
// dialog opens; the execute handler reads it from there.
struct kept_input {
    pyglue::name id;
};
// A text kept in `_commandInputs` under its key; no input of the dialog.
// Read with `fallback` where the key is missing.
struct kept_text {
    pyglue::name key;
    const char* fallback;
};

// The Borvane dialog: every input in the order of creation, and the texts
// kept beside them.
struct borvane_dialog_table {
    kept_text display_units{"_display_units", "mm"};
    shown_input logo{"logoImage"};
    // In place of every input below when there is no document to work on.
    shown_input what_is_missing{"whatIsMissing"};
    kept_input material{"materialPreset"};
    kept_input library{"toolLibrary"};
    found_input drilling{"createNormalDrillingOps"};
    found_input thread_cutting{"createThreadCuttingOps"};
    kept_input min_thread{"minThreadCut"};
    kept_input max_thread{"maxThreadCut"};
    // Under the thread lists, only when the thread table cannot fill them.
    shown_input thread_table_unusable{"threadTableUnusable"};
    // A dialog built whole but for this text names the folder by the metric
    // label, as every run before the text was kept did.
    kept_text tapping_label{"_tapping_label", "Tapping (H6)"};
    found_input tapping{"createTappingOps"};
    found_input bore_milling{"createBoreMillingOps"};
    kept_input bore_min{"boreMinDiaInput"};
    kept_input bore_max{"boreMaxDiaInput"};
    found_input chamfer{"createChamferOps"};
    kept_input chamfer_dia{"chamferSpotDrillDia"};
    found_input every_direction{"enable3plus2"};  // only when multi_axis loaded

    // The keys of `_commandInputs` a dialog built whole holds, in the order
    // the dialog keeps them: a dialog cut short holds those before the stop.
    // The tapping label is kept between them but not needed: a dialog cut
    // short before it lacks the keys after it as well.
    constexpr std::array<pyglue::name, 8> needed_keys() const {
        return {display_units.key, material.id, library.id, min_thread.id, max_thread.id,
                bore_min.id, bore_max.id, chamfer_dia.id};
    }
};
inline constexpr borvane_dialog_table BORVANE;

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

// The thread designations the dialog offers, by nominal diameter; none,
// and the sentence naming the thread table, where it cannot give them.
struct offered_threads {
    std::vector<object> designations;
    std::optional<std::string> unusable;
};
offered_threads threads_to_offer(handle addin);

// Why a Borvane run has nothing to work on: no document, or one without
// manufacturing data; nothing when both are there.
std::optional<std::string_view> missing_for_borvane(handle app);

}  // namespace command_ui
