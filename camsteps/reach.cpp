/*
 * Answers whether a tool reaches a hole's mouth by casting a host ray from just beyond the mouth
 * and asking each target component for faces along it. `reach_test` holds the host classes and
 * runs one test end to end, listing and placing the targets anew each time. `reach_plan` wraps one
 * `reach_test`: it asks the host once per analysis for the targets' components and placements, and
 * once per direction for the ray, then reuses them for every hole. `opening_test` picks a
 * segment's first rim that faces the tool and hands that rim's centre to a `reach_test`.
 */
#include "reach.hpp"

#include "host_reads.hpp"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace camsteps {

using namespace pyglue;

namespace {

// Starting the ray a little beyond the mouth keeps the face the mouth is
// cut into behind it.
constexpr double start_offset_cm = 0.01;

void add_bodies_of(handle owner, std::vector<object>& bodies) {
    for (const object& body : iterate(owner.attr("bRepBodies"))) bodies.push_back(body);
}

// Works on a copy, so the placement the host holds is not turned; an invert the host declines
// throws through `in_place` rather than passing the placement off as its own inverse.
object inverse_of(handle placement) {
    object inverse = placement.call_method("copy");
    in_place(inverse, "invert");
    return inverse;
}

// A copy of a point or vector, moved into a placed component's coordinates.
object placed_copy(handle point_or_vector, handle inverse) {
    object local = point_or_vector.call_method("copy");
    in_place(local, "transformBy", inverse);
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
            // Any ordinary error in the guarded block, including one while listing the proxy's
            // bodies, falls back to the occurrence's own bodies.
            guard(catches::ordinary_errors, [&] {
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

reach_test::aim reach_test::aim_along(const direction_components& direction) const {
    const auto [x, y, z] = direction();
    object unit = vector_create_(x, y, z);
    // Example: direction (0, 0, 2) gives unit (0, 0, 1) and offset (0, 0, 0.01); a normalize or
    // scale the host declines throws instead of leaving the vector as it was.
    in_place(unit, "normalize");
    object offset = unit.call_method("copy");
    in_place(offset, "scaleBy", start_offset_cm);
    return {std::move(unit), std::move(offset)};
}

bool reach_test::meets(const ray_target& target, handle start, handle direction) const {
    // Only faces are asked for, and any hit at all counts, so the distance to the nearest face is
    // never read.
    const object hits = target.component.call_method("findBRepUsingRay", start, direction, face_type_);
    return to_long(hits.attr("count")) > 0;
}

std::optional<ray_target> reach_test::placed_target(handle target) const {
    // A model or fixture the host gave nothing for may stand over any hole:
    // passing it over would let a tool through it.
    if (target.is_none()) throw std::runtime_error("the host gave nothing for a model or fixture");
    // A body inside an assembly context is searched in its component's own coordinates, so the ray
    // must be turned back through the inverse of that context's transform.
    if (is_instance(target, body_class_)) {
        const object context = target.attr("assemblyContext");
        object component = target.attr("parentComponent");
        if (context.truthy()) return ray_target{std::move(component), inverse_of(context.attr("transform"))};
        return ray_target{std::move(component), object()};
    }
    if (is_instance(target, occurrence_class_))
        return ray_target{target.attr("component"), inverse_of(target.attr("transform"))};
    // Entries that are neither a body nor an occurrence are dropped by the callers, not treated as
    // blocking.
    return std::nullopt;
}

bool reach_test::placed_target_met(handle target, handle start, const aim& a) const {
    const std::optional<ray_target> placed = placed_target(target);
    if (!placed) return false;
    if (!placed->inverse) return meets(*placed, start, a.unit);
    // Start and direction both move into the component's coordinates; moving only one would misaim
    // the ray in a turned or shifted occurrence.
    return meets(*placed, placed_copy(start, placed->inverse), placed_copy(a.unit, placed->inverse));
}

std::vector<object> reach_test::placed_of(const ray_targets& targets, bool* complete) const {
    std::vector<object> placed;
    if (targets.placed)
        for (const object& target : iterate(targets.placed)) placed.push_back(target);
    if (targets.obstacles && targets.obstacles.truthy()) {
        // Fixtures are often a vice occurrence holding its jaws.
        for (const object& obstacle : iterate(targets.obstacles)) {
            placed.push_back(obstacle);
            if (!is_instance(obstacle, occurrence_class_)) continue;
            // The children listed before a failure stay.
            guard(catches::ordinary_errors, [&] {
                for (const object& child : iterate(obstacle.attr("childOccurrences"))) placed.push_back(child);
            }, [&](const python_error& error) {
                // With no flag to clear, the error is rethrown, which is how `resolve(targets)`
                // raises.
                if (!complete) throw error;
                *complete = false;
            });
        }
    }
    return placed;
}

std::vector<ray_target> reach_test::resolve(const ray_targets& targets, bool& complete) const {
    return resolve_listed(targets, &complete);
}

std::vector<ray_target> reach_test::resolve(const ray_targets& targets) const {
    return resolve_listed(targets, nullptr);
}

std::vector<ray_target> reach_test::resolve_listed(const ray_targets& targets, bool* complete) const {
    std::vector<ray_target> resolved;
    if (targets.bodies)
        for (const object& body : iterate(targets.bodies)) resolved.push_back({body.attr("parentComponent"), object()});
    for (const object& target : placed_of(targets, complete)) {
        std::optional<ray_target> placed = placed_target(target);
        if (placed) resolved.push_back(std::move(*placed));
    }
    return resolved;
}

reach reach_test::search(handle mouth, const direction_components& direction, const ray_targets& targets) const {
    const aim a = aim_along(direction);
    const object start = mouth.call_method("copy");
    // The start is a copy, so the caller's `mouth` is left where it was, unlike in
    // `reach_plan::search`.
    in_place(start, "translateBy", a.offset);

    if (targets.bodies)
        for (const object& body : iterate(targets.bodies))
            if (meets({body.attr("parentComponent"), object()}, start, a.unit)) return reach::blocked;
    // The placed targets are listed in full before the first of them is
    // searched.
    bool complete = true;
    for (const object& target : placed_of(targets, &complete))
        if (placed_target_met(target, start, a)) return reach::blocked;
    // A fixture's children that could not be listed may stand in the way.
    return complete ? reach::free : reach::untested;
}

reach reach_test::reach_along(handle mouth, const direction_components& direction, const ray_targets& targets) const {
    reach found = reach::untested;
    // Any ordinary host error during the search leaves `found` at untested.
    guard(catches::ordinary_errors, [&] { found = search(mouth, direction, targets); }, [](const python_error&) {});
    return found;
}

bool rim_faces_tool(handle edge, handle tool_axis, handle cylinder_surface) {
    object point_on_edge;
    for (const object& neighbour : indexed(edge.attr("faces"))) {
        if (equal(neighbour.attr("geometry").attr("surfaceType"), cylinder_surface)) continue;
        // Read once, and only when a non-cylinder neighbour needs it, sparing a host call when
        // every neighbour is a cylinder.
        if (!point_on_edge) point_on_edge = edge.attr("pointOnEdge");
        const object normal =
            get_index(neighbour.attr("evaluator").call_method("getNormalAtPoint", point_on_edge), 1);
        // Example: a flat top face with normal (0, 0, 1) under tool axis (0, 0, 1) gives 1 > 0.5,
        // so this rim opens to the tool; a wall with a perpendicular normal gives 0.
        if (to_double(normal.call_method("dotProduct", tool_axis)) > mouth_facing_limit) return true;
    }
    return false;
}

opening_test::opening_test(handle adsk, handle tool_axis, const std::array<double, 3>& axis,
                           const ray_targets& targets)
    : reach_(adsk), tool_axis_(tool_axis), targets_(targets) {
    // The lambda keeps its own copy of the three numbers and makes new host numbers on each call,
    // inside the test's guard.
    direction_ = [axis] { return std::array<object, 3>{number(axis[0]), number(axis[1]), number(axis[2])}; };
    const object core = adsk.attr("core");
    circle_curve_ = core.attr("Curve3DTypes").attr("Circle3DCurveType");
    cylinder_surface_ = core.attr("SurfaceTypes").attr("CylinderSurfaceType");
}

reach opening_test::reach_of(handle segment_face) const {
    for (const object& edge : indexed(segment_face.attr("edges"))) {
        const object curve = edge.attr("geometry");
        if (!is_of_type(curve, "curveType", circle_curve_)) continue;
        // Only the first rim that faces the tool is tested; if its line is blocked, no other rim
        // is tried.
        if (!rim_faces_tool(edge, tool_axis_, cylinder_surface_)) continue;
        // The ray starts at the rim that opens, just outside it.
        return reach_.reach_along(curve.attr("center"), direction_, targets_);
    }
    return reach::blocked;
}

const std::vector<ray_target>* reach_plan::targets() {
    if (state_ == state::unasked) {
        // Marked failed before asking, so any failure leaves the plan failed and the host is not
        // asked again.
        state_ = state::failed;
        guard(catches::ordinary_errors, [&] {
            // With `complete_` passed, an obstacle whose children cannot be listed does not fail
            // the plan; it only turns free answers into untested ones.
            resolved_ = test_.resolve(targets_, complete_);
            state_ = state::resolved;
        }, [](const python_error&) {});
    }
    return state_ == state::resolved ? &resolved_ : nullptr;
}

const reach_plan::ray* reach_plan::ray_along(const direction_key& key, const direction_components& direction) {
    for (const auto& [known, r] : rays_)
        if (std::memcmp(known.data(), key.data(), sizeof key) == 0) return r ? &*r : nullptr;
    std::optional<ray> made;
    guard(catches::ordinary_errors, [&] {
        ray r{test_.aim_along(direction), {}};
        for (const ray_target& target : resolved_)
            r.local_directions.push_back(target.inverse ? placed_copy(r.aim.unit, target.inverse) : object());
        made = std::move(r);
    }, [](const python_error&) {});
    // The pointer returned lives in `rays_` and may move when a later direction is added, so
    // callers use it at once.
    rays_.emplace_back(key, std::move(made));
    const std::optional<ray>& kept = rays_.back().second;
    return kept ? &*kept : nullptr;
}

reach reach_plan::search(handle mouth, const ray& r) const {
    // Moves the caller's own point in place, so `reach_from` can later start from it without
    // moving it again.
    in_place(mouth, "translateBy", r.aim.offset);
    return search_from(mouth, r);
}

reach reach_plan::search_from(handle start, const ray& r) const {
    for (size_t i = 0; i < resolved_.size(); ++i) {
        const ray_target& target = resolved_[i];
        // The start is moved into each placed target's coordinates anew, while the direction
        // reuses the one turned once for this ray.
        const bool met = target.inverse ? test_.meets(target, placed_copy(start, target.inverse), r.local_directions[i])
                                        : test_.meets(target, start, r.aim.unit);
        if (met) return reach::blocked;
    }
    // A fixture's children that could not be listed may stand in the way.
    return complete_ ? reach::free : reach::untested;
}

reach reach_plan::reach_along(handle mouth, const direction_key& key, const direction_components& direction) {
    const ray* r = targets() ? ray_along(key, direction) : nullptr;
    // When the plan could not be set up, each hole pays for its own test, which lists the targets
    // again.
    if (!r) return test_.reach_along(mouth, direction, targets_);
    reach found = reach::untested;
    guard(catches::ordinary_errors, [&] { found = search(mouth, *r); }, [](const python_error&) {});
    return found;
}

reach reach_plan::reach_from(handle start, const direction_key& key, const direction_components& direction) {
    const ray* r = targets() ? ray_along(key, direction) : nullptr;
    // No fallback here: `start` is already beyond the mouth, and `reach_test::reach_along` would
    // move it by the offset a second time.
    if (!r) return reach::untested;
    reach found = reach::untested;
    guard(catches::ordinary_errors, [&] { found = search_from(start, *r); }, [](const python_error&) {});
    return found;
}

}  // namespace camsteps
