// The walls on one line in order, their rims and extent, and what lies
// between two neighbours.
#include "camsteps/reading/hole_reading.hpp"

#include "camsteps/reading/host_reads.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace camsteps {

using namespace pyglue;

namespace {

// Rims closer than this along the line lie at one place: walls that meet
// there touch.
constexpr double same_place_cm = 1e-05;
// First circles closer than this stand at one height: the order of their
// walls is told by a point inside each.
constexpr double same_height_cm = 1e-06;

}  // namespace

host_kinds::host_kinds(handle adsk) {
    const object core = adsk.attr("core");
    const object surfaces = core.attr("SurfaceTypes");
    cylinder = surfaces.attr("CylinderSurfaceType");
    plane = surfaces.attr("PlaneSurfaceType");
    cone = surfaces.attr("ConeSurfaceType");
    torus = surfaces.attr("TorusSurfaceType");
    circle = core.attr("Curve3DTypes").attr("Circle3DCurveType");
}

vec3 xyz_of(handle point_or_vector) {
    return {to_double(point_or_vector.attr("x")), to_double(point_or_vector.attr("y")),
            to_double(point_or_vector.attr("z"))};
}

placement placement_of(handle matrix) {
    placement::cells cells{};
    for (long long row = 0; row < 3; ++row)
        for (long long column = 0; column < 4; ++column)
            cells[static_cast<size_t>(4 * row + column)] = to_double(matrix.call_method("getCell", row, column));
    return placement(cells);
}

hole_line::hole_line(std::vector<wall> walls, const line_frame& frame, const host_kinds& kinds)
    : walls_(std::move(walls)), frame_(frame), kinds_(kinds) {}

double hole_line::inner_at(wall& w) {
    if (!w.inner_known) {
        // The analysis along the setup's axis reads the point's z only now.
        w.inner_xyz[2] = to_double(w.inner_point.attr("z"));
        w.inner_known = true;
    }
    return frame_.at(w.inner_xyz);
}

void hole_line::order_from_high_end() {
    if (walls_.size() < 2) return;
    const auto higher = [](const std::pair<double, size_t>& a, const std::pair<double, size_t>& b) {
        return a.first > b.first;
    };
    std::vector<std::pair<double, size_t>> by_rim;
    for (size_t i = 0; i < walls_.size(); ++i) by_rim.emplace_back(walls_[i].rims.front().at, i);
    std::stable_sort(by_rim.begin(), by_rim.end(), higher);
    // A face is placed by the rim the host lists first, its upper or its
    // lower one: two faces meeting at one rim can then stand at one height.
    std::vector<bool> at_one_height(by_rim.size(), false);
    bool any = false;
    for (size_t below = 1; below < by_rim.size(); ++below) {
        if (by_rim[below - 1].first - by_rim[below].first >= same_height_cm) continue;
        at_one_height[below - 1] = at_one_height[below] = any = true;
    }
    if (any) {
        for (size_t i = 0; i < by_rim.size(); ++i)
            if (at_one_height[i]) by_rim[i].first = inner_at(walls_[by_rim[i].second]);
        std::stable_sort(by_rim.begin(), by_rim.end(), higher);
    }
    std::vector<wall> ordered;
    ordered.reserve(walls_.size());
    for (const auto& [position, i] : by_rim) ordered.push_back(std::move(walls_[i]));
    walls_ = std::move(ordered);
}

const std::vector<object>& hole_line::faces_at(rim& r) {
    if (!r.faces) {
        std::vector<object> faces;
        for (const object& face : indexed(r.edge.attr("faces"))) faces.push_back(face);
        r.faces = std::move(faces);
    }
    return *r.faces;
}

handle hole_line::kind_at(rim& r, size_t i) {
    const std::vector<object>& faces = faces_at(r);
    if (r.kinds.size() < faces.size()) r.kinds.resize(faces.size());
    if (!r.kinds[i]) r.kinds[i] = type_given(faces[i].attr("geometry"), "surfaceType");
    return r.kinds[i];
}

bool hole_line::is_own(rim& r, size_t i, const wall& w) {
    if (w.token) return equal(tokens_at(r)[i], w.token);
    return equal(kind_at(r, i), kinds_.cylinder);
}

const std::vector<object>& hole_line::tokens_at(rim& r) {
    if (!r.tokens) {
        std::vector<object> tokens;
        for (const object& face : faces_at(r)) tokens.push_back(face.attr("entityToken"));
        r.tokens = std::move(tokens);
    }
    return *r.tokens;
}

handle hole_line::point_on(rim& r) {
    if (!r.point) {
        r.point = r.edge.attr("pointOnEdge");
        if (r.point.is_none()) throw std::runtime_error("the host gave no point on a rim");
    }
    return r.point;
}

bool hole_line::read_next_rim(wall& w) {
    if (!w.circles.empty()) {
        object edge = std::move(w.circles.front());
        w.circles.erase(w.circles.begin());
        object curve = edge.attr("geometry");
        rim r{std::move(edge), curve, xyz_of(curve.attr("center")), 0, std::nullopt, {}, std::nullopt, object()};
        r.at = frame_.at(r.centre);
        w.rims.push_back(std::move(r));
        return true;
    }
    // A wall whose every circle the analysis read has them all in `circles`.
    if (!w.edges) return false;
    while (w.next_edge < w.edge_count) {
        const object edge = w.edges.call_method("item", w.next_edge++);
        const object curve = edge.attr("geometry");
        if (!is_of_type(curve, "curveType", kinds_.circle)) continue;
        rim r{edge, curve, xyz_of(curve.attr("center")), 0, std::nullopt, {}, std::nullopt, object()};
        r.at = frame_.at(r.centre);
        w.rims.push_back(std::move(r));
        return true;
    }
    return false;
}

rim* hole_line::rim_at(wall& w, end_sign s) {
    if (w.rims.size() < 2) {
        // The first rim is the wall's one at `s` when the wall lies on its
        // other side.
        const double first = w.rims.front().at;
        if (s * (first - inner_at(w)) > 0) return &w.rims.front();
        if (!read_next_rim(w)) return nullptr;
    }
    // The outermost of the circles read at that end.
    rim* outer = &w.rims.front();
    for (rim& r : w.rims)
        if (s * (r.at - outer->at) > 0) outer = &r;
    return outer;
}

double hole_line::rim_position(wall& w, end_sign s, bool exact) {
    const double first = w.rims.front().at;
    if (w.rims.size() < 2) {
        const bool first_is_there = s * (first - inner_at(w)) > 0;
        if (first_is_there) return first;
        if (!exact) {
            // A cylinder's area is its circumference times its length.
            if (!w.length_cm)
                w.length_cm = to_double(w.face.attr("area")) / (std::numbers::pi * w.diameter_cm);
            return first + s * *w.length_cm;
        }
    }
    const rim* r = rim_at(w, s);
    if (!r) throw std::runtime_error("a hole wall has one full circle only");
    return r->at;
}

bool hole_line::cast(line_rays& rays) {
    const rim& first = walls_.front().rims.front();
    through_at_ = first.at;
    hits_ = rays.cast(first.centre, frame_.unit);
    return hits_.has_value();
}

std::vector<hole_walls> hole_line::holes() {
    std::vector<hole_walls> found(1);
    found.front().walls.push_back(0);
    line_hits* const hits = this->hits();
    for (size_t i = 1; i < walls_.size(); ++i) {
        bool parted = false;
        if (hits && !hits->none()) {
            // A face crossing the line between two walls: material parts
            // them. A face met inside a wall's span is a cross hole's wall,
            // which parts nothing: only a face between the two walls' rims,
            // or at one (a floor), does, and the rims are read for a face
            // between points inside them.
            const double upper = inner_at(walls_[i - 1]);
            const double lower = inner_at(walls_[i]);
            for (size_t t = 0; t < hits->targets() && !parted; ++t)
                for (long long h = 0; h < hits->count(t) && !parted; ++h) {
                    const double p = hit_at(t, h);
                    if (!(p < upper && p > lower)) continue;
                    parted = p <= rim_position(walls_[i - 1], -1, true) + same_place_cm &&
                             p >= rim_position(walls_[i], +1, true) - same_place_cm;
                }
        }
        if (parted) found.emplace_back();
        found.back().walls.push_back(i);
    }
    for (hole_walls& hole : found) {
        hole.boundary.assign(hole.walls.size() - 1, between::step);
        hole.boundary_read.assign(hole.walls.size() - 1, false);
    }
    return found;
}

size_t hole_line::holes_at_most() {
    hole_walls all;
    for (size_t i = 0; i < walls_.size(); ++i) all.walls.push_back(i);
    all.boundary.assign(walls_.size() > 0 ? walls_.size() - 1 : 0, between::air);
    all.boundary_read.assign(all.boundary.size(), false);
    size_t most = 1;
    for (size_t i = 0; i < all.boundary.size(); ++i) {
        bool step = false;
        guard(catches::ordinary_errors, [&] { step = boundary(all, i) == between::step; },
              [](const python_error&) {});
        if (!step) ++most;
    }
    return most;
}

between hole_line::boundary(hole_walls& hole, size_t i) {
    if (hole.boundary_read[i]) return hole.boundary[i];
    wall& upper = walls_[hole.walls[i]];
    wall& lower = walls_[hole.walls[i + 1]];
    between kind = between::other_body;
    if (upper.body == lower.body) {
        // A step of one body meets its shoulder at both walls' rims there.
        // Each rim's place is guessed from the wall's length first, and
        // read where the guess does not meet the other.
        double low = rim_position(upper, -1, false);
        double high = rim_position(lower, +1, false);
        if (std::abs(low - high) >= same_place_cm) {
            low = rim_position(upper, -1, true);
            high = rim_position(lower, +1, true);
        }
        kind = std::abs(low - high) < same_place_cm ? between::step : between::air;
    }
    hole.boundary[i] = kind;
    hole.boundary_read[i] = true;
    return kind;
}

}  // namespace camsteps
