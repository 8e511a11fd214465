// Fusion calls handler.notify(args) for every event it delivers.
#include "handlers.hpp"

namespace command_ui {

using namespace pyglue;

namespace {
// The one signature the three tables share: a single parameter, args, which each handler receives
// as its event arguments.
constexpr signature<1> notify_sig{"notify", {"args"}, 1};
}  // namespace

// Each table holds just a notify method bound to the instance and closed by end_of_methods;
// module.cpp gives each table to the class it defines on the matching adsk.core base.
method_def input_changed_methods[] = {
    method<notify_sig, input_changed, bound_to::instance>("Reacts to a changed input of a command dialog."),
    end_of_methods};
method_def command_created_methods[] = {
    method<notify_sig, command_created, bound_to::instance>("Builds the dialog of the command Fusion created."),
    end_of_methods};
method_def execute_methods[] = {
    method<notify_sig, execute, bound_to::instance>("Runs the command when the user presses OK."),
    end_of_methods};

}  // namespace command_ui
