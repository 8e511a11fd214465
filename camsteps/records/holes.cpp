#include "camsteps/records/holes.hpp"

#include "camsteps/readback/plain_text.hpp"

#include "pyglue/numbers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace camsteps {

namespace {
constexpr int diameter_decimals = 6;
constexpr double tap_face_tolerance_cm = 1e-06;
}  // namespace

double segment_diameter(double radius_cm) { return pyglue::python_round(radius_cm * 2, diameter_decimals); }

segment_walk::step segment_walk::offer(double diameter_cm) {
    // Kept diameters lie a segment's tolerance apart, narrower and narrower:
    // a face not of the last one's is wider than it, or a segment of its own.
    if (!kept_.empty() && one_diameter(diameter_cm, previous_)) return step::duplicate;
    if (diameter_cm > previous_) return step::stop;
    kept_.push_back(diameter_cm);
    previous_ = diameter_cm;
    return step::keep;
}

std::optional<groove_past> groove_beyond(const std::vector<double>& along_cm, size_t stop, size_t limit) {
    if (stop >= along_cm.size()) return std::nullopt;
    // Faces of the groove's own first diameter (a split face) are the groove.
    const double first_cm = along_cm[stop];
    double widest_cm = first_cm;
    for (size_t at = stop + 1; at < std::min(limit, along_cm.size()); ++at) {
        if (along_cm[at] < first_cm && !one_diameter(along_cm[at], first_cm)) return groove_past{widest_cm, along_cm[at]};
        widest_cm = std::max(widest_cm, along_cm[at]);
    }
    return std::nullopt;
}

std::vector<double> grooves_within(const std::vector<double>& along_cm, size_t from, size_t to) {
    std::vector<double> grooves;
    double narrowest_cm = std::numeric_limits<double>::infinity();
    bool in_groove = false;
    for (size_t at = 0; at < std::min(to, along_cm.size()); ++at) {
        const double cm = along_cm[at];
        const bool wider = cm > narrowest_cm && !one_diameter(cm, narrowest_cm);
        if (at >= from && wider) {
            if (!in_groove) grooves.push_back(cm);
            grooves.back() = std::max(grooves.back(), cm);
        }
        in_groove = at >= from && wider;
        narrowest_cm = std::min(narrowest_cm, cm);
    }
    return grooves;
}

part_past part_past_widening(const std::vector<double>& along_cm, size_t reached, double part_cm,
                             double made_narrowest_cm) {
    if (const std::optional<groove_past> groove = groove_beyond(along_cm, reached, along_cm.size()))
        return {part_cm, groove->groove_cm, true};
    return {part_cm, made_narrowest_cm, false};
}

size_t tap_index(const std::vector<double>& kept_cm) {
    // The walk keeps diameters strictly decreasing, so the narrowest is last.
    const double narrowest = kept_cm.back();
    size_t index = 0;
    while (std::abs(kept_cm[index] - narrowest) >= tap_face_tolerance_cm) ++index;
    return index;
}


namespace {

size_t digits_from(std::string_view text, size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}
}  // namespace

std::optional<double> metric_nominal_mm(std::string_view designation) {
    // ^M(\d+(?:\.\d+)?)x
    if (designation.empty() || designation[0] != 'M') return std::nullopt;
    size_t end = digits_from(designation, 1);
    if (end == 1) return std::nullopt;
    if (end + 1 < designation.size() && designation[end] == '.' && is_digit(designation[end + 1]))
        end = digits_from(designation, end + 1);
    if (end >= designation.size() || designation[end] != 'x') return std::nullopt;
    double nominal = 0;
    std::from_chars(designation.data() + 1, designation.data() + end, nominal);
    return nominal;
}

namespace {
constexpr double core_slack_mm = 1e-06;

double thread_core_mm(double nominal_mm, double pitch_mm) { return nominal_mm - 1.226869 * pitch_mm; }
}  // namespace

bool core_hole_takes_thread(double drill_mm, double nominal_mm, double pitch_mm) {
    return drill_mm >= thread_core_mm(nominal_mm, pitch_mm) - core_slack_mm;
}

double smallest_core_drill_mm(double nominal_mm, double pitch_mm) {
    const double hundredths = std::ceil((thread_core_mm(nominal_mm, pitch_mm) - core_slack_mm) * 100.0);
    // The size told must itself pass, whatever the rounding of the division.
    const double size_mm = hundredths / 100.0;
    return core_hole_takes_thread(size_mm, nominal_mm, pitch_mm) ? size_mm : (hundredths + 1) / 100.0;
}

namespace {
// A count or length rounded up to a whole number; past 2^53 doubles are no
// longer whole numbers one apart, and past 2^63 no integer holds them.
long long whole_up(double value, double bore_mm, double tool_mm) {
    constexpr double largest_whole = 9007199254740992.0;
    const double rounded = std::ceil(value);
    if (!(std::fabs(rounded) <= largest_whole))
        throw std::domain_error("a bore of " + pyglue::float_text(bore_mm) + " mm with a roughing tool of " +
                                pyglue::float_text(tool_mm) + " mm gives no whole number of passes");
    return static_cast<long long>(rounded);
}
}  // namespace

bore_passes plan_bore_passes(double bore_mm, double tool_mm, double stepover_ceiling) {
    if (!(std::isfinite(tool_mm) && tool_mm > 0))
        throw std::domain_error("a roughing tool of diameter " + pyglue::float_text(tool_mm) +
                                " mm cannot make the passes of a bore");
    const double stock = bore_mm / 2.0 - tool_mm / 2.0;
    const double largest_step = tool_mm * stepover_ceiling;
    const long long count = stock <= largest_step ? 1 : whole_up(stock / largest_step, bore_mm, tool_mm);
    const double per_pass = stock / static_cast<double>(count);
    const long long whole_mm = whole_up(per_pass, bore_mm, tool_mm);
    if (count > 1 && static_cast<double>(whole_mm) > largest_step) return {count, pyglue::py_number::of_float(per_pass)};
    return {count, pyglue::py_number::of_int(whole_mm)};
}

std::optional<double> tapping_rpm_limit(double max_feed_mmpm, double pitch_mm) {
    if (!(std::isfinite(pitch_mm) && pitch_mm > 0)) return std::nullopt;
    // Down, never up: a speed rounded to the nearest turn could feed past the
    // limit. The quotient is itself rounded, so the turn it lands on is held
    // against the feed it gives, and so is the next.
    double rpm = std::floor(max_feed_mmpm / pitch_mm);
    if (rpm * pitch_mm > max_feed_mmpm)
        rpm -= 1;
    else if ((rpm + 1) * pitch_mm <= max_feed_mmpm)
        rpm += 1;
    return rpm;
}

std::string tap_cannot_turn(const std::string& max_feed_text, double pitch_mm) {
    // To the thousandth, without trailing zeros: 1.25, 1, 1.954 (1/2-13).
    std::string pitch = pyglue::fixed_text(pitch_mm, 3);
    pitch.erase(pitch.find_last_not_of('0') + 1);
    if (pitch.back() == '.') pitch.pop_back();
    return "Feed limit " + max_feed_text + " mm/min cannot turn a tap of pitch " + pitch + " mm once a minute";
}

}  // namespace camsteps
