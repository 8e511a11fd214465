// Deletes the operations whose toolpath generation failed, after a run has
// generated them, and says which ones went.
#include "pyglue/pyglue.hpp"

#include <vector>

namespace {

using namespace pyglue;

// Shown in place of an error text the host would not give.
constexpr const char* unreadable_error_text = "(ไม่สามารถดึง error message ได้)";

struct failed_operation {
    object operation;
    object name;
    object error_text;
};

void ignore(const python_error&) {}

void log_failure(const python_error& failure) {
    guard(catches::ordinary_errors, [&] {
        const object app = import("adsk.core").attr("Application").attr("get")();
        if (app.truthy()) app.attr("log")("[op_cleanup] check_and_clean failed:\n" + failure.traceback_text());
    }, ignore);
}

object error_text_of(handle operation) {
    object text;
    guard(catches::ordinary_errors, [&] { text = operation.attr("error"); },
          [&](const python_error&) { text = string(unreadable_error_text); });
    return text;
}

// One pass over the document's operations, before anything is deleted, so
// the host's collection is never changed while it is being walked. With
// `created` given, only the run's own operations are candidates: the user's
// failed operations elsewhere in the document are theirs to keep. The
// membership test comes after the error test, as comparing host objects
// costs host calls and failed operations are few.
std::vector<failed_operation> find_failed(handle cam, handle created) {
    const object candidates = created.is_none() ? object() : list_from(created);
    std::vector<failed_operation> failed;
    for (const object& operation : iterate(cam.attr("allOperations"))) {
        guard(catches::ordinary_errors, [&] {
            if (!operation.attr("hasError").truthy()) return;
            if (candidates && !contains(candidates, operation)) return;
            object error_text = error_text_of(operation);
            failed.push_back({operation, operation.attr("name"), std::move(error_text)});
        }, ignore);
    }
    return failed;
}

object check_and_clean(handle, const arguments<2>& args) {
    const handle cam = args[0];
    const handle created = args[1];
    object deleted = new_list();
    guard(catches::ordinary_errors, [&] {
        for (const failed_operation& op : find_failed(cam, created)) {
            guard(catches::ordinary_errors, [&] {
                op.operation.call_method("deleteMe");
                append(deleted, tuple_of(op.name, op.error_text));
            }, ignore);
        }
    }, log_failure);
    return deleted;
}

constexpr signature<2> check_and_clean_sig{"check_and_clean", {"cam", "created_operations"}, 1};

void exec_module(handle module) {
    import("adsk.cam");
    set_global(module, "adsk", import("adsk"));
    set_global(module, "traceback", import("traceback"));
}

method_def methods[] = {
    method<check_and_clean_sig, check_and_clean>(
        "Deletes the run's operations whose toolpath failed; gives their (name, error) pairs."),
    end_of_methods,
};

}  // namespace

PYGLUE_MODULE(op_cleanup, methods, exec_module)
