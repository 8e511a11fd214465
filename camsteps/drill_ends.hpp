// Where a pointed tool stops at the far end of a hole: a drill over a floor
// with little material behind it, or over an exit that rests on a fixture;
// and how deep a point sinks to be a given width. Plain numbers in mm and
// degrees.
#pragma once

#include <optional>
#include <tuple>

namespace camsteps {

// Material a drill's tip leaves between itself and the back of the part, at
// the least: less and the floor may tear out under the point.
inline constexpr double breakout_margin_mm = 0.5;
// The point of a drill whose library gives none.
inline constexpr double standard_drill_point_deg = 118.0;
// The point of a spot drill whose library gives none: a chamfering spot
// drill's.
inline constexpr double standard_spot_point_deg = 90.0;

// How far a point of included angle `point_deg` runs ahead of the place
// where it is `diameter_mm` wide: a drill's tip past its full diameter, or
// a spot drill's tip below the rim it cuts to that width. A flat end (180
// degrees) runs ahead by nothing.
double point_length_mm(double diameter_mm, double point_deg);

// A point angle as a tool gives it (radians), in degrees; none when it is
// no angle a point can have (not above 0 or past 180 degrees, or not a
// number).
std::optional<double> point_angle_deg(double given_rad);

// How a drill going to a hole's bottom ends there.
struct drill_end {
    bool tip_through;    // the full diameter reaches the bottom, the tip past it
    double raised_mm;    // the tip's stop above the bottom (0: at it), to the thousandth
    double short_mm;     // how far above the bottom the full diameter stops, to the thousandth
    auto tied() const { return std::make_tuple(tip_through, raised_mm); }
};

// Over a floor with `behind_mm` of material behind it, for a drill whose
// tip runs `point_mm` past its full diameter: the tip through when that
// leaves the margin; else the tip at the floor when that does; else the tip
// raised by the shortfall. A floor whose thickness is not a number is taken
// as none at all.
drill_end end_over_floor(double behind_mm, double point_mm);
// Over an exit that rests on a fixture: the tip stops at the exit.
drill_end end_at_fixture(double point_mm);

}  // namespace camsteps
