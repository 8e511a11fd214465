// What a hole's reading tells beyond its record, as notes of the run
// (camsteps/notes.hpp): the further faces of its segments, its floor or
// what its exit rests on, a fixture below its exit, a drawn cone at its
// mouth.
#pragma once

#include "hole_reading.hpp"
#include "notes.hpp"

#include "pyglue/pyglue.hpp"

#include <string>
#include <vector>

namespace camsteps {

// The material behind a floor, and the gap to a face below an exit, that
// no drill of a segment's diameter reaches: its point is no sharper than
// 90 degrees, and a millimetre more is left.
double drill_reach_cm(double diameter_cm);
// How far a standard 118 degree point runs past the bottom of its hole.
double drill_point_cm(double diameter_cm);

// Writes the notes of one hole made from end `s`, whose record faces are
// `faces` (the walk's kept faces, in the record's order): the further faces
// of its segments, what lies beyond its far end when the walk reached it,
// a drawn cone at its mouth and a countersink drawn at its far mouth, which
// the hole's work leaves uncut (`place` names the direction in the report,
// as the builders do). Nothing without a list of notes. Errors of the host
// reach the caller.
void tell_of_hole(const run_notes& notes, hole_line& line, hole_walls& hole, const side_walk& side, end_sign s,
                  const std::vector<object>& faces, const std::string& place = {});

}  // namespace camsteps
