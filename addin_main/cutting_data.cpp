// Spindle speed and feeds of an operation input, from the material preset,
// the tool and the machine's limits.
#include "addin.hpp"

#include "camsteps/records/holes.hpp"
#include "camsteps/builders/steps.hpp"

#include <numbers>
#include <optional>
#include <stdexcept>

namespace addin {

using namespace pyglue;
using camsteps::write_if_present;

namespace {

constexpr double default_feed_per_rev_mm = 0.1;
constexpr long long unlimited = 999999;
constexpr long long default_flutes = 2;

void show(handle ui, const std::string& text) { ui.call_method("messageBox", text); }

// The spindle speed capped by the machine, and the machine's feed limit as
// the settings hold it. The feed limit is turned into a number where a feed
// is capped, so one that is no number fails the cutting data there (with
// its message) instead of being dropped, after the speed has been capped.
struct machine_limits {
    py_number spindle_rpm;
    object max_feed;

    // Empty when the settings hold no number.
    std::optional<py_number> feed_limit() const {
        std::optional<py_number> limit;
        guard(catches::ordinary_errors, [&] { limit = to_number(max_feed); }, [](const python_error&) {});
        return limit;
    }
    py_number feed_cap() const {
        const std::optional<py_number> cap = feed_limit();
        if (!cap) throw std::invalid_argument("the machine's max_feed_mmpm is not a number: " + str_of(max_feed));
        return *cap;
    }
};

// Read afresh for every input so a saved change applies to the next
// operation. Settings that cannot be read, or a speed limit that cannot be
// compared, cap nothing.
machine_limits limit_by_machine(py_number rpm) {
    machine_limits limits{rpm, integer(unlimited)};
    guard(catches::everything, [&] {
        const object settings = import("machine_settings").call_method("get_current_settings");
        const py_number max_rpm = to_number(settings.call_method("get", "max_spindle_rpm", unlimited));
        object max_feed = settings.call_method("get", "max_feed_mmpm", unlimited);
        limits = {smaller_of(rpm, max_rpm), std::move(max_feed)};
    }, [](const python_error&) {});
    return limits;
}

// The feed per revolution of the first tier wide enough for the tool, the
// last tier's for wider tools, 0.1 mm when the tiers say nothing usable or
// the diameter compares with none of them (no tiers: no comparison).
object feed_for_diameter(handle tiers, handle tool_mm) {
    object feed = number(default_feed_per_rev_mm);
    guard(catches::ordinary_errors, [&] {
        object last;
        for (const object& tier : iterate(tiers)) {
            auto [largest_mm, tier_feed] = unpack<2>(tier);
            if (less_or_equal(tool_mm, largest_mm)) {
                feed = std::move(tier_feed);
                return;
            }
            last = std::move(tier_feed);
        }
        if (last) feed = std::move(last);
    }, [](const python_error& error) {
        import("builtins").attr("print")("Error in _get_feed_for_dia: " + error.message());
    });
    return feed;
}

void drilling_feeds(handle params, handle cutting, double tool_mm, const machine_limits& m) {
    const object tiers = cutting.call_method("get", "fn_tiers");
    if (!tiers.truthy()) return;
    py_number feed_per_rev = to_number(feed_for_diameter(tiers, number(tool_mm)));
    if (m.spindle_rpm.value > 0) feed_per_rev = smaller_of(feed_per_rev, true_divide(m.feed_cap(), m.spindle_rpm));
    const object use_per_rev = params.call_method("itemByName", "tool_useFeedPerRevolution");
    const object per_rev = params.call_method("itemByName", "tool_feedPerRevolution");
    const object plunge = params.call_method("itemByName", "tool_feedPlunge");
    if (!use_per_rev.is_none() && !per_rev.is_none()) {
        use_per_rev.set_attr("expression", string("true"));
        per_rev.set_attr("expression", string(text(feed_per_rev) + " mm"));
    }
    if (!plunge.is_none())
        plunge.set_attr("expression", string(text(smaller_of(m.spindle_rpm * feed_per_rev, m.feed_cap())) + " mm/min"));
}

// The tool's flute count; two when the tool does not say or says nonsense.
// Empty when the parameter cannot even be looked up (already reported).
std::optional<py_number> flute_count(handle tool, handle ui) {
    object parameter;
    bool readable = true;
    guard(catches::ordinary_errors,
          [&] { parameter = tool.attr("parameters").call_method("itemByName", "tool_numberOfFlutes"); },
          [&](const python_error& error) {
              show(ui, "Error accessing 'tool_numberOfFlutes' parameter for tool '" + str_of(tool.attr("name")) +
                           "':\n" + error.message());
              readable = false;
          });
    if (!readable) return std::nullopt;
    if (parameter.is_none()) {
        show(ui, "Warning: Could not find 'tool_numberOfFlutes' parameter for tool '" + str_of(tool.attr("name")) +
                     "'.\nDefaulting to 2 flutes.");
        return py_number::of_int(default_flutes);
    }
    const object count = parameter.attr("value").attr("value");
    const py_number flutes = to_number(count);
    if (flutes.value > 0) return flutes;
    show(ui, "Warning: Tool '" + str_of(tool.attr("name")) + "' has " + str_of(count) +
                 " flutes.\nDefaulting to 2 flutes.");
    return py_number::of_int(default_flutes);
}

void milling_feeds(handle params, handle cutting, handle tool, handle ui, const machine_limits& m) {
    const py_number per_tooth = to_number(cutting.call_method("get", "fz", 0));
    if (per_tooth.value <= 0) return;
    const std::optional<py_number> flutes = flute_count(tool, ui);
    if (!flutes) return;
    const py_number cutting_feed = smaller_of(m.spindle_rpm * per_tooth * *flutes, m.feed_cap());
    write_if_present(params, "tool_feedCutting", text(cutting_feed) + " mm/min");
    write_if_present(params, "tool_feedPlunge",
                     text(smaller_of(true_divide(cutting_feed, py_number::of_float(3.0)), m.feed_cap())) + " mm/min");
}

// The pitch a tap advances by: the thread's own when the builder gives it
// (the tap was chosen for it, and no read of the tap can then lose it),
// else the pitch the tap states; none when it states none.
std::optional<double> tap_pitch_mm(handle tool_params, std::optional<double> thread_pitch_mm) {
    if (thread_pitch_mm) return thread_pitch_mm;
    const object pitch = tool_params.call_method("itemByName", "tool_threadPitch");
    if (pitch.is_none()) return std::nullopt;
    return to_double(pitch.attr("value").attr("value")) * 10.0;
}

// A tap advances one pitch per turn: its feed is the speed times the pitch,
// and a machine that clamps that feed loses the synchronisation and breaks
// the tap. So the speed is held to what the feed limit allows at that
// pitch; a tap of no known pitch is not held, nor is any tap by a feed
// limit that is no number (told once the speed is written). Empty, after
// telling the user, when the limit cannot turn the tap once a minute: a
// spindle at 0 rpm is no speed to write.
std::optional<py_number> tapping_speed(handle tool_params, std::optional<double> thread_pitch_mm,
                                       const machine_limits& m, handle ui) {
    const std::optional<py_number> max_feed = m.feed_limit();
    if (!max_feed) return m.spindle_rpm;
    const std::optional<double> pitch_mm = tap_pitch_mm(tool_params, thread_pitch_mm);
    if (!pitch_mm) return m.spindle_rpm;
    const std::optional<double> limit = camsteps::tapping_rpm_limit(max_feed->value, *pitch_mm);
    if (!limit) return m.spindle_rpm;
    if (*limit < 1) {
        show(ui, "Warning: " + camsteps::tap_cannot_turn(text(*max_feed), *pitch_mm) + ". No spindle speed was set.");
        return std::nullopt;
    }
    return smaller_of(m.spindle_rpm, py_number::of_float(*limit));
}

void apply_cutting_data(handle input, handle tool, handle material_db, handle operation_type, handle ui,
                        std::optional<double> thread_pitch_mm) {
    const object tool_params = tool.attr("parameters");
    const object diameter = tool_params.call_method("itemByName", "tool_diameter");
    if (diameter.is_none())
        return show(ui, "Error: Tool '" + str_of(tool.attr("name")) + "' is missing 'tool_diameter' parameter.");
    const double tool_mm = to_double(diameter.attr("value").attr("value")) * 10.0;
    const object cutting = material_db.call_method("get", operation_type);
    if (!cutting.truthy()) return;
    const py_number vc = to_number(cutting.call_method("get", "Vc", 0));
    if (vc.value <= 0 || tool_mm <= 0) return;

    const double rpm = python_round(vc.value * 1000 / (std::numbers::pi * tool_mm), 0);
    machine_limits limits = limit_by_machine(py_number::of_float(rpm));
    if (is_str(operation_type) && to_string(operation_type) == "Tapping") {
        const std::optional<py_number> held = tapping_speed(tool_params, thread_pitch_mm, limits, ui);
        if (!held) return;
        limits.spindle_rpm = *held;
    }
    const object params = input.attr("parameters");
    write_if_present(params, "tool_spindleSpeed", text(limits.spindle_rpm));

    const std::string type = to_string(operation_type);
    if (type == "Drilling") drilling_feeds(params, cutting, tool_mm, limits);
    if (type == "Milling") milling_feeds(params, cutting, tool, ui, limits);
    // The tap's speed was held by the feed limit: one that is no number is
    // told here, as for the feeds of the other types.
    if (type == "Tapping") limits.feed_cap();
}

}  // namespace

void apply_feeds_and_speeds(handle input, handle tool, handle material_db, handle operation_type, handle ui,
                            std::optional<double> thread_pitch_mm) {
    guard(catches::everything,
          [&] { apply_cutting_data(input, tool, material_db, operation_type, ui, thread_pitch_mm); },
          [&](const python_error& error) {
              show(ui, "CAM Operation (Apply Feeds/Speeds) Failed:\n" + error.traceback_text());
          });
}

object get_feed_for_dia_py(handle, const arguments<2>& args) {
    const auto& [fn_tiers, tool_dia_mm] = args;
    return feed_for_diameter(fn_tiers, tool_dia_mm);
}

object apply_heights_py(handle, const arguments<1>& args) {
    camsteps::apply_heights_from_settings(args[0]);
    return borrow(none());
}

object apply_feeds_and_speeds_py(handle, const arguments<6>& args) {
    const auto& [opIn, tool, material_db, operation_type, ui, thread_pitch_mm] = args;
    std::optional<double> pitch_mm;
    if (!thread_pitch_mm.is_none()) pitch_mm = to_double(thread_pitch_mm);
    apply_feeds_and_speeds(opIn, tool, material_db, operation_type, ui, pitch_mm);
    return borrow(none());
}

}  // namespace addin
