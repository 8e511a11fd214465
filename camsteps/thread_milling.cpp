// Thread milling, one operation per thread, with the widest thread mill of
// the pitch that fits the tapped hole.
#include "kit.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace camsteps {

using namespace pyglue;

namespace {

struct thread_group_key {
    thread_size size;
    double tap_drill_cm;

    auto tied() const { return std::tie(size.designation, size.nominal_cm, size.pitch_cm, tap_drill_cm); }
    bool operator<(const thread_group_key& other) const { return group_order::less(tied(), other.tied()); }
};

struct candidate {
    object tool;
    double diameter_cm;
};

groups_by<thread_group_key, thread_group> group_by_thread(const builder& b, handle holes) {
    groups_by<thread_group_key, thread_group> groups;
    const bool needs_tap_face = b.traits().thread_milling_needs_tap_face;
    for (const object& hole : iterate(holes)) {
        const hole_record record(hole);
        object row = record.thread_row();
        if (!row.truthy()) continue;
        const std::optional<double> tap_drill_mm = thread_row(row).tap_drill_mm();
        if (!tap_drill_mm) continue;
        object tap_face = record.tap_face();
        if (needs_tap_face && !tap_face.truthy()) continue;
        thread_group& group =
            groups[{thread_size_of(record, row, b.traits().nominal_from_designation), *tap_drill_mm / 10.0}];
        group.join(std::move(row));
        group.faces.push_back(std::move(tap_face));
    }
    return groups;
}

// The widest thread mill of the pitch that fits: narrower than the thread
// and than the drill that made the core hole it has to enter (a smaller one
// than the table's when the library lacks that). Empty when there is none.
std::optional<candidate> choose_thread_mill(const builder& b, const thread_group_key& key, double core_cm) {
    const thread_size& size = key.size;
    const std::string pitch_mm = fixed_text(size.pitch_cm * 10, 2);
    const tool_query query(b.library(), {{"tool_type", "thread mill"}, {"tool_threadPitch", size.pitch_cm}});
    const auto none_of_the_pitch = [&] {
        b.report("Warning: No 'thread mill' tool found for Pitch " + pitch_mm + " mm in selected library. Skipping " +
                 size.designation + ".");
        return std::nullopt;
    };
    if (!query.results().truthy()) return none_of_the_pitch();
    std::vector<candidate> fitting;
    for (const object& result : iterate(query.results())) {
        object tool = result.attr("tool");
        const object diameter = tool.attr("parameters").call_method("itemByName", "tool_diameter");
        if (diameter.is_none()) continue;
        const double cm = to_double(diameter.attr("value").attr("value"));
        if (cm < size.nominal_cm && cm < core_cm) fitting.push_back({std::move(tool), cm});
    }
    std::stable_sort(fitting.begin(), fitting.end(),
                     [](const candidate& a, const candidate& b) { return a.diameter_cm > b.diameter_cm; });
    if (const candidate* chosen = query.first_asked(fitting)) return *chosen;
    // What the host found may not even be thread mills of the pitch.
    if (!query.first_tool()) return none_of_the_pitch();
    b.report("Warning: Found tools for Pitch " + pitch_mm + " mm, but NONE are small enough to fit inside " +
             size.designation + " (" + LETTER_O_SLASH + fixed_text(size.nominal_cm * 10, 2) + " mm).");
    return std::nullopt;
}

// Pitch and pitch-diameter offset. A strict set abandons the thread (false)
// when the template lacks either or the table's drill is wider than the
// thread; the other writes what it can.
bool write_pitch(const builder& b, handle params, const thread_group_key& key) {
    const std::string& designation = key.size.designation;
    const bool strict = b.traits().strict_thread_parameters;
    if (!write_if_present(params, "threadPitch", float_text(key.size.pitch_cm) + " cm") && strict) {
        b.report("Could not find API parameter 'threadPitch' for " + designation);
        return false;
    }
    const double offset_cm = key.size.nominal_cm / 2.0 - key.tap_drill_cm / 2.0;
    const object offset = params.call_method("itemByName", "pitchDiameterOffset");
    if (offset.is_none()) {
        if (!strict) return true;
        b.report("Could not find API parameter 'pitchDiameterOffset' for " + designation);
        return false;
    }
    if (offset_cm < 0) {
        if (!strict) return true;
        b.report("Error calculating offset for " + designation + ": Nominal Dia is smaller than Drill Dia.");
        return false;
    }
    offset.set_attr("expression", string(float_text(offset_cm) + " cm"));
    return true;
}

void add_thread_milling(const builder& b, const thread_group_key& key, const thread_group& group) {
    // A thread whose core hole the tap-drill builder refused (and told of)
    // is not milled.
    const core_hole hole = choose_core_hole(b, thread_row(group.row));
    if (!hole.takes_thread) return;
    const std::optional<candidate> mill = choose_thread_mill(b, key, hole.drill_cm());
    if (!mill) return;
    const std::string& designation = key.size.designation;
    const object input = b.input("thread", mill->tool, "Thread (Mill) " + designation);
    const object params = input.attr("parameters");
    write(params, "holeMode", "'selection-faces'");
    b.orient(input);
    select_faces(params, "circularFaces", list_of(group.faces));
    if (!write_pitch(b, params, key)) return;
    write(params, "threadingHand", "'right'");
    write(params, "bottomHeight_mode", "'from hole bottom'");
    write(params, "bottomHeight_offset", "0 mm");
    write(params, "topHeight_mode", "'from hole top'");
    write(params, "topHeight_offset", "0 mm");
    write(params, "doMultiplePasses", "true");
    write(params, "stepover", "0.5 mm");
    b.feeds(input, mill->tool, "Milling");
    if (!b.add(input)) b.report("Failed to create Thread Milling op for " + designation);
}

}  // namespace

object thread_milling_ops(const builder& b, handle holes) {
    if (length(holes) == 0) return b.result();
    b.begin(holes);
    for (const auto& [key, group] : group_by_thread(b, holes)) add_thread_milling(b, key, group);
    return b.result();
}

}  // namespace camsteps
