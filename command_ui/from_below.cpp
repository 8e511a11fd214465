#include "from_below.hpp"

#include "camsteps/report/notes.hpp"
#include "camsteps/records/records.hpp"

#include <array>
#include <optional>
#include <vector>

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

// Whether the analysis told the record's hole by its sizes, as the part
// past a groove that only the part turned over makes: the very faces.
bool told_by_its_sizes(const std::vector<camsteps::part_from_below>& parts, handle record_faces) {
    if (length(record_faces) == 0) return false;
    const object first = get_index(record_faces, 0);
    for (const camsteps::part_from_below& part : parts)
        for (const object& face : iterate(part.faces))
            if (face.is(first)) return true;
    return false;
}

}  // namespace

object reachable_from_top(const run_context& context, handle wcs_holes, handle notes) {
    object from_top_holes = new_list();
    const camsteps::run_notes told(notes);
    const std::vector<camsteps::part_from_below> parts = camsteps::notes_of<camsteps::part_from_below>(notes);
    // Read once, at the first hole: every hole's side is told by it.
    std::optional<std::array<double, 3>> setup_z;
    for (const object& hole : iterate(wcs_holes)) {
        const camsteps::hole_record record(hole);
        if (!setup_z) setup_z = components_of_vector(context.setup_z_axis());
        // The split took the hole as entered within 0.999 of the axis, so
        // the sign alone tells the side.
        if (dot(components_of(record.entry_direction()), *setup_z) > 0)
            append(from_top_holes, hole);
        else if (!told_by_its_sizes(parts, record.all_faces()))
            told.add(camsteps::left_out{camsteps::hole_left_out::only_from_below});
    }
    return from_top_holes;
}

}  // namespace command_ui
