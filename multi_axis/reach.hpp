// The reach test of the 3+2 analysis: a ray from just outside a hole
// opening, along its entry direction, must meet no face of the setup's
// models and fixtures.
#pragma once

#include "multi_axis.hpp"

#include <vector>

namespace multi_axis {

// What a ray is cast against, each target resolved once: its component and,
// for a proxy body or an occurrence, the inverse placement that carries a
// ray into the component's space. A target that cannot be resolved ends
// every test that reaches it with "open".
class ray_targets {
public:
    ray_targets(handle module, handle models, handle obstacles);
    // True when no target is hit, or when the test cannot be made.
    bool open_along(handle top_center, handle direction_tuple) const;

private:
    struct target {
        object component;  // empty for an entry that is passed over
        object inverse;    // empty: cast in model space
        bool unreadable = false;
    };
    bool blocked(const target& t, handle start, handle direction) const;

    object vector_create_;
    object face_type_;
    std::vector<target> targets_;
    bool unreadable_ = false;
};

}  // namespace multi_axis
