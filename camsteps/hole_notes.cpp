/*
 * Turns one hole's segment walk into run notes. These cover the further faces of each split
 * segment, a thin floor or a near fixture beyond the far end when the walk reached it, a drawn
 * cone at the mouth, and a countersink at the other end that this side cannot cut. The two size
 * helpers set how close a floor or fixture must be to be noted.
 */
#include "hole_notes.hpp"

#include <cmath>
#include <numbers>

namespace camsteps {

using namespace pyglue;

namespace {

// A millimetre: what a tip is kept short of breaking out by, at the least.
constexpr double margin_cm = 0.1;

}  // namespace

// Half the diameter plus 1 mm: a 0.8 cm segment gives 0.4 + 0.1 = 0.5 cm.
double drill_reach_cm(double diameter_cm) { return diameter_cm / 2 + margin_cm; }

// Half the diameter over the tangent of half of 118 degrees: a 0.8 cm drill gives 0.4 / tan 59° ≈
// 0.24 cm.
double drill_point_cm(double diameter_cm) {
    return diameter_cm / 2 / std::tan(59.0 * std::numbers::pi / 180.0);
}

void tell_of_hole(const run_notes& notes, hole_line& line, hole_walls& hole, const side_walk& side, end_sign s,
                  const std::vector<object>& faces, const std::optional<std::string>& far_place) {
    if (!notes.list() || faces.empty()) return;
    for (size_t k = 0; k < side.segments.size(); ++k) {
        const segment_read& segment = side.segments[k];
        // Only segments with more than one face get a segment_faces note. faces[k] stands for
        // segment k, and its further walls come from the line.
        if (segment.walls.size() < 2) continue;
        std::vector<object> all{faces[k]};
        for (size_t i = 1; i < segment.walls.size(); ++i) all.push_back(line.at(segment.walls[i]).face);
        notes.add(segment_faces{list_of(all)});
    }
    const double last_cm = side.diameters_cm.back();
    if (side.to_far_end) {
        if (const std::optional<beyond_end> beyond = beyond_far_end(line, hole, s, drill_reach_cm(last_cm))) {
            if (beyond->fixture) {
                // A fixture is noted only when the gap is under the point length plus half a
                // millimetre: for 0.8 cm, under about 0.29 cm.
                if (beyond->gap_cm < drill_point_cm(last_cm) + margin_cm / 2)
                    notes.add(exit_fixture{faces.back(), last_cm});
            } else if (beyond->gap_cm + beyond->behind_cm < drill_reach_cm(last_cm)) {
                notes.add(hole_floor{list_of(faces), beyond->behind_cm, beyond->pointed});
            }
        }
    }
    wall& first = line.at(side.segments.front().walls.front());
    if (rim* mouth = line.rim_at(first, s)) {
        if (const std::optional<drawn_cone> cone = drawn_cone_at(line, *mouth, first))
            notes.add(drawn_mouth{faces.front(), list_of(cone->faces), cone->diameter_cm, cone->angle_deg,
                                  point_room_cm(line, hole, side, s, *cone)});
    }
    // No tool entering at this end reaches the countersink of the other:
    // the part turned over does.
    if (side.to_far_end && far_place)
        if (const std::optional<drawn_cone> far = countersink_at(line, hole, -s))
            notes.add(far_mouth_uncut{far->diameter_cm, *far_place});
}

}  // namespace camsteps
