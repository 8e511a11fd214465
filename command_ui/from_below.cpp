#include "from_below.hpp"

#include "camsteps/notes.hpp"
#include "camsteps/reach.hpp"
#include "camsteps/records.hpp"

#include <array>
#include <optional>

namespace command_ui {

using namespace pyglue;

namespace {

std::array<double, 3> components_of(handle sequence) {
    return {to_double(get_index(sequence, 0)), to_double(get_index(sequence, 1)), to_double(get_index(sequence, 2))};
}

std::array<double, 3> components_of_vector(handle vector) {
    return {to_double(vector.attr("x")), to_double(vector.attr("y")), to_double(vector.attr("z"))};
}

double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

object reachable_from_top(handle module, handle wcs_holes, const run_context& context, handle obstacles,
                          handle notes) {
    object from_top_holes = new_list();
    const camsteps::run_notes told(notes);
    // Read once, at the first hole: every hole's side is told by it.
    std::optional<std::array<double, 3>> setup_z;
    // Made at the first hole from below; most runs have none.
    std::optional<camsteps::opening_test> from_top;
    for (const object& hole : iterate(wcs_holes)) {
        const camsteps::hole_record record(hole);
        if (!setup_z) setup_z = components_of_vector(context.setup_z_axis());
        // The split took the hole as entered within 0.999 of the axis, so
        // the sign alone tells the side.
        if (dot(components_of(record.entry_direction()), *setup_z) > 0) {
            append(from_top_holes, hole);
            continue;
        }
        // A side of a hole that goes on past a groove is made from its own
        // end alone: from above, the tool would pass the groove to reach it,
        // and the other side's segments above may not be cut yet.
        if (record.stops_at_groove()) {
            told.add(camsteps::left_out{camsteps::hole_left_out::only_from_below});
            continue;
        }
        // The targets the analysis in every direction tested the hole's own
        // reach against: the model entries as listed, occurrences through
        // their placement, and the fixtures.
        if (!from_top)
            from_top.emplace(global(module, "adsk"), context.setup_z_axis(), *setup_z,
                             camsteps::ray_targets{handle(), context.models(), obstacles});
        // A rim the host cannot describe, like a line it cannot test, tells
        // nothing: the hole is left out, but turning the part over is not
        // said to serve it.
        camsteps::reach from_above = camsteps::reach::untested;
        guard(catches::ordinary_errors, [&] { from_above = from_top->reach_of(get_index(record.all_faces(), 0)); },
              [](const python_error&) {});
        if (from_above == camsteps::reach::free) {
            append(from_top_holes, hole);
        } else {
            const bool blocked = from_above == camsteps::reach::blocked;
            told.add(camsteps::left_out{blocked ? camsteps::hole_left_out::only_from_below
                                                : camsteps::hole_left_out::unchecked});
        }
    }
    return from_top_holes;
}

}  // namespace command_ui
