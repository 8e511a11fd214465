/*
 * Carries out the shared builder steps against the host's objects: each write that matters is read
 * back, because the host may drop it silently. write_checked and select_checked turn a write into
 * one of the checked_write outcomes. create_operation adds an input and then gives the new
 * operation heights from the machine settings, and gathered builds the collection the run
 * generates.
 */
#include "camsteps/builders/steps.hpp"

#include "camsteps/readback/meaning.hpp"
#include "camsteps/readback/selection_check.hpp"

#include <string>

namespace camsteps {

using namespace pyglue;

object new_collection() { return import("adsk.core").attr("ObjectCollection").attr("create")(); }

// A falsy read-back means the host did not take the tool, even though the assignment itself raised
// no error.
bool set_tool(handle input, handle tool) {
    input.set_attr("tool", tool);
    return input.attr("tool").truthy();
}

void write(handle params, const char* name, std::string_view expression) {
    params.call_method("itemByName", name).set_attr("expression", string(expression));
}

bool write_if_present(handle params, const char* name, std::string_view expression) {
    const object parameter = params.call_method("itemByName", name);
    if (parameter.is_none()) return false;
    parameter.set_attr("expression", string(expression));
    return true;
}

checked_write write_checked(handle params, const char* name, std::string_view expression) {
    const object parameter = params.call_method("itemByName", name);
    // This tests truthiness, whereas write_if_present tests only for None, so a falsy parameter
    // object also counts as missing.
    if (!parameter.truthy()) return checked_write::missing;
    parameter.set_attr("expression", string(expression));
    const object read_back = parameter.attr("expression");
    // A read-back that is not a string counts as dropped, even if it would mean the same.
    return is_str(read_back) && means_the_same(expression, to_string(read_back)) ? checked_write::taken
                                                                                 : checked_write::dropped;
}

checked_write select_checked(handle params, const char* name, handle faces, object* read_back) {
    const object parameter = params.call_method("itemByName", name);
    if (!parameter.truthy()) return checked_write::missing;
    // The faces go into the parameter value's own value attribute, so that is where they are read
    // back from.
    const object value = parameter.attr("value");
    value.set_attr("value", faces);
    const object selected = value.attr("value");
    if (read_back) *read_back = selected;
    // An empty read-back is dropped, even when the list of faces given was empty.
    return selected.truthy() && holds_every(selected, faces) ? checked_write::taken : checked_write::dropped;
}

bool name_input(handle input, const std::string& name) {
    const object wanted = string(name);
    // At most two writes are made before the name is treated as not taken.
    for (int attempt = 0; attempt < 2; ++attempt) {
        input.set_attr("displayName", wanted);
        if (equal(input.attr("displayName"), wanted)) return true;
    }
    return false;
}

void apply_heights_from_settings(handle operation) {
    guard(catches::everything, [&] {
        const object settings = import("machine_settings").call_method("get_current_settings");
        // When a key is absent, the defaults are 50 mm clearance and 10 mm retract.
        const object clearance = settings.call_method("get", "clearance_height_mm", 50.0);
        const object retract = settings.call_method("get", "retract_height_mm", 10.0);
        const object params = operation.attr("parameters");
        write_if_present(params, "clearanceHeight_mode", "'from stock top'");
        write_if_present(params, "clearanceHeight_offset", str_of(clearance) + " mm");
        write_if_present(params, "retractHeight_mode", "'from stock top'");
        write_if_present(params, "retractHeight_offset", str_of(retract) + " mm");
    }, [](const python_error&) {});
}

object create_operation(handle folder_ops, handle input) {
    object operation = folder_ops.call_method("add", input);
    // When the host's add gives a falsy answer, no heights are written and the caller receives an
    // empty object.
    if (!operation.truthy()) return object();
    apply_heights_from_settings(operation);
    return operation;
}

bool gather(handle collection, handle operation) {
    bool taken = false;
    guard(catches::ordinary_errors, [&] { taken = collection.call_method("add", operation).truthy(); },
          [](const python_error&) {});
    return taken;
}

object gathered(const std::vector<object>& operations) {
    object collection;
    guard(catches::ordinary_errors, [&] { collection = new_collection(); }, [](const python_error&) {});
    // Both an empty object and None mean that no collection exists.
    if (!collection || collection.is_none()) return object();
    for (const object& operation : operations)
        if (!gather(collection, operation)) return object();
    return collection;
}

}  // namespace camsteps
