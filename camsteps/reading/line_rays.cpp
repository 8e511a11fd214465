#include "camsteps/reading/line_rays.hpp"

#include "camsteps/reading/hole_reading.hpp"
#include "camsteps/reading/reach.hpp"

#include <cmath>
#include <stdexcept>

namespace camsteps {

using namespace pyglue;

namespace {

// Far beyond any part a machine takes: the cast starts this far behind the
// line's point, so that it crosses every face on the line from there on.
constexpr double far_behind_cm = 1000.0;

// A direction's component this small is none: the position along it is read
// from the other coordinates alone.
constexpr double no_component = 1e-12;

}  // namespace

bool line_hits::none() const {
    for (const target_hits& t : targets_)
        if (t.count > 0) return false;
    return true;
}

long long line_hits::target_hits::host_index(long long index) const {
    return reversed ? count - 1 - index : index;
}

double line_hits::position(size_t target, long long index) {
    target_hits& t = targets_[target];
    std::optional<double>& known = t.at[static_cast<size_t>(index)];
    if (known) return *known;
    const object point = t.points.call_method("item", t.host_index(index));
    if (point.is_none()) throw std::runtime_error("the host gave no point where a ray met a face");
    // Only the coordinates the line runs along are asked.
    static constexpr name coordinate[3] = {"x", "y", "z"};
    double at = 0;
    for (size_t k = 0; k < 3; ++k)
        if (std::abs(t.unit[k]) > no_component) at += t.unit[k] * (to_double(point.attr(coordinate[k])) - t.through[k]);
    known = at;
    return at;
}

object line_hits::face(size_t target, long long index) const {
    const target_hits& t = targets_[target];
    return t.faces.call_method("item", t.host_index(index));
}

line_rays::line_rays(handle adsk, handle models, handle obstacles)
    : adsk_(borrow(adsk)), models_(models), obstacles_(obstacles) {}

void line_rays::add_placed(handle entry, bool fixture) {
    // A model or fixture the host gave nothing for may stand on any line.
    if (entry.is_none()) throw std::runtime_error("the host gave nothing for a fixture");
    object component;
    object matrix;
    if (is_instance(entry, body_class_)) {
        const object context = entry.attr("assemblyContext");
        component = entry.attr("parentComponent");
        if (context.truthy()) matrix = context.attr("transform");
    } else if (is_instance(entry, occurrence_class_)) {
        component = entry.attr("component");
        matrix = entry.attr("transform");
    } else {
        return;
    }
    std::optional<placement> to_local;
    if (matrix) {
        to_local = placement_of(matrix).inverse();
        if (!to_local) throw std::runtime_error("a fixture's placement is no rigid placement");
    }
    targets_.push_back({std::move(component), to_local, fixture, object(), false, {}});
}

bool line_rays::resolve() {
    // A passing fault is passed: asked again at once, and at the next line
    // when it lasts.
    for (int attempt = 0; attempt < 2 && state_ != state::resolved; ++attempt) resolve_once();
    return state_ == state::resolved;
}

void line_rays::resolve_once() {
    targets_.clear();
    complete_ = true;
    state_ = state::failed;
    guard(catches::ordinary_errors, [&] {
        const object core = adsk_.attr("core");
        const object fusion = adsk_.attr("fusion");
        point_create_ = core.attr("Point3D").attr("create");
        vector_create_ = core.attr("Vector3D").attr("create");
        collection_create_ = core.attr("ObjectCollection").attr("create");
        face_type_ = fusion.attr("BRepEntityTypes").attr("BRepFaceEntityType");
        body_class_ = fusion.attr("BRepBody");
        occurrence_class_ = fusion.attr("Occurrence");
        // The design the setup's models belong to, whose root component
        // holds every body of it.
        for (const object& model : iterate(models_)) {
            object component;
            if (model.is_none()) throw std::runtime_error("the host gave nothing for a model");
            if (is_instance(model, body_class_))
                component = model.attr("parentComponent");
            else if (is_instance(model, occurrence_class_))
                component = model.attr("component");
            else
                continue;
            object root = component.attr("parentDesign").attr("rootComponent");
            if (root.is_none()) throw std::runtime_error("the host gave no root component");
            targets_.push_back({std::move(root), std::nullopt, false, object(), false, {}});
            break;
        }
        // Fixtures are often a vice occurrence holding its jaws: its
        // direct children are searched each through its own placement.
        // One whose children cannot all be listed may stand on any line that
        // meets none of the rest: such a line is not known free.
        if (obstacles_ && obstacles_.truthy()) {
            for (const object& obstacle : iterate(obstacles_)) {
                add_placed(obstacle, true);
                if (!is_instance(obstacle, occurrence_class_)) continue;
                guard(catches::ordinary_errors, [&] {
                    std::vector<object> children;
                    for (const object& child : iterate(obstacle.attr("childOccurrences"))) children.push_back(child);
                    for (const object& child : children) add_placed(child, true);
                }, [&](const python_error&) { complete_ = false; });
            }
        }
        for (target& t : targets_) {
            t.points = collection_create_();
            // An empty collection is false: only none is no collection.
            if (t.points.is_none()) throw std::runtime_error("the host gave no collection for a ray's points");
        }
        state_ = state::resolved;
    }, [](const python_error&) {});
}

std::optional<line_hits::target_hits> line_rays::cast_one(target& t, const vec3& through, const vec3& unit,
                                                          double sense) {
    const vec3 local_through = t.to_local ? t.to_local->point(through) : through;
    const vec3 local_unit = t.to_local ? t.to_local->vector(unit) : unit;
    const vec3 towards = sense < 0 ? opposite(local_unit) : local_unit;
    object direction;
    for (const auto& [known, vector] : t.directions)
        if (known == towards) direction = vector;
    if (!direction) {
        direction = vector_create_(towards[0], towards[1], towards[2]);
        if (direction.is_none()) throw std::runtime_error("the host gave no vector for a ray's direction");
        t.directions.emplace_back(towards, direction);
    }
    // A collection that may hold an earlier cast's points is emptied,
    // whether the host adds to it or fills it anew: a cast that failed
    // half-way may have left some.
    if (t.holds_points) {
        in_place(t.points, "clear");
        t.holds_points = false;
    }
    const vec3 start = along(local_through, towards, -far_behind_cm);
    const object origin = point_create_(start[0], start[1], start[2]);
    t.holds_points = true;
    object faces = t.component.call_method("findBRepUsingRay", origin, direction, face_type_, -1.0, true, t.points);
    const long long count = to_long(faces.attr("count"));
    t.holds_points = count != 0;
    return line_hits::target_hits{t.fixture, count, std::move(faces), t.points, local_through, local_unit,
                                  sense < 0,
                                  std::vector<std::optional<double>>(static_cast<size_t>(std::max(count, 0LL)))};
}

std::optional<line_hits> line_rays::cast(const vec3& through, const vec3& unit) {
    if (!resolve()) return std::nullopt;
    std::optional<line_hits> hits;
    guard(catches::ordinary_errors, [&] {
        line_hits found;
        found.complete_ = complete_;
        for (target& t : targets_) {
            // A line met from either side meets the same faces: a cast the
            // host refuses one way is cast the other way before the line
            // is given up.
            std::optional<line_hits::target_hits> met;
            for (const double sense : {1.0, -1.0}) {
                if (met) break;
                guard(catches::ordinary_errors, [&] { met = cast_one(t, through, unit, sense); },
                      [](const python_error&) {});
            }
            if (!met) return;
            found.targets_.push_back(std::move(*met));
        }
        hits = std::move(found);
    }, [](const python_error&) {});
    return hits;
}

}  // namespace camsteps
