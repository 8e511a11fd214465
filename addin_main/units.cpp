// The active document's length unit decides the thread table offered and
// matched, and how diameters read in operation names.
#include "addin.hpp"

#include "camsteps/report/sizes.hpp"

namespace addin {

using namespace pyglue;

unit_thread_table thread_table_by_unit(handle module, handle app) {
    object inch_table;
    bool unit_read = false;
    // The table decides every hole matched against it: a unit the host
    // failed to give once, or an inch table that failed to load once, is
    // asked for again before the metric fallback. The unit counts as read
    // only with the table it asks for in hand, so a caller that keeps the
    // table while the unit stands never keeps the metric one for an inch
    // document.
    for (int attempt = 0; attempt < 2 && !unit_read; ++attempt) {
        guard(catches::everything, [&] {
            const object source = app.truthy() ? borrow(app) : running_application(module);
            const object units = camsteps::default_length_unit(source);
            // A unit the host gives nothing for was not read.
            if (units.is_none()) return;
            if (camsteps::is_inch_unit(units)) inch_table = import("un_threads").attr("UN_THREAD_RANGES");
            unit_read = true;
        }, [](const python_error&) {});
    }
    // Whatever failed above, a metric table is a usable answer.
    return {inch_table ? inch_table : global(module, "iso_threads").attr("ISO_THREAD_RANGES"), unit_read};
}

object thread_table(handle module, handle app) { return thread_table_by_unit(module, app).table; }

// No guard: a unit that cannot be read fails the caller, whose own guard
// tells of it, rather than name an operation in the wrong unit.
std::string diameter_text(handle module, double dia_cm) {
    const bool inch = camsteps::is_inch_unit(camsteps::default_length_unit(running_application(module)));
    return camsteps::diameter_text(dia_cm, inch, camsteps::inch_style::decimal_in);
}

object get_thread_db(handle module, const arguments<1>& args) { return thread_table(module, args[0]); }

object fmt_dia(handle module, const arguments<1>& args) {
    return string(diameter_text(module, to_double(args[0])));
}

}  // namespace addin
