#include "camsteps/reading/hole_notes.hpp"

#include "camsteps/builders/drill_ends.hpp"

#include <limits>
#include <optional>
#include <vector>

namespace camsteps {

using namespace pyglue;

namespace {

constexpr double nowhere_cm = std::numeric_limits<double>::infinity();

double reach_below_cm(double diameter_cm) { return reach_below_mm(diameter_cm * 10.0) / 10.0; }

// What lies below the bottom of the segment whose last wall is the `last`th
// from end `s`: the hole's walls below it, as far as `reach_cm`, and where
// the line first meets material past the hole's far end.
room_below room_under(hole_line& line, hole_walls& hole, end_sign s, size_t last, double reach_cm) {
    const std::vector<size_t> order = walls_from(hole, s);
    const double bottom = line.rim_position(line.at(order[last]), -s, true);
    room_below room{nowhere_cm, false, {}};
    for (size_t i = last + 1; i < order.size(); ++i) {
        wall& w = line.at(order[i]);
        double depth_cm = s * (bottom - line.rim_position(w, s, true));
        if (depth_cm >= reach_cm) break;
        // A body's mouth under air or under another body, rounded or
        // chamfered, lies above its wall where the line meets nothing: the
        // wall is taken to start at the bottom.
        const size_t between_at = s > 0 ? i - 1 : hole.walls.size() - 1 - i;
        if (depth_cm > 0 && line.boundary(hole, between_at) != between::step) {
            rim* mouth = line.rim_at(w, s);
            if (!mouth || !flat_at(line, *mouth, w)) depth_cm = 0;
        }
        room.walls.push_back({depth_cm * 10.0, w.diameter_cm * 10.0});
    }
    if (const std::optional<material_met> met = material_past(line, hole, s)) {
        room.material_mm = s * (bottom - met->at) * 10.0;
        room.fixture = met->fixture;
    }
    return room;
}

// Tells what lies below the bottom of the segment of `face`, unless no
// drill of its diameter with a point no sharper than 90 degrees could touch
// it.
void tell_below(const run_notes& notes, const object& face, const room_below& room, double diameter_cm) {
    const double diameter_mm = diameter_cm * 10.0;
    if (what_the_point_meets(room, diameter_mm, point_length_mm(diameter_mm, 90.0)) == point_meets::nothing) return;
    std::vector<object> walls;
    for (const wall_below& w : room.walls) walls.push_back(tuple_of(w.depth_mm / 10.0, w.diameter_mm / 10.0));
    notes.add(below_bottom{face, room.material_mm / 10.0, room.fixture, list_of(walls)});
}

// The round drawn at a mouth rim with no cone: a torus face there, the wall
// aside. None when there is none.
std::optional<double> round_radius_cm(hole_line& line, rim& mouth, const wall& w) {
    const std::vector<object>& faces = line.faces_at(mouth);
    for (size_t i = 0; i < faces.size(); ++i) {
        if (line.is_own(mouth, i, w) || !equal(line.kind_at(mouth, i), line.kinds().torus)) continue;
        return to_double(faces[i].attr("geometry").attr("minorRadius"));
    }
    return std::nullopt;
}

// The limits' walls as the note keeps them: (depth_cm, radius_cm) tuples.
object walls_list(const point_limits& limits) {
    std::vector<object> walls;
    for (const auto& [depth_cm, radius_cm] : limits.walls_cm) walls.push_back(tuple_of(depth_cm, radius_cm));
    return list_of(walls);
}

// A countersink at the far end `far` of a hole made from its other end:
// one the part turned over reaches, or, where another body covers the
// mouth, one no setup of this stack reaches.
void tell_far_countersink(const run_notes& notes, hole_line& line, hole_walls& hole, end_sign far,
                          const std::string& place) {
    if (const std::optional<drawn_cone> open = countersink_at(line, hole, far))
        notes.add(far_mouth_uncut{open->diameter_cm, place});
    else if (const std::optional<drawn_cone> covered = covered_countersink_at(line, hole, far))
        notes.add(covered_mouth_uncut{covered->diameter_cm, place});
}

}  // namespace

void tell_of_hole(const run_notes& notes, hole_line& line, hole_walls& hole, const side_walk& side, end_sign s,
                  const std::vector<object>& faces, const std::optional<std::string>& far_place) {
    if (!notes.list() || faces.empty()) return;
    for (size_t k = 0; k < side.segments.size(); ++k) {
        const segment_read& segment = side.segments[k];
        if (segment.walls.size() < 2) continue;
        std::vector<object> all{faces[k]};
        for (size_t i = 1; i < segment.walls.size(); ++i) all.push_back(line.at(segment.walls[i]).face);
        notes.add(segment_faces{list_of(all)});
    }
    // The bottoms that open before the far end: a wider segment over air or
    // over the hole of another body, and the last one the walk kept where a
    // wider hole of another body, or air, lies below it.
    size_t passed = 0;
    for (size_t k = 0; k < side.segments.size(); ++k) {
        const segment_read& segment = side.segments[k];
        passed += segment.walls.size();
        const bool last = k + 1 == side.segments.size();
        if (!segment.through || (last && side.to_far_end)) continue;
        if (last && line.boundary(hole, s > 0 ? passed - 1 : hole.walls.size() - 1 - passed) == between::step)
            continue;
        const room_below room = room_under(line, hole, s, passed - 1, reach_below_cm(segment.diameter_cm));
        tell_below(notes, faces[k], room, segment.diameter_cm);
    }
    const double last_cm = side.diameters_cm.back();
    if (side.to_far_end) {
        const double reach_cm = reach_below_cm(last_cm);
        if (const std::optional<beyond_end> beyond = beyond_far_end(line, hole, s, reach_cm)) {
            if (!beyond->own)
                tell_below(notes, faces.back(), room_below{beyond->gap_cm * 10.0, beyond->fixture, {}}, last_cm);
            else if (beyond->gap_cm + beyond->behind_cm < reach_cm)
                notes.add(hole_floor{list_of(faces), beyond->behind_cm, beyond->pointed});
        }
    }
    wall& first = line.at(side.segments.front().walls.front());
    if (rim* mouth = line.rim_at(first, s)) {
        if (const std::optional<drawn_cone> cone = drawn_cone_at(line, *mouth, first))
            notes.add(drawn_mouth{
                faces.front(), list_of(cone->faces), cone->diameter_cm, cone->angle_deg,
                point_room_cm(point_limits_below(line, hole, side, s, cone->surface_at), cone->angle_deg)});
        else if (const std::optional<double> round_cm = round_radius_cm(line, *mouth, first))
            notes.add(rounded_mouth{faces.front(), *round_cm});
        else if (const point_limits limits = point_limits_below(line, hole, side, s, mouth->at); limits.limits())
            notes.add(plain_mouth{faces.front(), limits.floor_cm, walls_list(limits)});
    }
    // No tool entering at this end reaches the countersink of the other:
    // the part turned over does.
    if (side.to_far_end && far_place) tell_far_countersink(notes, line, hole, -s, *far_place);
}

void tell_past_widening(const run_notes& notes, hole_line& line, hole_walls& hole, const side_walk& near,
                        side_fate near_fate, const side_walk* beyond, side_fate beyond_fate,
                        std::optional<end_sign> far_end, const std::vector<object>& made_faces,
                        const std::string& place) {
    if (!notes.list() || made_faces.empty()) return;
    for (const double groove_cm : grooves_left(near, near_fate, beyond, beyond_fate))
        notes.add(groove_uncut{groove_cm, list_of(made_faces), place});
    // The part turned over, or another setup, enters there: nothing of this
    // run cuts the countersink.
    if (far_end) tell_far_countersink(notes, line, hole, *far_end, place);
}

}  // namespace camsteps
