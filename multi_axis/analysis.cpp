// Finds the holes of the setup's models in every direction and describes
// each cylinder of a hole as a hole record with its entry direction and the
// face that gave it, leaving out holes a tool cannot reach.
#include "multi_axis.hpp"

#include "camsteps/notes.hpp"
#include "camsteps/reach.hpp"
#include "camsteps/records.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace multi_axis {

using namespace pyglue;

namespace {

constexpr size_t no_index = static_cast<size_t>(-1);

// The host's constants one analysis compares with, read once.
struct host_types {
    object cylinder_surface;
    object circle_curve;

    explicit host_types(handle module)
        : cylinder_surface(global(module, "SurfaceTypes").attr("CylinderSurfaceType")),
          circle_curve(global(module, "Curve3DTypes").attr("Circle3DCurveType")) {}
};

// A hole wall: an inward-facing cylinder with at least one full-circle
// edge, with what the analysis asks of the host about it asked once.
struct candidate {
    object face;
    object cylinder;
    vec3 axis{};        // as the surface gives it
    vec3 unit_axis{};
    std::vector<object> circles;       // its full-circle edges, in the face's order
    object first_circle_geometry;
    object token;
    std::vector<std::vector<neighbour>> rim_faces;  // per circle: the faces meeting there
};

std::optional<candidate> hole_wall(handle face, const host_types& types) {
    object geometry = face.attr("geometry");
    if (!equal(geometry.attr("surfaceType"), types.cylinder_surface)) return std::nullopt;
    const object point = face.attr("pointOnFace");
    const object normal = get_index(face.attr("evaluator").call_method("getNormalAtPoint", point), 1);
    candidate c;
    c.axis = xyz_of(geometry.attr("axis"));
    c.unit_axis = normalized(c.axis);
    if (!faces_its_axis(c.unit_axis, xyz_of(geometry.attr("origin")), xyz_of(point), xyz_of(normal)))
        return std::nullopt;
    for (const object& edge : indexed(face.attr("edges"))) {
        object curve = edge.attr("geometry");
        if (!equal(curve.attr("curveType"), types.circle_curve)) continue;
        if (c.circles.empty()) c.first_circle_geometry = curve;
        c.circles.push_back(edge);
    }
    if (c.circles.empty()) return std::nullopt;
    c.face = borrow(face);
    c.cylinder = std::move(geometry);
    return c;
}

// Candidates in the order bodies and faces were visited; a face reached
// twice (equal tokens) counts once and keeps the later reading.
struct registry {
    std::vector<candidate> walls;
    std::unordered_map<std::string, size_t> index_of;
    std::unordered_set<std::string> tokens;

    void add(candidate c) {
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
};

// Union-find over candidate indices, path halving, no ranks.
class forest {
public:
    explicit forest(size_t n) : parent_(n) {
        for (size_t i = 0; i < n; ++i) parent_[i] = i;
    }
    size_t find(size_t x) {
        while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
        return x;
    }
    void unite(size_t a, size_t b) {
        const size_t ra = find(a), rb = find(b);
        if (ra != rb) parent_[ra] = rb;
    }

private:
    std::vector<size_t> parent_;
};

// Faces that meet at a full circle are coaxial pieces of one hole. The
// faces at each circle are kept: the entry search reads them again.
std::vector<std::vector<size_t>> join_into_holes(registry& r) {
    forest f(r.walls.size());
    for (size_t i = 0; i < r.walls.size(); ++i) {
        candidate& c = r.walls[i];
        for (const object& edge : c.circles) {
            std::vector<neighbour> faces = neighbours_of(edge);
            for (const neighbour& n : faces) {
                if (equal(n.token, c.token)) continue;
                const auto other = r.index_of.find(to_string(n.token));
                if (other != r.index_of.end()) f.unite(i, other->second);
            }
            c.rim_faces.push_back(std::move(faces));
        }
    }
    std::vector<std::vector<size_t>> holes;
    std::vector<size_t> hole_of_root(r.walls.size(), no_index);
    for (size_t i = 0; i < r.walls.size(); ++i) {
        size_t& hole = hole_of_root[f.find(i)];
        if (hole == no_index) {
            hole = holes.size();
            holes.emplace_back();
        }
        holes[hole].push_back(i);
    }
    return holes;
}

std::optional<entry_found> entry_of(handle module, const candidate& wall, const registry& r) {
    entry_search search(module, wall.axis, wall.token);
    search.know_cylinders(&r.tokens);
    for (size_t rim = 0; rim < wall.circles.size(); ++rim) {
        bool decided = false;
        // A rim that cannot be read is passed over; what was found stays.
        guard(catches::everything, [&] { decided = search.examine(wall.circles[rim], wall.rim_faces[rim]); },
              [](const python_error&) {});
        if (decided) break;
    }
    return search.answer();
}

struct segment {
    size_t wall;
    double depth;
    object centre;  // of the face's first full circle
};

object hole_record(const std::vector<object>& faces, const std::vector<double>& diameters_cm,
                   const std::optional<camsteps::thread_match>& thread, const entry_found& entry, handle direction) {
    const std::optional<std::string> designation =
        thread ? std::optional<std::string>(str_of(thread->designation)) : std::nullopt;
    const std::string report_type = multi_axis::report_type(faces.size(), designation);
    return camsteps::write_hole_record({faces, diameters_cm, thread, report_type},
                                       camsteps::tilted_entry{direction, entry.face});
}

// One hole's record, or an empty object when it has no entry or cannot be reached.
object record_of(handle module, const std::vector<size_t>& hole, const registry& r, handle thread_ranges,
                 camsteps::reach_plan& reach) {
    const vec3& axis = r.walls[hole.front()].unit_axis;
    std::vector<segment> segments;
    for (const size_t wall : hole) {
        object centre = r.walls[wall].first_circle_geometry.attr("center");
        const double depth = dot(xyz_of(centre), axis);
        segments.push_back({wall, depth, std::move(centre)});
    }
    std::stable_sort(segments.begin(), segments.end(),
                     [](const segment& a, const segment& b) { return a.depth > b.depth; });

    // A hole with no answer at its top may still have one at its bottom.
    std::optional<entry_found> entry = entry_of(module, r.walls[segments.front().wall], r);
    if (!entry && segments.size() > 1) entry = entry_of(module, r.walls[segments.back().wall], r);
    if (!entry) return object();

    segment_walk walk;
    std::vector<object> kept;
    for (const segment& s : segments) {
        const candidate& wall = r.walls[s.wall];
        const auto step = walk.offer(segment_diameter(to_double(wall.cylinder.attr("radius"))));
        if (step == segment_walk::step::stop) break;
        if (step == segment_walk::step::keep) kept.push_back(wall.face);
    }
    const std::vector<double>& diameters = walk.kept();
    const double narrowest = *std::min_element(diameters.begin(), diameters.end());
    const std::optional<camsteps::thread_match> thread = camsteps::match_thread(thread_ranges, narrowest * 10.0);

    const object direction = tuple_of_vec(entry->direction);
    // The centre was read for this hole alone: the test may move it.
    if (!is_accessible(reach, segments.front().centre, entry->direction, direction)) return object();
    return hole_record(kept, diameters, thread, *entry, direction);
}

object analyze(handle module, handle models, handle thread_ranges, handle obstacles,
               [[maybe_unused]] const camsteps::run_notes& notes) {
    const host_types types(module);
    registry r;
    for (const object& body : iterate(bodies_from_models(module, models))) {
        for (const object& face : indexed(body.attr("faces"))) {
            std::optional<candidate> wall;
            // A face the host cannot describe is not a hole wall.
            guard(catches::everything, [&] { wall = hole_wall(face, types); }, [](const python_error&) {});
            if (wall) r.add(std::move(*wall));
        }
    }
    if (r.walls.empty()) return borrow(none());

    const std::vector<std::vector<size_t>> holes = join_into_holes(r);
    const camsteps::reach_test test(global(module, "adsk"));
    camsteps::reach_plan reach(test, {handle(), models, obstacles});
    object records = new_list();
    for (const std::vector<size_t>& hole : holes) {
        const object record = record_of(module, hole, r, thread_ranges, reach);
        if (record) append(records, record);
    }
    return length(records) > 0 ? records : borrow(none());
}

}  // namespace

object analyze_all_holes_3x2(handle module, const arguments<8>& args) {
    const auto [setup, models, setup_z_axis, modelToWcsTransform, ui, thread_ranges, obstacles, notes] = args;
    object result = borrow(none());
    const camsteps::run_notes told(notes);
    guard(catches::everything, [&] { result = analyze(module, models, thread_ranges, obstacles, told); },
          [&](const python_error& error) {
              ui.call_method("messageBox", "3+2 Hole Analysis Failed:\n" + error.traceback_text());
          });
    return result;
}

}  // namespace multi_axis
