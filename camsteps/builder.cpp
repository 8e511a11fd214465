#include "kit.hpp"

namespace camsteps {

using namespace pyglue;

builder::builder(policy& policy, handle setup, handle library, handle material_db, handle ui, handle folder_ops,
                 handle notes)
    : policy_(policy), setup_(setup), library_(library), material_db_(material_db), ui_(ui), folder_ops_(folder_ops),
      notes_(notes), result_(new_collection()) {}

object builder::input(const char* strategy, handle tool, const std::string& name) const {
    if (!setup_operations_) setup_operations_ = setup_.attr("operations");
    return new_input(setup_operations_, strategy, tool, name);
}

void builder::feeds(handle input, handle tool, const char* operation_type) const {
    policy_.feeds(input, tool, material_db_, operation_type, ui_);
}

object builder::add(handle input) const { return add_operation(folder_ops_, input, result_); }

void builder::report(const std::string& text) const {
    if (traits().tells_shortfalls) ui_.call_method("messageBox", text);
}

}  // namespace camsteps
