// Steps every operation builder takes, along the setup's axis and along a
// tilted direction alike: tool queries, operation inputs, parameter writes,
// heights from the machine settings.
#pragma once

#include "pyglue/pyglue.hpp"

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

// Sign of a diameter in drill and bore names; chamfer names and warnings use
// the letter ø instead.
inline constexpr const char* DIAMETER_SIGN = "\u2300";
inline constexpr const char* LETTER_O_SLASH = "\u00f8";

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

// adsk.core.ObjectCollection.create()
object new_collection();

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
    // What a search found: an item, or none; and whether it stopped at a
    // tool it could not read. A tool that may be the right one is never
    // passed over for the next.
    template <class Item>
    struct found {
        const Item* item = nullptr;
        bool unread = false;
    };
    // Of `preferred` (each with its `tool`, best first), the first that was
    // asked for.
    template <class Item>
    found<Item> search(const std::vector<Item>& preferred) const {
        for (const Item& item : preferred) {
            const fit f = fit_of(item.tool);
            if (f == fit::asked) return {&item, false};
            if (f == fit::unread) return {nullptr, true};
        }
        return {};
    }
    // The tool of the first result that was asked for, found as search
    // finds it (the first result itself when the host kept every
    // criterion), or an empty object; unread as well when the host gave no
    // list of results.
    struct found_tool {
        object tool;
        bool unread = false;
    };
    found_tool find_first() const;
    // The same, passing over a tool whose diameter reads as one no tool can
    // have; one whose diameter cannot be read is taken as find_first takes
    // it, for its width is not known to be wrong.
    found_tool find_first_of_some_width() const;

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

// input.tool = tool, read back: a host can drop the write without a word.
// An error of the write itself propagates.
bool set_tool(handle input, handle tool);

// params.itemByName(name).expression = expression, the parameter being
// required: a missing one fails as the host's None would.
void write(handle params, const char* name, std::string_view expression);
// The same when the parameter exists; tells whether it did.
bool write_if_present(handle params, const char* name, std::string_view expression);

// A write that decides what an operation does (its cycle, thread pitch,
// tool axis or faces), read back, since a host can drop a write without a
// word. It is taken when what reads back means what was written (see
// means_the_same): the host may spell it its own way. An error of the
// write itself propagates (see refusing_errors).
enum class checked_write { taken, missing, dropped, refused };
checked_write write_checked(handle params, const char* name, std::string_view expression);
// The same for a selection: taken when every face given is among the faces
// read back, in whatever order, whatever faces the host added, and once for
// a face given twice.
checked_write select_checked(handle params, const char* name, handle faces);
// Whether every item of `given` is one of `read_back` (both iterables): by
// identity first, and by the interpreter's equality only for what identity
// did not find, so that a selection the host gives back as it was given
// costs no comparison at all. New objects in the order given or in reverse
// cost about one comparison each; in another order about two host calls
// each, the faces paired by their entity tokens, and what no token pairs a
// bounded number of comparisons, past which the selection counts as not
// taken.
bool holds_every(handle read_back, handle given);
// A checked write whose ordinary errors count as `refused`.
template <class Write>
checked_write refusing_errors(Write&& write) {
    checked_write outcome = checked_write::refused;
    pyglue::guard(pyglue::catches::ordinary_errors, [&] { outcome = write(); }, [](const pyglue::python_error&) {});
    return outcome;
}

// input.displayName = name, read back: an operation or folder the host
// left under its default name ("Drill3", "Folder4") is not the one the
// user is told of. A dropped write is tried once more; false when it still
// does not read back.
bool name_input(handle input, const std::string& name);

// Clearance and retract heights from the machine settings, measured from
// the stock top. Silent on any failure: the template's heights stay.
void apply_heights_from_settings(handle operation);

// folder_ops.add(input); a created operation gets its heights. Gives the
// operation, or an empty object.
object create_operation(handle folder_ops, handle input);
// The same, the created operation joining `result`.
object add_operation(handle folder_ops, handle input, handle result);

}  // namespace camsteps
