// A hole's walls in order from the end it is entered at. A stepped hole is
// entered at its widest end, as along the setup's axis; which end lies
// first along the axis the host gives is the host's choice.
#include "analysis.hpp"

#include <algorithm>

namespace multi_axis::analysis {

using namespace pyglue;

std::optional<entry_found> entry_of(handle module, const candidate& wall, const registry& r,
                                    const std::optional<vec3>& facing) {
    entry_search search(module, wall.axis, wall.token);
    search.know_cylinders(&r.tokens);
    search.read_strictly();
    if (facing) search.only_facing(dot(wall.axis, *facing) > 0);
    for (size_t rim = 0; rim < wall.circles.size(); ++rim)
        if (search.examine(wall.circles[rim], wall.rim_faces[rim])) break;
    return search.answer();
}

side walked(const std::vector<piece>& order, const registry& r, entry_found entry, object mouth) {
    side s{std::move(entry), std::move(mouth), {}, {}};
    segment_walk walk;
    for (const piece& p : order) {
        const auto step = walk.offer(p.diameter_cm);
        if (step == segment_walk::step::stop) break;
        if (step == segment_walk::step::keep) s.faces.push_back(r.walls[p.wall].face);
    }
    s.diameters_cm = walk.kept();
    return s;
}

namespace {

// The depth of a stepped hole's wall: the middle of its circles. The walls
// on either side of a floor each have a circle there, and whichever one
// the host lists first must not decide which wall is the nearer.
double middle_depth(const candidate& wall, handle first_centre, const vec3& axis) {
    double sum = dot(xyz_of(first_centre), axis);
    for (size_t rim = 1; rim < wall.circles.size(); ++rim)
        sum += dot(xyz_of(wall.circles[rim].attr("geometry").attr("center")), axis);
    return sum / static_cast<double>(wall.circles.size());
}

// The pieces from the end `sign` points to (+1 along the hole's axis).
std::vector<piece> ordered(std::vector<piece> pieces, double sign) {
    std::stable_sort(pieces.begin(), pieces.end(),
                     [sign](const piece& a, const piece& b) { return sign * a.depth > sign * b.depth; });
    return pieces;
}

bool widest_first(const std::vector<piece>& pieces) {
    const double widest =
        std::max_element(pieces.begin(), pieces.end(), [](const piece& a, const piece& b) {
            return a.diameter_cm < b.diameter_cm;
        })->diameter_cm;
    return pieces.front().diameter_cm > widest - same_diameter_cm;
}

}  // namespace

std::optional<hole_reading> read_hole(handle module, const std::vector<size_t>& hole, const registry& r) {
    const vec3& axis = r.walls[hole.front()].line.unit;
    std::vector<piece> pieces;
    for (const size_t wall : hole) {
        const candidate& c = r.walls[wall];
        pieces.push_back({wall, segment_diameter(to_double(c.cylinder.attr("radius"))),
                          c.first_circle_geometry.attr("center")});
    }
    const double first_cm = pieces.front().diameter_cm;
    const bool stepped = std::any_of(pieces.begin(), pieces.end(), [&](const piece& p) {
        return std::abs(p.diameter_cm - first_cm) >= same_diameter_cm;
    });
    for (piece& p : pieces)
        p.depth = stepped ? middle_depth(r.walls[p.wall], p.centre, axis) : dot(xyz_of(p.centre), axis);
    // A stepped hole opens at its widest end.
    std::vector<piece> order = ordered(pieces, 1.0);
    double sign = 1.0;
    if (stepped && !widest_first(order)) {
        std::vector<piece> other_way = ordered(pieces, -1.0);
        if (widest_first(other_way)) {
            order = std::move(other_way);
            sign = -1.0;
        }
    }
    const std::optional<vec3> mouth_facing =
        stepped ? std::optional<vec3>(vec3{sign * axis[0], sign * axis[1], sign * axis[2]}) : std::nullopt;

    // A hole with no answer at its top may still have one at its bottom.
    std::optional<entry_found> entry = entry_of(module, r.walls[order.front().wall], r, mouth_facing);
    if (!entry && order.size() > 1) entry = entry_of(module, r.walls[order.back().wall], r, mouth_facing);
    if (!entry) return std::nullopt;
    // The centre was read for this hole alone: the test may move it.
    side near = walked(order, r, std::move(*entry), order.front().centre);
    return hole_reading{std::move(order), stepped, std::move(near)};
}

}  // namespace multi_axis::analysis
