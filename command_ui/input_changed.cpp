// Fusion calls this for every change in the Borvane, Manage Materials and
// Machine Settings dialogs. In the Borvane dialog a check box shows or hides
// the inputs that belong to it; the other two dialogs hand the change to the
// module that built their page.
#include "dialogs.hpp"
#include "handlers.hpp"

#include <array>

namespace command_ui {

using namespace pyglue;

namespace {

struct dependent_inputs {
    found_input check_box;
    std::array<const char*, 2> inputs;  // null past the last
};

// Each check box of the Borvane dialog and the inputs whose visibility
// follows its value; their content stays when they hide.
constexpr std::array<dependent_inputs, 3> FOLLOWERS{{
    {BORVANE.bore_milling, {BORVANE.bore_min.id.text(), BORVANE.bore_max.id.text()}},
    {BORVANE.chamfer, {BORVANE.chamfer_dia.id.text(), nullptr}},
    {BORVANE.thread_cutting, {BORVANE.min_thread.id.text(), BORVANE.max_thread.id.text()}},
}};

// One change in a dialog, as the input-changed event gives it.
struct change {
    handle module;
    handle inputs;
    handle changed;
    handle ui;
};

void follow_check_box(const change& c) {
    const std::string changed_id = to_string(c.changed.attr("id"));
    for (const dependent_inputs& row : FOLLOWERS) {
        if (changed_id != row.check_box.id) continue;
        const object checked = c.changed.attr("value");
        for (const char* id : row.inputs) {
            if (id == nullptr) continue;
            const object input = item_by_id(c.inputs, id);
            if (!input.is_none()) input.set_attr("isVisible", checked);
        }
    }
}

// The page module's handle_input_changed, when that module loaded.
void hand_to_page(const change& c, name page_name) {
    const object page = optional_module(c.module, page_name);
    if (!page.is_none()) page.call_method("handle_input_changed", c.inputs, c.changed, c.ui);
}

struct change_of_command {
    name id_constant;
    void (*on_change)(const change&);
};

// Compared in this order; the first match acts. Hole Searcher has no
// input-changed handler.
constexpr std::array<change_of_command, 3> CHANGE_ACTIONS{{
    {"COMMAND_ID_DRILL", follow_check_box},
    {"COMMAND_ID_MATERIAL", [](const change& c) { hand_to_page(c, "manage_materials"); }},
    {"COMMAND_ID_SETTINGS", [](const change& c) { hand_to_page(c, "machine_settings"); }},
}};

void on_change(handle module, handle event_args, handle ui) {
    const object args = global(module, "adsk").attr("core").attr("InputChangedEventArgs").attr("cast")(event_args);
    const object changed = args.attr("input");
    const object command = changed.attr("parentCommand");
    if (!command.truthy()) return;
    const object inputs = command.attr("commandInputs");
    const object command_id = command.attr("parentCommandDefinition").attr("id");

    const object addin = addin_main_of(module);
    for (const change_of_command& entry : CHANGE_ACTIONS) {
        if (equal(command_id, global(addin, entry.id_constant)))
            return entry.on_change(change{module, inputs, changed, ui});
    }
}

}  // namespace

// notify(args): getting the user interface is outside the guard; a failure
// after it is shown in a message box and leaves the dialog open.
object input_changed(handle self, const arguments<1>& args) {
    const auto& [event_args] = args;
    const object module = module_of(self);
    const object ui = running_application(module).attr("userInterface");
    guard(catches::everything, [&] { on_change(module, event_args, ui); }, [&](const python_error& error) {
        if (ui.truthy()) show(ui, "Input Changed Failed:\n" + error.traceback_text());
    });
    return borrow(none());
}

}  // namespace command_ui
