// Right-hand tapping along the setup's axis, one operation per thread.
#include "builders.hpp"
#include "threads.hpp"

#include <map>
#include <tuple>
#include <vector>

namespace addin {

using namespace pyglue;
using camsteps::real_value;
using camsteps::select_faces;
using camsteps::text_value;
using camsteps::write;

namespace {

using thread_key = std::tuple<std::string, double, double>;

std::map<thread_key, std::vector<object>> group_by_thread(handle holes) {
    std::map<thread_key, std::vector<object>> groups;
    for (const object& hole : iterate(holes)) {
        const object row = get_item(hole, "thread_data");
        object tap_face = get_item(hole, "tap_face");
        if (!row.truthy() || !tap_face.truthy()) continue;
        thread_size size = thread_size_of(get_item(hole, "thread_designation"), row);
        groups[{std::move(size.designation), size.nominal_cm, size.pitch_cm}].push_back(std::move(tap_face));
    }
    return groups;
}

void add_tapping(const builder& b, const std::string& designation, double nominal_cm, double pitch_cm,
                 const std::vector<object>& faces) {
    const object tap = camsteps::first_tool(camsteps::query_tools(
        b.library(), {{"tool_type", text_value("tap right hand")},
                      {"tool_diameter", real_value(nominal_cm)},
                      {"tool_threadPitch", real_value(pitch_cm)}}));
    if (!tap) {
        b.ui().call_method("messageBox", "Warning: Tool for " + designation + " (" + camsteps::LETTER_O_SLASH +
                                             fixed_text(nominal_cm * 10, 2) + ", P" + fixed_text(pitch_cm * 10, 2) +
                                             ") not found in selected library. Skipping Tapping.");
        return;
    }
    const object input = b.input("drill", tap, "Tap " + designation);
    const object params = input.attr("parameters");
    write(params, "cycleType", "'right-tapping'");
    write(params, "holeMode", "'selection-faces'");
    select_faces(params, "holeFaces", list_of(faces));
    write(params, "bottomHeight_mode", "'from hole bottom'");
    write(params, "bottomHeight_offset", "0 mm");
    write(params, "breakThroughDepth", "0 mm");
    b.feeds(input, tap, "Tapping");
    const object operation = b.add(input);
    if (!operation) {
        b.ui().call_method("messageBox", "Failed to add Tapping operation for " + designation);
        return;
    }
    // The pitch only exists once the operation does.
    camsteps::write_if_present(operation.attr("parameters"), "threadPitch", float_text(pitch_cm) + " cm");
}

object tapping_ops(const builder& b, handle holes) {
    if (length(holes) == 0) return b.result();
    for (const auto& [key, faces] : group_by_thread(holes)) {
        const auto& [designation, nominal_cm, pitch_cm] = key;
        add_tapping(b, designation, nominal_cm, pitch_cm, faces);
    }
    return b.result();
}

}  // namespace

object create_tapping_ops(handle module, const arguments<6>& a) {
    return camsteps::run_builder(a[4], "CAM Operation (Tapping) Failed:\n",
                                 [&] { return tapping_ops(builder(module, a[1], a[2], a[3], a[4], a[5]), a[0]); });
}

}  // namespace addin
