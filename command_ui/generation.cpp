// The last stage of every Borvane run: the threads whose tap drills were
// never made taken out, so that no cancel can leave them; the toolpaths of
// all created operations in one request, a progress dialog the user can
// cancel while Fusion generates, then the deletion of the run's failed
// operations and of the threads whose tap drills went with them, and the
// report. Every end of a run that got this far, a cancel or a host fault
// of the generation too, shows the run's notes.
#include "run.hpp"

#include "camsteps/report/report.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace command_ui {

using namespace pyglue;

namespace {

constexpr double seconds_per_turn = 0.007;

// Keeps the dialog moving while Fusion works: 2, 4, ..., 98, 0, 2, ...;
// it shows that the add-in is alive, not how far the generation is.
int next_indicator(int value) { return (value + 2) % 100; }

// Waits for the generation; false when the user cancelled (the dialog is
// then hidden and the run ends there).
bool wait_for_generation(handle module, handle future, handle progress) {
    int indicator = 0;
    while (!future.attr("isGenerationCompleted").truthy()) {
        if (progress.attr("wasCancelled").truthy()) return false;
        indicator = next_indicator(indicator);
        progress.set_attr("progressValue", integer(indicator));
        global(module, "adsk").attr("doEvents")();
        global(module, "time").attr("sleep")(seconds_per_turn);
    }
    return true;
}

// A dialog once made never stays on the screen, whatever hiding it gives.
void hide(const object& progress) {
    if (progress && !progress.is_none())
        guard(catches::everything, [&] { progress.call_method("hide"); }, [](const python_error&) {});
}

// How far the run saw its generation.
enum class generation { completed, cancelled, not_started, not_followed };

// Starts the one request and follows it under a progress dialog the user
// can cancel. A host fault on the way leaves the toolpaths to the host and
// the user, and the run to its report, which says so; `future` is set
// once the request started.
generation generate(handle module, const run_parameters& run, const to_generate& operations, object& future) {
    guard(catches::ordinary_errors,
          [&] { future = get_item(run.context, "cam").call_method("generateToolpath", operations.collection); },
          [](const python_error&) {});
    if (!future || future.is_none()) return generation::not_started;
    object progress;
    generation seen = generation::not_followed;
    try {
        guard(catches::ordinary_errors, [&] {
            progress = run.ui.call_method("createProgressDialog");
            // The host shows no Cancel button unless asked to.
            progress.set_attr("isCancelButtonShown", boolean(true));
            progress.call_method("show", "Generating " + std::to_string(operations.count()) + " Toolpaths",
                                 "Please wait...", 0, 100);
            seen = wait_for_generation(module, future, progress) ? generation::completed : generation::cancelled;
        }, [](const python_error&) {});
    } catch (...) {
        hide(progress);
        throw;
    }
    hide(progress);
    return seen;
}

// The run's own operations whose toolpath failed are deleted; a failed
// operation of the user's elsewhere in the document is theirs to keep.
std::string removed_note(handle module, const run_parameters& run, const std::vector<object>& created) {
    const object cleanup = optional_module(module, "op_cleanup");
    if (cleanup.is_none()) return "";
    const object deleted = cleanup.attr("check_and_clean")(get_item(run.context, "cam"), list_of(created));
    const auto removed = length(deleted);
    if (removed == 0) return "";
    return "\n(" + std::to_string(removed) + " error operation(s) removed automatically)";
}

// The settings file is told in a box once per state of it; the report of
// every run made from the defaults says so again. Asking is the module's
// own file read: a failure of it leaves the report as it was.
void tell_settings_not_used(handle module, const run_parameters& run) {
    const object settings = optional_module(module, "machine_settings");
    if (settings.is_none()) return;
    guard(catches::ordinary_errors, [&] {
        const object line = settings.call_method("unused_settings_note");
        if (is_str(line)) camsteps::run_notes(run.notes).add(camsteps::settings_unused{to_string(line)});
    }, [](const python_error&) {});
}

// The run's operations whose toolpath is done with an error, each with
// its name as the report gives it, and whether the host said of each one
// whether it failed.
struct failures {
    std::vector<std::string> names;
    bool all_read = true;
};

failures failed_toolpaths(const run_parameters& run, const to_generate& operations) {
    std::unordered_map<const void*, std::string> names;
    for (const camsteps::kept_operation& kept : camsteps::notes_of<camsteps::kept_operation>(run.notes))
        names.emplace(kept.operation.ptr(), kept.name);
    failures found;
    for (const object& operation : operations.operations) {
        guard(catches::ordinary_errors, [&] {
            if (!operation.attr("hasError").truthy()) return;
            const auto named = names.find(operation.ptr());
            found.names.push_back(named != names.end() && !named->second.empty() ? named->second
                                                                                 : to_string(operation.attr("name")));
        }, [&](const python_error&) { found.all_read = false; });
    }
    return found;
}

// The first line after a cancel: the generation goes on in the host or
// stops there, and what it made of the request stands. A toolpath done
// with an error is no toolpath generated: it is counted apart, and each
// failed operation, left standing, is named in the report. One the host
// would not say of whether it failed leaves every toolpath to be checked.
std::string cancelled_line(handle future, const run_parameters& run, const to_generate& operations) {
    long long done = -1;
    guard(catches::ordinary_errors, [&] { done = to_long(future.attr("numberOfCompleted")); },
          [](const python_error&) {});
    const failures failed = failed_toolpaths(run, operations);
    const camsteps::run_notes notes(run.notes);
    for (const std::string& name : failed.names) notes.add(camsteps::toolpath_failed{name});
    if (!failed.all_read) notes.add(camsteps::generation_left{camsteps::generation_fault::not_followed});
    const std::string line = "Borvane: toolpath generation was cancelled";
    const std::string all = std::to_string(operations.count());
    if (done < 0 || !failed.all_read) return line + " before all " + all + " toolpaths were generated.";
    const long long failed_count = static_cast<long long>(failed.names.size());
    const std::string generated = std::to_string(std::max(0LL, done - failed_count));
    if (failed_count == 0) return line + ": " + generated + " of " + all + " toolpaths were generated.";
    return line + ": " + generated + " of " + all + " toolpaths were generated, " + std::to_string(failed_count) +
           " failed.";
}

}  // namespace

std::string report_text(handle module, const run_parameters& run) {
    tell_settings_not_used(module, run);
    return camsteps::report_text(run.notes, camsteps::size_spelling(global(module, "adsk"), run.inches));
}

void generate_and_report(handle module, const run_parameters& run, const run_result& result) {
    const to_generate operations = without_threads_never_drilled(run, *result.created);
    const long long count = operations.count();
    const std::string completed = "Borvane completed: " + std::to_string(count) + " operation(s) created!";
    if (count == 0) {
        show(run.ui, "No operations created. Check selections, hole types, and tool availability." +
                         report_text(module, run));
        return;
    }
    if (!operations.collection) {
        show(run.ui, completed + report_text(module, run));
        return;
    }
    object future;
    const generation seen = generate(module, run, operations, future);
    // No cleanup after a cancel, nor where the run lost sight of the
    // generation: the host may still be generating, and an operation
    // without its toolpath yet is no failed one.
    if (seen == generation::cancelled) {
        // Its lines name the failed operations in the report: told first.
        const std::string first = cancelled_line(future, run, operations);
        show(run.ui, first + report_text(module, run));
        return;
    }
    if (seen != generation::completed) {
        camsteps::run_notes(run.notes).add(camsteps::generation_left{seen == generation::not_started
                                                                         ? camsteps::generation_fault::not_started
                                                                         : camsteps::generation_fault::not_followed});
        show(run.ui, completed + report_text(module, run));
        return;
    }
    const std::string note = removed_note(module, run, operations.operations);
    remove_threads_without_core_holes(run);
    // The cleanup's deletions are among the count: the note says how many.
    show(run.ui, completed + note + report_text(module, run));
}

}  // namespace command_ui
