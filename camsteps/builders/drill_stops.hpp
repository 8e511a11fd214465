// Where the drill of each hole of a drilling operation ends, over what the
// hole reading told of its bottom: through as its segments go, or stopped
// short of a thin floor, the body below a bottom that opens, or a fixture;
// and what the report is told of the holes stopped short.
#pragma once

#include "camsteps/builders/drill_ends.hpp"
#include "camsteps/builders/ends_told.hpp"
#include "camsteps/builders/kit.hpp"

#include <optional>
#include <string>
#include <vector>

namespace camsteps {

// A hole as a drilling operation takes it.
struct drilled_hole {
    std::vector<object> faces;  // what the operation is given for it
    object deepest;             // its deepest face, by which its far end is found
    double hole_cm;             // its diameter there
};

// A hole whose drill stops short of its bottom.
struct stopped_hole {
    const drilled_hole* hole;
    const hole_floor* floor;  // none: what lies below a bottom that opens
    point_meets meets;        // what the point would have met there
};

// The holes of one drilling operation that end alike, in the order given.
struct drill_run {
    std::optional<drill_end> end;  // none: as their segments go
    std::vector<object> faces;
    std::vector<stopped_hole> stopped;
};

// A drill's point as its library gives it (118 degrees when it gives
// none), asked of the host once, when a hole first needs it.
class drill_point {
public:
    drill_point(handle tool, double tool_cm) : tool_(tool), tool_cm_(tool_cm) {}
    // How far the tip runs past the full diameter, mm; none when the host
    // would not say.
    std::optional<double> length_mm();
    // The angle, degrees; none likewise.
    std::optional<double> angle_deg();
    double tool_mm() const { return tool_cm_ * 10.0; }

private:
    handle tool_;
    double tool_cm_;
    bool read_ = false;
    std::optional<double> deg_;
};

// Parts `holes` by where the drill whose point is `point` ends: first those
// its segments take as they go, then the ones stopped short, least raised
// first. When the drill's point cannot be read the holes with a told end are
// left out, and the operation `name` over them is told left out for its
// depth. The runs point into `holes`.
std::vector<drill_run> runs_by_end(const builder& b, const ends_told& told, drill_point& point,
                                   const std::vector<drilled_hole>& holes, const std::string& name);

// Writes where the run's drill ends: its tip through the bottom or not as
// its segments go (`through`); for a told end, read back, for a drill whose
// stop the host dropped would break out. False, the operation `name` left
// out, when a told end could not be written.
bool write_drill_end(const builder& b, handle params, const std::string& name, bool through,
                     const std::optional<drill_end>& end);

// Tells the report of the holes the operation of `run` stopped short.
void tell_stopped(const builder& b, const drill_run& run);

// Tells the report of the counterbores among `faces` (`hole_cm` wide,
// drilled to size with their tips at the seat) that the drill of `point`
// leaves coned; the run takes back those a flat-bottomed pass makes. A
// point the host would not give is taken as the standard one: the work is
// the same either way, and the seat may well be coned.
void tell_coned_seats(const builder& b, drill_point& point, double hole_cm, const std::vector<object>& faces);

}  // namespace camsteps
