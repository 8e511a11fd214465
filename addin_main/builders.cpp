#include "builders.hpp"

#include "holes.hpp"

namespace addin {

using namespace pyglue;

builder::builder(handle module, handle setup, handle library, handle material_db, handle ui, handle folder_ops)
    : module_(module), setup_(setup), library_(library), material_db_(material_db), ui_(ui),
      folder_ops_(folder_ops), result_(camsteps::new_collection()) {}

object builder::input(const char* strategy, handle tool, const std::string& name) const {
    if (!setup_operations_) setup_operations_ = setup_.attr("operations");
    return camsteps::new_input(setup_operations_, strategy, tool, name);
}

void builder::feeds(handle input, handle tool, const char* operation_type) const {
    apply_feeds_and_speeds(input, tool, material_db_, string(operation_type), ui_);
}

object builder::add(handle input, bool with_heights) const {
    return camsteps::add_operation(folder_ops_, input, result_, with_heights);
}

double face_diameter_cm(handle face) {
    return holes::segment_diameter(to_double(face.attr("geometry").attr("radius")));
}

}  // namespace addin
