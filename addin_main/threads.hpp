// How the tapping and thread-milling builders read a tapped hole's thread.
#pragma once

#include "pyglue/pyglue.hpp"

#include <string>

namespace addin {

struct thread_size {
    std::string designation;
    double nominal_cm;
    double pitch_cm;
};

// The designation's own number when it states one ("M8x1.25"), else the
// thread row's nominal diameter; the pitch from the row.
thread_size thread_size_of(pyglue::handle designation, pyglue::handle row);

}  // namespace addin
