// Fusion calls this when the user starts one of the four commands: every
// command gets a new execute handler, and its dialog is built. Hole
// Searcher, Manage Materials and Machine Settings hand their page to the
// module that owns it, or say that the module is missing.
#include "dialogs.hpp"
#include "handlers.hpp"

#include <array>

namespace command_ui {

using namespace pyglue;

namespace {

void add_logo(const dialog& d, const char* id, const char* file) {
    const object path = global(d.module, "os").attr("path");
    d.inputs.call_method("addImageCommandInput", id, "",
                         path.attr("join")(global(addin_main_of(d.module), "RESOURCES_DIR"), file));
}

void add_missing_module_box(const dialog& d, const char* text) {
    d.inputs.call_method("addTextBoxCommandInput", "error", "", text, 2, true);
}

// The page of an outside module, or the box saying it is missing.
void add_page(const dialog& d, name module_name, const char* missing_text) {
    const object page = optional_module(d.module, module_name);
    if (page.is_none()) return add_missing_module_box(d, missing_text);
    page.call_method("create_ui", d.inputs, d.app);
}

void build_searcher_dialog(const dialog& d) {
    const object searcher = optional_module(d.module, "hole_searcher");
    if (searcher.is_none()) return add_missing_module_box(d, "Error: hole_searcher not found.");
    add_logo(d, "searcherLogoImage", "iconSearch.png");
    searcher.call_method("create_ui", d.inputs, d.app);
    d.command.set_attr("okButtonText", string("Close"));
    d.command.set_attr("isCancelButtonDisplayed", boolean(false));
}

void build_materials_dialog(const dialog& d) {
    add_logo(d, "materialLogoImage", "IconMat.png");
    attach_new_handler(d.module, d.command, "inputChanged", "InputChangedHandler");
    d.command.set_attr("okButtonText", string("Save and Close"));
    add_page(d, "manage_materials", "Error: manage_materials not found.");
}

void build_settings_dialog(const dialog& d) {
    attach_new_handler(d.module, d.command, "inputChanged", "InputChangedHandler");
    d.command.set_attr("okButtonText", string("Save Settings"));
    add_page(d, "machine_settings", "Error: machine_settings not found.");
}

struct dialog_of_command {
    name id_constant;
    void (*build)(const dialog&);
};

// Compared in this order; the first match builds its dialog.
constexpr std::array<dialog_of_command, 4> DIALOGS{{
    {"COMMAND_ID_DRILL", build_borvane_dialog},
    {"COMMAND_ID_SEARCH", build_searcher_dialog},
    {"COMMAND_ID_MATERIAL", build_materials_dialog},
    {"COMMAND_ID_SETTINGS", build_settings_dialog},
}};

void build_dialog(handle module, handle args) {
    const object command = args.attr("command");
    const object inputs = command.attr("commandInputs");
    const object command_id = command.attr("parentCommandDefinition").attr("id");
    const object app = running_application(module);
    const object ui = app.attr("userInterface");
    attach_new_handler(module, command, "execute", "CommandExecuteHandler");

    const object addin = addin_main_of(module);
    for (const dialog_of_command& entry : DIALOGS) {
        if (equal(command_id, global(addin, entry.id_constant)))
            return entry.build(dialog{module, command, inputs, app, ui});
    }
}

}  // namespace

// notify(args): a failure is reported in a message box when there is a
// user interface to show it; a failure while reporting reaches the host.
object command_created(handle self, const arguments<1>& args) {
    const auto& [event_args] = args;
    const object module = module_of(self);
    guard(catches::everything, [&] { build_dialog(module, event_args); }, [&](const python_error& error) {
        const object app = running_application(module);
        const object ui = app.truthy() ? app.attr("userInterface") : object();
        if (ui && ui.truthy()) show(ui, "Command Created Failed:\n" + error.traceback_text());
    });
    return borrow(none());
}

}  // namespace command_ui
