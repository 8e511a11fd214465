#include "folders.hpp"

namespace command_ui {

using namespace pyglue;

namespace {

// How many operations and folders stand directly in the setup.
std::optional<long long> count_in(handle setup) {
    std::optional<long long> count;
    guard(catches::ordinary_errors, [&] { count = to_long(setup.attr("operations").attr("count")); },
          [](const python_error&) {});
    return count;
}

}  // namespace

family_folder::family_folder(const addin_calls& addin, handle setup, const std::string& name)
    : setup_(setup), count_before_(count_in(setup)), operations_(addin.folder_ops(setup, name)) {}

void family_folder::drop_if_left_empty() const {
    if (!count_before_) return;
    guard(catches::ordinary_errors, [&] {
        if (to_long(operations_.attr("count")) != 0) return;
        // The host appends what it adds: a folder the run made is the one
        // more item at the end, and it is this very folder.
        const object setup_operations = setup_.attr("operations");
        const long long count = to_long(setup_operations.attr("count"));
        if (count != *count_before_ + 1) return;
        const object made = setup_operations.call_method("item", count - 1);
        if (!equal(made.attr("operations"), operations_)) return;
        made.call_method("deleteMe");
    }, [](const python_error&) {});
}

}  // namespace command_ui
