// Faces that meet at a full circle are coaxial pieces of one hole, and so
// are coaxial faces with a planar floor between them: a counterbore or any
// other stepped hole is one hole. Each step is linear in the faces: rims
// are filed by their wall's axis line, so a floor's two walls find each
// other without comparing walls pairwise.
#include "analysis.hpp"

#include "camsteps/host_reads.hpp"

namespace multi_axis::analysis {

using namespace pyglue;

namespace {

constexpr size_t no_index = static_cast<size_t>(-1);

// Union-find over candidate indices, path halving, no ranks.
class forest {
public:
    explicit forest(size_t n) : parent_(n) {
        for (size_t i = 0; i < n; ++i) parent_[i] = i;
    }
    size_t find(size_t x) {
        while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
        return x;
    }
    void unite(size_t a, size_t b) {
        const size_t ra = find(a), rb = find(b);
        if (ra != rb) parent_[ra] = rb;
    }

private:
    std::vector<size_t> parent_;
};

// A face meeting a wall at one of its full circles that is no wall itself.
struct rim_face {
    std::string token;
    size_t wall;
};

// Two coaxial walls meeting one face, each at a full circle: one stepped
// hole when that face is planar (the floor between them).
struct floor_between {
    size_t one_wall, other_wall;
    object face;
    std::string token;
};

}  // namespace

// The faces at each circle are kept: the entry search reads them again.
std::vector<std::vector<size_t>> join_into_holes(registry& r, const host_types& types, unread& faults) {
    forest f(r.walls.size());
    line_index<rim_face> rims;
    std::vector<floor_between> floors;
    for (size_t i = 0; i < r.walls.size(); ++i) {
        candidate& c = r.walls[i];
        // A wall whose rims cannot be read may miss a piece of its hole.
        guard(catches::ordinary_errors, [&] {
            for (const object& edge : c.circles) {
                std::vector<neighbour> faces = neighbours_of(edge);
                for (const neighbour& n : faces) {
                    if (equal(n.token, c.token)) continue;
                    std::string key = to_string(n.token);
                    const auto other = r.index_of.find(key);
                    if (other != r.index_of.end()) {
                        f.unite(i, other->second);
                        continue;
                    }
                    rims.each_on(c.line, [&](const rim_face& filed) {
                        if (filed.token == key && filed.wall != i) floors.push_back({filed.wall, i, n.face, key});
                    });
                    rims.add(c.line, {std::move(key), i});
                }
                c.rim_faces.push_back(std::move(faces));
            }
        }, [&](const python_error&) { faults.line(c.line); });
    }
    // A floor's kind is asked once, whatever number of walls meet it; none
    // when it cannot be read.
    std::unordered_map<std::string, std::optional<bool>> planar;
    for (const floor_between& floor : floors) {
        const auto asked = planar.try_emplace(floor.token);
        std::optional<bool>& is_plane = asked.first->second;
        if (asked.second)
            guard(catches::ordinary_errors, [&] {
                is_plane = camsteps::is_of_type(floor.face.attr("geometry"), "surfaceType", types.plane_surface);
            }, [](const python_error&) {});
        if (!is_plane) {
            // One hole or two: it cannot be told.
            faults.line(r.walls[floor.one_wall].line);
        } else if (*is_plane) {
            f.unite(floor.one_wall, floor.other_wall);
        }
    }
    std::vector<std::vector<size_t>> holes;
    std::vector<size_t> hole_of_root(r.walls.size(), no_index);
    for (size_t i = 0; i < r.walls.size(); ++i) {
        size_t& hole = hole_of_root[f.find(i)];
        if (hole == no_index) {
            hole = holes.size();
            holes.emplace_back();
        }
        holes[hole].push_back(i);
    }
    return holes;
}

}  // namespace multi_axis::analysis
