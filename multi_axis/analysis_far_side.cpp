// The other mouth of a hole of one diameter blocked where it was first
// entered: a through hole is made from its free side. A stepped hole is
// never turned round: from its narrow end no tool makes the wider steps,
// and what lies past a groove is entered from its own end as a hole of its
// own.
#include "analysis.hpp"

namespace multi_axis::analysis {

using namespace pyglue;

std::optional<side> far_side(handle module, const hole_reading& reading, const registry& r) {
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
