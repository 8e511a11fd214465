// The holes a 3+2 run finds along the setup's axis that are entered from
// below (-Z). The setup-axis builders come from +Z, so they take such a
// hole only when it opens towards +Z as well (a through hole); one that
// opens only at the bottom waits for the part to be turned over, since the
// drill would otherwise go through the part to reach it; and never a side of
// a hole that goes on past a groove, made from its own end alone. A hole whose top
// rims or the line above them the host cannot tell of is left out too, but
// not for the part turned over: nothing says that would serve it.
#pragma once

#include "run_steps.hpp"

namespace command_ui {

// A new list of the records the setup-axis builders take, in the split's
// order; each hole left out is counted in `notes`. `wcs_holes`: the
// split's setup-axis records; `obstacles`: the fixtures the analysis was
// given.
object reachable_from_top(handle module, handle wcs_holes, const run_context& context, handle obstacles,
                          handle notes);

}  // namespace command_ui
