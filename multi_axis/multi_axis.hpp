// What the files of multi_axis share: conversions of host values to plain
// ones, and the module functions that the method table lists.
#pragma once

#include "directions.hpp"
#include "pyglue/pyglue.hpp"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace camsteps {
class reach_test;
}

namespace multi_axis {

using pyglue::arguments;
using pyglue::handle;
using pyglue::object;

// (x, y, z) of a host point or vector, or of any object with those members.
vec3 xyz_of(handle point_or_vector);
// items 0, 1 and 2 of a sequence (a DirectionTuple); further items are not read.
vec3 items_of(handle sequence);
// A new tuple of three floats.
object tuple_of_vec(const vec3& v);

// The module's current AXIS_MERGE_THRESHOLD.
double axis_merge_threshold(handle module);

// A face met along one of a hole segment's circular edges.
struct neighbour {
    object face;
    object token;
};

// The direction a tool enters a hole segment, the face that said so and
// the circular rim of the segment where that face meets it.
struct entry_found {
    vec3 direction;
    object face;
    object rim;
    vec3 normal{};        // the face's at the rim, as the host gave it
    bool planar = false;  // the face is a plane
};

// Decides a segment's entry direction from the faces at its circular rims,
// one face at a time, as they are offered.
class entry_search {
public:
    entry_search(handle module, const vec3& axis, handle own_token);
    // One face meeting the segment at the circular `edge`; `point_on_edge`
    // is read from the edge when first needed and kept for the edge's other
    // faces. True once a planar face has decided: nothing later counts.
    bool examine(handle edge, object& point_on_edge, handle face, handle token);
    // Whether a face of that token is passed over unread: the segment
    // itself, or a face known to be a cylinder.
    bool passes_over(handle token) const;
    // The same for a face not passed over, its kind of surface already read.
    bool examine_of_kind(handle edge, object& point_on_edge, handle face, handle surface_type);
    // Examines every face of one rim.
    bool examine(handle edge, const std::vector<neighbour>& faces);
    // Faces known to be cylinders need no question to the host.
    void know_cylinders(const std::unordered_set<std::string>* tokens) { known_cylinders_ = tokens; }
    // A face whose kind, rim point or normal the host does not give is an
    // error rather than a face passed over: the caller cannot tell which
    // way the hole opens without it.
    void read_strictly() { strict_ = true; }
    // Only faces facing along the axis (true) or against it (false) count:
    // the search for a mouth at one end of a hole.
    void only_facing(bool along_axis) { side_ = along_axis; }
    // Whether a face that would have decided faced the other way than
    // `only_facing` asks: at a hole's end, a floor or a drill point.
    bool met_the_other_way() const noexcept { return other_way_; }
    const std::optional<entry_found>& answer() const noexcept { return answer_; }

private:
    bool is_known_cylinder(handle token) const;

    object cylinder_type_;
    object plane_type_;
    vec3 axis_;
    object own_token_;
    const std::unordered_set<std::string>* known_cylinders_ = nullptr;
    bool strict_ = false;
    std::optional<bool> side_;
    bool other_way_ = false;
    std::optional<entry_found> answer_;
    bool decided_ = false;
};

// The faces of `edge.faces` with their tokens, in the edge's order.
std::vector<neighbour> neighbours_of(handle edge);

// The bodies of the models: bodies as they are, an occurrence's through its
// proxy (or its own when the proxy cannot be had).
object bodies_from_models(handle module, handle models);

// Whether the line in front of a hole opening, along its direction tuple,
// is free of the model entries and the obstacles; true when the test cannot
// be made.
bool is_accessible(const camsteps::reach_test& reach, handle top_center, handle direction_tuple, handle models,
                   handle obstacles);

// Module functions, as the method table lists them.
object fmt_dia(handle module, const arguments<1>& args);
object canonical_axis_py(handle module, const arguments<1>& args);
object axes_are_same_py(handle module, const arguments<3>& args);
object axis_label_py(handle module, const arguments<1>& args);
object project_center_on_plane(handle module, const arguments<2>& args);
object dot_point_vec(handle module, const arguments<2>& args);
object is_hole_accessible(handle module, const arguments<4>& args);
object find_entry_direction(handle module, const arguments<2>& args);
object get_all_bodies_from_models(handle module, const arguments<1>& args);
object analyze_all_holes_3x2(handle module, const arguments<9>& args);
object split_by_direction(handle module, const arguments<3>& args);
object apply_heights_from_settings(handle module, const arguments<1>& args);

}  // namespace multi_axis
