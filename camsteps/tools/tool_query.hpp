// Tool searches of the user's library: a query and what it asked, the tools
// of its results read as the searches read them, and the one search by
// diameter every choice of a drill, end mill or thread mill makes.
#pragma once

#include "pyglue/pyglue.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

// A tool and the diameter (cm) to treat as its own. No tool is None (or
// another false value) with 0 when the library has none that would do, and
// with None when the search stopped at a tool it could not read, which may
// have been the one: work left out then is told, for the library may well
// hold its tool.
struct tool_choice {
    object tool;
    object diameter_cm;
    bool unread() const { return diameter_cm && diameter_cm.is_none(); }
    // No tool: the search stopped at one it could not read.
    static tool_choice unread_search();
};

// A drill within this much of a size makes a hole of that size (cm: 0.01 mm).
// Drills are catalogued in mm and in fractions of an inch to four decimals,
// so a drill and the size a model or a table gives for it rarely agree to
// the last digit; no machinist tells 0.01 mm apart on a drilled hole.
inline constexpr double same_drill_size_cm = 0.001;

// What a tool query asks of one tool parameter: a text, or a number in the
// parameter's internal unit (cm for lengths).
struct criterion {
    const char* name;
    std::variant<std::string_view, double> value;
};

// Numbers the host's query compares match within this much, in the
// parameter's internal unit: a diameter computed as 0.7 / 10 finds the tool
// of 0.07 cm.
inline constexpr double query_tolerance = 1e-9;

// How far a drill of `drill_cm` lies off `size_cm`, and whether that is
// within `same_drill_size_cm` (6.59 mm is 6.60 mm's, whatever the last bit).
inline double drill_off_cm(double drill_cm, double size_cm) { return std::abs(drill_cm - size_cm); }
inline bool drill_of_size(double drill_cm, double size_cm) {
    return drill_off_cm(drill_cm, size_cm) <= same_drill_size_cm + query_tolerance;
}

// A tool of a query's results with its diameter: as the tool gives it, and
// as a number (cm).
struct sized_tool {
    object tool;
    object diameter_cm;
    double cm;
};
// Orders of preference among sized tools.
inline bool widest_first(const sized_tool& a, const sized_tool& b) { return a.cm > b.cm; }
inline bool narrowest_first(const sized_tool& a, const sized_tool& b) { return a.cm < b.cm; }

// What a search by diameter found: a tool, or none; and whether it stopped
// at a tool it could not read, which may have been the one wanted.
struct sized_found {
    std::optional<sized_tool> tool;
    bool unread = false;
};

// One query on the library with the criteria in order, and what it asked.
// Adding a criterion can fail quietly (the host gives nothing, or a host
// version ignores it), and the query then finds more than was asked, the
// whole library at worst: a tool is taken from its results only when it is
// what was asked.
class tool_query {
public:
    tool_query(handle library, std::initializer_list<criterion> criteria);

    // What a tool is to the query: what it asked for; another tool (its
    // parameters read, and one not as asked); or unread (a read gave
    // nothing, so it may well be the tool asked for).
    enum class fit { asked, other, unread };

    // The host's results, in its order.
    const object& results() const { return results_; }
    // Texts must be equal, numbers within `query_tolerance`. No tool, or a
    // tool without a parameter asked about, is unread.
    fit fit_of(handle tool) const;

    // The tool of the first result that was asked for (the first result
    // itself when the host kept every criterion), or an empty object;
    // unread as well when the host gave no list of results. A tool that
    // may be the right one is never passed over for the next.
    struct found_tool {
        object tool;
        bool unread = false;
    };
    found_tool find_first() const;
    // The same, passing over a tool whose diameter reads as one no tool can
    // have; one whose diameter cannot be read is taken as find_first takes
    // it, for its width is not known to be wrong.
    found_tool find_first_of_some_width() const;

    // The results' tools that can be chosen on their diameters, in the
    // host's order, each with its diameter; none when the host gave no list
    // of results, or a tool or diameter that comes back as nothing. Such a
    // tool may well be the one a search wants: passing over it would take
    // another in its place (a smaller end mill, a smaller drill), so the
    // search finds nothing rather than something else. A diameter read as
    // no size a tool can have (0 or less, not a number) leaves its tool out
    // of every choice.
    std::optional<std::vector<sized_tool>> sized_tools() const;
    // Of `tools`, those that `fits`, in the order `before` gives them (the
    // first of equals first), the first that was asked for.
    template <class Fits, class Before>
    sized_found choose(const std::vector<sized_tool>& tools, Fits&& fits, Before&& before) const {
        std::vector<sized_tool> preferred;
        for (const sized_tool& t : tools)
            if (fits(t)) preferred.push_back(t);
        std::stable_sort(preferred.begin(), preferred.end(), std::forward<Before>(before));
        for (sized_tool& t : preferred) {
            const fit f = fit_of(t.tool);
            if (f == fit::asked) return {std::move(t), false};
            if (f == fit::unread) return {std::nullopt, true};
        }
        return {};
    }

private:
    template <class Takes>
    found_tool first_that(Takes&& takes) const;

    std::vector<criterion> criteria_;
    object results_;
};

// A tool's diameter (cm) as the tool gives it; an empty object when the
// tool, its parameters or its diameter come back as nothing, which a search
// takes as a tool it could not read.
object diameter_given(handle tool);
// A tool's point angle (radians) as the tool gives it; an empty object
// when it gives none. The host's errors reach the caller.
object point_angle_given(handle tool);
// A diameter given as one a tool can have: a finite number above 0 (cm).
// A tool with any other takes part in no choice; it is no unread tool, for
// what was read is known not to fit.
std::optional<double> usable_diameter_cm(handle diameter);

// A tool of the library that the searches choose on its diameter, whose
// parameters can be read but not its diameter: a search that meets it stops
// there, so the library, not the host, is what the user can mend. Named as
// the user knows it: its description, else its product id (empty when it
// has neither).
struct unsized_tool {
    std::string kind;   // its tool_type
    std::string label;  // its description or product id
};
// One query of the whole library, in its order.
std::vector<unsized_tool> tools_without_diameter(handle library);

}  // namespace camsteps
