// Plain computations both hole analyses and the builders share: the walk
// down a hole's segments, the tap face, thread sizes from designations, the
// passes of a bore and the speed a tap can feed at.
#pragma once

#include "pyglue/numbers.hpp"

#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace camsteps {

// Diameters in cm as the analyses compare them: twice the radius, rounded
// to 6 decimals.
double segment_diameter(double radius_cm);

// Faces of one axis whose diameters are closer than this (0.01 mm) are one
// segment's, as a drill within 0.01 mm of a hole's size is its size: a face
// a modeller left a hair wider than its neighbour is no step and no groove.
// The one place both analyses and every walk decide it.
inline constexpr double same_segment_cm = 0.001;
inline bool one_diameter(double a_cm, double b_cm) { return std::abs(a_cm - b_cm) < same_segment_cm; }

// Walks a hole's coaxial faces from the top down. A face as wide as the
// segment last kept continues it (a split face, one a hair wider or
// narrower); a wider face ends the hole (an undercut or another hole below
// belongs to no record).
class segment_walk {
public:
    enum class step { keep, duplicate, stop };
    step offer(double diameter_cm);
    const std::vector<double>& kept() const noexcept { return kept_; }

private:
    std::vector<double> kept_;
    double previous_ = std::numeric_limits<double>::infinity();
};

// What a hole that goes on past a groove is told by, one story from
// whichever end it is walked: the walk stopped at the groove's first face,
// a face wider than the segment above it; the groove runs on to the first
// face narrower than that one, which is the segment below it, and is named
// by its widest face. `along_cm`: every face's diameter from the end the
// walk came from; `stop`: the face it stopped at; `limit`: where the faces
// another end's walk keeps begin. None when nothing narrower comes before
// the limit: an undercut, which ends the hole there.
struct groove_past {
    double groove_cm;
    double below_cm;
};
std::optional<groove_past> groove_beyond(const std::vector<double>& along_cm, size_t stop, size_t limit);

// The grooves and undercuts among the walls `from` to `to` of `along_cm`
// (every wall's diameter from one end of a hole): each run of walls wider
// than the narrowest wall before it, by its widest wall. No tool that
// enters through the narrower wall cuts them.
std::vector<double> grooves_within(const std::vector<double>& along_cm, size_t from, size_t to);

// The part of a hole past a widening, made from the hole's other end, as
// the one line told of it: its diameter next to the widening (`part_cm`,
// the last segment its walk kept) and what it lies below. `along_cm`: every
// wall's diameter from the part's own end; `reached`: the walls its walk
// passed. Past a groove (something narrower beyond the face the walk
// stopped at), the groove's widest face; with none (a back counterbore, a
// wider hole under a narrower one, which the part's walk passes whole),
// `made_narrowest_cm`, the made part's last segment.
struct part_past {
    double part_cm;
    double past_cm;
    bool groove;
};
part_past part_past_widening(const std::vector<double>& along_cm, size_t reached, double part_cm,
                             double made_narrowest_cm);

// Index of the tap face among the kept diameters: the first one within
// 1e-06 cm of the narrowest.
size_t tap_index(const std::vector<double>& kept_cm);


// The order of the builders' groups. Odd geometry can read a diameter as
// NaN, and std::less on doubles is then no strict weak order: a std::map
// keyed by it is undefined behaviour. Here every NaN is one key, after all
// numbers; everything else orders as std::less does.
struct group_order {
    static bool less(double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; }
    static bool less(bool a, bool b) { return a < b; }
    static bool less(const std::string& a, const std::string& b) { return a < b; }
    // A key type of its own orders itself (through this order for its numbers).
    template <class Key>
    static bool less(const Key& a, const Key& b) {
        return a < b;
    }
    template <class A, class B>
    static bool less(const std::pair<A, B>& a, const std::pair<A, B>& b) {
        return less(a.first, b.first) || (!less(b.first, a.first) && less(a.second, b.second));
    }
    template <class... T>
    static bool less(const std::tuple<T...>& a, const std::tuple<T...>& b) {
        return lexicographic<0>(a, b);
    }
    template <class Key>
    bool operator()(const Key& a, const Key& b) const {
        return less(a, b);
    }

private:
    template <size_t I, class... T>
    static bool lexicographic(const std::tuple<T...>& a, const std::tuple<T...>& b) {
        if constexpr (I == sizeof...(T)) {
            return false;
        } else {
            if (less(std::get<I>(a), std::get<I>(b))) return true;
            if (less(std::get<I>(b), std::get<I>(a))) return false;
            return lexicographic<I + 1>(a, b);
        }
    }
};

template <class Key, class Value>
using groups_by = std::map<Key, Value, group_order>;

// The nominal diameter (mm) a metric designation states: "M8x1.25" gives 8,
// "M2.5x0.45" gives 2.5. None for any other form (inch threads, "M8X1").
std::optional<double> metric_nominal_mm(std::string_view designation);

// Whether a core hole drilled at `drill_mm` lets a tap or a thread mill of
// the thread (nominal `nominal_mm`, pitch `pitch_mm`) in: the drill is at
// least the external thread's minor diameter d3 = d - 1.226869 P (ISO 724),
// which is about a tap's own core, within 1e-06 mm for a size read from a
// library in another unit. Nothing smaller takes the thread, whatever the
// table's own drill; NaN never does.
bool core_hole_takes_thread(double drill_mm, double nominal_mm, double pitch_mm);
// The smallest drill in whole hundredths of a millimetre that passes that
// test: what a user is told to add to the library.
double smallest_core_drill_mm(double nominal_mm, double pitch_mm);

// Radial passes of a bore of diameter `bore_mm` with a roughing tool of
// `tool_mm`: how many (a whole number) and the stepover, each pass at most
// `stepover_ceiling` of the tool. The stepover is the stock per pass rounded
// up to whole millimetres, unless that whole millimetre would step wider
// than the ceiling (a 3 mm tool in a 10 mm bore: 2 mm against 1.8 mm): then
// it is the stock per pass itself, so no ring is left uncut between passes.
// A tool that cannot make passes (a diameter of 0, negative, NaN or
// infinite, or a step so small that the count is past any whole number)
// throws std::domain_error, so the builder fails before it creates anything
// for that bore.
struct bore_passes {
    long long count;
    pyglue::py_number stepover_mm;  // an int in whole millimetres, else a float
};
bore_passes plan_bore_passes(double bore_mm, double tool_mm, double stepover_ceiling);

// The fastest whole spindle speed (rev/min) at which a tap of `pitch_mm`,
// advancing one pitch per turn, feeds within `max_feed_mmpm`. None for a
// pitch that is no positive length: nothing to hold the speed to.
// Under one turn a minute the limit cannot turn the tap at all: that
// tapping is refused, never run at 0 rpm.
std::optional<double> tapping_rpm_limit(double max_feed_mmpm, double pitch_mm);
// What such a refusal tells: "Feed limit 1 mm/min cannot turn a tap of pitch
// 1.25 mm once a minute", the limit in the text the settings give it.
std::string tap_cannot_turn(const std::string& max_feed_text, double pitch_mm);

}  // namespace camsteps
