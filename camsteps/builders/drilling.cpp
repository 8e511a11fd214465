// Centre drilling and deep drilling of plain holes, and the core holes of
// tapped holes.
#include "camsteps/builders/drill_stops.hpp"
#include "camsteps/builders/face_set.hpp"
#include "camsteps/builders/kit.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace camsteps {

using namespace pyglue;

namespace {

constexpr double same_diameter_cm = 1e-06;

std::vector<object> all_faces_of(handle holes) {
    std::vector<object> faces;
    for (const object& hole : iterate(holes))
        for (const object& face : iterate(hole_record(hole).all_faces())) faces.push_back(face);
    return faces;
}

// The library's first spot drill of some width (one of none centres
// nothing); none when the library has none.
struct spot_drill_found {
    object tool;
    bool unread;  // the search stopped at a spot drill it could not read
};

spot_drill_found find_spot_drill(const builder& b) {
    auto [spot_drill, unread] = tool_query(b.library(), {{"tool_type", "spot drill"}}).find_first_of_some_width();
    return {std::move(spot_drill), unread};
}

// One spot-drilling operation over every face given; none without a spot
// drill, told when it could not be read.
void add_centre_drill(const builder& b, const spot_drill_found& spot, const std::vector<object>& faces,
                      const char* name) {
    if (faces.empty()) return;
    const object& spot_drill = spot.tool;
    if (!spot_drill) {
        if (spot.unread) b.not_made(name, defining::tool);
        return;
    }
    const object input = b.input("drill", spot_drill, name);
    if (!input) return;
    const object params = input.attr("parameters");
    if (!b.define(params, name, defining::cycle, "cycleType", "'drilling'")) return;
    write(params, "holeMode", "'selection-faces'");
    write(params, "autoMergeHoleSegments", "true");
    write(params, "bottomHeight_mode", "'from hole top'");
    write(params, "bottomHeight_offset", "-1.0 mm");
    if (!b.orient(input, name)) return;
    if (!b.select(params, name, "holeFaces", list_of(faces), builder::faces_taken::as_given)) return;
    b.feeds(input, spot_drill, "Drilling");
    b.add(input);
}

// The machine's peck for a hole of `hole_cm`; the input's own peck stays
// when the settings cannot give one.
void write_peck_depth(handle params, double hole_cm) {
    guard(catches::everything, [&] {
        const object peck = import("machine_settings").call_method("get_peck_depth_mm", hole_cm * 10.0);
        write(params, "peckingDepth", str_of(peck) + " mm");
    }, [](const python_error&) {});
}

// `peck_cm`: the diameter the machine's peck is asked for; `through`: the
// tip through the bottom, unless the run's holes are stopped short.
object add_deep_drilling(const builder& b, handle drill, const std::string& name, double peck_cm, bool through,
                         const drill_run& run) {
    const object input = b.input("drill", drill, name);
    if (!input) return object();
    const object params = input.attr("parameters");
    if (!b.define(params, name, defining::cycle, "cycleType", "'deep-drilling'")) return object();
    write_peck_depth(params, peck_cm);
    write(params, "holeMode", "'selection-faces'");
    write(params, "autoMergeHoleSegments", "true");
    write(params, "bottomHeight_mode", "'from hole bottom'");
    if (!write_drill_end(b, params, name, through, run.end)) return object();
    write(params, "breakThroughDepth", "0 mm");
    if (!b.orient(input, name)) return object();
    if (!b.select(params, name, "holeFaces", list_of(run.faces))) return object();
    b.feeds(input, drill, "Drilling");
    const object op = b.add(input);
    if (op) tell_stopped(b, run);
    return op;
}

// A segment face to drill, and what stands below it.
struct drilled_face {
    object face;
    std::optional<double> below_cm;  // the narrower segment below it: it is a counterbore
    bool over_thread;                // the counterbore of a tapped hole, which the run weighs itself
};

using drill_group_map = groups_by<std::pair<double, bool>, std::vector<drilled_face>>;

// The faces of each hole's segments by (diameter, through), entry side first.
drill_group_map drill_groups(handle holes) {
    drill_group_map groups;
    for (const object& hole : iterate(holes)) {
        const hole_record record(hole);
        std::vector<std::pair<segment, double>> segments;
        for (const object& entry : iterate(record.segments())) {
            segment s = segment_of(entry);
            const double cm = face_diameter_cm(s.face);
            segments.emplace_back(std::move(s), cm);
        }
        const std::optional<segment_below> thread_below = record.below();
        for (size_t i = 0; i < segments.size(); ++i) {
            auto& [s, cm] = segments[i];
            std::optional<double> below_cm;
            if (i + 1 < segments.size())
                below_cm = segments[i + 1].second;
            else if (thread_below)
                below_cm = thread_below->diameter_cm;
            // Only a wider segment over a narrower one is a counterbore.
            if (below_cm && !(*below_cm < cm)) below_cm.reset();
            groups[{cm, s.through}].push_back({std::move(s.face), below_cm, thread_below.has_value()});
        }
    }
    return groups;
}

// A drill no wider than the hole below a counterbore only runs down that
// hole again: the counterbore is left to the bore passes, or told.
bool runs_down_the_hole_below(const drilled_face& f, double tool_cm) {
    return f.below_cm && tool_cm <= *f.below_cm + same_diameter_cm;
}

// Each group's drill, in the groups' order: chosen before the centre drill,
// which spots only the holes a drill follows into.
std::vector<tool_choice> drills_of(const builder& b, const drill_group_map& groups) {
    std::vector<tool_choice> drills;
    for (const auto& [key, group] : groups) drills.push_back(b.drill(key.first));
    return drills;
}

// Every face of each hole one of `drills` goes into: a spot with no drill
// after it is a mark on the part and a wasted operation. A hole is spotted
// whole, as its top is the top of the faces given.
std::vector<object> centred_faces(handle holes, const drill_group_map& groups, const std::vector<tool_choice>& drills) {
    std::vector<object> drilled;
    size_t at = 0;
    for (const auto& [key, group] : groups) {
        const tool_choice& drill = drills[at++];
        if (drill.tool.is_none()) continue;
        const double tool_cm = to_double(drill.diameter_cm);
        for (const drilled_face& f : group)
            if (!runs_down_the_hole_below(f, tool_cm)) drilled.push_back(f.face);
    }
    const face_set drilled_faces(drilled);
    std::vector<object> faces;
    for (const object& hole : iterate(holes)) {
        const object hole_faces = hole_record(hole).all_faces();
        if (!drilled_faces.holds_any(hole_faces)) continue;
        for (const object& face : iterate(hole_faces)) faces.push_back(face);
    }
    return faces;
}

// The holes of one thread whose core holes one drill makes.
struct tap_drill_group {
    object row;  // the first hole's, as a designation names one row
    std::vector<drilled_hole> holes;
};

// A tapped hole's core hole: all its faces, down to the tap face, whose
// diameter the report names when the hole's far end was told.
drilled_hole tap_drilled(const hole_record& record, const ends_told& told) {
    drilled_hole hole{{}, object(), 0.0};
    for (const object& face : iterate(record.all_faces())) hole.faces.push_back(face);
    if (hole.faces.empty()) return hole;
    hole.deepest = hole.faces.back();
    if (told.floor_of(hole.deepest) || told.below(hole.deepest)) {
        const object diameters = record.diameters_cm();
        const Py_ssize_t count = length(diameters);
        if (count > 0) hole.hole_cm = to_double(get_index(diameters, count - 1));
    }
    return hole;
}

}  // namespace

object drilling_ops(const builder& b, handle holes) {
    if (length(holes) == 0) return b.result();
    if (!b.begin(holes)) return b.result();
    const spot_drill_found spot = find_spot_drill(b);
    const drill_group_map groups = drill_groups(holes);
    const std::vector<tool_choice> drills = drills_of(b, groups);
    add_centre_drill(b, spot, centred_faces(holes, groups, drills), b.traits().centre_drill_plain);
    const ends_told told(b.notes(), ends_told::far_ends);

    // Smallest diameter first; at one diameter the blind segments first.
    size_t at = 0;
    for (const auto& [key, group] : groups) {
        const auto [hole_cm, through] = key;
        const tool_choice& drill = drills[at++];
        std::string name = std::string("Drill ") + DIAMETER_SIGN + b.diameter(hole_cm);
        if (drill.tool.is_none()) {
            if (drill.unread()) b.not_made(name, defining::tool);
            continue;
        }
        const double tool_cm = to_double(drill.diameter_cm);
        std::vector<drilled_hole> drilled;
        std::vector<object> uncut, seats;
        for (const drilled_face& f : group) {
            if (!runs_down_the_hole_below(f, tool_cm)) {
                drilled.push_back({{f.face}, f.face, hole_cm});
                // Its tip stops at the seat: the point is left there.
                if (f.below_cm && !through) seats.push_back(f.face);
            } else if (!f.over_thread) {
                uncut.push_back(f.face);
            }
        }
        if (!uncut.empty())
            b.notes().add(
                left_short{short_of_size::counterbore_uncut, hole_cm, tool_cm, list_of(uncut), b.place()});
        if (drilled.empty()) continue;
        const bool to_size = std::abs(hole_cm - tool_cm) < same_diameter_cm;
        if (!to_size) name += " (Tool " + b.diameter(tool_cm) + ")";
        drill_point point(drill.tool, tool_cm);
        const face_set seat_faces(seats);
        for (const drill_run& run : runs_by_end(b, told, point, drilled, name)) {
            const object op = add_deep_drilling(b, drill.tool, name, hole_cm, through, run);
            if (!op) continue;
            if (!to_size) {
                // Told short of its size already, seat and all.
                b.notes().add(
                    left_short{short_of_size::drilled_smaller, hole_cm, tool_cm, list_of(run.faces), b.place()});
                continue;
            }
            b.made(made_role::wall, op, name, list_of(run.faces));
            std::vector<object> coned;
            for (const object& face : run.faces)
                if (seat_faces.holds(face)) coned.push_back(face);
            tell_coned_seats(b, point, hole_cm, coned);
        }
    }
    return b.result();
}

object tap_drill_ops(const builder& b, handle holes) {
    if (length(holes) == 0) return b.result();
    if (!b.begin(holes)) return b.result();
    add_centre_drill(b, find_spot_drill(b), all_faces_of(holes), b.traits().centre_drill_tapped);

    const ends_told told(b.notes(), ends_told::far_ends);
    groups_by<std::pair<double, std::string>, tap_drill_group> groups;
    for (const object& hole : iterate(holes)) {
        const hole_record record(hole);
        object row = record.thread_row();
        if (!row.truthy()) continue;
        const std::optional<double> tap_drill_cm = thread_row(row).tap_drill_cm();
        if (!tap_drill_cm) continue;
        tap_drill_group& group = groups[{*tap_drill_cm, record.designation()}];
        if (!group.row) group.row = std::move(row);
        group.holes.push_back(tap_drilled(record, told));
    }
    std::set<std::string> refused;
    for (const auto& [key, group] : groups) {
        const auto& [tap_drill_cm, designation] = key;
        const core_hole hole = choose_core_hole(b, thread_row(group.row));
        if (!hole.takes_thread) {
            if (refused.insert(designation).second) warn_refused_thread(b, designation, hole);
            continue;
        }
        const std::string name = "Drill For " + designation + " (" + DIAMETER_SIGN + b.diameter(hole.drill_cm()) + ")";
        // Its faces took, or it would not have been added: the taps that
        // follow may count on its core holes.
        // The peck of the drill that goes in: the table's size, unless the
        // drill came from the band, which may be wider than the table's.
        const double peck_cm = hole.from_band ? hole.drill_cm() : tap_drill_cm;
        drill_point point(hole.drill.tool, hole.drill_cm());
        for (const drill_run& run : runs_by_end(b, told, point, group.holes, name)) {
            const object drilling = add_deep_drilling(b, hole.drill.tool, name, peck_cm, true, run);
            if (drilling) b.made(made_role::tap_drill, drilling, name, list_of(run.faces));
        }
    }
    return b.result();
}

}  // namespace camsteps
