// What a hole's reading tells beyond its record, as notes of the run
// (camsteps/notes.hpp): the further faces of its segments, its floor or
// what its exit rests on, a fixture below its exit, a drawn cone at its
// mouth.
#pragma once

#include "hole_reading.hpp"
#include "notes.hpp"

#include "pyglue/pyglue.hpp"

#include <vector>

namespace camsteps {

// The material behind a floor, and the gap to a face below an exit, that
// no drill of a segment's diameter reaches: its point is no sharper than
// 90 degrees, and a millimetre more is left.
double drill_reach_cm(double diameter_cm);
// How far a standard 118 degree point runs past the bottom of its hole.
double drill_point_cm(double diameter_cm);

// Why a side of a hole is left out when `by` stands in front of the mouth
// it is made from: told by what stands there, once per cause.
constexpr hole_left_out blocked_by(blocker by) {
    return by == blocker::fixture ? hole_left_out::blocked_by_fixture : hole_left_out::blocked_by_body;
}

// Writes the notes of one hole made from end `s`, whose record faces are
// `faces` (the walk's kept faces, in the record's order): the further faces
// of its segments, what lies beyond its far end when the walk reached it,
// and a drawn cone at its mouth. Nothing without a list of notes. Errors
// of the host reach the caller.
void tell_of_hole(const run_notes& notes, hole_line& line, hole_walls& hole, const side_walk& side, end_sign s,
                  const std::vector<object>& faces);

}  // namespace camsteps
