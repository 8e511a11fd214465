// Choosing drills and flat end mills from the user's tool library.
#include "addin.hpp"

#include "camsteps/tools/tool_query.hpp"

#include <optional>
#include <vector>

namespace addin {

using namespace pyglue;
using camsteps::sized_found;
using camsteps::sized_tool;
using camsteps::tool_query;
using camsteps::narrowest_first;
using camsteps::drill_of_size;
using camsteps::drill_off_cm;
using camsteps::same_drill_size_cm;
using camsteps::widest_first;

namespace {

tool_choice no_tool() { return {borrow(none()), integer(0)}; }

tool_choice chosen(const sized_found& found) {
    if (found.unread) return tool_choice::unread_search();
    if (!found.tool) return no_tool();
    return {found.tool->tool, found.tool->diameter_cm};
}

tool_choice best_drill(handle library, handle target_cm, handle max_cm) {
    const auto [exact, unread] =
        tool_query(library, {{"tool_type", "drill"}, {"tool_diameter", to_double(target_cm)}}).find_first();
    if (exact) return {exact, borrow(target_cm)};
    if (unread) return tool_choice::unread_search();
    const tool_query drills(library, {{"tool_type", "drill"}});
    const std::optional<std::vector<sized_tool>> sized = drills.sized_tools();
    if (!sized) return tool_choice::unread_search();
    const double wanted_cm = to_double(target_cm), limit_cm = to_double(max_cm);
    // A drill a hair off the size (17/64" for a 0.2656" hole, 6.60 mm for
    // 6.608 mm) makes the hole as one of the size does, and is named as
    // one: the nearest such, over the size or under it.
    const auto of_the_size = [&](const sized_tool& t) {
        return drill_of_size(t.cm, wanted_cm) && t.cm <= limit_cm + same_drill_size_cm;
    };
    const sized_found near = drills.choose(*sized, of_the_size, [&](const sized_tool& a, const sized_tool& b) {
        return drill_off_cm(a.cm, wanted_cm) < drill_off_cm(b.cm, wanted_cm);
    });
    if (near.unread) return tool_choice::unread_search();
    if (near.tool) return {near.tool->tool, borrow(target_cm)};
    // None of the size: the widest one not above the limit.
    return chosen(drills.choose(*sized, [&](const sized_tool& t) { return t.cm <= limit_cm; }, widest_first));
}

tool_choice best_endmill(handle library, handle max_dia_cm) {
    const tool_query end_mills(library, {{"tool_type", "flat end mill"}});
    const std::optional<std::vector<sized_tool>> sized = end_mills.sized_tools();
    if (!sized) return tool_choice::unread_search();
    const double limit_cm = to_double(max_dia_cm);
    const sized_found best =
        end_mills.choose(*sized, [&](const sized_tool& t) { return t.cm <= limit_cm; }, widest_first);
    if (best.tool || best.unread) return chosen(best);
    // Better a small end mill that needs more passes than no bore at all.
    return chosen(end_mills.choose(*sized, [](const sized_tool&) { return true; }, narrowest_first));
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
