// The policy of the operation builders along the setup's axis: addin_main's
// own tool choice, cutting data and diameter text, and its texts.
#pragma once

#include "addin.hpp"
#include "camsteps/builders/kit.hpp"

namespace addin {

class axis_policy final : public camsteps::policy {
public:
    explicit axis_policy(handle module);

    tool_choice drill(handle library, double cm) const override;
    tool_choice end_mill(handle library, double max_cm, std::optional<double> bore_cm) const override;
    void feeds(handle input, handle tool, handle material_db, const char* operation_type, handle ui,
               std::optional<double> thread_pitch_mm) const override;
    std::string diameter(double cm) const override { return diameter_text(module_, cm); }
    void warn(handle ui, const std::string& fact, const std::string& skipped) const override;

private:
    handle module_;
};

// The bore ratios, read from the module's constants at each call.
camsteps::bore_limits bore_limits(handle module, handle min_mm, handle max_mm);

}  // namespace addin
