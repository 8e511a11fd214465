#include "steps.hpp"

namespace camsteps {

using namespace pyglue;

namespace {
object core() { return import("adsk.core"); }
}  // namespace

object new_collection() { return core().attr("ObjectCollection").attr("create")(); }

object text_value(std::string_view text) { return core().attr("ValueInput").attr("createByString")(text); }

object real_value(double value) { return core().attr("ValueInput").attr("createByReal")(value); }

object query_tools(handle library, std::initializer_list<criterion> criteria) {
    const object query = library.call_method("createQuery");
    const object query_criteria = query.attr("criteria");
    for (const criterion& c : criteria) query_criteria.call_method("add", c.name, c.value);
    return query.call_method("execute");
}

object first_tool(handle results) {
    if (!results.truthy()) return object();
    return get_index(results, 0).attr("tool");
}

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

void select_faces(handle params, const char* name, handle faces) {
    params.call_method("itemByName", name).attr("value").set_attr("value", faces);
}

checked_write write_checked(handle params, const char* name, std::string_view expression) {
    const object parameter = params.call_method("itemByName", name);
    if (!parameter.truthy()) return checked_write::missing;
    const object text = string(expression);
    parameter.set_attr("expression", text);
    return equal(parameter.attr("expression"), text) ? checked_write::taken : checked_write::dropped;
}

checked_write select_checked(handle params, const char* name, handle faces) {
    const object parameter = params.call_method("itemByName", name);
    if (!parameter.truthy()) return checked_write::missing;
    const object value = parameter.attr("value");
    value.set_attr("value", faces);
    const object selected = value.attr("value");
    return selected.truthy() && length(selected) == length(faces) ? checked_write::taken : checked_write::dropped;
}

void apply_heights_from_settings(handle operation) {
    guard(catches::everything, [&] {
        const object settings = import("machine_settings").call_method("get_current_settings");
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
    if (!operation.truthy()) return object();
    apply_heights_from_settings(operation);
    return operation;
}

object add_operation(handle folder_ops, handle input, handle result) {
    object operation = create_operation(folder_ops, input);
    if (operation) result.call_method("add", operation);
    return operation;
}

}  // namespace camsteps
