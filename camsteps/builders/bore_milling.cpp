// Bore milling: per bore diameter in the dialog's window, a roughing pass
// that leaves stock and a finishing pass.
#include "camsteps/builders/kit.hpp"

#include "camsteps/records/holes.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace camsteps {

using namespace pyglue;

namespace {

struct ratios {
    double rough, finish, stepover_ceiling;
};

// The holes of one bore diameter (mm, one decimal): their entry faces, and
// the narrowest of their real diameters, which a tool has to enter.
struct bore_group {
    std::vector<object> faces;
    double narrowest_mm = std::numeric_limits<double>::infinity();
};

// The holes whose entry diameter (mm, one decimal) lies in the window, by
// that diameter. No upper limit is an infinite one.
groups_by<double, bore_group> bores_in_window(handle holes, double min_mm, double max_mm) {
    groups_by<double, bore_group> groups;
    for (const object& hole : iterate(holes)) {
        std::optional<entry_face> entry = hole_record(hole).entry();
        if (!entry) continue;
        const double mm = python_round(entry->diameter_mm, 1);
        if (mm < min_mm - bore_window_tolerance_mm) continue;
        if (mm > max_mm + bore_window_tolerance_mm) continue;
        bore_group& group = groups[mm];
        group.faces.push_back(std::move(entry->face));
        // A diameter that reads as no number stays the narrowest: no tool fits it.
        if (!std::isnan(group.narrowest_mm) && !(entry->diameter_mm >= group.narrowest_mm))
            group.narrowest_mm = entry->diameter_mm;
    }
    return groups;
}

std::string bore_name(const builder& b, const char* pass, double bore_mm, double tool_cm) {
    return std::string("Bore ") + pass + " " + DIAMETER_SIGN + b.diameter(bore_mm / 10.0) + " (T" + b.diameter(tool_cm) +
           ")";
}

// An empty object when the operation is left out.
object bore_input(const builder& b, handle tool, const std::string& name, const object& faces) {
    object input = b.input("bore", tool, name);
    if (!input) return input;
    const object params = input.attr("parameters");
    write(params, "holeMode", "'selection-faces'");
    if (!b.orient(input, name)) return object();
    if (!b.select(params, name, "circularFaces", faces)) return object();
    write(params, "topHeight_mode", "'from hole top'");
    write(params, "bottomHeight_mode", "'from hole bottom'");
    return input;
}

// A bore is milled only by an end mill narrower than it: the tool choice
// falls back to the library's smallest end mill whatever its size, and a
// wider one would only plunge into the bore's wall. The group's diameter is
// rounded, so the tool is held against the narrowest hole of the group as
// it is. One warning per tool refused, naming the passes it leaves unmade.
struct bore_tools {
    bool rough_fits, finish_fits;
};

bore_tools check_bore_tools(const builder& b, double narrowest_mm, double rough_mm, double finish_mm) {
    const bore_tools fits{rough_mm < narrowest_mm, finish_mm < narrowest_mm};
    const auto refuse = [&](double tool_mm, const char* passes) {
        b.warn("Flat end mill " + std::string(LETTER_O_SLASH) + fixed_text(tool_mm, 2) + " mm is too wide for bore " +
                   LETTER_O_SLASH + fixed_text(narrowest_mm, 2) + " mm",
               passes);
    };
    if (!fits.rough_fits && !fits.finish_fits && rough_mm == finish_mm) {
        refuse(rough_mm, "Bore Rough and Bore Finish");
        return fits;
    }
    if (!fits.rough_fits) refuse(rough_mm, "Bore Rough");
    if (!fits.finish_fits) refuse(finish_mm, "Bore Finish");
    return fits;
}

void add_roughing(const builder& b, double bore_mm, const tool_choice& rough, const bore_passes& passes,
                  const object& faces) {
    const std::string name = bore_name(b, "Rough", bore_mm, to_double(rough.diameter_cm));
    const object roughing = bore_input(b, rough.tool, name, faces);
    if (!roughing) return;
    const object params = roughing.attr("parameters");
    write(params, "useStockToLeave", "true");
    import("adsk").attr("doEvents")();
    write(params, "stockToLeave", "0.2 mm");
    if (passes.count > 1) {
        write(params, "doMultiplePasses", "true");
        write(params, "numberOfStepovers", std::to_string(passes.count));
        write(params, "stepover", text(passes.stepover_mm) + " mm");
    }
    b.feeds(roughing, rough.tool, "Milling");
    if (const object op = b.add(roughing)) b.made(made_role::flat_wall, op, name, faces);
}

void add_finishing(const builder& b, double bore_mm, const tool_choice& finish, const object& faces) {
    const std::string name = bore_name(b, "Finish", bore_mm, to_double(finish.diameter_cm));
    const object finishing = bore_input(b, finish.tool, name, faces);
    if (!finishing) return;
    const object finish_params = finishing.attr("parameters");
    write(finish_params, "useStockToLeave", "false");
    write(finish_params, "plungeAngle", "4 deg");
    b.feeds(finishing, finish.tool, "Milling");
    if (const object op = b.add(finishing)) b.made(made_role::flat_wall, op, name, faces);
}

void add_bore_pair(const builder& b, double bore_mm, const bore_group& group, const ratios& r) {
    const std::string bore = DIAMETER_SIGN + b.diameter(bore_mm / 10.0);
    const tool_choice rough = b.end_mill(bore_mm * r.rough / 10.0, bore_mm / 10.0);
    if (!rough.tool.truthy()) {
        if (rough.unread()) {
            for (const char* pass : {"Bore Rough ", "Bore Finish "}) b.not_made(pass + bore, defining::tool);
            return;
        }
        // The choice falls back to any end mill: none means the library has none.
        const std::string fact = "No flat end mill found in selected library";
        b.no_tool("Warning: " + fact + ". Skipping Bore " + bore + ".", fact, "Bore " + bore);
        return;
    }
    const double rough_mm = to_double(rough.diameter_cm) * 10.0;
    tool_choice finish = b.end_mill(rough_mm * r.finish / 10.0, std::nullopt);
    // A finishing end mill that could not be read may be in the library:
    // finishing with the roughing one instead would be other work.
    const bool finish_unread = finish.unread();
    if (!finish.tool.truthy()) finish = rough;
    const bore_passes passes = plan_bore_passes(bore_mm, rough_mm, r.stepover_ceiling);
    const bore_tools fits = check_bore_tools(b, group.narrowest_mm, rough_mm, to_double(finish.diameter_cm) * 10.0);
    const object faces = list_of(group.faces);

    if (fits.rough_fits) add_roughing(b, bore_mm, rough, passes, faces);
    if (finish_unread)
        b.not_made("Bore Finish " + bore, defining::tool);
    else if (fits.finish_fits)
        add_finishing(b, bore_mm, finish, faces);
}

}  // namespace

object bore_milling_ops(const builder& b, handle holes, const bore_limits& limits) {
    if (length(holes) == 0) return b.result();
    if (!b.begin(holes)) return b.result();
    const double max_mm = limits.max_mm.is_none() ? std::numeric_limits<double>::infinity() : to_double(limits.max_mm);
    const auto groups = bores_in_window(holes, to_double(limits.min_mm), max_mm);
    if (groups.empty()) return b.result();
    const ratios r{to_double(limits.rough_ratio), to_double(limits.finish_ratio), to_double(limits.stepover_ceiling)};
    for (const auto& [bore_mm, group] : groups) add_bore_pair(b, bore_mm, group, r);
    return b.result();
}

}  // namespace camsteps
