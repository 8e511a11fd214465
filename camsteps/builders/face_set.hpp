// Faces by identity. The run's builders are handed the very face objects of
// its hole records and note those very objects, so a face is found again
// without asking the host anything. A set holds no reference: the notes and
// records that hold the faces outlive every set made of them.
#pragma once

#include "pyglue/pyglue.hpp"

#include <unordered_set>
#include <vector>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

class face_set {
public:
    face_set() = default;
    explicit face_set(const std::vector<object>& faces);

    // Every face of an iterable of faces.
    void add(handle faces);
    bool holds(handle face) const { return faces_.count(face.ptr()) > 0; }
    // Whether every face of `faces` is held; None, which stands for no face
    // (a tilted hole given no tap face), is passed over.
    bool holds_all(handle faces) const;
    // Whether a face of `faces` is held.
    bool holds_any(handle faces) const;

private:
    std::unordered_set<const void*> faces_;
};

}  // namespace camsteps
