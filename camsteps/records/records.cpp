/*
 * Reads and writes hole records, which are Python dicts, and reads thread rows, which are indexed
 * sequences. `write_record` builds every record with its keys in one fixed order, and
 * `write_counterbore_record` builds a second record from a tapped one through that same path.
 * `hole_record` reads one key per call, and only when asked; keys that only some records carry are
 * read with the dict's `get`, so an absent one reads as None. `match_thread` walks a thread table
 * and turns every ordinary Python error into `unusable_thread_table`, whose text names the table
 * and what is wrong with it.
 */
#include "camsteps/records/records.hpp"

#include "camsteps/records/holes.hpp"

namespace camsteps {

using namespace pyglue;

object hole_record::all_faces() const { return get_item(record_, "all_faces"); }
object hole_record::diameters_cm() const { return get_item(record_, "actual_diameters_cm"); }
std::optional<entry_face> hole_record::entry() const {
    const object faces = all_faces();
    if (!faces.truthy()) return std::nullopt;
    object face = get_index(faces, 0);
    // The radius is in cm, so doubling it and multiplying by 10 gives mm: a radius of 0.4 cm gives
    // 8 mm. The value is left unrounded.
    const double diameter_mm = to_double(face.attr("geometry").attr("radius")) * 2 * 10.0;
    return entry_face{std::move(face), diameter_mm};
}

bool hole_record::is_tapped() const { return get_item(record_, "is_tapped").truthy(); }
object hole_record::segments() const { return get_item(record_, "is_through_segments"); }
object hole_record::thread_row() const { return get_item(record_, "thread_data"); }
object hole_record::tap_face() const { return get_item(record_, "tap_face"); }
std::string hole_record::designation() const { return to_string(get_item(record_, "thread_designation")); }
object hole_record::entry_direction() const { return get_item(record_, "entry_direction"); }
// Read with `get` because only records with a tilted entry hold this key, so any other record
// yields None instead of raising.
object hole_record::orientation_face() const { return record_.call_method("get", "orientation_face"); }
// An absent key gives None, which is falsy, so every record without the key reads as false.
bool hole_record::stops_at_groove() const { return record_.call_method("get", "stops_at_groove").truthy(); }

std::optional<segment_below> hole_record::below() const {
    const object face = record_.call_method("get", "below_face");
    // Only `write_counterbore_record` sets `below_face`, so every other record ends here.
    if (face.is_none()) return std::nullopt;
    return segment_below{face, to_double(get_item(record_, "below_diameter_cm"))};
}

segment segment_of(handle entry) { return {get_item(entry, "face"), get_item(entry, "is_through").truthy()}; }

namespace {

// `last_through`: the last segment is marked through, as the analyses mark
// it by position alone.
object write_record(const hole_found& hole, const std::optional<tilted_entry>& entry, bool last_through) {
    const auto& [faces, diameters_cm, thread, report_type, through] = hole;
    object segments = new_list();
    for (size_t i = 0; i < faces.size(); ++i) {
        object segment_entry = new_dict();
        set_item(segment_entry, "face", faces[i]);
        const bool last = last_through && i + 1 == faces.size();
        // A per-segment list, when given, decides each segment. Without one, only the last segment
        // can be through, and only when `last_through` is set: three faces give false, false,
        // true.
        set_item(segment_entry, "is_through", boolean(through ? (*through)[i] : last));
        append(segments, segment_entry);
    }
    object record = new_dict();
    set_item(record, "all_faces", list_of(faces));
    set_item(record, "is_through_segments", segments);
    set_item(record, "actual_diameters_cm", list_of(diameters_cm));
    set_item(record, "is_tapped", boolean(thread.has_value()));
    set_item(record, "thread_data", thread ? handle(thread->row) : none());
    // `tap_index` reads the last diameter, so a record needs at least one segment, and
    // `diameters_cm` must run parallel to `faces`.
    set_item(record, "tap_face", faces[tap_index(diameters_cm)]);
    set_item(record, "thread_designation", thread ? handle(thread->designation) : handle(string("")));
    set_item(record, "report_type_str", string(report_type));
    // The walk keeps strictly narrower segments only, so this is largest first.
    set_item(record, "report_diameters", list_of(diameters_cm));
    if (entry) {
        set_item(record, "entry_direction", entry->direction);
        set_item(record, "orientation_face", entry->orientation_face);
        // Only such a side has the key: every other record keeps the keys
        // every reader knows.
        if (entry->stops_at_groove) set_item(record, "stops_at_groove", boolean(true));
    }
    return record;
}

}  // namespace

object write_hole_record(const hole_found& hole, const std::optional<tilted_entry>& entry) {
    // New records from either analysis mark their last segment through by position alone.
    return write_record(hole, entry, true);
}

std::optional<object> write_counterbore_record(handle tapped_record) {
    const hole_record tapped(tapped_record);
    const object all_faces = tapped.all_faces();
    // The last face is the tap face and is left out of the counterbore. With 3 faces, `wider` is
    // 2: faces 0 and 1 are copied and face 2 becomes `below_face`. A record of 0 or 1 faces has no
    // counterbore.
    const Py_ssize_t wider = length(all_faces) - 1;
    if (wider < 1) return std::nullopt;
    const object all_diameters_cm = tapped.diameters_cm();
    const object segments = tapped.segments();
    std::vector<object> faces;
    std::vector<double> diameters_cm;
    // A wider segment over a step of its body stops at its seat; one that
    // opens into air or onto another body is drilled through, as in the
    // tapped record.
    std::vector<bool> through;
    for (Py_ssize_t i = 0; i < wider; ++i) {
        faces.push_back(get_index(all_faces, i));
        diameters_cm.push_back(to_double(get_index(all_diameters_cm, i)));
        through.push_back(segment_of(get_index(segments, i)).through);
    }
    const std::optional<thread_match> untapped;
    const std::string report_type = "Counterbore";
    // A record of the analysis in every direction; one along the setup's
    // axis has neither key.
    std::optional<tilted_entry> entry;
    object direction, orientation_face;
    // Only a record of the analysis in every direction has `entry_direction`, so its presence
    // decides whether the tilted entry and its groove flag are carried over.
    if (contains(tapped_record, string("entry_direction"))) {
        direction = get_item(tapped_record, "entry_direction");
        orientation_face = tapped_record.call_method("get", "orientation_face");
        entry = tilted_entry{direction, orientation_face, tapped.stops_at_groove()};
    }
    // The `through` list is given, so `last_through` plays no part and each segment keeps the
    // tapped record's flag.
    object record = write_record({faces, diameters_cm, untapped, report_type, &through}, entry, false);
    // These two keys are set after `write_record`, so they follow all of its keys in the dict's
    // order.
    set_item(record, "below_face", get_index(all_faces, wider));
    set_item(record, "below_diameter_cm", get_index(all_diameters_cm, wider));
    return record;
}

namespace {

// Where the user finds each table.
constexpr const char* METRIC_TABLE = "ISO_THREAD_RANGES in iso_threads.py";
constexpr const char* INCH_TABLE = "UN_THREAD_RANGES in un_threads.py";
constexpr const char* TABLE_MENDED = "mend or restore that file in the add-in's folder.";

// The inch table only when it is that very object; every other table
// stands where the metric one does.
std::string table_name(handle table) {
    bool inch = false;
    guard(catches::ordinary_errors, [&] {
        const object loaded = import("sys").attr("modules").call_method("get", "un_threads");
        // The table counts as the inch one only when it is the very object that the loaded
        // `un_threads` module holds. A module that is not loaded, or any error while looking,
        // leaves the metric name.
        inch = !loaded.is_none() && loaded.attr("UN_THREAD_RANGES").ptr() == table.ptr();
    }, [](const python_error&) {});
    return inch ? INCH_TABLE : METRIC_TABLE;
}

}  // namespace

std::string missing_thread_table_text() {
    return std::string("The thread table ") + METRIC_TABLE + " could not be read: " + TABLE_MENDED;
}

std::string unusable_thread_table_text(handle table, std::string_view fault) {
    return "The thread table " + table_name(table) + " cannot be used: " + std::string(fault) + "; " + TABLE_MENDED;
}

std::string thread_row_fault(handle designation, std::string_view lacking) {
    std::string named;
    // A designation whose `str` fails leaves the name empty rather than raising a second error.
    guard(catches::ordinary_errors, [&] { named = str_of(designation); }, [](const python_error&) {});
    return "its row for " + named + " has no " + std::string(lacking);
}

std::optional<thread_match> match_thread(handle table, double diameter_mm) {
    // A table of None is the one case that gets the missing-table text instead of the unusable
    // one.
    if (table.is_none()) throw unusable_thread_table(missing_thread_table_text());
    std::optional<thread_match> match;
    std::string fault;
    guard(catches::ordinary_errors, [&] {
        any_item(table, [&](handle designation, handle row) {
            // A row is read as far as the match reads it, and no further.
            guard(catches::ordinary_errors, [&] {
                const thread_row thread(row);
                // With a diameter of 6.8 and a band of 6.75 to 6.91, 6.74999 <= 6.8 holds and then
                // 6.8 <= 6.91001 holds, so the row matches. If the low test fails, `&&` skips
                // reading the upper bound entirely.
                if (thread.band_low_mm() - thread_band_slack_mm <= diameter_mm &&
                    diameter_mm <= thread.band_high_mm() + thread_band_slack_mm)
                    match = thread_match{borrow(row), borrow(designation)};
            }, [&](const python_error&) { fault = thread_row_fault(designation, no_tap_hole_band); });
            // The callback returns true as soon as there is a match or a fault, so no later row is
            // read.
            return match.has_value() || !fault.empty();
        });
    }, [&](const python_error&) {
        if (fault.empty()) fault = no_thread_table;
    });
    if (!fault.empty()) throw unusable_thread_table(unusable_thread_table_text(table, fault));
    return match;
}

double thread_row::band_low_mm() const { return to_double(get_index(row_, 0)); }
double thread_row::band_high_mm() const { return to_double(get_index(row_, 1)); }

std::optional<double> thread_row::tap_drill_mm() const {
    const object drill = get_index(row_, 2);
    if (drill.is_none()) return std::nullopt;
    return to_double(drill);
}

std::optional<double> thread_row::tap_drill_cm() const {
    const std::optional<double> drill_mm = tap_drill_mm();
    if (!drill_mm) return std::nullopt;
    // mm to cm, rounded to 7 decimals: a table drill of 6.8 mm is asked for as 0.68 cm.
    return python_round(*drill_mm / 10.0, 7);
}

double thread_row::nominal_mm() const { return to_double(get_index(row_, 3)); }
double thread_row::pitch_mm() const { return to_double(get_index(row_, 4)); }

thread_size thread_size_of(const hole_record& hole, handle row, bool designation_first) {
    std::string designation = hole.designation();
    const thread_row thread(row);
    // "M8x1.25" states 8 mm, so `nominal_cm` is 0.8 and `pitch_cm` is 0.125. A designation of any
    // other form falls back to the row's nominal.
    const std::optional<double> stated_mm = designation_first ? metric_nominal_mm(designation) : std::nullopt;
    const double nominal_mm = stated_mm ? *stated_mm : thread.nominal_mm();
    return {std::move(designation), nominal_mm / 10.0, thread.pitch_mm() / 10.0};
}

double face_diameter_cm(handle face) {
    // The radius is in cm and the rounding is the same as `segment_diameter`'s, so faces group
    // exactly as the analyses compared them.
    return python_round(to_double(face.attr("geometry").attr("radius")) * 2, 6);
}

}  // namespace camsteps
