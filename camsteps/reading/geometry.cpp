/*
 * Implements the vector arithmetic, direction grouping, coaxial-line test and rigid placement
 * maths declared in the header. `axis_groups` and `same_line` build on `lies_along`,
 * `without_part_along` and `length`, and `placement::inverse` applies only to rigid rotations.
 */
#include "camsteps/reading/geometry.hpp"

#include <numbers>

namespace camsteps {

double length(const vec3& v) { return std::sqrt(dot(v, v)); }

vec3 normalized(const vec3& v) {
    const double n = length(v);
    // A zero vector comes back unchanged rather than divided into NaNs.
    return n == 0.0 ? v : vec3{v[0] / n, v[1] / n, v[2] / n};
}

bool lies_along(const vec3& v, const vec3& w, double tolerance_deg) {
    const double lengths = length(v) * length(w);
    // Written as a negation so NaN lengths are rejected along with zero.
    if (!(lengths > 0)) return false;
    // Compares the angle's cosine with the tolerance's cosine, so opposite senses (cosine -1)
    // never count as along.
    return dot(v, w) / lengths >= std::cos(tolerance_deg * std::numbers::pi / 180.0);
}

std::vector<size_t> axis_groups(const std::vector<vec3>& directions) {
    std::vector<size_t> group_of;
    std::vector<size_t> first;  // per group, the direction that started it
    group_of.reserve(directions.size());
    for (size_t i = 0; i < directions.size(); ++i) {
        size_t group = 0;
        while (group < first.size() && !lies_along(directions[i], directions[first[group]])) ++group;
        if (group == first.size()) first.push_back(i);
        group_of.push_back(group);
    }
    return group_of;
}

vec3 without_part_along(const vec3& v, const vec3& unit_axis) {
    const double part = dot(v, unit_axis);
    return {v[0] - part * unit_axis[0], v[1] - part * unit_axis[1], v[2] - part * unit_axis[2]};
}

bool same_line(const axis_line& a, const axis_line& b) {
    // Coaxial faces of one hole agree to far better than a micrometre and
    // a second of arc.
    constexpr double apart_cm = 1e-05;
    constexpr double sine_apart = 1e-06;
    // For unit vectors this remainder's length is the sine of the angle between them, zero for
    // either sense.
    if (length(without_part_along(b.unit, a.unit)) > sine_apart) return false;
    // This is the distance of b's point from a's line.
    return length(without_part_along(minus(b.point, a.point), a.unit)) <= apart_cm;
}

vec3 placement::point(const vec3& p) const {
    return {m_[0] * p[0] + m_[1] * p[1] + m_[2] * p[2] + m_[3], m_[4] * p[0] + m_[5] * p[1] + m_[6] * p[2] + m_[7],
            m_[8] * p[0] + m_[9] * p[1] + m_[10] * p[2] + m_[11]};
}

vec3 placement::vector(const vec3& v) const {
    return {m_[0] * v[0] + m_[1] * v[1] + m_[2] * v[2], m_[4] * v[0] + m_[5] * v[1] + m_[6] * v[2],
            m_[8] * v[0] + m_[9] * v[1] + m_[10] * v[2]};
}

std::optional<placement> placement::inverse() const {
    // A rotation's inverse is its transpose; the rows must be unit and square
    // to each other, as an occurrence's placement always is.
    constexpr double rigid_within = 1e-06;
    const vec3 rows[3] = {{m_[0], m_[1], m_[2]}, {m_[4], m_[5], m_[6]}, {m_[8], m_[9], m_[10]}};
    for (size_t i = 0; i < 3; ++i) {
        // Rows 0-1, 1-2 and 2-0 must be perpendicular. Negated comparisons make NaN entries fail
        // too.
        if (!(std::abs(dot(rows[i], rows[i]) - 1.0) <= rigid_within)) return std::nullopt;
        if (!(std::abs(dot(rows[i], rows[(i + 1) % 3])) <= rigid_within)) return std::nullopt;
    }
    const vec3 t{m_[3], m_[7], m_[11]};
    cells inv{};
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 3; ++c) inv[4 * r + c] = m_[4 * c + r];
        // Transposes the rotation and sets the new translation to minus the transposed rotation
        // times t.
        inv[4 * r + 3] = -(inv[4 * r] * t[0] + inv[4 * r + 1] * t[1] + inv[4 * r + 2] * t[2]);
    }
    return placement(inv);
}

}  // namespace camsteps
