// Bore milling along the setup's axis: per bore diameter in the dialog's
// window, a roughing pass that leaves stock and a finishing pass.
#include "builders.hpp"

namespace addin {

object create_bore_milling_ops(handle module, const arguments<9>& args) {
    const auto& [bore_holes_list, setup, mainLib, material_db, bore_min_mm, bore_max_mm, ui, folder_ops, notes] = args;
    axis_policy policy(module);
    const camsteps::builder_args call{policy, setup, mainLib, material_db, ui, folder_ops, notes};
    return camsteps::run_builder(policy.traits().bore_milling_failed, call, [&](const camsteps::builder& b) {
        return camsteps::bore_milling_ops(b, bore_holes_list, bore_limits(module, bore_min_mm, bore_max_mm));
    });
}

}  // namespace addin
