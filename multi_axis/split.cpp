// Divides the analysed holes into those entered along the setup's axis
// (from either side), which the setup-axis builders make, and groups per
// tilted direction. Given the axes the analysis read (`axes`), the division
// holds to the tool axis tolerance rather than to the rounded directions.
#include "multi_axis.hpp"

#include "camsteps/records/records.hpp"

#include <unordered_map>

namespace multi_axis {

using namespace pyglue;

namespace {

// The axis of each record in `axes`, by the record.
std::unordered_map<const void*, vec3> axes_by_record(handle axes) {
    std::unordered_map<const void*, vec3> by_record;
    if (axes.is_none()) return by_record;
    for (const object& pair : iterate(axes)) {
        const auto [record, axis] = unpack<2>(pair);
        by_record[record.ptr()] = items_of(axis);
    }
    return by_record;
}

}  // namespace

object split_by_direction(handle module, const arguments<3>& args) {
    const auto [all_holes, setup_z_axis, axes] = args;
    const vec3 setup_axis = xyz_of(setup_z_axis);
    const double threshold = axis_merge_threshold(module);
    const std::unordered_map<const void*, vec3> axis_of = axes_by_record(axes);
    std::vector<object> holes;
    std::vector<object> directions;
    std::vector<vec3> entries;
    std::vector<std::optional<vec3>> exact;
    for (const object& hole : iterate(all_holes)) {
        object direction = camsteps::hole_record(hole).entry_direction();
        entries.push_back(items_of(direction));
        directions.push_back(std::move(direction));
        const auto known = axis_of.find(hole.ptr());
        exact.push_back(known == axis_of.end() ? std::nullopt : std::optional<vec3>(known->second));
        holes.push_back(hole);
    }
    const split_plan plan = plan_split(entries, setup_axis, threshold, exact);

    object wcs_holes = new_list();
    std::vector<object> groups(plan.first_hole.size());
    for (object& group : groups) group = new_list();
    for (size_t i = 0; i < holes.size(); ++i) {
        const size_t group = plan.group_of[i];
        append(group == split_plan::along_setup_axis ? handle(wcs_holes) : handle(groups[group]), holes[i]);
    }
    object tilted_map = new_dict();
    for (size_t g = 0; g < groups.size(); ++g) set_item(tilted_map, directions[plan.first_hole[g]], groups[g]);
    return tuple_of(wcs_holes, tilted_map);
}

}  // namespace multi_axis
