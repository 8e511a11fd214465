// Where a pointed tool stops at the far end of a hole or segment: a drill
// over a floor with little material behind it, or over a bottom that opens
// onto another body, into a hole too narrow for its point or over a
// fixture; and how deep a point sinks to be a given width. Plain numbers in
// mm and degrees: the hole reading notes what lies there, the builders
// decide with their drill's own point.
#pragma once

#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace camsteps {

// Material a drill's tip leaves between itself and the back of the part, at
// the least: less and the floor may tear out under the point. A tip over a
// bottom that opens stays as far clear of what it must not touch.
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

// What limits how far a point may sink into a hole below its mouth, each
// by its depth below the part's surface: the floor, or what lies below the
// exit (infinite: nothing), and the walls narrower than the mouth's, by
// where each starts and its radius. The hole reading gathers it once; a
// drawn cone and an edge break take their room from it for their point.
struct point_limits {
    double floor_cm;
    std::vector<std::pair<double, double>> walls_cm;  // (depth, radius)
    bool limits() const { return std::isfinite(floor_cm) || !walls_cm.empty(); }
};

// How far below the part's surface a point of included angle `point_deg`
// may sink: to the floor, and no deeper than where it is as wide as each
// narrower wall where that wall starts (wider, it cuts the seat over it).
// Nothing for a point of no angle or a flat one.
double point_room_cm(const point_limits& limits, double point_deg);
// Whether a point sunk `sunk_mm` below the part's surface stays within a
// room of `room_cm`, as a break or a drawn cone leaves the hole whole:
// false where either is no number.
bool sinks_within(double sunk_mm, double room_cm);

// A point angle as a tool gives it (radians), in degrees; none when it is
// no angle a point can have (not above 0 or past 180 degrees, or not a
// number).
std::optional<double> point_angle_deg(double given_rad);

// How a drill going to a hole's bottom ends there.
struct drill_end {
    bool tip_through;    // the full diameter reaches the bottom, the tip past it
    double raised_mm;    // the tip's stop above the bottom (0: at it), to the thousandth
    double short_mm;     // how far above the bottom the full diameter stops, to the thousandth
    double left_mm;      // the same unrounded: what the report tells left under size
    auto tied() const { return std::make_tuple(tip_through, raised_mm); }
};

// A stop written to the thousandth of a millimetre, never less than `mm`:
// what follows a drill stops no deeper than it did.
double thousandths_up(double mm);

// Over a floor with `behind_mm` of material behind it, for a drill whose
// tip runs `point_mm` past its full diameter: the tip through when that
// leaves the margin; else the tip at the floor when that does; else the tip
// raised by the shortfall. A floor whose thickness is not a number is taken
// as none at all.
drill_end end_over_floor(double behind_mm, double point_mm);
// How far below a hole's bottom what lies there can matter to a drill of
// `diameter_mm`: the point of one no sharper than 90 degrees and the
// margin. The reading notes nothing farther, nor a floor with more
// material behind it.
double reach_below_mm(double diameter_mm);

// A wall of the hole below a bottom that opens: where it starts below the
// bottom, and how wide it is.
struct wall_below {
    double depth_mm;
    double diameter_mm;
};

// What lies below a bottom that opens (into air, onto another body, over a
// fixture), along the hole's axis line.
struct room_below {
    double material_mm;             // where the line first meets material (infinite: nowhere near)
    bool fixture;                   // that material is a fixture's
    std::vector<wall_below> walls;  // the walls of the hole below, nearest first
};

// What a drill's point, its full diameter at the bottom, would touch there,
// kept the margin clear: nothing, a body (the hole below too narrow for it,
// or material across a gap shorter than the point), or a fixture.
enum class point_meets { nothing, body, fixture };
point_meets what_the_point_meets(const room_below& room, double drill_mm, double point_mm);

// Over a bottom that opens: the tip through when the point meets nothing
// there; else the tip at the bottom, which it touches but does not enter.
drill_end end_over_opening(const room_below& room, double drill_mm, double point_mm);

// A counterbore's drill stops with its tip at the seat: a point past it
// would cut the seat and the mouth of the hole below, which the part
// keeps. What that leaves above the seat under size, for a drill of
// `drill_mm` whose point is `point_deg`: the point's length; none for a
// point so blunt that the seat is flat to the hundredth (a flat-bottomed
// tool).
std::optional<double> left_above_seat_mm(double drill_mm, double point_deg);

}  // namespace camsteps
