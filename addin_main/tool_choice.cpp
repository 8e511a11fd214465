// Choosing drills and flat end mills from the user's tool library.
#include "addin.hpp"

#include "camsteps/steps.hpp"

#include <limits>

namespace addin {

using namespace pyglue;
using camsteps::query_tools;
using camsteps::real_value;
using camsteps::text_value;

namespace {

tool_choice no_tool() { return {borrow(none()), integer(0)}; }

// A tool's diameter parameter (cm), or an empty object when it has none.
object diameter_of(handle tool) {
    object parameter = tool.attr("parameters").call_method("itemByName", "tool_diameter");
    return parameter.is_none() ? object() : parameter.attr("value").attr("value");
}

tool_choice best_drill(handle library, handle target_cm, handle max_cm) {
    const object exact = query_tools(library, {{"tool_type", text_value("drill")}, {"tool_diameter", real_value(to_double(target_cm))}});
    if (exact.truthy()) return {get_index(exact, 0).attr("tool"), borrow(target_cm)};
    // No exact drill: the widest one not above the limit.
    tool_choice best = no_tool();
    double best_cm = 0;
    const double limit_cm = to_double(max_cm);
    for (const object& result : iterate(query_tools(library, {{"tool_type", text_value("drill")}}))) {
        object tool = result.attr("tool");
        object diameter = diameter_of(tool);
        if (!diameter) continue;
        const double cm = to_double(diameter);
        if (cm <= limit_cm && cm > best_cm) {
            best_cm = cm;
            best = {std::move(tool), std::move(diameter)};
        }
    }
    return best;
}

tool_choice best_endmill(handle library, handle max_dia_cm) {
    tool_choice best = no_tool(), smallest = no_tool();
    double best_cm = 0, smallest_cm = std::numeric_limits<double>::infinity();
    const double limit_cm = to_double(max_dia_cm);
    for (const object& result : iterate(query_tools(library, {{"tool_type", text_value("flat end mill")}}))) {
        const object tool = result.attr("tool");
        const object diameter = diameter_of(tool);
        if (!diameter) continue;
        const double cm = to_double(diameter);
        if (cm < smallest_cm) {
            smallest_cm = cm;
            smallest = {tool, diameter};
        }
        if (cm <= limit_cm && cm > best_cm) {
            best_cm = cm;
            best = {tool, diameter};
        }
    }
    // Better a small end mill that needs more passes than no bore at all.
    return best.tool.is_none() ? smallest : best;
}

template <class Choose>
tool_choice silently(Choose&& choose) {
    tool_choice choice = no_tool();
    guard(catches::everything, [&] { choice = choose(); }, [](const python_error&) {});
    return choice;
}

object as_tuple(const tool_choice& choice) { return tuple_of(choice.tool, choice.diameter_cm); }

}  // namespace

tool_choice find_best_drill(handle library, handle target_cm, handle max_cm) {
    const handle limit = max_cm.is_none() ? target_cm : max_cm;
    return silently([&] { return best_drill(library, target_cm, limit); });
}

tool_choice find_best_endmill(handle library, handle max_dia_cm) {
    return silently([&] { return best_endmill(library, max_dia_cm); });
}

object find_best_drill_py(handle, const arguments<3>& args) {
    return as_tuple(find_best_drill(args[0], args[1], args[2]));
}

// The bore diameter is accepted and does not change the choice.
object find_best_endmill_py(handle, const arguments<3>& args) { return as_tuple(find_best_endmill(args[0], args[1])); }

}  // namespace addin
