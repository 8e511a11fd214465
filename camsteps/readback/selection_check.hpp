// Whether a face selection the host gives back holds every face given: the
// check behind each selection the builders read back.
#pragma once

#include "pyglue/pyglue.hpp"

namespace camsteps {

using pyglue::handle;

// Whether every item of `given` is one of `read_back` (both iterables): by
// identity first, and by the interpreter's equality only for what identity
// did not find, so that a selection the host gives back as it was given
// costs no comparison at all. New objects in the order given or in reverse
// cost about one comparison each; in another order about two host calls
// each, the faces paired by their entity tokens, and what no token pairs a
// bounded number of comparisons, past which the selection counts as not
// taken.
bool holds_every(handle read_back, handle given);

}  // namespace camsteps
