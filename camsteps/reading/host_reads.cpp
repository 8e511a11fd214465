/*
 * Reads the kind a face or edge holds under a named member, raises when the host gives None, and
 * tests that kind against a wanted one.
 */
#include "camsteps/reading/host_reads.hpp"

#include <stdexcept>
#include <string>

namespace camsteps {

using namespace pyglue;

object type_given(handle geometry, name type_member) {
    object type = geometry.attr(type_member);
    if (type.is_none()) throw std::runtime_error(std::string("the host gave no ") + type_member.text());
    return type;
}

bool is_of_type(handle geometry, name type_member, handle wanted) {
    return equal(type_given(geometry, type_member), wanted);
}

}  // namespace camsteps
