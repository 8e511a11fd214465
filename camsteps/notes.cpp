#include "notes.hpp"

#include <array>
#include <unordered_set>
#include <vector>

namespace camsteps {

using namespace pyglue;

run_notes::run_notes(handle list) {
    if (list && !list.is_none()) list_ = borrow(list);
}

void run_notes::count(hole_left_out kind) const {
    if (list_) append(list_, integer(static_cast<long long>(kind)));
}

void run_notes::tell(const std::string& line) const {
    if (list_) append(list_, string(line));
}

void run_notes::made(made_role role, handle operation, const std::string& name,
                     const std::vector<object>& faces) const {
    if (list_) append(list_, tuple_of(static_cast<long long>(role), operation, name, list_of(faces)));
}

void run_notes::made(made_role role, handle operation, const std::string& name, handle face_list) const {
    if (list_) append(list_, tuple_of(static_cast<long long>(role), operation, name, face_list));
}

bool run_notes::made_over(made_role role, const std::vector<object>& faces) const {
    std::unordered_set<const void*> wanted;
    for (const object& face : faces) wanted.insert(face.ptr());
    for (const made_operation& op : made_operations(list_)) {
        if (op.role != role) continue;
        for (const object& face : iterate(op.faces))
            if (wanted.count(face.ptr())) return true;
    }
    return false;
}

std::vector<made_operation> made_operations(handle notes) {
    std::vector<made_operation> made;
    if (!notes || notes.is_none()) return made;
    for (const object& note : iterate(notes)) {
        if (!is_tuple(note)) continue;
        auto [role, operation, name, faces] = unpack<4>(note);
        made.push_back({static_cast<made_role>(to_long(role)), std::move(operation), to_string(name), std::move(faces)});
    }
    return made;
}

namespace {

struct counted_words {
    hole_left_out kind;
    const char* one;   // "1 hole " + this
    const char* many;  // "N holes " + this
};

constexpr std::array<counted_words, 4> COUNTED{{
    {hole_left_out::only_from_below, "opens only from below the setup and needs the part turned over.",
     "open only from below the setup and need the part turned over."},
    {hole_left_out::unreadable, "could not be read whole and was left out.",
     "could not be read whole and were left out."},
    {hole_left_out::unchecked, "could not be checked for a free approach and was left out.",
     "could not be checked for a free approach and were left out."},
    {hole_left_out::no_open_end, "has no open end the analysis could find and was left out.",
     "have no open end the analysis could find and were left out."},
}};

}  // namespace

std::vector<std::string> notes_lines(handle notes) {
    std::vector<std::string> lines;
    if (!notes || notes.is_none()) return lines;
    std::array<long long, COUNTED.size()> counts{};
    std::vector<std::string> sentences;
    std::unordered_set<std::string> told;
    for (const object& note : iterate(notes)) {
        if (is_tuple(note)) continue;  // an operation made: nothing left undone
        if (is_str(note)) {
            std::string line = to_string(note);
            if (told.insert(line).second) sentences.push_back(std::move(line));
            continue;
        }
        const long long kind = to_long(note);
        for (size_t i = 0; i < COUNTED.size(); ++i)
            if (static_cast<long long>(COUNTED[i].kind) == kind) ++counts[i];
    }
    for (size_t i = 0; i < COUNTED.size(); ++i) {
        if (counts[i] == 0) continue;
        lines.push_back(counts[i] == 1 ? std::string("1 hole ") + COUNTED[i].one
                                       : std::to_string(counts[i]) + " holes " + COUNTED[i].many);
    }
    lines.insert(lines.end(), sentences.begin(), sentences.end());
    return lines;
}

std::string notes_text(handle notes) {
    std::string text;
    for (const std::string& line : notes_lines(notes)) text += "\n" + line;
    return text;
}

}  // namespace camsteps
