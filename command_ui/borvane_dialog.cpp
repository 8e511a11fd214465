// The Borvane dialog: material, tool library, operation choices, the range
// of threads to mill, bore and chamfer sizes and, when multi_axis loaded,
// the 3+2 option. The inputs the execute handler reads by name are kept in
// addin_main's `_commandInputs`; the check boxes it finds by id.
#include "dialog_values.hpp"
#include "dialogs.hpp"

#include "camsteps/records/records.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace command_ui {

using namespace pyglue;
namespace values = dialog_values;

namespace {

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
    // Kept for the execute handler.
    void keep(kept_input input, handle value) const { set_item(kept_, input.id, value); }
    void keep(kept_text text, handle value) const { set_item(kept_, text.key, value); }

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

// The thread table as get_thread_db gives it now; one it cannot read ends
// the offer, naming it.
object thread_table_now(handle addin) {
    object table;
    guard(catches::ordinary_errors, [&] { table = global(addin, "get_thread_db")(); }, [](const python_error&) {
        throw camsteps::unusable_thread_table(camsteps::missing_thread_table_text());
    });
    return table;
}

// The thread table's designations by nominal diameter (ThreadRow [3], mm),
// equal diameters keeping the table's order. Each designation's diameter
// is looked up in a table fetched afresh for it, as the table depends on
// the active document. A diameter that is a number but no size (NaN)
// sorts last; a table, or a row, that cannot give them throws
// unusable_thread_table with the sentence naming it.
std::vector<object> designations_by_nominal_diameter(handle addin) {
    using camsteps::unusable_thread_table;
    using camsteps::unusable_thread_table_text;
    std::vector<std::pair<double, object>> keyed;
    const object table = thread_table_now(addin);
    bool read = true;
    guard(catches::ordinary_errors, [&] {
        for (const object& designation : iterate(table)) {
            read = read && is_str(designation);
            keyed.emplace_back(0.0, designation);
        }
    }, [&](const python_error&) { read = false; });
    if (!read) throw unusable_thread_table(unusable_thread_table_text(table, camsteps::no_thread_table));
    if (keyed.empty()) throw unusable_thread_table(unusable_thread_table_text(table, camsteps::no_thread_designations));
    for (auto& [nominal_mm, designation] : keyed) {
        const object fresh = thread_table_now(addin);
        object row;
        guard(catches::ordinary_errors, [&] { row = get_item(fresh, designation); }, [&](const python_error&) {
            throw unusable_thread_table(unusable_thread_table_text(fresh, camsteps::no_thread_table));
        });
        // The band first, as the analysis reads a row: a row that is no
        // ThreadRow at all is named as the run would name it.
        const camsteps::thread_row thread(row);
        std::string_view lacking = camsteps::no_tap_hole_band;
        guard(catches::ordinary_errors, [&] {
            (void)thread.band_low_mm();
            (void)thread.band_high_mm();
            lacking = camsteps::no_nominal_diameter;
            nominal_mm = thread.nominal_mm();
        }, [&](const python_error&) {
            throw unusable_thread_table(
                unusable_thread_table_text(fresh, camsteps::thread_row_fault(designation, lacking)));
        });
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (std::isnan(a.first)) return false;
        return std::isnan(b.first) || a.first < b.first;
    });
    std::vector<object> designations;
    for (auto& [nominal_mm, designation] : keyed) designations.push_back(std::move(designation));
    return designations;
}

void close_instead_of_cancel(handle command) { command.set_attr("cancelButtonText", string("Close")); }

void add_logo(const dialog& d) {
    const object path = global(d.module, "os").attr("path");
    d.inputs.call_method("addImageCommandInput", BORVANE.logo.id, "",
                         path.attr("join")(global(addin_main_of(d.module), "RESOURCES_DIR"), "icon.png"));
}

// The dialog holds only the logo and one sentence on what is missing; OK
// says it again.
void say_what_is_missing(const dialog& d, std::string_view missing) {
    add_logo(d);
    d.inputs.call_method("addTextBoxCommandInput", BORVANE.what_is_missing.id, "", missing, 2, true);
    close_instead_of_cancel(d.command);
}

void add_material_list(const borvane_inputs& in, handle table) {
    const object materials = in.drop_down(BORVANE.material.id.text(), "Material Preset");
    const object items = materials.attr("listItems");
    bool matched = false;
    for (const object& name : sorted_names(table)) {
        const bool is_default = to_string(name) == DEFAULT_MATERIAL;
        matched = matched || is_default;
        add_item(items, name, is_default);
    }
    if (!matched) select_first(items);
    in.keep(BORVANE.material, materials);
}

void add_library_list(const borvane_inputs& in, handle libraries) {
    const object list = in.drop_down(BORVANE.library.id.text(), "Tool Library");
    const object items = list.attr("listItems");
    for (const object& name : sorted_names(libraries)) add_item(items, name, false);
    select_first(items);
    in.keep(BORVANE.library, list);
}

// Without threads to offer, both lists stay empty and greyed, and the
// sentence naming the table stands under them: drilling, bores and
// chamfers do not need the list, and OK with Thread Cutting says it again.
void add_thread_range(const dialog& d, const borvane_inputs& in, std::string_view unit) {
    const object smallest = in.drop_down(BORVANE.min_thread.id.text(), "Min Thread Cut Size");
    const object largest = in.drop_down(BORVANE.max_thread.id.text(), "Max Thread Cut Size");
    const object smallest_items = smallest.attr("listItems");
    const object largest_items = largest.attr("listItems");
    const std::string_view preset = values::thread_preset(unit);
    const offered_threads offered = threads_to_offer(addin_main_of(d.module));
    for (const object& designation : offered.designations) {
        add_item(smallest_items, designation, to_string(designation).find(preset) != std::string::npos);
        add_item(largest_items, designation, false);
    }
    // The largest thread: the last item, when the table gave any.
    const long long count = to_long(largest_items.attr("count"));
    if (count > 0) largest_items.call_method("item", count - 1).set_attr("isSelected", boolean(true));
    for (const object& list : {smallest, largest}) {
        list.set_attr("isVisible", boolean(false));
        if (offered.unusable) list.set_attr("isEnabled", boolean(false));
    }
    in.keep(BORVANE.min_thread, smallest);
    in.keep(BORVANE.max_thread, largest);
    if (offered.unusable)
        d.inputs.call_method("addTextBoxCommandInput", BORVANE.thread_table_unusable.id, "", *offered.unusable, 3,
                             true);
}

void add_hidden_text(const borvane_inputs& in, kept_input input, const std::string& label,
                     const std::string& initial) {
    const object field = in.text(input.id.text(), label, initial);
    field.set_attr("isVisible", boolean(false));
    in.keep(input, field);
}

}  // namespace

offered_threads threads_to_offer(handle addin) {
    try {
        return {designations_by_nominal_diameter(addin), std::nullopt};
    } catch (const camsteps::unusable_thread_table& table) {
        return {{}, table.what()};
    }
}

std::optional<std::string_view> missing_for_borvane(handle app) {
    const object document = app.attr("activeDocument");
    if (!document.truthy()) return NO_DOCUMENT_TEXT;
    const object cam = document.attr("products").call_method("itemByProductType", "CAMProductType");
    if (!cam.truthy()) return NO_CAM_PRODUCT_TEXT;
    return std::nullopt;
}

void build_borvane_dialog(const dialog& d) {
    attach_new_handler(d.module, d.command, "inputChanged", "InputChangedHandler");
    const object addin = addin_main_of(d.module);
    const object kept = new_dict();
    set_global(addin, "_commandInputs", kept);
    if (const auto missing = missing_for_borvane(d.app)) return say_what_is_missing(d, *missing);
    const object unit_text = d.app.attr("activeProduct").attr("unitsManager").attr("defaultLengthUnits");
    set_item(kept, BORVANE.display_units.key, unit_text);
    const borvane_inputs in(d, kept);
    add_logo(d);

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

    in.check_box(BORVANE.drilling.id, "Drilling");
    in.check_box(BORVANE.thread_cutting.id, "Thread Cutting");
    const std::string unit = to_string(unit_text);
    add_thread_range(d, in, unit);

    const std::string_view tapping = values::tapping_label(unit);
    in.keep(BORVANE.tapping_label, string(tapping));
    in.check_box(BORVANE.tapping.id, tapping);
    in.check_box(BORVANE.bore_milling.id, "Bore Milling");

    const double bore_min_mm = to_double(global(addin, "BORE_MIN_DIA_MM"));
    add_hidden_text(in, BORVANE.bore_min, values::min_bore_label(unit), values::min_bore_default(bore_min_mm, unit));
    add_hidden_text(in, BORVANE.bore_max, values::max_bore_label(unit), "");

    in.check_box(BORVANE.chamfer.id, "Chamfer 45\u00b0 (G82)");
    add_hidden_text(in, BORVANE.chamfer_dia, values::chamfer_label(unit), "");

    if (!optional_module(d.module, "hole_3x2").is_none())
        in.check_box(BORVANE.every_direction.id, "3+2 Axis (All Directions)");
}

}  // namespace command_ui
