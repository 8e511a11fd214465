// What a hole's reading tells beyond its record, as notes of the run
// (camsteps/notes.hpp): the further faces of its segments, its floor, what
// lies below a segment's bottom that opens (the body an exit rests on or
// looks at across air, the hole of the body below, a fixture), a drawn
// cone at its mouth.
#pragma once

#include "camsteps/reading/hole_reading.hpp"
#include "camsteps/report/notes.hpp"

#include "pyglue/pyglue.hpp"

#include <optional>
#include <string>
#include <vector>

namespace camsteps {

// Why a side of a hole is left out when `by` stands in front of the mouth
// it is made from: told by what stands there, once per cause.
constexpr hole_left_out blocked_by(blocker by) {
    return by == blocker::fixture ? hole_left_out::blocked_by_fixture : hole_left_out::blocked_by_body;
}

// Writes the notes of one hole made from end `s`, whose record faces are
// `faces` (the walk's kept faces, in the record's order): the further faces
// of its segments, what lies below each segment's bottom that opens and
// beyond its far end when the walk reached it (only what a drill of the
// segment's size could touch), a drawn cone or round at its mouth and a
// countersink drawn at its far mouth, which the hole's work leaves uncut: `far_place`
// names the direction in the report, as the builders do; none for a hole
// the run does not make from `s` (it waits for the part turned over), whose
// far mouth is no loss. Nothing without a list of notes. Errors of the host
// reach the caller.
void tell_of_hole(const run_notes& notes, hole_line& line, hole_walls& hole, const side_walk& side, end_sign s,
                  const std::vector<object>& faces, const std::optional<std::string>& far_place = std::string());

// Writes what the work of a hole that goes on past a widening leaves,
// where the run made a side of it in this setup (`made_faces`, the faces
// of the records it made): each groove or undercut no side cuts (as
// `grooves_left` finds them), and a countersink drawn at `far_end`, an end
// no side made in this setup enters (none when every end is entered).
// `place` names the made side's direction in the report. Nothing without a
// list of notes. Errors of the host reach the caller.
void tell_past_widening(const run_notes& notes, hole_line& line, hole_walls& hole, const side_walk& near,
                        side_fate near_fate, const side_walk* beyond, side_fate beyond_fate,
                        std::optional<end_sign> far_end, const std::vector<object>& made_faces,
                        const std::string& place);

}  // namespace camsteps
