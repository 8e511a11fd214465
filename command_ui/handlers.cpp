// Fusion calls handler.notify(args) for every event it delivers.
#include "handlers.hpp"

namespace command_ui {

using namespace pyglue;

namespace {
constexpr signature<1> notify_sig{"notify", {"args"}, 1};
}  // namespace

PyMethodDef input_changed_methods[] = {method<notify_sig, input_changed>(), end_of_methods};
PyMethodDef command_created_methods[] = {method<notify_sig, command_created>(), end_of_methods};
PyMethodDef execute_methods[] = {method<notify_sig, execute>(), end_of_methods};

}  // namespace command_ui
