// What the hole analyses along the setup's axis and in every direction
// share: the bodies of the setup's models, and whether a tool reaches a
// hole's mouth along a straight line (a ray from just beyond the mouth that
// must meet no face).
#pragma once

#include "pyglue/pyglue.hpp"

#include <array>
#include <functional>
#include <vector>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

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
//   their placement, anything else passed over (an iterable or empty);
// - `obstacles`, only when a true value: as `placed`, each occurrence
//   followed at once by its direct child occurrences.
struct ray_targets {
    handle bodies;
    handle placed;
    handle obstacles;
};

// The host classes and constants a reach test uses, read once for all the
// holes of one analysis.
class reach_test {
public:
    explicit reach_test(handle adsk);

    // True when a ray from 0.01 cm beyond `mouth` along the normalised
    // direction meets no face of the targets; it stops at the first hit. A
    // test that cannot be made counts as free: it must not hide a hole.
    bool line_is_free(handle mouth, const direction_components& direction, const ray_targets& targets) const;

    struct ray {
        object start;
        object direction;
    };

private:
    bool free_of(handle mouth, const direction_components& direction, const ray_targets& targets) const;
    bool met(handle component, const ray& r) const;
    bool placed_target_met(handle target, const ray& r) const;

    object vector_create_;
    object face_type_;
    object body_class_;
    object occurrence_class_;
};

}  // namespace camsteps
