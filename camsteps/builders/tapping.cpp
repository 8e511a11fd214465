// Right-hand tapping, one operation per thread, with a tap of exactly the
// thread's nominal diameter and pitch.
#include "camsteps/builders/ends_told.hpp"
#include "camsteps/builders/kit.hpp"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace camsteps {

using namespace pyglue;

namespace {

using thread_key = std::tuple<std::string, double, double>;

groups_by<thread_key, thread_group> group_by_thread(const builder& b, handle holes) {
    groups_by<thread_key, thread_group> groups;
    for (const object& hole : iterate(holes)) {
        const hole_record record(hole);
        object row = record.thread_row();
        object tap_face = record.tap_face();
        if (!row.truthy() || !tap_face.truthy()) continue;
        thread_size size = thread_size_of(record, row, b.traits().nominal_from_designation);
        thread_group& group = groups[{std::move(size.designation), size.nominal_cm, size.pitch_cm}];
        group.join(std::move(row));
        group.faces.push_back(std::move(tap_face));
    }
    return groups;
}

// The core hole the tap goes into, as the tap-drill builder drilled it; none
// for a row that names no table drill, which is left to the tap as it
// always was (the thread tables name one for every thread). A thread whose
// core hole the tap-drill builder refused (and told of) is not tapped.
std::optional<core_hole> core_hole_tapped(const builder& b, const std::string& designation,
                                          const thread_group& group) {
    const thread_row thread(group.row);
    if (!thread.tap_drill_mm()) return std::nullopt;
    core_hole hole = choose_core_hole(b, thread);
    if (hole.drill.unread()) tell_left_out_over_its_drill(b, "Tap " + designation, group.faces);
    return hole;
}

// The machine's feed limit as the cutting data holds a tap to it, read
// afresh for each thread; none when the settings cannot be read or hold no
// number (the cutting data tells of that one).
std::optional<py_number> machine_feed_limit() {
    std::optional<py_number> limit;
    guard(catches::everything, [&] {
        const object settings = import("machine_settings").call_method("get_current_settings");
        limit = to_number(settings.call_method("get", "max_feed_mmpm", none()));
    }, [](const python_error&) {});
    return limit;
}

// A feed limit that cannot turn the tap once a minute would leave it
// standing in the hole: the thread is refused before anything is made.
bool refused_by_feed_limit(const builder& b, const std::string& designation, double pitch_mm) {
    const std::optional<py_number> max_feed = machine_feed_limit();
    if (!max_feed) return false;
    const std::optional<double> rpm = tapping_rpm_limit(max_feed->value, pitch_mm);
    if (!rpm || !(*rpm < 1)) return false;
    b.warn(tap_cannot_turn(text(*max_feed), pitch_mm), "Tap " + designation);
    return true;
}

// The tap of the thread; an empty object, told, when the library has none
// or the search could not read one.
object find_tap(const builder& b, const std::string& designation, double nominal_cm, double pitch_cm) {
    const auto [tap, unread] = tool_query(b.library(), {{"tool_type", "tap right hand"},
                                                        {"tool_diameter", nominal_cm},
                                                        {"tool_threadPitch", pitch_cm}})
                                   .find_first();
    if (tap) return tap;
    // The library may well hold the tap the search could not read.
    if (unread) {
        b.not_made("Tap " + designation, defining::tool);
        return object();
    }
    const std::string fact = "Tool for " + designation + " (" + LETTER_O_SLASH + fixed_text(nominal_cm * 10, 2) +
                             ", P" + fixed_text(pitch_cm * 10, 2) + ") not found in selected library";
    b.no_tool("Warning: " + fact + ". Skipping Tapping.", fact, "Tapping");
    return object();
}

// Whether the tap was made. `short_cm`: how far above the holes' bottom
// their drill stopped, which the tap stops as short of: further on it would
// meet the drill's point.
bool add_tapping(const builder& b, handle tap, const std::string& designation, double pitch_cm, double pitch_mm,
                 double short_cm, const std::vector<object>& faces) {
    const std::string name = "Tap " + designation;
    const object input = b.input("drill", tap, name);
    if (!input) return false;
    const object params = input.attr("parameters");
    if (!b.define(params, name, defining::cycle, "cycleType", "'right-tapping'")) return false;
    write(params, "holeMode", "'selection-faces'");
    if (!b.orient(input, name)) return false;
    if (!b.select(params, name, "holeFaces", list_of(faces))) return false;
    write(params, "bottomHeight_mode", "'from hole bottom'");
    if (short_cm > 0) {
        if (!b.define(params, name, defining::depth, "bottomHeight_offset", raised_text(short_cm))) return false;
    } else {
        write(params, "bottomHeight_offset", "0 mm");
    }
    write(params, "breakThroughDepth", "0 mm");
    b.feeds(input, tap, "Tapping", pitch_mm);
    const object operation = b.create(input);
    if (!operation) {
        b.report("Failed to add Tapping operation for " + designation);
        return false;
    }
    // The pitch only exists once the operation does; a tap run at the
    // template's pitch would strip the thread.
    const std::string pitch = float_text(pitch_cm) + " cm";
    if (refusing_errors([&] { return write_checked(operation.attr("parameters"), "threadPitch", pitch); }) !=
        checked_write::taken) {
        b.discard(operation, name, defining::thread_pitch);
        return false;
    }
    // Noted before it joins the result: a run that fails on the way still
    // knows the tap it must take out if its core hole was never drilled.
    b.made(made_role::thread, operation, name, list_of(faces));
    b.keep(operation, name);
    return true;
}

}  // namespace

object tapping_ops(const builder& b, handle holes) {
    if (length(holes) == 0) return b.result();
    if (!b.begin(holes)) return b.result();
    const ends_told told(b.notes(), ends_told::drill_stops);
    for (const auto& [key, group] : group_by_thread(b, holes)) {
        const auto& [designation, nominal_cm, pitch_cm] = key;
        const std::optional<core_hole> hole = core_hole_tapped(b, designation, group);
        if (hole && !hole->takes_thread) continue;
        const double pitch_mm = thread_row(group.row).pitch_mm();
        if (refused_by_feed_limit(b, designation, pitch_mm)) continue;
        const object tap = find_tap(b, designation, nominal_cm, pitch_cm);
        if (!tap) continue;
        bool made = false;
        for (const auto& [short_cm, faces] : told.by_drill_stop(group.faces))
            made = add_tapping(b, tap, designation, pitch_cm, pitch_mm, short_cm, faces) || made;
        if (made && hole && hole->under_minor)
            b.notes().add(heavy_tap_cut{designation, hole->drill_cm(), hole->smallest_minor_cm});
    }
    return b.result();
}

}  // namespace camsteps
