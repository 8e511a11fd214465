// Test-only module: exposes the number helpers and the error boundary so
// the tests can hold them against the interpreter itself.
#include "camsteps/reading/geometry.hpp"
#include "camsteps/records/holes.hpp"
#include "camsteps/reading/reach.hpp"
#include "camsteps/readback/meaning.hpp"
#include "camsteps/readback/selection_check.hpp"
#include "camsteps/builders/steps.hpp"
#include "pyglue/pyglue.hpp"

#include <stdexcept>
#include <vector>

namespace {

using namespace pyglue;

object float_text_of(handle, const arguments<1>& a) { return string(float_text(to_double(a[0]))); }

// ndigits arrives as a Python int and is narrowed to int before it reaches python_round.
object round_of(handle, const arguments<2>& a) {
    return number(python_round(to_double(a[0]), static_cast<int>(to_long(a[1]))));
}

object fixed_of(handle, const arguments<2>& a) {
    return string(fixed_text(to_double(a[0]), static_cast<int>(to_long(a[1]))));
}

// Python's a * b, a < b, b < a and min(a, b) of two ints or floats, as text and truths.
object number_ops(handle, const arguments<2>& a) {
    // Both comparisons come back so the tests can tell the three cases apart: for equal numbers,
    // such as 2 and 2.0, both are false.
    const py_number x = to_number(a[0]), y = to_number(a[1]);
    return tuple_of(text(x * y), boolean(x < y), boolean(y < x), text(smaller_of(x, y)));
}

// The text of an int that only a double holds: past long long's range.
object whole_text(handle, const arguments<1>& a) { return string(text({to_double(a[0]), true, std::nullopt})); }

// Calls `fn` and reports what crossed the boundary: the guard's view of the
// error (ordinary or not) and its traceback text.
object guarded_call(handle, const arguments<2>& a) {
    // Stays None when fn returns without an error, so None means nothing crossed the guard.
    // Otherwise the handler replaces it with (is_ordinary, traceback text).
    object report = borrow(none());
    // A truthy second argument widens the guard from catches::ordinary_errors to
    // catches::everything.
    const catches which = a[1].truthy() ? catches::everything : catches::ordinary_errors;
    guard(which, [&] { a[0](); },
          [&](const python_error& e) { report = tuple_of(e.is_ordinary(), e.traceback_text()); });
    return report;
}

// Never returns normally; the object return type only lets it sit in the methods table. A truthy
// argument throws std::bad_alloc, and anything else throws std::logic_error.
object throw_cpp(handle, const arguments<1>& a) {
    if (a[0].truthy()) throw std::bad_alloc();
    throw std::logic_error("a C++ failure");
}

// Gives back the three argument handles unchanged, in order, inside one tuple.
object echo(handle, const arguments<3>& a) { return tuple_of(a[0], a[1], a[2]); }

object bore_passes_of(handle, const arguments<3>& a) {
    const auto& [bore_mm, tool_mm, stepover_ceiling] = a;
    const camsteps::bore_passes passes =
        camsteps::plan_bore_passes(to_double(bore_mm), to_double(tool_mm), to_double(stepover_ceiling));
    const py_number& step = passes.stepover_mm;
    // The stepover goes out as a Python int when stepover_mm holds a whole value and as a float
    // otherwise. This lets the tests compare the type as well as the number.
    return tuple_of(passes.count, step.whole ? integer(*step.whole) : number(step.value));
}

object core_hole_of(handle, const arguments<3>& a) {
    const auto& [drill_mm, nominal_mm, pitch_mm] = a;
    // Nominal size and pitch are read once and feed both answers: whether drill_mm takes the
    // thread, and the smallest drill that does.
    const double nominal = to_double(nominal_mm), pitch = to_double(pitch_mm);
    return tuple_of(boolean(camsteps::core_hole_takes_thread(to_double(drill_mm), nominal, pitch)),
                    number(camsteps::smallest_core_drill_mm(nominal, pitch)));
}

object tapping_rpm_of(handle, const arguments<2>& a) {
    const auto& [max_feed_mmpm, pitch_mm] = a;
    const std::optional<double> limit = camsteps::tapping_rpm_limit(to_double(max_feed_mmpm), to_double(pitch_mm));
    // None stands for tapping_rpm_limit giving no limit for this feed and pitch.
    return limit ? number(*limit) : borrow(none());
}

object means_the_same_of(handle, const arguments<2>& a) {
    const auto& [written, read_back] = a;
    return boolean(camsteps::means_the_same(to_string(written), to_string(read_back)));
}

object holds_every_of(handle, const arguments<2>& a) {
    const auto& [read_back, given] = a;
    // The two arguments go to holds_every as Python objects, without conversion, so it works on
    // the interpreter's own values.
    return boolean(camsteps::holds_every(read_back, given));
}

// Reads each item of any iterable as a double, keeping the items' order.
std::vector<double> doubles_of(handle sequence) {
    std::vector<double> values;
    for (const object& item : iterate(sequence)) values.push_back(to_double(item));
    return values;
}

// The segment walk's answer for each face, in order: "keep", "duplicate"
// or "stop" (the walk offers nothing after a stop).
object segment_walk_of(handle, const arguments<1>& a) {
    const auto& [diameters_cm] = a;
    // The walk keeps state across offers, so each answer depends on the diameters offered before
    // it.
    camsteps::segment_walk walk;
    std::vector<object> steps;
    // These names are picked by the step's enum value, so they must follow segment_walk::step in
    // its order: keep, duplicate, stop.
    constexpr const char* names[] = {"keep", "duplicate", "stop"};
    for (const double d : doubles_of(diameters_cm)) {
        const camsteps::segment_walk::step step = walk.offer(d);
        steps.push_back(string(names[static_cast<int>(step)]));
        // Stops at the first stop, so the list can be shorter than the diameters given, and it
        // ends in "stop" whenever one was reached.
        if (step == camsteps::segment_walk::step::stop) break;
    }
    return list_of(steps);
}

object part_past_of(handle, const arguments<4>& a) {
    const auto& [along_cm, reached, part_cm, made_narrowest_cm] = a;
    const camsteps::part_past part = camsteps::part_past_widening(
        doubles_of(along_cm), static_cast<size_t>(to_long(reached)), to_double(part_cm), to_double(made_narrowest_cm));
    // Returns part and past lengths as floats and the groove flag as a bool, in that order.
    return tuple_of(number(part.part_cm), number(part.past_cm), boolean(part.groove));
}

object grooves_within_of(handle, const arguments<3>& a) {
    // from and to arrive as Python ints and are used as indexes into along_cm. The Python keyword
    // names are start and stop.
    const auto& [along_cm, from, to] = a;
    std::vector<object> grooves;
    for (const double cm : camsteps::grooves_within(doubles_of(along_cm), static_cast<size_t>(to_long(from)),
                                                    static_cast<size_t>(to_long(to))))
        grooves.push_back(number(cm));
    return list_of(grooves);
}

object fate_when_blocked_of(handle, const arguments<3>& a) {
    const auto& [from_below, closed, turns_round] = a;
    // These names are picked by the value fate_when_blocked returns, so they must follow its
    // enum's order.
    constexpr const char* names[] = {"told_from_below", "closed_below", "other_end", "told_blocked"};
    return string(names[static_cast<int>(
        camsteps::fate_when_blocked(from_below.truthy(), closed.truthy(), turns_round.truthy()))]);
}

object along_setup_axis_of(handle, const arguments<1>& a) {
    const auto& [cos] = a;
    return boolean(camsteps::along_setup_axis(to_double(cos)));
}

// Names and keyword lists here are what the tests call; changing a name here renames the Python
// function.
constexpr signature<1> float_text_sig{"float_text", {"x"}, 1};
constexpr signature<2> round_sig{"py_round", {"x", "ndigits"}, 2};
constexpr signature<2> fixed_sig{"fixed", {"x", "decimals"}, 2};
constexpr signature<2> number_ops_sig{"number_ops", {"a", "b"}, 2};
constexpr signature<1> whole_text_sig{"whole_text", {"x"}, 1};
constexpr signature<2> guarded_sig{"guarded_call", {"fn", "catch_everything"}, 2};
constexpr signature<1> throw_sig{"throw_cpp", {"bad_alloc"}, 1};
constexpr signature<3> echo_sig{"echo", {"a", "b", "c"}, 1};
constexpr signature<3> bore_passes_sig{"bore_passes", {"bore_mm", "tool_mm", "stepover_ceiling"}, 3};
constexpr signature<2> tapping_rpm_sig{"tapping_rpm", {"max_feed_mmpm", "pitch_mm"}, 2};
constexpr signature<3> core_hole_sig{"core_hole", {"drill_mm", "nominal_mm", "pitch_mm"}, 3};
constexpr signature<2> means_the_same_sig{"means_the_same", {"written", "read_back"}, 2};
constexpr signature<2> holds_every_sig{"holds_every", {"read_back", "given"}, 2};
constexpr signature<1> segment_walk_sig{"segment_walk", {"diameters_cm"}, 1};
constexpr signature<1> along_setup_axis_sig{"along_setup_axis", {"cos"}, 1};
constexpr signature<3> fate_when_blocked_sig{"fate_when_blocked", {"from_below", "closed", "turns_round"}, 3};
constexpr signature<4> part_past_sig{"part_past", {"along_cm", "reached", "part_cm", "made_narrowest_cm"}, 4};
constexpr signature<3> grooves_within_sig{"grooves_within", {"along_cm", "start", "stop"}, 3};

// Each entry joins a signature, its function and a docstring; end_of_methods closes the table and
// must stay last.
method_def methods[] = {
    method<float_text_sig, float_text_of>("str() of a float."),
    method<round_sig, round_of>("round(x, ndigits) of a float."),
    method<fixed_sig, fixed_of>("format(x, '.Nf') of a float."),
    method<number_ops_sig, number_ops>("(str(a * b), a < b, b < a, str(min(a, b))) of two numbers."),
    method<whole_text_sig, whole_text>("str(int(x)) of a whole float."),
    method<guarded_sig, guarded_call>("Calls fn under a guard; gives (ordinary, traceback text) of its error."),
    method<throw_sig, throw_cpp>("Throws a C++ exception across the boundary."),
    method<echo_sig, echo>("Gives its three arguments back as a tuple."),
    method<bore_passes_sig, bore_passes_of>("(count, stepover in mm) of the radial passes of a bore."),
    method<core_hole_sig, core_hole_of>("(whether a core hole of drill_mm takes the thread, smallest drill that does) in mm."),
    method<tapping_rpm_sig, tapping_rpm_of>("The fastest whole rev/min at which a tap of pitch_mm feeds within max_feed_mmpm, or None."),
    method<means_the_same_sig, means_the_same_of>("Whether an expression read back means what was written."),
    method<fate_when_blocked_sig, fate_when_blocked_of>("What becomes of a hole entered at an end whose line is blocked."),
    method<along_setup_axis_sig, along_setup_axis_of>("Whether a hole's axis at cos to the setup's z lies along it."),
    method<segment_walk_sig, segment_walk_of>("The segment walk's step for each diameter (cm), up to a stop."),
    method<part_past_sig, part_past_of>("(part_cm, past_cm, groove) of a part past a widening made from the other end."),
    method<grooves_within_sig, grooves_within_of>("The widest wall of each groove among the walls start to stop."),
    method<holds_every_sig, holds_every_of>("Whether every item of given is among read_back, as a selection check asks."),
    end_of_methods,
};

// Does nothing with the module handle it gets; the module keeps no state between calls.
void no_state(handle) {}

}  // namespace

// Registers pyglue_probe with the methods table above and no_state.
PYGLUE_MODULE(pyglue_probe, methods, no_state)
