// Where a tool enters a hole, and the hole's walls in order from there.
// A hole of one diameter is entered where a face at a rim of its top wall
// (along the axis the host gives), else of its bottom wall, tells the side.
// A stepped hole is entered at an end it opens at: its widest end when that
// opens, so that a counterbore is made whole from its mouth; else its other
// end, whose walk stops at the first widening (an undercut or a relief
// below the mouth), as along the setup's axis. What lies past that
// widening is a hole of its own when the other end opens: entered there
// and walked no further than the widening from its side. Which end lies
// first along the axis and which rim or face the host lists first decide
// nothing there.
#include "analysis.hpp"

#include "camsteps/host_reads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace multi_axis::analysis {

using namespace pyglue;

namespace {

// A search for the entry at a wall's rims, every face whose kind the host
// does not give an error, the walls already known as cylinders.
entry_search search_at(handle module, const candidate& wall, const registry& r) {
    entry_search search(module, wall.axis, wall.token);
    search.know_cylinders(&r.tokens);
    search.read_strictly();
    return search;
}

}  // namespace

std::optional<entry_found> entry_of(handle module, const candidate& wall, const registry& r,
                                    const std::optional<vec3>& facing) {
    entry_search search = search_at(module, wall, r);
    if (facing) search.only_facing(dot(wall.axis, *facing) > 0);
    for (size_t rim = 0; rim < wall.circles.size(); ++rim)
        if (search.examine(wall.circles[rim], wall.rim_faces[rim])) break;
    return search.answer();
}

side walked(const std::vector<piece>& order, const registry& r, entry_found entry, object mouth) {
    side s{std::move(entry), std::move(mouth), {}, {}, 0};
    segment_walk walk;
    for (const piece& p : order) {
        const auto step = walk.offer(p.diameter_cm);
        if (step == segment_walk::step::stop) break;
        if (step == segment_walk::step::keep) s.faces.push_back(r.walls[p.wall].face);
        ++s.reached;
    }
    s.diameters_cm = walk.kept();
    return s;
}

std::vector<piece> ordered(std::vector<piece> pieces, double sign) {
    std::stable_sort(pieces.begin(), pieces.end(),
                     [sign](const piece& a, const piece& b) { return sign * a.depth > sign * b.depth; });
    return pieces;
}

namespace {

// Examines the faces at the other full-circle rims of each face at a rim
// of `wall` that could not tell the side there; true once one decides.
// Every error reaches the caller.
bool past_a_rounded_rim(handle module, entry_search& search, const candidate& wall,
                        const std::vector<neighbour>& at_rim, const registry& r) {
    const object circle = global(module, "Curve3DTypes").attr("Circle3DCurveType");
    for (const neighbour& n : at_rim) {
        if (equal(n.token, wall.token) || r.tokens.count(to_string(n.token)) > 0) continue;
        for (const object& edge : indexed(n.face.attr("edges"))) {
            if (!camsteps::is_of_type(edge.attr("geometry"), "curveType", circle)) continue;
            if (search.examine(edge, neighbours_of(edge))) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<entry_found> opening_at(handle module, const hole_end& end, const std::vector<piece>& pieces,
                                      const registry& r) {
    const candidate& wall = r.walls[pieces[end.piece].wall];
    entry_search search = search_at(module, wall, r);
    search.only_facing(dot(wall.axis, end.outward) > 0);
    // The outer rim tells first: a face there that faces out opens this
    // end; one that faces into the hole (a floor, a drill point) closes it.
    if (search.examine(wall.circles[end.rim], wall.rim_faces[end.rim])) return search.answer();
    if (!search.answer() && search.met_the_other_way()) return std::nullopt;
    // A rounded mouth (a fillet) meets the wall square to the axis and
    // tells nothing there; its own far rim meets the face the hole opens
    // in. The wall's other rim cannot stand in for it when it is the step
    // into a wider groove or undercut, which faces into the hole.
    if (!search.answer()) {
        if (past_a_rounded_rim(module, search, wall, wall.rim_faces[end.rim], r)) return search.answer();
        if (!search.answer() && search.met_the_other_way()) return std::nullopt;
    }
    // A face that cannot tell there (a fillet, square to the axis at the
    // rim) leaves it to the wall's other rims; and of the faces that face
    // out a planar one is preferred to a countersink's cone.
    for (size_t rim = 0; rim < wall.circles.size(); ++rim)
        if (rim != end.rim && search.examine(wall.circles[rim], wall.rim_faces[rim])) break;
    return search.answer();
}

namespace {

// An outward direction's component this small tells no side of it.
constexpr double no_component = 1e-06;

// The rest of a stepped hole's walls' circles. The walls on either side of
// a floor each have a circle there, and whichever one the host lists first
// must not decide which wall is the nearer, nor which rim is a wall's outer.
void read_other_rims(piece& p, const candidate& wall, const vec3& axis) {
    double sum = p.depths.front();
    for (size_t rim = 1; rim < wall.circles.size(); ++rim) {
        p.centres.push_back(wall.circles[rim].attr("geometry").attr("center"));
        p.depths.push_back(dot(xyz_of(p.centres.back()), axis));
        sum += p.depths.back();
    }
    p.depth = sum / static_cast<double>(p.depths.size());
}

// The end of the pieces `sign` points to: its wall and that wall's rim
// farthest out.
hole_end end_of(const std::vector<piece>& order, double sign, const vec3& axis) {
    const size_t at = sign > 0 ? 0 : order.size() - 1;
    const std::vector<double>& depths = order[at].depths;
    size_t outer = 0;
    for (size_t rim = 1; rim < depths.size(); ++rim)
        if (sign * depths[rim] > sign * depths[outer]) outer = rim;
    return {sign, {sign * axis[0], sign * axis[1], sign * axis[2]}, at, outer};
}

// Whether end `a` is tried before the other end `b`: the wider first; of
// two as wide, the one whose way out comes first in a fixed order of
// directions (+Z before -Z, then +Y, then +X), not in the host's.
bool tried_first(const hole_end& a, const hole_end& b, const std::vector<piece>& order) {
    const double wider_cm = order[a.piece].diameter_cm - order[b.piece].diameter_cm;
    if (std::abs(wider_cm) >= same_diameter_cm) return wider_cm > 0;
    for (const size_t component : {2, 1, 0})
        if (std::abs(a.outward[component]) > no_component) return a.outward[component] > 0;
    return true;
}

// A hole of one diameter: a face at a rim of its top wall, else of its
// bottom one, tells the side, a planar face before a cone or a fillet.
std::optional<side> entered_straight(handle module, const std::vector<piece>& order, const registry& r) {
    std::optional<entry_found> entry = entry_of(module, r.walls[order.front().wall], r);
    if (!entry && order.size() > 1) entry = entry_of(module, r.walls[order.back().wall], r);
    if (!entry) return std::nullopt;
    return walked(order, r, std::move(*entry), order.front().centres.front());
}

// What lies past the groove a walk from the other end stopped at, entered
// at `end` when it opens there: the pieces the first walk did not pass,
// walked from that end and no further, so that no tool of this side is
// sent through the groove to the other side's segments.
std::optional<side> rest_from(handle module, const hole_end& end, const std::vector<piece>& order,
                              const std::vector<piece>& from_near, size_t passed, const registry& r) {
    std::optional<entry_found> entry = opening_at(module, end, order, r);
    if (!entry) return std::nullopt;
    const std::vector<piece> rest(from_near.rbegin(), from_near.rend() - static_cast<std::ptrdiff_t>(passed));
    return walked(rest, r, std::move(*entry), order[end.piece].centres[end.rim]);
}

}  // namespace

hole_reading read_hole(handle module, const std::vector<size_t>& hole, const registry& r) {
    const vec3& axis = r.walls[hole.front()].line.unit;
    std::vector<piece> pieces;
    for (const size_t wall : hole) {
        const candidate& c = r.walls[wall];
        // The centre is read for this hole alone: the reach test may move it.
        pieces.push_back({wall, segment_diameter(to_double(c.cylinder.attr("radius"))),
                          {c.first_circle_geometry.attr("center")}, {}});
    }
    const double first_cm = pieces.front().diameter_cm;
    const bool stepped = std::any_of(pieces.begin(), pieces.end(), [&](const piece& p) {
        return std::abs(p.diameter_cm - first_cm) >= same_diameter_cm;
    });
    for (piece& p : pieces) {
        p.depth = dot(xyz_of(p.centres.front()), axis);
        p.depths.push_back(p.depth);
        if (stepped) read_other_rims(p, r.walls[p.wall], axis);
    }
    std::vector<piece> order = ordered(std::move(pieces), 1.0);
    if (!stepped) {
        std::optional<side> near = entered_straight(module, order, r);
        return {std::move(order), false, std::move(near), {}, std::nullopt};
    }

    std::array<hole_end, 2> ends{end_of(order, 1.0, axis), end_of(order, -1.0, axis)};
    if (!tried_first(ends[0], ends[1], order)) std::swap(ends[0], ends[1]);
    for (size_t tried = 0; tried < ends.size(); ++tried) {
        const hole_end& end = ends[tried];
        std::optional<entry_found> entry = opening_at(module, end, order, r);
        if (!entry) continue;
        std::vector<piece> from_near = ordered(order, end.sign);
        side near = walked(from_near, r, std::move(*entry), order[end.piece].centres[end.rim]);
        hole_reading reading{std::move(order), true, std::move(near), {}, std::nullopt};
        // Only a hole that goes on past a groove costs more.
        if (reading.near->reached < from_near.size()) {
            for (const piece& p : from_near) reading.from_near_cm.push_back(p.diameter_cm);
            // The end found closed when tried first opens no rest.
            if (tried == 0)
                reading.beyond = rest_from(module, ends[1], reading.order, from_near, reading.near->reached, r);
        }
        return reading;
    }
    return {std::move(order), true, std::nullopt, {}, std::nullopt};
}

}  // namespace multi_axis::analysis
