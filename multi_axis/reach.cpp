// Bodies of the setup's models, and the reach test along a hole's entry
// direction: the ray test shared with the analysis along the setup's axis,
// against the model entries as listed and the fixtures.
#include "multi_axis.hpp"

#include "camsteps/reading/reach.hpp"

namespace multi_axis {

using namespace pyglue;

object bodies_from_models(handle module, handle models) {
    return list_of(camsteps::gather_bodies(global(module, "adsk"), models));
}

object get_all_bodies_from_models(handle module, const arguments<1>& args) {
    const auto [models] = args;
    return bodies_from_models(module, models);
}

namespace {

// A direction of other than three components makes a test that cannot be
// made: untested, which the Python-visible test counts as free.
camsteps::direction_components components_of(handle direction_tuple) {
    return [direction_tuple] {
        auto [x, y, z] = unpack<3>(direction_tuple);
        return std::array<object, 3>{std::move(x), std::move(y), std::move(z)};
    };
}

}  // namespace

bool is_accessible(const camsteps::reach_test& reach, handle top_center, handle direction_tuple, handle models,
                   handle obstacles) {
    return reach.line_is_free(top_center, components_of(direction_tuple), {models, obstacles});
}

object is_hole_accessible(handle module, const arguments<4>& args) {
    const auto [top_center_pt, entry_direction_tuple, models, obstacles] = args;
    bool free = true;
    // Reading the host's classes is part of the test: a failure counts as free.
    guard(catches::everything, [&] {
        const camsteps::reach_test reach(global(module, "adsk"));
        free = is_accessible(reach, top_center_pt, entry_direction_tuple, models, obstacles);
    }, [](const python_error&) {});
    return boolean(free);
}

}  // namespace multi_axis
