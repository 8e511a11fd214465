// Finds the holes that can be machined along the setup's z axis and
// describes each as a hole record: its segments from the mouth down, its
// diameters and, when its narrowest diameter is a tap hole, its thread.
// Faces are grouped by where their axes stand in the setup's coordinates;
// each group is one line, which the shared reading of a hole reads
// (camsteps/hole_reading.hpp); this analysis takes the hole whose top faces
// the tool.
//
// A hole the host cannot tell of in full is left out whole and counted in
// the run's notes, never made of the faces that could be read: without its
// counterbore a counterbored hole would be drilled as its through hole
// with the chamfer on the inner mouth, without its through hole as a
// counterbore-wide drill with the tip through the seat.
#include "addin.hpp"
#include "holes.hpp"

#include "camsteps/reading/hole_notes.hpp"
#include "camsteps/reading/hole_reading.hpp"
#include "camsteps/reading/host_reads.hpp"
#include "camsteps/reading/line_rays.hpp"
#include "camsteps/report/notes.hpp"
#include "camsteps/reading/reach.hpp"
#include "camsteps/records/records.hpp"

#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

namespace addin {

using namespace pyglue;
using camsteps::hole_line;
using camsteps::line_frame;
using camsteps::vec3;
using camsteps::wall;

namespace {

// The setup's coordinates, read once: the transform from the model into
// them, and its z axis (the tool's) as the host gave it and as numbers.
struct setup_axes {
    handle setup_z;
    camsteps::placement to_wcs;
    vec3 unit;  // along which positions grow: the setup's z, of unit length

    setup_axes(handle z, handle model_to_wcs) : setup_z(z), to_wcs(camsteps::placement_of(model_to_wcs)) {
        unit = camsteps::normalized(camsteps::xyz_of(z));
    }
    // Positions along a line are the setup's z.
    line_frame frame() const { return {unit, to_wcs.row(2)}; }
};

double component(handle point_or_vector, name axis) { return to_double(point_or_vector.attr(axis)); }

holes::group_key key_of(const vec3& in_wcs) { return holes::key_of(in_wcs[0], in_wcs[1]); }

object normal_at(handle face, handle point) {
    return get_index(face.attr("evaluator").call_method("getNormalAtPoint", point), 1);
}

// An internal cylinder (a hole wall) has its normal pointing towards the
// axis; a boss or pin points away. Decided across the axis, in the plane,
// at `point`, a point inside the face, whose x and y it gives.
bool faces_its_axis(handle face, handle cylinder, handle point, vec3& inner_xyz) {
    const object origin = cylinder.attr("origin");
    const object normal = normal_at(face, point);
    inner_xyz[0] = component(point, "x");
    const double radial_x = inner_xyz[0] - component(origin, "x");
    inner_xyz[1] = component(point, "y");
    const double radial_y = inner_xyz[1] - component(origin, "y");
    return radial_x * component(normal, "x") + radial_y * component(normal, "y") <= 0;
}

// The same across the cylinder's own axis, for a wall a hair off the
// setup's: there the part of the radius along the setup's axis counts too.
bool faces_its_tilted_axis(handle face, handle cylinder, handle point, vec3& inner_xyz) {
    const vec3 at = camsteps::xyz_of(point);
    const vec3 axis = camsteps::normalized(camsteps::xyz_of(cylinder.attr("axis")));
    const vec3 radial = camsteps::without_part_along(camsteps::minus(at, camsteps::xyz_of(cylinder.attr("origin"))), axis);
    const vec3 across = camsteps::without_part_along(camsteps::xyz_of(normal_at(face, point)), axis);
    inner_xyz[0] = at[0];
    inner_xyz[1] = at[1];
    return camsteps::dot(radial, across) <= 0;
}

// A hole wall as the grouping finds it, and where its axis stands;
// `off_axis` when it lies near the setup's axis yet not along it within the
// tool axis tolerance: no tool of this setup lies along it.
struct found_wall {
    wall w;
    holes::group_key key;
    bool off_axis = false;
};

// `at` is set as soon as the face's axis position is read: a fault after
// it is laid to the hole at that position.
// `cone` is set for a cone, which may be a countersink at a hole's far end.
std::optional<found_wall> hole_wall(handle face, size_t body, const setup_axes& axes,
                                    const camsteps::host_kinds& kinds, std::optional<holes::group_key>& at,
                                    bool& cone) {
    object cylinder = face.attr("geometry");
    const object kind = camsteps::type_given(cylinder, "surfaceType");
    cone = equal(kind, kinds.cone);
    if (!equal(kind, kinds.cylinder)) return std::nullopt;
    const double alignment = to_double(cylinder.attr("axis").call_method("dotProduct", axes.setup_z));
    if (!(std::abs(alignment) > camsteps::near_setup_axis_cos)) return std::nullopt;
    const bool off_axis = !camsteps::along_setup_axis(alignment) ||
                          std::abs(alignment) < std::cos(camsteps::tool_axis_tolerance_deg * std::numbers::pi / 180.0);
    wall w;
    w.inner_point = face.attr("pointOnFace");
    if (!(off_axis ? faces_its_tilted_axis(face, cylinder, w.inner_point, w.inner_xyz)
                   : faces_its_axis(face, cylinder, w.inner_point, w.inner_xyz)))
        return std::nullopt;
    // The face's edges up to its first full circle, which places it; the
    // others are read only where a question needs them.
    w.edges = face.attr("edges");
    w.edge_count = to_long(w.edges.attr("count"));
    for (; w.next_edge < w.edge_count;) {
        object edge = w.edges.call_method("item", w.next_edge++);
        object curve = edge.attr("geometry");
        if (!camsteps::is_of_type(curve, "curveType", kinds.circle)) continue;
        const vec3 centre = camsteps::xyz_of(curve.attr("center"));
        const vec3 in_wcs = axes.to_wcs.point(centre);
        at = key_of(in_wcs);
        w.rims.push_back({std::move(edge), std::move(curve), centre, in_wcs[2], std::nullopt, {}, std::nullopt, object()});
        break;
    }
    if (w.rims.empty()) return std::nullopt;
    w.face = borrow(face);
    w.diameter_cm = holes::segment_diameter(to_double(cylinder.attr("radius")));
    w.cylinder = std::move(cylinder);
    w.body = body;
    return found_wall{std::move(w), *at, off_axis};
}

// The faces at one axis position, and whether a face that may be one of
// them could not be read: the hole there is then not known whole.
struct hole_group {
    std::vector<wall> walls;
    bool unreadable = false;
    bool off_axis = false;  // a wall of it lies a hair off the setup's axis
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
std::vector<holes::group_key> positions_of(handle face, const setup_axes& axes, const camsteps::host_kinds& kinds) {
    std::vector<holes::group_key> positions;
    for (const object& edge : indexed(face.attr("edges"))) {
        const object curve = edge.attr("geometry");
        if (camsteps::is_of_type(curve, "curveType", kinds.circle))
            positions.push_back(key_of(axes.to_wcs.point(camsteps::xyz_of(curve.attr("center")))));
    }
    return positions;
}

// A face that failed before its position was read: the holes at the
// positions it may lie at are not known whole. When none of them holds a
// hole, the face may be a hole of its own, left out as one. When even its
// positions cannot be read, no hole of the analysis can be vouched for,
// and the first fault ends the analysis.
void leave_out_around(hole_groups& groups, handle face, const python_error& fault, const setup_axes& axes,
                      const camsteps::host_kinds& kinds) {
    std::vector<holes::group_key> positions;
    guard(catches::ordinary_errors, [&] { positions = positions_of(face, axes, kinds); },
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
hole_groups group_hole_walls(const std::vector<object>& bodies, const setup_axes& axes,
                             const camsteps::host_kinds& kinds) {
    hole_groups groups;
    std::vector<std::pair<object, python_error>> unplaced;
    std::vector<bool> cones_in(bodies.size(), false);
    for (size_t body = 0; body < bodies.size(); ++body) {
        for (const object& face : indexed(bodies[body].attr("faces"))) {
            std::optional<holes::group_key> at;
            guard(catches::ordinary_errors, [&] {
                bool cone = false;
                std::optional<found_wall> found = hole_wall(face, body, axes, kinds, at, cone);
                if (cone) cones_in[body] = true;
                if (found) {
                    hole_group& group = groups.at(found->key);
                    group.off_axis = group.off_axis || found->off_axis;
                    group.walls.push_back(std::move(found->w));
                }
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
    for (const auto& [face, fault] : unplaced) leave_out_around(groups, face, fault, axes, kinds);
    for (hole_group& group : groups.all())
        for (wall& w : group.walls) w.cones_in_body = cones_in[w.body];
    return groups;
}

// The wall opens at end `s` of the setup's axis (+1 its top) when a face
// meeting it at one of its circles faces that way; a hole entered from the
// other side has none. A round or a cone at a rim that does not face that
// way there (a round meets the wall square to its axis) opens the hole as a
// flat mouth does when a face at its far rim does.
bool opens_at(hole_line& line, wall& end, handle setup_z, camsteps::end_sign s) {
    std::vector<object> curved;
    for (size_t at = 0;; ++at) {
        if (at == end.rims.size() && !line.read_next_rim(end)) break;
        if (camsteps::faces_toward(line, end.rims[at], setup_z, s, camsteps::mouth_facing_limit, &curved)) return true;
    }
    for (const object& face : curved)
        for (camsteps::rim& far : camsteps::far_rims(line, face, end.diameter_cm))
            if (camsteps::faces_toward(line, far, setup_z, s, camsteps::mouth_facing_limit, nullptr)) return true;
    return false;
}

// The document's unit decides the thread table, and it cannot change
// during one analysis: the table is asked for once, at the first hole
// found. A unit that could not be read decides nothing: the metric table
// it falls back to serves that hole alone, and the next asks again.
class thread_table_once {
public:
    explicit thread_table_once(handle module) : module_(module) {}
    // A metric table that cannot be read ends the analysis, naming it.
    handle get() {
        if (!kept_) {
            unit_thread_table read;
            guard(catches::ordinary_errors, [&] { read = thread_table_by_unit(module_, none()); },
                  [](const python_error&) {
                      throw camsteps::unusable_thread_table(camsteps::missing_thread_table_text());
                  });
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
    const camsteps::host_kinds& kinds;
    const setup_axes& axes;
    camsteps::line_rays& rays;
    thread_table_once threads;
    camsteps::run_notes notes;
    size_t bodies;  // the models' bodies
};

// No record: the hole is counted in the run's notes as left out for `why`.
void leave_out(const camsteps::run_notes& notes, camsteps::hole_left_out why) {
    notes.add(camsteps::left_out{why});
}

// The holes of one line, each made from the top where the tool reaches
// it; what only the part turned over reaches is told, as the run in every
// direction tells it.
class line_reader {
public:
    line_reader(hole_line& line, per_analysis& analysis, handle records)
        : line_(line), analysis_(analysis), notes_(analysis.notes), records_(records) {}

    // `top_opens`: whether the line's top wall opens towards the tool.
    void read(std::vector<camsteps::hole_walls>& holes, bool top_opens) {
        for (size_t at = 0; at < holes.size(); ++at) {
            camsteps::hole_walls& hole = holes[at];
            // Below the first hole, material stands over every other one's top.
            bool top = at == 0 && top_opens;
            if (!camsteps::read_whole([&] {
                    if (at > 0 && camsteps::is_stepped(line_, hole))
                        top = opens_at(line_, line_.at(hole.walls.front()), setup_z(), +1);
                }))
                leave_out(notes_, camsteps::hole_left_out::unreadable);
            else if (top)
                from_top(hole);
            else {
                // Its only mouth is below: a body closing it is told, as at a top.
                std::optional<camsteps::blocker> closed_by;
                from_below(hole, std::nullopt, nullptr, nullptr, &closed_by);
                if (closed_by) leave_out(notes_, camsteps::blocked_by(*closed_by));
            }
        }
    }

private:
    handle setup_z() const { return analysis_.axes.setup_z; }

    // Whether the hole's end `s`, blocked, is closed rather than open: a
    // face at its wall's outer rim faces into the hole (a floor, a drill's
    // point; a ledge at a lower rim may face out under it), or a body's face
    // lies within a point's depth of it (a plate laid over the mouth). Errors
    // of the host reach the caller.
    bool closed(camsteps::hole_walls& hole, camsteps::end_sign s) const {
        wall& end = line_.at(s > 0 ? hole.walls.front() : hole.walls.back());
        camsteps::rim* outer = line_.rim_at(end, s);
        if (outer && camsteps::faces_toward(line_, *outer, setup_z(), -s, camsteps::mouth_facing_limit, nullptr))
            return true;
        return camsteps::capped_at(line_, hole, s);
    }

    // The hole entered at its top: made down to the first widening; what
    // lies past it is the bottom's. A hole blocked at its top is not turned
    // round: from its narrow end no tool makes a stepped hole's wider steps,
    // and what the part turned over makes is another setup's work.
    void from_top(camsteps::hole_walls& hole) {
        camsteps::blocker by = camsteps::blocker::body;
        const camsteps::reach top = camsteps::reach_of_end(line_, hole, +1, &by);
        std::optional<camsteps::side_walk> near;
        bool capped = false;
        if (!camsteps::read_whole([&] {
                capped = top == camsteps::reach::blocked && closed(hole, +1);
                if (!capped) near = camsteps::walk_from(line_, hole, +1);
            }))
            return leave_out(notes_, camsteps::hole_left_out::unreadable);
        // The top is never turned round (from its narrow end no tool makes a
        // stepped hole's wider steps, and below is the part turned over's):
        // only a top a body's face closes leaves the hole to its bottom,
        // and where that gives nothing, the hole is told by what closes it.
        constexpr bool top_turns_round = false;
        if (top == camsteps::reach::blocked &&
            camsteps::fate_when_blocked(false, capped, top_turns_round) == camsteps::when_blocked::other_end) {
            bool settled = false;
            from_below(hole, std::nullopt, nullptr, &settled);
            if (!settled) leave_out(notes_, camsteps::blocked_by(by));
            return;
        }
        const camsteps::side_fate near_fate = made_from_top(hole, *near, top, by);
        if (!near->goes_on()) return;
        const size_t rest = hole.walls.size() - near->reached;
        const bool near_made = near_fate == camsteps::side_fate::made;
        const std::optional<camsteps::side_walk> beyond =
            from_below(hole, rest, near_made ? &*near : nullptr, nullptr);
        // Where the bottom opens, the part it reaches is told.
        const camsteps::side_fate beyond_fate = beyond ? camsteps::side_fate::told : camsteps::side_fate::dropped;
        // Only work above the groove is told with it: what the part turned
        // over makes is that run's.
        if (!near_made) return;
        if (const std::optional<camsteps::groove_past> uncut =
                camsteps::uncut_below_groove(*near, near_fate, beyond ? &*beyond : nullptr, beyond_fate))
            notes_.add(camsteps::groove{uncut->groove_cm, uncut->below_cm, list_of(made_faces_)});
        // The bottom is the part turned over's: a countersink there is not
        // this run's. A host fault here leaves the hole's work as made.
        camsteps::read_whole([&] {
            camsteps::tell_past_widening(notes_, line_, hole, *near, near_fate, beyond ? &*beyond : nullptr,
                                         beyond_fate, camsteps::end_sign{-1}, made_faces_, std::string());
        });
    }

    // The record of the hole from its top when its line is free; blocked,
    // the hole is told by what stands in front of it.
    camsteps::side_fate made_from_top(camsteps::hole_walls& hole, const camsteps::side_walk& side,
                                      camsteps::reach top, camsteps::blocker by) {
        if (top == camsteps::reach::untested) {
            leave_out(notes_, camsteps::hole_left_out::unchecked);
            return camsteps::side_fate::told;
        }
        if (top == camsteps::reach::blocked) {
            leave_out(notes_, camsteps::blocked_by(by));
            return camsteps::side_fate::told;
        }
        std::vector<object> faces;
        std::vector<bool> through;
        object record;
        // The table is the user's file, not the host's: a table that cannot
        // serve the match ends the analysis, never this hole alone.
        const std::optional<camsteps::thread_match> thread =
            camsteps::match_thread(analysis_.threads.get(), side.diameters_cm.back() * 10.0);
        const bool whole = camsteps::read_whole([&] {
            for (const camsteps::segment_read& segment : side.segments) {
                faces.push_back(line_.at(segment.walls.front()).face);
                through.push_back(segment.through);
            }
            const std::string designation = thread ? str_of(thread->designation) : std::string();
            const std::string report_type = holes::report_type(faces.size(), designation);
            camsteps::tell_of_hole(notes_, line_, hole, side, +1, faces);
            record = camsteps::write_hole_record({faces, side.diameters_cm, thread, report_type, &through});
        });
        if (!whole) {
            leave_out(notes_, camsteps::hole_left_out::unreadable);
            return camsteps::side_fate::told;
        }
        append(records_, record);
        made_faces_ = std::move(faces);
        return camsteps::side_fate::made;
    }

    // The hole, or the `rest` of its walls from the bottom, entered from
    // below when its bottom opens: told, for the part turned over, whatever
    // stands below it in this setup (the part turned over is clamped anew).
    // Past a groove under a part made from the top (`made_above`, its walk),
    // the line names the sizes. Its walk when its bottom opens; `settled`,
    // when given, whether the hole was told of here; `closed_by`, when
    // given, what closes a bottom that opens (left to the caller to tell).
    std::optional<camsteps::side_walk> from_below(camsteps::hole_walls& hole, std::optional<size_t> rest,
                                                  const camsteps::side_walk* made_above, bool* settled,
                                                  std::optional<camsteps::blocker>* closed_by = nullptr) {
        std::optional<camsteps::side_walk> walk;
        bool opens = false;
        if (settled) *settled = true;
        if (!camsteps::read_whole([&] {
                opens = opens_at(line_, line_.at(hole.walls.back()), setup_z(), -1);
                if (opens) walk = camsteps::walk_from(line_, hole, -1, rest);
            })) {
            leave_out(notes_, camsteps::hole_left_out::unreadable);
            return walk;
        }
        camsteps::blocker by = camsteps::blocker::body;
        const camsteps::reach below = opens ? camsteps::reach_of_end(line_, hole, -1, &by) : camsteps::reach::free;
        bool capped = false;
        if (below == camsteps::reach::blocked && !camsteps::read_whole([&] { capped = closed(hole, -1); })) {
            leave_out(notes_, camsteps::hole_left_out::unreadable);
            return walk;
        }
        if (!opens || (below == camsteps::reach::blocked && camsteps::fate_when_blocked(true, capped, false) ==
                                                                 camsteps::when_blocked::closed_below)) {
            if (settled) *settled = false;
            if (closed_by && opens) *closed_by = by;
            return std::nullopt;
        }
        if (below == camsteps::reach::untested) {
            leave_out(notes_, camsteps::hole_left_out::unchecked);
        } else if (made_above) {
            const camsteps::part_past part = camsteps::part_past_made(*made_above, *walk);
            notes_.add(camsteps::part_from_below{part.part_cm, part.past_cm, part.groove, new_list()});
        } else {
            leave_out(notes_, camsteps::hole_left_out::only_from_below);
        }
        return walk;
    }

    hole_line& line_;
    per_analysis& analysis_;
    const camsteps::run_notes& notes_;
    handle records_;
    std::vector<object> made_faces_;
};

// The holes of a group: its faces read as one line, and each hole of it
// made from the top, or told, as far as the host could read and test it.
void add_records_of(hole_group& group, per_analysis& analysis, handle records) {
    const camsteps::run_notes& notes = analysis.notes;
    if (group.unreadable) return leave_out(notes, camsteps::hole_left_out::unreadable);
    hole_line line(std::move(group.walls), analysis.axes.frame(), analysis.kinds);
    line.set_bodies(analysis.bodies);
    bool top_opens = false;
    bool bottom_opens = false;
    if (!camsteps::read_whole([&] {
            line.order_from_high_end();
            top_opens = opens_at(line, line.at(0), analysis.axes.setup_z, +1);
            // Only a line open at an end holds a hole a tool may enter.
            if (!top_opens) bottom_opens = opens_at(line, line.walls().back(), analysis.axes.setup_z, -1);
        }))
        return leave_out(notes, camsteps::hole_left_out::unreadable);
    if (!top_opens && !bottom_opens) return;
    // Drilled along the setup's axis it would be cut off its own: 3+2 mode
    // tilts the tool to it. One that opens only from below is told so.
    if (group.off_axis && top_opens) return leave_out(notes, camsteps::hole_left_out::off_axis);
    // A clamp may stand over it: no tool goes in on an untested line.
    if (!line.cast(analysis.rays)) return leave_out(notes, camsteps::hole_left_out::unchecked);
    std::vector<camsteps::hole_walls> holes;
    if (!camsteps::read_whole([&] { holes = line.holes(); }))
        return leave_out(notes, camsteps::hole_left_out::unchecked);
    line_reader(line, analysis, records).read(holes, top_opens);
}

object analyze(handle module, const arguments<7>& args) {
    const auto [setup, models, setup_z, to_wcs, ui, obstacles, notes] = args;
    const object adsk = global(module, "adsk");
    const std::vector<object> bodies = camsteps::gather_bodies(adsk, models, true);
    const camsteps::host_kinds kinds(adsk);
    const setup_axes axes(setup_z, to_wcs);
    camsteps::line_rays rays(adsk, models, obstacles);
    per_analysis analysis{module, kinds, axes, rays, thread_table_once(module), camsteps::run_notes(notes), bodies.size()};
    object records = new_list();
    hole_groups groups = group_hole_walls(bodies, axes, kinds);
    for (hole_group& group : groups.all()) add_records_of(group, analysis, records);
    return length(records) > 0 ? records : borrow(none());
}

}  // namespace

object analyze_all_holes(handle module, const arguments<7>& args) {
    object result = borrow(none());
    const handle ui = args[4];
    std::string unusable_table;
    guard(catches::everything, [&] {
        try {
            result = analyze(module, args);
        } catch (const camsteps::unusable_thread_table& table) {
            unusable_table = table.what();
        }
    }, [&](const python_error& error) {
        ui.call_method("messageBox", "Hole Analysis Failed:\n" + error.traceback_text());
    });
    if (!unusable_table.empty()) ui.call_method("messageBox", "Hole Analysis Failed:\n" + unusable_table);
    return result;
}

}  // namespace addin
