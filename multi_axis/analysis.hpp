// What the files of the analysis in every direction share. The analysis
// finds the holes of the setup's models in every direction and describes
// each as a hole record with its entry direction and the face that gave it:
// - analysis_walls.cpp reads the faces: the hole walls of the bodies;
// - analysis_unread.cpp keeps the books of what the host could not read;
// - analysis_join.cpp joins the walls into holes;
// - analysis_ends.cpp finds the end a hole opens at and orders its walls
//   from there;
// - analysis_far_side.cpp finds the other mouth of a hole blocked at one;
// - analysis_grooves.cpp finds what of a hole that goes on past a groove
//   no end's record reaches;
// - analysis_records.cpp writes the records;
// - analysis.cpp reads one hole after another and counts what it leaves out.
#pragma once

#include "multi_axis.hpp"

#include "camsteps/notes.hpp"
#include "camsteps/reach.hpp"
#include "camsteps/records.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace multi_axis::analysis {

// Segment diameters (cm) closer than this are one diameter, as the segment
// walk takes them.
inline constexpr double same_diameter_cm = 1e-05;

// The host's constants one analysis compares with, read once.
struct host_types {
    object cylinder_surface;
    object plane_surface;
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
    object token;
    std::vector<std::vector<neighbour>> rim_faces;  // per circle: the faces meeting there
};

// Candidates in the order bodies and faces were visited; a face reached
// twice (equal tokens) counts once and keeps the later reading.
struct registry {
    std::vector<candidate> walls;
    std::unordered_map<std::string, size_t> index_of;
    std::unordered_set<std::string> tokens;

    void add(candidate c);
};

// What the host could not read, and so the holes the analysis cannot
// describe for certain: a hole missing one of its walls or floors would be
// a different hole. Every hole on the axis line of a wall or floor that
// could not be read is left out, and every hole of a body in which such a
// face could not even be placed.
class unread {
public:
    void line(const axis_line& l);
    void unplaced(size_t body);
    bool any() const { return lines_filed_ > 0 || unplaced_ > 0; }

    // Whether the hole of these walls cannot be described for certain.
    bool holds(const std::vector<size_t>& hole, const registry& r);

    // The holes to count as left out: one for each line (the pieces of
    // one hole a failed join left apart are one hole), one for each hole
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

// The walls of each hole, by their numbers in `r`. Fills each wall's
// `rim_faces`; what cannot be read goes to `faults`.
std::vector<std::vector<size_t>> join_into_holes(registry& r, const host_types& types, unread& faults);

// The entry of a wall, from the faces at its rims; with `facing`, only a
// face that faces that way counts. Every error reaches the caller: a rim
// passed over could turn the hole round.
std::optional<entry_found> entry_of(handle module, const candidate& wall, const registry& r,
                                    const std::optional<vec3>& facing = std::nullopt);

// One wall of a hole, placed along the hole's axis.
struct piece {
    size_t wall;
    double diameter_cm;  // rounded as the segment walk compares them
    // Its circles' centres, read for this hole alone (the reach test moves
    // the one it starts at), and their depths along the hole's axis: of a
    // hole of one diameter the first circle's only.
    std::vector<object> centres;
    std::vector<double> depths;
    double depth = 0;  // where it lies: the middle of its circles
};

// An end of a stepped hole: its outermost wall and that wall's outer rim.
struct hole_end {
    double sign;   // +1: the end the hole's axis, as the host gives it, points to
    vec3 outward;  // the way out of the hole there
    size_t piece;  // in the pieces along the axis
    size_t rim;
};

// A hole as entered from one side: its entry, the mouth the reach test
// starts at, and the segments the walk keeps from there.
struct side {
    entry_found entry;
    object mouth;  // a point of this hole's own: the reach test moves it
    std::vector<object> faces;
    std::vector<double> diameters_cm;
    // The pieces the walk passed before the widening it stopped at: all of
    // them when it stopped at none.
    size_t reached = 0;
};

// The side the walls `order` are entered from, walked from its first wall:
// it keeps narrowing segments and stops at a widening.
side walked(const std::vector<piece>& order, const registry& r, entry_found entry, object mouth);

// The pieces from the end `sign` points to (+1 along the hole's axis).
std::vector<piece> ordered(std::vector<piece> pieces, double sign);

// A hole as first read: its pieces along the axis the host gives, and the
// side it is first entered from.
struct hole_reading {
    std::vector<piece> order;
    bool stepped;
    std::optional<side> near;  // none: no end of it was found to open
    // Of a hole that goes on past the widening the near side's walk stopped
    // at (a groove, a relief): its diameters from the near end, and the
    // rest of it entered from the other end when that end opens, a hole of
    // its own. Empty and none for every other hole.
    std::vector<double> from_near_cm;
    std::optional<side> beyond;

    bool goes_on() const { return !from_near_cm.empty(); }
};

// The hole of these walls as first entered. Errors reach the caller.
hole_reading read_hole(handle module, const std::vector<size_t>& hole, const registry& r);

// The entry at a stepped hole's end, or none when it does not open there.
std::optional<entry_found> opening_at(handle module, const hole_end& end, const std::vector<piece>& pieces,
                                      const registry& r);

// The side a hole of one diameter blocked where it was first entered is
// entered from instead: a face at its other end that faces away. None when
// it has no other open end.
std::optional<side> far_side(handle module, const hole_reading& reading, const registry& r);

// What became of one side of a hole that goes on past a groove: made (its
// line free), told (it could not be tested, and the run counts it), or
// neither (blocked, or no side there).
enum class side_fate { made, told, dropped };

// The groove and the segment below it, in cm, that no side's record
// reaches, seen from a side that was made: none when no side was made or
// the groove has nothing narrower beyond it before the other side's
// segments (an undercut, which ends the hole).
struct uncut_below {
    double groove_cm;
    double below_cm;
};
std::optional<uncut_below> uncut_below_groove(const hole_reading& reading, side_fate near, side_fate beyond);

// The record of the hole entered from `s`: the nine keys of every hole
// record, then the entry. A side of a hole that goes on past a groove
// (`stops_at_groove`) says so: no tool may reach it through the groove from
// the hole's other end.
object write_record_with_entry(const side& s, const std::optional<camsteps::thread_match>& thread,
                               handle direction, bool stops_at_groove);

}  // namespace multi_axis::analysis
