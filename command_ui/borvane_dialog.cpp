// The Borvane dialog: material, tool library, operation choices, the range
// of threads to mill, bore and chamfer sizes and, when multi_axis loaded,
// the 3+2 option. The inputs the execute handler reads by name are kept in
// addin_main's `_commandInputs`; the check boxes it finds by id.
#include "dialog_values.hpp"
#include "dialogs.hpp"

#include "camsteps/records.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace command_ui {

using namespace pyglue;
namespace values = dialog_values;

namespace {

constexpr const char* MATERIAL_TABLE_EMPTY_TEXT = "CRITICAL: Failed to load 'materials' or Material DB is empty.";
constexpr const char* DEFAULT_MATERIAL = "AL6061 (Al-Mg-Si)";

class borvane_inputs {
public:
    borvane_inputs(const dialog& d, handle kept)
        : inputs_(d.inputs),
          kept_(kept),
          style_(global(d.module, "adsk").attr("core").attr("DropDownStyles").attr("TextListDropDownStyle")) {}

    object drop_down(const char* id, const char* label) const {
        return inputs_.call_method("addDropDownCommandInput", id, label, style_);
    }
    object check_box(const char* id, std::string_view label) const {
        return inputs_.call_method("addBoolValueInput", id, label, true, "", false);
    }
    object text(const char* id, const std::string& label, const std::string& initial) const {
        return inputs_.call_method("addStringValueInput", id, label, initial);
    }
    // Kept for the execute handler under `key`.
    void keep(name key, handle value) const { set_item(kept_, key, value); }

private:
    handle inputs_;
    handle kept_;
    object style_;
};

void add_item(handle drop_down_items, handle name, bool selected) {
    drop_down_items.call_method("add", name, selected, "");
}

// Selects the first item when nothing else was.
void select_first(handle drop_down_items) {
    if (to_long(drop_down_items.attr("count")) >= 1)
        drop_down_items.call_method("item", 0).set_attr("isSelected", boolean(true));
}

// A mapping's keys in the interpreter's string order (by code point, which
// is the byte order of their UTF-8 text).
std::vector<object> sorted_names(handle mapping) {
    std::vector<std::pair<std::string, object>> named;
    for (const object& key : iterate(mapping)) named.emplace_back(to_string(key), key);
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<object> names;
    for (auto& [text, key] : named) names.push_back(std::move(key));
    return names;
}

// The thread table's designations by nominal diameter (ThreadRow [3], mm),
// equal diameters keeping the table's order. Each designation's diameter
// is looked up in a table fetched afresh for it, as the table depends on
// the active document. A diameter that is no number sorts last.
std::vector<object> designations_by_nominal_diameter(handle addin) {
    std::vector<std::pair<double, object>> keyed;
    for (const object& designation : iterate(global(addin, "get_thread_db")())) keyed.emplace_back(0.0, designation);
    for (auto& [nominal_mm, designation] : keyed)
        nominal_mm = camsteps::thread_row(get_item(global(addin, "get_thread_db")(), designation)).nominal_mm();
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (std::isnan(a.first)) return false;
        return std::isnan(b.first) || a.first < b.first;
    });
    std::vector<object> designations;
    for (auto& [nominal_mm, designation] : keyed) designations.push_back(std::move(designation));
    return designations;
}

void close_instead_of_cancel(handle command) { command.set_attr("cancelButtonText", string("Close")); }

void add_material_list(const borvane_inputs& in, handle table) {
    const object materials = in.drop_down("materialPreset", "Material Preset");
    const object items = materials.attr("listItems");
    bool matched = false;
    for (const object& name : sorted_names(table)) {
        const bool is_default = to_string(name) == DEFAULT_MATERIAL;
        matched = matched || is_default;
        add_item(items, name, is_default);
    }
    if (!matched) select_first(items);
    in.keep("materialPreset", materials);
}

void add_library_list(const borvane_inputs& in, handle libraries) {
    const object list = in.drop_down("toolLibrary", "Tool Library");
    const object items = list.attr("listItems");
    for (const object& name : sorted_names(libraries)) add_item(items, name, false);
    select_first(items);
    in.keep("toolLibrary", list);
}

void add_thread_range(const dialog& d, const borvane_inputs& in, std::string_view unit) {
    const object smallest = in.drop_down("minThreadCut", "Min Thread Cut Size");
    const object largest = in.drop_down("maxThreadCut", "Max Thread Cut Size");
    const object smallest_items = smallest.attr("listItems");
    const object largest_items = largest.attr("listItems");
    const std::string_view preset = values::thread_preset(unit);
    for (const object& designation : designations_by_nominal_diameter(addin_main_of(d.module))) {
        add_item(smallest_items, designation, to_string(designation).find(preset) != std::string::npos);
        add_item(largest_items, designation, false);
    }
    // The largest thread: the last item, when the table gave any.
    const long long count = to_long(largest_items.attr("count"));
    if (count > 0) largest_items.call_method("item", count - 1).set_attr("isSelected", boolean(true));
    for (const object& list : {smallest, largest}) list.set_attr("isVisible", boolean(false));
    in.keep("minThreadCut", smallest);
    in.keep("maxThreadCut", largest);
}

void add_hidden_text(const borvane_inputs& in, name id, const std::string& label, const std::string& initial) {
    const object field = in.text(id.text(), label, initial);
    field.set_attr("isVisible", boolean(false));
    in.keep(id, field);
}

}  // namespace

void build_borvane_dialog(const dialog& d) {
    attach_new_handler(d.module, d.command, "inputChanged", "InputChangedHandler");
    const object addin = addin_main_of(d.module);
    const object kept = new_dict();
    set_global(addin, "_commandInputs", kept);
    const object unit_text = d.app.attr("activeProduct").attr("unitsManager").attr("defaultLengthUnits");
    set_item(kept, "_display_units", unit_text);
    const borvane_inputs in(d, kept);

    const object path = global(d.module, "os").attr("path");
    d.inputs.call_method("addImageCommandInput", "logoImage", "",
                         path.attr("join")(global(addin, "RESOURCES_DIR"), "icon.png"));

    const object table = global(d.module, "materials").call_method("get_merged_material_db");
    if (!table.truthy()) {
        show(d.ui, MATERIAL_TABLE_EMPTY_TEXT);
        return close_instead_of_cancel(d.command);
    }
    add_material_list(in, table);

    const object libraries = global(addin, "_get_local_tool_libraries")(d.ui);
    set_global(addin, "_tool_lib_paths", libraries);
    if (!libraries.truthy()) {
        show(d.ui, NO_TOOL_LIBRARY_TEXT);
        return close_instead_of_cancel(d.command);
    }
    add_library_list(in, libraries);

    in.check_box("createNormalDrillingOps", "Drilling");
    in.check_box("createThreadCuttingOps", "Thread Cutting");
    const std::string unit = to_string(unit_text);
    add_thread_range(d, in, unit);

    const std::string_view tapping = values::tapping_label(unit);
    in.keep("_tapping_label", string(tapping));
    in.check_box("createTappingOps", tapping);
    in.check_box("createBoreMillingOps", "Bore Milling");

    const double bore_min_mm = to_double(global(addin, "BORE_MIN_DIA_MM"));
    add_hidden_text(in, "boreMinDiaInput", values::min_bore_label(unit), values::min_bore_default(bore_min_mm, unit));
    add_hidden_text(in, "boreMaxDiaInput", values::max_bore_label(unit), "");

    in.check_box("createChamferOps", "Chamfer 45\u00b0 (G82)");
    add_hidden_text(in, "chamferSpotDrillDia", values::chamfer_label(unit), "");

    if (!optional_module(d.module, "hole_3x2").is_none()) in.check_box("enable3plus2", "3+2 Axis (All Directions)");
}

}  // namespace command_ui
