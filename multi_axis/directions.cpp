#include "directions.hpp"

#include "pyglue/numbers.hpp"

#include <algorithm>
#include <cmath>

namespace multi_axis {

using pyglue::fixed_text;
using pyglue::python_round;

namespace {

// Shorter than this (cm, or a unit vector's remainder) decides nothing.
constexpr double too_short = 1e-06;

using camsteps::length;
using camsteps::without_part_along;

std::string signed_axis_name(double component, char axis) {
    return std::string(component > 0 ? "+" : "-") + axis;
}

// Two decimals; a component that reads as zero has no sign, so that one
// direction has one name however it was reached (a negated axis, a placed
// part turned).
std::string component_text(double component) {
    const std::string text = fixed_text(component, 2);
    return text == "-0.00" ? "0.00" : text;
}

}  // namespace

vec3 rounded(const vec3& v, int decimals) {
    return {python_round(v[0], decimals), python_round(v[1], decimals), python_round(v[2], decimals)};
}

vec3 entry_direction(const vec3& axis, bool along_axis) {
    const vec3 d = along_axis ? rounded(axis, 3) : rounded({-axis[0], -axis[1], -axis[2]}, 3);
    // A zero is unsigned, as in the label: adding a positive zero turns a
    // negative one positive and leaves every other value as it is.
    return {d[0] + 0.0, d[1] + 0.0, d[2] + 0.0};
}

std::string axis_label(const vec3& d) {
    constexpr double limit = 0.999;
    if (std::abs(d[2]) > limit) return signed_axis_name(d[2], 'Z');
    if (std::abs(d[1]) > limit) return signed_axis_name(d[1], 'Y');
    if (std::abs(d[0]) > limit) return signed_axis_name(d[0], 'X');
    return "(" + component_text(d[0]) + "," + component_text(d[1]) + "," + component_text(d[2]) + ")";
}

vec3 canonical_axis(const vec3& v) {
    const vec3 r = rounded(v, 4);
    const auto [x, y, z] = r;
    const bool flip = z < -0.001 || (std::abs(z) < 0.001 && y < -0.001) ||
                      (std::abs(z) < 0.001 && std::abs(y) < 0.001 && x < -0.001);
    return flip ? vec3{-x, -y, -z} : r;
}

bool axes_are_same(const vec3& a, const vec3& b, double threshold) { return std::abs(dot(a, b)) > threshold; }

vec3 project_on_plane(const vec3& p, const vec3& axis) {
    const double d = dot(p, axis);
    return rounded({p[0] - d * axis[0], p[1] - d * axis[1], p[2] - d * axis[2]}, 4);
}

bool faces_its_axis(const vec3& unit_axis, const vec3& origin, const vec3& point, const vec3& normal) {
    const vec3 radial = without_part_along({point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]}, unit_axis);
    if (length(radial) <= too_short) return true;
    const vec3 across = without_part_along(normal, unit_axis);
    if (length(across) <= too_short) return true;
    return dot(normalized(across), normalized(radial)) <= 0;
}

std::string report_type(size_t segments, const std::optional<std::string>& designation) {
    std::string text = segments == 1 ? "Simple Hole" : "Counterbore";
    if (designation) text += " (Thread: " + *designation + ")";
    return text;
}

split_plan plan_split(const std::vector<vec3>& entries, const vec3& setup_axis, double threshold,
                      const std::vector<std::optional<vec3>>& exact) {
    const vec3 sz = rounded(setup_axis, 3);
    const auto exact_of = [&](size_t hole) { return hole < exact.size() ? exact[hole] : std::nullopt; };
    split_plan plan;
    plan.group_of.reserve(entries.size());
    for (size_t hole = 0; hole < entries.size(); ++hole) {
        const vec3& entry = entries[hole];
        const std::optional<vec3> axis = exact_of(hole);
        const double along = dot(entry, sz);
        const bool on_setup_axis =
            axis ? lies_along(*axis, setup_axis) || (std::abs(along) > threshold && along < 0)
                 : std::abs(along) > threshold;
        if (on_setup_axis) {
            plan.group_of.push_back(split_plan::along_setup_axis);
            continue;
        }
        // The first key in creation order within the threshold (along the
        // first hole's axis, when both are known); failing that, a key
        // equal to this direction (a short, non-unit direction misses its
        // own key's threshold, and a hole a hair off a group's axis may
        // round to its key, yet a dictionary keeps one entry per key).
        size_t match = split_plan::along_setup_axis;
        size_t equal_key = split_plan::along_setup_axis;
        for (size_t group = 0; group < plan.first_hole.size(); ++group) {
            const size_t first = plan.first_hole[group];
            const vec3& key = entries[first];
            const std::optional<vec3> first_axis = exact_of(first);
            if (axis && first_axis ? lies_along(*axis, *first_axis) : dot(entry, key) > threshold) {
                match = group;
                break;
            }
            if (equal_key == split_plan::along_setup_axis && entry == key) equal_key = group;
        }
        if (match == split_plan::along_setup_axis) match = equal_key;
        if (match == split_plan::along_setup_axis) {
            match = plan.first_hole.size();
            plan.first_hole.push_back(hole);
        }
        plan.group_of.push_back(match);
    }
    return plan;
}

}  // namespace multi_axis
