#include "camsteps/readback/meaning.hpp"

#include "camsteps/readback/plain_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace camsteps {

namespace {

enum class dimension { bare, length, angle, time, feed, speed };

// A unit and how many of its dimension's first unit it is.
struct unit {
    std::string_view text;
    dimension of;
    double factor;
};

constexpr double degree = 3.14159265358979323846 / 180.0;

constexpr std::array<unit, 17> UNITS{{
    {"", dimension::bare, 1.0},
    {"cm", dimension::length, 1.0},       {"mm", dimension::length, 0.1},
    {"m", dimension::length, 100.0},      {"in", dimension::length, 2.54},
    {"ft", dimension::length, 30.48},     {"rad", dimension::angle, 1.0},
    {"deg", dimension::angle, degree},    {"s", dimension::time, 1.0},
    {"ms", dimension::time, 0.001},       {"min", dimension::time, 60.0},
    {"cm/min", dimension::feed, 1.0},     {"mm/min", dimension::feed, 0.1},
    {"m/min", dimension::feed, 100.0},    {"in/min", dimension::feed, 2.54},
    {"ft/min", dimension::feed, 30.48},   {"rpm", dimension::speed, 1.0},
}};

struct quantity {
    dimension of;
    double value;  // in the dimension's first unit
};

// The length of the decimal number at the start of `text` (digits with an
// optional point, or a point with digits, then an optional exponent); 0
// when there is none. No sign, no "inf" or "nan".
size_t number_length(std::string_view text) {
    size_t at = 0;
    const auto digits = [&] {
        const size_t start = at;
        while (at < text.size() && is_digit(text[at])) ++at;
        return at - start;
    };
    size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const size_t mark = at++;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (digits() == 0) at = mark;
    }
    return at;
}

// "-1.0 mm", "4 deg", "300 mm/min", "3": a finite number and a unit of the
// table; nothing for any other text.
std::optional<quantity> quantity_of(std::string_view text) {
    text = trim_ascii_spaces(text);
    double sign = 1.0;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-') sign = -1.0;
        text.remove_prefix(1);
    }
    const size_t length = number_length(text);
    if (length == 0) return std::nullopt;
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + length, number, std::chars_format::general);
    if (error != std::errc() || end != text.data() + length || !std::isfinite(number)) return std::nullopt;
    const std::string_view unit_text = trim_ascii_spaces(text.substr(length));
    const auto found = std::find_if(UNITS.begin(), UNITS.end(), [&](const unit& u) { return u.text == unit_text; });
    if (found == UNITS.end()) return std::nullopt;
    return quantity{found->of, sign * number * found->factor};
}

bool same_number(double a, double b) {
    return std::abs(a - b) <= same_number_tolerance * std::max(std::abs(a), std::abs(b));
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

std::optional<bool> boolean_of(std::string_view text) {
    if (equals_ignoring_case(text, "true")) return true;
    if (equals_ignoring_case(text, "false")) return false;
    return std::nullopt;
}

// The word inside one pair of single or double quotes, else the text.
std::string_view unquoted(std::string_view text) {
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

bool means_the_same(std::string_view written, std::string_view read_back) {
    if (written == read_back) return true;
    const std::optional<quantity> a = quantity_of(written), b = quantity_of(read_back);
    if (a && b) return a->of == b->of && same_number(a->value, b->value);
    const std::optional<bool> p = boolean_of(written), q = boolean_of(read_back);
    if (p && q) return *p == *q;
    // Words, then: a quoted one reads the same without its quotes, whatever
    // it says ("'3'" is "3").
    return unquoted(written) == unquoted(read_back);
}

}  // namespace camsteps
