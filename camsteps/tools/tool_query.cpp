/*
 * Builds and runs a query on the tool library, then judges each result's tool against the same
 * criteria by reading its parameters back, since the host may ignore a criterion. Reads go through
 * parameters_given and value_given, which turn any None along the way into an empty object, and an
 * empty object is what marks a tool as unread. first_that, sized_tools and tools_without_diameter
 * each walk the host's results in its order; first_that stops at the first unread tool, and
 * sized_tools gives nothing when any diameter is unread.
 */
#include "camsteps/tools/tool_query.hpp"

#include <array>
#include <cmath>

namespace camsteps {

using namespace pyglue;

// Both members are None, not empty objects, so unread() holds for the choice.
tool_choice tool_choice::unread_search() { return {borrow(none()), borrow(none())}; }

namespace {

object value_input(const criterion& c) {
    const object value_inputs = import("adsk.core").attr("ValueInput");
    // The kind of ValueInput follows the criterion's variant: a text goes through createByString,
    // a number through createByReal.
    if (const auto* text = std::get_if<std::string_view>(&c.value)) return value_inputs.attr("createByString")(*text);
    return value_inputs.attr("createByReal")(std::get<double>(c.value));
}

bool meets(const criterion& c, handle have) {
    // A text meets only a string equal to it, and a number only a real within query_tolerance:
    // asking 0.07 and reading 0.07000000001 meets.
    if (const auto* text = std::get_if<std::string_view>(&c.value)) return is_str(have) && to_string(have) == *text;
    return is_real(have) && std::abs(to_double(have) - std::get<double>(c.value)) <= query_tolerance;
}

// A tool's parameters; an empty object when the tool or they come back as
// nothing.
object parameters_given(handle tool) {
    // A null handle and None both give an empty object, so callers test for one thing only.
    if (!tool || tool.is_none()) return object();
    object params = tool.attr("parameters");
    return params.is_none() ? object() : params;
}

// The value of the tool parameter `name`; an empty object when the
// parameter, its value or the value's number or text comes back as nothing.
object value_given(handle params, const char* name) {
    const object parameter = params.call_method("itemByName", name);
    if (parameter.is_none()) return object();
    const object value = parameter.attr("value");
    if (value.is_none()) return object();
    object have = value.attr("value");
    return have.is_none() ? object() : have;
}

}  // namespace

tool_query::tool_query(handle library, std::initializer_list<criterion> criteria) : criteria_(criteria) {
    const object query = library.call_method("createQuery");
    const object query_criteria = query.attr("criteria");
    // The result of add is not checked; a criterion the host drops shows up later, when fit_of
    // reads the tool back.
    for (const criterion& c : criteria_) query_criteria.call_method("add", c.name, value_input(c));
    results_ = query.call_method("execute");
}

tool_query::fit tool_query::fit_of(handle tool) const {
    const object params = parameters_given(tool);
    if (!params) return fit::unread;
    // Criteria are checked in order, and the first that decides returns: with [type, diameter], an
    // unreadable type gives unread even when the diameter would have made the tool another.
    for (const criterion& c : criteria_) {
        const object have = value_given(params, c.name);
        if (!have) return fit::unread;
        if (!meets(c, have)) return fit::other;
    }
    return fit::asked;
}

template <class Takes>
tool_query::found_tool tool_query::first_that(Takes&& takes) const {
    // An empty list gives no tool and is not unread; None gives unread as well, for the host gave
    // no list at all.
    if (!results_.truthy()) return {object(), results_.is_none()};
    for (const object& result : iterate(results_)) {
        object tool = result.attr("tool");
        const fit f = fit_of(tool);
        // An unread tool ends the walk even when a tool asked for comes later, since it may itself
        // be the one wanted.
        if (f == fit::unread) return {object(), true};
        // A tool that was asked for but that `takes` turns down is passed over, and the walk goes
        // on.
        if (f == fit::asked && takes(tool)) return {std::move(tool), false};
    }
    return {};
}

tool_query::found_tool tool_query::find_first() const {
    return first_that([](handle) { return true; });
}

tool_query::found_tool tool_query::find_first_of_some_width() const {
    return first_that([](handle tool) {
        const object diameter = diameter_given(tool);
        // A diameter read as 0 or NaN is turned down.
        return !diameter || usable_diameter_cm(diameter).has_value();
    });
}

std::optional<std::vector<sized_tool>> tool_query::sized_tools() const {
    if (results_.is_none()) return std::nullopt;
    std::vector<sized_tool> sized;
    for (const object& result : iterate(results_)) {
        object tool = result.attr("tool");
        object diameter = diameter_given(tool);
        // One unreadable diameter voids the whole list.
        if (!diameter) return std::nullopt;
        // A diameter that reads but is no usable size drops only its tool.
        if (const std::optional<double> cm = usable_diameter_cm(diameter))
            sized.push_back({std::move(tool), std::move(diameter), *cm});
    }
    return sized;
}

object diameter_given(handle tool) {
    const object params = parameters_given(tool);
    return params ? value_given(params, "tool_diameter") : object();
}

object point_angle_given(handle tool) {
    const object params = parameters_given(tool);
    return params ? value_given(params, "tool_tipAngle") : object();
}

std::optional<double> usable_diameter_cm(handle diameter) {
    if (!is_real(diameter)) return std::nullopt;
    const double cm = to_double(diameter);
    // Both -0.5 and 0 give nothing, while 0.635 is kept.
    if (!std::isfinite(cm) || !(cm > 0)) return std::nullopt;
    return cm;
}

namespace {

// The kinds whose searches read every result's diameter.
constexpr std::array<std::string_view, 3> SIZED_KINDS{"drill", "flat end mill", "thread mill"};

// A text parameter of the tool, empty when it cannot be read as one.
std::string text_given(handle params, const char* name) {
    const object have = value_given(params, name);
    // A value that is not a string reads as an empty text.
    return have && is_str(have) ? to_string(have) : std::string();
}

}  // namespace

std::vector<unsized_tool> tools_without_diameter(handle library) {
    std::vector<unsized_tool> unsized;
    // No criteria, so the query finds the whole library.
    const tool_query everything(library, {});
    if (!everything.results().truthy()) return unsized;
    for (const object& result : iterate(everything.results())) {
        const object params = parameters_given(result.attr("tool"));
        if (!params) continue;  // a host that gave nothing: no fault of the library
        std::string kind = text_given(params, "tool_type");
        if (std::find(SIZED_KINDS.begin(), SIZED_KINDS.end(), kind) == SIZED_KINDS.end()) continue;
        // A diameter that reads at all, even 0, keeps the tool off this list.
        if (value_given(params, "tool_diameter")) continue;
        std::string label = text_given(params, "tool_description");
        // The label stays empty when neither text can be read.
        if (label.empty()) label = text_given(params, "tool_productId");
        unsized.push_back({std::move(kind), std::move(label)});
    }
    return unsized;
}

}  // namespace camsteps
