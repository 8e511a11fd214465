// Fusion calls this for every change in the Borvane, Manage Materials and
// Machine Settings dialogs. In the Borvane dialog a check box shows or hides
// the inputs that belong to it; the other two dialogs hand the change to the
// module that built their page.
#include "handlers.hpp"

#include <array>

namespace command_ui {

using namespace pyglue;

namespace {

struct dependent_inputs {
    const char* check_box;
    std::array<const char*, 2> inputs;  // null past the last
};

// Each check box of the Borvane dialog and the inputs whose visibility
// follows its value; their content stays when they hide.
constexpr std::array<dependent_inputs, 3> FOLLOWERS{{
    {"createBoreMillingOps", {"boreMinDiaInput", "boreMaxDiaInput"}},
    {"createChamferOps", {"chamferSpotDrillDia", nullptr}},
    {"createThreadCuttingOps", {"minThreadCut", "maxThreadCut"}},
}};

void follow_check_box(handle inputs, handle changed) {
    const std::string changed_id = to_string(changed.attr("id"));
    for (const dependent_inputs& row : FOLLOWERS) {
        if (changed_id != row.check_box) continue;
        const object checked = changed.attr("value");
        for (const char* id : row.inputs) {
            if (id == nullptr) continue;
            const object input = item_by_id(inputs, id);
            if (!input.is_none()) input.set_attr("isVisible", checked);
        }
    }
}

// The page module's handle_input_changed, when that module loaded.
void hand_to_page(handle module, name page_name, handle inputs, handle changed, handle ui) {
    const object page = optional_module(module, page_name);
    if (!page.is_none()) page.call_method("handle_input_changed", inputs, changed, ui);
}

void on_change(handle module, handle event_args, handle ui) {
    const object args = global(module, "adsk").attr("core").attr("InputChangedEventArgs").attr("cast")(event_args);
    const object changed = args.attr("input");
    const object command = changed.attr("parentCommand");
    if (!command.truthy()) return;
    const object inputs = command.attr("commandInputs");
    const object command_id = command.attr("parentCommandDefinition").attr("id");

    const object addin = addin_main_of(module);
    if (equal(command_id, global(addin, "COMMAND_ID_DRILL"))) return follow_check_box(inputs, changed);
    if (equal(command_id, global(addin, "COMMAND_ID_MATERIAL")))
        return hand_to_page(module, "manage_materials", inputs, changed, ui);
    if (equal(command_id, global(addin, "COMMAND_ID_SETTINGS")))
        return hand_to_page(module, "machine_settings", inputs, changed, ui);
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
