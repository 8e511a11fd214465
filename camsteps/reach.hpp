// What the hole analyses along the setup's axis and in every direction
// share: the bodies of the setup's models, and whether a tool reaches a
// hole's mouth along a straight line (a ray from just beyond the mouth that
// must meet no face).
#pragma once

#include "pyglue/pyglue.hpp"

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

// A host operation that changes its point, vector or matrix in place. The
// host answers whether it worked; one that did not leaves the object as it
// was, which must not pass for the moved point or the turned vector.
template <class... Args>
void in_place(handle target, pyglue::name operation, Args&&... args) {
    if (!target.call_method(operation, std::forward<Args>(args)...).truthy())
        throw std::runtime_error(std::string("the host's ") + operation.text() + " did not take effect");
}

// The bodies of `models` in order: a body as it is; an occurrence by the
// bodies of its assembly-context proxy (nothing when the host gives none),
// or by its own bodies when asking for the proxy fails. Other entries are
// passed over; errors outside the proxy request reach the caller.
std::vector<object> gather_bodies(handle adsk, handle models);

// The three components of a direction of approach, read inside the test's
// guard: a vector's x, y, z, or a direction tuple unpacked.
using direction_components = std::function<std::array<object, 3>()>;

// What a ray is cast against, in this order:
// - `bodies`: each body's own component, searched in model space as the ray
//   lies (an iterable, or an empty handle for none);
// - `placed`: bodies through their assembly context, occurrences through
//   their placement, entries of any other kind passed over (an iterable or
//   empty); an entry the host gives as None raises, since it may stand
//   over any hole;
// - `obstacles`, only when a true value: as `placed`, each occurrence
//   followed at once by its direct child occurrences.
struct ray_targets {
    handle bodies;
    handle placed;
    handle obstacles;
};

// What a ray is cast at: a component, searched in model space or, when
// `inverse` is set, through the inverse of the placement it lies in.
struct ray_target {
    object component;
    object inverse;
};

// What a reach test found: the line in front of a mouth is free, it meets
// a face, or the host could not answer (an error on the way).
enum class reach { free, blocked, untested };

// The host classes and constants a reach test uses, read once for all the
// holes of one analysis.
class reach_test {
public:
    explicit reach_test(handle adsk);

    // Whether a ray from 0.01 cm beyond `mouth` along the normalised
    // direction meets a face of the targets; it stops at the first hit.
    reach reach_along(handle mouth, const direction_components& direction, const ray_targets& targets) const;
    // The same where a test that cannot be made counts as free (the
    // Python-visible accessibility tests, which must not hide a hole).
    bool line_is_free(handle mouth, const direction_components& direction, const ray_targets& targets) const {
        return reach_along(mouth, direction, targets) != reach::blocked;
    }

    // A normalised direction and the step from a mouth to the ray's start.
    struct aim {
        object unit;
        object offset;
    };
    aim aim_along(const direction_components& direction) const;

    // The targets in the order they are searched, `placed` listed in full
    // before the obstacles; entries of other kinds are passed over, a None
    // one raises. An obstacle whose children cannot be listed sets
    // `complete` false: a ray that meets none of the targets may still meet
    // one of them.
    std::vector<ray_target> resolve(const ray_targets& targets, bool& complete) const;
    // The same, raising where the children cannot be listed.
    std::vector<ray_target> resolve(const ray_targets& targets) const;

    // Whether a ray from `start` along `direction` (both in the target's
    // coordinates) meets a face of the target's component.
    bool meets(const ray_target& target, handle start, handle direction) const;

private:
    reach search(handle mouth, const direction_components& direction, const ray_targets& targets) const;
    // `complete` none: an obstacle whose children cannot be listed raises;
    // otherwise they are passed over and `complete` is set false.
    std::vector<object> placed_of(const ray_targets& targets, bool* complete) const;
    std::vector<ray_target> resolve_listed(const ray_targets& targets, bool* complete) const;
    std::optional<ray_target> placed_target(handle target) const;
    bool placed_target_met(handle target, handle start, const aim& a) const;

    object vector_create_;
    object face_type_;
    object body_class_;
    object occurrence_class_;
};

// A face meeting a hole segment at one of its circular rims faces the tool
// when its normal there lies within 60 degrees of the tool axis.
constexpr double mouth_facing_limit = 0.5;

// Whether the hole segment opens towards a tool coming down `tool_axis` at
// its circular rim `edge`: a face meeting it there faces the tool. A
// cylinder (the segment itself, a neighbouring segment) never does.
// `cylinder_surface`: the host's SurfaceTypes.CylinderSurfaceType.
bool rim_faces_tool(handle edge, handle tool_axis, handle cylinder_surface);

// Whether a tool coming down `tool_axis` reaches a hole segment that was
// found otherwise: a rim of the segment faces the tool, and the line in
// front of that rim is free of the targets. The 3+2 run asks it of the
// holes its analysis found entered from below the setup, whose own tools
// come from above.
class opening_test {
public:
    // `axis`: the components of `tool_axis`, already read by the caller.
    opening_test(handle adsk, handle tool_axis, const std::array<double, 3>& axis, const ray_targets& targets);

    // free: a rim faces the tool and the line in front of it is free;
    // blocked: no rim faces the tool, or the line in front of the first one
    // that does meets a face; untested: that line could not be tested.
    // Errors reading the face or its rims reach the caller.
    reach reach_of(handle segment_face) const;

private:
    reach_test reach_;
    handle tool_axis_;
    direction_components direction_;
    ray_targets targets_;
    object circle_curve_;
    object cylinder_surface_;
};

// The reach tests of one analysis. What is the same for every hole of it
// (the targets' components and placements, and the ray of each direction)
// is asked of the host once, at the first hole that needs it. When asking
// fails, each hole is tested on its own, as `reach_test::reach_along` does.
class reach_plan {
public:
    // Directions are told apart by the bits of their components: equal
    // keys, equal components.
    using direction_key = std::array<double, 3>;

    reach_plan(const reach_test& test, const ray_targets& targets) : test_(test), targets_(targets) {}

    // As `reach_test::reach_along`. `mouth` is a point of the caller's own
    // for this hole alone: the test moves it to the ray's start.
    reach reach_along(handle mouth, const direction_key& key, const direction_components& direction);
    // The same from `start` itself, which is not moved: a point an earlier
    // test of this plan already moved to a ray's start. Untested when the
    // plan's targets or that direction's ray could not be set up.
    reach reach_from(handle start, const direction_key& key, const direction_components& direction);

private:
    // A direction's ray, and its direction in each placed target's coordinates
    // (empty for a target searched in model space).
    struct ray {
        reach_test::aim aim;
        std::vector<object> local_directions;
    };
    const std::vector<ray_target>* targets();
    const ray* ray_along(const direction_key& key, const direction_components& direction);
    reach search(handle mouth, const ray& r) const;
    reach search_from(handle start, const ray& r) const;

    const reach_test& test_;
    ray_targets targets_;
    enum class state { unasked, resolved, failed } state_ = state::unasked;
    std::vector<ray_target> resolved_;
    bool complete_ = true;
    std::vector<std::pair<direction_key, std::optional<ray>>> rays_;
};

}  // namespace camsteps
