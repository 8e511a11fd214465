// What a hole's reading tells beyond its record, as notes of the run: the
// builders find a record's hole by its faces (the very objects of the
// record) and make what the record alone cannot say.
// - ("segment_faces", face, faces): every face of the segment whose face in
//   the record is `face`, that face first: the operations that make the
//   segment work on them all, so the hole's bottom is the segment's own.
// - ("floor", faces, behind_cm, pointed): the hole of the record faces
//   `faces` ends at a floor (flat, or a drawn point when `pointed`), or its
//   exit rests on another body, with `behind_cm` of material behind it on
//   the hole's axis: a drill's tip that goes farther breaks out.
// - ("exit_fixture", face, diameter_cm): the drill of the hole whose last
//   record face is `face` would put its tip into a fixture below its exit.
// - ("drawn_mouth", face, mouth_faces, diameter_cm, angle_deg): the hole whose
//   first record face is `face` has a countersink or chamfer drawn at its
//   mouth: its cone faces, the diameter at the part's surface and the
//   included angle.
#pragma once

#include "hole_reading.hpp"

#include "pyglue/pyglue.hpp"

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
// and a drawn cone at its mouth. `notes`: the run's list, or none. Errors
// of the host reach the caller.
void tell_of_hole(handle notes, hole_line& line, hole_walls& hole, const side_walk& side, end_sign s,
                  const std::vector<object>& faces);

}  // namespace camsteps
