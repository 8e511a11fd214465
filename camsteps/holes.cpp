/*
 * Reads a metric thread's nominal size by hand, following the pattern shown below, and splits a
 * bore's radial stock into equal passes of whole millimetres.
 */
#include "holes.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace camsteps {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t digits_from(std::string_view text, size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}
}  // namespace

std::optional<double> metric_nominal_mm(std::string_view designation) {
    // ^M(\d+(?:\.\d+)?)x
    if (designation.empty() || designation[0] != 'M') return std::nullopt;
    size_t end = digits_from(designation, 1);
    if (end == 1) return std::nullopt;
    // A decimal point counts only when a digit follows it, so "M8.x1" stops at the '.' and fails
    // the 'x' test.
    if (end + 1 < designation.size() && designation[end] == '.' && is_digit(designation[end + 1]))
        end = digits_from(designation, end + 1);
    if (end >= designation.size() || designation[end] != 'x') return std::nullopt;
    double nominal = 0;
    // from_chars reads the digits already checked, those between the 'M' and the 'x'.
    std::from_chars(designation.data() + 1, designation.data() + end, nominal);
    return nominal;
}

bore_passes plan_bore_passes(double bore_mm, double tool_mm, double stepover_ceiling) {
    const double stock = bore_mm / 2.0 - tool_mm / 2.0;
    const double largest_step = tool_mm * stepover_ceiling;
    // For example, bore 20 mm, tool 10 mm and ceiling 0.4 give stock 5 and largest step 4. That
    // makes count = ceil(1.25) = 2 and stepover = ceil(2.5) = 3 mm.
    const long long count = stock <= largest_step ? 1 : static_cast<long long>(std::ceil(stock / largest_step));
    return {count, static_cast<long long>(std::ceil(stock / static_cast<double>(count)))};
}

}  // namespace camsteps
