// Countersinks and chamfers drawn at hole mouths, cut to their drawn size
// by the chamfer tool: its point sunk from the part's surface to the depth
// where it is as wide as the drawn diameter.
#include "camsteps/builders/drill_ends.hpp"
#include "camsteps/builders/ends_told.hpp"
#include "camsteps/builders/kit.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace camsteps {

using namespace pyglue;

namespace {

// A tool this much wider than a drawn diameter, or narrower, still makes it.
constexpr double drawn_size_tolerance_mm = 1e-06;
// A point within this of a cone's angle fits it.
constexpr double point_fit_deg = 0.5;

// How deep a point of `point_deg` sinks below the part's surface to be
// as wide as a drawn diameter of `diameter_cm`, to the thousandth of a mm.
double sunk_mm(double diameter_cm, double point_deg) {
    return python_round(point_length_mm(diameter_cm * 10.0, point_deg), 3);
}

// One operation's holes, of one drawn diameter: their cones and first
// faces, hole by hole. `depth_mm`: the point's below the part's surface, to
// the thousandth.
void add_drawn_mouths(const builder& b, handle spot_drill, double spot_cm, double depth_mm,
                      const std::vector<object>& faces) {
    const std::optional<chamfer_input> chamfer = begin_chamfer(b, spot_drill, spot_cm);
    if (!chamfer) return;
    const auto& [name, input, params] = *chamfer;
    // The cones and the wall they open into as one hole, whose top is the
    // part's surface.
    write(params, "autoMergeHoleSegments", "true");
    if (!b.orient(input, name)) return;
    if (!b.select(params, name, "holeFaces", list_of(faces), builder::faces_taken::as_given)) return;
    // A depth the host dropped would sink the point to the template's
    // bottom: down the hole.
    if (!b.define(params, name, defining::depth, "bottomHeight_mode", "'from hole top'")) return;
    if (!b.define(params, name, defining::depth, "bottomHeight_offset", float_text(-depth_mm) + " mm")) return;
    write(params, "topHeight_mode", "'from hole top'");
    write(params, "topHeight_offset", "0 mm");
    b.feeds(input, spot_drill, "Drilling");
    b.add(input);
}

}  // namespace

drawn_and_plain part_drawn_mouths(handle holes, const ends_told& told) {
    drawn_and_plain parted;
    if (!told.any_mouth()) {
        parted.plain = borrow(holes);
        return parted;
    }
    parted.plain = new_list();
    for (const object& hole : iterate(holes)) {
        const object faces = hole_record(hole).all_faces();
        const object first = length(faces) > 0 ? get_index(faces, 0) : object();
        if (const drawn_mouth* mouth = first ? told.mouth_of(first) : nullptr)
            parted.drawn.push_back(mouth);
        else if (const rounded_mouth* round = first ? told.round_of(first) : nullptr)
            parted.rounded.push_back(round);
        else
            append(parted.plain, hole);
    }
    return parted;
}

void cut_drawn_mouths(const builder& b, const std::vector<const drawn_mouth*>& drawn, handle spot_drill,
                      double spot_cm) {
    if (drawn.empty()) return;
    std::optional<double> point_deg;
    guard(catches::ordinary_errors, [&] { point_deg = point_deg_of(spot_drill, standard_spot_point_deg); },
          [](const python_error&) {});
    if (!point_deg) {
        b.not_made(b.traits().chamfer + b.diameter(spot_cm), defining::depth);
        return;
    }
    const double spot_mm = spot_cm * 10.0;
    groups_by<double, std::vector<object>> by_diameter;
    for (const drawn_mouth* mouth : drawn) {
        const double drawn_mm = mouth->diameter_cm * 10.0;
        // Written so that a size, angle or room that is no number is never cut.
        std::optional<mouth_uncut> why;
        if (!(drawn_mm <= spot_mm + drawn_size_tolerance_mm))
            why = mouth_uncut::tool_too_small;
        else if (!(std::abs(mouth->angle_deg - *point_deg) <= point_fit_deg))
            why = mouth_uncut::point_unlike;
        else if (!sinks_within(sunk_mm(mouth->diameter_cm, *point_deg), mouth->room_cm))
            why = mouth_uncut::too_shallow;
        if (why) {
            b.notes().add(
                drawn_mouth_uncut{*why, mouth->diameter_cm, mouth->angle_deg, spot_cm, *point_deg, b.place()});
            continue;
        }
        std::vector<object>& faces = by_diameter[python_round(mouth->diameter_cm, 6)];
        for (const object& cone : iterate(mouth->mouth_faces)) faces.push_back(cone);
        faces.push_back(mouth->face);
    }
    for (const auto& [diameter_cm, faces] : by_diameter)
        add_drawn_mouths(b, spot_drill, spot_cm, sunk_mm(diameter_cm, *point_deg), faces);
}

}  // namespace camsteps
