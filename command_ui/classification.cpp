/*
 * Picks, from plain option flags and a thread-milling diameter window, which operation families a
 * hole joins. A tapped hole gets at most one family, while untapped holes and tapped counterbores
 * may join drilling and bore milling together.
 */
#include "classification.hpp"

#include "camsteps/records/records.hpp"
#include "pyglue/numbers.hpp"

namespace command_ui {

namespace {
constexpr double thread_range_tolerance_mm = 1e-06;
}  // namespace

hole_families tapped_hole_families(double nominal_dia_mm, const family_options& options) {
    hole_families families;
    // Both ends widen by 1e-06 mm: with a 6 to 12 mm range, 12.0000005 is in and 12.00001 is out.
    const bool in_range = nominal_dia_mm >= options.min_cutoff_dia_mm - thread_range_tolerance_mm &&
                          nominal_dia_mm <= options.max_cutoff_dia_mm + thread_range_tolerance_mm;
    if (options.thread_cut && in_range)
        families.thread_cut = true;
    else if (options.tapping)
        families.tapping = true;
    return families;
}

hole_families untapped_hole_families(const family_options& options) {
    hole_families families;
    families.drilling = options.drilling;
    families.bore_milling = options.bore_milling;
    return families;
}

hole_families tapped_counterbore_families(const family_options& options) { return untapped_hole_families(options); }

bool reaches_bore_minimum(double entry_mm, double bore_min_mm) {
    // The entry is rounded first, so a 5.96 mm entry counts as 6.0 against a 6 mm minimum.
    return pyglue::python_round(entry_mm, 1) >= bore_min_mm - camsteps::bore_window_tolerance_mm;
}

}  // namespace command_ui
