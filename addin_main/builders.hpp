// What the operation builders along the setup's axis share: one call's
// arguments and the steps each takes per operation.
#pragma once

#include "addin.hpp"
#include "camsteps/steps.hpp"

namespace addin {

class builder {
public:
    builder(handle module, handle setup, handle library, handle material_db, handle ui, handle folder_ops);

    // An input made by the setup's own collection, whatever folder receives it.
    object input(const char* strategy, handle tool, const std::string& name) const;
    void feeds(handle input, handle tool, const char* operation_type) const;
    // Adds the input to the folder; a created operation gets its heights
    // (unless told otherwise) and joins the result.
    object add(handle input, bool with_heights = true) const;
    std::string diameter(double cm) const { return diameter_text(module_, cm); }

    handle module() const { return module_; }
    handle library() const { return library_; }
    handle ui() const { return ui_; }
    const object& result() const { return result_; }

private:
    handle module_, setup_, library_, material_db_, ui_, folder_ops_;
    mutable object setup_operations_;  // read once, at the first input
    object result_;
};

// A segment's diameter as the builders group it: twice the face's
// cylinder radius (cm), rounded to 6 decimals.
double face_diameter_cm(handle face);

}  // namespace addin
