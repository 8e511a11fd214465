/*
 * Shared steps for a run's operation builders: an input is made with its tool and name, parameters
 * are written, the tool axis is set, feeds are applied, and the operation is added to the folder.
 * A failing step writes a "was left out" note through notes_ and makes its method return false or
 * an empty object, so the caller drops that operation and goes on. Sets whose traits tell
 * shortfalls show a box from report and no_tool instead. any_left_out_for_tool finds notes by the
 * ending not_made_text writes, so the two change together.
 */
#include "kit.hpp"

#include <array>

namespace camsteps {

using namespace pyglue;

namespace {

// The report's words for what an operation was left out for.
constexpr std::array<const char*, 6> DEFINING_WORDS{"tool", "cycle", "thread pitch", "tool axis", "name", "faces"};

// A defining value indexes DEFINING_WORDS as it stands, so the enum's order has to match these six
// words.
std::string its(defining what) { return std::string("its ") + DEFINING_WORDS[static_cast<size_t>(what)]; }

}  // namespace

// For "Bore Rough" and defining::tool this gives "Bore Rough was left out: its tool could not be
// set."
std::string not_made_text(const std::string& name, defining what) {
    return name + " was left out: " + its(what) + " could not be set.";
}

bool any_left_out_for_tool(handle notes) {
    if (!notes || notes.is_none()) return false;
    // With an empty name the text is just the shared ending, matched against the end of each
    // string note; notes that are not strings are passed over.
    const std::string tail = not_made_text("", defining::tool);
    for (const object& note : iterate(notes)) {
        if (!is_str(note)) continue;
        const std::string line = to_string(note);
        if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) return true;
    }
    return false;
}

builder::builder(policy& policy, handle setup, handle library, handle material_db, handle ui, handle folder_ops,
                 handle notes)
    : policy_(policy), setup_(setup), library_(library), material_db_(material_db), ui_(ui), folder_ops_(folder_ops),
      notes_(notes, policy.place()), result_(new_collection()) {}

object builder::input(const char* strategy, handle tool, const std::string& name) const {
    // The setup's operations collection is fetched on first use and then reused.
    if (!setup_operations_) setup_operations_ = setup_.attr("operations");
    object input = setup_operations_.call_method("createInput", strategy);
    bool held = false;
    // An error while setting the tool or the name counts as failure and becomes a note; an error
    // from createInput itself is not caught here.
    guard(catches::ordinary_errors, [&] { held = set_tool(input, tool); }, [](const python_error&) {});
    if (!held) {
        not_made(name, defining::tool);
        return object();
    }
    bool named = false;
    guard(catches::ordinary_errors, [&] { named = name_input(input, name); }, [](const python_error&) {});
    if (!named) {
        not_made(name, defining::name);
        return object();
    }
    return input;
}

bool builder::define(handle params, const std::string& name, defining what, const char* parameter,
                     std::string_view expression) const {
    if (refusing_errors([&] { return write_checked(params, parameter, expression); }) == checked_write::taken)
        return true;
    not_made(name, what);
    return false;
}

bool builder::select(handle params, const std::string& name, const char* parameter, handle faces) const {
    if (refusing_errors([&] { return select_checked(params, parameter, faces); }) == checked_write::taken) return true;
    not_made(name, defining::faces);
    return false;
}

bool builder::orient(handle input, const std::string& name) const {
    if (policy_.orient(input)) return true;
    not_made(name, defining::tool_axis);
    return false;
}

void builder::feeds(handle input, handle tool, const char* operation_type,
                    std::optional<double> thread_pitch_mm) const {
    policy_.feeds(input, tool, material_db_, operation_type, ui_, thread_pitch_mm);
}

// add hands result_ to add_operation; create leaves it out, and keep adds an operation to result_
// directly.
object builder::add(handle input) const { return add_operation(folder_ops_, input, result_); }

object builder::create(handle input) const { return create_operation(folder_ops_, input); }

void builder::keep(handle operation) const { result_.call_method("add", operation); }

// An operation that cannot be deleted stays without a toolpath, which the
// user must not generate: the report asks them to delete it.
void builder::discard(handle operation, const std::string& name, defining what) const {
    bool deleted = false;
    // deleteMe raising an error and deleteMe returning a falsy value both count as not deleted.
    guard(catches::ordinary_errors, [&] { deleted = operation.call_method("deleteMe").truthy(); },
          [](const python_error&) {});
    if (deleted)
        not_made(name, what);
    else
        notes_.tell(name + policy_.place() + " must be deleted by hand: " + its(what) + " could not be set.");
}

void builder::not_made(const std::string& name, defining what) const {
    notes_.tell(not_made_text(name + policy_.place(), what));
}

// A set that shows no boxes says in the run's report what it could not
// make, and where.
void builder::report(const std::string& text) const {
    if (traits().tells_shortfalls) {
        ui_.call_method("messageBox", text);
        return;
    }
    // A trailing period is dropped so the place comes before the sentence's end: "No tool."
    // becomes "No tool" + place + ".".
    const std::string fact = !text.empty() && text.back() == '.' ? text.substr(0, text.size() - 1) : text;
    notes_.tell(fact + policy_.place() + ".");
}

// A set that shows no boxes says its warnings in the run's report.
void builder::warn(const std::string& fact, const std::string& skipped) const {
    policy_.warn(ui_, fact, skipped);
    // policy_.warn runs for every set; only a set that shows no boxes also gets the note.
    if (!traits().tells_shortfalls) notes_.tell("Warning: " + fact + ". Skipping " + skipped + policy_.place() + ".");
}

void builder::no_tool(const std::string& text, const std::string& fact, const std::string& skipped) const {
    if (traits().tells_shortfalls)
        report(text);
    else
        warn(fact, skipped);
}

}  // namespace camsteps
