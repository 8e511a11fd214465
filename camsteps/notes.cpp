/*
 * Keeps one Python list of run notes that the builders append to and that later readers read back
 * by kind. Each writer appends only when a list was given, so a run without one records nothing.
 * The readers tell the kinds apart by the item's type and tuple length. notes_lines turns the
 * counts, groove pairs and sentences into report lines, and a place given at construction is added
 * to the end of every recorded operation's name.
 */
#include "notes.hpp"

#include "steps.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <unordered_set>
#include <vector>

namespace camsteps {

using namespace pyglue;

run_notes::run_notes(handle list) {
    // A null or None handle leaves list_ empty. Every writer then does nothing, and made_over
    // finds nothing.
    if (list && !list.is_none()) list_ = borrow(list);
}

run_notes::run_notes(handle list, std::string place) : run_notes(list) { place_ = std::move(place); }

void run_notes::count(hole_left_out kind) const {
    // A left-out hole is stored as a bare int, which notes_lines tallies per kind.
    if (list_) append(list_, integer(static_cast<long long>(kind)));
}

void run_notes::tell(const std::string& line) const {
    if (list_) append(list_, string(line));
}

void run_notes::made(made_role role, handle operation, const std::string& name,
                     const std::vector<object>& faces) const {
    if (list_) append(list_, tuple_of(static_cast<long long>(role), operation, name + place_, list_of(faces)));
}

void run_notes::made(made_role role, handle operation, const std::string& name, handle face_list) const {
    if (list_) append(list_, tuple_of(static_cast<long long>(role), operation, name + place_, face_list));
}

// Three items, where an operation made has four.
void run_notes::short_of(short_of_size kind, double hole_cm, double tool_cm, const std::vector<object>& faces) const {
    if (list_) append(list_, tuple_of(static_cast<long long>(kind), tuple_of(hole_cm, tool_cm), list_of(faces)));
}

void run_notes::goes_on_below(const std::string& groove_size, const std::string& below_size) const {
    // It is the two-item shape alone that marks this as a groove note.
    if (list_) append(list_, tuple_of(groove_size, below_size));
}

namespace {

// The notes are one list of several kinds, told apart by their shape: a
// count is an int, a sentence a str, an operation made a 4-tuple, faces
// left short of their size a 3-tuple and a hole going on below a groove a
// pair of sizes.
constexpr Py_ssize_t made_fields = 4;
constexpr Py_ssize_t short_fields = 3;
constexpr Py_ssize_t groove_fields = 2;

// A note that names its kind first (what a hole's reading tells the
// builders, camsteps/hole_notes.hpp) is none of the shapes above.
bool of_shape(handle note, Py_ssize_t fields) {
    // Requiring a non-str first item keeps a note that names its kind first from being read as an
    // operation made or as faces left short.
    return is_tuple(note) && length(note) == fields && !is_str(get_index(note, 0));
}

}  // namespace

// Faces match by object identity, not by equality. The method returns true at the first operation
// of `role` that shares any face.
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
        if (!of_shape(note, made_fields)) continue;
        auto [role, operation, name, faces] = unpack<4>(note);
        made.push_back({static_cast<made_role>(to_long(role)), std::move(operation), to_string(name), std::move(faces)});
    }
    return made;
}

std::vector<left_short> left_short_of_size(handle notes) {
    std::vector<left_short> short_faces;
    if (!notes || notes.is_none()) return short_faces;
    for (const object& note : iterate(notes)) {
        if (!of_shape(note, short_fields)) continue;
        auto [kind, sizes, faces] = unpack<3>(note);
        // The pair holds hole then tool diameter, in the order short_of wrote them.
        auto [hole_cm, tool_cm] = unpack<2>(sizes);
        short_faces.push_back(
            {static_cast<short_of_size>(to_long(kind)), to_double(hole_cm), to_double(tool_cm), std::move(faces)});
    }
    return short_faces;
}

namespace {

struct counted_words {
    hole_left_out kind;
    const char* one;   // "1 hole " + this
    const char* many;  // "N holes " + this
};

// Count lines appear in this array's order, not in arrival order. An int kind that is not listed
// here is counted nowhere.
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
    // Each pair of sizes in the order first told, with its holes.
    std::vector<std::pair<std::pair<std::string, std::string>, long long>> grooves;
    for (const object& note : iterate(notes)) {
        if (is_tuple(note)) {
            // an operation made, faces the run's end weighs, or what a reading tells the builders
            if (length(note) != groove_fields) continue;
            auto [groove, below] = unpack<2>(note);
            std::pair<std::string, std::string> sizes{to_string(groove), to_string(below)};
            // The linear search keeps first-told order: pairs A, B, A give A with 2 holes, then B
            // with 1.
            const auto same = std::find_if(grooves.begin(), grooves.end(),
                                           [&](const auto& counted) { return counted.first == sizes; });
            if (same == grooves.end()) {
                grooves.emplace_back(std::move(sizes), 1);
            } else {
                ++same->second;
            }
            continue;
        }
        if (is_str(note)) {
            std::string line = to_string(note);
            // A repeated sentence appears once, at its first place.
            if (told.insert(line).second) sentences.push_back(std::move(line));
            continue;
        }
        // Anything that is neither a tuple nor a str is read as an int.
        const long long kind = to_long(note);
        for (size_t i = 0; i < COUNTED.size(); ++i)
            if (static_cast<long long>(COUNTED[i].kind) == kind) ++counts[i];
    }
    for (size_t i = 0; i < COUNTED.size(); ++i) {
        if (counts[i] == 0) continue;
        // A count of 1 gives "1 hole opens only…", and a count of 3 gives "3 holes open only…".
        lines.push_back(counts[i] == 1 ? std::string("1 hole ") + COUNTED[i].one
                                       : std::to_string(counts[i]) + " holes " + COUNTED[i].many);
    }
    for (const auto& [sizes, holes] : grooves) {
        const bool one = holes == 1;
        lines.push_back((one ? std::string("1 hole goes") : std::to_string(holes) + " holes go") +
                        " on below a wider " + DIAMETER_SIGN + sizes.first + " groove: " + (one ? "its " : "their ") +
                        DIAMETER_SIGN + sizes.second + " below was left uncut.");
    }
    // The final order is counted lines, then groove lines, then sentences.
    lines.insert(lines.end(), sentences.begin(), sentences.end());
    return lines;
}

std::string notes_text(handle notes) {
    std::string text;
    // Each line gets a leading newline, so the text starts with one when there are lines and is
    // empty when there are none.
    for (const std::string& line : notes_lines(notes)) text += "\n" + line;
    return text;
}

}  // namespace camsteps
