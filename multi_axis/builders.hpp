// The tool-axis tilt of an operation input and the per-direction operation
// builders, made from the builders' kit with this module's policy.
#pragma once

#include "multi_axis.hpp"
#include "signatures.hpp"

namespace multi_axis {

// The largest planar face of the bodies whose normal lies within
// NORMAL_THRESHOLD of the direction; None when no face qualifies.
object find_orientation_face(handle module, handle all_bodies, handle entry_direction);

// Tilts the input's tool axis to the direction (nothing to do along the
// setup's axis), by the given face or, when that is None, one found on the
// bodies. False when the tool axis could not be set: no face was found, or
// a parameter of the override is missing, refused or dropped its value.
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
