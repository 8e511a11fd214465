// From which side a tool enters a hole segment: the cylinder's axis, turned
// to point the way a face at one of its circular rims faces, a planar face
// preferred over a cone or a fillet.
#include "multi_axis.hpp"

#include "camsteps/reading/host_reads.hpp"

#include <cmath>
#include <stdexcept>

namespace multi_axis {

using namespace pyglue;

namespace {

// A face whose normal is this close to perpendicular to the axis (about
// 5.74 deg) is a wall, not a rim, and cannot tell the side.
constexpr double deciding_dot = 0.1;

}  // namespace

entry_search::entry_search(handle module, const vec3& axis, handle own_token)
    : axis_(axis), own_token_(borrow(own_token)) {
    const object types = global(module, "SurfaceTypes");
    cylinder_type_ = types.attr("CylinderSurfaceType");
    plane_type_ = types.attr("PlaneSurfaceType");
}

bool entry_search::is_known_cylinder(handle token) const {
    return known_cylinders_ != nullptr && known_cylinders_->count(to_string(token)) > 0;
}

bool entry_search::examine(handle edge, object& point_on_edge, handle face, handle token) {
    if (decided_) return true;
    if (passes_over(token)) return false;
    const object geometry = face.attr("geometry");
    const object surface_type =
        strict_ ? camsteps::type_given(geometry, "surfaceType") : geometry.attr("surfaceType");
    return examine_of_kind(edge, point_on_edge, face, surface_type);
}

bool entry_search::passes_over(handle token) const { return equal(token, own_token_) || is_known_cylinder(token); }

bool entry_search::examine_of_kind(handle edge, object& point_on_edge, handle face, handle surface_type) {
    if (decided_) return true;
    if (equal(surface_type, cylinder_type_)) return false;
    if (!point_on_edge) point_on_edge = edge.attr("pointOnEdge");
    if (strict_ && point_on_edge.is_none()) throw std::runtime_error("the host gave no point on a rim");
    const object normal = get_index(face.attr("evaluator").call_method("getNormalAtPoint", point_on_edge), 1);
    if (normal.is_none()) {
        if (strict_) throw std::runtime_error("the host gave no normal at a rim");
        return false;
    }
    const vec3 n = xyz_of(normal);
    const double d = dot(n, axis_);
    if (std::abs(d) < deciding_dot) return false;
    if (side_ && (d > 0) != *side_) {
        other_way_ = true;
        return false;
    }
    const bool planar = equal(surface_type, plane_type_);
    entry_found found{entry_direction(axis_, d > 0), borrow(face), borrow(edge), n, planar};
    if (planar) {
        answer_ = std::move(found);
        decided_ = true;
    } else if (!answer_) {
        answer_ = std::move(found);
    }
    return decided_;
}

bool entry_search::examine(handle edge, const std::vector<neighbour>& faces) {
    object point_on_edge;
    for (const neighbour& n : faces)
        if (examine(edge, point_on_edge, n.face, n.token)) return true;
    return false;
}

std::vector<neighbour> neighbours_of(handle edge) {
    std::vector<neighbour> faces;
    for (const object& face : indexed(edge.attr("faces"))) faces.push_back({face, face.attr("entityToken")});
    return faces;
}

object find_entry_direction(handle module, const arguments<2>& args) {
    const auto [top_segment_face, cyl_geom] = args;
    entry_search search(module, xyz_of(cyl_geom.attr("axis")), top_segment_face.attr("entityToken"));
    const object circle = global(module, "Curve3DTypes").attr("Circle3DCurveType");
    for (const object& edge : indexed(top_segment_face.attr("edges"))) {
        bool decided = false;
        // A rim that cannot be read is passed over; what was found stays.
        guard(catches::everything, [&] {
            if (!equal(edge.attr("geometry").attr("curveType"), circle)) return;
            object point_on_edge;
            for (const object& face : indexed(edge.attr("faces")))
                if ((decided = search.examine(edge, point_on_edge, face, face.attr("entityToken")))) return;
        }, [](const python_error&) {});
        if (decided) break;
    }
    const std::optional<entry_found>& found = search.answer();
    if (!found) return borrow(none());
    return tuple_of(tuple_of_vec(found->direction), found->face);
}

}  // namespace multi_axis
