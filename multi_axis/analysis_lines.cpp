// The walls on each axis line. Coaxial walls are one hole unless material
// lies between them, whether they meet at a rim, across a shoulder, across
// air or in two bodies: the shared reading of the line tells which. Each
// wall is filed by its line, so finding a line's walls compares none
// pairwise.
#include "analysis.hpp"

namespace multi_axis::analysis {

using namespace pyglue;

std::vector<std::vector<size_t>> walls_on_lines(const registry& r) {
    std::vector<std::vector<size_t>> lines;
    line_index<size_t> filed;
    for (size_t i = 0; i < r.walls.size(); ++i) {
        std::optional<size_t> on;
        filed.each_on(r.walls[i].line, [&](size_t line) {
            if (!on) on = line;
        });
        if (!on) {
            on = lines.size();
            lines.emplace_back();
            filed.add(r.walls[i].line, *on);
        }
        lines[*on].push_back(i);
    }
    return lines;
}

camsteps::hole_line line_of(const std::vector<size_t>& walls, const registry& r, const camsteps::host_kinds& kinds) {
    const camsteps::line_frame frame = camsteps::line_frame::along(r.walls[walls.front()].line.unit);
    std::vector<camsteps::wall> read;
    for (const size_t number : walls) {
        const candidate& c = r.walls[number];
        camsteps::wall w;
        w.face = c.face;
        w.cylinder = c.cylinder;
        w.axis = c.axis;
        w.diameter_cm = segment_diameter(to_double(c.cylinder.attr("radius")));
        w.body = c.body;
        w.token = c.token;
        w.cones_in_body = r.bodies_with_cones.count(c.body) > 0;
        w.circles.assign(c.circles.begin() + 1, c.circles.end());
        camsteps::rim first{c.circles.front(), c.first_circle_geometry,
                            xyz_of(c.first_circle_geometry.attr("center")), 0, std::nullopt, {}, std::nullopt, object()};
        first.at = frame.at(first.centre);
        w.rims.push_back(std::move(first));
        w.inner_xyz = c.inner;
        w.inner_known = true;
        read.push_back(std::move(w));
    }
    camsteps::hole_line line(std::move(read), frame, kinds);
    line.set_bodies(r.bodies);
    line.order_from_high_end();
    return line;
}

}  // namespace multi_axis::analysis
