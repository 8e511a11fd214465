// What the run's notes tell a builder of the ends of the holes it is given,
// found by the very face objects of their records: the floor beyond a hole's
// far end, what lies below a segment's bottom that opens (another body, a
// fixture), and the cone or round drawn at its mouth, as the hole
// reading tells them; and how far above its bottom a hole's drill stopped,
// as the drilling builders tell it to the taps and thread mills that follow.
#pragma once

#include "camsteps/builders/drill_ends.hpp"
#include "camsteps/records/holes.hpp"
#include "camsteps/report/notes.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace camsteps {

class ends_told {
public:
    // What a builder asks of the notes; the rest is not read.
    enum wanted : unsigned { far_ends = 1, drill_stops = 2, mouths = 4 };

    // One pass over the run's notes; nothing without a list.
    ends_told(const run_notes& notes, unsigned what);

    // The floor behind the hole whose deepest face is `face`; none for a
    // drawn point, which is the drill's own shape.
    const hole_floor* floor_of(handle face) const;
    // What lies below the bottom of the segment whose face (a through
    // hole's: its last) is `face`, where it may stop a drill's point.
    const below_bottom* below(handle face) const;
    // The cone drawn at the mouth of the hole whose first face is `face`.
    const drawn_mouth* mouth_of(handle face) const;
    // What limits the edge break at the plain mouth of the hole whose first
    // face is `face`; none where nothing below does.
    const plain_mouth* plain_of(handle face) const;
    // The round drawn at the mouth of the hole whose first face is `face`.
    const rounded_mouth* round_of(handle face) const;
    // How far above its bottom the drill of the hole holding `face` left
    // its full diameter (cm); 0 when none was told.
    double drilled_short_cm(handle face) const;
    // `faces` by how far short of the bottom their drill stopped (cm),
    // those it did not first, each in the order given.
    groups_by<double, std::vector<object>> by_drill_stop(const std::vector<object>& faces) const;

    bool any_far_end() const { return !floors_.empty() || !below_.empty(); }
    bool any_mouth() const { return !mouths_.empty() || !rounds_.empty(); }

private:
    template <class Note>
    static const Note* find(const std::unordered_map<const void*, Note>& notes, handle face);

    std::unordered_map<const void*, hole_floor> floors_;
    std::unordered_map<const void*, below_bottom> below_;
    std::unordered_map<const void*, drawn_mouth> mouths_;
    std::unordered_map<const void*, rounded_mouth> rounds_;
    std::unordered_map<const void*, plain_mouth> plains_;
    std::unordered_map<const void*, double> short_cm_;
    std::vector<object> held_;  // the faces short_cm_ is keyed by, kept alive
};

// What a below-bottom note tells, in mm; walls that cannot be read are
// taken as the narrowest at the bottom.
room_below room_of(const below_bottom& below);

// What a plain-mouth note tells of the room below it; walls that cannot be
// read are taken as leaving no room.
point_limits limits_of(const plain_mouth& mouth);

// A bottom height `short_cm` above the hole's bottom, as an offset's
// expression: "1.983 mm".
std::string raised_text(double short_cm);

// The point angle (degrees) of `tool` as its library gives it, else
// `standard_deg`. The host's errors reach the caller.
double point_deg_of(handle tool, double standard_deg);

}  // namespace camsteps
