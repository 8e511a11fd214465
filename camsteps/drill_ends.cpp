#include "drill_ends.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace camsteps {

namespace {

constexpr double degrees_per_radian = 180.0 / std::numbers::pi;

// A raise is written to the thousandth of a millimetre, never less than
// the shortfall it makes good; what rounds to none is none, never "-0.0".
double thousandths_up(double mm) {
    const double up = std::ceil(mm * 1000.0 - 1e-09) / 1000.0;
    return up > 0.0 ? up : 0.0;
}

}  // namespace

double point_length_mm(double diameter_mm, double point_deg) {
    if (point_deg >= 180.0) return 0.0;
    return diameter_mm / 2.0 / std::tan(point_deg / 2.0 / degrees_per_radian);
}

std::optional<double> point_angle_deg(double given_rad) {
    const double deg = given_rad * degrees_per_radian;
    if (!(deg > 0.0 && deg <= 180.0)) return std::nullopt;
    return deg;
}

drill_end end_over_floor(double behind_mm, double point_mm) {
    const double behind = std::isnan(behind_mm) ? 0.0 : std::max(behind_mm, 0.0);
    if (behind >= point_mm + breakout_margin_mm) return {true, 0.0, 0.0};
    if (behind >= breakout_margin_mm) return {false, 0.0, thousandths_up(point_mm)};
    const double raised = thousandths_up(breakout_margin_mm - behind);
    return {false, raised, thousandths_up(point_mm + raised)};
}

drill_end end_at_fixture(double point_mm) { return {false, 0.0, thousandths_up(point_mm)}; }

}  // namespace camsteps
