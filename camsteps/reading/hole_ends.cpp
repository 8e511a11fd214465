// A hole's ends: the faces at a mouth and past a round or a cone there,
// a drawn countersink or chamfer, and what lies beyond the far end.
#include "camsteps/reading/hole_reading.hpp"

#include "camsteps/reading/host_reads.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace camsteps {

using namespace pyglue;

namespace {

// A rim wider than the wall by more than this is a round's or a cone's far one.
constexpr double wider_cm = 1e-05;
// A face this close to the far end lies at it: a flat floor, or a face the
// exit rests on.
constexpr double at_the_end_cm = 1e-05;
// The tool's line of approach starts this far beyond the mouth's rim.
constexpr double approach_start_cm = 0.01;

double radius_cm(handle circle) { return to_double(circle.attr("radius")); }

}  // namespace

bool faces_toward(hole_line& line, rim& r, handle toward, end_sign s, double limit, std::vector<object>* curved) {
    const host_kinds& kinds = line.kinds();
    const std::vector<object>& faces = line.faces_at(r);
    for (size_t i = 0; i < faces.size(); ++i) {
        const handle kind = line.kind_at(r, i);
        if (equal(kind, kinds.cylinder)) continue;
        const object normal = get_index(faces[i].attr("evaluator").call_method("getNormalAtPoint", line.point_on(r)), 1);
        if (s * to_double(normal.call_method("dotProduct", toward)) > limit) return true;
        if (curved && !equal(kind, kinds.plane)) curved->push_back(faces[i]);
    }
    return false;
}

std::vector<rim> far_rims(hole_line& line, handle face, double wall_cm) {
    std::vector<rim> found;
    for (const object& edge : indexed(face.attr("edges"))) {
        const object curve = edge.attr("geometry");
        if (!is_of_type(curve, "curveType", line.kinds().circle)) continue;
        if (2 * radius_cm(curve) <= wall_cm + wider_cm) continue;
        rim r{edge, curve, xyz_of(curve.attr("center")), 0, std::nullopt, {}, std::nullopt, object()};
        r.at = line.frame().at(r.centre);
        found.push_back(std::move(r));
    }
    return found;
}

std::optional<drawn_cone> drawn_cone_at(hole_line& line, rim& mouth, const wall& w) {
    const host_kinds& kinds = line.kinds();
    const std::vector<object>& faces = line.faces_at(mouth);
    std::optional<drawn_cone> drawn;
    for (size_t i = 0; i < faces.size() && !drawn; ++i) {
        if (line.is_own(mouth, i, w) || !equal(line.kind_at(mouth, i), kinds.cone)) continue;
        const double half_angle = to_double(faces[i].attr("geometry").attr("halfAngle"));
        drawn = drawn_cone{{faces[i]}, 0, 2 * half_angle * 180.0 / std::numbers::pi};
    }
    if (!drawn) return std::nullopt;
    // Out along the cones (a chamfer over a countersink) to the surface.
    double reached_cm = w.diameter_cm;
    for (size_t at = 0; at < drawn->faces.size(); ++at) {
        std::vector<rim> rims = far_rims(line, drawn->faces[at], reached_cm);
        if (rims.empty()) throw std::runtime_error("a cone at a hole's mouth has no wider rim");
        rim& outer = rims.front();
        reached_cm = 2 * radius_cm(outer.circle);
        drawn->surface_at = outer.at;
        const std::vector<object>& there = line.faces_at(outer);
        for (size_t i = 0; i < there.size(); ++i) {
            if (!equal(line.kind_at(outer, i), kinds.cone)) continue;
            // Itself, met again at its own far rim, is no further cone.
            if (equal(there[i].attr("entityToken"), drawn->faces[at].attr("entityToken"))) continue;
            drawn->faces.push_back(there[i]);
            break;
        }
    }
    drawn->diameter_cm = reached_cm;
    return drawn;
}

namespace {

// The countersink drawn at wall `w`'s rim at end `s`: a cone there that
// widens to the wall's body's surface.
std::optional<drawn_cone> countersink_at_rim(hole_line& line, wall& w, end_sign s) {
    if (!w.cones_in_body) return std::nullopt;
    rim* mouth = line.rim_at(w, s);
    if (!mouth) return std::nullopt;
    const std::vector<object>& faces = line.faces_at(*mouth);
    for (size_t i = 0; i < faces.size(); ++i) {
        if (line.is_own(*mouth, i, w) || !equal(line.kind_at(*mouth, i), line.kinds().cone)) continue;
        if (far_rims(line, faces[i], w.diameter_cm).empty()) return std::nullopt;
        return drawn_cone_at(line, *mouth, w);
    }
    return std::nullopt;
}

}  // namespace

std::optional<drawn_cone> countersink_at(hole_line& line, const hole_walls& hole, end_sign s) {
    wall& w = line.at(s > 0 ? hole.walls.front() : hole.walls.back());
    if (!w.cones_in_body) return std::nullopt;
    // A floor or a drill's point closes the end: no rim there need be read.
    if (line.hits() && capped_at(line, hole, s)) return std::nullopt;
    return countersink_at_rim(line, w, s);
}

std::optional<drawn_cone> covered_countersink_at(hole_line& line, const hole_walls& hole, end_sign s) {
    wall& w = line.at(s > 0 ? hole.walls.front() : hole.walls.back());
    if (!w.cones_in_body || !line.hits() || !capped_at(line, hole, s)) return std::nullopt;
    return countersink_at_rim(line, w, s);
}

reach reach_of_end(hole_line& line, const hole_walls& hole, end_sign s, blocker* by) {
    if (!line.hits()) return reach::untested;
    std::optional<blocker> in_the_way;
    if (!read_whole([&] { in_the_way = stands_in_front(line, hole, s); })) return reach::untested;
    if (in_the_way) {
        if (by) *by = *in_the_way;
        return reach::blocked;
    }
    return line.hits()->complete() ? reach::free : reach::untested;
}

std::optional<blocker> stands_in_front(hole_line& line, const hole_walls& hole, end_sign s) {
    line_hits* hits = line.hits();
    wall& mouth = line.at(s > 0 ? hole.walls.front() : hole.walls.back());
    std::optional<double> outer;
    const auto in_front = [&](double at) {
        // Nothing beyond a point inside the wall: all of them lie behind it.
        if (s * (at - line.inner_at(mouth)) <= 0) return false;
        // Read the rim only for a face beyond it as the wall's length puts
        // it, which a cross hole's window may shorten.
        if (s * (at - line.rim_position(mouth, s, false)) <= approach_start_cm) return false;
        if (!outer) outer = line.rim_position(mouth, s, true);
        return s * (at - *outer) > approach_start_cm;
    };
    // The nearest face in front, and whose it is: a line free in front reads
    // one hit per target, the outermost.
    std::optional<std::pair<double, bool>> nearest;
    for (size_t t = 0; t < hits->targets(); ++t) {
        const long long count = hits->count(t);
        // The hits run along the line: those beyond a mouth at the high end
        // come last, the outermost last of all.
        const long long step = s > 0 ? -1 : 1;
        std::optional<double> first;
        for (long long i = s > 0 ? count - 1 : 0; i >= 0 && i < count; i += step) {
            const double at = line.hit_at(t, i);
            if (!in_front(at)) break;
            first = at;
        }
        if (first && (!nearest || s * (*first - nearest->first) < 0)) nearest = {*first, hits->fixture(t)};
    }
    if (!nearest) return std::nullopt;
    return nearest->second ? blocker::fixture : blocker::body;
}

namespace {

// The first face the line meets beyond the hole's end `s`, outwards, and
// where: a face met short of the end's rim, inside the wall, is a cross
// hole's. The rim is read only where a face does not lie at it as the
// wall's length puts it.
struct met_beyond {
    size_t target;
    long long index;
    double at;
    double gap_cm;                  // past the end's rim
    std::optional<double> next_at;  // the next face of the same target beyond it
};

std::optional<met_beyond> first_beyond(hole_line& line, const hole_walls& hole, end_sign s) {
    line_hits* hits = line.hits();
    if (!hits || hits->none()) return std::nullopt;
    wall& end = line.at(s > 0 ? hole.walls.front() : hole.walls.back());
    const double inside = line.inner_at(end);
    const double guess = line.rim_position(end, s, false);
    std::optional<double> rim;
    const auto past_the_rim = [&](double at) {
        if (std::abs(at - guess) < at_the_end_cm) return true;
        if (!rim) rim = line.rim_position(end, s, true);
        return s * (at - *rim) > -at_the_end_cm;
    };
    std::optional<met_beyond> nearest;
    for (size_t t = 0; t < hits->targets(); ++t) {
        const long long count = hits->count(t);
        // The hits run along the line from its low end: beyond the high end
        // they come last, the nearest first from the start.
        const long long step = s > 0 ? 1 : -1;
        for (long long i = s > 0 ? 0 : count - 1; i >= 0 && i < count; i += step) {
            const double at = line.hit_at(t, i);
            if (s * (at - inside) <= 0 || !past_the_rim(at)) continue;
            const bool nearer = !nearest || s * (nearest->at - at) > at_the_end_cm ||
                                (std::abs(at - nearest->at) <= at_the_end_cm && hits->fixture(t));
            if (nearer) {
                const long long next = i + step;
                nearest = met_beyond{t, i, at, 0,
                                     next >= 0 && next < count ? std::optional<double>(line.hit_at(t, next))
                                                               : std::nullopt};
            }
            break;
        }
    }
    if (nearest) {
        const double end_at = std::abs(nearest->at - guess) < at_the_end_cm ? guess : line.rim_position(end, s, true);
        nearest->gap_cm = s * (nearest->at - end_at);
    }
    return nearest;
}

// How far a drawn point (a 118 degree drill's, at the most 90 degrees) runs
// past its wall's rim.
double point_depth_cm(double diameter_cm) { return diameter_cm / 2 + at_the_end_cm; }

}  // namespace

bool capped_at(hole_line& line, const hole_walls& hole, end_sign s) {
    const std::optional<met_beyond> met = first_beyond(line, hole, s);
    if (!met || line.hits()->fixture(met->target)) return false;
    const wall& end = line.at(s > 0 ? hole.walls.front() : hole.walls.back());
    return met->gap_cm <= point_depth_cm(end.diameter_cm);
}

point_limits point_limits_below(hole_line& line, const hole_walls& hole, const side_walk& side, end_sign s,
                                double surface_at) {
    const auto depth_of = [&](double at) { return s * (surface_at - at); };
    point_limits limits{std::numeric_limits<double>::infinity(), {}};
    // The first segment's walls are as wide as the mouth, where the point,
    // sunk to its width, is as wide as they are; below that, the point must
    // be no wider than a wall where the wall starts, or it cuts the seat
    // over it.
    const std::vector<size_t> order = walls_from(hole, s);
    for (size_t i = side.segments.front().walls.size(); i < order.size(); ++i) {
        wall& w = line.at(order[i]);
        limits.walls_cm.emplace_back(depth_of(line.rim_position(w, s, true)), w.diameter_cm / 2);
    }
    const std::optional<met_beyond> met = first_beyond(line, hole, -s);
    if (!met) return limits;
    const wall& end = line.at(s > 0 ? hole.walls.back() : hole.walls.front());
    // A body's face met a little past the end may be a drawn point, which
    // a sharper point would fit into: held where the cylinder ends, as a
    // flat floor is. A floor, what an exit rests on, and any fixture, where
    // the line meets them.
    const bool maybe_pointed = !line.hits()->fixture(met->target) && met->gap_cm >= at_the_end_cm &&
                               met->gap_cm <= point_depth_cm(end.diameter_cm);
    limits.floor_cm = depth_of(maybe_pointed ? met->at + s * met->gap_cm : met->at);
    return limits;
}

namespace {

// A face's normal this far along the line towards the mouth faces into the
// hole: a floor, or a drawn point however blunt.
constexpr double facing_in = 0.01;

// Whether a face at the far rim of the hole walked from end `s` faces into
// it: the hole's own floor closes it there. The plate's face round a
// through exit faces away, and another body the exit rests on meets no
// rim of it. A far wall cut into arcs there is taken as closed, as a floor.
bool closed_at_far_rim(hole_line& line, const hole_walls& hole, end_sign s) {
    wall& far = line.at(s > 0 ? hole.walls.back() : hole.walls.front());
    rim* r = line.rim_at(far, -s);
    if (!r) return true;
    const std::vector<object>& faces = line.faces_at(*r);
    for (size_t i = 0; i < faces.size(); ++i) {
        if (line.is_own(*r, i, far) || equal(line.kind_at(*r, i), line.kinds().cylinder)) continue;
        const object normal =
            get_index(faces[i].attr("evaluator").call_method("getNormalAtPoint", line.point_on(*r)), 1);
        if (s * dot(xyz_of(normal), line.frame().unit) > facing_in) return true;
    }
    return false;
}

}  // namespace

std::optional<beyond_end> beyond_far_end(hole_line& line, const hole_walls& hole, end_sign s, double reach_cm) {
    const std::optional<met_beyond> met = first_beyond(line, hole, -s);
    if (!met) return std::nullopt;
    line_hits* hits = line.hits();
    beyond_end found;
    found.fixture = hits->fixture(met->target);
    found.behind_cm = met->next_at ? std::abs(met->at - *met->next_at) : std::numeric_limits<double>::infinity();
    found.gap_cm = met->gap_cm;
    // Nothing farther than a drill reaches counts.
    if (found.gap_cm > reach_cm) return std::nullopt;
    if (found.fixture) return found;
    if (found.gap_cm >= at_the_end_cm) {
        // Across air: its own drawn point, or a body it looks at.
        found.pointed = is_of_type(hits->face(met->target, met->index).attr("geometry"), "surfaceType",
                                   line.kinds().cone);
        found.own = found.pointed;
    } else {
        found.own = line.one_body() || closed_at_far_rim(line, hole, s);
    }
    // Its own floor with plenty of material behind it cannot be broken out
    // of; a body the exit rests on stops a point however thick it is.
    if (found.own && found.behind_cm >= reach_cm) return std::nullopt;
    return found;
}

std::optional<material_met> material_past(hole_line& line, const hole_walls& hole, end_sign s) {
    const std::optional<met_beyond> met = first_beyond(line, hole, -s);
    if (!met) return std::nullopt;
    return material_met{met->at, line.hits()->fixture(met->target)};
}

bool flat_at(hole_line& line, rim& r, const wall& w) {
    const std::vector<object>& faces = line.faces_at(r);
    for (size_t i = 0; i < faces.size(); ++i) {
        if (line.is_own(r, i, w)) continue;
        const handle kind = line.kind_at(r, i);
        if (!equal(kind, line.kinds().plane) && !equal(kind, line.kinds().cylinder)) return false;
    }
    return true;
}

}  // namespace camsteps
