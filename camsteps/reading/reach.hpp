// The bodies of the setup's models, and whether a tool reaches a hole's
// mouth along a straight line (a ray from just beyond the mouth that must
// meet no face), as the accessibility tests the analyses offer on their own
// make it. The analyses themselves cast one ray per hole's line
// (line_rays.hpp).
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
// bodies of its assembly-context proxy and of every occurrence below it
// (nothing when the host gives none), or by its own bodies and those below
// it when asking for the proxy fails. Other entries are passed over; errors
// outside the proxy request reach the caller. With `strict` (an analysis,
// which must not read a hole's neighbours as if a model were not there):
// an entry the host gives as None raises rather than being passed over, and
// an occurrence whose proxy the host gives as nothing gives its own bodies.
std::vector<object> gather_bodies(handle adsk, handle models, bool strict = false);

// The three components of a direction of approach, read inside the test's
// guard: a vector's x, y, z, or a direction tuple unpacked.
using direction_components = std::function<std::array<object, 3>()>;

// What a ray is cast against, in this order:
// - `placed`: bodies through their assembly context (a placed part's where
//   it stands), occurrences through their placement, entries of any other
//   kind passed over (an iterable or empty); an entry the host gives as
//   None raises, since it may stand over any hole;
// - `obstacles`, only when a true value: as `placed`, each occurrence
//   followed at once by its direct child occurrences.
struct ray_targets {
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

// What stands in front of a blocked mouth, nearest it: one of the setup's
// fixtures, or a body of the design (another part, a plate over it).
enum class blocker { fixture, body };

// What becomes of a hole entered at an end whose line is blocked, both
// modes alike:
// - an end at the setup's bottom (`from_below`) is the part turned over's,
//   whatever stands below it in this setup: told so, unless a body's face
//   closes it (`closed`: a plate laid against it), which leaves nothing to
//   tell there;
// - any other end that a body's face closes is no mouth: the hole opens, if
//   at all, at its other end;
// - else the hole is entered at its other end where it may be turned round
//   (`turns_round`: a hole of one diameter at an angle to the setup's axis,
//   which is then no loss), and told by what blocks it otherwise.
enum class when_blocked { told_from_below, closed_below, other_end, told_blocked };
constexpr when_blocked fate_when_blocked(bool from_below, bool closed, bool turns_round) {
    if (from_below) return closed ? when_blocked::closed_below : when_blocked::told_from_below;
    if (closed || turns_round) return when_blocked::other_end;
    return when_blocked::told_blocked;
}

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

private:
    // A normalised direction and the step from a mouth to the ray's start.
    struct aim {
        object unit;
        object offset;
    };
    aim aim_along(const direction_components& direction) const;
    // Whether a ray from `start` along `direction` (both in the target's
    // coordinates) meets a face of the target's component.
    bool meets(const ray_target& target, handle start, handle direction) const;
    reach search(handle mouth, const direction_components& direction, const ray_targets& targets) const;
    // The placed targets and the obstacles in the order they are searched,
    // each obstacle occurrence followed by its direct children; an obstacle
    // whose children cannot be listed sets `complete` false.
    std::vector<object> placed_of(const ray_targets& targets, bool& complete) const;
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

}  // namespace camsteps
