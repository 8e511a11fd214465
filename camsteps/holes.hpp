// Plain computations both hole analyses and the builders share: the walk
// down a hole's segments, the tap face, the thread band test, thread sizes
// from designations and the passes of a bore.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace camsteps {

// Diameters in cm as the analyses compare them: twice the radius, rounded
// to 6 decimals.
double segment_diameter(double radius_cm);

// Walks a hole's coaxial faces from the top down. A face as wide as one
// already kept continues that segment (a split face); a wider face ends the
// hole (an undercut or another hole below belongs to no record).
class segment_walk {
public:
    enum class step { keep, duplicate, stop };
    step offer(double diameter_cm);
    const std::vector<double>& kept() const noexcept { return kept_; }

private:
    std::vector<double> kept_;
    double previous_ = std::numeric_limits<double>::infinity();
};

// Index of the tap face among the kept diameters: the first one within
// 1e-06 cm of the narrowest.
size_t tap_index(const std::vector<double>& kept_cm);

// Both bounds inclusive, widened by 1e-05 mm against rounding of the model.
bool in_tap_band(double low_mm, double high_mm, double diameter_mm);

// The nominal diameter (mm) a metric designation states: "M8x1.25" gives 8,
// "M2.5x0.45" gives 2.5. None for any other form (inch threads, "M8X1").
std::optional<double> metric_nominal_mm(std::string_view designation);

// Radial passes of a bore of diameter `bore_mm` with a roughing tool of
// `tool_mm`: how many (a whole number) and the stepover (whole mm), each
// pass at most `stepover_ceiling` of the tool. A tool that cannot make
// passes (a diameter of 0, negative, NaN or infinite, or a step so small
// that the count is past any whole number) throws std::domain_error, so
// the builder fails before it creates anything for that bore.
struct bore_passes {
    long long count;
    long long stepover_mm;
};
bore_passes plan_bore_passes(double bore_mm, double tool_mm, double stepover_ceiling);

}  // namespace camsteps
