// The segment walk down a hole from one end: each face no wider than the
// last one kept is a segment of its own, or, as wide as it, a further face
// of that segment; a wider face stops the walk. And what of a hole that goes
// on past a groove no side walked reaches.
#include "camsteps/reading/hole_reading.hpp"

#include "camsteps/records/holes.hpp"

#include <algorithm>
#include <cmath>

namespace camsteps {

using namespace pyglue;

std::vector<size_t> walls_from(const hole_walls& hole, end_sign s) {
    if (s > 0) return hole.walls;
    return std::vector<size_t>(hole.walls.rbegin(), hole.walls.rend());
}

bool is_stepped(hole_line& line, const hole_walls& hole) {
    const double first_cm = line.at(hole.walls.front()).diameter_cm;
    for (const size_t number : hole.walls)
        if (!one_diameter(line.at(number).diameter_cm, first_cm)) return true;
    return false;
}

side_walk walk_from(hole_line& line, hole_walls& hole, end_sign s, std::optional<size_t> limit) {
    std::vector<size_t> order = walls_from(hole, s);
    if (limit && *limit < order.size()) order.resize(*limit);
    side_walk side;
    segment_walk walk;
    for (const size_t number : order) side.along_cm.push_back(line.at(number).diameter_cm);
    for (; side.reached < order.size(); ++side.reached) {
        const auto step = walk.offer(side.along_cm[side.reached]);
        if (step == segment_walk::step::stop) break;
        if (step == segment_walk::step::keep)
            side.segments.push_back({{order[side.reached]}, side.along_cm[side.reached], false});
        else
            side.segments.back().walls.push_back(order[side.reached]);
    }
    side.diameters_cm = walk.kept();
    side.to_far_end = side.reached == hole.walls.size();
    // An upper segment's bottom is the boundary after its last face. The
    // boundaries run from the high end: from the low one, the same ones in
    // turn backwards.
    size_t passed = 0;
    for (size_t k = 0; k < side.segments.size(); ++k) {
        passed += side.segments[k].walls.size();
        if (k + 1 == side.segments.size()) {
            side.segments[k].through = true;
            break;
        }
        const size_t at = s > 0 ? passed - 1 : hole.walls.size() - 1 - passed;
        side.segments[k].through = line.boundary(hole, at) != between::step;
    }
    return side;
}

std::optional<groove_past> uncut_below_groove(const side_walk& near, side_fate near_fate, const side_walk* beyond,
                                              side_fate beyond_fate) {
    const size_t walls = near.along_cm.size();
    const size_t beyond_reached = beyond ? beyond->reached : 0;
    // What a side that was not made but is told of leaves to that telling.
    if (near_fate == side_fate::made)
        return groove_beyond(near.along_cm, near.reached,
                             beyond_fate == side_fate::dropped ? walls : walls - beyond_reached);
    if (beyond_fate == side_fate::made) {
        const std::vector<double> from_beyond(near.along_cm.rbegin(), near.along_cm.rend());
        return groove_beyond(from_beyond, beyond_reached,
                             near_fate == side_fate::dropped ? walls : walls - near.reached);
    }
    return std::nullopt;
}

std::vector<double> grooves_left(const side_walk& near, side_fate near_fate, const side_walk* beyond,
                                 side_fate beyond_fate) {
    // A side made or told covers its walls: what it leaves is told there.
    const size_t from = near_fate == side_fate::dropped ? 0 : near.reached;
    const size_t beyond_reached = beyond && beyond_fate != side_fate::dropped ? beyond->reached : 0;
    return grooves_within(near.along_cm, from, near.along_cm.size() - std::min(beyond_reached, near.along_cm.size()));
}

}  // namespace camsteps

namespace camsteps {

part_past part_past_made(const side_walk& made, const side_walk& part) {
    // Every wall from the part's end: the made walk read every one.
    const std::vector<double> from_part_end(made.along_cm.rbegin(), made.along_cm.rend());
    return part_past_widening(from_part_end, part.reached, part.diameters_cm.back(), made.diameters_cm.back());
}

}  // namespace camsteps
