// The core hole of a tapped hole: which drill makes it, and whether a tap or
// a thread mill can follow that drill in.
#include "camsteps/builders/kit.hpp"

#include <optional>
#include <vector>

namespace camsteps {

using namespace pyglue;

double core_hole::drill_cm() const { return to_double(drill.diameter_cm); }

namespace {

// Where a drill stands to the thread's tap-hole band (its internal minor
// diameters, ThreadRow [0] to [1]). A drill within `same_drill_size_cm` of a
// bound is on it, as a drill that close to a hole's size is that size.
enum class band_place { under, inside, over };
band_place place_in_band(const thread_row& row, double drill_cm) {
    const double low_cm = row.band_low_mm() / 10.0, high_cm = row.band_high_mm() / 10.0;
    if (drill_cm < low_cm && !drill_of_size(drill_cm, low_cm)) return band_place::under;
    if (drill_cm > high_cm && !drill_of_size(drill_cm, high_cm)) return band_place::over;
    return band_place::inside;
}

// The smallest drill of the library inside the thread's tap-hole band that
// takes the thread: a hole the size of the tapped holes the analysis
// recognises takes its tap as well as the table's own drill. Empty when
// there is none; unread when the host gave no results or a drill without
// its diameter: it may be the one wanted, and the next in size is not.
std::optional<tool_choice> drill_in_band(const builder& b, const thread_row& row, double nominal_mm,
                                         double pitch_mm) {
    const tool_query drills(b.library(), {{"tool_type", "drill"}});
    const std::optional<std::vector<sized_tool>> sized = drills.sized_tools();
    if (!sized) return tool_choice::unread_search();
    const sized_found chosen = drills.choose(*sized, [&](const sized_tool& t) {
        return place_in_band(row, t.cm) == band_place::inside &&
               core_hole_takes_thread(t.cm * 10.0, nominal_mm, pitch_mm);
    }, narrowest_first);
    if (chosen.unread) return tool_choice::unread_search();
    if (!chosen.tool) return std::nullopt;
    return tool_choice{chosen.tool->tool, chosen.tool->diameter_cm};
}

}  // namespace

core_hole choose_core_hole(const builder& b, const thread_row& row) {
    const double nominal_mm = row.nominal_mm(), pitch_mm = row.pitch_mm();
    core_hole hole{b.drill(*row.tap_drill_cm()), false, smallest_core_drill_mm(nominal_mm, pitch_mm),
                   row.band_low_mm() / 10.0};
    // A search that could not read a drill may have stopped at the right
    // one: the band is not searched then, so a host fault never puts
    // another drill in the hole.
    if (hole.drill.unread()) return hole;
    const bool drilled = hole.drill.tool.truthy();
    // A library without the table's drill gives a smaller one, however much
    // smaller: a tap or thread mill would be forced into one under the
    // thread's core.
    hole.takes_thread = drilled && core_hole_takes_thread(hole.drill_cm() * 10.0, nominal_mm, pitch_mm);
    if (drilled && place_in_band(row, hole.drill_cm()) != band_place::under) return hole;
    // Under the band the hole leaves more than a full thread to cut, a tap
    // that may break in hard stock; a drill in the band (0.201" for M6x1's
    // 5 mm, or 27/64" as a catalogue prints it, 0.4219") cuts as sound a
    // thread as the table's, and is taken in place of one too small or of
    // none. A refusal keeps telling of the drill the table asked for.
    if (std::optional<tool_choice> banded = drill_in_band(b, row, nominal_mm, pitch_mm)) {
        hole.takes_thread = banded->tool.truthy();
        hole.from_band = hole.takes_thread;
        hole.drill = std::move(*banded);
        return hole;
    }
    hole.under_minor = hole.takes_thread;
    return hole;
}

void warn_refused_thread(const builder& b, const std::string& designation, const core_hole& hole) {
    // The library may well hold the drill the search could not read: no
    // size is known to name.
    if (hole.drill.unread()) {
        b.not_made("Drill For " + designation, defining::tool);
        return;
    }
    const std::string needed =
        " (at least " + std::string(LETTER_O_SLASH) + fixed_text(hole.smallest_mm, 2) + " mm needed)";
    if (!hole.drill.tool.truthy())
        b.warn("No tap drill for " + designation + " in selected library" + needed, designation);
    else
        b.warn("Tap drill " + std::string(LETTER_O_SLASH) + fixed_text(hole.drill_cm() * 10.0, 2) +
                   " mm is too small for " + designation + needed,
               designation);
}

void tell_left_out_over_its_drill(const builder& b, const std::string& name, const std::vector<object>& faces) {
    if (b.notes().made_over(made_role::tap_drill, faces)) b.not_made(name, defining::tool);
}

}  // namespace camsteps
