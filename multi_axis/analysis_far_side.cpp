// The other mouth of a hole blocked where it was first entered. A through
// hole of one diameter is made from its free side; so is a stepped hole
// whose first side kept one diameter (a relief between two mouths). A
// counterbore is not turned round: from its narrow end no tool makes the
// wider steps.
#include "analysis.hpp"

namespace multi_axis::analysis {

using namespace pyglue;

namespace {

std::optional<side> far_end_of_stepped(handle module, const hole_reading& reading, const registry& r) {
    if (!reading.other_end) return std::nullopt;
    const hole_end& end = *reading.other_end;
    std::optional<entry_found> entry = opening_at(module, end, reading.order, r);
    if (!entry) return std::nullopt;
    return walked(ordered(reading.order, end.sign), r, std::move(*entry), reading.order[end.piece].centres[end.rim]);
}

}  // namespace

std::optional<side> far_side(handle module, const hole_reading& reading, const registry& r) {
    if (reading.stepped) return far_end_of_stepped(module, reading, r);
    const vec3& d = reading.near->entry.direction;
    const vec3 away{-d[0], -d[1], -d[2]};
    const std::vector<piece>& order = reading.order;
    // The segments from the end whose rim answered.
    std::vector<piece> from_there(order.rbegin(), order.rend());
    std::optional<entry_found> entry = entry_of(module, r.walls[order.back().wall], r, away);
    if (!entry && order.size() > 1) {
        entry = entry_of(module, r.walls[order.front().wall], r, away);
        from_there = order;
    }
    if (!entry) return std::nullopt;
    object mouth = entry->rim.attr("geometry").attr("center");
    return walked(from_there, r, std::move(*entry), std::move(mouth));
}

}  // namespace multi_axis::analysis
