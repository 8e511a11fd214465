// Points, directions, lines and placements as plain numbers (cm), for the
// computations both hole analyses make once the host has given the values.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace camsteps {

using vec3 = std::array<double, 3>;

// Summed left to right, as the interpreter would.
inline double dot(const vec3& a, const vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline vec3 minus(const vec3& a, const vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline vec3 along(const vec3& from, const vec3& unit, double distance) {
    return {from[0] + unit[0] * distance, from[1] + unit[1] * distance, from[2] + unit[2] * distance};
}
inline vec3 opposite(const vec3& v) { return {-v[0], -v[1], -v[2]}; }
double length(const vec3& v);

// vec / |vec|; the vector itself when it has no length.
vec3 normalized(const vec3& v);

// `v` less its part along `unit_axis`.
vec3 without_part_along(const vec3& v, const vec3& unit_axis);

// Whether a hole whose axis makes `cos` with the setup's z (either sense)
// lies along the setup's axis: within about 0.8 degrees, so that the
// setup's own tool axis, along z, lies along the hole. The one place both
// analyses decide it, and so which end of a hole is its top.
inline constexpr double along_setup_axis_cos = 0.9999;
inline bool along_setup_axis(double cos) { return std::abs(cos) >= along_setup_axis_cos; }

// A hole this near the setup's axis (about 2.56 deg, the cosine 3+2 mode
// merges directions within) and yet not along it within the tool axis
// tolerance: 3+2 mode makes it in a direction of its own, or tells it from
// below; the run along the axis tells it.
inline constexpr double near_setup_axis_cos = 0.999;

// A tool axis lies along a hole's axis within this many degrees: a drill
// further off its hole cuts it oversize or breaks. The one tolerance of
// "along" and "square to" wherever a tool axis is decided.
inline constexpr double tool_axis_tolerance_deg = 0.01;
// Whether `v` points the way `w` does within `tolerance_deg`; false when
// either has no length.
bool lies_along(const vec3& v, const vec3& w, double tolerance_deg = tool_axis_tolerance_deg);

// Directions that one tool axis serves: each joins the first group whose
// first direction it lies along, else starts a group of its own. The group
// of each, numbered in the order the groups were started; linear in the
// directions for a bounded number of groups.
std::vector<size_t> axis_groups(const std::vector<vec3>& directions);

// A hole's axis as a line in space (cm): a point on it and its direction,
// of unit length.
struct axis_line {
    vec3 point;
    vec3 unit;
};

// Whether two axis lines are one line, in either sense: parallel, and each
// through the other's point, within what coaxial faces of one hole keep.
bool same_line(const axis_line& a, const axis_line& b);

// Axis lines filed by the point where each passes nearest the origin, in
// cells of ten micrometres: finding the filed lines that are one given line
// looks at the cells around its own point, whatever the number filed.
template <class Value>
class line_index {
public:
    void add(const axis_line& line, Value value) { cells_[cell_of(line)].push_back({line, std::move(value)}); }

    // Calls `visit` with the value of every filed line that is `line`.
    template <class Visit>
    void each_on(const axis_line& line, Visit&& visit) const {
        const cell centre = cell_of(line);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    const auto found = cells_.find({centre[0] + dx, centre[1] + dy, centre[2] + dz});
                    if (found == cells_.end()) continue;
                    for (const auto& [filed, value] : found->second)
                        if (same_line(filed, line)) visit(value);
                }
    }

private:
    using cell = std::array<long long, 3>;
    struct cell_hash {
        size_t operator()(const cell& c) const noexcept {
            size_t h = 0;
            for (const long long v : c) h = h * 1000003u ^ std::hash<long long>{}(v);
            return h;
        }
    };
    // Lines that are one lie a cell apart at most, however they were read.
    static constexpr double cell_cm = 1e-3;

    static cell cell_of(const axis_line& line) {
        const double along_line = dot(line.point, line.unit);
        cell c{};
        // Far beyond any part, or not a number: one cell holds them all.
        constexpr double farthest_cell = 1e15;
        for (size_t i = 0; i < 3; ++i) {
            const double at = std::floor((line.point[i] - along_line * line.unit[i]) / cell_cm);
            c[i] = std::isfinite(at) ? static_cast<long long>(std::clamp(at, -farthest_cell, farthest_cell)) : 0;
        }
        return c;
    }

    std::unordered_map<cell, std::vector<std::pair<axis_line, Value>>, cell_hash> cells_;
};

// A rigid placement as the host's Matrix3D holds it: rows 0 to 2 of the
// 4 x 4 matrix acting on column vectors, the translation in column 3.
class placement {
public:
    using cells = std::array<double, 12>;
    placement() : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0} {}
    explicit placement(const cells& m) : m_(m) {}

    // Computed as the host computes a transformed point or vector, term by
    // term, so a value it rounds to a grouping key comes out the same.
    vec3 point(const vec3& p) const;
    vec3 vector(const vec3& v) const;
    // Row `r` (0 to 2) of the matrix.
    std::array<double, 4> row(size_t r) const { return {m_[4 * r], m_[4 * r + 1], m_[4 * r + 2], m_[4 * r + 3]}; }
    // The placement that undoes this one; none when its rotation is no
    // rotation (a placement the host would not give).
    std::optional<placement> inverse() const;

private:
    cells m_;
};

}  // namespace camsteps
