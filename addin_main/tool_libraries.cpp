// The user's local tool libraries, found on disk and named by their path
// below Fusion's local library folder; Fusion itself opens them later.
#include "addin.hpp"

namespace addin {

using namespace pyglue;

namespace {

// Without a UI object the message is dropped, so the search can run with no box to show.
void tell(handle ui, const std::string& text) {
    if (ui.truthy()) ui.call_method("messageBox", text);
}

object libraries_below(handle module, handle ui) {
    const object os = global(module, "os");
    const object path = os.attr("path");
    const object appdata = os.attr("environ").call_method("get", "APPDATA");
    if (!appdata.truthy()) {
        tell(ui, "Error: Could not find APPDATA environment variable.");
        return new_dict();
    }
    // The folder is APPDATA/Autodesk/CAM360/libraries/Local; a missing APPDATA or a missing folder
    // gives a message and an empty dict.
    const object folder = path.attr("join")(appdata, "Autodesk", "CAM360", "libraries", "Local");
    if (!path.attr("exists")(folder).truthy()) {
        tell(ui, "Error: Library path does not exist:\n" + str_of(folder));
        return new_dict();
    }
    const object pattern = path.attr("join")(folder, "**", "*.json");
    const object recursive = new_dict();
    set_item(recursive, "recursive", boolean(true));
    // Calls glob.glob(pattern, recursive=True), so "**" reaches JSON files at any depth, the
    // folder itself included.
    const object found = global(module, "glob").attr("glob").call(tuple_of(pattern), recursive);
    const object separator = os.attr("sep");
    object libraries = new_dict();
    for (const object& file : iterate(found)) {
        // Key and value are both the path relative to the folder, with OS separators turned to
        // "/": on Windows "Mills\metric.json" becomes "Mills/metric.json".
        const object name = path.attr("relpath")(file, folder).call_method("replace", separator, "/");
        set_item(libraries, name, name);
    }
    return libraries;
}

}  // namespace

object get_local_tool_libraries(handle module, const arguments<1>& args) {
    const handle ui = args[0];
    object libraries;
    // A Python error shows its traceback and still yields an empty dict, so a failed search
    // returns no error to the caller.
    guard(catches::everything, [&] { libraries = libraries_below(module, ui); }, [&](const python_error& error) {
        tell(ui, "Failed to search for tool libraries:\n" + error.traceback_text());
        libraries = new_dict();
    });
    return libraries;
}

}  // namespace addin
