// Finds the holes that can be machined along the setup's z axis and
// describes each as a hole record: its segments from the mouth down, its
// diameters and, when its narrowest diameter is a tap hole, its thread.
//
// A hole the host cannot tell of in full is left out whole and counted in
// the run's notes, never made of the faces that could be read: without its
// counterbore a counterbored hole would be drilled as its through hole
// with the chamfer on the inner mouth, without its through hole as a
// counterbore-wide drill with the tip through the seat.
#include "addin.hpp"
#include "holes.hpp"

#include "camsteps/host_reads.hpp"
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
    // A type the host gives nothing for raises: the face is not read.
    bool is_cylinder(handle surface) const { return camsteps::is_of_type(surface, "surfaceType", cylinder_surface); }
    bool is_circle(handle curve) const { return camsteps::is_of_type(curve, "curveType", circle_curve); }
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
    double z = 0;            // and its z there, or the inner point's once read
    object inner_point;      // a point inside the face, model space
};

double component(handle point_or_vector, name axis) { return to_double(point_or_vector.attr(axis)); }

// A copy of a model-space point in the setup's coordinates.
object in_setup(handle point, handle to_wcs) {
    object in_wcs = point.call_method("copy");
    camsteps::in_place(in_wcs, "transformBy", to_wcs);
    return in_wcs;
}

holes::group_key axis_position(handle in_wcs) { return holes::key_of(component(in_wcs, "x"), component(in_wcs, "y")); }

object normal_at(handle face, handle point) {
    return get_index(face.attr("evaluator").call_method("getNormalAtPoint", point), 1);
}

// An internal cylinder (a hole wall) has its normal pointing towards the
// axis; a boss or pin points away. Decided across the axis, in the plane,
// at `point`, a point inside the face.
bool faces_its_axis(handle face, handle cylinder, handle point) {
    const object origin = cylinder.attr("origin");
    const object normal = normal_at(face, point);
    const double radial_x = component(point, "x") - component(origin, "x");
    const double radial_y = component(point, "y") - component(origin, "y");
    return radial_x * component(normal, "x") + radial_y * component(normal, "y") <= 0;
}

// `at` is set as soon as the face's axis position is read: a fault after
// it is laid to the hole at that position.
std::optional<segment_face> hole_wall(handle face, handle setup_z, handle to_wcs, const host_api& api,
                                      std::optional<holes::group_key>& at) {
    object cylinder = face.attr("geometry");
    if (!api.is_cylinder(cylinder)) return std::nullopt;
    const double alignment = to_double(cylinder.attr("axis").call_method("dotProduct", setup_z));
    if (std::abs(alignment) < axis_parallel_limit) return std::nullopt;
    object inner_point = face.attr("pointOnFace");
    if (!faces_its_axis(face, cylinder, inner_point)) return std::nullopt;
    std::optional<circle_edges> circles = first_circle_edge(face, api);
    if (!circles) return std::nullopt;

    object centre = circles->first_circle.attr("center");
    const object in_wcs = in_setup(centre, to_wcs);
    at = axis_position(in_wcs);
    return segment_face{borrow(face),    std::move(cylinder),    std::move(*circles), std::move(centre), *at,
                        component(in_wcs, "z"), std::move(inner_point)};
}

// Heights of two rims closer than this are one height.
constexpr double same_height_cm = 1e-06;

// A group's faces from the top down. A face is placed by the rim the host
// lists first, which may be its upper or its lower one: two faces meeting
// at one rim (touching plates, a counterbore) can then stand at one
// height, and the host's order of the faces would decide which is the
// mouth. Faces at one height are placed by a point inside each instead,
// which lies strictly between its rims; faces on one axis do not overlap,
// so that order is the faces' own.
void sort_from_the_top(std::vector<segment_face>& walls, handle to_wcs) {
    const auto higher = [](const segment_face& a, const segment_face& b) { return a.z > b.z; };
    std::stable_sort(walls.begin(), walls.end(), higher);
    std::vector<bool> at_one_height(walls.size(), false);
    for (size_t below = 1; below < walls.size(); ++below) {
        if (walls[below - 1].z - walls[below].z >= same_height_cm) continue;
        at_one_height[below - 1] = at_one_height[below] = true;
    }
    if (std::find(at_one_height.begin(), at_one_height.end(), true) == at_one_height.end()) return;
    for (size_t i = 0; i < walls.size(); ++i)
        if (at_one_height[i]) walls[i].z = component(in_setup(walls[i].inner_point, to_wcs), "z");
    std::stable_sort(walls.begin(), walls.end(), higher);
}

// The faces at one axis position, and whether a face that may be one of
// them could not be read: the hole there is then not known whole.
struct hole_group {
    std::vector<segment_face> walls;
    bool unreadable = false;
};

// The groups in the order their positions were first met.
class hole_groups {
public:
    hole_group& at(const holes::group_key& key) {
        const auto [slot, added] = index_of_.try_emplace(key, groups_.size());
        if (added) groups_.emplace_back();
        return groups_[slot->second];
    }
    hole_group* find(const holes::group_key& key) {
        const auto slot = index_of_.find(key);
        return slot == index_of_.end() ? nullptr : &groups_[slot->second];
    }
    std::vector<hole_group>& all() { return groups_; }

private:
    std::vector<hole_group> groups_;
    std::unordered_map<holes::group_key, size_t, holes::group_key_hash> index_of_;
};

// Where a face that could not be read may lie: at the axis positions of its
// full circles, read anew. A hole wall's own position is among them; a face
// that is no hole wall (the face the holes are cut into) gives the holes it
// meets. A face without a full circle is no hole's segment.
std::vector<holes::group_key> positions_of(handle face, handle to_wcs, const host_api& api) {
    std::vector<holes::group_key> positions;
    for (const object& edge : indexed(face.attr("edges"))) {
        const object curve = edge.attr("geometry");
        if (api.is_circle(curve)) positions.push_back(axis_position(in_setup(curve.attr("center"), to_wcs)));
    }
    return positions;
}

// A face that failed before its position was read: the holes at the
// positions it may lie at are not known whole. When none of them holds a
// hole, the face may be a hole of its own, left out as one. When even its
// positions cannot be read, no hole of the analysis can be vouched for,
// and the first fault ends the analysis.
void leave_out_around(hole_groups& groups, handle face, const python_error& fault, handle to_wcs,
                      const host_api& api) {
    std::vector<holes::group_key> positions;
    guard(catches::ordinary_errors, [&] { positions = positions_of(face, to_wcs, api); },
          [&](const python_error&) { throw fault; });
    bool any = false;
    for (const holes::group_key& position : positions) {
        if (hole_group* group = groups.find(position)) {
            group->unreadable = true;
            any = true;
        }
    }
    if (!any && !positions.empty()) groups.at(positions.front()).unreadable = true;
}

// One pass over every face; coaxial faces meet in one group through the
// rounded axis position, so no two faces are ever compared pairwise.
hole_groups group_hole_walls(const std::vector<object>& bodies, handle setup_z, handle to_wcs,
                             const host_api& api) {
    hole_groups groups;
    std::vector<std::pair<object, python_error>> unplaced;
    for (const object& body : bodies) {
        for (const object& face : indexed(body.attr("faces"))) {
            std::optional<holes::group_key> at;
            guard(catches::ordinary_errors, [&] {
                std::optional<segment_face> wall = hole_wall(face, setup_z, to_wcs, api, at);
                if (wall) groups.at(wall->key).walls.push_back(std::move(*wall));
            }, [&](const python_error& fault) {
                if (at) {
                    groups.at(*at).unreadable = true;
                } else {
                    unplaced.emplace_back(face, fault);
                }
            });
        }
    }
    // A position may be met first by a face after the one that failed.
    for (const auto& [face, fault] : unplaced) leave_out_around(groups, face, fault, to_wcs, api);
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
// during one analysis: the table is asked for once, at the first hole
// found. A unit that could not be read decides nothing: the metric table
// it falls back to serves that hole alone, and the next asks again.
class thread_table_once {
public:
    explicit thread_table_once(handle module) : module_(module) {}
    handle get() {
        if (!kept_) {
            unit_thread_table read = thread_table_by_unit(module_, none());
            table_ = std::move(read.table);
            kept_ = read.unit_read;
        }
        return table_;
    }

private:
    handle module_;
    object table_;
    bool kept_ = false;
};

// What every hole of one analysis is tested and matched against, and where
// it tells of the holes it leaves out.
struct per_analysis {
    handle module;
    const host_api& api;
    handle setup_z;
    handle to_wcs;
    camsteps::reach_plan reach;
    // The part's own bodies, each where its assembly context places it:
    // what tells whether material lies between two faces on one axis.
    camsteps::reach_plan material;
    thread_table_once threads;
    camsteps::run_notes notes;
};

// The rays of one analysis: up the setup's axis towards the tool, and back
// down it. Each is set up once, at the first hole that needs it.
constexpr camsteps::reach_plan::direction_key towards_tool{};
constexpr camsteps::reach_plan::direction_key away_from_tool{-1.0, -1.0, -1.0};

camsteps::direction_components along_setup_z(handle setup_z, double sense) {
    return [setup_z, sense] {
        const auto component_of = [&](name axis) {
            return sense > 0 ? object(setup_z.attr(axis)) : number(-to_double(setup_z.attr(axis)));
        };
        return std::array<object, 3>{component_of("x"), component_of("y"), component_of("z")};
    };
}

// How many of a group's faces, from the top down, are one hole with the top
// face, whose line of approach was just found free. Faces on one axis are
// one hole unless material lies between them: a face of it crosses the
// axis there (a blind hole's floor, flat or pointed, or a solid between two
// plates), where shoulders, the air between two plates and the gap of a
// clevis leave the axis open. A lower face whose line up the axis meets a
// face is therefore on the far side of material, and so is every face below
// it; it is a hole of its own, whose own line of approach is not free.
// None when what decides could not be read.
std::optional<size_t> faces_of_one_hole(std::vector<segment_face>& walls, per_analysis& analysis) {
    // The common case in one ray: nothing crosses the axis below the top
    // face's ray start, which its own test left there.
    if (analysis.material.reach_from(walls.front().centre, away_from_tool, along_setup_z(analysis.setup_z, -1.0)) ==
        camsteps::reach::free)
        return walls.size();
    for (size_t below = 1; below < walls.size(); ++below) {
        const auto up = along_setup_z(analysis.setup_z, 1.0);
        switch (analysis.material.reach_along(walls[below].centre, towards_tool, up)) {
        case camsteps::reach::free:
            break;
        case camsteps::reach::blocked:
            return below;
        case camsteps::reach::untested:
            return std::nullopt;
        }
    }
    return walls.size();
}

object write_record(thread_table_once& threads, const std::vector<object>& faces,
                    const std::vector<double>& diameters_cm) {
    const std::optional<camsteps::thread_match> thread =
        camsteps::match_thread(threads.get(), diameters_cm.back() * 10.0);
    const std::string designation = thread ? str_of(thread->designation) : std::string();
    const std::string report_type = holes::report_type(faces.size(), designation);
    return camsteps::write_hole_record({faces, diameters_cm, thread, report_type});
}

// No record: the hole is counted in the run's notes as left out for `why`.
object leave_out_counted(const camsteps::run_notes& notes, camsteps::hole_left_out why) {
    notes.add(camsteps::left_out{why});
    return object();
}

// The faces of a group from the mouth down, as far as they form one hole.
object record_of(hole_group& group, per_analysis& analysis) {
    auto& [module, api, setup_z, to_wcs, reach, material, threads, notes] = analysis;
    if (group.unreadable) return leave_out_counted(notes, camsteps::hole_left_out::unreadable);
    std::vector<segment_face>& walls = group.walls;
    // A one-face hole, the most common, has nothing to sort.
    if (walls.size() > 1 && !camsteps::read_whole([&] { sort_from_the_top(walls, to_wcs); }))
        return leave_out_counted(notes, camsteps::hole_left_out::unreadable);
    const segment_face& top = walls.front();
    bool opens = false;
    if (!camsteps::read_whole([&] { opens = opens_towards_tool(top, setup_z, api); }))
        return leave_out_counted(notes, camsteps::hole_left_out::unreadable);
    if (!opens) return object();
    // The centre was read for this hole alone: the test may move it.
    switch (reach.reach_along(top.centre, towards_tool, along_setup_z(setup_z, 1.0))) {
    case camsteps::reach::blocked:
        return object();
    case camsteps::reach::untested:
        // A clamp may stand over it: no tool goes in on an untested line.
        return leave_out_counted(notes, camsteps::hole_left_out::unchecked);
    case camsteps::reach::free:
        break;
    }

    size_t one_hole = 1;
    // A one-face hole, the most common, has nothing to tell apart.
    if (walls.size() > 1) {
        const std::optional<size_t> faces = faces_of_one_hole(walls, analysis);
        if (!faces) return leave_out_counted(notes, camsteps::hole_left_out::unreadable);
        one_hole = *faces;
    }

    holes::segment_walk walk;
    std::vector<object> kept;
    // Set when the hole goes on below a groove wider than the segment above
    // it: no tool from the mouth passes the groove, so what lies below it
    // is left uncut, and told.
    std::optional<std::pair<double, double>> groove_and_below_cm;
    const bool whole = camsteps::read_whole([&] {
        const auto diameter_of = [](const segment_face& wall) {
            return holes::segment_diameter(to_double(wall.cylinder.attr("radius")));
        };
        size_t at = 0;
        for (; at < one_hole; ++at) {
            const auto step = walk.offer(diameter_of(walls[at]));
            if (step == holes::segment_walk::step::stop) break;
            if (step == holes::segment_walk::step::keep) kept.push_back(walls[at].face);
        }
        if (at == one_hole) return;
        camsteps::groove_walk groove(diameter_of(walls[at]));
        for (++at; at < one_hole; ++at) {
            const double below_cm = diameter_of(walls[at]);
            if (groove.goes_on_at(below_cm)) {
                groove_and_below_cm.emplace(groove.groove_cm(), below_cm);
                break;
            }
        }
    });
    if (!whole) return leave_out_counted(notes, camsteps::hole_left_out::unreadable);
    if (groove_and_below_cm)
        notes.add(camsteps::groove{groove_and_below_cm->first, groove_and_below_cm->second, list_of(kept)});
    return write_record(threads, kept, walk.kept());
}

object analyze(handle module, const arguments<7>& args) {
    const auto [setup, models, setup_z, to_wcs, ui, obstacles, notes] = args;
    const std::vector<object> bodies = camsteps::gather_bodies(global(module, "adsk"), models);
    const host_api api(module);
    const object all_bodies = list_of(bodies);

    per_analysis analysis{module,
                          api,
                          setup_z,
                          to_wcs,
                          camsteps::reach_plan(api.reach, {all_bodies, handle(), obstacles}),
                          camsteps::reach_plan(api.reach, {handle(), all_bodies, handle()}),
                          thread_table_once(module),
                          camsteps::run_notes(notes)};
    object records = new_list();
    hole_groups groups = group_hole_walls(bodies, setup_z, to_wcs, api);
    for (hole_group& group : groups.all()) {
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
