// What a run's notes list says of the holes and work it left out, for the
// pages outside this module that report on holes: they show the run's own
// words rather than a copy of them.
#include "addin.hpp"

#include "camsteps/notes.hpp"

namespace addin {

using namespace pyglue;

object notes_report(handle, const arguments<1>& args) {
    const auto [notes] = args;
    object lines = new_list();
    for (const std::string& line : camsteps::notes_lines(notes)) append(lines, string(line));
    return lines;
}

}  // namespace addin
