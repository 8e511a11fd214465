#include "numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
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

double python_round(double x, int ndigits) {
    if (ndigits < 0) throw std::invalid_argument("python_round takes ndigits >= 0");
    if (!std::isfinite(x) || x == 0.0 || ndigits > max_round_digits) return x;
    const std::string text = fixed_text(x, ndigits);
    double rounded = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

py_number operator*(py_number a, py_number b) { return {a.value * b.value, a.integral && b.integral}; }

py_number true_divide(py_number a, py_number b) { return py_number::of_float(a.value / b.value); }

std::string text(py_number n) {
    return n.integral ? std::to_string(static_cast<long long>(n.value)) : float_text(n.value);
}

}  // namespace pyglue
