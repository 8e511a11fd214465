// Thread milling, one operation per thread, with the widest thread mill of
// the pitch that fits the tapped hole.
#include "camsteps/builders/ends_told.hpp"
#include "camsteps/builders/kit.hpp"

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
// than the table's when the library lacks that). Empty when there is none,
// told; and empty, the operation `name` left out, when the search stopped at
// a mill it could not read: it may be the one, and the next narrower is not.
std::optional<sized_tool> choose_thread_mill(const builder& b, const thread_group_key& key, double core_cm,
                                            const std::string& name) {
    const thread_size& size = key.size;
    const std::string pitch_mm = fixed_text(size.pitch_cm * 10, 2);
    const tool_query query(b.library(), {{"tool_type", "thread mill"}, {"tool_threadPitch", size.pitch_cm}});
    const auto none_of_the_pitch = [&] {
        const std::string fact = "No 'thread mill' tool found for Pitch " + pitch_mm + " mm in selected library";
        b.no_tool("Warning: " + fact + ". Skipping " + size.designation + ".", fact, size.designation);
        return std::nullopt;
    };
    const auto unread = [&] {
        b.not_made(name, defining::tool);
        return std::nullopt;
    };
    if (query.results().is_none()) return unread();
    if (!query.results().truthy()) return none_of_the_pitch();
    const std::optional<std::vector<sized_tool>> sized = query.sized_tools();
    if (!sized) return unread();
    const sized_found chosen = query.choose(*sized, [&](const sized_tool& t) {
        return t.cm < size.nominal_cm && t.cm < core_cm;
    }, widest_first);
    if (chosen.unread) return unread();
    if (chosen.tool) return chosen.tool;
    // A mill of no width is no mill: a library holding only such has none
    // of the pitch, not one too large.
    if (sized->empty()) return none_of_the_pitch();
    // What the host found may not even be thread mills of the pitch.
    const tool_query::found_tool any = query.find_first();
    if (any.unread) return unread();
    if (!any.tool) return none_of_the_pitch();
    const std::string fact = "Found tools for Pitch " + pitch_mm + " mm, but NONE are small enough to fit inside " +
                             size.designation + " (" + LETTER_O_SLASH + fixed_text(size.nominal_cm * 10, 2) + " mm)";
    b.no_tool("Warning: " + fact + ".", fact, size.designation);
    return std::nullopt;
}

// Pitch and pitch-diameter offset. Every set abandons a thread whose pitch
// could not be written (the template's would cut another thread); a strict
// set also one whose template lacks the offset or whose table drill is
// wider than the thread, where the other writes what it can.
bool write_pitch(const builder& b, handle params, const thread_group_key& key, const std::string& name) {
    const std::string& designation = key.size.designation;
    const bool strict = b.traits().strict_thread_parameters;
    const std::string pitch = float_text(key.size.pitch_cm) + " cm";
    const checked_write pitched = refusing_errors([&] { return write_checked(params, "threadPitch", pitch); });
    if (pitched != checked_write::taken) {
        if (strict && pitched == checked_write::missing)
            b.report("Could not find API parameter 'threadPitch' for " + designation);
        b.not_made(name, defining::thread_pitch);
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

// `short_cm`: how far above the holes' bottom their drill stopped, which
// the mill stops as short of: further on it would meet the drill's point.
void add_thread_milling(const builder& b, const thread_group_key& key, const sized_tool& mill, double short_cm,
                        const std::vector<object>& faces) {
    const std::string& designation = key.size.designation;
    const std::string name = "Thread (Mill) " + designation;
    const object input = b.input("thread", mill.tool, name);
    if (!input) return;
    const object params = input.attr("parameters");
    write(params, "holeMode", "'selection-faces'");
    if (!b.orient(input, name)) return;
    if (!b.select(params, name, "circularFaces", list_of(faces))) return;
    if (!write_pitch(b, params, key, name)) return;
    write(params, "threadingHand", "'right'");
    write(params, "bottomHeight_mode", "'from hole bottom'");
    if (short_cm > 0) {
        if (!b.define(params, name, defining::depth, "bottomHeight_offset", raised_text(short_cm))) return;
    } else {
        write(params, "bottomHeight_offset", "0 mm");
    }
    write(params, "topHeight_mode", "'from hole top'");
    write(params, "topHeight_offset", "0 mm");
    write(params, "doMultiplePasses", "true");
    write(params, "stepover", "0.5 mm");
    b.feeds(input, mill.tool, "Milling");
    const object operation = b.create(input);
    if (!operation) {
        b.report("Failed to create Thread Milling op for " + designation);
        return;
    }
    // Noted before it joins the result, as a tap is.
    b.made(made_role::thread, operation, name, list_of(faces));
    b.keep(operation, name);
}

void mill_thread(const builder& b, const ends_told& told, const thread_group_key& key, const thread_group& group) {
    // A thread whose core hole the tap-drill builder refused (and told of)
    // is not milled.
    const std::string name = "Thread (Mill) " + key.size.designation;
    const core_hole hole = choose_core_hole(b, thread_row(group.row));
    if (hole.drill.unread()) tell_left_out_over_its_drill(b, name, group.faces);
    if (!hole.takes_thread) return;
    const std::optional<sized_tool> mill = choose_thread_mill(b, key, hole.drill_cm(), name);
    if (!mill) return;
    for (const auto& [short_cm, faces] : told.by_drill_stop(group.faces))
        add_thread_milling(b, key, *mill, short_cm, faces);
}

}  // namespace

object thread_milling_ops(const builder& b, handle holes) {
    if (length(holes) == 0) return b.result();
    if (!b.begin(holes)) return b.result();
    const ends_told told(b.notes(), ends_told::drill_stops);
    for (const auto& [key, group] : group_by_thread(b, holes)) mill_thread(b, told, key, group);
    return b.result();
}

}  // namespace camsteps
