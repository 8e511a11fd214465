// One Borvane run after OK: the values the execute handler validated, and
// the stages that read them.
#pragma once

#include "shared.hpp"

#include "camsteps/report/sizes.hpp"

#include <optional>
#include <vector>

namespace command_ui {

// Computed and checked before anything is created in the document; all
// diameters in millimetres.
struct run_parameters {
    object app;
    object ui;
    object material_db;  // the chosen material's preset
    object library;      // the chosen local tool library
    bool do_normal_drilling = false;
    bool do_tapping = false;
    bool do_bore_milling = false;
    bool do_chamfer = false;
    bool do_thread_cut = false;
    double min_cutoff_dia_mm = 0.0;  // nominal diameters of the threads to mill
    double max_cutoff_dia_mm = 0.0;
    double bore_min_mm = 15.0;
    std::optional<double> bore_max_mm;  // none: no upper limit
    double chamfer_dia_mm = 0.0;
    object du;       // the dialog's display unit
    object context;  // the CamContext of the active setup
    object setup;
    bool enable_3x2 = false;
    // The run's list of what it leaves undone, which its analyses and
    // builders add to and its report tells (camsteps/notes.hpp).
    object notes;
    // How the report spells inch sizes: as the run's own operations are
    // named, the tilted ones' way in 3+2.
    camsteps::inch_style inches = camsteps::inch_style::decimal_in;
};

// What a run hands to the report.
struct run_result {
    // The operations its builders kept; none when the run ended early
    // after its message.
    std::optional<std::vector<object>> created;
};

// The run along the setup's axis.
run_result run_along_setup_axis(handle module, const run_parameters& run);

// The run in every direction (3+2 mode).
run_result run_in_every_direction(handle module, const run_parameters& run);

// The operations a run generates, each counted whether or not the host
// gathered them: they stand in the document all the same.
struct to_generate {
    std::vector<object> operations;
    object collection;  // the request, gathered; empty when the host would not (told in the notes)
    long long count() const { return static_cast<long long>(operations.size()); }
};

// Deletes every tap and thread mill the run made over a face that no tap
// drill of the run was made for, tells each in the run's notes, and
// gathers the rest of `created` into the one collection the run generates.
// Asks the host nothing but the deletions and the gathering: the builders
// noted what they made.
to_generate without_threads_never_drilled(const run_parameters& run, const std::vector<object>& created);
// The same deletions for a run that failed before its generation, silent
// (the failure's own message is what the user sees): no tap or thread mill
// is left over a hole no drill was made for. Never fails.
void take_out_threads_never_drilled(const run_parameters& run);
// After generation and the cleanup: deletes every tap and thread mill over
// a face whose tap drill was made and no longer stands, and tells each.
void remove_threads_without_core_holes(const run_parameters& run);

// The report's lines for the run's notes, each after a line break, the
// settings file's line among them when the run was made from the
// defaults. Once per run: it notes that line.
std::string report_text(handle module, const run_parameters& run);

// Removes the threads never drilled, generates the created operations'
// toolpaths under a progress dialog, deletes the run's failed ones and the
// threads left without their tap drills, and reports.
void generate_and_report(handle module, const run_parameters& run, const run_result& result);

}  // namespace command_ui
