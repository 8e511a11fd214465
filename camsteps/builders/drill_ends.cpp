#include "camsteps/builders/drill_ends.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace camsteps {

namespace {

constexpr double degrees_per_radian = 180.0 / std::numbers::pi;

}  // namespace

// A raise is written to the thousandth of a millimetre, never less than
// the shortfall it makes good; what rounds to none is none, never "-0.0".
double thousandths_up(double mm) {
    const double up = std::ceil(mm * 1000.0 - 1e-09) / 1000.0;
    return up > 0.0 ? up : 0.0;
}

double point_length_mm(double diameter_mm, double point_deg) {
    if (point_deg >= 180.0) return 0.0;
    return diameter_mm / 2.0 / std::tan(point_deg / 2.0 / degrees_per_radian);
}

double point_room_cm(const point_limits& limits, double point_deg) {
    // The point's radius grows by this for each centimetre above its tip.
    const double widening = std::tan(point_deg / 2.0 / degrees_per_radian);
    if (!(widening > 0) || !std::isfinite(widening)) return 0;
    double room_cm = limits.floor_cm;
    for (const auto& [depth_cm, radius_cm] : limits.walls_cm)
        room_cm = std::min(room_cm, depth_cm + radius_cm / widening);
    return room_cm;
}

bool sinks_within(double sunk_mm, double room_cm) {
    // A point sunk this much past the room still leaves the hole whole.
    constexpr double room_tolerance_mm = 1e-03;
    return sunk_mm <= room_cm * 10.0 + room_tolerance_mm;
}

std::optional<double> point_angle_deg(double given_rad) {
    const double deg = given_rad * degrees_per_radian;
    if (!(deg > 0.0 && deg <= 180.0)) return std::nullopt;
    return deg;
}

drill_end end_over_floor(double behind_mm, double point_mm) {
    const double behind = std::isnan(behind_mm) ? 0.0 : std::max(behind_mm, 0.0);
    if (behind >= point_mm + breakout_margin_mm) return {true, 0.0, 0.0, 0.0};
    if (behind >= breakout_margin_mm) return {false, 0.0, thousandths_up(point_mm), point_mm};
    const double raised = thousandths_up(breakout_margin_mm - behind);
    return {false, raised, thousandths_up(point_mm + raised), point_mm + raised};
}

double reach_below_mm(double diameter_mm) {
    return point_length_mm(diameter_mm, 90.0) + breakout_margin_mm;
}

point_meets what_the_point_meets(const room_below& room, double drill_mm, double point_mm) {
    // The point as if it went the margin deeper: it must touch nothing.
    const double reach_mm = point_mm + breakout_margin_mm;
    const double radius_mm = drill_mm / 2.0;
    // A wall as wide as the drill, to the hundredth (a drill of that size
    // makes it), takes its full diameter.
    constexpr double same_size_mm = 0.01;
    for (const wall_below& w : room.walls) {
        // What is not a number is taken at its worst: at the bottom, too narrow.
        const double depth = w.depth_mm > 0.0 ? w.depth_mm : 0.0;
        if (!(depth < reach_mm)) continue;
        // The point's radius where the wall starts: full above the point,
        // narrowing to nothing at its tip.
        const double point_radius_mm =
            point_mm > 0.0 ? radius_mm * std::min(1.0, (reach_mm - depth) / point_mm) : radius_mm;
        if (!(w.diameter_mm + same_size_mm + 1e-09 >= 2.0 * point_radius_mm)) return point_meets::body;
    }
    if (!(room.material_mm >= reach_mm)) return room.fixture ? point_meets::fixture : point_meets::body;
    return point_meets::nothing;
}

drill_end end_over_opening(const room_below& room, double drill_mm, double point_mm) {
    if (what_the_point_meets(room, drill_mm, point_mm) == point_meets::nothing) return {true, 0.0, 0.0, 0.0};
    return {false, 0.0, thousandths_up(point_mm), point_mm};
}

std::optional<double> left_above_seat_mm(double drill_mm, double point_deg) {
    // As flat as a drill of a hole's size is that size.
    constexpr double flat_mm = 0.01;
    const double left_mm = point_length_mm(drill_mm, point_deg);
    if (!(left_mm >= flat_mm)) return std::nullopt;
    return left_mm;
}

}  // namespace camsteps
