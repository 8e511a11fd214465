// What a run's notes list says of the holes and work it left out, for the
// pages outside this module that report on holes: they show the run's own
// words rather than a copy of them.
#include "addin.hpp"

#include "camsteps/report/report.hpp"

namespace addin {

using namespace pyglue;

object notes_report(handle module, const arguments<1>& args) {
    const auto [notes] = args;
    object lines = new_list();
    // Sizes as the holes along the setup's axis name them.
    const camsteps::size_spelling sizes(global(module, "adsk"), camsteps::inch_style::decimal_in);
    for (const std::string& line : camsteps::report_lines(notes, sizes)) append(lines, string(line));
    return lines;
}

}  // namespace addin
