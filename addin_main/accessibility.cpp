// Whether a tool can reach a hole's mouth along a straight line: a ray from
// just above the mouth must meet no face of the models or the fixtures.
#include "addin.hpp"

#include <vector>

namespace addin {

using namespace pyglue;

namespace {

// Starting the ray a little above the mouth keeps the face the mouth is cut
// into behind it.
constexpr double start_offset_cm = 0.01;

struct ray {
    object start;
    object direction;
};

struct search {
    object face_type;
    object occurrence_class;
    object body_class;

    bool blocked(handle component, const ray& r) const {
        const object hits = component.call_method("findBRepUsingRay", r.start, r.direction, face_type);
        return to_long(hits.attr("count")) > 0;
    }
};

ray ray_from(handle module, handle top_center, handle entry_dir) {
    const object direction = global(module, "adsk").attr("core").attr("Vector3D").attr("create")(
        entry_dir.attr("x"), entry_dir.attr("y"), entry_dir.attr("z"));
    direction.call_method("normalize");
    const object offset = direction.call_method("copy");
    offset.call_method("scaleBy", start_offset_cm);
    const object start = top_center.call_method("copy");
    start.call_method("translateBy", offset);
    return {start, direction};
}

// The same ray in the coordinates of a component placed by `placement`.
ray in_component_of(const ray& r, handle placement) {
    const object inverse = placement.call_method("copy");
    inverse.call_method("invert");
    ray local{r.start.call_method("copy"), r.direction.call_method("copy")};
    local.start.call_method("transformBy", inverse);
    local.direction.call_method("transformBy", inverse);
    return local;
}

// Each obstacle occurrence, then its direct children (fixtures are often a
// vice occurrence holding its jaws).
std::vector<object> expand_obstacles(handle obstacles, const search& s) {
    std::vector<object> expanded;
    for (const object& obstacle : iterate(obstacles)) {
        expanded.push_back(obstacle);
        if (!is_instance(obstacle, s.occurrence_class)) continue;
        guard(catches::everything, [&] {
            for (const object& child : iterate(obstacle.attr("childOccurrences"))) expanded.push_back(child);
        }, [](const python_error&) {});
    }
    return expanded;
}

bool obstacle_blocks(handle obstacle, const ray& r, const search& s) {
    if (is_instance(obstacle, s.occurrence_class))
        return s.blocked(obstacle.attr("component"), in_component_of(r, obstacle.attr("transform")));
    if (!is_instance(obstacle, s.body_class)) return false;
    const object context = obstacle.attr("assemblyContext");
    if (context.truthy())
        return s.blocked(obstacle.attr("parentComponent"), in_component_of(r, context.attr("transform")));
    return s.blocked(obstacle.attr("parentComponent"), r);
}

bool line_is_free(handle module, handle top_center, handle entry_dir, handle all_bodies, handle obstacles) {
    const object fusion = global(module, "adsk").attr("fusion");
    const search s{fusion.attr("BRepEntityTypes").attr("BRepFaceEntityType"), fusion.attr("Occurrence"),
                   fusion.attr("BRepBody")};
    const ray r = ray_from(module, top_center, entry_dir);
    for (const object& body : iterate(all_bodies))
        if (s.blocked(body.attr("parentComponent"), r)) return false;
    if (!obstacles.truthy()) return true;
    for (const object& obstacle : expand_obstacles(obstacles, s))
        if (obstacle_blocks(obstacle, r, s)) return false;
    return true;
}

}  // namespace

bool is_hole_accessible(handle module, handle top_center, handle entry_dir, handle all_bodies, handle obstacles) {
    bool free = true;
    // A test that cannot be made must not hide a hole from the user.
    guard(catches::everything,
          [&] { free = line_is_free(module, top_center, entry_dir, all_bodies, obstacles); },
          [](const python_error&) {});
    return free;
}

object is_hole_accessible_py(handle module, const arguments<4>& args) {
    return boolean(is_hole_accessible(module, args[0], args[1], args[2], args[3]));
}

}  // namespace addin
