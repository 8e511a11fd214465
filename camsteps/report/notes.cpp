/*
 * Turns note fields into Python items and back, tells a note tuple's kind by its name and length,
 * and answers the run's questions from the notes its list holds.
 */
#include "camsteps/report/notes.hpp"

#include "camsteps/builders/face_set.hpp"

#include <algorithm>

namespace camsteps {

using namespace pyglue;

namespace note_items {

object item(double value) { return number(value); }
object item(bool value) { return boolean(value); }
object item(const std::string& value) { return string(value); }
// An empty object is written as None, so the tuple keeps one item for each field.
object item(const object& value) { return value ? borrow(value) : borrow(none()); }

std::optional<double> read(handle item, const double*) {
    if (!is_real(item)) return std::nullopt;
    return to_double(item);
}

std::optional<bool> read(handle item, const bool*) {
    if (!is_bool(item)) return std::nullopt;
    return item.truthy();
}

std::optional<std::string> read(handle item, const std::string*) {
    if (!is_str(item)) return std::nullopt;
    return to_string(item);
}

// Any item reads as an object field, so this read is never empty.
std::optional<object> read(handle item, const object*) { return borrow(item); }

bool is_kind(handle note, std::string_view kind, Py_ssize_t fields) {
    // Index 0 holds the kind's name, so a note with three fields is a tuple of length 4.
    if (!is_tuple(note) || length(note) != fields + 1) return false;
    const object name = get_index(note, 0);
    return is_str(name) && to_string(name) == kind;
}

}  // namespace note_items

run_notes::run_notes(handle list) {
    // A None or empty handle leaves `list_` empty: `add` then drops notes and `made_over` finds
    // nothing.
    if (list && !list.is_none()) list_ = borrow(list);
}

bool run_notes::made_over(made_role role, const std::vector<object>& faces) const {
    const face_set wanted(faces);
    for (const made_operation& op : notes_of<made_operation>(list_))
        if (op.role == role && wanted.holds_any(op.faces)) return true;
    return false;
}

bool any_left_out_for_tool(handle notes) {
    const std::vector<not_made> left_out = notes_of<not_made>(notes);
    // Only `not_made` notes count here; a `delete_by_hand` note naming the tool does not.
    return std::any_of(left_out.begin(), left_out.end(), [](const not_made& op) { return op.what == defining::tool; });
}

}  // namespace camsteps
