// Test-only module: exposes where a drill stops over what lies below a
// hole's bottom, so the tests can hold the decisions against a plain Python
// reading of the same rules on plain numbers.
#include "camsteps/builders/drill_ends.hpp"
#include "pyglue/pyglue.hpp"

namespace {

using namespace pyglue;
namespace ends = camsteps;

// Packs a drill_end into a tuple in the order the method texts give: tip through, raised, short,
// left. The tests read the fields by position, so this order and the texts must change together.
object end_tuple(const ends::drill_end& end) {
    return tuple_of(end.tip_through, end.raised_mm, end.short_mm, end.left_mm);
}

// Builds the room below a bottom from plain Python values: a material thickness, the truth of
// fixture, and walls as any iterable of pairs. Items 0 and 1 of each pair become one wall's two
// numbers, and walls keep the order they are given in.
ends::room_below room_from(handle material_mm, handle fixture, handle walls) {
    ends::room_below room{to_double(material_mm), fixture.truthy(), {}};
    for (const object& w : iterate(walls)) room.walls.push_back({to_double(get_index(w, 0)), to_double(get_index(w, 1))});
    return room;
}

object point_length_of(handle, const arguments<2>& args) {
    const auto& [diameter_mm, point_deg] = args;
    return number(ends::point_length_mm(to_double(diameter_mm), to_double(point_deg)));
}

object reach_below_of(handle, const arguments<1>& args) {
    const auto& [diameter_mm] = args;
    return number(ends::reach_below_mm(to_double(diameter_mm)));
}

object over_floor_of(handle, const arguments<2>& args) {
    const auto& [behind_mm, point_mm] = args;
    return end_tuple(ends::end_over_floor(to_double(behind_mm), to_double(point_mm)));
}

object meets_of(handle, const arguments<5>& args) {
    const auto& [material_mm, fixture, walls, drill_mm, point_mm] = args;
    // The words are picked by the enum's value, so they must follow point_meets in its own order:
    // nothing, body, fixture.
    static constexpr const char* words[] = {"nothing", "body", "fixture"};
    const ends::point_meets met =
        ends::what_the_point_meets(room_from(material_mm, fixture, walls), to_double(drill_mm), to_double(point_mm));
    return string(words[static_cast<int>(met)]);
}

object over_opening_of(handle, const arguments<5>& args) {
    const auto& [material_mm, fixture, walls, drill_mm, point_mm] = args;
    return end_tuple(
        ends::end_over_opening(room_from(material_mm, fixture, walls), to_double(drill_mm), to_double(point_mm)));
}

// Gives None when left_above_seat_mm has no value for this drill and point angle, and otherwise
// the length in mm as a float.
object above_seat_of(handle, const arguments<2>& args) {
    const auto& [drill_mm, point_deg] = args;
    const std::optional<double> left = ends::left_above_seat_mm(to_double(drill_mm), to_double(point_deg));
    return left ? number(*left) : borrow(none());
}

// Each signature holds the Python name, the keyword names in the order the function unpacks them,
// and a count that equals its number of arguments here.
constexpr signature<2> point_length_sig{"point_length", {"diameter_mm", "point_deg"}, 2};
constexpr signature<1> reach_below_sig{"reach_below", {"diameter_mm"}, 1};
constexpr signature<2> over_floor_sig{"over_floor", {"behind_mm", "point_mm"}, 2};
constexpr signature<5> meets_sig{"meets", {"material_mm", "fixture", "walls", "drill_mm", "point_mm"}, 5};
constexpr signature<5> over_opening_sig{"over_opening", {"material_mm", "fixture", "walls", "drill_mm", "point_mm"}, 5};
constexpr signature<2> above_seat_sig{"above_seat", {"drill_mm", "point_deg"}, 2};

// Pairs each signature with its function and a docstring; end_of_methods must stay the last entry.
method_def methods[] = {
    method<point_length_sig, point_length_of>("How far a point runs ahead of its full diameter, mm."),
    method<reach_below_sig, reach_below_of>("How far below a bottom the reading tells what lies there, mm."),
    method<over_floor_sig, over_floor_of>("(tip through, raised, short, left) over a floor."),
    method<meets_sig, meets_of>("What the point meets below a bottom that opens: nothing, body or fixture."),
    method<over_opening_sig, over_opening_of>("(tip through, raised, short, left) over a bottom that opens."),
    method<above_seat_sig, above_seat_of>("What a drill stopped at a seat leaves above it under size, mm; or None."),
    end_of_methods,
};

// Does nothing with the module handle it gets; the module keeps no state between calls.
void no_state(handle) {}

}  // namespace

PYGLUE_MODULE(drill_ends_probe, methods, no_state)
