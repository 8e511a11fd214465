// Steps every operation builder takes, along the setup's axis and along a
// tilted direction alike: operation inputs, parameter writes read back,
// heights from the machine settings. The tool searches are tool_query.hpp's.
#pragma once

#include "pyglue/pyglue.hpp"
#include "camsteps/tools/tool_query.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

// Sign of a diameter in drill and bore names; chamfer names and warnings use
// the letter ø instead.
inline constexpr const char* DIAMETER_SIGN = "\u2300";
inline constexpr const char* LETTER_O_SLASH = "\u00f8";

// adsk.core.ObjectCollection.create()
object new_collection();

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
// `read_back`, when given, receives what the host gave back.
checked_write select_checked(handle params, const char* name, handle faces, object* read_back = nullptr);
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

// collection.add(operation), the host's answer read: false when it refused
// the operation, with a falsy answer or an ordinary error.
bool gather(handle collection, handle operation);
// A new adsk.core.ObjectCollection of `operations`, in order; an empty
// object when the host would not make it or refused one of them, since a
// request that leaves one out would generate less than it says.
object gathered(const std::vector<object>& operations);

}  // namespace camsteps
