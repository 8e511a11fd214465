// The Borvane dialog's texts as plain values: labels and defaults by the
// document's unit text, and the sizes a user types, read as the
// interpreter's float() reads them. No host and no interpreter here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace command_ui::dialog_values {

// Only the exact unit text "in" is inch; every other unit text, "cm"
// included, is metric and its dialog lengths are millimetres.
bool is_inch(std::string_view unit_text);

// The unit a size label names. Sizes are read as millimetres in every
// document that is not inch, so the label says "mm" there, whatever the
// document's own unit text is.
std::string_view size_unit(std::string_view unit_text);
std::string min_bore_label(std::string_view unit_text);
std::string max_bore_label(std::string_view unit_text);
std::string chamfer_label(std::string_view unit_text);

// "Tapping (2B)" in inch documents, "Tapping (H6)" otherwise.
std::string_view tapping_label(std::string_view unit_text);
// The text whose designations start the minimum thread list selected.
std::string_view thread_preset(std::string_view unit_text);
// The minimum bore field's first text: the millimetre value, or in inch
// documents the value in inches rounded to 3 decimals (0.591 for 15.0).
std::string min_bore_default(double bore_min_mm, std::string_view unit_text);

// str.strip() with no argument: the interpreter's white space, Unicode
// spaces included.
std::string strip(std::string_view utf8);

// float(text) for a str: the value, or nothing where the interpreter
// raises ValueError. Decimal digits of every script and Unicode spaces
// count as the interpreter counts them; "inf", "nan" and "1e400" (inf) are
// numbers here, as there.
std::optional<double> python_float(std::string_view utf8);

// A typed size in millimetres: a number greater than 0 that stays finite
// once inch values are multiplied by 25.4. Nothing for any other text.
std::optional<double> size_mm(std::string_view text, bool inch);

}  // namespace command_ui::dialog_values
