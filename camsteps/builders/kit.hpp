// The operation builders' kit: the recipe of each operation family, shared
// by the builders along the setup's axis (addin_main) and those along a
// tilted direction (multi_axis), and the policy through which the two sets
// differ. A set's policy gives the tool choice, cutting data and diameter
// text, the step that tilts the tool axis before an input's faces are set,
// and a table of its names, failure headings and strictness.
#pragma once

#include "camsteps/records/holes.hpp"
#include "camsteps/report/notes.hpp"
#include "camsteps/records/records.hpp"
#include "camsteps/builders/steps.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace camsteps {

// What a set of builders says and how it treats what it cannot make.
struct traits {
    const char* centre_drill_plain;   // the centre drill over plain holes
    const char* centre_drill_tapped;  // the centre drill over tapped holes
    const char* chamfer;              // followed by the spot drill's diameter
    // Failure headings of the catch-alls; null for a builder without one,
    // whose errors reach its caller.
    const char* drilling_failed;
    const char* tap_drill_failed;
    const char* tapping_failed;
    const char* thread_milling_failed;
    const char* bore_milling_failed;
    const char* chamfer_failed;
    // A metric designation's own number ("M8x1.25") before the row's
    // nominal diameter.
    bool nominal_from_designation;
    // Tell the user in a box of every tool not found, operation not added
    // and thread abandoned. Otherwise each is told once in the run's
    // report, naming the set's place.
    bool tells_shortfalls;
    // Leave out of thread milling a hole without a tap face (along the
    // setup's axis every record has one).
    bool thread_milling_needs_tap_face;
    // Abandon a thread whose template lacks threadPitch or
    // pitchDiameterOffset, or whose table drill is wider than the thread;
    // otherwise write the thread parameters that the template has and that
    // make sense.
    bool strict_thread_parameters;
};

class policy {
public:
    explicit policy(const struct traits& t) : traits_(t) {}
    virtual ~policy() = default;

    const struct traits& traits() const { return traits_; }

    // A drill of exactly `cm`, else the widest one below it.
    virtual tool_choice drill(handle library, double cm) const = 0;
    // The widest flat end mill up to `max_cm`, else the smallest one;
    // `bore_cm` is the bore it is chosen for, when there is one.
    virtual tool_choice end_mill(handle library, double max_cm, std::optional<double> bore_cm) const = 0;
    // `thread_pitch_mm`: a tapping's thread pitch, which holds its speed.
    virtual void feeds(handle input, handle tool, handle material_db, const char* operation_type, handle ui,
                       std::optional<double> thread_pitch_mm) const = 0;
    // A diameter as operation names show it.
    virtual std::string diameter(double cm) const = 0;
    // Something left unmade because no tool of the library can do it
    // without harm, said in the set's own way whatever it does with
    // shortfalls: "Warning: <fact>. Skipping <skipped>."
    virtual void warn(handle ui, const std::string& fact, const std::string& skipped) const = 0;
    // What follows an operation's name where the report names it, so that
    // alike operations of different sets tell apart; nothing along the
    // setup's axis.
    virtual std::string place() const { return {}; }

    // Told the holes of the call once, before the first input is made;
    // false when the call is to make nothing, the policy having told why.
    virtual bool begin(handle /*holes*/) { return true; }
    // The step after an input's cycle parameters and before its faces: the
    // tool axis. Along the setup's axis there is nothing to do.
    enum class oriented {
        yes,
        not_set,  // it could not be set: the builder names the operation left out
        told,     // the policy told why it was not, for all the operations it leaves out
    };
    virtual oriented orient(handle /*input*/) const { return oriented::yes; }

private:
    const struct traits& traits_;
};

// What every builder call takes besides its holes. `notes`: the run's list
// of what it leaves undone; none when the builder was called on its own.
struct builder_args {
    class policy& rules;
    handle setup, library, material_db, ui, folder_ops, notes;
};

// One builder call: the policy, the arguments every builder takes and the
// operations it has created.
class builder {
public:
    explicit builder(const builder_args& args);

    const struct traits& traits() const { return policy_.traits(); }
    // False when the call is to make nothing (told).
    bool begin(handle holes) const { return policy_.begin(holes); }

    // An input made by the setup's own collection, whatever folder receives
    // it, holding `tool` and named `name`; an empty object, the operation
    // left out, when the tool or the name could not be set.
    object input(const char* strategy, handle tool, const std::string& name) const;
    // A parameter of `what` written and read back; false, the operation
    // `name` left out, when it is missing, refused or dropped.
    bool define(handle params, const std::string& name, defining what, const char* parameter,
                std::string_view expression) const;
    // The faces the operation machines, selected and read back; false, the
    // operation `name` left out, when the selection is missing, refused or
    // does not hold them all. Every face of a segment the run's notes give
    // (the lower of two stacked plates) joins the segment's face given, so
    // that the hole's bottom is the segment's own; an operation at the
    // hole's mouth alone (a centre drill, a chamfer) selects `as_given`.
    enum class faces_taken { whole_segments, as_given };
    bool select(handle params, const std::string& name, const char* parameter, handle faces,
                faces_taken taken = faces_taken::whole_segments) const;
    // The tool axis; false, the operation `name` left out, when it could
    // not be set, and named unless the policy told why. An error that the
    // policy does not take reaches the caller.
    bool orient(handle input, const std::string& name) const;
    void feeds(handle input, handle tool, const char* operation_type,
               std::optional<double> thread_pitch_mm = std::nullopt) const;
    // Adds the input to the folder; a created operation gets its heights
    // and is kept.
    object add(handle input) const;
    // The same in two steps, for a defining value that only the created
    // operation has: created with its heights, then kept or discarded
    // (deleted from the document and named in the report).
    object create(handle input) const;
    // Notes the operation `name` kept in the run's notes and adds it to the
    // result, which a host may refuse: the run reads the note.
    void keep(handle operation, const std::string& name) const;
    void discard(handle operation, const std::string& name, defining what) const;
    // The operation `name` not made for want of `what`, named in the report.
    void not_made(const std::string& name, defining what) const;
    // Notes the operation `name` made over `faces` (a list), named with
    // the set's place.
    void made(made_role role, handle operation, const std::string& name, handle faces) const;

    tool_choice drill(double cm) const { return policy_.drill(library_, cm); }
    tool_choice end_mill(double max_cm, std::optional<double> bore_cm) const {
        return policy_.end_mill(library_, max_cm, bore_cm);
    }
    std::string diameter(double cm) const { return policy_.diameter(cm); }
    // What follows a name or a fact in the report: where this set works.
    std::string place() const { return policy_.place(); }
    // A shortfall: a box when the set tells shortfalls, else a line of the
    // run's report.
    void report(const std::string& text) const;
    // Work left unmade because no tool of the library can do it without
    // harm: the policy's warning, and for a set that shows no boxes a line
    // in the run's report.
    void warn(const std::string& fact, const std::string& skipped) const;
    // No tool of the library for `skipped`: a set that tells shortfalls
    // says `text`, the other warns of it as of a refusal.
    void no_tool(const std::string& text, const std::string& fact, const std::string& skipped) const;

    handle library() const { return library_; }
    const object& result() const { return result_; }
    const run_notes& notes() const { return notes_; }

private:
    policy& policy_;
    handle setup_, library_, material_db_, ui_, folder_ops_;
    run_notes notes_;
    mutable object setup_operations_;  // read once, at the first input
    // The name each input was given, until it is added.
    mutable std::unordered_map<const void*, std::string> input_names_;
    object result_;
    // The further faces of each segment face the run's notes give, read at
    // the first selection.
    mutable std::optional<std::unordered_map<const void*, object>> further_faces_;
    object with_segment_faces(handle faces) const;
};

// The core hole of a thread as the tap-drill builder drills it: the drill
// the library gives for the table's tap drill (asked for in cm to 7
// decimals) or, when that one lies under the thread's tap-hole band or the
// library has none at or below it, the smallest drill in the band; and
// whether a tap or a thread mill may follow it. The tap-drill, tapping and
// thread-milling builders all decide by this, so a thread refused here gets
// none of the three.
struct core_hole {
    // The refused one, or no tool, when the thread is refused; no tool and
    // unread when a search stopped at a drill it could not read.
    tool_choice drill;
    bool takes_thread;          // a drill of at least the thread's core
    double smallest_mm;         // the smallest drill that would do
    double smallest_minor_cm;   // the band's lower bound (ThreadRow [0])
    bool from_band = false;     // taken from the tap-hole band, not for the table's size
    // Kept under the band for want of one in it: it takes the thread, with
    // more than a full thread left for the tap to cut.
    bool under_minor = false;
    double drill_cm() const;
};
// `row` names a table drill.
core_hole choose_core_hole(const builder& b, const thread_row& row);
// Tells of a thread refused on its core hole, or of its tap drill left out
// when a search could not read a drill; the tap-drill builder does, once per
// designation, and the tapping and thread-milling builders that follow it
// with the same holes pass over the thread in silence.
void warn_refused_thread(const builder& b, const std::string& designation, const core_hole& hole);
// The tapping and thread-milling builders search the core hole's drill
// afresh. One that could not read it leaves its tap or mill `name` out: told
// when the tap-drill builder made the drill over `faces`, as the thread's own
// loss; in silence when that builder left the drill out and told of it.
void tell_left_out_over_its_drill(const builder& b, const std::string& name, const std::vector<object>& faces);

// The holes of one thread in a builder's groups: their faces, and the row
// that stands for them.
struct thread_group {
    object row;
    std::vector<object> faces;
    // A hole joins with its row; the first one's stands for the group, as a
    // designation names one row.
    void join(object hole_row) {
        if (!row) row = std::move(hole_row);
    }
};

// The recipes. Each takes the holes of one call and gives the builder's
// result; none catches anything (see run_builder).
object drilling_ops(const builder& b, handle holes);
object tap_drill_ops(const builder& b, handle holes);
object tapping_ops(const builder& b, handle holes);
object thread_milling_ops(const builder& b, handle holes);

// The bore window of the dialog (mm; no upper limit when `max_mm` is None)
// and the tool ratios, converted when the first group needs them.
struct bore_limits {
    object min_mm, max_mm;
    object rough_ratio, finish_ratio, stepover_ceiling;
};
object bore_milling_ops(const builder& b, handle holes, const bore_limits& limits);
object chamfer_ops(const builder& b, handle holes, handle spot_drill);
// The mouths of `holes` a spot drill of `spot_mm` chamfers.
std::vector<object> chamfered_mouths(handle holes, double spot_mm);

// A chamfer operation's input, named after the spot drill, with its
// dwelling counter-boring cycle and face selection mode; none, the
// operation left out and told, when its tool, name or cycle did not take.
struct chamfer_input {
    std::string name;
    object input, params;
};
std::optional<chamfer_input> begin_chamfer(const builder& b, handle spot_drill, double spot_cm);

class ends_told;
// What the chamfer gives each mouth, decided here alone: a countersink or
// chamfer drawn there is cut to its drawn size (or told); a drawn round is
// an edge already broken, which no tool of the run cuts (told); a plain
// mouth gets the edge break. The holes with a drawn cone, those with a
// drawn round, and a list of the others (`holes` itself when none has one).
struct drawn_and_plain {
    std::vector<const drawn_mouth*> drawn;      // into `told`
    std::vector<const rounded_mouth*> rounded;  // into `told`
    object plain;
};
drawn_and_plain part_drawn_mouths(handle holes, const ends_told& told);
// Cuts each drawn cone to its drawn diameter, with a spot drill (`spot_cm`
// wide) wide enough whose point fits the cone; the others are told left
// uncut.
void cut_drawn_mouths(const builder& b, const std::vector<const drawn_mouth*>& drawn, handle spot_drill,
                      double spot_cm);

// Runs a recipe with a builder of `args`; with a heading, an error of any
// kind shows it with the traceback and gives the operations the builder
// added before it: they stand in their folder, so the run generates and
// counts them (a new, empty collection when it had not begun). Without a
// heading the error reaches the caller.
template <class Recipe>
object run_builder(const char* heading, const builder_args& args, Recipe&& recipe) {
    std::optional<builder> b;
    const auto body = [&] { return recipe(b.emplace(args)); };
    if (heading == nullptr) return body();
    object result;
    pyglue::guard(pyglue::catches::everything, [&] { result = body(); },
                  [&](const pyglue::python_error& error) {
                      args.ui.call_method("messageBox", heading + error.traceback_text());
                      result = b ? b->result() : new_collection();
                  });
    return result;
}

}  // namespace camsteps
