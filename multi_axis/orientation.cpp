// Tilting an operation's tool axis to a hole direction: the override of the
// input's tool orientation, its Z axis given by a face that faces the
// direction.
#include "builders.hpp"

#include "camsteps/builders/steps.hpp"

#include <cmath>
#include <functional>
#include <optional>

namespace multi_axis {

using namespace pyglue;

void console(const std::string& line) { import("builtins").attr("print")("[hole_3x2] " + line); }

namespace {

struct override_write {
    const char* parameter;
    const char* expression;
};
constexpr override_write TOOL_VIEW_OVERRIDE[] = {{"overrideToolView", "true"}, {"view_orientation_mode", "'axesZX'"}};

void not_written(const char* parameter) {
    console(std::string("Error setting tool orientation: parameter '") + parameter + "' could not be written");
}

// A face's normal when the face is a plane: only a plane gives one tool
// axis however the host reads it; a cone or a round chosen as the Z axis
// gives a normal that changes over the face. None for another kind of face
// or a face without a normal. Errors reach the caller.
std::optional<vec3> plane_normal(handle face, handle plane_type) {
    const object geometry = face.attr("geometry");
    if (!geometry.truthy() || !equal(geometry.attr("surfaceType"), plane_type)) return std::nullopt;
    const object normal =
        get_index(face.attr("evaluator").call_method("getNormalAtPoint", face.attr("pointOnFace")), 1);
    if (!normal.truthy()) return std::nullopt;
    return xyz_of(normal);
}

// The largest plane of the bodies whose normal `takes`, or None. A face
// that cannot be read is passed over; the others still count.
object largest_plane(handle all_bodies, handle plane_type, const std::function<bool(const vec3&)>& takes) {
    object best = borrow(none());
    double best_area = 0.0;
    for (const object& body : iterate(all_bodies))
        for (const object& face : iterate(body.attr("faces")))
            guard(catches::everything, [&] {
                const std::optional<vec3> normal = plane_normal(face, plane_type);
                if (!normal || !takes(*normal)) return;
                const double area = to_double(face.attr("area"));
                if (area > best_area) {
                    best = face;
                    best_area = area;
                }
            }, [](const python_error&) {});
    return best;
}

// Whether `face` is a plane whose normal lies along `axis`; a face that
// cannot be read is none.
bool is_square(handle face, handle plane_type, const vec3& axis, double tolerance_deg) {
    bool square = false;
    guard(catches::ordinary_errors, [&] {
        const std::optional<vec3> normal = plane_normal(face, plane_type);
        square = normal && lies_along(*normal, axis, tolerance_deg);
    }, [](const python_error&) {});
    return square;
}

// The largest plane of the bodies square to `axis`, or None.
object find_square_face(handle all_bodies, handle plane_type, const vec3& axis, double tolerance_deg) {
    return largest_plane(all_bodies, plane_type,
                         [&](const vec3& normal) { return lies_along(normal, axis, tolerance_deg); });
}

}  // namespace

object find_orientation_face(handle module, handle all_bodies, handle entry_direction) {
    const vec3 e = items_of(entry_direction);
    // The vector is the host's; its components are read once.
    const vec3 direction = xyz_of(global(module, "adsk").attr("core").attr("Vector3D").attr("create")(e[0], e[1], e[2]));
    const double threshold = to_double(global(module, "NORMAL_THRESHOLD"));
    return largest_plane(all_bodies, global(module, "SurfaceTypes").attr("PlaneSurfaceType"),
                         [&](const vec3& normal) { return dot(normal, direction) > threshold; });
}


std::optional<tool_axis> tool_axis_for(handle module, handle all_bodies, handle given_face, const vec3& axis,
                                       double tolerance_deg) {
    const object plane = global(module, "SurfaceTypes").attr("PlaneSurfaceType");
    if (!given_face.is_none() && is_square(given_face, plane, axis, tolerance_deg))
        return tool_axis{borrow(given_face), axis, tolerance_deg};
    object found = find_square_face(all_bodies, plane, axis, tolerance_deg);
    if (!found.truthy()) return std::nullopt;
    return tool_axis{std::move(found), axis, tolerance_deg};
}

bool along_setup_axis(handle module, handle entry_direction, handle setup_z_axis) {
    return std::abs(dot(items_of(entry_direction), xyz_of(setup_z_axis))) > axis_merge_threshold(module);
}

tilt tilt_tool_axis(handle module, handle input, const std::function<std::optional<tool_axis>()>& z_of) {
    // Every write is read back: an override half made would leave the
    // operation along the setup's axis, and a face the host added to the
    // selection could give it another axis.
    using camsteps::checked_write;
    tilt done = tilt::not_set;
    guard(catches::ordinary_errors, [&] {
        const object params = input.attr("parameters");
        for (const auto& [parameter, expression] : TOOL_VIEW_OVERRIDE)
            if (camsteps::write_checked(params, parameter, expression) != checked_write::taken)
                return not_written(parameter);
        const std::optional<tool_axis> found = z_of();
        if (!found) {
            done = tilt::no_face;
            return;
        }
        const tool_axis& z = *found;
        object selected;
        if (camsteps::select_checked(params, "view_orientation_axisZ", list_of({z.face}), &selected) !=
            checked_write::taken)
            return not_written("view_orientation_axisZ");
        const object plane = global(module, "SurfaceTypes").attr("PlaneSurfaceType");
        for (const object& face : iterate(selected))
            if (face.ptr() != z.face.ptr() && !equal(face, z.face) &&
                !is_square(face, plane, z.axis, z.tolerance_deg)) {
                done = tilt::off_axis;
                return;
            }
        done = tilt::done;
    }, [&](const python_error& error) { console("Error setting tool orientation: " + error.message()); });
    return done;
}

bool set_tool_orientation(handle module, handle input, handle all_bodies, handle entry_direction, handle setup_z_axis,
                          handle orientation_face) {
    // A direction or axis that cannot be read fails the calling builder.
    if (along_setup_axis(module, entry_direction, setup_z_axis)) return true;
    const vec3 axis = items_of(entry_direction);
    const tilt done = tilt_tool_axis(module, input, [&] {
        return tool_axis_for(module, all_bodies, orientation_face, axis, rounded_direction_tolerance_deg);
    });
    if (done == tilt::no_face) console("Warning: No face for direction " + str_of(entry_direction));
    return done == tilt::done;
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
