// What both hole analyses ask of the host alike: a kind the host must give,
// and a reading that counts only when the host answered all of it.
#pragma once

#include "pyglue/pyglue.hpp"

#include <utility>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

// The kind of a face's surface or an edge's curve (`type_member`:
// surfaceType, curveType). A kind the host gives as None is not known,
// which is not another kind: it raises.
object type_given(handle geometry, pyglue::name type_member);

// Whether that kind is `wanted`; raises as `type_given` does.
bool is_of_type(handle geometry, pyglue::name type_member, handle wanted);

// Runs `read`, which asks the host; tells whether the host answered all it
// was asked. A read that fails half-way leaves the caller to drop what it
// had read: a hole made of part of its faces would be another hole.
template <class Read>
bool read_whole(Read&& read) {
    bool whole = true;
    pyglue::guard(pyglue::catches::ordinary_errors, std::forward<Read>(read),
                  [&](const pyglue::python_error&) { whole = false; });
    return whole;
}

}  // namespace camsteps
