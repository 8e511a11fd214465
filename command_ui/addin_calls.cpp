/*
 * Each run call is forwarded to a function of the add-in's main module, fetched by name through
 * member at every call. The positional order here must match each Python function's signature. The
 * builders share one argument pack, builder_call, whose fields are spread into the positions each
 * helper expects.
 */
#include "addin_calls.hpp"

namespace command_ui {

using namespace pyglue;

// An empty optional becomes a borrowed None, so a missing bore maximum reaches Python as no upper
// limit; a set value becomes a new number.
object optional_number(const std::optional<double>& value) { return value ? number(*value) : borrow(none()); }

object addin_calls::get_thread_db() const { return member("get_thread_db")(); }

object addin_calls::cam_context(handle app) const { return member("_helper_get_cam_context")(app); }

object addin_calls::analyze_holes(handle setup, handle models, handle setup_z_axis, handle model_to_wcs, handle ui,
                                  handle obstacles, handle notes) const {
    // obstacles and notes go by keyword; the other five arguments go by position.
    const object keywords = new_dict();
    set_item(keywords, "obstacles", obstacles);
    set_item(keywords, "notes", notes);
    return member("_helper_analyze_all_holes").call(tuple_of(setup, models, setup_z_axis, model_to_wcs, ui), keywords);
}

object addin_calls::folder_ops(handle setup, std::string_view folder_name) const {
    return member("_get_folder_ops_list")(setup, folder_name);
}

// Shared by the four builders whose helpers take the same seven positions: holes, setup, library,
// material_db, ui, folder_ops, notes.
object addin_calls::builder(name builder_name, handle holes, const builder_call& call) const {
    return member(builder_name)(holes, call.setup, call.library, call.material_db, call.ui, call.folder_ops,
                                call.notes);
}

object addin_calls::create_drilling_ops(handle holes, const builder_call& call) const {
    return builder("_helper_create_drilling_ops", holes, call);
}

object addin_calls::create_tap_drills(handle holes, const builder_call& call) const {
    return builder("_helper_create_tap_drills", holes, call);
}

object addin_calls::create_tapping_ops(handle holes, const builder_call& call) const {
    return builder("_helper_create_tapping_ops", holes, call);
}

object addin_calls::create_thread_milling_ops(handle holes, const builder_call& call) const {
    return builder("_helper_create_thread_milling_ops", holes, call);
}

object addin_calls::create_bore_milling_ops(handle holes, double bore_min_mm, const std::optional<double>& bore_max_mm,
                                            const builder_call& call) const {
    // The bore limits sit between material_db and ui, unlike the shared builder order.
    return member("_helper_create_bore_milling_ops")(holes, call.setup, call.library, call.material_db, bore_min_mm,
                                                     optional_number(bore_max_mm), call.ui, call.folder_ops, call.notes);
}

object addin_calls::create_chamfer_ops(handle holes, handle spot_drill, const builder_call& call) const {
    // The spot drill comes right after the holes, and no library is passed.
    return member("_helper_create_chamfer_ops")(holes, spot_drill, call.setup, call.material_db, call.ui,
                                                call.folder_ops, call.notes);
}

}  // namespace command_ui
