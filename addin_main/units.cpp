// The active document's length unit decides the thread table offered and
// matched, and how diameters read in operation names.
#include "addin.hpp"

namespace addin {

using namespace pyglue;

namespace {

object default_length_units(handle app) {
    return app.attr("activeProduct").attr("unitsManager").attr("defaultLengthUnits");
}

// Only the exact unit text "in" is inch; every other unit reads as metric.
bool is_inch(handle units) { return equal(units, string("in")); }

}  // namespace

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
            const object units = default_length_units(source);
            // A unit the host gives nothing for was not read.
            if (units.is_none()) return;
            if (is_inch(units)) inch_table = import("un_threads").attr("UN_THREAD_RANGES");
            unit_read = true;
        }, [](const python_error&) {});
    }
    // Whatever failed above, a metric table is a usable answer.
    return {inch_table ? inch_table : global(module, "iso_threads").attr("ISO_THREAD_RANGES"), unit_read};
}

object thread_table(handle module, handle app) { return thread_table_by_unit(module, app).table; }

std::string diameter_text(handle module, double dia_cm) {
    if (is_inch(default_length_units(running_application(module))))
        return fixed_text(dia_cm * 10.0 / 25.4, 3) + "in";
    return fixed_text(dia_cm * 10.0, 2) + "mm";
}

object get_thread_db(handle module, const arguments<1>& args) { return thread_table(module, args[0]); }

object fmt_dia(handle module, const arguments<1>& args) {
    return string(diameter_text(module, to_double(args[0])));
}

}  // namespace addin
