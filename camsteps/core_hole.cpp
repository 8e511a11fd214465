// The core hole of a tapped hole: which drill makes it, and whether a tap or
// a thread mill can follow that drill in.
#include "kit.hpp"

namespace camsteps {

using namespace pyglue;

double core_hole::drill_cm() const { return to_double(drill.diameter_cm); }

core_hole choose_core_hole(const builder& b, const thread_row& row) {
    const double nominal_mm = row.nominal_mm(), pitch_mm = row.pitch_mm();
    const double smallest_mm = smallest_core_drill_mm(nominal_mm, pitch_mm);
    core_hole hole{b.drill(*row.tap_drill_cm()), false, smallest_mm};
    // A library without the table's drill gives a smaller one, however much
    // smaller: a tap or thread mill would be forced into it.
    hole.takes_thread =
        hole.drill.tool.truthy() && core_hole_takes_thread(hole.drill_cm() * 10.0, nominal_mm, pitch_mm);
    return hole;
}

void warn_refused_thread(const builder& b, const std::string& designation, const core_hole& hole) {
    const std::string needed =
        " (at least " + std::string(LETTER_O_SLASH) + fixed_text(hole.smallest_mm, 2) + " mm needed)";
    if (!hole.drill.tool.truthy())
        b.warn("No tap drill for " + designation + " in selected library" + needed, designation);
    else
        b.warn("Tap drill " + std::string(LETTER_O_SLASH) + fixed_text(hole.drill_cm() * 10.0, 2) +
                   " mm is too small for " + designation + needed,
               designation);
}

}  // namespace camsteps
