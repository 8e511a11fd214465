#include "holes.hpp"

#include "pyglue/numbers.hpp"

#include <cmath>

namespace addin::holes {

namespace {
constexpr int position_decimals = 6;
}  // namespace

group_key key_of(double x, double y) {
    // + 0.0 folds -0.0 into 0.0, which compare equal as keys but hash apart.
    return {pyglue::python_round(x, position_decimals) + 0.0, pyglue::python_round(y, position_decimals) + 0.0};
}

std::string report_type(size_t segments, const std::string& designation) {
    std::string text = segments == 1 ? "Simple Hole" : "Counterbore";
    if (!designation.empty()) text += " (Thread Match: " + designation + ")";
    return text;
}

}  // namespace addin::holes
