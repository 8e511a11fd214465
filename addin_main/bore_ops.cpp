// Bore milling along the setup's axis: per bore diameter in the dialog's
// window, a roughing pass that leaves stock and a finishing pass.
#include "builders.hpp"

namespace addin {

object create_bore_milling_ops(handle module, const arguments<9>& args) {
    const auto& [bore_holes_list, setup, mainLib, material_db, bore_min_mm, bore_max_mm, ui, folder_ops, notes] = args;
    axis_policy policy(module);
    return camsteps::run_builder(ui, policy.traits().bore_milling_failed, [&] {
        return camsteps::bore_milling_ops({policy, setup, mainLib, material_db, ui, folder_ops, notes}, bore_holes_list,
                                          bore_limits(module, bore_min_mm, bore_max_mm));
    });
}

}  // namespace addin
