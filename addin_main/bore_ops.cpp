// Bore milling along the setup's axis: per bore diameter in the dialog's
// window, a roughing pass that leaves stock and a finishing pass.
#include "builders.hpp"

#include "camsteps/holes.hpp"

#include <map>
#include <limits>
#include <vector>

namespace addin {

using namespace pyglue;
using camsteps::DIAMETER_SIGN;
using camsteps::select_faces;
using camsteps::write;

namespace {

constexpr double window_tolerance_mm = 0.05;

// Entry faces of the holes whose entry diameter (mm, one decimal) lies in
// the window, by that diameter. No upper limit is an infinite one.
std::map<double, std::vector<object>> bores_in_window(handle holes, double min_mm, double max_mm) {
    std::map<double, std::vector<object>> groups;
    for (const object& hole : iterate(holes)) {
        const object faces = get_item(hole, "all_faces");
        if (!faces.truthy()) continue;
        object entry = get_index(faces, 0);
        const double mm = python_round(to_double(entry.attr("geometry").attr("radius")) * 2 * 10.0, 1);
        if (mm < min_mm - window_tolerance_mm) continue;
        if (mm > max_mm + window_tolerance_mm) continue;
        groups[mm].push_back(std::move(entry));
    }
    return groups;
}

std::string bore_name(const builder& b, const char* pass, double bore_mm, double tool_cm) {
    return std::string("Bore ") + pass + " " + DIAMETER_SIGN + b.diameter(bore_mm / 10.0) + " (T" +
           b.diameter(tool_cm) + ")";
}

object bore_input(const builder& b, handle tool, const std::string& name, const object& faces) {
    object input = b.input("bore", tool, name);
    const object params = input.attr("parameters");
    write(params, "holeMode", "'selection-faces'");
    select_faces(params, "circularFaces", faces);
    write(params, "topHeight_mode", "'from hole top'");
    write(params, "bottomHeight_mode", "'from hole bottom'");
    return input;
}

void add_bore_pair(const builder& b, double bore_mm, const std::vector<object>& entry_faces) {
    const handle module = b.module();
    const double rough_ratio = to_double(global(module, "ROUGH_TOOL_RATIO"));
    const double finish_ratio = to_double(global(module, "FINISH_TOOL_RATIO"));
    const double stepover_ceiling = to_double(global(module, "STEPOVER_CEILING"));

    const tool_choice rough = find_best_endmill(b.library(), number(bore_mm * rough_ratio / 10.0));
    if (rough.tool.is_none()) return;
    const double rough_mm = to_double(rough.diameter_cm) * 10.0;
    tool_choice finish = find_best_endmill(b.library(), number(rough_mm * finish_ratio / 10.0));
    if (finish.tool.is_none()) finish = rough;
    const camsteps::bore_passes passes = camsteps::plan_bore_passes(bore_mm, rough_mm, stepover_ceiling);
    const object faces = list_of(entry_faces);

    const object roughing = bore_input(b, rough.tool, bore_name(b, "Rough", bore_mm, to_double(rough.diameter_cm)), faces);
    const object params = roughing.attr("parameters");
    write(params, "useStockToLeave", "true");
    import("adsk").attr("doEvents")();
    write(params, "stockToLeave", "0.2 mm");
    if (passes.count > 1) {
        write(params, "doMultiplePasses", "true");
        write(params, "numberOfStepovers", std::to_string(passes.count));
        write(params, "stepover", std::to_string(passes.stepover_mm) + " mm");
    }
    b.feeds(roughing, rough.tool, "Milling");
    b.add(roughing);

    const object finishing =
        bore_input(b, finish.tool, bore_name(b, "Finish", bore_mm, to_double(finish.diameter_cm)), faces);
    const object finish_params = finishing.attr("parameters");
    write(finish_params, "useStockToLeave", "false");
    write(finish_params, "plungeAngle", "4 deg");
    b.feeds(finishing, finish.tool, "Milling");
    b.add(finishing);
}

object bore_ops(const builder& b, handle holes, handle min_mm, handle max_mm) {
    if (length(holes) == 0) return b.result();
    const double max = max_mm.is_none() ? std::numeric_limits<double>::infinity() : to_double(max_mm);
    for (const auto& [bore_mm, faces] : bores_in_window(holes, to_double(min_mm), max)) add_bore_pair(b, bore_mm, faces);
    return b.result();
}

}  // namespace

// (bore_holes_list, setup, mainLib, material_db, bore_min_mm, bore_max_mm, ui, folder_ops)
object create_bore_milling_ops(handle module, const arguments<8>& a) {
    return camsteps::run_builder(a[6], "CAM Operation (Bore Milling) Failed:\n", [&] {
        return bore_ops(builder(module, a[1], a[2], a[3], a[6], a[7]), a[0], a[4], a[5]);
    });
}

}  // namespace addin
