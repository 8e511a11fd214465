// The tool-axis tilt of an operation input and the per-direction operation
// builders, made from the builders' kit with this module's policy.
#pragma once

#include "multi_axis.hpp"
#include "signatures.hpp"

#include <functional>
#include <optional>

namespace multi_axis {

// The largest planar face of the bodies whose normal lies within
// NORMAL_THRESHOLD of the direction; None when no face qualifies.
object find_orientation_face(handle module, handle all_bodies, handle entry_direction);

// A direction tuple is its hole's axis rounded to 3 decimals, which turns
// it by up to 0.05 deg: a face square to the hole is that far off it.
inline constexpr double rounded_direction_tolerance_deg = tool_axis_tolerance_deg + 0.05;

// The face that gives a tilted tool axis, and the axis it must give: a
// plane whose normal lies along `axis` within `tolerance_deg`.
struct tool_axis {
    object face;
    vec3 axis;
    double tolerance_deg;
};
// The given face when it is such a plane (None is not), else the largest
// such plane of the bodies; none when there is none.
std::optional<tool_axis> tool_axis_for(handle module, handle all_bodies, handle given_face, const vec3& axis,
                                       double tolerance_deg = tool_axis_tolerance_deg);

// Whether a direction lies along the setup's z axis, in either sense: its
// operations keep the setup's tool axis. Errors reach the caller.
bool along_setup_axis(handle module, handle entry_direction, handle setup_z_axis);

// Tilts the input's tool axis to the one `z_of` gives, asked once the
// override is written: the override and the face written and read back,
// and every face read back giving that axis. Ordinary errors are told on
// the console and leave it not set.
enum class tilt {
    done,
    not_set,   // a parameter is missing, refused or dropped its value
    no_face,   // `z_of` gave none
    off_axis,  // what the selection reads back gives another axis
};
tilt tilt_tool_axis(handle module, handle input, const std::function<std::optional<tool_axis>()>& z_of);

// Tilts the input's tool axis to the direction (nothing to do along the
// setup's axis), by the given face when it is a plane square to the
// direction or, when it is None or not, one found on the bodies. False when
// the tool axis could not be set: no such face was found, or the tilt was
// not done.
bool set_tool_orientation(handle module, handle input, handle all_bodies, handle entry_direction, handle setup_z_axis,
                          handle orientation_face);

// A line on the console, marked as this module's.
void console(const std::string& line);

// Module functions, as the method table lists them, with their signatures
// (the builders' in signatures.hpp).
inline constexpr pyglue::signature<2> orientation_face_sig{"find_orientation_face", {"all_bodies", "entry_direction"}, 2};
inline constexpr pyglue::signature<6> tool_orientation_sig{
    "set_tool_orientation", {"opInput", "all_bodies", "entry_direction", "setup_z_axis", "ui", "orientation_face"}, 5};

object find_orientation_face_py(handle module, const arguments<2>& args);
object set_tool_orientation_py(handle module, const arguments<6>& args);
object create_drilling_ops_for_dir(handle module, const arguments<12>& args);
object create_tap_drills_for_dir(handle module, const arguments<12>& args);
object create_tapping_ops_for_dir(handle module, const arguments<12>& args);
object create_thread_milling_ops_for_dir(handle module, const arguments<12>& args);
object create_bore_milling_ops_for_dir(handle module, const arguments<17>& args);
object create_chamfer_ops_for_dir(handle module, const arguments<11>& args);

}  // namespace multi_axis
