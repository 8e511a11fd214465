// What a Borvane run leaves undone and must say in its final report. The run
// hands one list to its analyses and builders (their `notes` argument); each
// adds to it what it left out, and the report counts and names what the list
// holds, each once. A function called on its own, without a list, keeps its
// notes to itself: its other ways of telling stay as they are.
// The builders also note there each operation they made that another
// depends on or that the report answers for, and its faces, so that the
// run knows, without asking the host, which threads have their core holes
// drilled and which counterbores were cut.
#pragma once

#include "pyglue/pyglue.hpp"

#include <string>
#include <vector>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

// Holes found but given no operation, which the report counts by kind.
enum class hole_left_out : long {
    only_from_below = 1,  // opens only from below the setup: the part turned over serves it
    unreadable = 2,       // one of its faces could not be read: its shape is not known
    unchecked = 3,        // its line of approach could not be tested
    no_open_end = 4,      // no end of it was found to open: where a tool enters it is not known
};

// What a builder made, for the run's last look at which faces its tap
// drills drill and which walls were cut to their own size.
enum class made_role : long {
    tap_drill = 1,  // drills the core holes of its faces
    thread = 2,     // a tap or thread mill, which needs those core holes
    wall = 3,       // a deep drill or bore pass that cuts its faces to their own diameter
};

// Faces a builder left short of their own diameter, which the run names
// unless one of its operations cuts them to it.
enum class short_of_size : long {
    counterbore_uncut = 1,  // the counterbore of an untapped hole, no drill wider than the hole below it
    drilled_smaller = 2,    // drilled, by `tool_cm`, none of their size in the library
};
struct left_short {
    short_of_size kind;
    double hole_cm;
    double tool_cm;  // the drill that went in; 0 when none did
    object faces;    // the very face objects, a list
};

// One operation a builder made, as it told the run.
struct made_operation {
    made_role role;
    object operation;
    std::string name;  // the name it was given
    object faces;      // the very face objects it was given, a list
};

class run_notes {
public:
    run_notes() = default;
    // `list` None: nothing is collected.
    explicit run_notes(handle list);
    // The same for a set of builders that names its operations with
    // `place` after their name ("for direction -Y"): each operation made is
    // noted so named, and so the report names it.
    run_notes(handle list, std::string place);

    void count(hole_left_out kind) const;
    // A whole sentence the report shows once, however often it is told.
    void tell(const std::string& line) const;
    // An operation a builder added over `faces`.
    void made(made_role role, handle operation, const std::string& name, const std::vector<object>& faces) const;
    // The same with the list of faces the operation was given, kept as it is.
    void made(made_role role, handle operation, const std::string& name, handle face_list) const;
    // A hole that goes on below a wider groove: the tool stops above the
    // groove, so the segment below it is left uncut. The sizes are the
    // report's own text of each diameter, without the sign; the report
    // counts the holes of each pair of sizes.
    void goes_on_below(const std::string& groove_size, const std::string& below_size) const;
    // Faces left short of their own diameter.
    void short_of(short_of_size kind, double hole_cm, double tool_cm, const std::vector<object>& faces) const;
    // Whether an operation of `role` was noted over one of these very face
    // objects; never without a list.
    bool made_over(made_role role, const std::vector<object>& faces) const;

private:
    object list_;
    std::string place_;
};

// The report's lines for what `notes` holds: the counts in the order of
// `hole_left_out`, then the sentences as first told. Every report of holes
// says them in these words, so that two dialogs never word one fact apart.
std::vector<std::string> notes_lines(handle notes);
// The same, each line after a line break, to follow a message's first line.
std::string notes_text(handle notes);

// The operations the builders told `notes` they made, in the order told.
std::vector<made_operation> made_operations(handle notes);
// The faces the builders told `notes` they left short of size, in the order told.
std::vector<left_short> left_short_of_size(handle notes);

}  // namespace camsteps
