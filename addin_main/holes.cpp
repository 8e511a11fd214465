#include "holes.hpp"

#include "pyglue/numbers.hpp"

#include <cmath>

namespace addin::holes {

namespace {
constexpr int position_decimals = 6;
constexpr double duplicate_tolerance_cm = 1e-05;
constexpr double tap_face_tolerance_cm = 1e-06;
constexpr double band_tolerance_mm = 1e-05;
}  // namespace

group_key key_of(double x, double y) {
    // + 0.0 folds -0.0 into 0.0, which compare equal as keys but hash apart.
    return {pyglue::python_round(x, position_decimals) + 0.0, pyglue::python_round(y, position_decimals) + 0.0};
}

double segment_diameter(double radius_cm) { return pyglue::python_round(radius_cm * 2, position_decimals); }

segment_walk::step segment_walk::offer(double diameter_cm) {
    if (diameter_cm > previous_) return step::stop;
    for (const double kept : kept_)
        if (std::abs(diameter_cm - kept) < duplicate_tolerance_cm) return step::duplicate;
    kept_.push_back(diameter_cm);
    previous_ = diameter_cm;
    return step::keep;
}

size_t tap_index(const std::vector<double>& kept_cm) {
    const double narrowest = kept_cm.back();
    size_t index = 0;
    while (std::abs(kept_cm[index] - narrowest) >= tap_face_tolerance_cm) ++index;
    return index;
}

bool in_tap_band(double low_mm, double high_mm, double diameter_mm) {
    return low_mm - band_tolerance_mm <= diameter_mm && diameter_mm <= high_mm + band_tolerance_mm;
}

std::string report_type(size_t segments, const std::string& designation) {
    std::string text = segments == 1 ? "Simple Hole" : "Counterbore";
    if (!designation.empty()) text += " (Thread Match: " + designation + ")";
    return text;
}

}  // namespace addin::holes
