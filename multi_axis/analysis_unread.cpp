// The books of what the host could not read: the axis lines of walls and
// floors it could not describe, and the bodies holding a face it could not
// even place.
#include "analysis.hpp"

namespace multi_axis::analysis {

void unread::line(const axis_line& l) {
    bool filed = false;
    lines_.each_on(l, [&](bool) { filed = true; });
    if (filed) return;
    lines_.add(l, true);
    ++lines_filed_;
}

void unread::unplaced(size_t body) {
    bodies_.insert(body);
    ++unplaced_;
}

bool unread::holds(const std::vector<size_t>& hole, const registry& r) {
    if (!any()) return false;
    bool on_a_line = false;
    bool in_a_body = false;
    for (const size_t wall : hole) {
        const candidate& c = r.walls[wall];
        lines_.each_on(c.line, [&](bool) { on_a_line = true; });
        in_a_body = in_a_body || bodies_.count(c.body) > 0;
    }
    if (!on_a_line && in_a_body) ++held_by_body_;
    return on_a_line || in_a_body;
}

}  // namespace multi_axis::analysis
