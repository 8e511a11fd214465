// A tap or a thread mill goes into a core hole, never into solid stock.
// Before generation, a thread whose tap drill the builders could not make
// (a fault while the drill was built, or its faces did not take) is
// removed and never generated; after the cleanup, one whose tap drill was
// made but is gone (its toolpath failed and the cleanup deleted it) goes
// too. The report says why each went.
#include "run.hpp"

#include "camsteps/builders/face_set.hpp"
#include "camsteps/report/notes.hpp"
#include "camsteps/builders/steps.hpp"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace command_ui {

using namespace pyglue;
using camsteps::face_set;
using camsteps::made_role;

namespace {

// Whether the operation still stands in the document; `if_unknown` when
// the host cannot say.
bool stands(handle operation, bool if_unknown) {
    bool valid = if_unknown;
    guard(catches::ordinary_errors, [&] { valid = operation.attr("isValid").truthy(); }, [](const python_error&) {});
    return valid;
}

// Every face a tap drill was made for, by what became of the drill.
struct core_holes {
    face_set made;             // by every tap drill the builders made
    face_set drilled;          // by one that stands
    face_set drilled_removed;  // by one that was made and is gone
};

// `after_cleanup`: whether each tap drill still stands is asked of the
// host; before, every one made stands.
core_holes core_holes_of(const std::vector<camsteps::made_operation>& made, bool after_cleanup) {
    core_holes holes;
    for (const camsteps::made_operation& op : made) {
        if (op.role != made_role::tap_drill) continue;
        holes.made.add(op.faces);
        // A tap drill the host cannot vouch for drills nothing.
        if (after_cleanup) (stands(op.operation, false) ? holes.drilled : holes.drilled_removed).add(op.faces);
    }
    return holes;
}

// Whether one of the thread's faces has no core hole among `drilled`.
bool undrilled(const face_set& drilled, handle faces) { return !drilled.holds_all(faces); }

// Removed whole, even when some of its faces are drilled: a new face
// selection would be one more write that may fail, and the report names
// the operation.
void remove_thread(const camsteps::made_operation& op, camsteps::thread_loss why, const camsteps::run_notes& notes) {
    bool removed = false;
    guard(catches::ordinary_errors, [&] { removed = op.operation.call_method("deleteMe").truthy(); },
          [](const python_error&) {});
    notes.add(camsteps::thread_taken_out{op.name, why, removed});
}

// The taps and thread mills of `made` over a face no tap drill was made for.
std::vector<const camsteps::made_operation*> never_drilled_in(const std::vector<camsteps::made_operation>& made) {
    const core_holes holes = core_holes_of(made, false);
    std::vector<const camsteps::made_operation*> never_drilled;
    for (const camsteps::made_operation& op : made)
        if (op.role == made_role::thread && undrilled(holes.made, op.faces)) never_drilled.push_back(&op);
    return never_drilled;
}

}  // namespace

to_generate without_threads_never_drilled(const run_parameters& run, const std::vector<object>& created) {
    const std::vector<camsteps::made_operation> made = camsteps::notes_of<camsteps::made_operation>(run.notes);
    const camsteps::run_notes notes(run.notes);
    // Neither generated nor counted, whether or not it could be deleted. The
    // builders noted the very objects they kept, so identity finds them.
    std::unordered_set<const void*> removed;
    const std::vector<const camsteps::made_operation*> never_drilled = never_drilled_in(made);
    for (const camsteps::made_operation* op : never_drilled) removed.insert(op->operation.ptr());
    to_generate rest;
    for (const object& operation : created)
        if (removed.count(operation.ptr()) == 0) rest.operations.push_back(operation);
    // Gathered before any thread is deleted.
    rest.collection = camsteps::gathered(rest.operations);
    for (const camsteps::made_operation* op : never_drilled)
        remove_thread(*op, camsteps::thread_loss::drill_never_made, notes);
    // What could not be gathered cannot be generated: the operations stay
    // as made, and the user generates them.
    if (!rest.collection) notes.add(camsteps::generation_left{camsteps::generation_fault::not_gathered});
    return rest;
}

void take_out_threads_never_drilled(const run_parameters& run) {
    guard(catches::everything, [&] {
        const std::vector<camsteps::made_operation> made = camsteps::notes_of<camsteps::made_operation>(run.notes);
        for (const camsteps::made_operation* op : never_drilled_in(made))
            remove_thread(*op, camsteps::thread_loss::drill_never_made, camsteps::run_notes(run.notes));
    }, [](const python_error&) {});
}

void remove_threads_without_core_holes(const run_parameters& run) {
    const std::vector<camsteps::made_operation> made = camsteps::notes_of<camsteps::made_operation>(run.notes);
    const core_holes holes = core_holes_of(made, true);
    const camsteps::run_notes notes(run.notes);
    for (const camsteps::made_operation& op : made) {
        // A thread never drilled was dealt with before generation.
        if (op.role != made_role::thread || undrilled(holes.made, op.faces)) continue;
        if (!undrilled(holes.drilled, op.faces)) continue;
        // Gone already: its own toolpath failed, and the cleanup said so.
        if (!stands(op.operation, true)) continue;
        remove_thread(op, camsteps::thread_loss::drill_failed, notes);
    }
}

}  // namespace command_ui
