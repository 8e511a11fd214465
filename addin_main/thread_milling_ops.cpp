// Thread milling along the setup's axis, one operation per thread, with the
// widest thread mill of the pitch that fits the tapped hole.
#include "builders.hpp"
#include "threads.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace addin {

using namespace pyglue;
using camsteps::LETTER_O_SLASH;
using camsteps::real_value;
using camsteps::text_value;
using camsteps::write;

namespace {

// Holes that share designation, nominal, pitch and tap drill go to one operation; the doubles
// compare exactly, so 0.68 and 0.6800001 cm make two groups.
struct thread_group_key {
    thread_size size;
    double tap_drill_cm;

    // The designation orders first, so the map, and with it the order operations are made in, is
    // sorted by designation text before any size.
    auto tied() const { return std::tie(size.designation, size.nominal_cm, size.pitch_cm, tap_drill_cm); }
    bool operator<(const thread_group_key& other) const { return tied() < other.tied(); }
};

struct candidate {
    object tool;
    double diameter_cm;
};

void show(handle ui, const std::string& text) { ui.call_method("messageBox", text); }

// Each group holds the tap_face objects of its holes. A hole with empty thread_data or no tap
// drill in item 2 is skipped without a message; item 2 is in millimetres, so 6.8 becomes 0.68 cm.
std::map<thread_group_key, std::vector<object>> group_by_thread(handle holes) {
    std::map<thread_group_key, std::vector<object>> groups;
    for (const object& hole : iterate(holes)) {
        const object row = get_item(hole, "thread_data");
        if (!row.truthy() || get_index(row, 2).is_none()) continue;
        const double tap_drill_cm = to_double(get_index(row, 2)) / 10.0;
        groups[{thread_size_of(get_item(hole, "thread_designation"), row), tap_drill_cm}].push_back(
            get_item(hole, "tap_face"));
    }
    return groups;
}

// The widest thread mill of the pitch that fits: narrower than the thread
// and than the core hole it has to enter. Empty when there is none
// (already reported).
std::optional<candidate> choose_thread_mill(const builder& b, const thread_group_key& key) {
    const thread_size& size = key.size;
    // Used only in messages: a 0.125 cm pitch reads "1.25".
    const std::string pitch_mm = fixed_text(size.pitch_cm * 10, 2);
    const object results = camsteps::query_tools(
        b.library(), {{"tool_type", text_value("thread mill")}, {"tool_threadPitch", real_value(size.pitch_cm)}});
    if (!results.truthy()) {
        show(b.ui(), "Warning: No 'thread mill' tool found for Pitch " + pitch_mm + " mm in selected library. Skipping " +
                         size.designation + ".");
        return std::nullopt;
    }
    std::vector<candidate> fitting;
    for (const object& result : iterate(results)) {
        object tool = result.attr("tool");
        const object diameter = tool.attr("parameters").call_method("itemByName", "tool_diameter");
        // A tool with no tool_diameter parameter cannot be checked and is passed over.
        if (diameter.is_none()) continue;
        const double cm = to_double(diameter.attr("value").attr("value"));
        // Both bounds are strict. For M8x1.25 with a 6.8 mm tap drill, a 6.0 mm mill fits, but a
        // 7.0 mm one, under 8 mm yet over 6.8 mm, does not.
        if (cm < size.nominal_cm && cm < key.tap_drill_cm) fitting.push_back({std::move(tool), cm});
    }
    if (fitting.empty()) {
        show(b.ui(), "Warning: Found tools for Pitch " + pitch_mm + " mm, but NONE are small enough to fit inside " +
                         size.designation + " (" + LETTER_O_SLASH + fixed_text(size.nominal_cm * 10, 2) + " mm).");
        return std::nullopt;
    }
    // Widest first; the sort is stable, so among equal diameters the first in the library query's
    // order wins.
    std::stable_sort(fitting.begin(), fitting.end(),
                     [](const candidate& a, const candidate& b) { return a.diameter_cm > b.diameter_cm; });
    return fitting.front();
}

// Writes the thread's parameters; false when the operation's template
// lacks what a thread needs (already reported) and the group is abandoned.
bool write_thread(handle ui, handle params, const thread_group_key& key, const std::vector<object>& faces) {
    const std::string& designation = key.size.designation;
    write(params, "holeMode", "'selection-faces'");
    camsteps::select_faces(params, "circularFaces", list_of(faces));
    if (!camsteps::write_if_present(params, "threadPitch", float_text(key.size.pitch_cm) + " cm")) {
        show(ui, "Could not find API parameter 'threadPitch' for " + designation);
        return false;
    }
    // The radial depth from the tap drill's wall out to the thread's nominal: for a 0.8 cm nominal
    // and a 0.68 cm drill, 0.4 - 0.34 = 0.06 cm. The sign is checked only after the parameter is
    // found, so a missing parameter is reported first.
    const double offset_cm = key.size.nominal_cm / 2.0 - key.tap_drill_cm / 2.0;
    const object offset = params.call_method("itemByName", "pitchDiameterOffset");
    if (offset.is_none()) {
        show(ui, "Could not find API parameter 'pitchDiameterOffset' for " + designation);
        return false;
    }
    if (offset_cm < 0) {
        show(ui, "Error calculating offset for " + designation + ": Nominal Dia is smaller than Drill Dia.");
        return false;
    }
    offset.set_attr("expression", string(float_text(offset_cm) + " cm"));
    write(params, "threadingHand", "'right'");
    write(params, "bottomHeight_mode", "'from hole bottom'");
    write(params, "bottomHeight_offset", "0 mm");
    write(params, "topHeight_mode", "'from hole top'");
    write(params, "topHeight_offset", "0 mm");
    // Multiple passes at a 0.5 mm stepover, over the whole hole from its top to its bottom with no
    // offset.
    write(params, "doMultiplePasses", "true");
    write(params, "stepover", "0.5 mm");
    return true;
}

}  // namespace

// No catch-all here: an error reaches the run, which reports it.
object create_thread_milling_ops(handle module, const arguments<6>& a) {
    // a[0] holds the tapped holes; the other arguments go to the builder in order.
    const builder b(module, a[1], a[2], a[3], a[4], a[5]);
    if (length(a[0]) == 0) return b.result();
    // A group with no fitting mill or an unwritable template is skipped after its message, and the
    // loop goes on to the next group.
    for (const auto& [key, faces] : group_by_thread(a[0])) {
        const std::optional<candidate> mill = choose_thread_mill(b, key);
        if (!mill) continue;
        const object input = b.input("thread", mill->tool, "Thread (Mill) " + key.size.designation);
        if (!write_thread(b.ui(), input.attr("parameters"), key, faces)) continue;
        b.feeds(input, mill->tool, "Milling");
        // A failed add is shown in a box and does not stop the remaining groups.
        if (!b.add(input, false)) show(b.ui(), "Failed to create Thread Milling op for " + key.size.designation);
    }
    return b.result();
}

}  // namespace addin
