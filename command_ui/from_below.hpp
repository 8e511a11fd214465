// The holes a 3+2 run finds along the setup's axis that are entered from
// below (-Z). The setup-axis builders come from +Z. The analysis enters a
// hole along the setup's axis from +Z wherever its top opens (a through
// hole, however the host lists its rims): what it enters from below opens
// only there, or is the wide end of a hole whose narrower part lies above
// it, which no tool from above passes, or a side of a hole that goes on past
// a groove, made from its own end alone. Each waits for the part to be
// turned over, and is told: the side past a groove under a part made from
// the top by the analysis' own line, which names its sizes.
#pragma once

#include "run_steps.hpp"

namespace command_ui {

// A new list of the records the setup-axis builders take, in the split's
// order; each hole left out is counted in `notes`. `wcs_holes`: the
// split's setup-axis records.
object reachable_from_top(const run_context& context, handle wcs_holes, handle notes);

}  // namespace command_ui
