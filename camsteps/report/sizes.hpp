// A diameter in words, in the document's length unit: millimetres, or
// inches when the unit is exactly "in". Each set of operation names has its
// own way with inches, the system's own texts: the setup-axis builders'
// "0.438in", the tilted ones' 0.4380" (the inch mark).
#pragma once

#include "pyglue/pyglue.hpp"

#include <optional>
#include <string>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

enum class inch_style {
    decimal_in,  // three decimals and "in": 0.438in
    inch_mark,   // four decimals and the inch mark: 0.4380"
};

// Millimetres with two decimals ("6.60mm") unless `inch`.
std::string diameter_text(double dia_cm, bool inch, inch_style inches);

// Only the exact unit text "in" is inch; every other unit reads as metric.
bool is_inch_unit(handle unit);
// The active document's default length unit, read from `app`; the host's
// errors reach the caller.
object default_length_unit(handle app);
// The same of a product already in hand.
object length_unit_of(handle product);

// The report's spelling of sizes: the document's unit, read once, at the
// first size spelled; millimetres when it cannot be read, so that a fault
// never costs the report.
class size_spelling {
public:
    // `adsk`: the host's package, through which the running application is
    // found.
    size_spelling(handle adsk, inch_style inches) : adsk_(adsk), inches_(inches) {}

    // A diameter or any other length, as "6.60mm" or "0.260in".
    std::string length(double cm) const;
    // A length to the thousandth of a millimetre a thread table gives
    // ("8.647mm"); in inches one decimal finer than `length` ("0.1959in",
    // 0.19587").
    std::string fine_length(double cm) const;

private:
    bool inch() const;

    handle adsk_;
    inch_style inches_;
    mutable std::optional<bool> inch_;
};

}  // namespace camsteps
