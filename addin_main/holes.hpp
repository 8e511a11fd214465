// The plain computations of the hole analysis: grouping keys, the segment
// walk down a hole, the tap-hole band test and the record texts.
#pragma once

#include "camsteps/records/holes.hpp"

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

using camsteps::segment_diameter;
using camsteps::segment_walk;

// "Simple Hole" / "Counterbore", with the matched thread when tapped.
std::string report_type(size_t segments, const std::string& designation);

}  // namespace addin::holes
