// The plain computations of the hole analysis: grouping keys, the segment
// walk down a hole, the tap-hole band test and the record texts.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace addin::holes {

// Faces whose axis positions agree to 6 decimals (cm) share a hole.
struct group_key {
    double x;
    double y;
    bool operator==(const group_key&) const = default;
};
group_key key_of(double x, double y);

struct group_key_hash {
    size_t operator()(const group_key& key) const noexcept {
        const size_t hx = std::hash<double>{}(key.x);
        return hx ^ (std::hash<double>{}(key.y) + 0x9e3779b97f4a7c15ULL + (hx << 6) + (hx >> 2));
    }
};

// Diameters in cm as the analysis compares them: twice the radius, rounded.
double segment_diameter(double radius_cm);

// Walks a hole's coaxial faces from the top down. A face as wide as one
// already kept continues that segment (a split face); a wider face ends the
// hole (an undercut or another hole below belongs to no record).
class segment_walk {
public:
    enum class step { keep, duplicate, stop };
    step offer(double diameter_cm);
    const std::vector<double>& kept() const noexcept { return kept_; }

private:
    std::vector<double> kept_;
    double previous_ = std::numeric_limits<double>::infinity();
};

// Index of the tap face among the kept diameters: the narrowest one.
size_t tap_index(const std::vector<double>& kept_cm);

// Both bounds inclusive, widened by 1e-05 mm against rounding of the model.
bool in_tap_band(double low_mm, double high_mm, double diameter_mm);

// "Simple Hole" / "Counterbore", with the matched thread when tapped.
std::string report_type(size_t segments, const std::string& designation);

}  // namespace addin::holes
