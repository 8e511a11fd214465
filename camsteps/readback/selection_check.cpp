#include "camsteps/readback/selection_check.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace camsteps {

using namespace pyglue;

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

}  // namespace camsteps
