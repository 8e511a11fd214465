// Reading hole records and thread rows: the one place that knows their keys
// and indices. Every read is lazy, so a builder touches only what it uses,
// in the order it uses it.
#pragma once

#include "pyglue/pyglue.hpp"

#include <optional>
#include <string>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

// One entry of `is_through_segments`.
struct segment {
    object face;
    bool through;
};

class hole_record {
public:
    explicit hole_record(handle record) : record_(record) {}

    object all_faces() const;     // every segment face, entry side first
    object segments() const;      // the SegmentEntries, same order
    object thread_row() const;    // the matched ThreadRow, or None
    object tap_face() const;      // the narrowest segment's face
    std::string designation() const;
    // The face at the entry rim a tilted tool axis is given by; None when
    // the record has none (a record of the analysis along the setup's axis).
    object orientation_face() const;
    // The DirectionTuple a tool enters the hole along (records of the
    // analysis in every direction).
    object entry_direction() const;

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
    double nominal_mm() const;
    double pitch_mm() const;

private:
    handle row_;
};

// The first row of a ThreadTable, in its order, whose band (widened by
// 1e-05 mm) holds `diameter_mm`: read as low <= d <= high is in Python, so
// a row's upper bound is read only when its lower one holds.
struct thread_match {
    object row;
    object designation;
};
std::optional<thread_match> match_thread(handle table, double diameter_mm);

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
