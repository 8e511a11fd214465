// Which families a hole of a run goes to, by the user's options and the
// range of threads to mill. Plain values only.
#pragma once

namespace command_ui {

struct family_options {
    bool drilling;
    bool tapping;
    bool thread_cut;
    bool bore_milling;
    double min_cutoff_dia_mm;
    double max_cutoff_dia_mm;
};

// A tapped hole goes to at most one family: thread milling when its nominal
// diameter lies in the range (both ends in, within 1e-06 mm), else tapping
// when that is on, else none. An untapped hole can be drilled and offered
// to the bore builder both.
struct hole_families {
    bool thread_cut = false;
    bool tapping = false;
    bool drilling = false;
    bool bore_milling = false;
};

hole_families tapped_hole_families(double nominal_dia_mm, const family_options& options);
hole_families untapped_hole_families(const family_options& options);
// The wider segments of a tapped hole, which its tap drill, tap and thread
// mill leave at the tap drill's size: drilled and offered to the bore
// builder as the counterbore of an untapped hole is, whatever family takes
// the thread.
hole_families tapped_counterbore_families(const family_options& options);

// The bore pre-check of one hole: its entry diameter (mm, rounded to one
// decimal as the interpreter rounds) reaches the minimum within the bore
// window's tolerance.
bool reaches_bore_minimum(double entry_mm, double bore_min_mm);

}  // namespace command_ui
