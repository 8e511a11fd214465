/*
 * Keeps face objects by pointer identity, answering membership without holding a reference or
 * asking the host.
 */
#include "camsteps/builders/face_set.hpp"

namespace camsteps {

using namespace pyglue;

face_set::face_set(const std::vector<object>& faces) {
    for (const object& face : faces) faces_.insert(face.ptr());
}

void face_set::add(handle faces) {
    for (const object& face : iterate(faces)) faces_.insert(face.ptr());
}

bool face_set::holds_all(handle faces) const {
    // None entries are skipped, so an empty or all-None iterable counts as held.
    for (const object& face : iterate(faces))
        if (!face.is_none() && !holds(face)) return false;
    return true;
}

bool face_set::holds_any(handle faces) const {
    // An empty iterable gives false.
    for (const object& face : iterate(faces))
        if (holds(face)) return true;
    return false;
}

}  // namespace camsteps
