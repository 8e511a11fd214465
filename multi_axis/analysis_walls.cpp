// The hole walls of the setup's bodies: inward-facing cylinders with a full
// circle, each asked of the host once. A face the host cannot describe goes
// to the books of what could not be read, placed as far as it can be.
#include "analysis.hpp"

#include "camsteps/reading/host_reads.hpp"
#include "camsteps/reading/reach.hpp"

namespace multi_axis::analysis {

using namespace pyglue;

host_types::host_types(handle module) {
    const object surfaces = global(module, "SurfaceTypes");
    cylinder_surface = surfaces.attr("CylinderSurfaceType");
    plane_surface = surfaces.attr("PlaneSurfaceType");
    cone_surface = surfaces.attr("ConeSurfaceType");
    circle_curve = global(module, "Curve3DTypes").attr("Circle3DCurveType");
}

void registry::add(candidate c) {
    c.token = c.face.attr("entityToken");
    std::string key = to_string(c.token);
    const auto [slot, added] = index_of.try_emplace(key, walls.size());
    if (added) {
        tokens.insert(std::move(key));
        walls.push_back(std::move(c));
    } else {
        walls[slot->second] = std::move(c);
    }
}

namespace {

using camsteps::is_of_type;

// `line` is set as soon as the face is known to be a cylinder on that
// line, so that a failure after it still tells where the face lies.
// `cone` is set for a cone, which may be a countersink at a hole's end.
std::optional<candidate> hole_wall(handle face, const host_types& types, std::optional<axis_line>& line,
                                   bool& cone) {
    object geometry = face.attr("geometry");
    const object kind = camsteps::type_given(geometry, "surfaceType");
    cone = equal(kind, types.cone_surface);
    if (!equal(kind, types.cylinder_surface)) return std::nullopt;
    candidate c;
    c.axis = xyz_of(geometry.attr("axis"));
    c.line = {xyz_of(geometry.attr("origin")), normalized(c.axis)};
    line = c.line;
    const object point = face.attr("pointOnFace");
    const object normal = get_index(face.attr("evaluator").call_method("getNormalAtPoint", point), 1);
    c.inner = xyz_of(point);
    if (!faces_its_axis(c.line.unit, c.line.point, c.inner, xyz_of(normal))) return std::nullopt;
    for (const object& edge : indexed(face.attr("edges"))) {
        object curve = edge.attr("geometry");
        if (!is_of_type(curve, "curveType", types.circle_curve)) continue;
        if (c.circles.empty()) c.first_circle_geometry = curve;
        c.circles.push_back(edge);
    }
    if (c.circles.empty()) return std::nullopt;
    c.face = borrow(face);
    c.cylinder = std::move(geometry);
    return c;
}

// The one axis line of all full circles of a face whose kind is not known:
// a hole wall it may be. None when it has no full circle, or circles on
// more than one line, which no cylinder has. Errors reach the caller.
std::optional<axis_line> line_of_circles(handle face, const host_types& types) {
    std::optional<axis_line> line;
    for (const object& edge : indexed(face.attr("edges"))) {
        const object curve = edge.attr("geometry");
        if (!is_of_type(curve, "curveType", types.circle_curve)) continue;
        const axis_line circle{xyz_of(curve.attr("center")), normalized(xyz_of(curve.attr("normal")))};
        if (!line) {
            line = circle;
        } else if (!same_line(*line, circle)) {
            return std::nullopt;
        }
    }
    return line;
}

// A face the host could not describe may be a wall of a hole, which is
// then left out whole. Where it lies is told by its axis when that was
// read (`line`), else by its circles; a face that cannot even be placed
// leaves out every hole of its body.
void note_unread_face(handle face, std::optional<axis_line> line, size_t body, const host_types& types,
                      unread& faults) {
    bool placed = line.has_value();
    if (!placed)
        guard(catches::ordinary_errors, [&] {
            line = line_of_circles(face, types);
            placed = true;
        }, [](const python_error&) {});
    if (line) {
        faults.line(*line);
    } else if (!placed) {
        faults.unplaced(body);
    }
}

}  // namespace

registry read_walls(handle module, handle models, const host_types& types, unread& faults) {
    registry r;
    size_t body_number = 0;
    // A model the host gives as nothing ends the analysis: its holes'
    // neighbours would be read as if it were not there.
    for (const object& body : camsteps::gather_bodies(global(module, "adsk"), models, true)) {
        for (const object& face : indexed(body.attr("faces"))) {
            std::optional<candidate> wall;
            std::optional<axis_line> line;
            bool whole = true;
            bool cone = false;
            guard(catches::everything, [&] { wall = hole_wall(face, types, line, cone); },
                  [&](const python_error&) { whole = false; });
            if (cone) r.bodies_with_cones.insert(body_number);
            if (!whole) {
                note_unread_face(face, line, body_number, types, faults);
            } else if (wall) {
                wall->body = body_number;
                r.add(std::move(*wall));
            }
        }
        ++body_number;
    }
    r.bodies = body_number;
    return r;
}

}  // namespace multi_axis::analysis
