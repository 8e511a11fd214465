// What the files of the analysis in every direction share. The analysis
// finds the holes of the setup's models in every direction and describes
// each as a hole record with its entry direction and the face that gave it.
// Walls on one axis line are read as one line by the reading both analyses
// share (camsteps/hole_reading.hpp); this analysis enters each hole of a
// line at each end it opens at:
// - analysis_walls.cpp reads the faces: the hole walls of the bodies;
// - analysis_unread.cpp keeps the books of what the host could not read;
// - analysis_lines.cpp gathers the walls on each axis line;
// - analysis_ends.cpp finds the end a hole opens at;
// - analysis_far_side.cpp finds the other mouth of a hole blocked at one;
// - analysis_records.cpp writes the records;
// - analysis.cpp reads one hole after another and counts what it leaves out.
#pragma once

#include "multi_axis.hpp"

#include "camsteps/reading/hole_reading.hpp"
#include "camsteps/report/notes.hpp"
#include "camsteps/records/records.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace multi_axis::analysis {

// The host's constants one analysis compares with, read once.
struct host_types {
    object cylinder_surface;
    object plane_surface;
    object cone_surface;
    object circle_curve;

    explicit host_types(handle module);
};

// A hole wall: an inward-facing cylinder with at least one full-circle
// edge, with what the analysis asks of the host about it asked once.
struct candidate {
    object face;
    object cylinder;
    vec3 axis{};        // as the surface gives it
    axis_line line{};   // through its origin, along its axis
    size_t body = 0;    // the number of its body among the models' bodies
    std::vector<object> circles;       // its full-circle edges, in the face's order
    object first_circle_geometry;
    vec3 inner{};       // a point inside it
    object token;
};

// Candidates in the order bodies and faces were visited; a face reached
// twice (equal tokens) counts once and keeps the later reading.
struct registry {
    std::vector<candidate> walls;
    std::unordered_map<std::string, size_t> index_of;
    std::unordered_set<std::string> tokens;
    size_t bodies = 0;  // the models' bodies
    // The numbers of the bodies that have a cone among their faces.
    std::unordered_set<size_t> bodies_with_cones;

    void add(candidate c);
};

// What the host could not read, and so the holes the analysis cannot
// describe for certain: a hole missing one of its walls would be a
// different hole. Every hole on the axis line of a wall that could not be
// read is left out, and every hole of a body in which such a face could not
// even be placed.
class unread {
public:
    void line(const axis_line& l);
    void unplaced(size_t body);
    bool any() const { return lines_filed_ > 0 || unplaced_ > 0; }

    // Whether the hole of these walls (numbers in `r`) cannot be described
    // for certain.
    bool holds(const std::vector<size_t>& hole, const registry& r);

    // The holes to count as left out: one for each line, one for each hole
    // of a body left out for a face it holds somewhere, and one for each
    // such face, which may have been a hole of its own.
    size_t holes() const { return lines_filed_ + held_by_body_ + unplaced_; }

private:
    line_index<bool> lines_;
    size_t lines_filed_ = 0;
    std::unordered_set<size_t> bodies_;
    size_t unplaced_ = 0;
    size_t held_by_body_ = 0;
};

// The hole walls of the models' bodies; a face that cannot be read goes to
// `faults` instead.
registry read_walls(handle module, handle models, const host_types& types, unread& faults);

// The walls on each axis line, by their numbers in `r`, lines in the order
// their first walls were met.
std::vector<std::vector<size_t>> walls_on_lines(const registry& r);

// The line of these walls (numbers in `r`), as the shared reading reads it:
// positions grow along the first wall's axis as the host gives it. Reads
// each wall's diameter and first circle.
camsteps::hole_line line_of(const std::vector<size_t>& walls, const registry& r, const camsteps::host_kinds& kinds);

// The entry of a wall, from the faces at its rims; with `facing`, only a
// face that faces that way counts. Every error reaches the caller: a rim
// passed over could turn the hole round.
std::optional<entry_found> entry_of(handle module, camsteps::hole_line& line, camsteps::wall& w, const registry& r,
                                    const std::optional<vec3>& facing = std::nullopt);

// The entry at a hole's end `s` (+1 the line's high end), or none when it
// does not open there: the end's outer rim tells first (a floor or a point
// there closes it), then the far rims of a round or cone there, then the
// wall's other rims. Errors reach the caller.
std::optional<entry_found> opening_at(handle module, camsteps::hole_line& line, camsteps::wall& w,
                                      camsteps::end_sign s, const registry& r);

// A hole as entered from one side: its entry, the end it is entered at,
// and the walk from there.
struct side {
    entry_found entry;
    camsteps::end_sign end;
    camsteps::side_walk walk;
};

// A hole as first read: the side it is first entered from and, of a hole
// that goes on past the widening that side's walk stopped at, the rest of
// it entered from the other end when that end opens, a hole of its own.
struct hole_reading {
    bool stepped = false;
    std::optional<side> near;  // none: no end of it was found to open
    std::optional<side> beyond;

    bool goes_on() const { return near && near->walk.goes_on(); }
};

// The end of a line along the setup's z axis (`setup_z`, of unit length)
// that faces the setup's top; none for a line at an angle to it.
std::optional<camsteps::end_sign> top_end(const camsteps::hole_line& line, const vec3& setup_z);

// The hole of these walls as first entered. A hole along the setup's z
// axis (`setup_z`) whose top opens is entered there, as along
// the setup's axis, whichever end the host's rims tell first or is wider.
// Errors reach the caller.
hole_reading read_hole(handle module, camsteps::hole_line& line, camsteps::hole_walls& hole, const registry& r,
                       const vec3& setup_z);

// The side a hole of one diameter blocked where it was first entered is
// entered from instead: a face at its other end that faces away. None when
// it has no other open end.
std::optional<side> far_side(handle module, camsteps::hole_line& line, camsteps::hole_walls& hole,
                             const hole_reading& reading, const registry& r);


// The face that gives the tool axis of the hole entered from `s`: a plane
// whose normal lies along the hole's axis, out of the mouth. The face that
// told the side when it is one; else the face the hole opens in, met past
// the round or cone of the mouth; else the face that told the side, which
// the builders do not take. Errors of the host reach the caller.
object axis_face(camsteps::hole_line& line, camsteps::hole_walls& hole, const side& s);

// The record of the hole entered from `s`, its faces `faces` (the walk's
// kept faces): the nine keys of every hole record, then the entry. A side of
// a hole that goes on past a groove (`stops_at_groove`) says so: no tool may
// reach it through the groove from the hole's other end.
object write_record_with_entry(const side& s, const std::vector<object>& faces,
                               const std::optional<camsteps::thread_match>& thread, handle direction,
                               handle orientation_face, bool stops_at_groove);

}  // namespace multi_axis::analysis
