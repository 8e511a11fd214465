// One reading of the holes on one axis line, which both analyses make and
// turn into their records: the analysis along the setup's axis takes the
// end that faces the tool, the one in every direction each end it enters
// by. Each analysis finds the walls on a line its own way (by the rounded
// position of their axes in the setup's coordinates, or by their axis
// lines) and reads them as far as finding them needs; the reading asks the
// host the rest only where an answer needs it, and each thing once:
// - hole_reading.cpp: the walls in order along the line, their rims and
//   extent, and what lies between two neighbours (a shoulder of one body,
//   air, another body, or material, which parts them into holes);
// - hole_walk.cpp: the segment walk from an end: segments, the further faces
//   of each, whether a segment's drill may pass its bottom, and the groove
//   a hole goes on past;
// - hole_ends.cpp: each end's mouth (flat, rounded, chamfered, countersunk;
//   the face that tells the side, past a round's far rim), what stands in
//   front of it, and what lies beyond the far end: a floor, flat or pointed,
//   and the material behind it, or what a through exit rests on;
// - hole_notes.cpp: what the reading tells the builders and the report.
#pragma once

#include "camsteps/builders/drill_ends.hpp"
#include "camsteps/reading/geometry.hpp"
#include "camsteps/records/holes.hpp"
#include "camsteps/reading/line_rays.hpp"
#include "camsteps/reading/reach.hpp"

#include "pyglue/pyglue.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace camsteps {

// The host's kinds of surface and curve the reading tells apart, read once.
struct host_kinds {
    object cylinder, plane, cone, torus;  // SurfaceTypes
    object circle;                        // Curve3DTypes
    explicit host_kinds(handle adsk);
};

// How positions along a line are measured: a model point p lies at
// row . (p, 1), growing along `unit` (model space, of unit length).
struct line_frame {
    vec3 unit;
    std::array<double, 4> row;
    double at(const vec3& p) const { return row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3]; }
    // Where positions on a line through `p` along `unit` start: p's own.
    static line_frame along(const vec3& unit) { return {unit, {unit[0], unit[1], unit[2], 0.0}}; }
};

// A full circle of a wall, and what the host said of it once asked.
struct rim {
    object edge;
    object circle;
    vec3 centre{};
    double at = 0;  // along the line
    // The faces meeting there, walked once; the kind of surface of each and
    // their tokens, and a point on the rim, each read when first asked.
    std::optional<std::vector<object>> faces;
    std::vector<object> kinds;
    std::optional<std::vector<object>> tokens;
    object point;
};

// A hole's wall: an inward-facing cylinder face with a full circle, as the
// analysis that found it read it, and whatever the reading asks more.
struct wall {
    object face;
    object cylinder;
    vec3 axis{};  // the cylinder's, as the surface gives it, where the analysis read it
    double diameter_cm = 0;
    size_t body = 0;  // the number of its body among the models' bodies
    object token;     // its entity token, where the analysis read it
    // Its full circles as far as read, in the face's order: the first one
    // always. The rest are the circle edges already found, `circles`, then,
    // of a wall the analysis read only up to its first circle, those sought
    // on in its `edges` (`edge_count` of them) from `next_edge`.
    std::vector<rim> rims;
    std::vector<object> circles;
    object edges;
    long long edge_count = 0;
    long long next_edge = 0;
    // A point inside the face, model space; `inner_known` once all three of
    // its coordinates are.
    object inner_point;
    vec3 inner_xyz{};
    bool inner_known = false;
    std::optional<double> length_cm;  // from its area, once asked
    // Whether its body has a cone among its faces, as the analysis found
    // while it read them: only then is a countersink sought at an end no
    // question about the hole reads otherwise.
    bool cones_in_body = true;
};

// What lies between two neighbouring walls of one hole.
enum class between { step, air, other_body };

// One hole of a line: its walls, in the line's order from its high end
// (the end `unit` points to), and what lies between each wall and the next.
struct hole_walls {
    std::vector<size_t> walls;      // numbers in the line's walls
    std::vector<between> boundary;  // one fewer; read when first asked
    std::vector<bool> boundary_read;
};

// The ends of a hole: +1 the high end, -1 the low one.
using end_sign = int;

// The walls on one line, as one reading of them: each answer asked of the
// host once. Errors of the host reach the caller, which leaves out whatever
// it was reading.
class hole_line {
public:
    hole_line(std::vector<wall> walls, const line_frame& frame, const host_kinds& kinds);

    const line_frame& frame() const { return frame_; }
    // Whether the setup's models are one body: a face met where a hole
    // ends can then be no other body's but a fixture's. Unknown, as more.
    void set_bodies(size_t count) { bodies_ = count; }
    bool one_body() const { return bodies_ == 1; }
    const host_kinds& kinds() const { return kinds_; }
    std::vector<wall>& walls() { return walls_; }
    wall& at(size_t number) { return walls_[number]; }

    // The walls from the high end down: by their first circles, and where
    // two stand at one height, by a point inside each (faces on one axis do
    // not overlap, so that order is the faces' own).
    void order_from_high_end();

    // Reads the wall's next full circle, in the face's order: false when it
    // has no more.
    bool read_next_rim(wall& w);
    // Where a point inside the wall lies along the line.
    double inner_at(wall& w);
    // The faces meeting a rim, the kind of the `i`th, and their tokens.
    const std::vector<object>& faces_at(rim& r);
    handle kind_at(rim& r, size_t i);
    const std::vector<object>& tokens_at(rim& r);
    // Whether the rim's `i`th face is the wall `w` itself: by its token
    // where the analysis read the wall's, else by its kind.
    bool is_own(rim& r, size_t i, const wall& w);
    handle point_on(rim& r);
    // The wall's rim at end `s` (+1 its high rim, -1 its low one), read when
    // not yet known; none for a wall with one full circle only (its other
    // rim cut into arcs).
    rim* rim_at(wall& w, end_sign s);
    // Where the wall's rim at end `s` lies: known, or guessed from its
    // length (its area) until `exact`.
    double rim_position(wall& w, end_sign s, bool exact);

    // Casts the line through its first wall's first circle: false when it
    // could not be cast (nothing on the line is tested then).
    bool cast(line_rays& rays);
    // The cast's hits (none before a cast, or when it failed).
    line_hits* hits() { return hits_ ? &*hits_ : nullptr; }
    // Where the `index`th face `target` met lies along the line.
    double hit_at(size_t target, long long index) { return through_at_ + hits_->position(target, index); }

    // The holes of the line: walls that no material parts, told by the
    // line's cast; one hole of all walls without a cast.
    std::vector<hole_walls> holes();

    // What lies between the hole's `i`th wall and the next: one body's
    // shoulder, air, or another body.
    between boundary(hole_walls& hole, size_t i);

    // The most holes the walls may be when what parts them cannot be read:
    // each pair of neighbours not known to meet in a shoulder of one body
    // may be parted. The walls in order; a read that fails counts as a
    // parting.
    size_t holes_at_most();

private:
    std::vector<wall> walls_;
    line_frame frame_;
    const host_kinds& kinds_;
    std::optional<line_hits> hits_;
    double through_at_ = 0;
    size_t bodies_ = 0;
};

// One segment of a hole as a walk from an end keeps it: its wall, then the
// further faces of its diameter (the lower of two stacked plates, the other
// half of a split face, the far lug of a clevis), which every operation
// that makes the segment works on.
struct segment_read {
    std::vector<size_t> walls;  // line wall numbers, the kept face first
    double diameter_cm = 0;
    // Whether the drill may pass the segment's bottom: the last segment's
    // always; an upper one's where its bottom opens into air or onto
    // another body (the tip lands in the hole below, where the reading
    // tells the builders what lies there), never at a step of one body (a
    // counterbore's seat).
    bool through = false;
};

// A hole walked from one end: the segments kept, narrower and narrower,
// until a wider face stops the walk (a groove, a relief, an undercut).
struct side_walk {
    std::vector<segment_read> segments;
    std::vector<double> diameters_cm;  // of the segments, the walk's own list
    size_t reached = 0;                // the hole's walls passed from the end
    std::vector<double> along_cm;      // every wall's diameter from the end, as far as walked
    bool goes_on() const { return reached < along_cm.size(); }
    // The walk reached the hole's far end: what lies beyond it is its own.
    bool to_far_end = false;
};

// The hole's walls from end `s` (+1 the high end), walked; only the first
// `limit` of them when given (those beyond are another end's).
side_walk walk_from(hole_line& line, hole_walls& hole, end_sign s, std::optional<size_t> limit = std::nullopt);

// The hole's wall numbers from end `s`.
std::vector<size_t> walls_from(const hole_walls& hole, end_sign s);

// Whether the hole's walls are of more than one diameter.
bool is_stepped(hole_line& line, const hole_walls& hole);

// What became of one side of a hole that goes on past a widening: made
// (its line free), told (it could not be tested, and the run counts it), or
// neither (blocked, or no side there).
enum class side_fate { made, told, dropped };

// The groove and the segment below it, in cm, that no side's work reaches,
// seen from a side that was made: `near` the walk from the end first
// entered, `beyond` the rest walked from the other end (none when that end
// does not open). None when no side was made or the groove has nothing
// narrower beyond it before the other side's segments (an undercut, or a
// back counterbore, which ends the hole).
std::optional<groove_past> uncut_below_groove(const side_walk& near, side_fate near_fate, const side_walk* beyond,
                                              side_fate beyond_fate);

// The grooves and undercuts of a hole that goes on past a widening which
// no side's work cuts, each by its widest wall: the walls between the
// sides' walks (a side dropped covers none) wider than a wall before them.
// The walls of a side told are told with it.
std::vector<double> grooves_left(const side_walk& near, side_fate near_fate, const side_walk* beyond,
                                 side_fate beyond_fate);

// The part of a hole made from its other end (`part`, walked from there no
// further than where `made` begins) past the widening `made` stopped at.
part_past part_past_made(const side_walk& made, const side_walk& part);

// Whether a face meeting rim `r` faces along `toward` (a host vector)
// times `s`: its normal at the rim makes a dot product above `limit` with
// it. Walls
// (cylinders) are passed over; the rounds and cones met are added to
// `curved` when given: a round meets a wall square to its axis, and tells
// nothing there.
bool faces_toward(hole_line& line, rim& r, handle toward, end_sign s, double limit, std::vector<object>* curved);

// The far rims of a round or cone that meets a wall of `wall_cm`: its full
// circles wider than the wall, where it meets the face the hole opens in.
std::vector<rim> far_rims(hole_line& line, handle face, double wall_cm);

// A drawn countersink or chamfer at a mouth: the cone faces from the wall
// out, the diameter where the outermost meets the part's surface and where
// that lies along the line, and the included angle of the one at the wall.
// None when the mouth has no cone.
struct drawn_cone {
    std::vector<object> faces;
    double diameter_cm;
    double angle_deg;
    double surface_at = 0;
};
std::optional<drawn_cone> drawn_cone_at(hole_line& line, rim& mouth, const wall& w);
// The countersink drawn at the hole's end `s`: a cone at the end wall's
// rim there that widens to the part's surface (a drill's point narrows).
// None when there is none, the wall's body has no cone at all, or the
// line's cast finds the end closed.
std::optional<drawn_cone> countersink_at(hole_line& line, const hole_walls& hole, end_sign s);
// The countersink drawn at the hole's end `s` where a face closes that
// end within a point's depth (another body laid over the mouth): a mouth
// no tool reaches from either end of the hole. None as for countersink_at,
// or when nothing closes the end. Errors of the host reach the caller.
std::optional<drawn_cone> covered_countersink_at(hole_line& line, const hole_walls& hole, end_sign s);

// What limits a point sunk into the hole walked from end `s`, by depth
// below `surface_at` (where the line meets the part's surface there): each
// wall below the first segment, and the floor, or what lies below the exit.
// A drawn pointed bottom counts as flat where its cylinder ends. Errors of
// the host reach the caller.
point_limits point_limits_below(hole_line& line, const hole_walls& hole, const side_walk& side, end_sign s,
                                double surface_at);

// What stands on the line in front of the hole's mouth at end `s`, nearest
// it: a face beyond its rim there by more than the line of approach starts
// off it. A face met inside the mouth's wall (a cross hole's) stands nowhere
// in front. None when nothing does. Errors of the host reach the caller.
std::optional<blocker> stands_in_front(hole_line& line, const hole_walls& hole, end_sign s);

// Whether the line in front of the hole's mouth at end `s` is free:
// untested when the line could not be cast, a face could not be read, or
// the line meets none of the fixtures whose parts could not all be listed.
// Blocked, what blocks it in `by` when given.
reach reach_of_end(hole_line& line, const hole_walls& hole, end_sign s, blocker* by = nullptr);

// Whether a face closes the hole at end `s`: a floor, flat or a drill's
// point, met on the line at the end's rim or within a point's depth past
// it. Errors of the host reach the caller.
bool capped_at(hole_line& line, const hole_walls& hole, end_sign s);

// What lies beyond a hole's far end, walked from end `s` to its far end:
// the first face met there on the line (its own floor, flat or pointed, or
// what a through exit rests on or looks at across air), how far past the
// far end it lies, whether it is a fixture's or the hole's own floor, and
// how much material lies behind it along the line.
struct beyond_end {
    bool fixture = false;
    bool own = false;  // the hole's own floor: a face that closes its far rim, or its drawn point
    bool pointed = false;
    double gap_cm = 0;
    double behind_cm = 0;
};
// None when nothing lies within `reach_cm` of the far end, or only the
// hole's own floor with more than `reach_cm` of material behind it: every
// face met farther is left unread. A face at the far rim is told the
// hole's own floor or another body by the faces at that rim, unless the
// models are one body.
std::optional<beyond_end> beyond_far_end(hole_line& line, const hole_walls& hole, end_sign s, double reach_cm);

// Where the line first meets material past the hole's far end, walked from
// end `s`, and whether it is a fixture's; none when it meets nothing there.
struct material_met {
    double at;
    bool fixture;
};
std::optional<material_met> material_past(hole_line& line, const hole_walls& hole, end_sign s);

// Whether every face meeting the wall `w` at rim `r`, the wall aside, is
// planar: no cone or round whose far rim lies beyond it.
bool flat_at(hole_line& line, rim& r, const wall& w);

// A point's coordinates from the host.
vec3 xyz_of(handle point_or_vector);

// The placement a host Matrix3D gives, read cell by cell.
placement placement_of(handle matrix);

}  // namespace camsteps
