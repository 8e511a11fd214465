// The report's words for what a run's notes hold: the one place that
// spells them, so that every report of holes (the run's last message, the
// Hole Searcher) says one fact in one way.
#pragma once

#include "camsteps/report/notes.hpp"
#include "camsteps/report/sizes.hpp"

#include <string>
#include <vector>

namespace camsteps {

// One line per kind and what makes it read apart (notes that read alike
// are counted together, or said once): the holes left out first, then the
// grooves, then every other line in the order first told. A kind without
// a spelling says nothing.
std::vector<std::string> report_lines(handle notes, const size_spelling& sizes);
// The same, each line after a line break, to follow a message's first line.
std::string report_text(handle notes, const size_spelling& sizes);

}  // namespace camsteps
