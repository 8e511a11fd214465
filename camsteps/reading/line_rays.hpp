// The ray both hole analyses cast along a hole's axis line. One cast, from
// far behind the line through it, meets every face that crosses the line:
// those beyond a mouth stand in the tool's way, one between two walls is
// material parting them, one beyond a hole's far end is its floor or what
// its exit rests on, and the next one behind it is where that material ends.
// Through holes with nothing in front or behind, the most common, meet
// nothing, and no hit is read.
//
// What stands in the way is every visible body of the design, where it
// stands (the design's root component searched in model space: a placed
// part, however nested, moved or turned, is met where it stands, and a root
// body meets a placed part's hole as it meets a root one's), and the setup's
// fixtures, each searched through its own placement.
#pragma once

#include "camsteps/reading/geometry.hpp"

#include "pyglue/pyglue.hpp"

#include <optional>
#include <vector>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

// The faces one cast met, per target, nearest the far start first; where
// each lies along the line is read from the host when first asked.
class line_hits {
public:
    struct target_hits {
        bool fixture;
        long long count;
        object faces;   // the host's collection of the faces met
        object points;  // where each was met, in the target's coordinates
        vec3 through;   // the line's point in those coordinates
        vec3 unit;      // its direction there
        bool reversed;  // cast against `unit`: the host's order runs back
        std::vector<std::optional<double>> at;
        long long host_index(long long index) const;
    };

    size_t targets() const { return targets_.size(); }
    // False when a fixture's parts could not all be listed: a line that meets
    // nothing may still meet one of them.
    bool complete() const { return complete_; }
    bool fixture(size_t target) const { return targets_[target].fixture; }
    long long count(size_t target) const { return targets_[target].count; }
    bool none() const;
    // How far along the line beyond its point the `index`th face was met.
    // Errors reach the caller.
    double position(size_t target, long long index);
    object face(size_t target, long long index) const;

private:
    friend class line_rays;
    std::vector<target_hits> targets_;
    bool complete_ = true;
};

class line_rays {
public:
    // `adsk`: the host package; `models`: the setup's models, the first of
    // which names the design; `obstacles`: the fixtures, or none.
    line_rays(handle adsk, handle models, handle obstacles);

    // The faces on the line through `through` along the unit `unit` (model
    // space); none when the line could not be cast (a host fault).
    // A cast's hits are read before the next cast is made.
    std::optional<line_hits> cast(const vec3& through, const vec3& unit);

private:
    struct target {
        object component;
        std::optional<placement> to_local;  // none: searched in model space
        bool fixture;
        object points;       // the hit points collection this target fills
        bool holds_points = false;
        // The host vector of each direction cast so far: a part's holes
        // lie along a few.
        std::vector<std::pair<vec3, object>> directions;
    };
    bool resolve();
    void resolve_once();
    // One target's faces on the line, cast along `unit` times `sense` from
    // far behind. Errors reach the caller.
    std::optional<line_hits::target_hits> cast_one(target& t, const vec3& through, const vec3& unit, double sense);
    void add_placed(handle entry, bool fixture);

    object adsk_;
    handle models_;
    handle obstacles_;
    object point_create_, vector_create_, collection_create_, face_type_, body_class_, occurrence_class_;
    enum class state { resolved, failed } state_ = state::failed;
    std::vector<target> targets_;
    bool complete_ = true;
};

}  // namespace camsteps
