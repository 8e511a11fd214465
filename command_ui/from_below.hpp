// The holes a 3+2 run finds along the setup's axis that are entered from
// below (-Z). The setup-axis builders come from +Z, so they take such a
// hole only when it opens towards +Z as well (a through hole); one that
// opens only at the bottom waits for the part to be turned over, since the
// drill would otherwise go through the part to reach it.
#pragma once

#include "run_steps.hpp"

#include <cstddef>

namespace command_ui {

struct setup_axis_holes {
    // A new list of the records the setup-axis builders take, in the
    // split's order.
    object from_top;
    // How many open only from below.
    size_t only_from_below = 0;
};

// `wcs_holes`: the split's setup-axis records; `obstacles`: the fixtures
// the analysis was given.
setup_axis_holes reachable_from_top(handle module, handle wcs_holes, const run_context& context, handle obstacles);

}  // namespace command_ui
