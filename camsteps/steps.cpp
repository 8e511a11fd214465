#include "steps.hpp"

#include "meaning.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace camsteps {

using namespace pyglue;

namespace {
object core() { return import("adsk.core"); }
}  // namespace

tool_choice tool_choice::unread_search() { return {borrow(none()), borrow(none())}; }

object new_collection() { return core().attr("ObjectCollection").attr("create")(); }

namespace {

object value_input(const criterion& c) {
    const object value_inputs = core().attr("ValueInput");
    if (const auto* text = std::get_if<std::string_view>(&c.value)) return value_inputs.attr("createByString")(*text);
    return value_inputs.attr("createByReal")(std::get<double>(c.value));
}

bool meets(const criterion& c, handle have) {
    if (const auto* text = std::get_if<std::string_view>(&c.value)) return is_str(have) && to_string(have) == *text;
    return is_real(have) && std::abs(to_double(have) - std::get<double>(c.value)) <= query_tolerance;
}

}  // namespace

tool_query::tool_query(handle library, std::initializer_list<criterion> criteria) : criteria_(criteria) {
    const object query = library.call_method("createQuery");
    const object query_criteria = query.attr("criteria");
    for (const criterion& c : criteria_) query_criteria.call_method("add", c.name, value_input(c));
    results_ = query.call_method("execute");
}

namespace {

// A tool's parameters; an empty object when the tool or they come back as
// nothing.
object parameters_given(handle tool) {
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

tool_query::fit tool_query::fit_of(handle tool) const {
    const object params = parameters_given(tool);
    if (!params) return fit::unread;
    for (const criterion& c : criteria_) {
        const object have = value_given(params, c.name);
        if (!have) return fit::unread;
        if (!meets(c, have)) return fit::other;
    }
    return fit::asked;
}

template <class Takes>
tool_query::found_tool tool_query::first_that(Takes&& takes) const {
    if (!results_.truthy()) return {object(), results_.is_none()};
    for (const object& result : iterate(results_)) {
        object tool = result.attr("tool");
        const fit f = fit_of(tool);
        if (f == fit::unread) return {object(), true};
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
        return !diameter || usable_diameter_cm(diameter).has_value();
    });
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
    if (!std::isfinite(cm) || !(cm > 0)) return std::nullopt;
    return cm;
}

namespace {

// The kinds whose searches read every result's diameter.
constexpr std::array<std::string_view, 3> SIZED_KINDS{"drill", "flat end mill", "thread mill"};

// A text parameter of the tool, empty when it cannot be read as one.
std::string text_given(handle params, const char* name) {
    const object have = value_given(params, name);
    return have && is_str(have) ? to_string(have) : std::string();
}

}  // namespace

std::vector<unsized_tool> tools_without_diameter(handle library) {
    std::vector<unsized_tool> unsized;
    const tool_query everything(library, {});
    if (!everything.results().truthy()) return unsized;
    for (const object& result : iterate(everything.results())) {
        const object params = parameters_given(result.attr("tool"));
        if (!params) continue;  // a host that gave nothing: no fault of the library
        std::string kind = text_given(params, "tool_type");
        if (std::find(SIZED_KINDS.begin(), SIZED_KINDS.end(), kind) == SIZED_KINDS.end()) continue;
        if (value_given(params, "tool_diameter")) continue;
        std::string label = text_given(params, "tool_description");
        if (label.empty()) label = text_given(params, "tool_productId");
        unsized.push_back({std::move(kind), std::move(label)});
    }
    return unsized;
}

bool set_tool(handle input, handle tool) {
    input.set_attr("tool", tool);
    return input.attr("tool").truthy();
}

void write(handle params, const char* name, std::string_view expression) {
    params.call_method("itemByName", name).set_attr("expression", string(expression));
}

bool write_if_present(handle params, const char* name, std::string_view expression) {
    const object parameter = params.call_method("itemByName", name);
    if (parameter.is_none()) return false;
    parameter.set_attr("expression", string(expression));
    return true;
}

checked_write write_checked(handle params, const char* name, std::string_view expression) {
    const object parameter = params.call_method("itemByName", name);
    if (!parameter.truthy()) return checked_write::missing;
    parameter.set_attr("expression", string(expression));
    const object read_back = parameter.attr("expression");
    return is_str(read_back) && means_the_same(expression, to_string(read_back)) ? checked_write::taken
                                                                                 : checked_write::dropped;
}

checked_write select_checked(handle params, const char* name, handle faces) {
    const object parameter = params.call_method("itemByName", name);
    if (!parameter.truthy()) return checked_write::missing;
    const object value = parameter.attr("value");
    value.set_attr("value", faces);
    const object selected = value.attr("value");
    return selected.truthy() && holds_every(selected, faces) ? checked_write::taken : checked_write::dropped;
}

namespace {

// Comparisons by equality (each a host call) a face not found by its token
// may cost, per face given, on top of a few for a small selection.
constexpr size_t reordered_comparisons_per_face = 48;
constexpr size_t reordered_comparisons_at_least = 2048;

// A face's entity token, or none when the host gives none: the token only
// pairs faces up, and a face without one is still sought by equality.
std::optional<std::string> token_of(handle face) {
    std::optional<std::string> token;
    guard(catches::ordinary_errors, [&] {
        const object read = face.attr("entityToken");
        if (is_str(read) && read.truthy()) token = to_string(read);
    }, [](const python_error&) {});
    return token;
}

// The faces read back that identity did not find. Faces read back in the
// order given, or in reverse, are met at one end of what the walk has not
// yet matched: the end that matched last is asked first, so either order
// costs about one comparison per face. At the first face found at neither
// end the host has put the faces in an order of its own, and what is left
// is paired up by entity tokens, one read per face on each side: a token
// names one entity, so two faces of one token are one face, while the host
// may give one face two tokens over time, so a face no token pairs is still
// sought by equality, within a budget.
class equality_walk {
public:
    equality_walk(std::vector<object> held, size_t faces)
        : held_(std::move(held)), matched_(held_.size(), false), back_(held_.size()),
          budget_(reordered_comparisons_per_face * faces + reordered_comparisons_at_least) {}

    // Whether `face` is the next face at one end of the walk.
    bool at_an_end(handle face) {
        while (front_ < back_ && matched_[front_]) ++front_;
        while (front_ < back_ && matched_[back_ - 1]) --back_;
        return front_ < back_ && (from_back_ ? at(back_ - 1, face) || at(front_, face)
                                             : at(front_, face) || at(back_ - 1, face));
    }

    // The faces of `faces` no token pairs with a face read back. A face
    // given twice pairs with the face matched first.
    std::vector<object> unpaired_by_token(const std::vector<object>& faces) {
        std::unordered_map<std::string, size_t> held_of;
        for (size_t index = front_; index < back_; ++index) {
            if (matched_[index]) continue;
            if (std::optional<std::string> token = token_of(held_[index]))
                held_of.try_emplace(std::move(*token), index);
        }
        std::unordered_set<std::string> paired;
        std::vector<object> unpaired;
        for (const object& face : faces) {
            const std::optional<std::string> token = token_of(face);
            const auto held = token ? held_of.find(*token) : held_of.end();
            if (held != held_of.end()) {
                matched_[held->second] = true;
                paired.insert(held->first);
                held_of.erase(held);
            } else if (!token || !paired.count(*token)) {
                unpaired.push_back(face);
            }
        }
        return unpaired;
    }

    // Whether `face` is among the faces read back, sought round the list
    // from the last match, unmatched faces first; false as well once the
    // budget is spent, which counts the selection as not taken.
    bool finds(handle face) {
        const size_t count = held_.size();
        for (const bool already : {false, true})
            for (size_t step = 0; step < count; ++step) {
                const size_t index = from_back_ ? (last_ + count - 1 - step) % count : (last_ + 1 + step) % count;
                if (matched_[index] != already) continue;
                if (budget_ == 0) return false;
                if (at(index, face)) return true;
            }
        return false;
    }

private:
    // One comparison; a match is marked, and the walk goes on from it.
    bool at(size_t index, handle face) {
        if (budget_ > 0) --budget_;
        if (!equal(held_[index], face)) return false;
        from_back_ = index + 1 == back_ && index != front_;
        matched_[index] = true;
        last_ = index;
        return true;
    }

    std::vector<object> held_;
    std::vector<bool> matched_;
    size_t front_ = 0, back_;  // no face outside [front_, back_) is left to match
    bool from_back_ = false;
    size_t last_ = static_cast<size_t>(-1);  // where the last match was; before the first at the start
    size_t budget_;
};

}  // namespace

bool holds_every(handle read_back, handle given) {
    // What the host gave back, held while the faces are compared.
    std::vector<object> held;
    std::unordered_set<const void*> identities;
    for (const object& item : iterate(read_back)) {
        identities.insert(item.ptr());
        held.push_back(item);
    }
    std::vector<object> unfound;
    for (const object& face : iterate(given))
        if (!identities.count(face.ptr())) unfound.push_back(face);
    if (unfound.empty()) return true;
    equality_walk walk(std::move(held), unfound.size());
    size_t in_order = 0;
    while (in_order < unfound.size() && walk.at_an_end(unfound[in_order])) ++in_order;
    if (in_order == unfound.size()) return true;
    const std::vector<object> rest(unfound.begin() + static_cast<std::ptrdiff_t>(in_order), unfound.end());
    for (const object& face : walk.unpaired_by_token(rest))
        if (!walk.finds(face)) return false;
    return true;
}

bool name_input(handle input, const std::string& name) {
    const object wanted = string(name);
    for (int attempt = 0; attempt < 2; ++attempt) {
        input.set_attr("displayName", wanted);
        if (equal(input.attr("displayName"), wanted)) return true;
    }
    return false;
}

void apply_heights_from_settings(handle operation) {
    guard(catches::everything, [&] {
        const object settings = import("machine_settings").call_method("get_current_settings");
        const object clearance = settings.call_method("get", "clearance_height_mm", 50.0);
        const object retract = settings.call_method("get", "retract_height_mm", 10.0);
        const object params = operation.attr("parameters");
        write_if_present(params, "clearanceHeight_mode", "'from stock top'");
        write_if_present(params, "clearanceHeight_offset", str_of(clearance) + " mm");
        write_if_present(params, "retractHeight_mode", "'from stock top'");
        write_if_present(params, "retractHeight_offset", str_of(retract) + " mm");
    }, [](const python_error&) {});
}

object create_operation(handle folder_ops, handle input) {
    object operation = folder_ops.call_method("add", input);
    if (!operation.truthy()) return object();
    apply_heights_from_settings(operation);
    return operation;
}

object add_operation(handle folder_ops, handle input, handle result) {
    object operation = create_operation(folder_ops, input);
    if (operation) result.call_method("add", operation);
    return operation;
}

}  // namespace camsteps
