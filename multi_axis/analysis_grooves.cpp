// What of a hole that goes on past a groove no end's record reaches. Each
// end's walk stops at the first widening from its side, so between the two
// lie the grooves and whatever segment no tool of either side may reach
// through them: the run tells it, naming the groove and the segment below
// it, whenever a side of the hole was made. A groove with nothing narrower
// beyond it (an undercut, a groove between the two sides' segments) ends
// the hole and leaves nothing below it uncut.
#include "analysis.hpp"

#include <cstddef>

namespace multi_axis::analysis {

namespace {

// The first diameter narrower than `groove_cm` from `from` (inclusive) on,
// a step of `step` (+1 or -1) at a time, short of `stop`.
std::optional<double> narrower_from(const std::vector<double>& along_cm, std::ptrdiff_t from, std::ptrdiff_t stop,
                                    std::ptrdiff_t step, double groove_cm) {
    for (std::ptrdiff_t at = from; (stop - at) * step > 0; at += step)
        if (along_cm[static_cast<size_t>(at)] <= groove_cm - same_diameter_cm) return along_cm[static_cast<size_t>(at)];
    return std::nullopt;
}

}  // namespace

std::optional<uncut_below> uncut_below_groove(const hole_reading& reading, side_fate near, side_fate beyond) {
    const std::vector<double>& along_cm = reading.from_near_cm;
    const auto pieces = static_cast<std::ptrdiff_t>(along_cm.size());
    const auto near_end = static_cast<std::ptrdiff_t>(reading.near->reached);  // the near side's groove
    const auto beyond_end = pieces - 1 - static_cast<std::ptrdiff_t>(reading.beyond ? reading.beyond->reached : 0);
    // What a side that was not made but is told of leaves to that telling.
    if (near == side_fate::made) {
        const std::ptrdiff_t stop = beyond == side_fate::dropped ? pieces : beyond_end + 1;
        const double groove_cm = along_cm[static_cast<size_t>(near_end)];
        if (const auto below = narrower_from(along_cm, near_end + 1, stop, 1, groove_cm))
            return uncut_below{groove_cm, *below};
        return std::nullopt;
    }
    if (beyond == side_fate::made) {
        const std::ptrdiff_t stop = near == side_fate::dropped ? -1 : near_end - 1;
        const double groove_cm = along_cm[static_cast<size_t>(beyond_end)];
        if (const auto below = narrower_from(along_cm, beyond_end - 1, stop, -1, groove_cm))
            return uncut_below{groove_cm, *below};
    }
    return std::nullopt;
}

}  // namespace multi_axis::analysis
