// Chamfering hole mouths with a spot drill: one counter-boring cycle with a
// dwell, down to a small chamfer width, over every hole the drill covers.
#include "builders.hpp"

#include <vector>

namespace addin {

using namespace pyglue;
using camsteps::write;

namespace {

constexpr double covered_tolerance_mm = 1e-06;

object chamfer_ops(const builder& b, handle holes, handle spot_drill) {
    if (length(holes) == 0 || spot_drill.is_none()) return b.result();
    const object diameter = spot_drill.attr("parameters").call_method("itemByName", "tool_diameter");
    if (diameter.is_none()) {
        b.ui().call_method("messageBox", "Error: Could not read tool_diameter from Chamfer tool '" +
                                             str_of(spot_drill.attr("name")) + "'.");
        return b.result();
    }
    const double spot_cm = to_double(diameter.attr("value").attr("value"));
    const double spot_mm = spot_cm * 10.0;

    std::vector<object> mouths;
    for (const object& hole : iterate(holes)) {
        const object faces = get_item(hole, "all_faces");
        if (!faces.truthy()) continue;
        object entry = get_index(faces, 0);
        const double entry_mm = python_round(to_double(entry.attr("geometry").attr("radius")) * 2 * 10.0, 6);
        if (entry_mm <= spot_mm + covered_tolerance_mm) mouths.push_back(std::move(entry));
    }
    if (mouths.empty()) return b.result();

    const object input = b.input("drill", spot_drill, std::string("Chamfer (G82) ") + camsteps::LETTER_O_SLASH +
                                                          b.diameter(spot_cm));
    const object params = input.attr("parameters");
    write(params, "cycleType", "'counter-boring'");
    write(params, "dwellingPeriod", "2 s");
    write(params, "holeMode", "'selection-faces'");
    camsteps::select_faces(params, "holeFaces", list_of(mouths));
    write(params, "bottomHeight_mode", "'to chamfer width'");
    write(params, "toChamferWidth", "0.1 mm");
    write(params, "topHeight_mode", "'from hole top'");
    write(params, "topHeight_offset", "0 mm");
    b.feeds(input, spot_drill, "Drilling");
    b.add(input);
    return b.result();
}

}  // namespace

// (all_hole_objects, spot_drill_tool, setup, material_db, ui, folder_ops)
object create_chamfer_ops(handle module, const arguments<6>& a) {
    return camsteps::run_builder(a[4], "CAM Operation (Chamfer) Failed:\n", [&] {
        return chamfer_ops(builder(module, a[2], none(), a[3], a[4], a[5]), a[0], a[1]);
    });
}

}  // namespace addin
