// Right-hand tapping along the setup's axis, one operation per thread.
#include "builders.hpp"

namespace addin {

object create_tapping_ops(handle module, const arguments<7>& args) {
    const auto& [tapped_holes_list, setup, mainLib, material_db, ui, folder_ops, notes] = args;
    axis_policy policy(module);
    return camsteps::run_builder(ui, policy.traits().tapping_failed, [&] {
        return camsteps::tapping_ops({policy, setup, mainLib, material_db, ui, folder_ops, notes}, tapped_holes_list);
    });
}

}  // namespace addin
