// A family's folder for one place of a run: obtained through the add-in
// just before the family's builders, and deleted again when the run made
// it and the builders put nothing in it (no hole in the bore window, no
// tool that fits), so that a run leaves no empty folder behind. A folder
// that stood before the run is the user's and stays, empty or not.
#pragma once

#include "addin_calls.hpp"

#include <optional>
#include <string>

namespace command_ui {

class family_folder {
public:
    // `setup`'s folder `name`, found or made by the add-in.
    family_folder(const addin_calls& addin, handle setup, const std::string& name);

    // Where the family's builders add their operations.
    const object& operations() const { return operations_; }
    // Once the family's builders are done. A fault of the host leaves the
    // folder as it is.
    void drop_if_left_empty() const;

private:
    handle setup_;
    std::optional<long long> count_before_;  // the setup's operations and folders; none when unread
    object operations_;
};

}  // namespace command_ui
