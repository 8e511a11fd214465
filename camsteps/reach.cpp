#include "reach.hpp"

namespace camsteps {

using namespace pyglue;

namespace {

// Starting the ray a little beyond the mouth keeps the face the mouth is
// cut into behind it.
constexpr double start_offset_cm = 0.01;

void add_bodies_of(handle owner, std::vector<object>& bodies) {
    for (const object& body : iterate(owner.attr("bRepBodies"))) bodies.push_back(body);
}

// The same ray in the coordinates of a component placed by `placement`.
reach_test::ray in_component_of(const reach_test::ray& r, handle placement) {
    const object inverse = placement.call_method("copy");
    inverse.call_method("invert");
    reach_test::ray local{r.start.call_method("copy"), r.direction.call_method("copy")};
    local.start.call_method("transformBy", inverse);
    local.direction.call_method("transformBy", inverse);
    return local;
}

}  // namespace

std::vector<object> gather_bodies(handle adsk, handle models) {
    const object fusion = adsk.attr("fusion");
    const object body_class = fusion.attr("BRepBody");
    const object occurrence_class = fusion.attr("Occurrence");
    const object matrix_create = adsk.attr("core").attr("Matrix3D").attr("create");
    std::vector<object> bodies;
    for (const object& model : iterate(models)) {
        if (is_instance(model, body_class)) {
            bodies.push_back(model);
        } else if (is_instance(model, occurrence_class)) {
            guard(catches::everything, [&] {
                const object proxy = model.call_method("createForAssemblyContext", matrix_create());
                if (proxy.truthy()) add_bodies_of(proxy, bodies);
            }, [&](const python_error&) { add_bodies_of(model, bodies); });
        }
    }
    return bodies;
}

reach_test::reach_test(handle adsk) {
    const object fusion = adsk.attr("fusion");
    vector_create_ = adsk.attr("core").attr("Vector3D").attr("create");
    face_type_ = fusion.attr("BRepEntityTypes").attr("BRepFaceEntityType");
    body_class_ = fusion.attr("BRepBody");
    occurrence_class_ = fusion.attr("Occurrence");
}

bool reach_test::met(handle component, const ray& r) const {
    const object hits = component.call_method("findBRepUsingRay", r.start, r.direction, face_type_);
    return to_long(hits.attr("count")) > 0;
}

bool reach_test::placed_target_met(handle target, const ray& r) const {
    if (is_instance(target, body_class_)) {
        const object context = target.attr("assemblyContext");
        if (context.truthy()) return met(target.attr("parentComponent"), in_component_of(r, context.attr("transform")));
        return met(target.attr("parentComponent"), r);
    }
    if (is_instance(target, occurrence_class_))
        return met(target.attr("component"), in_component_of(r, target.attr("transform")));
    return false;
}

bool reach_test::free_of(handle mouth, const direction_components& direction, const ray_targets& targets) const {
    const auto [x, y, z] = direction();
    const object unit = vector_create_(x, y, z);
    unit.call_method("normalize");
    const object offset = unit.call_method("copy");
    offset.call_method("scaleBy", start_offset_cm);
    const ray r{mouth.call_method("copy"), unit};
    r.start.call_method("translateBy", offset);

    if (targets.bodies)
        for (const object& body : iterate(targets.bodies))
            if (met(body.attr("parentComponent"), r)) return false;
    // The placed targets are listed in full before the first of them is
    // searched.
    std::vector<object> placed;
    if (targets.placed)
        for (const object& target : iterate(targets.placed)) placed.push_back(target);
    if (targets.obstacles && targets.obstacles.truthy()) {
        // Fixtures are often a vice occurrence holding its jaws.
        for (const object& obstacle : iterate(targets.obstacles)) {
            placed.push_back(obstacle);
            if (!is_instance(obstacle, occurrence_class_)) continue;
            guard(catches::everything, [&] {
                for (const object& child : iterate(obstacle.attr("childOccurrences"))) placed.push_back(child);
            }, [](const python_error&) {});
        }
    }
    for (const object& target : placed)
        if (placed_target_met(target, r)) return false;
    return true;
}

bool reach_test::line_is_free(handle mouth, const direction_components& direction,
                              const ray_targets& targets) const {
    bool free = true;
    guard(catches::everything, [&] { free = free_of(mouth, direction, targets); }, [](const python_error&) {});
    return free;
}

bool rim_faces_tool(handle edge, handle tool_axis, handle cylinder_surface) {
    object point_on_edge;
    for (const object& neighbour : indexed(edge.attr("faces"))) {
        if (equal(neighbour.attr("geometry").attr("surfaceType"), cylinder_surface)) continue;
        if (!point_on_edge) point_on_edge = edge.attr("pointOnEdge");
        const object normal =
            get_index(neighbour.attr("evaluator").call_method("getNormalAtPoint", point_on_edge), 1);
        if (to_double(normal.call_method("dotProduct", tool_axis)) > mouth_facing_limit) return true;
    }
    return false;
}

opening_test::opening_test(handle adsk, handle tool_axis, const std::array<double, 3>& axis,
                           const ray_targets& targets)
    : reach_(adsk), tool_axis_(tool_axis), targets_(targets) {
    direction_ = [axis] { return std::array<object, 3>{number(axis[0]), number(axis[1]), number(axis[2])}; };
    const object core = adsk.attr("core");
    circle_curve_ = core.attr("Curve3DTypes").attr("Circle3DCurveType");
    cylinder_surface_ = core.attr("SurfaceTypes").attr("CylinderSurfaceType");
}

bool opening_test::opens(handle segment_face) const {
    for (const object& edge : indexed(segment_face.attr("edges"))) {
        const object curve = edge.attr("geometry");
        if (!equal(curve.attr("curveType"), circle_curve_)) continue;
        if (!rim_faces_tool(edge, tool_axis_, cylinder_surface_)) continue;
        // The ray starts at the rim that opens, just outside it.
        return reach_.line_is_free(curve.attr("center"), direction_, targets_);
    }
    return false;
}

}  // namespace camsteps
