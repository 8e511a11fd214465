// Plain computations the builders share: thread sizes from designations and
// the passes of a bore.
#pragma once

#include <optional>
#include <string_view>

namespace camsteps {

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
