#include "camsteps/reading/reach.hpp"

#include "camsteps/reading/host_reads.hpp"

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

// The bodies of every occurrence below `owner`, each where it stands, depth
// first in the host's order: a sub-assembly holds its parts' bodies there,
// none of its own.
void add_bodies_below(handle owner, std::vector<object>& bodies) {
    std::vector<object> below;
    for (const object& child : iterate(owner.attr("childOccurrences"))) below.push_back(child);
    for (const object& child : below) {
        add_bodies_of(child, bodies);
        add_bodies_below(child, bodies);
    }
}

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

std::vector<object> gather_bodies(handle adsk, handle models, bool strict) {
    const object fusion = adsk.attr("fusion");
    const object body_class = fusion.attr("BRepBody");
    const object occurrence_class = fusion.attr("Occurrence");
    const object matrix_create = adsk.attr("core").attr("Matrix3D").attr("create");
    std::vector<object> bodies;
    for (const object& model : iterate(models)) {
        if (strict && model.is_none()) throw std::runtime_error("the host gave nothing for a model of the setup");
        if (is_instance(model, body_class)) {
            bodies.push_back(model);
        } else if (is_instance(model, occurrence_class)) {
            guard(catches::ordinary_errors, [&] {
                const object proxy = model.call_method("createForAssemblyContext", matrix_create());
                if (proxy.truthy()) {
                    add_bodies_of(proxy, bodies);
                    add_bodies_below(proxy, bodies);
                } else if (strict) {
                    throw std::runtime_error("the host gave no proxy for an occurrence");
                }
            }, [&](const python_error&) {
                add_bodies_of(model, bodies);
                add_bodies_below(model, bodies);
            });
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
    in_place(unit, "normalize");
    object offset = unit.call_method("copy");
    in_place(offset, "scaleBy", start_offset_cm);
    return {std::move(unit), std::move(offset)};
}

bool reach_test::meets(const ray_target& target, handle start, handle direction) const {
    const object hits = target.component.call_method("findBRepUsingRay", start, direction, face_type_);
    return to_long(hits.attr("count")) > 0;
}

std::optional<ray_target> reach_test::placed_target(handle target) const {
    // A model or fixture the host gave nothing for may stand over any hole:
    // passing it over would let a tool through it.
    if (target.is_none()) throw std::runtime_error("the host gave nothing for a model or fixture");
    if (is_instance(target, body_class_)) {
        const object context = target.attr("assemblyContext");
        object component = target.attr("parentComponent");
        if (context.truthy()) return ray_target{std::move(component), inverse_of(context.attr("transform"))};
        return ray_target{std::move(component), object()};
    }
    if (is_instance(target, occurrence_class_))
        return ray_target{target.attr("component"), inverse_of(target.attr("transform"))};
    return std::nullopt;
}

bool reach_test::placed_target_met(handle target, handle start, const aim& a) const {
    const std::optional<ray_target> placed = placed_target(target);
    if (!placed) return false;
    if (!placed->inverse) return meets(*placed, start, a.unit);
    return meets(*placed, placed_copy(start, placed->inverse), placed_copy(a.unit, placed->inverse));
}

std::vector<object> reach_test::placed_of(const ray_targets& targets, bool& complete) const {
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
            }, [&](const python_error&) { complete = false; });
        }
    }
    return placed;
}

reach reach_test::search(handle mouth, const direction_components& direction, const ray_targets& targets) const {
    const aim a = aim_along(direction);
    const object start = mouth.call_method("copy");
    in_place(start, "translateBy", a.offset);

    // The placed targets are listed in full before the first of them is
    // searched.
    bool complete = true;
    for (const object& target : placed_of(targets, complete))
        if (placed_target_met(target, start, a)) return reach::blocked;
    // A fixture's children that could not be listed may stand in the way.
    return complete ? reach::free : reach::untested;
}

reach reach_test::reach_along(handle mouth, const direction_components& direction, const ray_targets& targets) const {
    reach found = reach::untested;
    guard(catches::ordinary_errors, [&] { found = search(mouth, direction, targets); }, [](const python_error&) {});
    return found;
}

}  // namespace camsteps
