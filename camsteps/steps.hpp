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

// An operation input of `strategy` made by the setup's own collection, with
// its tool and name set.
object new_input(handle setup_operations, const char* strategy, handle tool, const std::string& name);

// params.itemByName(name).expression = expression, the parameter being
// required: a missing one fails as the host's None would.
void write(handle params, const char* name, std::string_view expression);
// The same when the parameter exists; tells whether it did.
bool write_if_present(handle params, const char* name, std::string_view expression);
// params.itemByName(name).value.value = faces
void select_faces(handle params, const char* name, handle faces);

// Clearance and retract heights from the machine settings, measured from
// the stock top. Silent on any failure: the template's heights stay.
void apply_heights_from_settings(handle operation);

// folder_ops.add(input); a created operation gets its heights and joins
// `result`. Gives the operation, or an empty object.
object add_operation(handle folder_ops, handle input, handle result);

}  // namespace camsteps
