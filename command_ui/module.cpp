// Loading command_ui: the modules the commands need, and the three event
// handler classes Fusion calls.
#include "handlers.hpp"

namespace command_ui {
namespace {

using namespace pyglue;

// Binds the global to None when import_if_present finds nothing, so the commands check is_none
// instead of the load failing.
void bind_optional(handle module, name global_name, const char* module_name) {
    const object found = import_if_present(module_name);
    set_global(module, global_name, found ? handle(found) : none());
}

// One handler class to define: its Python name, its adsk.core base class and its method table.
struct handler_class {
    const char* name;
    const char* base;
    method_def* methods;
};

// The submodules are imported before the global adsk is bound, so that adsk.core, adsk.fusion and
// adsk.cam are reachable as attributes of the package; the modules imported plainly must load, the
// optional ones may be None.
void exec_module(handle module) {
    import("adsk.core");
    import("adsk.fusion");
    import("adsk.cam");
    set_global(module, "adsk", import("adsk"));
    for (const char* name : {"traceback", "time", "os"}) set_global(module, string(name), import(name));
    const object core = import("adsk.core");
    set_global(module, "ValueInput", core.attr("ValueInput"));
    set_global(module, "addin_main", import("addin_main"));

    // Each global takes the name the commands look up, so multi_axis is reached as hole_3x2.
    bind_optional(module, "hole_searcher", "hole_searcher");
    bind_optional(module, "manage_materials", "manage_materials");
    bind_optional(module, "hole_3x2", "multi_axis");
    bind_optional(module, "machine_settings", "machine_settings");
    bind_optional(module, "op_cleanup", "op_cleanup");
    set_global(module, "materials", import("materials"));

    // Each class is made with this module's name as its module and bound as a global under its own
    // name.
    const object module_name = global(module, "__name__");
    for (const handler_class& c : {handler_class{"InputChangedHandler", "InputChangedEventHandler", input_changed_methods},
                                   handler_class{"CommandCreatedEventHandler", "CommandCreatedEventHandler",
                                                 command_created_methods},
                                   handler_class{"CommandExecuteHandler", "CommandEventHandler", execute_methods}})
        set_global(module, string(c.name), define_class(core.attr(string(c.base)), c.name, module_name, c.methods));
}

// No functions are exported: the module offers only the globals exec_module sets.
method_def no_functions[] = {end_of_methods};

}  // namespace
}  // namespace command_ui

PYGLUE_MODULE(command_ui, command_ui::no_functions, command_ui::exec_module)
