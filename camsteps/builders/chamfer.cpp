// Chamfering hole mouths with a spot drill: one counter-boring cycle with a
// dwell, down to a small chamfer width, over every hole the drill covers.
#include "camsteps/builders/drill_ends.hpp"
#include "camsteps/builders/ends_told.hpp"
#include "camsteps/builders/kit.hpp"

#include <string>
#include <vector>

namespace camsteps {

using namespace pyglue;

namespace {

constexpr double covered_tolerance_mm = 1e-06;
// The edge break: the point sunk until the tool is this much wider than the
// hole at its mouth, all round.
constexpr double break_width_mm = 0.1;

// The mouths a spot drill of `spot_mm` chamfers, how many holes are wider
// than it, and the diameters (cm) of those too shallow for its point.
struct mouths_by_width {
    std::vector<object> chamfered;
    long long wider = 0;
    std::vector<double> too_shallow_cm;
};

// How deep the break's point sinks below a mouth of `diameter_mm`.
double break_sunk_mm(double diameter_mm, double point_deg) {
    return point_length_mm(diameter_mm + 2 * break_width_mm, point_deg);
}

// `told`, when given, limits the break at a mouth over a hole that gives its
// point too little room; `point_deg`: the spot drill's.
mouths_by_width mouths_for(handle holes, double spot_mm, const ends_told* told = nullptr, double point_deg = 0) {
    mouths_by_width mouths;
    for (const object& hole : iterate(holes)) {
        std::optional<entry_face> entry = hole_record(hole).entry();
        if (!entry) continue;
        if (!(python_round(entry->diameter_mm, 6) <= spot_mm + covered_tolerance_mm)) {
            ++mouths.wider;
            continue;
        }
        const plain_mouth* plain = told ? told->plain_of(entry->face) : nullptr;
        if (plain && !sinks_within(break_sunk_mm(entry->diameter_mm, point_deg),
                                   point_room_cm(limits_of(*plain), point_deg)))
            mouths.too_shallow_cm.push_back(entry->diameter_mm / 10.0);
        else
            mouths.chamfered.push_back(std::move(entry->face));
    }
    return mouths;
}

// Each hole the tool is too narrow for, in the run's report: no chamfer
// there is the user's to make.
void tell_wider_than_tool(const builder& b, long long wider, double spot_cm) {
    for (; wider > 0; --wider) b.notes().add(wider_than_chamfer{spot_cm, b.place()});
}

}  // namespace

std::vector<object> chamfered_mouths(handle holes, double spot_mm) { return mouths_for(holes, spot_mm).chamfered; }

std::optional<chamfer_input> begin_chamfer(const builder& b, handle spot_drill, double spot_cm) {
    chamfer_input chamfer{b.traits().chamfer + b.diameter(spot_cm), object(), object()};
    chamfer.input = b.input("drill", spot_drill, chamfer.name);
    if (!chamfer.input) return std::nullopt;
    chamfer.params = chamfer.input.attr("parameters");
    if (!b.define(chamfer.params, chamfer.name, defining::cycle, "cycleType", "'counter-boring'")) return std::nullopt;
    write(chamfer.params, "dwellingPeriod", "2 s");
    write(chamfer.params, "holeMode", "'selection-faces'");
    return chamfer;
}

namespace {

// The edge break at the mouths of holes without a drawn cone.
void add_edge_breaks(const builder& b, handle holes, handle spot_drill, double spot_cm, const ends_told& told) {
    // The point is read only where a hole below a mouth limits it.
    bool limited = false;
    for (const object& hole : iterate(holes)) {
        const object faces = hole_record(hole).all_faces();
        if (length(faces) > 0 && told.plain_of(get_index(faces, 0))) {
            limited = true;
            break;
        }
    }
    std::optional<double> point_deg = limited ? std::nullopt : std::optional<double>(standard_spot_point_deg);
    if (limited)
        guard(catches::ordinary_errors, [&] { point_deg = point_deg_of(spot_drill, standard_spot_point_deg); },
              [](const python_error&) {});
    // Without its point, how deep the break sinks is unknown: not cut.
    if (!point_deg) {
        b.not_made(b.traits().chamfer + b.diameter(spot_cm), defining::depth);
        return;
    }
    const mouths_by_width sorted = mouths_for(holes, spot_cm * 10.0, &told, *point_deg);
    tell_wider_than_tool(b, sorted.wider, spot_cm);
    for (double hole_cm : sorted.too_shallow_cm) b.notes().add(break_too_shallow{hole_cm, b.place()});
    const std::vector<object>& mouths = sorted.chamfered;
    if (mouths.empty()) return;

    const std::optional<chamfer_input> chamfer = begin_chamfer(b, spot_drill, spot_cm);
    if (!chamfer) return;
    const auto& [name, input, params] = *chamfer;
    if (!b.orient(input, name)) return;
    if (!b.select(params, name, "holeFaces", list_of(mouths), builder::faces_taken::as_given)) return;
    write(params, "bottomHeight_mode", "'to chamfer width'");
    write(params, "toChamferWidth", float_text(break_width_mm) + " mm");
    write(params, "topHeight_mode", "'from hole top'");
    write(params, "topHeight_offset", "0 mm");
    b.feeds(input, spot_drill, "Drilling");
    b.add(input);
}

}  // namespace

object chamfer_ops(const builder& b, handle holes, handle spot_drill) {
    if (length(holes) == 0 || spot_drill.is_none()) return b.result();
    if (!b.begin(holes)) return b.result();
    const object diameter = spot_drill.attr("parameters").call_method("itemByName", "tool_diameter");
    if (diameter.is_none()) {
        b.report("Error: Could not read tool_diameter from Chamfer tool '" + str_of(spot_drill.attr("name")) + "'.");
        return b.result();
    }
    const double spot_cm = to_double(diameter.attr("value").attr("value"));
    // A drawn countersink, chamfer or round belongs to its hole: it is cut
    // to its drawn size or told, never broken again at the edge below it.
    const ends_told told(b.notes(), ends_told::mouths);
    const drawn_and_plain parted = part_drawn_mouths(holes, told);
    add_edge_breaks(b, parted.plain, spot_drill, spot_cm, told);
    cut_drawn_mouths(b, parted.drawn, spot_drill, spot_cm);
    // A break measured from the wall's rim under a round would cut across
    // the round into the face beyond it.
    for (const rounded_mouth* round : parted.rounded)
        b.notes().add(drawn_round_uncut{round->radius_cm, b.place()});
    return b.result();
}

}  // namespace camsteps
