// Steps both Borvane runs take: what they read of the CAM context, the
// classification of a hole record, the chamfer spot drill, and the one
// collection of every operation the builders returned.
#pragma once

#include "addin_calls.hpp"
#include "classification.hpp"
#include "run.hpp"

#include <string>
#include <vector>

namespace command_ui {

family_options options_of(const run_parameters& run);

// A hole record's families: tapped ones by their thread's nominal diameter
// (ThreadRow [3], mm).
hole_families families_of(handle hole, const family_options& options);

// The CamContext's entries a run passes on, each read once.
class run_context {
public:
    run_context(handle module, const run_parameters& run);

    handle ui() const { return ui_; }
    handle setup_z_axis() const { return setup_z_axis_; }
    handle model_to_wcs() const { return model_to_wcs_; }
    handle models() const { return models_; }
    // A new list of the setup's fixtures: what the tool must not run into.
    object obstacles() const;
    // The tapping folder's name, as the dialog stored it.
    std::string tapping_label() const;
    // The setup-axis builders' arguments, adding to `folder_ops`.
    builder_call into(object folder_ops) const;

private:
    handle module_;
    const run_parameters& run_;
    object ui_, setup_z_axis_, model_to_wcs_, models_;
};

// A run's holes by family, in the analysis's order. The drilling and bore
// lists also hold, where its tapped hole stands, a record of each tapped
// hole's counterbore (its wider segments). What the run looks over once it
// is built: `tapped_counterbores`, those records whose hole a ticked family
// makes (its thread's, Drilling or Bore Milling), and `unticked_threads`,
// the designation of each tapped hole no family took while one that makes
// holes was ticked (Tapping unticked: a chamfer alone asks for no hole).
struct hole_lists {
    std::vector<object> drilling, tapping, thread_cut, bore_milling;
    std::vector<object> tapped_counterbores;
    std::vector<std::string> unticked_threads;
};
hole_lists classify(handle holes, const family_options& options);

// What the run looks over once every place of it is built.
// `places`: each tapped counterbore's place in the run (" for direction
// -Y"; empty along the setup's axis), by the same index.
struct to_look_over {
    std::vector<object> tapped_counterbores;
    std::vector<std::string> places;
    std::vector<std::string> unticked_threads;
    void gather(const hole_lists& lists, const std::string& place = {});
};

// Tells in the run's notes, once the builders are done, what they left
// undone: each tapped hole no family took, by its thread; once per
// diameter, every counterbore of a tapped hole that none of the run's deep
// drills or bore passes cut, as the builders noted them (centre drills and
// tap drills cut no counterbore); every counterbore of a plain hole its
// drilling left uncut, and every diameter drilled only with a smaller
// drill, unless a bore pass cut it; a counterbore's seat left coned by its
// drill's point stays told unless a bore pass made it flat; and, when an
// operation was left out for want of its tool, the library's tools whose
// diameter could not be read. The report says each once. A groove the analysis told of stays in
// the report only when an operation of the run cut the hole above it: of
// a hole the run did not touch, what lies below the groove is no news.
void tell_after_building(const run_parameters& run, const to_look_over& holes);

// The bore pre-check: at least one hole of the list reaches the minimum
// with its entry diameter.
bool has_qualifying_bore(const std::vector<object>& holes, double bore_min_mm);

class collected_operations;

// The four families of the setup-axis holes, in their fixed order, each
// with its folder and builders. `bore_precheck`: no bore folder for a list
// in which no hole reaches the minimum (3+2 mode).
void build_setup_axis_families(const addin_calls& addin, const run_parameters& run, const run_context& context,
                               const hole_lists& lists, bool bore_precheck, collected_operations& created);

// The spot drill of the chamfer diameter, asked of the library once per
// run, at the first chamfer, and shared by every place that has one. A
// library without one is told once, in a box. A spot drill the search
// stopped at but could not read may well be the one: each chamfer it would
// have made is told in the run's report as left out.
class chamfer_tool {
public:
    explicit chamfer_tool(const run_parameters& run) : run_(run) {}

    // The tool, or None when the library has no fitting spot drill or the
    // search could not read one.
    object get();
    // After get() gave None: whether the chamfer over `holes` was left out,
    // the search having stopped at a spot drill it could not read, and a
    // mouth of the holes would have taken the one asked for.
    bool left_out_over(handle holes) const;
    // Tells it in the run's report, `name` with its diameter and place.
    void tell_left_out(const std::string& name) const;
    // The diameter asked for, in cm, for the caller's name.
    double diameter_cm() const { return run_.chamfer_dia_mm / 10.0; }

private:
    const run_parameters& run_;
    bool looked_up_ = false;
    bool unread_ = false;
    object tool_;
};

// The chamfers' names in each set of builders, before the diameter, as the
// builders name them.
inline constexpr const char* SETUP_AXIS_CHAMFER = "Chamfer (G82) \u00f8";
inline constexpr const char* DIRECTION_CHAMFER = "Chamfer \u00f8";

// Every operation the run's builders kept, in the order kept, as each
// builder noted it in the run's notes: asking the host to list a result
// costs host calls, and a fault there would lose operations that stand. A
// builder that notes nothing (one put in its place) is taken at its
// result's word.
class collected_operations {
public:
    // `notes`: the run's list; what it holds so far is no builder's.
    explicit collected_operations(handle notes);
    // Takes what the builder call that gave `builder_result` kept; called
    // right after each call, before any other builder's.
    void add(handle builder_result);
    const std::vector<object>& operations() const { return operations_; }

private:
    handle notes_;
    Py_ssize_t read_;  // the notes before this one are taken
    std::vector<object> operations_;
};

}  // namespace command_ui
