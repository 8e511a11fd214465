// Steps every operation builder takes, along the setup's axis and along a
// tilted direction alike: tool queries, operation inputs, parameter writes,
// heights from the machine settings.
#pragma once

#include "pyglue/pyglue.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

// Sign of a diameter in drill and bore names; chamfer names and warnings use
// the letter ø instead.
inline constexpr const char* DIAMETER_SIGN = "\u2300";
inline constexpr const char* LETTER_O_SLASH = "\u00f8";

// A tool and the diameter (cm) to treat as its own; no tool is None (or
// another false value) with 0.
struct tool_choice {
    object tool;
    object diameter_cm;
};

// adsk.core.ObjectCollection.create()
object new_collection();

struct criterion {
    const char* name;
    object value;  // a ValueInput
};
object text_value(std::string_view text);  // ValueInput.createByString
object real_value(double value);            // ValueInput.createByReal
// One query on the library with the criteria in order; the host's results.
object query_tools(handle library, std::initializer_list<criterion> criteria);
// The first result's tool, or an empty object when the query found nothing.
object first_tool(handle results);

// input.tool = tool, read back: a host can drop the write without a word.
// An error of the write itself propagates.
bool set_tool(handle input, handle tool);

// params.itemByName(name).expression = expression, the parameter being
// required: a missing one fails as the host's None would.
void write(handle params, const char* name, std::string_view expression);
// The same when the parameter exists; tells whether it did.
bool write_if_present(handle params, const char* name, std::string_view expression);
// params.itemByName(name).value.value = faces
void select_faces(handle params, const char* name, handle faces);

// A write that decides what an operation does (its cycle, thread pitch or
// tool axis), read back, since a host can drop a write without a word.
// An error of the write itself propagates (see refusing_errors).
enum class checked_write { taken, missing, dropped, refused };
checked_write write_checked(handle params, const char* name, std::string_view expression);
// The same for a selection: it must read back as a list that holds the
// given faces' count.
checked_write select_checked(handle params, const char* name, handle faces);
// A checked write whose ordinary errors count as `refused`.
template <class Write>
checked_write refusing_errors(Write&& write) {
    checked_write outcome = checked_write::refused;
    pyglue::guard(pyglue::catches::ordinary_errors, [&] { outcome = write(); }, [](const pyglue::python_error&) {});
    return outcome;
}

// Clearance and retract heights from the machine settings, measured from
// the stock top. Silent on any failure: the template's heights stay.
void apply_heights_from_settings(handle operation);

// folder_ops.add(input); a created operation gets its heights. Gives the
// operation, or an empty object.
object create_operation(handle folder_ops, handle input);
// The same, the created operation joining `result`.
object add_operation(handle folder_ops, handle input, handle result);

}  // namespace camsteps
