// Centre drilling and deep drilling of plain holes, and the core holes of
// tapped holes.
#include "kit.hpp"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace camsteps {

using namespace pyglue;

namespace {

// Two diameters closer than this count as one size, so a drill this near the hole's size adds no
// "(Tool ...)" part to the name.
constexpr double same_diameter_cm = 1e-06;

// Every face of every hole's record, hole by hole, so that one centre drill can cover all of them
// at once.
std::vector<object> all_faces_of(handle holes) {
    std::vector<object> faces;
    for (const object& hole : iterate(holes))
        for (const object& face : iterate(hole_record(hole).all_faces())) faces.push_back(face);
    return faces;
}

// One spot-drilling operation over every face given, with the library's
// first spot drill; none when the library has none, and none, told, when
// the spot drill could not be read.
void add_centre_drill(const builder& b, const std::vector<object>& faces, const char* name) {
    // An empty face list makes no operation, and the library is not even queried.
    if (faces.empty()) return;
    const auto [spot_drill, unread] = tool_query(b.library(), {{"tool_type", "spot drill"}}).find_first();
    if (!spot_drill) {
        if (unread) b.not_made(name, defining::tool);
        return;
    }
    // Each builder step returns something falsy when it fails. Returning there keeps b.add from
    // ever being reached with a half-defined input.
    const object input = b.input("drill", spot_drill, name);
    if (!input) return;
    const object params = input.attr("parameters");
    if (!b.define(params, name, defining::cycle, "cycleType", "'drilling'")) return;
    write(params, "holeMode", "'selection-faces'");
    write(params, "autoMergeHoleSegments", "true");
    write(params, "bottomHeight_mode", "'from hole top'");
    // The bottom sits 1 mm under the hole's top, so the spot drill only marks the mouth.
    write(params, "bottomHeight_offset", "-1.0 mm");
    if (!b.orient(input, name)) return;
    if (!b.select(params, name, "holeFaces", list_of(faces))) return;
    b.feeds(input, spot_drill, "Drilling");
    b.add(input);
}

// The machine's peck for a hole of `hole_cm`; the input's own peck stays
// when the settings cannot give one.
void write_peck_depth(handle params, double hole_cm) {
    // Any Python error from the import or the call is caught and dropped, so peckingDepth keeps
    // its earlier value. The settings take millimetres, hence the factor of ten: a 0.85 cm hole
    // asks for the peck of 8.5 mm.
    guard(catches::everything, [&] {
        const object peck = import("machine_settings").call_method("get_peck_depth_mm", hole_cm * 10.0);
        write(params, "peckingDepth", str_of(peck) + " mm");
    }, [](const python_error&) {});
}

// Shared by plain and core-hole drilling. The depth is measured from the hole bottom, the tip
// passes that bottom only when `through`, and no breakthrough depth is added. It returns the added
// operation, or an empty object when any step failed.
object add_deep_drilling(const builder& b, handle drill, const std::string& name, double hole_cm, bool through,
                         const std::vector<object>& faces) {
    const object input = b.input("drill", drill, name);
    if (!input) return object();
    const object params = input.attr("parameters");
    if (!b.define(params, name, defining::cycle, "cycleType", "'deep-drilling'")) return object();
    write_peck_depth(params, hole_cm);
    write(params, "holeMode", "'selection-faces'");
    write(params, "autoMergeHoleSegments", "true");
    write(params, "bottomHeight_mode", "'from hole bottom'");
    write(params, "drillTipThroughBottom", through ? "true" : "false");
    write(params, "breakThroughDepth", "0 mm");
    if (!b.orient(input, name)) return object();
    if (!b.select(params, name, "holeFaces", list_of(faces))) return object();
    b.feeds(input, drill, "Drilling");
    return b.add(input);
}

}  // namespace

// An empty selection returns the result without calling begin.
object drilling_ops(const builder& b, handle holes) {
    if (length(holes) == 0) return b.result();
    b.begin(holes);
    // The spot drill is added before the loop, so it precedes every drilling operation.
    add_centre_drill(b, all_faces_of(holes), b.traits().centre_drill_plain);

    // Smallest diameter first; at one diameter the blind segments first.
    groups_by<std::pair<double, bool>, std::vector<object>> groups;
    // Faces from different holes land in one group when both their diameter and their through flag
    // match. For example, a 0.8 cm blind segment and a 0.8 cm through segment make two groups, and
    // the blind one comes first because false orders before true.
    for (const object& hole : iterate(holes))
        for (const object& entry : iterate(hole_record(hole).segments())) {
            segment s = segment_of(entry);
            groups[{face_diameter_cm(s.face), s.through}].push_back(std::move(s.face));
        }
    for (const auto& [key, faces] : groups) {
        const auto [hole_cm, through] = key;
        const tool_choice drill = b.drill(hole_cm);
        std::string name = std::string("Drill ") + DIAMETER_SIGN + b.diameter(hole_cm);
        // A group with no fitting drill is skipped. It is reported only when a drill could not be
        // read; a library that simply has none stays silent.
        if (drill.tool.is_none()) {
            if (drill.unread()) b.not_made(name, defining::tool);
            continue;
        }
        const double tool_cm = to_double(drill.diameter_cm);
        // For example, a 0.85 cm hole with a 0.80 cm drill differs by 0.05 cm, which is far past
        // the limit, so the name gets the tool's size.
        if (std::abs(hole_cm - tool_cm) >= same_diameter_cm) name += " (Tool " + b.diameter(tool_cm) + ")";
        // Only an operation that was really added is recorded as a wall note with its group's
        // faces.
        if (const object op = add_deep_drilling(b, drill.tool, name, hole_cm, through, faces))
            b.notes().made(made_role::wall, op, name, faces);
    }
    return b.result();
}

object tap_drill_ops(const builder& b, handle holes) {
    if (length(holes) == 0) return b.result();
    b.begin(holes);
    // Tapped holes read their own trait for the centre drill's name.
    add_centre_drill(b, all_faces_of(holes), b.traits().centre_drill_tapped);

    groups_by<std::pair<double, std::string>, thread_group> groups;
    for (const object& hole : iterate(holes)) {
        const hole_record record(hole);
        object row = record.thread_row();
        // Holes without a thread row, or whose row gives no tap drill size, get no group and no
        // warning.
        if (!row.truthy()) continue;
        const std::optional<double> tap_drill_cm = thread_row(row).tap_drill_cm();
        if (!tap_drill_cm) continue;
        // Holes of one designation and one tap drill size share a group, so they get one operation
        // over all their faces.
        thread_group& group = groups[{*tap_drill_cm, record.designation()}];
        group.join(std::move(row));
        for (const object& face : iterate(record.all_faces())) group.faces.push_back(face);
    }
    // A refused designation is warned about once, even when it shows up under several tap drill
    // sizes.
    std::set<std::string> refused;
    for (const auto& [key, group] : groups) {
        const auto& [tap_drill_cm, designation] = key;
        // The drill is chosen from the group's row. The key's table size still goes to the peck
        // lookup below.
        const core_hole hole = choose_core_hole(b, thread_row(group.row));
        if (!hole.takes_thread) {
            if (refused.insert(designation).second) warn_refused_thread(b, designation, hole);
            continue;
        }
        // The name shows the size of the drill actually chosen, which can be smaller than the
        // table's size.
        const std::string name = "Drill For " + designation + " (" + DIAMETER_SIGN + b.diameter(hole.drill_cm()) + ")";
        // Its faces took, or it would not have been added: the taps that
        // follow may count on its core holes.
        const object drilling = add_deep_drilling(b, hole.drill.tool, name, tap_drill_cm, true, group.faces);
        // The tap_drill role is what the later taps look for through made_over.
        if (drilling) b.notes().made(made_role::tap_drill, drilling, name, group.faces);
    }
    return b.result();
}

}  // namespace camsteps
