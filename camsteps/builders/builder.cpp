/*
 * Creates machining operations for a setup through the host's Python API and records in notes what
 * became of each one. input() creates an operation input with its tool and name, and remembers the
 * name by the input's identity. define(), select() and orient() then fill that input in. add()
 * creates the operation, uses up the remembered name and keeps the operation in the result
 * collection. A failed step usually adds a not_made note naming the operation and what could not
 * be defined, then returns false or an empty object so the caller stops.
 */
#include "camsteps/builders/kit.hpp"

#include <unordered_set>

namespace camsteps {

using namespace pyglue;

builder::builder(const builder_args& args)
    : policy_(args.rules), setup_(args.setup), library_(args.library), material_db_(args.material_db), ui_(args.ui),
      folder_ops_(args.folder_ops), notes_(args.notes), result_(new_collection()) {}

object builder::input(const char* strategy, handle tool, const std::string& name) const {
    // The collection is looked up once and cached on the builder, so every later input comes from
    // the same operations collection.
    if (!setup_operations_) setup_operations_ = setup_.attr("operations");
    object input = setup_operations_.call_method("createInput", strategy);
    bool held = false;
    // A Python error while setting the tool is swallowed and counts as not held, so it ends in the
    // same not_made note as a refusal.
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
    // Keyed by the input's object pointer; add() reads and erases this entry to give the kept
    // operation its name.
    input_names_[input.ptr()] = name;
    return input;
}

bool builder::define(handle params, const std::string& name, defining what, const char* parameter,
                     std::string_view expression) const {
    if (refusing_errors([&] { return write_checked(params, parameter, expression); }) == checked_write::taken)
        return true;
    not_made(name, what);
    return false;
}

object builder::with_segment_faces(handle faces) const {
    // Built once from the notes present at the first call; segment notes added later are not seen
    // by this builder.
    if (!further_faces_) {
        further_faces_.emplace();
        for (const segment_faces& segment : notes_of<segment_faces>(notes_.list()))
            further_faces_->emplace(get_index(segment.faces, 0).ptr(), segment.faces);
    }
    if (further_faces_->empty()) return borrow(faces);
    object taken = new_list();
    std::unordered_set<const void*> held;
    // Dedupes by object identity, so a face given twice, or also listed in its segment, appears
    // once. Example: faces [A,B] with a noted segment [A,B,C] gives [A,B,C].
    const auto take = [&](handle face) {
        if (held.insert(face.ptr()).second) append(taken, face);
    };
    for (const object& face : iterate(faces)) {
        take(face);
        const auto further = further_faces_->find(face.ptr());
        if (further != further_faces_->end())
            for (const object& other : iterate(further->second)) take(other);
    }
    return taken;
}

bool builder::select(handle params, const std::string& name, const char* parameter, handle faces,
                     faces_taken taken) const {
    const object chosen = taken == faces_taken::whole_segments ? with_segment_faces(faces) : borrow(faces);
    if (refusing_errors([&] { return select_checked(params, parameter, chosen); }) == checked_write::taken)
        return true;
    not_made(name, defining::faces);
    return false;
}

bool builder::orient(handle input, const std::string& name) const {
    const policy::oriented done = policy_.orient(input);
    if (done == policy::oriented::yes) return true;
    // Only an unset axis is noted here; any other failed result returns false without a note.
    if (done == policy::oriented::not_set) not_made(name, defining::tool_axis);
    return false;
}

void builder::feeds(handle input, handle tool, const char* operation_type,
                    std::optional<double> thread_pitch_mm) const {
    policy_.feeds(input, tool, material_db_, operation_type, ui_, thread_pitch_mm);
}

object builder::add(handle input) const {
    const auto named = input_names_.find(input.ptr());
    const std::string name = named != input_names_.end() ? named->second : std::string();
    // The entry is erased, so a second add of the same input gets an empty name and the map does
    // not grow.
    if (named != input_names_.end()) input_names_.erase(named);
    object operation = create_operation(folder_ops_, input);
    if (operation) keep(operation, name);
    return operation;
}

// Unlike add(), the operation is neither kept in the result nor noted, and any name recorded by
// input() stays in the map.
object builder::create(handle input) const { return create_operation(folder_ops_, input); }

// Noted first: an operation the result would not take still stands, and
// the run counts and generates it by its note.
void builder::keep(handle operation, const std::string& name) const {
    notes_.add(kept_operation{borrow(operation), name + policy_.place()});
    gather(result_, operation);
}

// An operation that cannot be deleted stays without a toolpath, which the
// user must not generate: the report asks them to delete it.
void builder::discard(handle operation, const std::string& name, defining what) const {
    bool deleted = false;
    guard(catches::ordinary_errors, [&] { deleted = operation.call_method("deleteMe").truthy(); },
          [](const python_error&) {});
    if (deleted)
        not_made(name, what);
    else
        notes_.add(delete_by_hand{name + policy_.place(), what});
}

void builder::not_made(const std::string& name, defining what) const {
    notes_.add(camsteps::not_made{name + policy_.place(), what});
}

void builder::made(made_role role, handle operation, const std::string& name, handle faces) const {
    notes_.add(made_operation{role, borrow(operation), name + policy_.place(), borrow(faces)});
}

// A set that shows no boxes says in the run's report what it could not
// make, and where.
void builder::report(const std::string& text) const {
    // When boxes are shown, the text goes straight to the user and no shortfall note is added.
    if (traits().tells_shortfalls) {
        ui_.call_method("messageBox", text);
        return;
    }
    notes_.add(shortfall{text, policy_.place()});
}

// A set that shows no boxes says its warnings in the run's report.
void builder::warn(const std::string& fact, const std::string& skipped) const {
    policy_.warn(ui_, fact, skipped);
    // The policy warns in either case; the note is added only when no box is shown.
    if (!traits().tells_shortfalls) notes_.add(skipped_work{fact, skipped, policy_.place()});
}

void builder::no_tool(const std::string& text, const std::string& fact, const std::string& skipped) const {
    if (traits().tells_shortfalls)
        report(text);
    else
        warn(fact, skipped);
}

}  // namespace camsteps
