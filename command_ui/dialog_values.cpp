#include "dialog_values.hpp"

#include "camsteps/readback/plain_text.hpp"
#include "pyglue/numbers.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace command_ui::dialog_values {

using camsteps::is_digit;
using camsteps::trim_ascii_spaces;

namespace {

constexpr double mm_per_inch = 25.4;

// Code points the interpreter's str.isspace() accepts (its float() maps the
// non-ASCII ones to a space before reading).
constexpr std::array<std::pair<char32_t, char32_t>, 10> unicode_spaces{{
    {0x09, 0x0D}, {0x1C, 0x20}, {0x85, 0x85}, {0xA0, 0xA0}, {0x1680, 0x1680},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
}};

// The digit zero of every non-ASCII script with decimal digits (Unicode 14,
// the database of the interpreters this is built against); each is followed
// by the digits one to nine.
constexpr std::array<char32_t, 65> unicode_zeros{
    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,   0xCE6,
    0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,  0x19D0,
    0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,  0xA9F0,
    0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450,
    0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60, 0x16AC0,
    0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0,
};

bool is_unicode_space(char32_t c) {
    return std::any_of(unicode_spaces.begin(), unicode_spaces.end(),
                       [c](const auto& range) { return range.first <= c && c <= range.second; });
}

// The digit's value, or -1 for a code point that is no decimal digit.
int decimal_value(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    const auto after = std::upper_bound(unicode_zeros.begin(), unicode_zeros.end(), c);
    if (after == unicode_zeros.begin()) return -1;
    const char32_t zero = *(after - 1);
    return c - zero <= 9 ? static_cast<int>(c - zero) : -1;
}

// The text is valid UTF-8 (the interpreter hands it over so); each call
// gives the next code point and the length of its encoding.
struct code_point {
    char32_t value;
    size_t length;
};

code_point decode(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (at + length > text.size()) return {0xFFFD, text.size() - at};
    char32_t value = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) value = (value << 6) | (byte(i) & 0x3F);
    return {value, length};
}

// Underscores may only stand between two digits; the interpreter checks
// this on the whole text, spaces included, before it reads the number.
std::optional<std::string> without_underscores(std::string_view text) {
    std::string kept;
    char previous = '\0';
    for (const char c : text) {
        if (c == '_') {
            if (!is_digit(previous)) return std::nullopt;
        } else {
            if (previous == '_' && !is_digit(c)) return std::nullopt;
            kept += c;
        }
        previous = c;
    }
    if (previous == '_') return std::nullopt;
    return kept;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// Digits, an optional point with digits, an optional exponent: what is left
// of a decimal number after its sign.
struct decimal_parts {
    std::string_view integer, fraction;
    long long exponent;
};

std::optional<decimal_parts> split_decimal(std::string_view text) {
    size_t at = 0;
    const auto digits = [&] {
        const size_t start = at;
        while (at < text.size() && is_digit(text[at])) ++at;
        return text.substr(start, at - start);
    };
    decimal_parts parts{digits(), {}, 0};
    if (at < text.size() && text[at] == '.') {
        ++at;
        parts.fraction = digits();
    }
    if (parts.integer.empty() && parts.fraction.empty()) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
        const std::string_view exponent = digits();
        if (exponent.empty()) return std::nullopt;
        constexpr long long saturated = 1'000'000'000;
        for (const char c : exponent) parts.exponent = std::min(saturated, parts.exponent * 10 + (c - '0'));
        if (negative) parts.exponent = -parts.exponent;
    }
    if (at != text.size()) return std::nullopt;
    return parts;
}

// Out of a double's range: inf for a number too large, zero for one too
// small, told apart by where its first significant digit stands.
double beyond_range(const decimal_parts& parts) {
    long long position = static_cast<long long>(parts.integer.size());
    std::string digits(parts.integer);
    digits += parts.fraction;
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0.0;
    position -= static_cast<long long>(first);
    return position + parts.exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

std::optional<double> read_ascii_number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const double sign = negative ? -1.0 : 1.0;
    if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity"))
        return sign * std::numeric_limits<double>::infinity();
    if (equals_ignoring_case(text, "nan")) return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);

    const auto parts = split_decimal(text);
    if (!parts) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                              std::chars_format::general);
    if (error == std::errc::result_out_of_range) return sign * beyond_range(*parts);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return sign * value;
}

}  // namespace

bool is_inch(std::string_view unit_text) { return unit_text == "in"; }

std::string_view size_unit(std::string_view unit_text) { return is_inch(unit_text) ? "in" : "mm"; }

std::string min_bore_label(std::string_view unit_text) {
    return "Min Bore Hole Dia (" + std::string(size_unit(unit_text)) + ")";
}

std::string max_bore_label(std::string_view unit_text) {
    return "Max Bore Hole Dia (" + std::string(size_unit(unit_text)) + ", blank=no limit)";
}

std::string chamfer_label(std::string_view unit_text) {
    return "Chamfer Tool Dia (" + std::string(size_unit(unit_text)) + ")";
}

std::string_view tapping_label(std::string_view unit_text) {
    return is_inch(unit_text) ? "Tapping (2B)" : "Tapping (H6)";
}

std::string_view thread_preset(std::string_view unit_text) { return is_inch(unit_text) ? "1/2" : "M12"; }

std::string min_bore_default(double bore_min_mm, std::string_view unit_text) {
    if (is_inch(unit_text)) return pyglue::float_text(pyglue::python_round(bore_min_mm / mm_per_inch, 3));
    return pyglue::float_text(bore_min_mm);
}

std::string strip(std::string_view utf8) {
    size_t begin = 0;
    while (begin < utf8.size()) {
        const code_point c = decode(utf8, begin);
        if (!is_unicode_space(c.value)) break;
        begin += c.length;
    }
    size_t end = begin;
    for (size_t at = begin; at < utf8.size();) {
        const code_point c = decode(utf8, at);
        at += c.length;
        if (!is_unicode_space(c.value)) end = at;
    }
    return std::string(utf8.substr(begin, end - begin));
}

std::optional<double> python_float(std::string_view utf8) {
    // The interpreter first maps the text to ASCII: Unicode spaces to a
    // space, decimal digits of any script to 0-9; anything else non-ASCII
    // cannot be part of a number.
    std::string ascii;
    for (size_t at = 0; at < utf8.size();) {
        const code_point c = decode(utf8, at);
        at += c.length;
        if (c.value < 0x7F) {
            ascii += static_cast<char>(c.value);
        } else if (is_unicode_space(c.value)) {
            ascii += ' ';
        } else if (const int digit = decimal_value(c.value); digit >= 0) {
            ascii += static_cast<char>('0' + digit);
        } else {
            return std::nullopt;
        }
    }
    if (ascii.find('_') != std::string::npos) {
        auto kept = without_underscores(ascii);
        if (!kept) return std::nullopt;
        ascii = std::move(*kept);
    }
    return read_ascii_number(trim_ascii_spaces(ascii));
}

std::optional<double> size_mm(std::string_view text, bool inch) {
    const auto value = python_float(text);
    if (!value || !(*value > 0)) return std::nullopt;
    const double mm = inch ? *value * mm_per_inch : *value;
    if (!std::isfinite(mm)) return std::nullopt;
    return mm;
}

}  // namespace command_ui::dialog_values
