// Chamfering hole mouths along the setup's axis with the run's spot drill.
#include "builders.hpp"

namespace addin {

// Takes no tool library: the spot drill comes in chosen.
object create_chamfer_ops(handle module, const arguments<7>& args) {
    const auto& [all_hole_objects, spot_drill_tool, setup, material_db, ui, folder_ops, notes] = args;
    axis_policy policy(module);
    const camsteps::builder_args call{policy, setup, pyglue::none(), material_db, ui, folder_ops, notes};
    return camsteps::run_builder(policy.traits().chamfer_failed, call, [&](const camsteps::builder& b) {
        return camsteps::chamfer_ops(b, all_hole_objects, spot_drill_tool);
    });
}

}  // namespace addin
