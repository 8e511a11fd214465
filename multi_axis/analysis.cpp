// Finds the holes of the setup's models in every direction and describes
// each as a hole record with its entry direction and the face that gave it.
// A hole is left out when no side it opens to is free for the tool; and,
// since a fault must never change the work, when the host could not read
// all of it or could not test its reach: the run's notes count those.
#include "analysis.hpp"

#include "camsteps/host_reads.hpp"

namespace multi_axis {

using namespace pyglue;

namespace {

using namespace analysis;

// Reads and tests one hole after another, and counts the holes it leaves
// out for want of a reading or a test.
class hole_reader {
public:
    hole_reader(handle module, const registry& r, handle thread_ranges, camsteps::reach_plan& reach,
                const camsteps::run_notes& notes)
        : module_(module), r_(r), thread_ranges_(thread_ranges), reach_(reach), notes_(notes) {}

    // Appends the records of the hole to `records`: none when it is left
    // out, two when it goes on past a groove and each end makes a side.
    void add_records(const std::vector<size_t>& hole, handle records) {
        std::optional<hole_reading> reading;
        if (!read_whole(reading, [&] { reading = read_hole(module_, hole, r_); })) return;
        // Where a tool would enter it is not known: told, never dropped unseen.
        if (!reading->near) {
            notes_.add(camsteps::left_out{camsteps::hole_left_out::no_open_end});
            return;
        }
        if (reading->goes_on()) return add_sides_of_grooved(*reading, records);
        object record;
        if (record_from(*reading->near, record, false) != camsteps::reach::blocked) {
            if (record) append(records, record);
            return;
        }
        // A counterbore blocked at its mouth is not turned round: from the
        // narrow end no tool makes the wider steps.
        if (reading->stepped) return;
        std::optional<side> far;
        if (!read_whole(far, [&] { far = far_side(module_, *reading, r_); }) || !far) return;
        record_from(*far, record, false);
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

    // The record of the hole entered from `s` when its line is free.
    camsteps::reach record_from(const side& s, object& record, bool stops_at_groove) {
        const std::optional<camsteps::thread_match> thread =
            camsteps::match_thread(thread_ranges_, s.diameters_cm.back() * 10.0);
        const object direction = tuple_of_vec(s.entry.direction);
        const camsteps::reach found = reach_from(reach_, s.mouth, s.entry.direction, direction);
        if (found == camsteps::reach::free) record = write_record_with_entry(s, thread, direction, stops_at_groove);
        if (found == camsteps::reach::untested) notes_.add(camsteps::left_out{camsteps::hole_left_out::unchecked});
        return found;
    }

    // A hole that goes on past a groove: each end it opens at makes the
    // segments up to the groove from its side, a hole of its own, blocked
    // or free as any other; what no side reaches is told when a side was
    // made. A side of one is made even where the other was blocked.
    void add_sides_of_grooved(const hole_reading& reading, handle records) {
        const side_fate near = side_of_grooved(*reading.near, records);
        const side_fate beyond = reading.beyond ? side_of_grooved(*reading.beyond, records) : side_fate::dropped;
        const std::optional<uncut_below> uncut = uncut_below_groove(reading, near, beyond);
        if (!uncut) return;
        // The faces of the sides made, by which the run finds its work on them.
        std::vector<object> made;
        if (near == side_fate::made) made = reading.near->faces;
        if (beyond == side_fate::made)
            made.insert(made.end(), reading.beyond->faces.begin(), reading.beyond->faces.end());
        notes_.add(camsteps::groove{uncut->groove_cm, uncut->below_cm, list_of(made)});
    }

    side_fate side_of_grooved(const side& s, handle records) {
        object record;
        switch (record_from(s, record, true)) {
            case camsteps::reach::free: append(records, record); return side_fate::made;
            case camsteps::reach::untested: return side_fate::told;
            case camsteps::reach::blocked: break;
        }
        return side_fate::dropped;
    }

    handle module_;
    const registry& r_;
    handle thread_ranges_;
    camsteps::reach_plan& reach_;
    const camsteps::run_notes& notes_;
};

object analyze(handle module, handle models, handle thread_ranges, handle obstacles, const camsteps::run_notes& notes) {
    const host_types types(module);
    unread faults;
    registry r = read_walls(module, models, types, faults);
    if (r.walls.empty() && !faults.any()) return borrow(none());

    const std::vector<std::vector<size_t>> holes = join_into_holes(r, types, faults);
    const camsteps::reach_test test(global(module, "adsk"));
    camsteps::reach_plan reach(test, {handle(), models, obstacles});
    hole_reader reader(module, r, thread_ranges, reach, notes);
    object records = new_list();
    for (const std::vector<size_t>& hole : holes) {
        if (faults.holds(hole, r)) continue;
        reader.add_records(hole, records);
    }
    for (size_t left = faults.holes(); left > 0; --left)
        notes.add(camsteps::left_out{camsteps::hole_left_out::unreadable});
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
