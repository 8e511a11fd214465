// The other mouth of a hole of one diameter blocked where it was first
// entered: a through hole is made from its free side. A stepped hole is
// never turned round: from its narrow end no tool makes the wider steps,
// and what lies past a groove is entered from its own end as a hole of its
// own.
#include "analysis.hpp"

namespace multi_axis::analysis {

using namespace pyglue;

std::optional<side> far_side(handle module, camsteps::hole_line& line, camsteps::hole_walls& hole,
                             const hole_reading& reading, const registry& r) {
    const vec3& d = reading.near->entry.direction;
    const vec3 away{-d[0], -d[1], -d[2]};
    std::optional<entry_found> entry = entry_of(module, line, line.at(hole.walls.back()), r, away);
    if (!entry && hole.walls.size() > 1) entry = entry_of(module, line, line.at(hole.walls.front()), r, away);
    // A rounded mouth meets its wall square to the axis and tells nothing
    // at the rim: its far rim does.
    const camsteps::end_sign other = -reading.near->end;
    camsteps::wall& end = line.at(other > 0 ? hole.walls.front() : hole.walls.back());
    if (!entry && line.rim_at(end, other)) entry = opening_at(module, line, end, other, r);
    if (!entry) return std::nullopt;
    const camsteps::end_sign s = dot(entry->direction, line.frame().unit) > 0 ? 1 : -1;
    return side{std::move(*entry), s, camsteps::walk_from(line, hole, s)};
}

}  // namespace multi_axis::analysis
