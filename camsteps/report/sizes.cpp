/*
 * Spells lengths in the document's unit. diameter_text picks millimetres or one of two inch
 * styles, and size_spelling asks the host once, at its first spelled size, whether the active
 * product's default length unit is inch, keeping that answer for every later length.
 */
#include "camsteps/report/sizes.hpp"

namespace camsteps {

using namespace pyglue;

std::string diameter_text(double dia_cm, bool inch, inch_style inches) {
    // Example: 0.66 cm reads 6.60mm, or 0.260in, or 0.2598 with the inch mark.
    if (!inch) return fixed_text(dia_cm * 10.0, 2) + "mm";
    if (inches == inch_style::inch_mark) return fixed_text(dia_cm / 2.54, 4) + "\"";
    return fixed_text(dia_cm * 10.0 / 25.4, 3) + "in";
}

bool is_inch_unit(handle unit) { return equal(unit, string("in")); }

object default_length_unit(handle app) { return length_unit_of(app.attr("activeProduct")); }

object length_unit_of(handle product) { return product.attr("unitsManager").attr("defaultLengthUnits"); }

bool size_spelling::inch() const {
    if (!inch_) {
        // Set to false before asking the host. A host error, no application or no active product
        // therefore leaves millimetres, and the host is not asked again.
        inch_ = false;
        guard(catches::everything, [&] {
            const object app = adsk_.attr("core").attr("Application").attr("get")();
            if (!app.truthy()) return;
            const object product = app.attr("activeProduct");
            if (product.truthy()) inch_ = is_inch_unit(length_unit_of(product));
        }, [](const python_error&) {});
    }
    return *inch_;
}

std::string size_spelling::length(double cm) const { return diameter_text(cm, inch(), inches_); }

std::string size_spelling::fine_length(double cm) const {
    if (!inch()) return fixed_text(cm * 10.0, 3) + "mm";
    if (inches_ == inch_style::inch_mark) return fixed_text(cm / 2.54, 5) + "\"";
    return fixed_text(cm * 10.0 / 25.4, 4) + "in";
}

}  // namespace camsteps
