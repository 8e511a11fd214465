// Choosing drills and flat end mills from the user's tool library.
#include "addin.hpp"

#include "camsteps/steps.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace addin {

using namespace pyglue;
using camsteps::tool_query;

namespace {

tool_choice no_tool() { return {borrow(none()), integer(0)}; }
struct sized_tool {
    object tool;
    object diameter;
    double cm;
};

// The results' tools that can be chosen on their diameters, with those
// diameters, in the query's order; none when one of them cannot be read. A
// host that gives nothing for a tool or its diameter may well hold the tool
// the search wants: passing over it would take another in its place (a
// smaller end mill, a smaller drill), so the search finds nothing rather
// than something else. A diameter read as no size a tool can have (0 or
// less, not a number) leaves its tool out of every choice.
std::optional<std::vector<sized_tool>> sized_tools(const tool_query& query) {
    std::vector<sized_tool> sized;
    for (const object& result : iterate(query.results())) {
        object tool = result.attr("tool");
        object diameter = camsteps::diameter_given(tool);
        if (!diameter) return std::nullopt;
        const std::optional<double> cm = camsteps::usable_diameter_cm(diameter);
        if (cm) sized.push_back({std::move(tool), std::move(diameter), *cm});
    }
    return sized;
}

// Those up to `limit_cm`, widest first; the first of equals stays first.
std::vector<sized_tool> widest_first(const std::vector<sized_tool>& tools, double limit_cm) {
    std::vector<sized_tool> fitting;
    for (const sized_tool& t : tools)
        if (t.cm <= limit_cm) fitting.push_back(t);
    std::stable_sort(fitting.begin(), fitting.end(), [](const sized_tool& a, const sized_tool& b) { return a.cm > b.cm; });
    return fitting;
}

// The first in the order of preference that is what the query asked for:
// only it is checked when the host kept the criteria. A tool that could not
// be read ends the search.
std::optional<tool_choice> first_asked(const tool_query& query, const std::vector<sized_tool>& preferred) {
    const auto found = query.search(preferred);
    if (found.unread) return tool_choice::unread_search();
    if (!found.item) return std::nullopt;
    return tool_choice{found.item->tool, found.item->diameter};
}

tool_choice best_drill(handle library, handle target_cm, handle max_cm) {
    const auto [exact, unread] =
        tool_query(library, {{"tool_type", "drill"}, {"tool_diameter", to_double(target_cm)}}).find_first();
    if (exact) return {exact, borrow(target_cm)};
    if (unread) return tool_choice::unread_search();
    // No exact drill: the widest one not above the limit.
    const tool_query drills(library, {{"tool_type", "drill"}});
    const std::optional<std::vector<sized_tool>> sized = sized_tools(drills);
    if (!sized) return tool_choice::unread_search();
    return first_asked(drills, widest_first(*sized, to_double(max_cm))).value_or(no_tool());
}

tool_choice best_endmill(handle library, handle max_dia_cm) {
    const tool_query end_mills(library, {{"tool_type", "flat end mill"}});
    const std::optional<std::vector<sized_tool>> sized = sized_tools(end_mills);
    if (!sized) return tool_choice::unread_search();
    if (auto best = first_asked(end_mills, widest_first(*sized, to_double(max_dia_cm)))) return *best;
    // Better a small end mill that needs more passes than no bore at all.
    std::vector<sized_tool> smallest_first = *sized;
    std::stable_sort(smallest_first.begin(), smallest_first.end(),
                     [](const sized_tool& a, const sized_tool& b) { return a.cm < b.cm; });
    return first_asked(end_mills, smallest_first).value_or(no_tool());
}

template <class Choose>
tool_choice silently(Choose&& choose) {
    tool_choice choice = tool_choice::unread_search();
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
