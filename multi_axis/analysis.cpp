// Finds the holes of the setup's models in every direction and describes
// each as a hole record with its entry direction and the face that gave it.
// A hole is left out when no side it opens to is free for the tool; and,
// since a fault must never change the work, when the host could not read
// all of it or could not test its reach: the run's notes count those.
#include "analysis.hpp"

#include "camsteps/hole_notes.hpp"
#include "camsteps/host_reads.hpp"
#include "camsteps/line_rays.hpp"
#include "camsteps/reach.hpp"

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
    hole_reader(handle module, const registry& r, handle thread_ranges, const std::optional<vec3>& setup_z,
                const camsteps::run_notes& notes)
        : module_(module), r_(r), thread_ranges_(thread_ranges), setup_z_(setup_z), notes_(notes) {}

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
        object record;
        if (record_from(line, hole, *reading->near, record, false) != camsteps::reach::blocked) {
            if (record) append(records, record);
            return;
        }
        // A counterbore blocked at its mouth is not turned round: from the
        // narrow end no tool makes the wider steps.
        if (reading->stepped) return;
        std::optional<side> far;
        if (!read_whole(far, [&] { far = far_side(module_, line, hole, *reading, r_); }) || !far) return;
        record_from(line, hole, *far, record, false);
        if (record) append(records, record);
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

    // The record of the hole entered from `s` when its line is free, with
    // what its reading tells the builders.
    camsteps::reach record_from(hole_line& line, hole_walls& hole, const side& s, object& record,
                                bool stops_at_groove) {
        const camsteps::reach found = camsteps::reach_of_end(line, hole, s.s);
        if (found == camsteps::reach::untested) notes_.add(camsteps::left_out{camsteps::hole_left_out::unchecked});
        if (found != camsteps::reach::free) return found;
        std::vector<object> faces;
        for (const camsteps::segment_read& segment : s.walk.segments) faces.push_back(line.at(segment.walls.front()).face);
        const std::optional<camsteps::thread_match> thread =
            camsteps::match_thread(thread_ranges_, s.walk.diameters_cm.back() * 10.0);
        const object direction = tuple_of_vec(s.entry.direction);
        object made;
        // What the builders are told is read with the hole: a hole whose
        // floor or further faces could not be read is not made in part.
        if (!camsteps::read_whole([&] {
                camsteps::tell_of_hole(notes_, line, hole, s.walk, s.s, faces, place_of(s.entry.direction));
                made = write_record_with_entry(s, faces, thread, direction, axis_face(line, hole, s),
                                               stops_at_groove);
            })) {
            notes_.add(camsteps::left_out{camsteps::hole_left_out::unreadable});
            return camsteps::reach::untested;
        }
        record = std::move(made);
        return found;
    }

    // A hole that goes on past a groove: each end it opens at makes the
    // segments up to the groove from its side, a hole of its own, blocked
    // or free as any other; what no side reaches is told when a side was
    // made. A side of one is made even where the other was blocked.
    void add_sides_of_grooved(hole_line& line, hole_walls& hole, const hole_reading& reading, handle records) {
        const side_fate near = side_of_grooved(line, hole, *reading.near, records);
        const side_fate beyond =
            reading.beyond ? side_of_grooved(line, hole, *reading.beyond, records) : side_fate::dropped;
        const std::optional<camsteps::groove_past> uncut = camsteps::uncut_below_groove(
            reading.near->walk, near, reading.beyond ? &reading.beyond->walk : nullptr, beyond);
        if (!uncut) return;
        // The faces of the sides made, by which the run finds its work on them.
        std::vector<object> made;
        for (const auto& [s, fate] : {std::pair{&reading.near, near}, std::pair{&reading.beyond, beyond}})
            if (fate == side_fate::made)
                for (const camsteps::segment_read& segment : (*s)->walk.segments)
                    made.push_back(line.at(segment.walls.front()).face);
        notes_.add(camsteps::groove{uncut->groove_cm, uncut->below_cm, list_of(made)});
    }

    // Where the report names a hole entered this way: a tilted direction as
    // the builders name it, nothing along the setup's axis; none from below
    // the setup, which the run leaves for the part turned over.
    std::optional<std::string> place_of(const vec3& direction) const {
        if (!setup_z_) return " for direction " + axis_label(direction);
        const double along = dot(direction, *setup_z_);
        if (std::abs(along) <= axis_merge_threshold(module_)) return " for direction " + axis_label(direction);
        if (along < 0) return std::nullopt;
        return std::string();
    }

    side_fate side_of_grooved(hole_line& line, hole_walls& hole, const side& s, handle records) {
        object record;
        switch (record_from(line, hole, s, record, true)) {
            case camsteps::reach::free: append(records, record); return side_fate::made;
            case camsteps::reach::untested: return side_fate::told;
            case camsteps::reach::blocked: break;
        }
        return side_fate::dropped;
    }

    handle module_;
    const registry& r_;
    handle thread_ranges_;
    const std::optional<vec3>& setup_z_;
    const camsteps::run_notes& notes_;
};

// The setup's z axis, of unit length. A hole along it is entered at its
// top, as the run along the axis enters it: without the axis every stepped
// hole open at both ends could be entered at the wrong end, and the error
// ends the analysis.
std::optional<vec3> setup_axis_of(handle setup_z_axis) { return camsteps::normalized(xyz_of(setup_z_axis)); }

// A line whose holes are left out is told once for each hole it may hold.
void leave_out(size_t holes, camsteps::hole_left_out why, const camsteps::run_notes& notes) {
    for (size_t left = holes; left > 0; --left) notes.add(camsteps::left_out{why});
}

object analyze(handle module, handle models, handle setup_z_axis, handle thread_ranges, handle obstacles,
               handle notes_list) {
    const host_types types(module);
    unread faults;
    registry r = read_walls(module, models, types, faults);
    const camsteps::run_notes notes(notes_list);
    if (r.walls.empty() && !faults.any()) return borrow(none());

    const object adsk = global(module, "adsk");
    const camsteps::host_kinds kinds(adsk);
    camsteps::line_rays rays(adsk, models, obstacles);
    const std::optional<vec3> setup_z = setup_axis_of(setup_z_axis);
    hole_reader reader(module, r, thread_ranges, setup_z, notes);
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

object analyze_all_holes_3x2(handle module, const arguments<8>& args) {
    const auto [setup, models, setup_z_axis, modelToWcsTransform, ui, thread_ranges, obstacles, notes] = args;
    object result = borrow(none());
    guard(catches::everything,
          [&] { result = analyze(module, models, setup_z_axis, thread_ranges, obstacles, notes); },
          [&](const python_error& error) {
              ui.call_method("messageBox", "3+2 Hole Analysis Failed:\n" + error.traceback_text());
          });
    return result;
}

}  // namespace multi_axis
