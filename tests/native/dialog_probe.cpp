// Test-only module: exposes the Borvane dialog's text reading and labels so
// the tests can hold them against the interpreter's own float() and strip().
#include "command_ui/dialog_values.hpp"
#include "pyglue/pyglue.hpp"

namespace {

using namespace pyglue;
namespace values = command_ui::dialog_values;

object optional_number(const std::optional<double>& value) { return value ? number(*value) : borrow(none()); }

object python_float_of(handle, const arguments<1>& args) {
    const auto& [text] = args;
    return optional_number(values::python_float(to_string(text)));
}

object strip_of(handle, const arguments<1>& args) {
    const auto& [text] = args;
    return string(values::strip(to_string(text)));
}

object size_mm_of(handle, const arguments<2>& args) {
    const auto& [text, inch] = args;
    return optional_number(values::size_mm(to_string(text), inch.truthy()));
}

// The texts the dialog shows for a unit text, in the order it shows them.
object labels_of(handle, const arguments<2>& args) {
    const auto& [unit_text, bore_min_mm] = args;
    const std::string unit = to_string(unit_text);
    return tuple_of(values::min_bore_label(unit), values::max_bore_label(unit), values::chamfer_label(unit),
                    values::tapping_label(unit), values::thread_preset(unit),
                    values::min_bore_default(to_double(bore_min_mm), unit));
}

constexpr signature<1> python_float_sig{"python_float", {"text"}, 1};
constexpr signature<1> strip_sig{"strip", {"text"}, 1};
constexpr signature<2> size_mm_sig{"size_mm", {"text", "inch"}, 2};
constexpr signature<2> labels_sig{"labels", {"unit_text", "bore_min_mm"}, 2};

method_def methods[] = {
    method<python_float_sig, python_float_of>("float(text) of a str, None where it raises ValueError."),
    method<strip_sig, strip_of>("text.strip()."),
    method<size_mm_sig, size_mm_of>("A typed size in mm, None when the dialog refuses it."),
    method<labels_sig, labels_of>("The size labels, tapping label, thread preset and minimum bore default."),
    end_of_methods,
};

void no_state(handle) {}

}  // namespace

PYGLUE_MODULE(dialog_probe, methods, no_state)
