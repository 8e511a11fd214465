// Tilting an operation's tool axis to a hole direction: the override of the
// input's tool orientation, its Z axis given by a face that faces the
// direction.
#include "builders.hpp"

#include "camsteps/steps.hpp"

#include <cmath>

namespace multi_axis {

using namespace pyglue;

void console(const std::string& line) { import("builtins").attr("print")("[hole_3x2] " + line); }

object find_orientation_face(handle module, handle all_bodies, handle entry_direction) {
    const vec3 e = items_of(entry_direction);
    // The vector is the host's; its components are read once.
    const vec3 direction = xyz_of(global(module, "adsk").attr("core").attr("Vector3D").attr("create")(e[0], e[1], e[2]));
    const double threshold = to_double(global(module, "NORMAL_THRESHOLD"));
    const object plane = global(module, "SurfaceTypes").attr("PlaneSurfaceType");
    object best = borrow(none());
    double best_area = 0.0;
    for (const object& body : iterate(all_bodies))
        for (const object& face : iterate(body.attr("faces")))
            // A face that cannot be read is passed over; the others still count.
            guard(catches::everything, [&] {
                const object geometry = face.attr("geometry");
                if (!geometry.truthy() || !equal(geometry.attr("surfaceType"), plane)) return;
                const object normal =
                    get_index(face.attr("evaluator").call_method("getNormalAtPoint", face.attr("pointOnFace")), 1);
                if (!normal.truthy()) return;
                if (!(dot(xyz_of(normal), direction) > threshold)) return;
                const double area = to_double(face.attr("area"));
                if (area > best_area) {
                    best = face;
                    best_area = area;
                }
            }, [](const python_error&) {});
    return best;
}

namespace {

struct override_write {
    const char* parameter;
    const char* expression;
};
constexpr override_write TOOL_VIEW_OVERRIDE[] = {{"overrideToolView", "true"}, {"view_orientation_mode", "'axesZX'"}};

void not_written(const char* parameter) {
    console(std::string("Error setting tool orientation: parameter '") + parameter + "' could not be written");
}

}  // namespace

bool set_tool_orientation(handle module, handle input, handle all_bodies, handle entry_direction, handle setup_z_axis,
                          handle orientation_face) {
    // A direction or axis that cannot be read fails the calling builder.
    const double along_setup_axis = std::abs(dot(items_of(entry_direction), xyz_of(setup_z_axis)));
    if (along_setup_axis > axis_merge_threshold(module)) return true;
    // Every write is read back: an override half made would leave the
    // operation along the setup's axis.
    using camsteps::checked_write;
    bool oriented = false;
    guard(catches::ordinary_errors, [&] {
        const object params = input.attr("parameters");
        for (const auto& [parameter, expression] : TOOL_VIEW_OVERRIDE)
            if (camsteps::write_checked(params, parameter, expression) != checked_write::taken)
                return not_written(parameter);
        const object face = orientation_face.is_none() ? find_orientation_face(module, all_bodies, entry_direction)
                                                        : borrow(orientation_face);
        if (!face.truthy()) return console("Warning: No face for direction " + str_of(entry_direction));
        if (camsteps::select_checked(params, "view_orientation_axisZ", list_of({face})) != checked_write::taken)
            return not_written("view_orientation_axisZ");
        oriented = true;
    }, [&](const python_error& error) { console("Error setting tool orientation: " + error.message()); });
    return oriented;
}

object find_orientation_face_py(handle module, const arguments<2>& args) {
    const auto& [all_bodies, entry_direction] = args;
    return find_orientation_face(module, all_bodies, entry_direction);
}

// `ui` is accepted and not used: the tilt shows no message.
object set_tool_orientation_py(handle module, const arguments<6>& args) {
    const auto& [opInput, all_bodies, entry_direction, setup_z_axis, ui, orientation_face] = args;
    return boolean(set_tool_orientation(module, opInput, all_bodies, entry_direction, setup_z_axis, orientation_face));
}

}  // namespace multi_axis
