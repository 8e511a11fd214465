// Finds the holes of the setup's models in every direction and describes
// each as a hole record with its entry direction and the face that gave it.
// Coaxial cylinders that step down at a planar floor are one stepped hole,
// entered at its widest end, as along the setup's axis. A hole is left out
// when no side it opens to is free for the tool; and, since a fault must
// never change the work, when the host could not read all of it or could
// not test its reach: the run's notes count those.
#include "multi_axis.hpp"

#include "camsteps/notes.hpp"
#include "camsteps/reach.hpp"
#include "camsteps/records.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace multi_axis {

using namespace pyglue;

namespace {

constexpr size_t no_index = static_cast<size_t>(-1);

// Segment diameters (cm) closer than this are one diameter, as the segment
// walk takes them.
constexpr double same_diameter_cm = 1e-05;

// The host's constants one analysis compares with, read once.
struct host_types {
    object cylinder_surface;
    object plane_surface;
    object circle_curve;

    explicit host_types(handle module) {
        const object surfaces = global(module, "SurfaceTypes");
        cylinder_surface = surfaces.attr("CylinderSurfaceType");
        plane_surface = surfaces.attr("PlaneSurfaceType");
        circle_curve = global(module, "Curve3DTypes").attr("Circle3DCurveType");
    }
};

// A type the host must give: None is a face or edge it cannot describe,
// not one of some other kind.
object type_of(handle geometry, name member) {
    object type = geometry.attr(member);
    if (type.is_none()) throw std::runtime_error(std::string("the host gave no ") + member.text());
    return type;
}

// A hole wall: an inward-facing cylinder with at least one full-circle
// edge, with what the analysis asks of the host about it asked once.
struct candidate {
    object face;
    object cylinder;
    vec3 axis{};        // as the surface gives it
    axis_line line{};   // through its origin, along its axis
    size_t body = 0;    // the number of its body among the models' bodies
    std::vector<object> circles;       // its full-circle edges, in the face's order
    object first_circle_geometry;
    object token;
    std::vector<std::vector<neighbour>> rim_faces;  // per circle: the faces meeting there
};

// `line` is set as soon as the face is known to be a cylinder on that
// line, so that a failure after it still tells where the face lies.
std::optional<candidate> hole_wall(handle face, const host_types& types, std::optional<axis_line>& line) {
    object geometry = face.attr("geometry");
    if (!equal(type_of(geometry, "surfaceType"), types.cylinder_surface)) return std::nullopt;
    candidate c;
    c.axis = xyz_of(geometry.attr("axis"));
    c.line = {xyz_of(geometry.attr("origin")), normalized(c.axis)};
    line = c.line;
    const object point = face.attr("pointOnFace");
    const object normal = get_index(face.attr("evaluator").call_method("getNormalAtPoint", point), 1);
    if (!faces_its_axis(c.line.unit, c.line.point, xyz_of(point), xyz_of(normal))) return std::nullopt;
    for (const object& edge : indexed(face.attr("edges"))) {
        object curve = edge.attr("geometry");
        if (!equal(type_of(curve, "curveType"), types.circle_curve)) continue;
        if (c.circles.empty()) c.first_circle_geometry = curve;
        c.circles.push_back(edge);
    }
    if (c.circles.empty()) return std::nullopt;
    c.face = borrow(face);
    c.cylinder = std::move(geometry);
    return c;
}

// The one axis line of all full circles of a face whose kind is not known:
// a hole wall it may be. None when it has no full circle, or circles on
// more than one line, which no cylinder has. Errors reach the caller.
std::optional<axis_line> line_of_circles(handle face, const host_types& types) {
    std::optional<axis_line> line;
    for (const object& edge : indexed(face.attr("edges"))) {
        const object curve = edge.attr("geometry");
        if (!equal(type_of(curve, "curveType"), types.circle_curve)) continue;
        const axis_line circle{xyz_of(curve.attr("center")), normalized(xyz_of(curve.attr("normal")))};
        if (!line) {
            line = circle;
        } else if (!same_line(*line, circle)) {
            return std::nullopt;
        }
    }
    return line;
}

// Candidates in the order bodies and faces were visited; a face reached
// twice (equal tokens) counts once and keeps the later reading.
struct registry {
    std::vector<candidate> walls;
    std::unordered_map<std::string, size_t> index_of;
    std::unordered_set<std::string> tokens;

    void add(candidate c) {
        c.token = c.face.attr("entityToken");
        std::string key = to_string(c.token);
        const auto [slot, added] = index_of.try_emplace(key, walls.size());
        if (added) {
            tokens.insert(std::move(key));
            walls.push_back(std::move(c));
        } else {
            walls[slot->second] = std::move(c);
        }
    }
};

// What the host could not read, and so the holes the analysis cannot
// describe for certain: a hole missing one of its walls or floors would be
// a different hole. Every hole on the axis line of a wall or floor that
// could not be read is left out, and every hole of a body in which such a
// face could not even be placed.
class unread {
public:
    void line(const axis_line& l) {
        bool filed = false;
        lines_.each_on(l, [&](bool) { filed = true; });
        if (filed) return;
        lines_.add(l, true);
        ++lines_filed_;
    }
    void unplaced(size_t body) {
        bodies_.insert(body);
        ++unplaced_;
    }
    bool any() const { return lines_filed_ > 0 || unplaced_ > 0; }

    // Whether the hole of these walls cannot be described for certain.
    bool holds(const std::vector<size_t>& hole, const registry& r) {
        if (!any()) return false;
        bool on_a_line = false;
        bool in_a_body = false;
        for (const size_t wall : hole) {
            const candidate& c = r.walls[wall];
            lines_.each_on(c.line, [&](bool) { on_a_line = true; });
            in_a_body = in_a_body || bodies_.count(c.body) > 0;
        }
        if (!on_a_line && in_a_body) ++held_by_body_;
        return on_a_line || in_a_body;
    }

    // The holes to count as left out: one for each line (the pieces of
    // one hole a failed join left apart are one hole), one for each hole
    // of a body left out for a face it holds somewhere, and one for each
    // such face, which may have been a hole of its own.
    size_t holes() const { return lines_filed_ + held_by_body_ + unplaced_; }

private:
    line_index<bool> lines_;
    size_t lines_filed_ = 0;
    std::unordered_set<size_t> bodies_;
    size_t unplaced_ = 0;
    size_t held_by_body_ = 0;
};

// A face the host could not describe may be a wall of a hole, which is
// then left out whole. Where it lies is told by its axis when that was
// read (`line`), else by its circles; a face that cannot even be placed
// leaves out every hole of its body.
void note_unread_face(handle face, std::optional<axis_line> line, size_t body, const host_types& types,
                      unread& faults) {
    bool placed = line.has_value();
    if (!placed)
        guard(catches::ordinary_errors, [&] {
            line = line_of_circles(face, types);
            placed = true;
        }, [](const python_error&) {});
    if (line) {
        faults.line(*line);
    } else if (!placed) {
        faults.unplaced(body);
    }
}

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

// Faces that meet at a full circle are coaxial pieces of one hole, and so
// are coaxial faces with a planar floor between them. Each step is linear
// in the faces: rims are filed by their wall's axis line, so a floor's two
// walls find each other without comparing walls pairwise. The faces at
// each circle are kept: the entry search reads them again.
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
                is_plane = equal(type_of(floor.face.attr("geometry"), "surfaceType"), types.plane_surface);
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

// The entry of a wall, from the faces at its rims; with `facing`, only a
// face that faces that way counts. Every error reaches the caller: a rim
// passed over could turn the hole round.
std::optional<entry_found> entry_of(handle module, const candidate& wall, const registry& r,
                                    const std::optional<vec3>& facing = std::nullopt) {
    entry_search search(module, wall.axis, wall.token);
    search.know_cylinders(&r.tokens);
    search.read_strictly();
    if (facing) search.only_facing(dot(wall.axis, *facing) > 0);
    for (size_t rim = 0; rim < wall.circles.size(); ++rim)
        if (search.examine(wall.circles[rim], wall.rim_faces[rim])) break;
    return search.answer();
}

// One wall of a hole, placed along the hole's axis.
struct piece {
    size_t wall;
    double diameter_cm;  // rounded as the segment walk compares them
    object centre;       // of its first circle
    double depth = 0;
};

// The depth of a stepped hole's wall: the middle of its circles. The walls
// on either side of a floor each have a circle there, and whichever one
// the host lists first must not decide which wall is the nearer.
double middle_depth(const candidate& wall, handle first_centre, const vec3& axis) {
    double sum = dot(xyz_of(first_centre), axis);
    for (size_t rim = 1; rim < wall.circles.size(); ++rim)
        sum += dot(xyz_of(wall.circles[rim].attr("geometry").attr("center")), axis);
    return sum / static_cast<double>(wall.circles.size());
}

// The pieces from the end `sign` points to (+1 along the hole's axis).
std::vector<piece> ordered(std::vector<piece> pieces, double sign) {
    std::stable_sort(pieces.begin(), pieces.end(),
                     [sign](const piece& a, const piece& b) { return sign * a.depth > sign * b.depth; });
    return pieces;
}

bool widest_first(const std::vector<piece>& pieces) {
    const double widest =
        std::max_element(pieces.begin(), pieces.end(), [](const piece& a, const piece& b) {
            return a.diameter_cm < b.diameter_cm;
        })->diameter_cm;
    return pieces.front().diameter_cm > widest - same_diameter_cm;
}

// A hole as entered from one side: its entry, the mouth the reach test
// starts at, and the segments the walk keeps from there.
struct side {
    entry_found entry;
    object mouth;  // a point of this hole's own: the reach test moves it
    std::vector<object> faces;
    std::vector<double> diameters_cm;
};

side walked(const std::vector<piece>& order, const registry& r, entry_found entry, object mouth) {
    side s{std::move(entry), std::move(mouth), {}, {}};
    segment_walk walk;
    for (const piece& p : order) {
        const auto step = walk.offer(p.diameter_cm);
        if (step == segment_walk::step::stop) break;
        if (step == segment_walk::step::keep) s.faces.push_back(r.walls[p.wall].face);
    }
    s.diameters_cm = walk.kept();
    return s;
}

// A hole's pieces in the order of the side it is first entered from.
struct hole_reading {
    std::vector<piece> order;
    bool stepped;
    side near;
};

// The writer of this analysis' records: the nine keys of every hole
// record, then the entry.
object write_record_with_entry(const side& s, const std::optional<camsteps::thread_match>& thread,
                               handle direction) {
    const std::optional<std::string> designation =
        thread ? std::optional<std::string>(str_of(thread->designation)) : std::nullopt;
    const std::string report_type = multi_axis::report_type(s.faces.size(), designation);
    return camsteps::write_hole_record({s.faces, s.diameters_cm, thread, report_type},
                                       camsteps::tilted_entry{direction, s.entry.face});
}

// Reads and tests one hole after another, and counts the holes it leaves
// out for want of a reading or a test.
class hole_reader {
public:
    hole_reader(handle module, const registry& r, handle thread_ranges, camsteps::reach_plan& reach,
                const camsteps::run_notes& notes)
        : module_(module), r_(r), thread_ranges_(thread_ranges), reach_(reach), notes_(notes) {}

    // The hole's record, or an empty object when it is left out.
    object record_of(const std::vector<size_t>& hole) {
        std::optional<hole_reading> reading;
        if (!read_whole(reading, [&] { reading = read_hole(hole); })) return object();
        if (!reading) return object();
        object record;
        switch (record_from(reading->near, record)) {
            case camsteps::reach::free: return record;
            case camsteps::reach::untested: return object();
            case camsteps::reach::blocked: break;
        }
        // From the narrow end no tool makes the wider steps.
        if (reading->stepped) return object();
        std::optional<side> far;
        if (!read_whole(far, [&] { far = far_side(*reading); }) || !far) return object();
        record_from(*far, record);
        return record;
    }

private:
    // Runs `body`, which reads the host; a failure leaves the hole out and
    // counts it.
    template <class Reading, class Body>
    bool read_whole(std::optional<Reading>& reading, Body&& body) {
        bool whole = true;
        guard(catches::ordinary_errors, body, [&](const python_error&) { whole = false; });
        if (!whole) {
            reading.reset();
            notes_.count(camsteps::left_out::unreadable);
        }
        return whole;
    }

    std::optional<hole_reading> read_hole(const std::vector<size_t>& hole) const {
        const vec3& axis = r_.walls[hole.front()].line.unit;
        std::vector<piece> pieces;
        for (const size_t wall : hole) {
            const candidate& c = r_.walls[wall];
            pieces.push_back({wall, segment_diameter(to_double(c.cylinder.attr("radius"))),
                              c.first_circle_geometry.attr("center")});
        }
        const double first_cm = pieces.front().diameter_cm;
        const bool stepped = std::any_of(pieces.begin(), pieces.end(), [&](const piece& p) {
            return std::abs(p.diameter_cm - first_cm) >= same_diameter_cm;
        });
        for (piece& p : pieces)
            p.depth = stepped ? middle_depth(r_.walls[p.wall], p.centre, axis) : dot(xyz_of(p.centre), axis);
        // A stepped hole opens at its widest end; which end lies first
        // along the axis the host gives is the host's choice.
        std::vector<piece> order = ordered(pieces, 1.0);
        double sign = 1.0;
        if (stepped && !widest_first(order)) {
            std::vector<piece> other_way = ordered(pieces, -1.0);
            if (widest_first(other_way)) {
                order = std::move(other_way);
                sign = -1.0;
            }
        }
        const std::optional<vec3> mouth_facing =
            stepped ? std::optional<vec3>(vec3{sign * axis[0], sign * axis[1], sign * axis[2]}) : std::nullopt;

        // A hole with no answer at its top may still have one at its bottom.
        std::optional<entry_found> entry = entry_of(module_, r_.walls[order.front().wall], r_, mouth_facing);
        if (!entry && order.size() > 1) entry = entry_of(module_, r_.walls[order.back().wall], r_, mouth_facing);
        if (!entry) return std::nullopt;
        // The centre was read for this hole alone: the test may move it.
        side near = walked(order, r_, std::move(*entry), order.front().centre);
        return hole_reading{std::move(order), stepped, std::move(near)};
    }

    // The other mouth of a hole of one diameter: a face at a rim of its far
    // end that faces away from the first entry. None for a blind hole.
    std::optional<side> far_side(const hole_reading& reading) const {
        const vec3& d = reading.near.entry.direction;
        const vec3 away{-d[0], -d[1], -d[2]};
        const std::vector<piece>& order = reading.order;
        // The segments from the end whose rim answered.
        std::vector<piece> from_there(order.rbegin(), order.rend());
        std::optional<entry_found> entry = entry_of(module_, r_.walls[order.back().wall], r_, away);
        if (!entry && order.size() > 1) {
            entry = entry_of(module_, r_.walls[order.front().wall], r_, away);
            from_there = order;
        }
        if (!entry) return std::nullopt;
        object mouth = entry->rim.attr("geometry").attr("center");
        return walked(from_there, r_, std::move(*entry), std::move(mouth));
    }

    // The record of the hole entered from `s` when its line is free.
    camsteps::reach record_from(const side& s, object& record) {
        const std::optional<camsteps::thread_match> thread =
            camsteps::match_thread(thread_ranges_, s.diameters_cm.back() * 10.0);
        const object direction = tuple_of_vec(s.entry.direction);
        const camsteps::reach found = reach_from(reach_, s.mouth, s.entry.direction, direction);
        if (found == camsteps::reach::free) record = write_record_with_entry(s, thread, direction);
        if (found == camsteps::reach::untested) notes_.count(camsteps::left_out::unchecked);
        return found;
    }

    handle module_;
    const registry& r_;
    handle thread_ranges_;
    camsteps::reach_plan& reach_;
    const camsteps::run_notes& notes_;
};

object analyze(handle module, handle models, handle thread_ranges, handle obstacles, const camsteps::run_notes& notes) {
    const host_types types(module);
    registry r;
    unread faults;
    size_t body_number = 0;
    for (const object& body : iterate(bodies_from_models(module, models))) {
        for (const object& face : indexed(body.attr("faces"))) {
            std::optional<candidate> wall;
            std::optional<axis_line> line;
            bool read_whole = true;
            guard(catches::everything, [&] { wall = hole_wall(face, types, line); },
                  [&](const python_error&) { read_whole = false; });
            if (!read_whole) {
                note_unread_face(face, line, body_number, types, faults);
            } else if (wall) {
                wall->body = body_number;
                r.add(std::move(*wall));
            }
        }
        ++body_number;
    }
    if (r.walls.empty() && !faults.any()) return borrow(none());

    const std::vector<std::vector<size_t>> holes = join_into_holes(r, types, faults);
    const camsteps::reach_test test(global(module, "adsk"));
    camsteps::reach_plan reach(test, {handle(), models, obstacles});
    hole_reader reader(module, r, thread_ranges, reach, notes);
    object records = new_list();
    for (const std::vector<size_t>& hole : holes) {
        if (faults.holds(hole, r)) continue;
        const object record = reader.record_of(hole);
        if (record) append(records, record);
    }
    for (size_t left = faults.holes(); left > 0; --left) notes.count(camsteps::left_out::unreadable);
    return length(records) > 0 ? records : borrow(none());
}

}  // namespace

object analyze_all_holes_3x2(handle module, const arguments<8>& args) {
    const auto [setup, models, setup_z_axis, modelToWcsTransform, ui, thread_ranges, obstacles, notes] = args;
    object result = borrow(none());
    const camsteps::run_notes told(notes);
    guard(catches::everything, [&] { result = analyze(module, models, thread_ranges, obstacles, told); },
          [&](const python_error& error) {
              ui.call_method("messageBox", "3+2 Hole Analysis Failed:\n" + error.traceback_text());
          });
    return result;
}

}  // namespace multi_axis
