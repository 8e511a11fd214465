// Hole records and thread rows: the one place that knows their keys and
// indices. Both analyses write records through `write_hole_record`; every
// reader goes through `hole_record`. Every read is lazy, so a builder
// touches only what it uses, in the order it uses it.
#pragma once

#include "pyglue/pyglue.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

// One entry of `is_through_segments`.
struct segment {
    object face;
    bool through;
};

// A bore's entry diameter, read to one decimal, is in the dialog's bore
// window when it misses either end by no more than this (the bore
// pre-check and the bore builders alike).
inline constexpr double bore_window_tolerance_mm = 0.05;

// The face a tool enters a hole by, and its diameter (twice the radius,
// cm to mm, unrounded: each reader rounds it as its step needs).
struct entry_face {
    object face;
    double diameter_mm;
};

// The segment a counterbore record's last face stands over: the tapped
// segment of its hole.
struct segment_below {
    object face;
    double diameter_cm;
};

class hole_record {
public:
    explicit hole_record(handle record) : record_(record) {}

    object all_faces() const;     // every segment face, entry side first
    object diameters_cm() const;  // theirs, same order
    // The first of `all_faces`; none when the record holds no faces.
    std::optional<entry_face> entry() const;
    bool is_tapped() const;
    object segments() const;      // the SegmentEntries, same order
    object thread_row() const;    // the matched ThreadRow, or None
    object tap_face() const;      // the narrowest segment's face
    std::string designation() const;
    // The direction tuple a tool enters by (a record of the analysis in
    // every direction).
    object entry_direction() const;
    // The face at the entry rim a tilted tool axis is given by; None when
    // the record has none (a record of the analysis along the setup's axis).
    object orientation_face() const;
    // Whether the hole goes on past a groove beyond this record's segments,
    // which a tool from the hole's other end would have to pass: only a
    // record of the analysis in every direction says so.
    bool stops_at_groove() const;
    // A record of a tapped hole's counterbore: the tapped segment below it;
    // none for any other record.
    std::optional<segment_below> below() const;

private:
    handle record_;
};

segment segment_of(handle entry);

// A ThreadRow, indexed and never unpacked; every value in mm.
class thread_row {
public:
    explicit thread_row(handle row) : row_(row) {}

    double band_low_mm() const;
    double band_high_mm() const;
    std::optional<double> tap_drill_mm() const;  // none when the row names no standard drill
    // The table drill as the library is asked for it, in cm to 7 decimals:
    // every metric drill and every inch drill (to 1/64" or 0.0001") is
    // exact there, where 6 would turn 27/64" into a smaller drill.
    std::optional<double> tap_drill_cm() const;
    double nominal_mm() const;
    double pitch_mm() const;

private:
    handle row_;
};

// How far a diameter may lie outside a thread's tap-hole band and still be
// in it: sizes read from a library or a model in another unit.
inline constexpr double thread_band_slack_mm = 1e-05;

// The first row of a ThreadTable, in its order, whose band (widened by
// thread_band_slack_mm) holds `diameter_mm`: read as low <= d <= high is in
// Python, so a row's upper bound is read only when its lower one holds.
struct thread_match {
    object row;
    object designation;
};
// Throws unusable_thread_table when the table, or a row it reads, cannot
// serve the match; a table of None is one that could not be read.
std::optional<thread_match> match_thread(handle table, double diameter_mm);

// The thread table is a file of the add-in's folder, which the user can
// mend or restore: a table missing or unusable ends an analysis with its
// failure box naming the table and what is wrong with it, never as a
// fault of a hole nor as a traceback. `what()` is that text.
class unusable_thread_table : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The text for a table that could not be read at all: the metric one, the
// table every other falls back to.
std::string missing_thread_table_text();
// The text for a table that was read but cannot serve: `fault` says why,
// in one of the wordings below.
std::string unusable_thread_table_text(handle table, std::string_view fault);
inline constexpr std::string_view no_thread_table = "it is no table of thread designations and their rows";
inline constexpr std::string_view no_thread_designations = "it holds no thread designations";
// "its row for M8x1.25 has no " + `lacking`.
std::string thread_row_fault(handle designation, std::string_view lacking);
inline constexpr std::string_view no_tap_hole_band = "tap-hole band of two numbers";
inline constexpr std::string_view no_nominal_diameter = "nominal diameter";

// What an analysis found of one hole, as its record states it.
struct hole_found {
    const std::vector<object>& faces;         // entry side first, as the segment walk kept them
    const std::vector<double>& diameters_cm;  // theirs, strictly decreasing
    const std::optional<thread_match>& thread;
    const std::string& report_type;           // each analysis words the hole's kind itself
    // Per segment, whether its drill may pass its bottom; none: the last
    // segment's alone.
    const std::vector<bool>* through = nullptr;
};

// What the analysis in every direction adds: the direction tuple a tool
// enters by and the face that gave it; and, of one side of a hole that
// goes on past a groove, that it stops there.
struct tilted_entry {
    handle direction;
    handle orientation_face;
    bool stops_at_groove = false;
};

// A new hole record, its keys in the order every reader and report expects.
object write_hole_record(const hole_found& hole, const std::optional<tilted_entry>& entry = std::nullopt);

// The counterbore of a tapped hole as a hole of its own: the record's wider
// segments (all but the tap face), untapped and through where the tapped
// record has them so (none at a step of one body), so that the drilling and
// bore builders cut them as they cut the counterbore of an untapped hole, while the tapped record stays as the analysis wrote
// it for its tap drill and thread. The entry direction and orientation face
// come along when the record has them, and the tapped segment below it
// (see hole_record::below). Nothing for a hole of one segment.
// Reads only the record, never the host.
std::optional<object> write_counterbore_record(handle tapped_record);

// A thread as the tapping and thread-milling builders group it.
struct thread_size {
    std::string designation;
    double nominal_cm;
    double pitch_cm;
};

// The nominal diameter is the row's unless `designation_first` and the
// designation states its own ("M8x1.25").
thread_size thread_size_of(const hole_record& hole, handle row, bool designation_first);

// Twice the face's cylinder radius (cm), rounded to 6 decimals: how segment
// faces are grouped by diameter.
double face_diameter_cm(handle face);

}  // namespace camsteps
