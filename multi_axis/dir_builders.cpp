// The operation builders of one tilted direction: the kit's recipes with
// this module's policy. Tool choice and cutting data are addin_main's,
// passed in as callables; every input's tool axis is tilted to the
// direction before its faces are set, and an input whose axis could not be
// tilted is not added; every created operation gets its heights; each
// builder catches every error of its body.
#include "builders.hpp"

#include "camsteps/builders/kit.hpp"

namespace multi_axis {

using namespace pyglue;
using camsteps::tool_choice;

namespace {

constexpr camsteps::traits direction_traits{
    .centre_drill_plain = "Center Drill",
    .centre_drill_tapped = "Center Drill (Tap)",
    .chamfer = "Chamfer \u00f8",
    .drilling_failed = "3+2 Drilling Failed:\n",
    .tap_drill_failed = "3+2 Tap Drill Failed:\n",
    .tapping_failed = "3+2 Tapping Failed:\n",
    .thread_milling_failed = "3+2 Thread Milling Failed:\n",
    .bore_milling_failed = "3+2 Bore Milling Failed:\n",
    .chamfer_failed = "3+2 Chamfer Failed:\n",
    .nominal_from_designation = false,
    .tells_shortfalls = false,
    .thread_milling_needs_tap_face = true,
    .strict_thread_parameters = false,
};

// What the caller passes about the direction and addin_main's choices.
struct direction {
    handle all_bodies, setup_z_axis, entry_direction;
};
struct callables {
    handle find_best_drill, find_best_endmill, apply_feeds;
};

class direction_policy final : public camsteps::policy {
public:
    direction_policy(handle module, const direction& d, const callables& c, handle notes)
        : policy(direction_traits), module_(module), direction_(d), callables_(c), notes_(notes) {}

    tool_choice drill(handle library, double cm) const override {
        auto [tool, diameter_cm] = unpack<2>(callables_.find_best_drill(library, cm));
        return {std::move(tool), std::move(diameter_cm)};
    }

    // The bore diameter is passed only for the roughing tool; the finishing
    // call leaves the callable's own default.
    tool_choice end_mill(handle library, double max_cm, std::optional<double> bore_cm) const override {
        const object choice = bore_cm ? callables_.find_best_endmill(library, max_cm, *bore_cm)
                                      : callables_.find_best_endmill(library, max_cm);
        auto [tool, diameter_cm] = unpack<2>(choice);
        return {std::move(tool), std::move(diameter_cm)};
    }

    // A tapping's thread pitch is an extra argument, given by its name; the
    // five every call takes then go by the names of addin_main's function.
    void feeds(handle input, handle tool, handle material_db, const char* operation_type, handle ui,
               std::optional<double> thread_pitch_mm) const override {
        if (!thread_pitch_mm) {
            callables_.apply_feeds(input, tool, material_db, operation_type, ui);
            return;
        }
        call_by_keyword(callables_.apply_feeds, {{"opIn", input},
                                                 {"tool", tool},
                                                 {"material_db", material_db},
                                                 {"operation_type", operation_type},
                                                 {"ui", ui},
                                                 {"thread_pitch_mm", *thread_pitch_mm}});
    }

    std::string diameter(double cm) const override {
        const object dia_cm = number(cm);
        return to_string(fmt_dia(module_, {dia_cm}));
    }

    // On the console, as this module speaks; a direction's builders run once
    // per direction, so each line says which one it is about. (The builder
    // also puts the warning in the run's report.)
    void warn(handle, const std::string& fact, const std::string& skipped) const override {
        console("Warning: " + fact + ". Skipping " + skipped + " for direction " + str_of(direction_.entry_direction) +
                ".");
    }

    // The direction as its folders name it.
    std::string place() const override {
        return " for direction " + axis_label(items_of(direction_.entry_direction));
    }

    // One tool axis for every input of the call: along the first hole
    // (exactly: its direction is rounded), whether or not that hole gets an
    // operation, given by its orientation
    // face when that is a plane square to it, else by such a plane of the
    // bodies. Without one the direction's operations are left out, told
    // once: a cone or a round chosen as the Z axis tilts the tool off the
    // hole, as far as its normal turns. The setup's own axis serves only a
    // hole along it within the tool axis tolerance: a direction that merely
    // rounds near it is a hole a hair off it, tilted like any other. A hole
    // face that cannot be read fails the builder.
    bool begin(handle holes) override {
        const bool near_setup_axis = along_setup_axis(module_, direction_.entry_direction, direction_.setup_z_axis);
        if (near_setup_axis && length(holes) == 0) return true;
        tilted_ = true;
        const camsteps::hole_record first(get_index(holes, 0));
        const vec3 direction = items_of(direction_.entry_direction);
        const vec3 hole_axis = normalized(xyz_of(get_index(first.all_faces(), 0).attr("geometry").attr("axis")));
        const vec3 out = dot(hole_axis, direction) < 0 ? camsteps::opposite(hole_axis) : hole_axis;
        if (near_setup_axis) {
            const vec3 setup_z = xyz_of(direction_.setup_z_axis);
            tilted_ = !lies_along(out, setup_z) && !lies_along(out, camsteps::opposite(setup_z));
            if (!tilted_) return true;
        }
        // The direction names its first hole's axis: a record that says
        // otherwise gives no axis to trust.
        if (lies_along(out, direction, rounded_direction_tolerance_deg))
            z_ = tool_axis_for(module_, direction_.all_bodies, first.orientation_face(), out);
        if (z_) return true;
        console("Warning: No face for direction " + str_of(direction_.entry_direction));
        notes_.add(camsteps::direction_left_out{camsteps::axis_fault::no_square_face, place()});
        return false;
    }

    oriented orient(handle input) const override {
        if (!tilted_) return oriented::yes;
        switch (tilt_tool_axis(module_, input, [&] { return z_; })) {
            case tilt::done: return oriented::yes;
            case tilt::off_axis:
                notes_.add(camsteps::direction_left_out{camsteps::axis_fault::read_otherwise, place()});
                return notes_.list() ? oriented::told : oriented::not_set;
            case tilt::not_set:
            case tilt::no_face: break;
        }
        return oriented::not_set;
    }

private:
    handle module_;
    direction direction_;
    callables callables_;
    camsteps::run_notes notes_;
    bool tilted_ = false;
    std::optional<tool_axis> z_;
};

}  // namespace

object create_drilling_ops_for_dir(handle module, const arguments<12>& args) {
    const auto& [normal_holes, setup, mainLib, material_db, ui, folder_ops, all_bodies, setup_z_axis, entry_direction,
                 _find_best_drill_fn, _apply_feeds_fn, notes] = args;
    direction_policy policy(module, {all_bodies, setup_z_axis, entry_direction},
                            {_find_best_drill_fn, none(), _apply_feeds_fn}, notes);
    const camsteps::builder_args call{policy, setup, mainLib, material_db, ui, folder_ops, notes};
    return camsteps::run_builder(direction_traits.drilling_failed, call, [&](const camsteps::builder& b) {
        return camsteps::drilling_ops(b, normal_holes);
    });
}

object create_tap_drills_for_dir(handle module, const arguments<12>& args) {
    const auto& [tapped_holes, setup, mainLib, material_db, ui, folder_ops, all_bodies, setup_z_axis, entry_direction,
                 _find_best_drill_fn, _apply_feeds_fn, notes] = args;
    direction_policy policy(module, {all_bodies, setup_z_axis, entry_direction},
                            {_find_best_drill_fn, none(), _apply_feeds_fn}, notes);
    const camsteps::builder_args call{policy, setup, mainLib, material_db, ui, folder_ops, notes};
    return camsteps::run_builder(direction_traits.tap_drill_failed, call, [&](const camsteps::builder& b) {
        return camsteps::tap_drill_ops(b, tapped_holes);
    });
}

// The drill choice decides, as for the tap drills, whether the core hole
// takes the tap.
object create_tapping_ops_for_dir(handle module, const arguments<12>& args) {
    const auto& [tapped_holes, setup, mainLib, material_db, ui, folder_ops, all_bodies, setup_z_axis, entry_direction,
                 _find_best_drill_fn, _apply_feeds_fn, notes] = args;
    direction_policy policy(module, {all_bodies, setup_z_axis, entry_direction},
                            {_find_best_drill_fn, none(), _apply_feeds_fn}, notes);
    const camsteps::builder_args call{policy, setup, mainLib, material_db, ui, folder_ops, notes};
    return camsteps::run_builder(direction_traits.tapping_failed, call, [&](const camsteps::builder& b) {
        return camsteps::tapping_ops(b, tapped_holes);
    });
}

// The drill choice gives the core hole the thread mill has to enter.
object create_thread_milling_ops_for_dir(handle module, const arguments<12>& args) {
    const auto& [tapped_holes, setup, mainLib, material_db, ui, folder_ops, all_bodies, setup_z_axis, entry_direction,
                 _find_best_drill_fn, _apply_feeds_fn, notes] = args;
    direction_policy policy(module, {all_bodies, setup_z_axis, entry_direction},
                            {_find_best_drill_fn, none(), _apply_feeds_fn}, notes);
    const camsteps::builder_args call{policy, setup, mainLib, material_db, ui, folder_ops, notes};
    return camsteps::run_builder(direction_traits.thread_milling_failed, call, [&](const camsteps::builder& b) {
        return camsteps::thread_milling_ops(b, tapped_holes);
    });
}

object create_bore_milling_ops_for_dir(handle module, const arguments<17>& args) {
    const auto& [bore_holes, setup, mainLib, material_db, ui, folder_ops, all_bodies, setup_z_axis, entry_direction,
                 bore_min_mm, bore_max_mm, rough_ratio, finish_ratio, stepover_ceiling, _find_best_endmill_fn,
                 _apply_feeds_fn, notes] = args;
    direction_policy policy(module, {all_bodies, setup_z_axis, entry_direction},
                            {none(), _find_best_endmill_fn, _apply_feeds_fn}, notes);
    const camsteps::bore_limits limits{borrow(bore_min_mm), borrow(bore_max_mm), borrow(rough_ratio),
                                       borrow(finish_ratio), borrow(stepover_ceiling)};
    const camsteps::builder_args call{policy, setup, mainLib, material_db, ui, folder_ops, notes};
    return camsteps::run_builder(direction_traits.bore_milling_failed, call, [&](const camsteps::builder& b) {
        return camsteps::bore_milling_ops(b, bore_holes, limits);
    });
}

// Takes no tool library: the run's spot drill comes in chosen.
object create_chamfer_ops_for_dir(handle module, const arguments<11>& args) {
    const auto& [all_holes_in_dir, spot_drill_tool, setup, material_db, ui, folder_ops, all_bodies, setup_z_axis,
                 entry_direction, _apply_feeds_fn, notes] = args;
    direction_policy policy(module, {all_bodies, setup_z_axis, entry_direction}, {none(), none(), _apply_feeds_fn},
                            notes);
    const camsteps::builder_args call{policy, setup, none(), material_db, ui, folder_ops, notes};
    return camsteps::run_builder(direction_traits.chamfer_failed, call, [&](const camsteps::builder& b) {
        return camsteps::chamfer_ops(b, all_holes_in_dir, spot_drill_tool);
    });
}

}  // namespace multi_axis
