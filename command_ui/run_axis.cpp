// The Borvane run along the setup's axis: the holes the analysis finds are
// sorted into families by the user's options, each family's folder is found
// or made and its builders run; the chamfers go directly under the setup.
#include "addin_calls.hpp"
#include "run.hpp"
#include "run_steps.hpp"


namespace command_ui {

using namespace pyglue;

run_result run_along_setup_axis(handle module, const run_parameters& run) {
    const addin_calls addin(module);
    const run_context context(module, run);
    const object holes = addin.analyze_holes(run.setup, context.models(), context.setup_z_axis(),
                                             context.model_to_wcs(), context.ui(), context.obstacles(), run.notes);
    if (!holes.truthy()) {
        show(run.ui, "No accessible holes found." + report_text(module, run));
        return {};
    }
    const hole_lists lists = classify(holes, options_of(run));
    collected_operations created(run.notes);
    build_setup_axis_families(addin, run, context, lists, false, created);

    // Chamfers over every analysed hole, whatever family took it.
    if (run.do_chamfer) {
        chamfer_tool chamfer(run);
        const object spot_drill = chamfer.get();
        if (spot_drill.truthy())
            created.add(addin.create_chamfer_ops(holes, spot_drill, context.into(run.setup.attr("operations"))));
        else if (chamfer.left_out_over(holes))
            chamfer.tell_left_out(SETUP_AXIS_CHAMFER + to_string(addin.member("_fmt_dia")(chamfer.diameter_cm())));
    }
    to_look_over look_over;
    look_over.gather(lists);
    tell_after_building(run, look_over);
    return {created.operations()};
}

}  // namespace command_ui
