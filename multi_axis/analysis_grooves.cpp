// What of a hole that goes on past a groove no end's record reaches. Each
// end's walk stops at the first widening from its side, so between the two
// lie the grooves and whatever segment no tool of either side may reach
// through them: the run tells it, naming the groove and the segment below
// it, as the walk along the setup's axis tells it, whenever a side of the
// hole was made. A groove with nothing narrower beyond it (an undercut, a
// groove between the two sides' segments) ends the hole and leaves nothing
// below it uncut.
#include "analysis.hpp"

#include <vector>

namespace multi_axis::analysis {

std::optional<camsteps::groove_past> uncut_below_groove(const hole_reading& reading, side_fate near,
                                                        side_fate beyond) {
    const std::vector<double>& from_near = reading.near->walk.along_cm;
    const size_t walls = from_near.size();
    const size_t near_reached = reading.near->walk.reached;
    const size_t beyond_reached = reading.beyond ? reading.beyond->walk.reached : 0;
    // What a side that was not made but is told of leaves to that telling.
    if (near == side_fate::made)
        return camsteps::groove_beyond(from_near, near_reached,
                                       beyond == side_fate::dropped ? walls : walls - beyond_reached);
    if (beyond == side_fate::made) {
        const std::vector<double> from_beyond(from_near.rbegin(), from_near.rend());
        return camsteps::groove_beyond(from_beyond, beyond_reached,
                                       near == side_fate::dropped ? walls : walls - near_reached);
    }
    return std::nullopt;
}

}  // namespace multi_axis::analysis
