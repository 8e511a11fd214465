// Finds the holes of the setup's models in every direction and describes
// each as a hole record with its entry direction and the face that gave it.
// A hole is left out when no side it opens to is free for the tool; and,
// since a fault must never change the work, when the host could not read
// all of it or could not test its reach: the run's notes count those.
#include "analysis.hpp"

#include "camsteps/reading/hole_notes.hpp"
#include "camsteps/reading/host_reads.hpp"
#include "camsteps/reading/line_rays.hpp"
#include "camsteps/reading/reach.hpp"

#include <cmath>

namespace multi_axis {

using namespace pyglue;

namespace {

using namespace analysis;
using camsteps::hole_line;
using camsteps::hole_walls;
using camsteps::side_fate;

// Reads and tests one hole after another, and counts the holes it leaves
// out for want of a reading or a test.
class hole_reader {
public:
    hole_reader(handle module, const registry& r, handle thread_ranges, const vec3& setup_z,
                const camsteps::run_notes& notes, handle axes)
        : module_(module), r_(r), thread_ranges_(thread_ranges), setup_z_(setup_z), notes_(notes), axes_(axes) {}

    // Appends the records of the hole to `records`: none when it is left
    // out, two when it goes on past a groove and each end makes a side.
    void add_records(hole_line& line, hole_walls& hole, handle records) {
        std::optional<hole_reading> reading;
        if (!read_whole(reading, [&] { reading = read_hole(module_, line, hole, r_, setup_z_); })) return;
        // Where a tool would enter it is not known: told, never dropped unseen.
        if (!reading->near) {
            notes_.add(camsteps::left_out{camsteps::hole_left_out::no_open_end});
            return;
        }
        if (reading->goes_on()) return add_sides_of_grooved(line, hole, *reading, records);
        // A counterbore is not turned round (from the narrow end no tool
        // makes the wider steps), nor a hole blocked at the setup's top (the
        // part turned over is another setup's work).
        const bool turns_round = !reading->stepped && !top_end(line, setup_z_);
        std::optional<camsteps::blocker> by;
        bool closed = false;
        if (side_alone(line, hole, *reading->near, records, turns_round, by, closed)) return;
        if (camsteps::fate_when_blocked(false, closed, turns_round) == camsteps::when_blocked::other_end) {
            std::optional<side> far;
            if (!read_whole(far, [&] { far = far_side(module_, line, hole, *reading, r_); })) return;
            std::optional<camsteps::blocker> far_by;
            bool far_closed = false;
            // Blocked, or closed, there too (or no other end), it is told by
            // what blocks or closes its first end.
            if (far && side_alone(line, hole, *far, records, false, far_by, far_closed) && !far_closed) return;
        }
        notes_.add(camsteps::left_out{camsteps::blocked_by(*by)});
    }

private:
    // Runs `body`, which reads the host; a failure leaves the hole out and
    // counts it.
    template <class Reading, class Body>
    bool read_whole(std::optional<Reading>& reading, Body&& body) {
        if (camsteps::read_whole(std::forward<Body>(body))) return true;
        reading.reset();
        notes_.add(camsteps::left_out{camsteps::hole_left_out::unreadable});
        return false;
    }

    // The hole entered from side `s` alone: true when that settles it (made
    // or told); false when `s` is blocked or a body's face closes it
    // (`closed`), what blocks or closes it in `by`.
    bool side_alone(hole_line& line, hole_walls& hole, const side& s, handle records, bool turns_round,
                    std::optional<camsteps::blocker>& by, bool& closed) {
        object record;
        camsteps::blocker blocked_by = camsteps::blocker::body;
        const camsteps::reach found = record_from(line, hole, s, record, false, &blocked_by);
        if (found == camsteps::reach::free) append(records, record);
        if (found != camsteps::reach::blocked) return true;
        const std::optional<bool> is_closed = capped(line, hole, s);
        if (!is_closed) return true;
        closed = *is_closed;
        switch (camsteps::fate_when_blocked(from_below(line, s), closed, turns_round)) {
            case camsteps::when_blocked::told_from_below:
                notes_.add(camsteps::left_out{camsteps::hole_left_out::only_from_below});
                return true;
            // Closed below, it opens nowhere the part turned over could
            // reach: left to its other end, else told by what closes it.
            case camsteps::when_blocked::closed_below:
            case camsteps::when_blocked::other_end:
            case camsteps::when_blocked::told_blocked: break;
        }
        by = blocked_by;
        return false;
    }

    // Whether a body's face lies within a point's depth of side `s`'s end,
    // which is then closed rather than blocked (a plate laid over it). None
    // when a face could not be read: the hole is told as read in part, and
    // nothing more is made of it.
    std::optional<bool> capped(hole_line& line, hole_walls& hole, const side& s) {
        std::optional<bool> closed;
        read_whole(closed, [&] { closed = camsteps::capped_at(line, hole, s.end); });
        return closed;
    }

    // Whether side `s` is the bottom end of a line along the setup's axis:
    // only the part turned over reaches it, whatever stands there now.
    bool from_below(const hole_line& line, const side& s) const {
        const std::optional<camsteps::end_sign> top = top_end(line, setup_z_);
        return top && s.end == -*top;
    }

    // The record of the hole entered from `s` when its line is free, with
    // what its reading tells the builders; blocked, what blocks it in `by`.
    camsteps::reach record_from(hole_line& line, hole_walls& hole, const side& s, object& record,
                                bool stops_at_groove, camsteps::blocker* by = nullptr) {
        const camsteps::reach found = camsteps::reach_of_end(line, hole, s.end, by);
        if (found == camsteps::reach::untested) notes_.add(camsteps::left_out{camsteps::hole_left_out::unchecked});
        if (found != camsteps::reach::free) return found;
        std::vector<object> faces;
        for (const camsteps::segment_read& segment : s.walk.segments) faces.push_back(line.at(segment.walls.front()).face);
        const std::optional<camsteps::thread_match> thread =
            camsteps::match_thread(thread_ranges_, s.walk.diameters_cm.back() * 10.0);
        const object direction = tuple_of_vec(s.entry.direction);
        const vec3 out = out_of(line, s.end);
        object made;
        // What the builders are told is read with the hole: a hole whose
        // floor or further faces could not be read is not made in part.
        if (!camsteps::read_whole([&] {
                camsteps::tell_of_hole(notes_, line, hole, s.walk, s.end, faces, place_of(s.entry.direction, out));
                made = write_record_with_entry(s, faces, thread, direction, axis_face(line, hole, s),
                                               stops_at_groove);
            })) {
            notes_.add(camsteps::left_out{camsteps::hole_left_out::unreadable});
            return camsteps::reach::untested;
        }
        if (!axes_.is_none()) append(axes_, tuple_of(made, tuple_of_vec(out)));
        record = std::move(made);
        return found;
    }

    // A hole that goes on past a groove: each end it opens at makes the
    // segments up to the groove from its side, a hole of its own, blocked
    // or free as any other; what no side reaches is told when a side was
    // made. A side of one is made even where the other was blocked; a side
    // blocked where the other is made in this setup is told with the groove,
    // else by what blocks it, once for the hole.
    void add_sides_of_grooved(hole_line& line, hole_walls& hole, const hole_reading& reading, handle records) {
        std::optional<blocked_end> near_blocked, beyond_blocked;
        const side_fate near = side_of_grooved(line, hole, *reading.near, records, nullptr, near_blocked);
        const bool near_made_here = near == side_fate::made && !from_below(line, *reading.near);
        const side_fate beyond =
            reading.beyond ? side_of_grooved(line, hole, *reading.beyond, records,
                                             near_made_here ? &reading.near->walk : nullptr, beyond_blocked)
                           : side_fate::dropped;
        const bool beyond_made_here = beyond == side_fate::made && !from_below(line, *reading.beyond);
        // Told by what blocks a side, where no side is made in this setup; by
        // what closes one only where nothing else was made or told of it.
        const bool nothing_else = near == side_fate::dropped && beyond == side_fate::dropped;
        if (!near_made_here && !beyond_made_here)
            for (const std::optional<blocked_end>& end : {near_blocked, beyond_blocked})
                if (end && (!end->closed || nothing_else)) {
                    notes_.add(camsteps::left_out{camsteps::blocked_by(end->by)});
                    break;
                }
        const std::optional<camsteps::groove_past> uncut = camsteps::uncut_below_groove(
            reading.near->walk, near, reading.beyond ? &reading.beyond->walk : nullptr, beyond);
        if (uncut) {
            // The faces of the sides made, by which the run finds its work on them.
            std::vector<object> made;
            for (const auto& [s, fate] : {std::pair{&reading.near, near}, std::pair{&reading.beyond, beyond}})
                if (fate == side_fate::made)
                    for (const camsteps::segment_read& segment : (*s)->walk.segments)
                        made.push_back(line.at(segment.walls.front()).face);
            notes_.add(camsteps::groove{uncut->groove_cm, uncut->below_cm, list_of(made)});
        }
        // after the groove's line, as along the setup's axis
        tell_past_widening(line, hole, reading, near, near_made_here, beyond, beyond_made_here);
    }

    // What the sides made in this setup leave past the widening: the
    // grooves no side cuts, and a countersink at the end none of them
    // enters, told with the made side's direction. A host fault here
    // leaves the hole's work as made.
    void tell_past_widening(hole_line& line, hole_walls& hole, const hole_reading& reading, side_fate near,
                            bool near_made_here, side_fate beyond, bool beyond_made_here) {
        if (!near_made_here && !beyond_made_here) return;
        std::vector<object> made;
        for (const auto& [s, here] : {std::pair{&reading.near, near_made_here}, std::pair{&reading.beyond, beyond_made_here}})
            if (here)
                for (const camsteps::segment_read& segment : (*s)->walk.segments)
                    made.push_back(line.at(segment.walls.front()).face);
        const side& entered = near_made_here ? *reading.near : *reading.beyond;
        std::optional<camsteps::end_sign> far_end;
        if (near_made_here != beyond_made_here) far_end = -entered.end;
        camsteps::read_whole([&] {
            camsteps::tell_past_widening(notes_, line, hole, reading.near->walk, near,
                                         reading.beyond ? &reading.beyond->walk : nullptr, beyond, far_end, made,
                                         place_of(entered.entry.direction, out_of(line, entered.end))
                                             .value_or(std::string()));
        });
    }

    // Out of the mouth at `end`, as read: the rounded direction only nears it.
    static vec3 out_of(hole_line& line, camsteps::end_sign end) {
        return end > 0 ? line.frame().unit : camsteps::opposite(line.frame().unit);
    }

    // Where the report names a hole entered this way (`out`, as read): a
    // tilted direction as the builders name it, nothing along the setup's
    // axis; none from below the setup, which the run leaves for the part
    // turned over. As the split decides it: a hole a hair off the setup's
    // axis is made in a direction of its own.
    std::optional<std::string> place_of(const vec3& direction, const vec3& out) const {
        const double along = dot(direction, setup_z_);
        if (std::abs(along) > axis_merge_threshold(module_) && along < 0) return std::nullopt;
        if (lies_along(out, setup_z_)) return std::string();
        return " for direction " + axis_label(direction);
    }

    // What blocks or closes a side of a hole.
    struct blocked_end {
        camsteps::blocker by;
        bool closed;
    };

    // One side of a grooved hole: made (a record), told, or neither, what
    // blocks or closes it then in `blocked`. A side from the setup's bottom
    // is the part turned over's, and told so; past a groove under a side
    // made in this setup (`made_before`, its walk), by its sizes.
    side_fate side_of_grooved(hole_line& line, hole_walls& hole, const side& s, handle records,
                              const camsteps::side_walk* made_before, std::optional<blocked_end>& blocked) {
        object record;
        camsteps::blocker blocked_by = camsteps::blocker::body;
        const camsteps::reach found = record_from(line, hole, s, record, true, &blocked_by);
        if (found == camsteps::reach::untested) return side_fate::told;
        if (found == camsteps::reach::free) append(records, record);
        if (from_below(line, s)) {
            if (found == camsteps::reach::blocked &&
                camsteps::fate_when_blocked(true, capped(line, hole, s).value_or(true), false) ==
                    camsteps::when_blocked::closed_below)
                return side_fate::dropped;
            if (made_before) {
                const camsteps::part_past part = camsteps::part_past_made(*made_before, s.walk);
                // The run tells the record's side by this line alone.
                const object faces = found == camsteps::reach::free ? get_item(record, "all_faces") : new_list();
                notes_.add(camsteps::part_from_below{part.part_cm, part.past_cm, part.groove, faces});
            } else if (found == camsteps::reach::blocked) {
                notes_.add(camsteps::left_out{camsteps::hole_left_out::only_from_below});
            }
            return found == camsteps::reach::free ? side_fate::made : side_fate::told;
        }
        if (found == camsteps::reach::free) return side_fate::made;
        // A mouth a body's face closes is no mouth: nothing stands in its way.
        const std::optional<bool> closed = capped(line, hole, s);
        if (!closed) return side_fate::told;
        blocked = blocked_end{blocked_by, *closed};
        return side_fate::dropped;
    }

    handle module_;
    const registry& r_;
    handle thread_ranges_;
    const vec3& setup_z_;
    const camsteps::run_notes& notes_;
    handle axes_;
};

// The setup's z axis, of unit length. A hole along it is entered at its
// top, as the run along the axis enters it: without the axis every stepped
// hole open at both ends could be entered at the wrong end, and the error
// ends the analysis.
vec3 setup_axis_of(handle setup_z_axis) { return camsteps::normalized(xyz_of(setup_z_axis)); }

// A line whose holes are left out is told once for each hole it may hold.
void leave_out(size_t holes, camsteps::hole_left_out why, const camsteps::run_notes& notes) {
    for (size_t left = holes; left > 0; --left) notes.add(camsteps::left_out{why});
}

object analyze(handle module, handle models, handle setup_z_axis, handle thread_ranges, handle obstacles,
               handle notes_list, handle axes) {
    const host_types types(module);
    unread faults;
    registry r = read_walls(module, models, types, faults);
    const camsteps::run_notes notes(notes_list);
    if (r.walls.empty() && !faults.any()) return borrow(none());

    const object adsk = global(module, "adsk");
    const camsteps::host_kinds kinds(adsk);
    camsteps::line_rays rays(adsk, models, obstacles);
    const vec3 setup_z = setup_axis_of(setup_z_axis);
    hole_reader reader(module, r, thread_ranges, setup_z, notes, axes);
    object records = new_list();
    for (const std::vector<size_t>& walls : walls_on_lines(r)) {
        if (faults.holds(walls, r)) continue;
        std::optional<hole_line> line;
        std::vector<hole_walls> holes;
        if (!camsteps::read_whole([&] {
                line.emplace(line_of(walls, r, kinds));
                // One cast tells every hole of the line what stands in front
                // of its mouths, what parts it from the next and what lies
                // behind its floor.
                if (line->cast(rays)) holes = line->holes();
            })) {
            leave_out(line ? line->holes_at_most() : 1, camsteps::hole_left_out::unreadable, notes);
            continue;
        }
        if (!line->hits()) {
            // Untested: how many holes the line holds is not known either.
            leave_out(line->holes_at_most(), camsteps::hole_left_out::unchecked, notes);
            continue;
        }
        for (hole_walls& hole : holes) reader.add_records(*line, hole, records);
    }
    leave_out(faults.holes(), camsteps::hole_left_out::unreadable, notes);
    return length(records) > 0 ? records : borrow(none());
}

}  // namespace

object analyze_all_holes_3x2(handle module, const arguments<9>& args) {
    const auto [setup, models, setup_z_axis, modelToWcsTransform, ui, thread_ranges, obstacles, notes, axes] = args;
    object result = borrow(none());
    std::string unusable_table;
    guard(catches::everything, [&] {
        try {
            result = analyze(module, models, setup_z_axis, thread_ranges, obstacles, notes, axes);
        } catch (const camsteps::unusable_thread_table& table) {
            unusable_table = table.what();
        }
    }, [&](const python_error& error) {
        ui.call_method("messageBox", "3+2 Hole Analysis Failed:\n" + error.traceback_text());
    });
    if (!unusable_table.empty()) ui.call_method("messageBox", "3+2 Hole Analysis Failed:\n" + unusable_table);
    return result;
}

}  // namespace multi_axis
