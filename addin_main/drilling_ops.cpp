// Centre drilling and deep drilling of plain holes, and the core holes of
// tapped holes, along the setup's axis.
#include "builders.hpp"

namespace addin {

object create_drilling_ops(handle module, const arguments<7>& args) {
    const auto& [normal_holes_list, setup, mainLib, material_db, ui, folder_ops, notes] = args;
    axis_policy policy(module);
    const camsteps::builder_args call{policy, setup, mainLib, material_db, ui, folder_ops, notes};
    return camsteps::run_builder(policy.traits().drilling_failed, call, [&](const camsteps::builder& b) {
        return camsteps::drilling_ops(b, normal_holes_list);
    });
}

object create_tap_drills(handle module, const arguments<7>& args) {
    const auto& [tapped_holes_list, setup, mainLib, material_db, ui, folder_ops, notes] = args;
    axis_policy policy(module);
    const camsteps::builder_args call{policy, setup, mainLib, material_db, ui, folder_ops, notes};
    return camsteps::run_builder(policy.traits().tap_drill_failed, call, [&](const camsteps::builder& b) {
        return camsteps::tap_drill_ops(b, tapped_holes_list);
    });
}

}  // namespace addin
