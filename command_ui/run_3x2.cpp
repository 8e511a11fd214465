// The Borvane run in every direction (3+2 mode): multi_axis finds the holes
// and splits them by entry direction. Holes along the setup's Z axis are
// made as in the run along the setup's axis, those entered from below only
// when they open towards the tool as well; each tilted direction, numbered
// from 1 in sorted order, gets folders of its own, named after its number
// and label, filled by the per-direction builders. The analysis hands over
// the axis it read for each hole: the split and the directions hold to it,
// so that every tool axis lies along each of its holes, not along a
// rounded direction near them.
#include "addin_calls.hpp"
#include "classification.hpp"
#include "folders.hpp"
#include "from_below.hpp"
#include "run.hpp"
#include "run_steps.hpp"

#include "camsteps/reading/geometry.hpp"
#include "camsteps/records/records.hpp"
#include "multi_axis/signatures.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace command_ui {

using namespace pyglue;
namespace param = multi_axis::param;

namespace {

// The per-direction builders of multi_axis, looked up on the module at
// each call and called by parameter name, with the arguments every one of
// them takes besides its own.
class direction_builders {
public:
    direction_builders(handle hole_3x2, const run_parameters& run, const run_context& context, handle all_bodies)
        : hole_3x2_(hole_3x2), run_(run), context_(context), all_bodies_(all_bodies) {}

    void start(handle direction, handle folder_ops) {
        direction_ = direction;
        folder_ops_ = borrow(folder_ops);
    }

    // A builder that takes its tools from the run's library.
    object call(name builder, std::vector<keyword> own) const {
        own.push_back({param::library, run_.library});
        return without_library(builder, std::move(own));
    }

    // A builder whose tool comes ready, as the chamfers' spot drill.
    object without_library(name builder, std::vector<keyword> own) const {
        for (keyword& shared : std::vector<keyword>{{param::setup, run_.setup}, {param::material_db, run_.material_db},
                                                    {param::ui, context_.ui()}, {param::folder_ops, folder_ops_},
                                                    {param::all_bodies, all_bodies_},
                                                    {param::setup_z_axis, context_.setup_z_axis()},
                                                    {param::entry_direction, direction_}, {param::notes, run_.notes}})
            own.push_back(std::move(shared));
        return call_by_keyword(hole_3x2_.attr(builder), own);
    }

private:
    handle hole_3x2_;
    const run_parameters& run_;
    const run_context& context_;
    handle all_bodies_;
    handle direction_;
    object folder_ops_;
};

// The setup-axis holes; what the run looks over once every direction is
// built gathers theirs.
void build_setup_axis_holes(const addin_calls& addin, const run_parameters& run, const run_context& context,
                            handle wcs_holes, chamfer_tool& chamfer, collected_operations& created,
                            to_look_over& look_over) {
    const hole_lists lists = classify(wcs_holes, options_of(run));
    build_setup_axis_families(addin, run, context, lists, true, created);
    look_over.gather(lists);
    if (!run.do_chamfer) return;
    const object spot_drill = chamfer.get();
    if (spot_drill.truthy())
        created.add(addin.create_chamfer_ops(wcs_holes, spot_drill, context.into(run.setup.attr("operations"))));
    else if (chamfer.left_out_over(wcs_holes))
        chamfer.tell_left_out(SETUP_AXIS_CHAMFER + to_string(addin.member("_fmt_dia")(chamfer.diameter_cm())));
}

// "Drilling Dir.2 [-Y]"
std::string direction_folder_name(const char* piece, size_t number, const std::string& label) {
    return piece + std::to_string(number) + " [" + label + "]";
}

struct direction_group {
    std::array<double, 3> key;  // the DirectionTuple, compared x, then y, then z
    object direction;
    object holes;
};

using hole_axes = std::unordered_map<const void*, camsteps::vec3>;

// The axis the analysis read for each of its records, by the record.
hole_axes axes_by_record(handle axes) {
    hole_axes by_record;
    for (const object& pair : iterate(axes)) {
        const auto [record, axis] = unpack<2>(pair);
        const auto [x, y, z] = unpack<3>(axis);
        by_record[record.ptr()] = {to_double(x), to_double(y), to_double(z)};
    }
    return by_record;
}

// The holes of one direction key parted by the axis each was read on: the
// key is a rounded direction, and holes a hair apart may round alike.
// Each part is a direction of its own, named by its first hole's direction;
// a hole whose axis was not read goes by its rounded direction.
void part_by_axis(handle direction, handle holes, const hole_axes& axes, std::vector<direction_group>& groups) {
    std::vector<object> members;
    std::vector<camsteps::vec3> along;
    for (const object& hole : iterate(holes)) {
        const auto known = axes.find(hole.ptr());
        if (known != axes.end()) {
            along.push_back(known->second);
        } else {
            const auto [x, y, z] = unpack<3>(camsteps::hole_record(hole).entry_direction());
            along.push_back({to_double(x), to_double(y), to_double(z)});
        }
        members.push_back(hole);
    }
    const std::vector<size_t> part_of = camsteps::axis_groups(along);
    const size_t first_group = groups.size();
    for (size_t i = 0; i < members.size(); ++i) {
        const size_t part = first_group + part_of[i];
        if (part == groups.size()) {
            // The key names its first hole; a later part, its own first.
            object named = i == 0 ? borrow(direction) : camsteps::hole_record(members[i]).entry_direction();
            const auto [x, y, z] = unpack<3>(named);
            groups.push_back({{to_double(x), to_double(y), to_double(z)}, std::move(named), new_list()});
        }
        append(groups[part].holes, members[i]);
    }
}

// The directions in the order the interpreter's sorted() gives their
// tuples: element by element, smallest first; parts of one key in the
// order they were met.
std::vector<direction_group> sorted_directions(handle tilted_directions, const hole_axes& axes) {
    std::vector<direction_group> groups;
    for (const object& item : iterate(tilted_directions.call_method("items"))) {
        auto [direction, holes] = unpack<2>(item);
        part_by_axis(direction, holes, axes, groups);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return groups;
}

void build_direction(const addin_calls& addin, const run_parameters& run, handle hole_3x2, direction_builders& build,
                     const direction_group& group, size_t number, chamfer_tool& chamfer,
                     collected_operations& created, to_look_over& look_over) {
    const std::string label = to_string(hole_3x2.attr("axis_label")(group.direction));
    const hole_lists lists = classify(group.holes, options_of(run));
    look_over.gather(lists, " for direction " + label);
    const auto open_folder = [&](const char* piece) {
        family_folder folder(addin, run.setup, direction_folder_name(piece, number, label));
        build.start(group.direction, folder.operations());
        return folder;
    };
    const object find_drill = addin.find_best_drill();
    const object apply_feeds = addin.apply_feeds_and_speeds();

    if (run.do_normal_drilling && !lists.drilling.empty()) {
        const object list = list_of(lists.drilling);
        const family_folder folder = open_folder("Drilling Dir.");
        created.add(build.call(multi_axis::drilling_for_dir_sig.name,
                               {{param::normal_holes, list}, {param::find_best_drill, find_drill},
                                {param::apply_feeds, apply_feeds}}));
        folder.drop_if_left_empty();
    }
    // A tapped list gets its core holes first, then its threads; the two
    // builders take the same arguments.
    const auto build_tapped = [&](const char* folder, const std::vector<object>& holes, name threads) {
        const object list = list_of(holes);
        const family_folder opened = open_folder(folder);
        for (const name builder : {name(multi_axis::tap_drills_for_dir_sig.name), threads})
            created.add(build.call(builder, {{param::tapped_holes, list}, {param::find_best_drill, find_drill},
                                             {param::apply_feeds, apply_feeds}}));
        opened.drop_if_left_empty();
    };
    if (run.do_tapping && !lists.tapping.empty())
        build_tapped("Tapping Dir.", lists.tapping, multi_axis::tapping_for_dir_sig.name);
    if (run.do_thread_cut && !lists.thread_cut.empty())
        build_tapped("Thread Cut Dir.", lists.thread_cut, multi_axis::thread_milling_for_dir_sig.name);
    if (run.do_bore_milling && !lists.bore_milling.empty() && has_qualifying_bore(lists.bore_milling, run.bore_min_mm)) {
        const object list = list_of(lists.bore_milling);
        const family_folder folder = open_folder("Bore Mill Dir.");
        created.add(build.call(multi_axis::bore_milling_for_dir_sig.name,
                               {{param::bore_holes, list}, {param::bore_min_mm, run.bore_min_mm},
                                {param::bore_max_mm, optional_number(run.bore_max_mm)},
                                {param::rough_ratio, addin.member("ROUGH_TOOL_RATIO")},
                                {param::finish_ratio, addin.member("FINISH_TOOL_RATIO")},
                                {param::stepover_ceiling, addin.member("STEPOVER_CEILING")},
                                {param::find_best_endmill, addin.find_best_endmill()},
                                {param::apply_feeds, apply_feeds}}));
        folder.drop_if_left_empty();
    }
    if (run.do_chamfer && group.holes.truthy()) {
        const object spot_drill = chamfer.get();
        if (spot_drill.truthy()) {
            const family_folder folder = open_folder("Chamfer Dir.");
            created.add(build.without_library(multi_axis::chamfer_for_dir_sig.name,
                                              {{param::all_holes_in_dir, group.holes},
                                               {param::spot_drill_tool, spot_drill},
                                               {param::apply_feeds, apply_feeds}}));
            folder.drop_if_left_empty();
        } else if (chamfer.left_out_over(group.holes)) {
            const std::string diameter = to_string(hole_3x2.attr("_fmt_dia")(chamfer.diameter_cm()));
            chamfer.tell_left_out(DIRECTION_CHAMFER + diameter + " for direction " + label);
        }
    }
}

}  // namespace

run_result run_in_every_direction(handle module, const run_parameters& run) {
    const addin_calls addin(module);
    const object hole_3x2 = optional_module(module, "hole_3x2");
    const run_context context(module, run);
    const object all_bodies = hole_3x2.attr("get_all_bodies_from_models")(context.models());

    const object obstacles = context.obstacles();
    // A table that cannot be read is the analysis' to tell, by name, when
    // a hole needs it: None stands for it.
    object threads = borrow(none());
    guard(catches::ordinary_errors, [&] { threads = addin.get_thread_db(); }, [](const python_error&) {});
    // The axis of each hole as read: its rounded direction only nears it,
    // and every tool axis must lie along its holes.
    const object axes = new_list();
    const object holes = call_by_keyword(
        hole_3x2.attr(multi_axis::analyze_sig.name),
        {{param::setup, run.setup}, {param::models, context.models()}, {param::setup_z_axis, context.setup_z_axis()},
         {param::model_to_wcs, context.model_to_wcs()}, {param::ui, context.ui()},
         {param::thread_ranges, threads}, {param::obstacles, obstacles}, {param::notes, run.notes},
         {param::axes, axes}});
    if (!holes.truthy()) {
        show(run.ui, "No accessible holes found (3+2 mode)." + report_text(module, run));
        return {};
    }
    const auto [wcs_holes, tilted_directions] =
        unpack<2>(hole_3x2.attr("split_by_direction")(holes, context.setup_z_axis(), axes));
    const object from_top = reachable_from_top(context, wcs_holes, run.notes);
    collected_operations created(run.notes);
    chamfer_tool chamfer(run);
    to_look_over look_over;

    if (from_top.truthy()) build_setup_axis_holes(addin, run, context, from_top, chamfer, created, look_over);
    if (tilted_directions.truthy()) {
        direction_builders build(hole_3x2, run, context, all_bodies);
        if (run.do_chamfer) chamfer.get();  // looked up before the first direction
        size_t number = 0;
        for (const direction_group& group : sorted_directions(tilted_directions, axes_by_record(axes)))
            build_direction(addin, run, hole_3x2, build, group, ++number, chamfer, created, look_over);
    }
    tell_after_building(run, look_over);
    return {created.operations()};
}

}  // namespace command_ui
