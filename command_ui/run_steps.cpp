/*
 * Carries out the steps the runs share: options and CAM context entries are read, each analysed
 * hole (and the counterbore record of a tapped one) is sorted into family lists, each ticked
 * family is built in its own folder, the operations the builders kept are collected, and what they
 * left undone is told afterwards. classify must come before build_setup_axis_families.
 * tell_after_building reads the made_operation and left_short notes the builders wrote into
 * run.notes, so it runs once all building is done. collected_operations reads that same notes list
 * from where it stood at construction. chamfer_tool caches its one library lookup.
 */
#include "run_steps.hpp"

#include "dialogs.hpp"
#include "folders.hpp"

#include "pyglue/numbers.hpp"

#include "camsteps/builders/face_set.hpp"
#include "camsteps/builders/kit.hpp"
#include "camsteps/report/notes.hpp"
#include "camsteps/records/records.hpp"
#include "camsteps/builders/steps.hpp"

#include <optional>

namespace command_ui {

using namespace pyglue;

// Brace-initialised by position, so this order must match family_options' own member or
// constructor order.
family_options options_of(const run_parameters& run) {
    return {run.do_normal_drilling, run.do_tapping,        run.do_thread_cut,
            run.do_bore_milling,    run.min_cutoff_dia_mm, run.max_cutoff_dia_mm};
}

// Untapped holes get their families from the options alone; tapped ones also from the thread row's
// nominal diameter in mm.
hole_families families_of(handle hole, const family_options& options) {
    const camsteps::hole_record record(hole);
    if (!record.is_tapped()) return untapped_hole_families(options);
    return tapped_hole_families(camsteps::thread_row(record.thread_row()).nominal_mm(), options);
}

// Each context entry is read once here and kept; run_ is a reference, so the run_parameters must
// outlive this object.
run_context::run_context(handle module, const run_parameters& run)
    : module_(module),
      run_(run),
      ui_(get_item(run.context, "ui")),
      setup_z_axis_(get_item(run.context, "setup_z_axis")),
      model_to_wcs_(get_item(run.context, "modelToWcsTransform")),
      models_(run.setup.attr("models")) {}

// The fixtures are copied one by one into a fresh list rather than the setup's collection being
// passed on.
object run_context::obstacles() const {
    object fixtures = new_list();
    for (const object& fixture : iterate(run_.setup.attr("fixtures"))) append(fixtures, fixture);
    return fixtures;
}

// addin_main's _commandInputs is read at each call, so a label the dialog stored later is seen;
// the fallback is used when the key is absent.
std::string run_context::tapping_label() const {
    const object kept = global(addin_main_of(module_), "_commandInputs");
    return to_string(kept.call_method("get", BORVANE.tapping_label.key.get(), BORVANE.tapping_label.fallback));
}

// folder_ops is moved into the bundle; every other member comes from the run or the context.
builder_call run_context::into(object folder_ops) const {
    return {run_.setup, run_.library, run_.material_db, ui_, std::move(folder_ops), run_.notes};
}

namespace {

// A hole goes into every list whose family flag is set, so one hole can sit in several lists; each
// list keeps the analysis's order.
void sort_into(hole_lists& lists, const object& hole, const hole_families& families) {
    if (families.thread_cut) lists.thread_cut.push_back(hole);
    if (families.tapping) lists.tapping.push_back(hole);
    if (families.drilling) lists.drilling.push_back(hole);
    if (families.bore_milling) lists.bore_milling.push_back(hole);
}

}  // namespace

// The counterbore families are worked out once, from the options alone, and shared by every tapped
// hole's counterbore record.
hole_lists classify(handle holes, const family_options& options) {
    hole_lists lists;
    const hole_families counterbore_families = tapped_counterbore_families(options);
    // False for a chamfer-only run, which then never lists a tapped hole as unticked.
    const bool makes_holes = options.drilling || options.tapping || options.thread_cut || options.bore_milling;
    for (const object& hole : iterate(holes)) {
        const hole_families families = families_of(hole, options);
        // Sorting comes before the tapped check, so untapped holes are placed too and then
        // skipped.
        sort_into(lists, hole, families);
        const camsteps::hole_record record(hole);
        if (!record.is_tapped()) continue;
        const bool threaded = families.thread_cut || families.tapping;
        // For example, a tapped hole with Tapping and Thread Cutting unticked but Drilling ticked
        // lands here.
        if (!threaded && makes_holes) lists.unticked_threads.push_back(record.designation());
        // No counterbore record means nothing more is done for this hole.
        std::optional<object> counterbore = camsteps::write_counterbore_record(hole);
        if (!counterbore) continue;
        sort_into(lists, *counterbore, counterbore_families);
        // The record is kept to look over only when some ticked family makes its hole: the
        // thread's own, or drilling or bore milling of the counterbore.
        if (threaded || counterbore_families.drilling || counterbore_families.bore_milling)
            lists.tapped_counterbores.push_back(std::move(*counterbore));
    }
    return lists;
}

// Appends rather than replaces, so calling it once per place gathers a whole run.
void to_look_over::gather(const hole_lists& lists, const std::string& place) {
    tapped_counterbores.insert(tapped_counterbores.end(), lists.tapped_counterbores.begin(),
                               lists.tapped_counterbores.end());
    // resize fills only the new slots with `place`, keeping places[i] paired with
    // tapped_counterbores[i].
    places.resize(tapped_counterbores.size(), place);
    unticked_threads.insert(unticked_threads.end(), lists.unticked_threads.begin(), lists.unticked_threads.end());
}

namespace {

using camsteps::face_set;

// A tapped hole's counterbore that none of the run's operations drilled or
// bored.
void tell_uncut_counterbores(const camsteps::run_notes& notes, const to_look_over& holes, const face_set& drilled) {
    // Each face is paired by position with an entry of diameters_cm, so that list needs at least
    // as many entries as all_faces.
    for (size_t i = 0; i < holes.tapped_counterbores.size(); ++i) {
        const camsteps::hole_record record(holes.tapped_counterbores[i]);
        const object diameters_cm = record.diameters_cm();
        Py_ssize_t segment = 0;
        for (const object& face : iterate(record.all_faces())) {
            const object dia_cm = get_index(diameters_cm, segment++);
            if (!drilled.holds(face)) notes.add(camsteps::tapped_counterbore_uncut{to_double(dia_cm), holes.places[i]});
        }
    }
}

// What a builder left short of size and no operation of the run cut.
void tell_short_of_size(const camsteps::run_notes& notes, const camsteps::left_short& faces) {
    if (faces.what == camsteps::short_of_size::counterbore_uncut)
        notes.add(camsteps::plain_counterbore_uncut{faces.hole_cm, faces.place});
    else
        notes.add(camsteps::undersize{faces.hole_cm, faces.tool_cm, faces.place});
}

// The library's tools whose diameter could not be read, when an operation
// was left out for want of its tool: the per-operation lines say what was
// lost, this one what to mend. A fault here leaves those lines alone.
void name_unsized_tools(const run_parameters& run, const camsteps::run_notes& notes) {
    // Runs only when some operation was left out for want of its tool. Every error is swallowed,
    // so a failure leaves the notes already added untouched.
    if (!camsteps::any_left_out_for_tool(run.notes)) return;
    guard(catches::everything, [&] {
        for (const camsteps::unsized_tool& tool : camsteps::tools_without_diameter(run.library))
            notes.add(camsteps::tool_without_diameter{tool.kind, tool.label});
    }, [](const python_error&) {});
}

}  // namespace

void tell_after_building(const run_parameters& run, const to_look_over& holes) {
    // cut holds wall passes of either kind, flat only the flat-wall passes, and tap_drilled the
    // tap drills.
    face_set cut, flat, tap_drilled;
    for (const camsteps::made_operation& op : camsteps::notes_of<camsteps::made_operation>(run.notes)) {
        if (op.role == camsteps::made_role::wall || op.role == camsteps::made_role::flat_wall) cut.add(op.faces);
        if (op.role == camsteps::made_role::flat_wall) flat.add(op.faces);
        if (op.role == camsteps::made_role::tap_drill) tap_drilled.add(op.faces);
    }
    const std::vector<camsteps::left_short> short_faces = camsteps::notes_of<camsteps::left_short>(run.notes);
    // drilled widens cut with faces a smaller drill reached. Counterbores and grooves count those
    // faces as made; the short-of-size check below uses cut only.
    face_set drilled = cut;
    for (const camsteps::left_short& faces : short_faces)
        if (faces.what == camsteps::short_of_size::drilled_smaller) drilled.add(faces.faces);

    const camsteps::run_notes notes(run.notes);
    for (const std::string& designation : holes.unticked_threads)
        notes.add(camsteps::thread_unticked{designation});
    if (!holes.tapped_counterbores.empty()) tell_uncut_counterbores(notes, holes, drilled);
    // A short-of-size note is repeated only when a wall pass did not cover every one of its faces.
    for (const camsteps::left_short& faces : short_faces)
        if (!cut.holds_all(faces.faces)) tell_short_of_size(notes, faces);
    // Drilled, to size or smaller, or tap-drilled: the hole above its groove
    // was made.
    notes.take_out<camsteps::groove>([&](const camsteps::groove& groove) {
        // A true result takes the note out: a groove whose hole above was neither drilled nor
        // tap-drilled is dropped.
        return !drilled.holds_any(groove.faces) && !tap_drilled.holds_any(groove.faces);
    });
    notes.take_out<camsteps::groove_uncut>([&](const camsteps::groove_uncut& groove) {
        return !drilled.holds_any(groove.faces) && !tap_drilled.holds_any(groove.faces);
    });
    // A bore pass's flat end mill makes the seat the drill's point left.
    notes.take_out<camsteps::coned_seat>([&](const camsteps::coned_seat& seat) { return flat.holds_all(seat.faces); });
    // A drawn countersink left uncut is news only to a run asked to
    // chamfer, as the chamfer builders tell theirs: one at a far mouth or
    // a covered one too.
    if (!run.do_chamfer) {
        // Without a chamfer asked for, every such note is removed, whatever its faces.
        notes.take_out<camsteps::far_mouth_uncut>([](const camsteps::far_mouth_uncut&) { return true; });
        notes.take_out<camsteps::covered_mouth_uncut>([](const camsteps::covered_mouth_uncut&) { return true; });
    }
    // Comes last, after every builder has noted what it left out.
    name_unsized_tools(run, notes);
}

// Holes without an entry face are skipped. It returns on the first hole that reaches the minimum,
// and an empty list gives false.
bool has_qualifying_bore(const std::vector<object>& holes, double bore_min_mm) {
    for (const object& hole : holes) {
        const std::optional<camsteps::entry_face> entry = camsteps::hole_record(hole).entry();
        if (entry && reaches_bore_minimum(entry->diameter_mm, bore_min_mm)) return true;
    }
    return false;
}

void build_setup_axis_families(const addin_calls& addin, const run_parameters& run, const run_context& context,
                               const hole_lists& lists, bool bore_precheck, collected_operations& created) {
    // Families go in a fixed order: drilling, tapping, thread cutting, bore milling. Each one's
    // folder is found or made, filled through its folder's operations, and dropped if it ends up
    // empty.
    if (run.do_normal_drilling && !lists.drilling.empty()) {
        const object holes = list_of(lists.drilling);
        const family_folder folder(addin, run.setup, "Drilling");
        const builder_call call = context.into(folder.operations());
        created.add(addin.create_drilling_ops(holes, call));
        folder.drop_if_left_empty();
    }
    if (run.do_tapping && !lists.tapping.empty()) {
        const object holes = list_of(lists.tapping);
        // The tapping folder takes the label the dialog stored, not a fixed name.
        const family_folder folder(addin, run.setup, context.tapping_label());
        const builder_call call = context.into(folder.operations());
        // Tapping and thread cutting each make tap drills for their own holes before their main
        // operations.
        created.add(addin.create_tap_drills(holes, call));
        created.add(addin.create_tapping_ops(holes, call));
        folder.drop_if_left_empty();
    }
    if (run.do_thread_cut && !lists.thread_cut.empty()) {
        const object holes = list_of(lists.thread_cut);
        const family_folder folder(addin, run.setup, "Thread Cutting");
        const builder_call call = context.into(folder.operations());
        created.add(addin.create_tap_drills(holes, call));
        created.add(addin.create_thread_milling_ops(holes, call));
        folder.drop_if_left_empty();
    }
    // run_along_setup_axis passes false here, so along the axis a non-empty bore list always gets
    // its folder.
    if (run.do_bore_milling && !lists.bore_milling.empty() &&
        (!bore_precheck || has_qualifying_bore(lists.bore_milling, run.bore_min_mm))) {
        const object holes = list_of(lists.bore_milling);
        const family_folder folder(addin, run.setup, "Bore Milling");
        const builder_call call = context.into(folder.operations());
        created.add(addin.create_bore_milling_ops(holes, run.bore_min_mm, run.bore_max_mm, call));
        folder.drop_if_left_empty();
    }
}

// Repeat calls return the cached result, None included, without asking the library again. For
// example, chamfer_dia_mm 6 searches for a 0.6 cm spot drill.
object chamfer_tool::get() {
    if (looked_up_) return tool_;
    looked_up_ = true;
    auto [tool, unread] =
        camsteps::tool_query(run_.library, {{"tool_type", "spot drill"}, {"tool_diameter", diameter_cm()}})
            .find_first();
    unread_ = unread;
    // None is kept as an owned object, so tool_ is always valid to return.
    tool_ = tool ? std::move(tool) : borrow(none());
    // The box appears only when nothing was found and no spot drill was left unread; an unread one
    // is told through tell_left_out instead.
    if (!tool_.truthy() && !unread_)
        show(run_.ui, std::string("Warning: Spot Drill ") + camsteps::LETTER_O_SLASH +
                          fixed_text(run_.chamfer_dia_mm, 2) +
                          " mm (for Chamfer) not found in selected library. Skipping Chamfer.");
    return tool_;
}

bool chamfer_tool::left_out_over(handle holes) const {
    // unread_ is set only by get(), so before that call this is false.
    return unread_ && !camsteps::chamfered_mouths(holes, run_.chamfer_dia_mm).empty();
}

void chamfer_tool::tell_left_out(const std::string& name) const {
    camsteps::run_notes(run_.notes).add(camsteps::not_made{name, camsteps::defining::tool});
}

// read_ starts at the notes' current length, so notes written before any builder are never taken
// as a builder's.
collected_operations::collected_operations(handle notes) : notes_(notes), read_(length(notes)) {}

void collected_operations::add(handle builder_result) {
    const Py_ssize_t told = length(notes_);
    bool noted = false;
    // Every note since the last call is scanned, and read_ moves past non-kept notes too; the
    // caller must pass each builder's result right after its call.
    for (; read_ < told; ++read_) {
        std::optional<camsteps::kept_operation> kept =
            camsteps::read_note<camsteps::kept_operation>(get_index(notes_, read_));
        if (!kept) continue;
        operations_.push_back(std::move(kept->operation));
        noted = true;
    }
    // Once any kept_operation note was found, the builder's returned result is ignored.
    if (noted) return;
    // What a fault keeps from being listed is not known to the run.
    guard(catches::ordinary_errors, [&] {
        // A falsy result, None or empty, adds nothing. An ordinary error partway through keeps the
        // operations already appended.
        if (!builder_result.truthy()) return;
        for (const object& operation : iterate(builder_result)) operations_.push_back(operation);
    }, [](const python_error&) {});
}

}  // namespace command_ui
