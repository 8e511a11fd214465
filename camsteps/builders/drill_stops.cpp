/*
 * Splits a drilling operation's holes into runs that end alike, writes each run's end into the
 * operation's parameters, and reports the holes stopped short. A hole's end comes from the floor
 * or below-bottom note that ends_told finds by the hole's deepest face. drill_point turns the
 * tool's point angle into the tip length those end calculations need. runs_by_end comes first;
 * write_drill_end and tell_stopped then take each run it returns.
 */
#include "camsteps/builders/drill_stops.hpp"

#include "camsteps/records/holes.hpp"

#include <utility>

namespace camsteps {

using namespace pyglue;

// read_ is set before the host is asked. An error the guard swallows therefore leaves deg_ empty,
// and the host is never asked again: later calls return the cached value.
std::optional<double> drill_point::angle_deg() {
    if (!read_) {
        read_ = true;
        guard(catches::ordinary_errors, [&] { deg_ = point_deg_of(tool_, standard_drill_point_deg); },
              [](const python_error&) {});
    }
    return deg_;
}

// None whenever the angle is none; otherwise the tip length follows from the tool's diameter in mm
// and the angle.
std::optional<double> drill_point::length_mm() {
    const std::optional<double> deg = angle_deg();
    if (!deg) return std::nullopt;
    return point_length_mm(tool_mm(), *deg);
}

std::vector<drill_run> runs_by_end(const builder& b, const ends_told& told, drill_point& point,
                                   const std::vector<drilled_hole>& holes, const std::string& name) {
    drill_run as_they_go;
    groups_by<double, drill_run> stopped;  // by how far the tip is raised
    const double tool_mm = point.tool_mm();
    bool left_out = false;
    // A hole with neither note joins the as-they-go run. When a face has a floor note, its
    // below-bottom note is not looked at.
    for (const drilled_hole& hole : holes) {
        const hole_floor* floor = told.floor_of(hole.deepest);
        const below_bottom* below = floor ? nullptr : told.below(hole.deepest);
        std::optional<drill_end> end;
        point_meets meets = point_meets::nothing;
        if (floor || below) {
            // Read at the first hole with a told end.
            const std::optional<double> point_mm = point.length_mm();
            // Without a tip length the hole is dropped from every run, its faces included. The
            // operation is told left out once, after the loop.
            if (!point_mm) {
                left_out = true;
                continue;
            }
            if (floor) {
                // The floor's distance behind the face goes from cm to mm for the end calculation.
                end = end_over_floor(floor->behind_cm * 10.0, *point_mm);
            } else {
                const room_below room = room_of(*below);
                meets = what_the_point_meets(room, tool_mm, *point_mm);
                end = end_over_opening(room, tool_mm, *point_mm);
            }
        }
        // A hole whose tip breaks through joins the as-they-go run without adding an end. Stopped
        // holes with the same raised distance share a run: two holes both raised 1.5 mm form one
        // run, whose end is the last such hole's.
        drill_run& run = end && !end->tip_through ? stopped[end->raised_mm] : as_they_go;
        if (&run != &as_they_go) {
            run.end = end;
            run.stopped.push_back({&hole, floor, meets});
        }
        run.faces.insert(run.faces.end(), hole.faces.begin(), hole.faces.end());
    }
    if (left_out) b.not_made(name, defining::depth);
    std::vector<drill_run> runs;
    // The as-they-go run is returned only when some hole joined it, and it comes ahead of the
    // stopped runs.
    if (!as_they_go.faces.empty()) runs.push_back(std::move(as_they_go));
    for (auto& [raised_mm, run] : stopped) runs.push_back(std::move(run));
    return runs;
}

// With a told end, both values go through the builder's define. If the flag cannot be defined, the
// offset is not tried, and either failure returns false.
bool write_drill_end(const builder& b, handle params, const std::string& name, bool through,
                     const std::optional<drill_end>& end) {
    if (!end) {
        write(params, "drillTipThroughBottom", through ? "true" : "false");
        return true;
    }
    // The offset is written even at the floor: a template's own would move
    // the tip.
    return b.define(params, name, defining::depth, "drillTipThroughBottom", end->tip_through ? "true" : "false") &&
           b.define(params, name, defining::depth, "bottomHeight_offset", float_text(end->raised_mm) + " mm");
}

void tell_stopped(const builder& b, const drill_run& run) {
    // A run with no end, such as the as-they-go run, gets no notes. Every hole of a run is told
    // the same distance, converted from mm to cm.
    if (!run.end) return;
    // The report tells what is left as it is; the taps that follow stop to
    // the thousandth above it (the notes' readers round it up).
    const double short_cm = run.end->left_mm / 10.0;
    for (const stopped_hole& s : run.stopped) {
        const object faces = list_of(s.hole->faces);
        // The note's kind follows what stopped the hole: a floor, a fixture, or otherwise the body
        // below.
        if (s.floor)
            b.notes().add(short_of_floor{s.hole->hole_cm, s.floor->behind_cm, short_cm, faces, b.place()});
        else if (s.meets == point_meets::fixture)
            b.notes().add(stopped_over_fixture{s.hole->hole_cm, short_cm, faces, b.place()});
        else
            b.notes().add(stopped_over_body{s.hole->hole_cm, short_cm, faces, b.place()});
    }
}

void tell_coned_seats(const builder& b, drill_point& point, double hole_cm, const std::vector<object>& faces) {
    // Returns before the angle is read, so an empty list never reaches the host.
    if (faces.empty()) return;
    const std::optional<double> left_mm =
        left_above_seat_mm(point.tool_mm(), point.angle_deg().value_or(standard_drill_point_deg));
    // No notes at all when left_above_seat_mm gives no value for this tool and angle.
    if (!left_mm) return;
    // One note a hole: the report counts them.
    for (const object& face : faces)
        b.notes().add(coned_seat{hole_cm, *left_mm / 10.0, list_of(std::vector<object>{face}), b.place()});
}

}  // namespace camsteps
