// Bodies of the setup's models, and the reach test along a hole's entry
// direction.
#include "reach.hpp"

namespace multi_axis {

using namespace pyglue;

namespace {

// Starting the ray a little outside the opening keeps the face the opening
// is cut into behind it.
constexpr double start_offset_cm = 0.01;

void add_bodies_of(handle owner, handle list) {
    for (const object& body : iterate(owner.attr("bRepBodies"))) append(list, body);
}

object inverse_of(handle placement) {
    object inverse = placement.call_method("copy");
    inverse.call_method("invert");
    return inverse;
}

}  // namespace

object bodies_from_models(handle module, handle models) {
    const object adsk = global(module, "adsk");
    const object body_class = adsk.attr("fusion").attr("BRepBody");
    const object occurrence_class = adsk.attr("fusion").attr("Occurrence");
    object bodies = new_list();
    for (const object& model : iterate(models)) {
        if (is_instance(model, body_class)) {
            append(bodies, model);
        } else if (is_instance(model, occurrence_class)) {
            guard(catches::everything, [&] {
                const object proxy =
                    model.call_method("createForAssemblyContext", adsk.attr("core").attr("Matrix3D").attr("create")());
                if (proxy.truthy()) add_bodies_of(proxy, bodies);
            }, [&](const python_error&) { add_bodies_of(model, bodies); });
        }
    }
    return bodies;
}

object get_all_bodies_from_models(handle module, const arguments<1>& args) {
    const auto [models] = args;
    return bodies_from_models(module, models);
}

ray_targets::ray_targets(handle module, handle models, handle obstacles) {
    guard(catches::everything, [&] {
        const object adsk = global(module, "adsk");
        const object fusion = adsk.attr("fusion");
        vector_create_ = adsk.attr("core").attr("Vector3D").attr("create");
        face_type_ = fusion.attr("BRepEntityTypes").attr("BRepFaceEntityType");
        const object body_class = fusion.attr("BRepBody");
        const object occurrence_class = fusion.attr("Occurrence");

        // The models as they are listed, then each obstacle followed by its
        // direct children (a vice occurrence holding its jaws).
        std::vector<object> entries;
        for (const object& model : iterate(models)) entries.push_back(model);
        if (obstacles.truthy()) {
            for (const object& obstacle : iterate(obstacles)) {
                entries.push_back(obstacle);
                if (!is_instance(obstacle, occurrence_class)) continue;
                guard(catches::everything, [&] {
                    for (const object& child : iterate(obstacle.attr("childOccurrences"))) entries.push_back(child);
                }, [](const python_error&) {});
            }
        }
        for (const object& entry : entries) {
            target t;
            guard(catches::everything, [&] {
                if (is_instance(entry, body_class)) {
                    const object context = entry.attr("assemblyContext");
                    if (is_instance(context, occurrence_class)) t.inverse = inverse_of(context.attr("transform"));
                    t.component = entry.attr("parentComponent");
                } else if (is_instance(entry, occurrence_class)) {
                    t.inverse = inverse_of(entry.attr("transform"));
                    t.component = entry.attr("component");
                }
            }, [&](const python_error&) { t.unreadable = true; });
            const bool stop = t.unreadable;
            targets_.push_back(std::move(t));
            // Nothing past an unreadable target is ever cast.
            if (stop) break;
        }
    }, [&](const python_error&) { unreadable_ = true; });
}

bool ray_targets::blocked(const target& t, handle start, handle direction) const {
    object hits;
    if (t.inverse) {
        const object local_start = start.call_method("copy");
        const object local_direction = direction.call_method("copy");
        local_start.call_method("transformBy", t.inverse);
        local_direction.call_method("transformBy", t.inverse);
        hits = t.component.call_method("findBRepUsingRay", local_start, local_direction, face_type_);
    } else {
        hits = t.component.call_method("findBRepUsingRay", start, direction, face_type_);
    }
    return to_long(hits.attr("count")) > 0;
}

bool ray_targets::open_along(handle top_center, handle direction_tuple) const {
    if (unreadable_) return true;
    bool open = true;
    // A test that cannot be made must not hide a hole from the user.
    guard(catches::everything, [&] {
        const auto [x, y, z] = unpack<3>(direction_tuple);
        const object direction = vector_create_(x, y, z);
        direction.call_method("normalize");
        const object offset = direction.call_method("copy");
        offset.call_method("scaleBy", start_offset_cm);
        const object start = top_center.call_method("copy");
        start.call_method("translateBy", offset);
        for (const target& t : targets_) {
            if (t.unreadable) return;
            if (t.component && blocked(t, start, direction)) {
                open = false;
                return;
            }
        }
    }, [](const python_error&) {});
    return open;
}

bool is_accessible(handle module, handle top_center, handle direction_tuple, handle models, handle obstacles) {
    return ray_targets(module, models, obstacles).open_along(top_center, direction_tuple);
}

object is_hole_accessible(handle module, const arguments<4>& args) {
    const auto [top_center_pt, entry_direction_tuple, models, obstacles] = args;
    return boolean(is_accessible(module, top_center_pt, entry_direction_tuple, models, obstacles));
}

}  // namespace multi_axis
