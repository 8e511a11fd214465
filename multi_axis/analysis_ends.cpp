// Where a tool enters a hole. A hole of one diameter is entered where a face
// at a rim of its top wall (along the axis the host gives), else of its
// bottom wall, tells the side. A stepped hole is entered at an end it opens
// at: along the setup's axis its top when that opens, as the run along the
// setup's axis enters it, so that what the top reaches is made with the
// part as it is clamped; any other stepped hole at its widest end when that
// opens, so that a counterbore is made whole from its mouth; else its other
// end. The walk from the end entered stops at the first widening (a groove,
// an undercut, a relief, a back counterbore, a wider hole below a narrower
// one). What lies past that widening is a hole of its own when the other
// end opens: entered there and walked no further than the widening from
// its side. Which end lies first along the axis and which rim or face the
// host lists first decide nothing there.
#include "analysis.hpp"

#include "camsteps/reading/host_reads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace multi_axis::analysis {

using namespace pyglue;
using camsteps::end_sign;
using camsteps::hole_line;
using camsteps::hole_walls;

namespace {

// A search for the entry at a wall's rims, every face whose kind the host
// does not give an error, the walls already known as cylinders.
entry_search search_at(handle module, const camsteps::wall& w, const registry& r) {
    entry_search search(module, w.axis, w.token);
    search.know_cylinders(&r.tokens);
    search.read_strictly();
    return search;
}

// Examines every face of one rim; the kinds read stay with the rim.
bool examine(hole_line& line, entry_search& search, camsteps::rim& at) {
    const std::vector<object>& faces = line.faces_at(at);
    const std::vector<object>& tokens = line.tokens_at(at);
    for (size_t i = 0; i < faces.size(); ++i) {
        if (search.passes_over(tokens[i])) continue;
        if (search.examine_of_kind(at.edge, at.point, faces[i], line.kind_at(at, i))) return true;
    }
    return false;
}

// Every rim of the wall, in the face's order.
void read_all_rims(hole_line& line, camsteps::wall& w) {
    while (line.read_next_rim(w)) {
    }
}

}  // namespace

std::optional<entry_found> entry_of(handle module, hole_line& line, camsteps::wall& w, const registry& r,
                                    const std::optional<vec3>& facing) {
    entry_search search = search_at(module, w, r);
    if (facing) search.only_facing(dot(w.axis, *facing) > 0);
    for (size_t at = 0;; ++at) {
        if (at == w.rims.size() && !line.read_next_rim(w)) break;
        if (examine(line, search, w.rims[at])) break;
    }
    return search.answer();
}

namespace {

// Examines the faces at the other full-circle rims of each face at a rim
// of `w` that could not tell the side there; true once one decides.
// Every error reaches the caller.
bool past_a_rounded_rim(hole_line& line, entry_search& search, camsteps::wall& w, camsteps::rim& at,
                        const registry& r) {
    const std::vector<object>& faces = line.faces_at(at);
    const std::vector<object>& tokens = line.tokens_at(at);
    for (size_t i = 0; i < faces.size(); ++i) {
        if (equal(tokens[i], w.token) || r.tokens.count(to_string(tokens[i])) > 0) continue;
        for (const object& edge : indexed(faces[i].attr("edges"))) {
            if (!camsteps::is_of_type(edge.attr("geometry"), "curveType", line.kinds().circle)) continue;
            if (search.examine(edge, neighbours_of(edge))) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<entry_found> opening_at(handle module, hole_line& line, camsteps::wall& w, end_sign s,
                                      const registry& r) {
    entry_search search = search_at(module, w, r);
    search.only_facing(dot(w.axis, line.frame().unit) * s > 0);
    camsteps::rim* outer = line.rim_at(w, s);
    if (!outer) throw std::runtime_error("a hole's end wall has one full circle only");
    // The outer rim tells first: a face there that faces out opens this
    // end; one that faces into the hole (a floor, a drill point) closes it.
    if (examine(line, search, *outer)) return search.answer();
    if (!search.answer() && search.met_the_other_way()) return std::nullopt;
    // A rounded mouth (a fillet) meets the wall square to the axis and
    // tells nothing there; its own far rim meets the face the hole opens
    // in. The wall's other rim cannot stand in for it when it is the step
    // into a wider groove or undercut, which faces into the hole.
    if (!search.answer()) {
        if (past_a_rounded_rim(line, search, w, *outer, r)) return search.answer();
        if (!search.answer() && search.met_the_other_way()) return std::nullopt;
    }
    // A face that cannot tell there (a fillet, square to the axis at the
    // rim) leaves it to the wall's other rims; and of the faces that face
    // out a planar one is preferred to a countersink's cone.
    read_all_rims(line, w);
    for (camsteps::rim& other : w.rims)
        if (&other != outer && examine(line, search, other)) break;
    return search.answer();
}

namespace {

// An outward direction's component this small tells no side of it.
constexpr double no_component = 1e-06;

// Whether end `a` (its wall `wa`) is tried before the other end: the wider
// first; of two as wide, the one whose way out comes first in a fixed order
// of directions (+Z before -Z, then +Y, then +X), not in the host's.
bool tried_first(end_sign a, const camsteps::wall& wa, const camsteps::wall& wb, const vec3& unit) {
    if (!camsteps::one_diameter(wa.diameter_cm, wb.diameter_cm)) return wa.diameter_cm > wb.diameter_cm;
    for (const size_t component : {2, 1, 0})
        if (std::abs(unit[component]) > no_component) return a * unit[component] > 0;
    return true;
}

end_sign sign_of(const entry_found& entry, const vec3& unit) { return dot(entry.direction, unit) > 0 ? 1 : -1; }

}  // namespace

std::optional<end_sign> top_end(const hole_line& line, const vec3& setup_z) {
    const double along = dot(line.frame().unit, setup_z);
    if (!camsteps::along_setup_axis(along)) return std::nullopt;
    return along > 0 ? 1 : -1;
}

namespace {

// A hole of one diameter: a face at a rim of its top wall, else of its
// bottom one, tells the side, a planar face before a cone or a fillet. One
// along the setup's axis told entered from below is entered from above
// when it opens there too (a through hole), unless a floor closes it.
std::optional<side> entered_straight(handle module, hole_line& line, hole_walls& hole, const registry& r,
                                     const vec3& setup_z) {
    std::optional<entry_found> entry = entry_of(module, line, line.at(hole.walls.front()), r);
    if (!entry && hole.walls.size() > 1) entry = entry_of(module, line, line.at(hole.walls.back()), r);
    if (!entry) return std::nullopt;
    end_sign s = sign_of(*entry, line.frame().unit);
    // A through hole countersunk at one end is entered there, where its
    // countersink is cut with it; from its plain end no tool reaches it.
    if (!camsteps::countersink_at(line, hole, s) && camsteps::countersink_at(line, hole, -s)) {
        camsteps::wall& end = line.at(-s > 0 ? hole.walls.front() : hole.walls.back());
        if (std::optional<entry_found> sunk = opening_at(module, line, end, -s, r)) {
            entry = std::move(sunk);
            s = -s;
        }
    }
    const double entered_along = dot(entry->direction, setup_z);
    if (entered_along < 0 && camsteps::along_setup_axis(entered_along)) {
        const end_sign top = dot(line.frame().unit, setup_z) > 0 ? 1 : -1;
        camsteps::wall& end = line.at(top > 0 ? hole.walls.front() : hole.walls.back());
        if (line.hits() && !camsteps::capped_at(line, hole, top))
            if (std::optional<entry_found> above = opening_at(module, line, end, top, r)) {
                entry = std::move(above);
                s = top;
            }
    }
    return side{std::move(*entry), s, camsteps::walk_from(line, hole, s)};
}

}  // namespace

hole_reading read_hole(handle module, hole_line& line, hole_walls& hole, const registry& r,
                       const vec3& setup_z) {
    const bool stepped = camsteps::is_stepped(line, hole);
    if (!stepped) return {false, entered_straight(module, line, hole, r, setup_z), std::nullopt};

    std::array<end_sign, 2> ends{+1, -1};
    const auto end_wall = [&](end_sign s) -> camsteps::wall& {
        return line.at(s > 0 ? hole.walls.front() : hole.walls.back());
    };
    const std::optional<end_sign> top = top_end(line, setup_z);
    if (top ? ends[0] != *top : !tried_first(ends[0], end_wall(ends[0]), end_wall(ends[1]), line.frame().unit))
        std::swap(ends[0], ends[1]);
    for (size_t tried = 0; tried < ends.size(); ++tried) {
        const end_sign s = ends[tried];
        std::optional<entry_found> entry = opening_at(module, line, end_wall(s), s, r);
        if (!entry) continue;
        hole_reading reading{true, side{std::move(*entry), s, camsteps::walk_from(line, hole, s)}, std::nullopt};
        // Only a hole that goes on past a groove costs more; the end found
        // closed when tried first opens no rest.
        if (reading.goes_on() && tried == 0) {
            const end_sign other = ends[1];
            if (std::optional<entry_found> rest = opening_at(module, line, end_wall(other), other, r)) {
                const size_t left = hole.walls.size() - reading.near->walk.reached;
                reading.beyond = side{std::move(*rest), other, camsteps::walk_from(line, hole, other, left)};
            }
        }
        return reading;
    }
    return {true, std::nullopt, std::nullopt};
}

namespace {

// Rounds and cones met going out from a mouth before its plane: a chamfer
// over a countersink, a round over a chamfer.
constexpr int mouth_layers = 3;

// The hole's axis, of unit length, pointing the way the side is entered.
vec3 axis_out_of(const camsteps::wall& w, const vec3& direction) {
    const vec3 unit = normalized(w.axis);
    return dot(unit, direction) < 0 ? camsteps::opposite(unit) : unit;
}

}  // namespace

object axis_face(hole_line& line, hole_walls& hole, const side& s) {
    const entry_found& e = s.entry;
    camsteps::wall& w = line.at(s.end > 0 ? hole.walls.front() : hole.walls.back());
    const vec3 out = axis_out_of(w, e.direction);
    if (e.planar && lies_along(e.normal, out)) return e.face;
    camsteps::rim* mouth = line.rim_at(w, s.end);
    if (!mouth) return e.face;
    const camsteps::host_kinds& kinds = line.kinds();
    // Out from the mouth's rim: at each rim a plane square to the hole
    // gives the axis; else the round or cone met there leads on to its far
    // rim.
    std::optional<camsteps::rim> further_rim;
    camsteps::rim* at = mouth;
    object came_from = w.token;
    double reached_cm = w.diameter_cm;
    for (int layer = 0; layer < mouth_layers; ++layer) {
        const std::vector<object>& faces = line.faces_at(*at);
        object further;
        for (size_t i = 0; i < faces.size(); ++i) {
            if (layer == 0 ? line.is_own(*at, i, w) : equal(line.tokens_at(*at)[i], came_from)) continue;
            const handle kind = line.kind_at(*at, i);
            if (equal(kind, kinds.plane)) {
                const object normal =
                    get_index(faces[i].attr("evaluator").call_method("getNormalAtPoint", line.point_on(*at)), 1);
                if (!normal.is_none() && lies_along(xyz_of(normal), out)) return faces[i];
            } else if (!further && (equal(kind, kinds.cone) || equal(kind, kinds.torus))) {
                further = faces[i];
            }
        }
        if (!further) break;
        std::vector<camsteps::rim> rims = camsteps::far_rims(line, further, reached_cm);
        if (rims.empty()) break;
        camsteps::rim& widest = *std::max_element(rims.begin(), rims.end(), [](const auto& a, const auto& b) {
            return to_double(a.circle.attr("radius")) < to_double(b.circle.attr("radius"));
        });
        reached_cm = 2 * to_double(widest.circle.attr("radius"));
        came_from = further.attr("entityToken");
        further_rim = std::move(widest);
        at = &*further_rim;
    }
    return e.face;
}

}  // namespace multi_axis::analysis
