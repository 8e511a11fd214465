// Registering the add-in's commands and panel with Fusion, and removing them.
#include "addin.hpp"

namespace addin {
namespace {

using namespace pyglue;

// Shown by start when the module global materials is not truthy, which happens when loading bound
// it to None.
constexpr const char* MATERIALS_NOT_LOADED_TEXT =
    "BORVANE Load Error: Could not load 'materials'.\nPlease ensure it is in the same folder as the Add-In.";

// The one-argument form shows the text with the message box's default title; the other passes a
// title as well.
void show(handle ui, const std::string& text) { ui.call_method("messageBox", text); }
void show(handle ui, const char* text, const char* title) { ui.call_method("messageBox", text, title); }

// Reports a failure of the whole start or stop, when there is a user
// interface to report it in.
auto report_failure(const object& ui, const char* heading) {
    // The lambda holds ui by reference, so it sees whatever start or stop assigned before failing;
    // if the failure came before that assignment, ui is still empty and nothing is shown.
    return [&ui, heading](const python_error& error) {
        // The first test rules out an empty object, so truthy is only asked of a real one.
        if (ui && ui.truthy()) show(ui, heading + error.traceback_text());
    };
}

// A missing id gives back an object that is not truthy, which every caller tests for.
object item_by_id(handle collection, const char* id) { return collection.call_method("itemById", id); }

// A missing item is skipped, so stop can run after a start that never made that item.
void delete_if_found(handle collection, const char* id) {
    const object item = item_by_id(collection, id);
    if (item.truthy()) item.call_method("deleteMe");
}

// A start after an unfinished stop must not leave two definitions per id.
std::array<object, COMMANDS.size()> fresh_definitions(handle module, handle definitions) {
    // Stale definitions left by an interrupted stop are cleared first, so the lookup below
    // normally finds nothing and a new button is added.
    for (const command& c : COMMANDS) delete_if_found(definitions, c.id);
    // Each button's icon folder is RESOURCES_DIR joined with the command id.
    const object join = global(module, "os").attr("path").attr("join");
    const object resources = global(module, "RESOURCES_DIR");
    // Indexed like COMMANDS, so show_buttons can pair definitions[i] with COMMANDS[i].id.
    std::array<object, COMMANDS.size()> made;
    for (size_t i = 0; i < COMMANDS.size(); ++i) {
        const command& c = COMMANDS[i];
        made[i] = item_by_id(definitions, c.id);
        if (!made[i].truthy())
            made[i] = definitions.call_method("addButtonDefinition", c.id, c.name, c.description, join(resources, c.id));
    }
    return made;
}

void connect_created_handler(handle module, const std::array<object, COMMANDS.size()>& definitions) {
    // One handler instance serves every command definition.
    const object handler = import("command_ui").attr("CommandCreatedEventHandler")();
    for (const object& definition : definitions) definition.attr("commandCreated").call_method("add", handler);
    // The module's _handlers list keeps a reference to the handler; stop_addin replaces that list
    // with an empty one.
    append(global(module, "_handlers"), handler);
}

void show_buttons(handle panel, const std::array<object, COMMANDS.size()>& definitions) {
    const object controls = panel.attr("controls");
    for (size_t i = 0; i < COMMANDS.size(); ++i) {
        object control = item_by_id(controls, COMMANDS[i].id);
        // An existing control is reused rather than added twice; only truthy controls are made
        // visible.
        if (!control.truthy()) control = controls.call_method("addCommand", definitions[i]);
        if (control.truthy()) control.set_attr("isVisible", boolean(true));
    }
}

// ui is an out-parameter so the failure reporter in start_addin can use it.
void start(handle module, object& ui) {
    ui = running_application(module).attr("userInterface");
    // Stops before any definition is made, so a missing materials module leaves no buttons behind.
    if (!global(module, "materials").truthy()) return show(ui, MATERIALS_NOT_LOADED_TEXT, "Load Error");

    const auto definitions = fresh_definitions(module, ui.attr("commandDefinitions"));
    connect_created_handler(module, definitions);

    const object workspace = item_by_id(ui.attr("workspaces"), WORKSPACE_ID);
    if (!workspace.truthy()) return show(ui, "Could not find 'CAMEnvironment' workspace.", "Start-up Error");
    const object tab = item_by_id(workspace.attr("toolbarTabs"), MILLING_TAB_ID);
    // Without the milling tab the panel goes on the workspace's own toolbar panels.
    const object panels = tab.truthy() ? tab.attr("toolbarPanels") : workspace.attr("toolbarPanels");
    if (!panels.truthy()) return show(ui, "Could not find target 'toolbarPanels'.", "Start-up Error");

    object panel = item_by_id(panels, PANEL_ID);
    // A new panel takes ADDIN_NAME as its label.
    if (!panel.truthy()) panel = panels.call_method("add", PANEL_ID, ADDIN_NAME);
    if (panel.truthy()) show_buttons(panel, definitions);
}

void delete_panel_from(handle panels) {
    if (panels.truthy()) delete_if_found(panels, PANEL_ID);
}

void stop(handle module, object& ui) {
    ui = running_application(module).attr("userInterface");
    // Rebinding the list drops the references to the handlers made at start.
    set_global(module, "_handlers", new_list());

    const object definitions = ui.attr("commandDefinitions");
    for (const command& c : COMMANDS) delete_if_found(definitions, c.id);

    const object workspace = item_by_id(ui.attr("workspaces"), WORKSPACE_ID);
    // Without the workspace only the command definitions are removed.
    if (!workspace.truthy()) return;
    const object tab = item_by_id(workspace.attr("toolbarTabs"), MILLING_TAB_ID);
    // The panel is removed from both places because start may have put it under the tab or under
    // the workspace.
    if (tab.truthy()) delete_panel_from(tab.attr("toolbarPanels"));
    delete_panel_from(workspace.attr("toolbarPanels"));
}

}  // namespace

// The single argument is ignored; every error is caught and reported, and Python always gets None
// back.
object start_addin(handle module, const arguments<1>&) {
    object ui;
    guard(catches::everything, [&] { start(module, ui); }, report_failure(ui, "Failed to run Add-In:\n"));
    return borrow(none());
}

object stop_addin(handle module, const arguments<1>&) {
    object ui;
    guard(catches::everything, [&] { stop(module, ui); }, report_failure(ui, "Failed to stop Add-In:\n"));
    return borrow(none());
}

}  // namespace addin
