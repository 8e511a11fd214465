// Centre drilling and deep drilling of plain holes, and the core holes of
// tapped holes, along the setup's axis.
#include "builders.hpp"

namespace addin {

object create_drilling_ops(handle module, const arguments<7>& args) {
    const auto& [normal_holes_list, setup, mainLib, material_db, ui, folder_ops, notes] = args;
    axis_policy policy(module);
    return camsteps::run_builder(ui, policy.traits().drilling_failed, [&] {
        return camsteps::drilling_ops({policy, setup, mainLib, material_db, ui, folder_ops, notes}, normal_holes_list);
    });
}

object create_tap_drills(handle module, const arguments<7>& args) {
    const auto& [tapped_holes_list, setup, mainLib, material_db, ui, folder_ops, notes] = args;
    axis_policy policy(module);
    return camsteps::run_builder(ui, policy.traits().tap_drill_failed, [&] {
        return camsteps::tap_drill_ops({policy, setup, mainLib, material_db, ui, folder_ops, notes}, tapped_holes_list);
    });
}

}  // namespace addin
