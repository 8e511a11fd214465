// Operation folders of the active setup, found by name or created, so that
// repeated runs file their operations into the same folders.
#include "addin.hpp"

#include <stdexcept>

namespace addin {

using namespace pyglue;

namespace {

// The cleaned name is both what is looked for and what a new folder is
// called, so names that differ only in these characters share one folder.
std::string clean_folder_name(std::string name) {
    const auto replace_all = [&name](std::string_view from, std::string_view to) {
        for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size()))
            name.replace(at, from.size(), to);
    };
    replace_all(":", "-");
    replace_all("(", "");
    replace_all(")", "");
    replace_all("\u00b0", "");
    return name;
}

object folder_operations(handle setup, handle folder_name) {
    const std::string cleaned = clean_folder_name(to_string(folder_name));
    const object name = string(cleaned);
    const object operations = setup.attr("operations");
    for (const object& item : iterate(operations))
        if (equal(item.attr("strategy"), string("folder")) && equal(item.attr("name"), name))
            return item.attr("operations");
    const object input = operations.call_method("createInput", "folder");
    // A folder under the host's default name would take this run's
    // operations where the user does not look for them.
    if (!camsteps::name_input(input, cleaned)) throw std::runtime_error("the folder's name did not take");
    const object folder = operations.call_method("add", input);
    return folder.truthy() ? folder.attr("operations") : operations;
}

}  // namespace

object get_folder_ops_list(handle module, const arguments<2>& args) {
    const handle setup = args[0], folder_name = args[1];
    object operations;
    guard(catches::everything, [&] { operations = folder_operations(setup, folder_name); },
          [&](const python_error& error) {
              const object ui = running_application(module).attr("userInterface");
              if (ui.truthy())
                  ui.call_method("messageBox", "CRITICAL ERROR: Failed to create folder (as operation):\n" +
                                                   str_of(folder_name) + "\n\n" + error.traceback_text());
              operations = setup.attr("operations");
          });
    return operations;
}

}  // namespace addin
