// The run's last look before it reports: a tap or a thread mill goes into a
// core hole, never into solid stock. Whatever left a thread without its tap
// drill (a fault while the drill was built, or its toolpath failed and the
// cleanup deleted it), the thread goes too, and the report says why.
#include "run.hpp"

#include "camsteps/notes.hpp"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace command_ui {

using namespace pyglue;
using camsteps::made_role;

namespace {

// Faces by identity: the builders were handed the very face objects of the
// run's hole records, so no face need be asked of the host again.
using face_set = std::unordered_set<const void*>;

void add_faces(face_set& set, handle faces) {
    for (const object& face : iterate(faces)) set.insert(face.ptr());
}

// Whether the operation still stands in the document; `if_unknown` when
// the host cannot say.
bool stands(handle operation, bool if_unknown) {
    bool valid = if_unknown;
    guard(catches::ordinary_errors, [&] { valid = operation.attr("isValid").truthy(); }, [](const python_error&) {});
    return valid;
}

struct core_holes {
    face_set drilled;          // by a tap drill that stands
    face_set drilled_removed;  // by one that was made and is gone
};

core_holes core_holes_of(const std::vector<camsteps::made_operation>& made) {
    core_holes holes;
    for (const camsteps::made_operation& op : made) {
        if (op.role != made_role::tap_drill) continue;
        // A tap drill the host cannot vouch for drills nothing.
        add_faces(stands(op.operation, false) ? holes.drilled : holes.drilled_removed, op.faces);
    }
    return holes;
}

// Why the thread has no core hole in one of its faces; nothing when every
// face has one.
std::optional<std::string> missing_core_hole(const core_holes& holes, handle faces) {
    std::optional<std::string> why;
    for (const object& face : iterate(faces)) {
        if (face.is_none() || holes.drilled.count(face.ptr())) continue;
        if (holes.drilled_removed.count(face.ptr())) return std::string("its tap drill failed and was removed");
        why = "its tap drill could not be made";
    }
    return why;
}

}  // namespace

void remove_threads_without_core_holes(const run_parameters& run) {
    const std::vector<camsteps::made_operation> made = camsteps::made_operations(run.notes);
    const core_holes holes = core_holes_of(made);
    const camsteps::run_notes notes(run.notes);
    for (const camsteps::made_operation& op : made) {
        if (op.role != made_role::thread) continue;
        const std::optional<std::string> why = missing_core_hole(holes, op.faces);
        // Gone already: its own toolpath failed, and the cleanup said so.
        if (!why || !stands(op.operation, true)) continue;
        // Removed whole, even when some of its faces are drilled: a new
        // face selection would be one more write that may fail, and the
        // report names the operation.
        bool removed = false;
        guard(catches::ordinary_errors, [&] { removed = op.operation.call_method("deleteMe").truthy(); },
              [](const python_error&) {});
        notes.tell(removed ? op.name + " removed: " + *why + "."
                           : op.name + " has no tap drill before it (" + *why +
                                 ") and could not be removed: delete it before machining.");
    }
}

}  // namespace command_ui
