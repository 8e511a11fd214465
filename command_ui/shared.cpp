/*
 * Helpers the three handlers share, each reaching into Python objects at call time: the handler's
 * module, the host application, message boxes, dialog inputs and new event handlers.
 */
#include "shared.hpp"

namespace command_ui {

using namespace pyglue;

// The module is looked up by name in sys.modules at each call, so the current entry is always
// returned.
object module_of(handle handler) {
    const object name = handler.attr("__class__").attr("__module__");
    return get_item(import("sys").attr("modules"), name);
}

object running_application(handle module) {
    return global(module, "adsk").attr("core").attr("Application").attr("get")();
}

void show(handle ui, std::string_view text) { ui.call_method("messageBox", text); }

void show(handle ui, std::string_view text, const char* title) { ui.call_method("messageBox", text, title); }

object item_by_id(handle inputs, const char* id) { return inputs.call_method("itemById", id); }

void attach_new_handler(handle module, handle command, name event, name class_name) {
    const object handler = global(module, class_name)();
    command.attr(event).call_method("add", handler);
    // Appending the handler to addin_main's `_handlers` keeps a reference to it beyond this call.
    append(global(addin_main_of(module), "_handlers"), handler);
}

}  // namespace command_ui
