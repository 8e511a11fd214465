// Small helpers: diameter text for operation names, direction names for
// folder names, and direction utilities.
#include "multi_axis.hpp"

#include "camsteps/report/sizes.hpp"
#include "camsteps/builders/steps.hpp"

namespace multi_axis {

using namespace pyglue;

// Reads the x, y and z attributes through to_double, so a host point, a host vector or any object
// with those three members will do.
vec3 xyz_of(handle p) { return {to_double(p.attr("x")), to_double(p.attr("y")), to_double(p.attr("z"))}; }

// Only items 0 to 2 are read, so a longer sequence is accepted and its extra items are ignored.
vec3 items_of(handle sequence) {
    return {to_double(get_index(sequence, 0)), to_double(get_index(sequence, 1)), to_double(get_index(sequence, 2))};
}

object tuple_of_vec(const vec3& v) { return tuple_of(v[0], v[1], v[2]); }

// The value comes from the module's globals on every call, not from the C++ constant, so a new
// value assigned to AXIS_MERGE_THRESHOLD in the module takes effect at once.
double axis_merge_threshold(handle module) { return to_double(global(module, "AXIS_MERGE_THRESHOLD")); }

namespace {

// The document's length unit; millimetres whenever it cannot be read.
object length_unit(handle module) {
    // Stays "mm" when the host call raises, when there is no application or when no product is
    // active.
    object unit = string("mm");
    guard(catches::everything, [&] {
        const object app = global(module, "adsk").attr("core").attr("Application").attr("get")();
        if (!app.truthy()) return;
        const object product = app.attr("activeProduct");
        if (product.truthy()) unit = camsteps::length_unit_of(product);
    }, [](const python_error&) {});
    return unit;
}

}  // namespace

// The unit is read again on each call, so the text follows whichever unit the active document has
// at that moment.
object fmt_dia(handle module, const arguments<1>& args) {
    const auto [dia_cm] = args;
    const bool inch = camsteps::is_inch_unit(length_unit(module));
    return string(camsteps::diameter_text(to_double(dia_cm), inch, camsteps::inch_style::inch_mark));
}

object canonical_axis_py(handle, const arguments<1>& args) {
    const auto [ax] = args;
    return tuple_of_vec(canonical_axis(xyz_of(ax)));
}

object axes_are_same_py(handle module, const arguments<3>& args) {
    const auto [a1, a2, threshold] = args;
    // A None threshold means the module's current merge threshold. With 0.999, (0,0,1) and
    // (0,0,-1) give |dot| = 1 > 0.999 and count as one axis.
    const double limit = threshold.is_none() ? axis_merge_threshold(module) : to_double(threshold);
    return boolean(axes_are_same(items_of(a1), items_of(a2), limit));
}

object axis_label_py(handle, const arguments<1>& args) {
    const auto [axis_tuple] = args;
    const auto [x, y, z] = unpack<3>(axis_tuple);
    return string(axis_label({to_double(x), to_double(y), to_double(z)}));
}

object project_center_on_plane(handle, const arguments<2>& args) {
    const auto [center_pt, axis_vec] = args;
    return tuple_of_vec(project_on_plane(xyz_of(center_pt), xyz_of(axis_vec)));
}

object dot_point_vec(handle, const arguments<2>& args) {
    const auto [point, vec] = args;
    return number(dot(xyz_of(point), xyz_of(vec)));
}

object apply_heights_from_settings(handle, const arguments<1>& args) {
    const auto [op] = args;
    camsteps::apply_heights_from_settings(op);
    return borrow(none());
}

}  // namespace multi_axis
