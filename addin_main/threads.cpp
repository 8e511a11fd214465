/*
 * Reads a thread in centimetres: the nominal from the designation when metric_nominal_mm finds
 * one, else row item 3; the pitch from item 4.
 */
#include "threads.hpp"

#include "camsteps/holes.hpp"

namespace addin {

using namespace pyglue;

thread_size thread_size_of(handle designation, handle row) {
    std::string text = to_string(designation);
    const auto stated_mm = camsteps::metric_nominal_mm(text);
    const double nominal_mm = stated_mm ? *stated_mm : to_double(get_index(row, 3));
    return {std::move(text), nominal_mm / 10.0, to_double(get_index(row, 4)) / 10.0};
}

}  // namespace addin
