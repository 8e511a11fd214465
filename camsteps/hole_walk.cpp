// The segment walk down a hole from one end: each face no wider than the
// last one kept is a segment of its own, or, as wide as it, a further face
// of that segment; a wider face stops the walk.
#include "hole_reading.hpp"

#include "holes.hpp"

namespace camsteps {

using namespace pyglue;

std::vector<size_t> walls_from(const hole_walls& hole, end_sign s) {
    if (s > 0) return hole.walls;
    return std::vector<size_t>(hole.walls.rbegin(), hole.walls.rend());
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

}  // namespace camsteps
