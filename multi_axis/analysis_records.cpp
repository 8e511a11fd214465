// The records of the analysis in every direction: the nine keys of every
// hole record, then the entry direction and the face that gave it, and of
// a side of a hole that goes on past a groove, that it stops there. The
// orientation face is the one that gives the tool axis (axis_face).
#include "analysis.hpp"

namespace multi_axis::analysis {

using namespace pyglue;

object write_record_with_entry(const side& s, const std::vector<object>& faces,
                               const std::optional<camsteps::thread_match>& thread, handle direction,
                               handle orientation_face, bool stops_at_groove) {
    const std::optional<std::string> designation =
        thread ? std::optional<std::string>(str_of(thread->designation)) : std::nullopt;
    const std::string report_type = multi_axis::report_type(faces.size(), designation);
    std::vector<bool> through;
    for (const camsteps::segment_read& segment : s.walk.segments) through.push_back(segment.through);
    return camsteps::write_hole_record({faces, s.walk.diameters_cm, thread, report_type, &through},
                                       camsteps::tilted_entry{direction, orientation_face, stops_at_groove});
}

}  // namespace multi_axis::analysis
