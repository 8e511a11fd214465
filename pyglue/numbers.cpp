#include "numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace pyglue {
namespace {

// Past this many decimals every double is already exact (as CPython's limit).
constexpr int max_round_digits = 323;
// Longest fixed-point text of a double: 309 integer digits, sign, point.
constexpr int fixed_text_room = 320;

std::string special_text(double x) {
    if (std::isnan(x)) return "nan";
    return x < 0 ? "-inf" : "inf";
}

}  // namespace

std::string float_text(double x) {
    if (!std::isfinite(x)) return special_text(x);
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
    (void)error;  // 32 characters always hold the shortest scientific form
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));

    const size_t e_at = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    const int exponent = std::atoi(std::string(text.substr(e_at + 1)).c_str());

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 16) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
        return out;
    }
    if (exponent < 0) return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    const size_t integer_digits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integer_digits)
        return out + digits + std::string(integer_digits - digits.size(), '0') + ".0";
    return out + digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
}

std::string fixed_text(double x, int decimals) {
    if (!std::isfinite(x)) return special_text(x);
    std::string buffer(static_cast<size_t>(fixed_text_room + decimals), '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                      std::chars_format::fixed, decimals);
    buffer.resize(static_cast<size_t>(result.ptr - buffer.data()));
    return buffer;
}

namespace {

// Decimal rounding without text, for the digits where it can be shown exact.
//
// Python rounds the float's exact binary value X = x * 10^d to the nearest
// integer n, ties to even, and reads n * 10^-d back correctly rounded. Here
// 10^d = 2^d * 5^d. x * 2^d is exact. Split it into `high`, its leading 27
// significant bits, and `low`, the rest (at most 26 bits): with 5^d below
// 2^26 (d <= 11) both products with 5^d fit in 53 bits and are exact, so
// X = p_high + p_low exactly. Their rounded sum y and its error e (two-sum,
// exact) give X = y + e with |e| <= ulp(y) / 2. For |y| < 2^52, y - n is
// exact for the integer n nearest to y and a multiple of ulp(y) <= 0.5, so
// X rounds to n except when y lies exactly halfway, where the sign of e
// decides and e = 0 is a true tie. n and 10^d are exact doubles, so n / 10^d
// is the correctly rounded value Python reads back. No step is a
// multiply-add a compiler may fuse to a different value: the products are
// exact.
constexpr int exact_round_digits = 11;
constexpr double powers_of_five[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625, 48828125};
constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11};
// Below this the scaled value's low part could lose bits; such values go by text.
constexpr double smallest_exact_input = 0x1p-900;
constexpr double largest_exact_scaled = 0x1p52;

std::optional<double> round_without_text(double x, int ndigits) {
    if (ndigits > exact_round_digits || std::abs(x) < smallest_exact_input) return std::nullopt;
    const double scaled = std::ldexp(x, ndigits);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &scaled, sizeof bits);
    bits &= ~((std::uint64_t{1} << 26) - 1);
    double high = 0;
    std::memcpy(&high, &bits, sizeof high);
    const double low = scaled - high;
    const double p_high = high * powers_of_five[ndigits];
    const double p_low = low * powers_of_five[ndigits];
    const double y = p_high + p_low;
    if (!(std::abs(y) < largest_exact_scaled)) return std::nullopt;
    const double low_part = y - p_high;
    const double error = (p_high - (y - low_part)) + (p_low - low_part);

    double n = std::nearbyint(y);
    const double halfway = y - n;
    if (halfway == 0.5 && error > 0) n += 1;
    if (halfway == -0.5 && error < 0) n -= 1;
    return n / powers_of_ten[ndigits];
}

}  // namespace

double python_round(double x, int ndigits) {
    if (ndigits < 0) throw std::invalid_argument("python_round takes ndigits >= 0");
    if (!std::isfinite(x) || x == 0.0 || ndigits > max_round_digits) return x;
    if (const std::optional<double> exact = round_without_text(x, ndigits)) return *exact;
    const std::string text = fixed_text(x, ndigits);
    double rounded = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

namespace {

// a * b when it fits a long long.
std::optional<long long> exact_product(long long a, long long b) {
    constexpr long long most = std::numeric_limits<long long>::max();
    constexpr long long least = std::numeric_limits<long long>::min();
    if (a == 0 || b == 0) return 0;
    if (a > 0 ? (b > 0 ? a > most / b : b < least / a) : (b > 0 ? a < least / b : b < most / a))
        return std::nullopt;
    return a * b;
}

// 2^63: the first double past long long's range, and the negative of its least.
constexpr double long_long_span = 0x1p63;

// i < f and f < i for an int and a float, exactly as Python compares them:
// the double of a long long past 2^53 is rounded, so the int is compared
// with the float's neighbouring whole numbers instead (for a whole i,
// i < f exactly when i < ceil(f)). A float past long long's range is past
// every such int; NaN is below and above nothing.
bool int_below_float(long long i, double f) {
    if (std::isnan(f) || f < -long_long_span) return false;
    if (f >= long_long_span) return true;
    return i < static_cast<long long>(std::ceil(f));
}
bool float_below_int(double f, long long i) {
    if (std::isnan(f) || f >= long_long_span) return false;
    if (f < -long_long_span) return true;
    return static_cast<long long>(std::floor(f)) < i;
}

}  // namespace

py_number operator*(py_number a, py_number b) {
    if (a.whole && b.whole)
        if (const std::optional<long long> product = exact_product(*a.whole, *b.whole))
            return py_number::of_int(*product);
    return {a.value * b.value, a.integral && b.integral, std::nullopt};
}

py_number true_divide(py_number a, py_number b) { return py_number::of_float(a.value / b.value); }

bool operator<(py_number a, py_number b) {
    if (a.whole && b.whole) return *a.whole < *b.whole;
    if (a.whole && !b.integral) return int_below_float(*a.whole, b.value);
    if (b.whole && !a.integral) return float_below_int(a.value, *b.whole);
    return a.value < b.value;
}

std::string text(py_number n) {
    if (!n.integral) return float_text(n.value);
    if (n.whole) return std::to_string(*n.whole);
    // Past long long's range the double's digits, all of which fixed
    // notation writes; a zero from such a product has no sign as an int.
    if (n.value == 0) return "0";
    return fixed_text(n.value, 0);
}

}  // namespace pyglue
