// Fusion calls this when the user presses OK in any of the four dialogs.
// For Borvane it reads and checks the whole dialog before anything is
// created in the document, then runs along the setup's axis or, with the
// 3+2 option, in every direction, and generates and reports.
#include "addin_calls.hpp"
#include "dialog_values.hpp"
#include "dialogs.hpp"
#include "handlers.hpp"
#include "run.hpp"

#include "camsteps/records/records.hpp"

#include <array>
#include <optional>

namespace command_ui {

using namespace pyglue;
namespace values = dialog_values;

namespace {

constexpr const char* INPUT_ERROR_TITLE = "Input Error";
constexpr const char* OPTIONS_UNREAD_TEXT =
    "Error: Could not read the options ticked in the dialog. Nothing was created; please run Borvane again.";

// What a drop-down of the dialog shows as chosen.
object selected_name(handle drop_down) { return drop_down.attr("selectedItem").attr("name"); }

// The run stops at the first check that fails, after its one message.
struct stop {};

class dialog_reader {
public:
    dialog_reader(handle module, handle inputs, handle ui)
        : module_(module), inputs_(inputs), ui_(ui), addin_(addin_main_of(module)),
          kept_(global(addin_, "_commandInputs")) {}

    object kept(kept_input input) const { return get_item(kept_, input.id); }
    bool has_kept(name key) const { return contains(kept_, key.get()); }
    object kept(kept_text text) const { return kept_.call_method("get", text.key.get(), text.fallback); }
    // A box the host gives no state for would run as unticked, and leave
    // out work the user asked for without a word.
    bool check_box(found_input box) const { return ticked(item_by_id(inputs_, box.id)); }
    bool ticked(handle box) const {
        const object state = box.attr("value");
        if (!is_bool(state)) refuse(OPTIONS_UNREAD_TEXT);
        return state.truthy();
    }
    handle addin() const { return addin_; }
    handle module() const { return module_; }

    [[noreturn]] void refuse(std::string_view text) const {
        show(ui_, text);
        throw stop{};
    }
    [[noreturn]] void refuse_input(std::string_view text) const {
        show(ui_, text, INPUT_ERROR_TITLE);
        throw stop{};
    }

private:
    handle module_, inputs_, ui_;
    object addin_;
    object kept_;
};

// A dialog cut short holds only what was kept before it stopped: OK says
// again what it said then. One that failed while being built, past the
// stops it has, is only to be closed.
void say_again_if_cut_short(const dialog_reader& in, handle app) {
    if (!in.has_kept(BORVANE.display_units.key)) in.refuse(missing_for_borvane(app).value_or(NOT_BUILT_TEXT));
    if (!in.has_kept(BORVANE.material.id)) in.refuse(MATERIAL_TABLE_EMPTY_TEXT);
    if (!in.has_kept(BORVANE.library.id)) in.refuse(NO_TOOL_LIBRARY_TEXT);
    for (const name key : BORVANE.needed_keys())
        if (!in.has_kept(key)) in.refuse(NOT_BUILT_TEXT);
}

void read_material(const dialog_reader& in, run_parameters& run) {
    const object table = global(in.module(), "materials").call_method("get_merged_material_db");
    if (!table.truthy()) in.refuse(MATERIAL_TABLE_EMPTY_TEXT);
    const object name = selected_name(in.kept(BORVANE.material));
    run.material_db = table.call_method("get", name);
    if (!run.material_db.truthy()) in.refuse("Error: Could not find data for '" + str_of(name) + "'");
}

void read_library(const dialog_reader& in, run_parameters& run) {
    const object display_name = selected_name(in.kept(BORVANE.library));
    const object relative_path = global(in.addin(), "_tool_lib_paths").call_method("get", display_name);
    if (!relative_path.truthy())
        in.refuse("Error: Could not find path for selected library: " + str_of(display_name));

    const object adsk = global(in.module(), "adsk");
    const object library_manager = adsk.attr("cam").attr("CAMManager").attr("get")().attr("libraryManager");
    const std::string url_text = "toollibraryroot://Local/" + to_string(relative_path);
    const object url = adsk.attr("core").attr("URL").attr("create")(url_text);
    run.library = library_manager.attr("toolLibraries").call_method("toolLibraryAtURL", url);
    if (!run.library.truthy()) in.refuse("Error: Failed to load Tool Library:\n" + url_text);
}

void read_options(const dialog_reader& in, run_parameters& run) {
    run.do_normal_drilling = in.check_box(BORVANE.drilling);
    run.do_tapping = in.check_box(BORVANE.tapping);
    run.do_bore_milling = in.check_box(BORVANE.bore_milling);
    run.do_chamfer = in.check_box(BORVANE.chamfer);
    run.do_thread_cut = in.check_box(BORVANE.thread_cutting);
}

// The user's file, gone or spoiled since the dialog opened: named, never a
// traceback. A designation the table, usable as it is, does not hold is
// no fault of the file.
double nominal_dia_mm(const dialog_reader& in, handle designation) {
    double nominal_mm = 0.0;
    guard(catches::ordinary_errors, [&] {
        nominal_mm = camsteps::thread_row(get_item(addin_calls(in.module()).get_thread_db(), designation)).nominal_mm();
    }, [&](const python_error& error) {
        const std::optional<std::string> unusable = threads_to_offer(in.addin()).unusable;
        if (!unusable) throw error;
        in.refuse(*unusable);
    });
    return nominal_mm;
}

void read_thread_range(const dialog_reader& in, run_parameters& run) {
    if (!run.do_thread_cut) return;
    const object smallest_list = in.kept(BORVANE.min_thread);
    const object largest_list = in.kept(BORVANE.max_thread);
    // Lists the dialog could not fill: its sentence again, or, the table
    // mended since, a dialog to open anew.
    for (const object& list : {smallest_list, largest_list})
        if (to_long(list.attr("listItems").attr("count")) == 0)
            in.refuse(threads_to_offer(in.addin()).unusable.value_or(NOT_BUILT_TEXT));
    const object smallest = selected_name(smallest_list);
    const object largest = selected_name(largest_list);
    run.min_cutoff_dia_mm = nominal_dia_mm(in, smallest);
    run.max_cutoff_dia_mm = nominal_dia_mm(in, largest);
    if (run.min_cutoff_dia_mm > run.max_cutoff_dia_mm)
        in.refuse("Min size (" + str_of(smallest) + ") cannot be larger than Max size (" + str_of(largest) + ").");
}

std::string field_text(const dialog_reader& in, kept_input field) { return to_string(in.kept(field).attr("value")); }

void read_bore_limits(const dialog_reader& in, run_parameters& run, bool inch) {
    if (!run.do_bore_milling) return;
    const std::string min_text = values::strip(field_text(in, BORVANE.bore_min));
    const std::string max_text = values::strip(field_text(in, BORVANE.bore_max));
    const auto bore_min_mm = values::size_mm(min_text, inch);
    if (!bore_min_mm) in.refuse_input("Invalid Min Bore Dia: '" + min_text + "'. Must be a positive number.");
    run.bore_min_mm = *bore_min_mm;
    if (max_text.empty()) return;  // no upper limit
    const auto bore_max_mm = values::size_mm(max_text, inch);
    if (!bore_max_mm) in.refuse_input("Invalid Max Bore Dia: '" + max_text + "'.");
    if (*bore_max_mm < run.bore_min_mm) in.refuse_input("Max Bore Dia cannot be less than Min.");
    run.bore_max_mm = bore_max_mm;
}

void read_chamfer(const dialog_reader& in, run_parameters& run, bool inch) {
    if (!run.do_chamfer) return;
    const std::string text = field_text(in, BORVANE.chamfer_dia);  // quoted as typed
    const auto chamfer_dia_mm = values::size_mm(text, inch);
    if (!chamfer_dia_mm) in.refuse_input("Invalid Chamfer Tool Dia: '" + text + "'. Must be a positive number.");
    run.chamfer_dia_mm = *chamfer_dia_mm;
}

// Every check in its fixed order; nothing is created in the document before
// they all passed. Nothing when a check stopped the run.
std::optional<run_parameters> read_dialog(handle module, handle inputs, handle app, handle ui) {
    const dialog_reader in(module, inputs, ui);
    run_parameters run;
    run.app = borrow(app);
    run.ui = borrow(ui);
    try {
        say_again_if_cut_short(in, app);
        read_material(in, run);
        read_library(in, run);
        read_options(in, run);
        read_thread_range(in, run);
        run.bore_min_mm = to_double(global(in.addin(), "BORE_MIN_DIA_MM"));
        run.du = in.kept(BORVANE.display_units);
        const bool inch = equal(run.du, string("in"));
        read_bore_limits(in, run, inch);
        read_chamfer(in, run, inch);
    } catch (const stop&) {
        return std::nullopt;
    }
    // Without a CAM context the context helper has said why.
    run.context = addin_calls(module).cam_context(app);
    if (!run.context.truthy()) return std::nullopt;
    run.setup = get_item(run.context, "setup");
    const object every_direction = item_by_id(inputs, BORVANE.every_direction.id);
    try {
        if (!every_direction.is_none()) run.enable_3x2 = in.ticked(every_direction);
    } catch (const stop&) {
        return std::nullopt;
    }
    return run;
}

// The OK of one dialog, as the execute event gives it.
struct ok_press {
    handle module;
    handle inputs;
    handle app;
    handle ui;
};

void run_borvane(const ok_press& ok) {
    const auto& [module, inputs, app, ui] = ok;
    auto run = read_dialog(module, inputs, app, ui);
    if (!run) return;
    run->notes = new_list();
    const bool in_every_direction = run->enable_3x2 && !optional_module(module, "hole_3x2").is_none();
    // One spelling of a size in the report: the tilted operations'.
    if (in_every_direction) run->inches = camsteps::inch_style::inch_mark;
    run_result result;
    try {
        result = in_every_direction ? run_in_every_direction(module, *run) : run_along_setup_axis(module, *run);
        if (result.created) generate_and_report(module, *run, result);
    } catch (...) {
        // The handler's box ends the run: a thread made over a hole whose
        // tap drill never was must not outlive it.
        take_out_threads_never_drilled(*run);
        throw;
    }
}

// OK of a dialog whose page belongs to an outside module.
void hand_to_page(const ok_press& ok, name page_name) {
    const object page = optional_module(ok.module, page_name);
    if (!page.is_none()) page.call_method("handle_execute", ok.inputs, ok.ui);
}

struct ok_of_command {
    name id_constant;
    void (*on_ok)(const ok_press&);
};

// Compared in this order; the first match acts.
constexpr std::array<ok_of_command, 4> OK_ACTIONS{{
    {"COMMAND_ID_SEARCH", [](const ok_press&) {}},  // its OK only closes the dialog
    {"COMMAND_ID_DRILL", run_borvane},
    {"COMMAND_ID_MATERIAL", [](const ok_press& ok) { hand_to_page(ok, "manage_materials"); }},
    {"COMMAND_ID_SETTINGS", [](const ok_press& ok) { hand_to_page(ok, "machine_settings"); }},
}};

void on_ok(handle module, handle event_args, handle app, handle ui) {
    const object command = event_args.attr("command");
    const object command_id = command.attr("parentCommandDefinition").attr("id");
    const object inputs = command.attr("commandInputs");
    const object addin = addin_main_of(module);
    for (const ok_of_command& entry : OK_ACTIONS) {
        if (equal(command_id, global(addin, entry.id_constant))) return entry.on_ok(ok_press{module, inputs, app, ui});
    }
}

}  // namespace

// notify(args): getting the application and its user interface is outside
// the guard; every later failure ends in one message, and what the run
// created before it stays in the document.
object execute(handle self, const arguments<1>& args) {
    const auto& [event_args] = args;
    const object module = module_of(self);
    const object app = running_application(module);
    const object ui = app.attr("userInterface");
    guard(catches::everything, [&] { on_ok(module, event_args, app, ui); }, [&](const python_error& error) {
        if (ui.truthy()) show(ui, "Command Execution Failed:\n" + error.traceback_text());
    });
    return borrow(none());
}

}  // namespace command_ui
