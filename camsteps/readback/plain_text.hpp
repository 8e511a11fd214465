// ASCII character tests and trimming for the texts the add-in reads as
// numbers: typed sizes and expressions the host gives back. Locale-free, so
// a number reads the same on every user's machine.
#pragma once

#include <string_view>

namespace camsteps {

constexpr bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view trim_ascii_spaces(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace camsteps
