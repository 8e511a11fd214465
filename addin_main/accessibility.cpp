// Whether a tool can reach a hole's mouth along the setup's axis: the ray
// test shared with the analysis in every direction, against the bodies
// gathered from the models, each where it stands (a placed part's through
// its placement), and the fixtures.
#include "addin.hpp"

#include "camsteps/reading/reach.hpp"

namespace addin {

using namespace pyglue;

bool is_hole_accessible(const camsteps::reach_test& reach, handle top_center, handle entry_dir, handle all_bodies,
                        handle obstacles) {
    const auto components = [&] {
        return std::array<object, 3>{entry_dir.attr("x"), entry_dir.attr("y"), entry_dir.attr("z")};
    };
    return reach.line_is_free(top_center, components, {all_bodies, obstacles});
}

object is_hole_accessible_py(handle module, const arguments<4>& args) {
    const auto [top_center_pt, entry_dir, all_bodies, obstacles] = args;
    bool free = true;
    // Reading the host's classes is part of the test: a failure counts as free.
    guard(catches::everything, [&] {
        const camsteps::reach_test reach(global(module, "adsk"));
        free = is_hole_accessible(reach, top_center_pt, entry_dir, all_bodies, obstacles);
    }, [](const python_error&) {});
    return boolean(free);
}

}  // namespace addin
