// The plain computations of the 3+2 analysis on plain values: directions,
// their rounding and names, the inside test of a hole wall, the segment walk,
// the tap-hole band, and the split of holes into the setup's axis and
// direction groups.
#pragma once

#include "camsteps/reading/geometry.hpp"
#include "camsteps/records/holes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace multi_axis {

using camsteps::vec3;
using camsteps::dot;
using camsteps::normalized;
using camsteps::axis_line;
using camsteps::same_line;
using camsteps::line_index;

// Two directions closer than this cosine share one axis (about 2.56 deg);
// a planar face this parallel to a direction faces along it (about 8.11 deg).
inline constexpr double AXIS_MERGE_THRESHOLD = 0.999;
inline constexpr double NORMAL_THRESHOLD = 0.99;

// Each component rounded as Python's round(x, decimals): a negative value
// that rounds to zero stays a negative zero.
vec3 rounded(const vec3& v, int decimals);

// A hole's entry direction from its axis: the axis itself when the deciding
// face's normal points along it, else the opposite, rounded to 3 decimals,
// a component that rounds to zero without its sign.
vec3 entry_direction(const vec3& axis, bool along_axis);

// The folder name of a direction: "+Z"/"-Z", "+Y"/"-Y", "+X"/"-X" when that
// component (tested in that order) is beyond 0.999, else "(x,y,z)" with two
// decimals each, a component that reads as zero without its sign.
std::string axis_label(const vec3& direction);

using camsteps::tool_axis_tolerance_deg;
using camsteps::lies_along;

// The same direction for both senses of an axis (4 decimals).
vec3 canonical_axis(const vec3& v);

// Whether two directions lie on one axis, in either sense.
bool axes_are_same(const vec3& a, const vec3& b, double threshold);

// The point projected on the plane through the origin normal to `axis` (4 decimals).
vec3 project_on_plane(const vec3& point, const vec3& axis);

// An internal cylinder (a hole wall) has its normal pointing towards the
// axis; a boss points away. Decided across the axis; a point on the axis or
// a normal along it decides nothing, and the face counts as a wall.
bool faces_its_axis(const vec3& unit_axis, const vec3& origin, const vec3& point, const vec3& normal);

using camsteps::segment_diameter;
using camsteps::segment_walk;

// "Simple Hole" / "Counterbore", with " (Thread: <designation>)" when tapped.
std::string report_type(size_t segments, const std::optional<std::string>& designation);

// Where the split puts each hole: along the setup's axis, or into a group
// whose key is the direction of its first hole. Groups are numbered in the
// order they were created; a hole is compared with the group keys only.
// Where the holes' exact axes are known (`exact`, per hole, pointing out of
// the mouth), the rounded directions and the merge threshold decide
// nothing a tool axis depends on: a hole goes to the setup's axis only when
// it lies along it within the tool axis tolerance, entered from above, or
// when it is entered from below (the run tells it; no tool of this setup
// reaches it); a group takes only holes along its first hole's axis, or,
// as a dictionary keeps one entry per key, one whose direction rounds to
// its key (the run parts those again).
struct split_plan {
    static constexpr size_t along_setup_axis = std::numeric_limits<size_t>::max();
    std::vector<size_t> group_of;     // per hole: a group number or along_setup_axis
    std::vector<size_t> first_hole;   // per group: the hole whose direction is its key
};

// Linear in the holes for a bounded number of directions: each hole is
// compared with every group key, so H holes in G directions cost H x G dot
// products.
split_plan plan_split(const std::vector<vec3>& entries, const vec3& setup_axis, double threshold,
                      const std::vector<std::optional<vec3>>& exact = {});

}  // namespace multi_axis
