// The CAM setup a run works on, with the geometry the hole analyses need.
#include "addin.hpp"

namespace addin {

using namespace pyglue;

// Returns the first setup, in iteration order, whose isActive is truthy; returns None when no
// setup is active or the list is empty.
object find_active_setup(handle, const arguments<1>& args) {
    for (const object& setup : iterate(args[0].attr("setups")))
        if (setup.attr("isActive").truthy()) return setup;
    return borrow(none());
}

namespace {

// Each refusal shows its text to the user and returns None, so a caller of get_cam_context gets
// None on every failed precondition.
object refuse(handle ui, const char* text) {
    ui.call_method("messageBox", text);
    return borrow(none());
}

// The setup's work coordinate system rebuilt as a matrix and inverted, so
// points of the model map into the setup's own coordinates.
object model_to_wcs(handle module, const std::array<object, 4>& wcs_axes) {
    // The setup's frame becomes a matrix; the inverse is taken on a copy, so it maps model points
    // into setup coordinates.
    const object matrix = global(module, "adsk").attr("core").attr("Matrix3D").attr("create")();
    matrix.call_method("setWithCoordinateSystem", wcs_axes[0], wcs_axes[1], wcs_axes[2], wcs_axes[3]);
    object inverse = matrix.call_method("copy");
    inverse.call_method("invert");
    return inverse;
}

}  // namespace

object get_cam_context(handle module, const arguments<1>& args) {
    const handle app = args[0];
    const object ui = app.attr("userInterface");
    const object doc = app.attr("activeDocument");
    if (!doc.truthy()) return refuse(ui, "Please open a model file.");
    const object cam = doc.attr("products").call_method("itemByProductType", "CAMProductType");
    if (!cam.truthy()) return refuse(ui, "CAM Product not accessible.");
    // Called through the module's global name, so whatever the module binds there picks the setup.
    const object setup = global(module, "find_active_setup")(cam);
    if (!setup.truthy()) return refuse(ui, "Please activate a CAM Setup.");

    // The four parts are the origin and the x, y and z axes, in the order setWithCoordinateSystem
    // takes them; index 3 is the tool's z axis.
    const auto wcs_axes = unpack<4>(setup.attr("workCoordinateSystem").call_method("getAsCoordinateSystem"));
    const object transform = model_to_wcs(module, wcs_axes);
    if (to_long(setup.attr("models").attr("count")) == 0) return refuse(ui, "No models found in the active setup.");

    object context = new_dict();
    set_item(context, "app", app);
    set_item(context, "ui", ui);
    set_item(context, "doc", doc);
    set_item(context, "cam", cam);
    set_item(context, "setup", setup);
    set_item(context, "setup_z_axis", wcs_axes[3]);
    set_item(context, "modelToWcsTransform", transform);
    return context;
}

}  // namespace addin
