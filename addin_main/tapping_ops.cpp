// Right-hand tapping along the setup's axis, one operation per thread.
#include "builders.hpp"

namespace addin {

object create_tapping_ops(handle module, const arguments<7>& args) {
    const auto& [tapped_holes_list, setup, mainLib, material_db, ui, folder_ops, notes] = args;
    axis_policy policy(module);
    const camsteps::builder_args call{policy, setup, mainLib, material_db, ui, folder_ops, notes};
    return camsteps::run_builder(policy.traits().tapping_failed, call, [&](const camsteps::builder& b) {
        return camsteps::tapping_ops(b, tapped_holes_list);
    });
}

}  // namespace addin
