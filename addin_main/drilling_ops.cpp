// Centre drilling and deep drilling of plain holes, and the core holes of
// tapped holes, along the setup's axis.
#include "builders.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace addin {

using namespace pyglue;
using camsteps::DIAMETER_SIGN;
using camsteps::select_faces;
using camsteps::write;

namespace {

constexpr double same_diameter_cm = 1e-06;

// One spot-drilling operation over every face given, with the library's
// first spot drill; none when the library has none.
void add_centre_drill(const builder& b, const std::vector<object>& faces, const char* name) {
    if (faces.empty()) return;
    const object spot_drill =
        camsteps::first_tool(camsteps::query_tools(b.library(), {{"tool_type", camsteps::text_value("spot drill")}}));
    if (!spot_drill) return;
    const object input = b.input("drill", spot_drill, name);
    const object params = input.attr("parameters");
    write(params, "cycleType", "'drilling'");
    write(params, "holeMode", "'selection-faces'");
    write(params, "autoMergeHoleSegments", "true");
    write(params, "bottomHeight_mode", "'from hole top'");
    write(params, "bottomHeight_offset", "-1.0 mm");
    select_faces(params, "holeFaces", list_of(faces));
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

void add_deep_drilling(const builder& b, handle drill, const std::string& name, double hole_cm, bool through,
                       const std::vector<object>& faces) {
    const object input = b.input("drill", drill, name);
    const object params = input.attr("parameters");
    write(params, "cycleType", "'deep-drilling'");
    write_peck_depth(params, hole_cm);
    write(params, "holeMode", "'selection-faces'");
    write(params, "autoMergeHoleSegments", "true");
    write(params, "bottomHeight_mode", "'from hole bottom'");
    write(params, "drillTipThroughBottom", through ? "true" : "false");
    write(params, "breakThroughDepth", "0 mm");
    select_faces(params, "holeFaces", list_of(faces));
    b.feeds(input, drill, "Drilling");
    b.add(input);
}

std::vector<object> all_faces_of(handle holes) {
    std::vector<object> faces;
    for (const object& hole : iterate(holes))
        for (const object& face : iterate(get_item(hole, "all_faces"))) faces.push_back(face);
    return faces;
}

object drilling_ops(const builder& b, handle holes) {
    if (length(holes) == 0) return b.result();
    add_centre_drill(b, all_faces_of(holes), "Center Drill (Normal Holes)");

    // Smallest diameter first; at one diameter the blind segments first.
    std::map<std::pair<double, bool>, std::vector<object>> groups;
    for (const object& hole : iterate(holes))
        for (const object& segment : iterate(get_item(hole, "is_through_segments"))) {
            object face = get_item(segment, "face");
            groups[{face_diameter_cm(face), get_item(segment, "is_through").truthy()}].push_back(std::move(face));
        }
    for (const auto& [key, faces] : groups) {
        const auto [hole_cm, through] = key;
        const tool_choice drill = find_best_drill(b.library(), number(hole_cm), none());
        if (drill.tool.is_none()) continue;
        const double tool_cm = to_double(drill.diameter_cm);
        std::string name = std::string("Drill ") + DIAMETER_SIGN + b.diameter(hole_cm);
        if (std::abs(hole_cm - tool_cm) >= same_diameter_cm) name += " (Tool " + b.diameter(tool_cm) + ")";
        add_deep_drilling(b, drill.tool, name, hole_cm, through, faces);
    }
    return b.result();
}

object tap_drill_ops(const builder& b, handle holes) {
    if (length(holes) == 0) return b.result();
    add_centre_drill(b, all_faces_of(holes), "Center Drill (Tapped Holes)");

    std::map<std::pair<double, std::string>, std::vector<object>> groups;
    for (const object& hole : iterate(holes)) {
        const object row = get_item(hole, "thread_data");
        if (!row.truthy() || get_index(row, 2).is_none()) continue;
        const double tap_drill_cm = python_round(to_double(get_index(row, 2)) / 10.0, 6);
        std::vector<object>& faces = groups[{tap_drill_cm, to_string(get_item(hole, "thread_designation"))}];
        for (const object& face : iterate(get_item(hole, "all_faces"))) faces.push_back(face);
    }
    for (const auto& [key, faces] : groups) {
        const auto& [tap_drill_cm, designation] = key;
        const tool_choice drill = find_best_drill(b.library(), number(tap_drill_cm), none());
        if (drill.tool.is_none()) continue;
        const std::string name = "Drill For " + designation + " (" + DIAMETER_SIGN +
                                 b.diameter(to_double(drill.diameter_cm)) + ")";
        add_deep_drilling(b, drill.tool, name, tap_drill_cm, true, faces);
    }
    return b.result();
}

}  // namespace

object create_drilling_ops(handle module, const arguments<6>& a) {
    return camsteps::run_builder(a[4], "CAM Operation (Normal Drill) Failed:\n",
                                 [&] { return drilling_ops(builder(module, a[1], a[2], a[3], a[4], a[5]), a[0]); });
}

object create_tap_drills(handle module, const arguments<6>& a) {
    return camsteps::run_builder(a[4], "CAM Operation (Tap Drill) Failed:\n",
                                 [&] { return tap_drill_ops(builder(module, a[1], a[2], a[3], a[4], a[5]), a[0]); });
}

}  // namespace addin
