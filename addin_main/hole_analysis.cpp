// Finds the holes that can be machined along the setup's z axis and
// describes each as a hole record: its segments from the mouth down, its
// diameters and, when its narrowest diameter is a tap hole, its thread.
#include "addin.hpp"
#include "holes.hpp"

#include "camsteps/notes.hpp"
#include "camsteps/reach.hpp"
#include "camsteps/records.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace addin {

using namespace pyglue;

namespace {

// A face counts as the hole's axis when it is this parallel to the setup's z.
constexpr double axis_parallel_limit = 0.9999;

// The host's classes and constants one analysis uses, read once.
struct host_api {
    object cylinder_surface;
    object circle_curve;
    camsteps::reach_test reach;

    explicit host_api(handle module) : reach(global(module, "adsk")) {
        cylinder_surface = global(module, "SurfaceTypes").attr("CylinderSurfaceType");
        circle_curve = global(module, "Curve3DTypes").attr("Circle3DCurveType");
    }

    // The host hands out geometry as its own type: a surface or curve whose
    // type says cylinder or circle already is one, so no cast is asked for.
    bool is_cylinder(handle surface) const { return equal(surface.attr("surfaceType"), cylinder_surface); }
    bool is_circle(handle curve) const { return equal(curve.attr("curveType"), circle_curve); }
};

// A face's full-circle edges, found as far as a step needs them: the
// grouping needs the first one, the opening test of a top face the others.
struct circle_edges {
    indexed edges;
    long long first = 0;  // index of the first circle among the face's edges
    object first_edge;
    object first_circle;  // its geometry

    // Calls `visit` with each circle edge in the host's order until it
    // gives true; tells whether one did.
    template <class Visit>
    bool any(const host_api& api, Visit&& visit) const {
        if (visit(first_edge)) return true;
        for (long long i = first + 1; i < edges.size(); ++i) {
            const object edge = edges.item(i);
            if (api.is_circle(edge.attr("geometry")) && visit(edge)) return true;
        }
        return false;
    }
};

std::optional<circle_edges> first_circle_edge(handle face, const host_api& api) {
    indexed edges(face.attr("edges"));
    for (long long i = 0; i < edges.size(); ++i) {
        object edge = edges.item(i);
        object curve = edge.attr("geometry");
        if (api.is_circle(curve)) return circle_edges{std::move(edges), i, std::move(edge), std::move(curve)};
    }
    return std::nullopt;
}

struct segment_face {
    object face;
    object cylinder;
    circle_edges circles;
    object centre;           // the first circle's centre, model space
    holes::group_key key{};  // the centre's rounded x, y in the setup's coordinates
    double z = 0;            // and its z there
};

using hole_group = std::vector<segment_face>;

double component(handle point_or_vector, name axis) { return to_double(point_or_vector.attr(axis)); }

object normal_at(handle face, handle point) {
    return get_index(face.attr("evaluator").call_method("getNormalAtPoint", point), 1);
}

// An internal cylinder (a hole wall) has its normal pointing towards the
// axis; a boss or pin points away. Decided across the axis, in the plane.
bool faces_its_axis(handle face, handle cylinder) {
    const object origin = cylinder.attr("origin");
    const object point = face.attr("pointOnFace");
    const object normal = normal_at(face, point);
    const double radial_x = component(point, "x") - component(origin, "x");
    const double radial_y = component(point, "y") - component(origin, "y");
    return radial_x * component(normal, "x") + radial_y * component(normal, "y") <= 0;
}

std::optional<segment_face> hole_wall(handle face, handle setup_z, handle to_wcs, const host_api& api) {
    object cylinder = face.attr("geometry");
    if (!api.is_cylinder(cylinder)) return std::nullopt;
    const double alignment = to_double(cylinder.attr("axis").call_method("dotProduct", setup_z));
    if (std::abs(alignment) < axis_parallel_limit) return std::nullopt;
    if (!faces_its_axis(face, cylinder)) return std::nullopt;
    std::optional<circle_edges> circles = first_circle_edge(face, api);
    if (!circles) return std::nullopt;

    object centre = circles->first_circle.attr("center");
    const object in_wcs = centre.call_method("copy");
    in_wcs.call_method("transformBy", to_wcs);
    const holes::group_key key = holes::key_of(component(in_wcs, "x"), component(in_wcs, "y"));
    return segment_face{borrow(face), std::move(cylinder), std::move(*circles), std::move(centre), key,
                        component(in_wcs, "z")};
}

// One pass over every face; coaxial faces meet in one group through the
// rounded axis position, so no two faces are ever compared pairwise.
std::vector<hole_group> group_hole_walls(const std::vector<object>& bodies, handle setup_z, handle to_wcs,
                                         const host_api& api) {
    std::vector<hole_group> groups;
    std::unordered_map<holes::group_key, size_t, holes::group_key_hash> index_of;
    for (const object& body : bodies) {
        for (const object& face : indexed(body.attr("faces"))) {
            std::optional<segment_face> wall = hole_wall(face, setup_z, to_wcs, api);
            if (!wall) continue;
            const auto [slot, added] = index_of.try_emplace(wall->key, groups.size());
            if (added) groups.emplace_back();
            groups[slot->second].push_back(std::move(*wall));
        }
    }
    return groups;
}

// The mouth is open when a face meeting the top segment at one of its
// circles faces the tool; a hole entered from below has none. The top face
// itself is a cylinder, so the cylinder test passes over it too.
bool opens_towards_tool(const segment_face& top, handle setup_z, const host_api& api) {
    return top.circles.any(api,
                           [&](handle edge) { return camsteps::rim_faces_tool(edge, setup_z, api.cylinder_surface); });
}

// The document's unit decides the thread table, and it cannot change
// during one analysis: the table is asked for once, at the first hole found.
class thread_table_once {
public:
    explicit thread_table_once(handle module) : module_(module) {}
    handle get() {
        if (!table_) table_ = thread_table(module_, none());
        return table_;
    }

private:
    handle module_;
    object table_;
};

// What every hole of one analysis is tested and matched against, and where
// it tells of the holes it leaves out.
struct per_analysis {
    const host_api& api;
    handle setup_z;
    camsteps::reach_plan reach;
    thread_table_once threads;
    camsteps::run_notes notes;
};

object hole_record(thread_table_once& threads, const std::vector<object>& faces,
                   const std::vector<double>& diameters_cm) {
    const std::optional<camsteps::thread_match> thread =
        camsteps::match_thread(threads.get(), diameters_cm.back() * 10.0);
    const std::string designation = thread ? str_of(thread->designation) : std::string();
    const std::string report_type = holes::report_type(faces.size(), designation);
    return camsteps::write_hole_record({faces, diameters_cm, thread, report_type});
}

// The faces of a group from the mouth down, as far as they form one hole.
object record_of(hole_group& group, per_analysis& analysis) {
    auto& [api, setup_z, reach, threads, notes] = analysis;
    // A one-face hole, the most common, has nothing to sort.
    if (group.size() > 1)
        std::stable_sort(group.begin(), group.end(), [](const segment_face& a, const segment_face& b) { return a.z > b.z; });
    const segment_face& top = group.front();
    if (!opens_towards_tool(top, setup_z, api)) return object();
    // The centre was read for this hole alone: the test may move it. The
    // setup's axis is the one direction of this analysis.
    const auto direction = [&] {
        return std::array<object, 3>{setup_z.attr("x"), setup_z.attr("y"), setup_z.attr("z")};
    };
    if (!reach.line_is_free(top.centre, {}, direction)) return object();

    holes::segment_walk walk;
    std::vector<object> kept;
    for (const segment_face& wall : group) {
        const auto step = walk.offer(holes::segment_diameter(to_double(wall.cylinder.attr("radius"))));
        if (step == holes::segment_walk::step::stop) break;
        if (step == holes::segment_walk::step::keep) kept.push_back(wall.face);
    }
    return hole_record(threads, kept, walk.kept());
}

object analyze(handle module, const arguments<7>& args) {
    const auto [setup, models, setup_z, to_wcs, ui, obstacles, notes] = args;
    const std::vector<object> bodies = camsteps::gather_bodies(global(module, "adsk"), models);
    const host_api api(module);
    const object all_bodies = list_of(bodies);

    per_analysis analysis{api, setup_z, camsteps::reach_plan(api.reach, {all_bodies, handle(), obstacles}),
                          thread_table_once(module), camsteps::run_notes(notes)};
    object records = new_list();
    for (hole_group& group : group_hole_walls(bodies, setup_z, to_wcs, api)) {
        const object record = record_of(group, analysis);
        if (record) append(records, record);
    }
    return length(records) > 0 ? records : borrow(none());
}

}  // namespace

object analyze_all_holes(handle module, const arguments<7>& args) {
    object result = borrow(none());
    const handle ui = args[4];
    guard(catches::everything, [&] { result = analyze(module, args); }, [&](const python_error& error) {
        ui.call_method("messageBox", "Hole Analysis Failed:\n" + error.traceback_text());
    });
    return result;
}

}  // namespace addin
