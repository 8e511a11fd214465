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
    // What no tool of a run cuts is a run's to tell: the searcher makes none.
    object of_holes = new_list();
    if (!notes.is_none())
        for (const object& note : iterate(notes))
            if (!camsteps::read_note<camsteps::groove_uncut>(note)) append(of_holes, note);
    for (const std::string& line : camsteps::report_lines(of_holes, sizes)) append(lines, string(line));
    return lines;
}

}  // namespace addin
