// What a Borvane run leaves undone and must say in its final report, and
// what its builders made that the run reads back. The run hands one list to
// its analyses and builders (their `notes` argument); each adds its notes to
// it, and the report (report.hpp) spells what the list holds. A function
// called on its own, without a list, keeps its notes to itself: its other
// ways of telling stay as they are.
//
// A note is a tuple: the name of its kind (a str), then the kind's fields in
// order; lengths in cm, faces as lists of the very face objects, operations
// as the objects, names and texts as str, reasons by their names. A test or
// a page asks a note's kind and its fields, never its wording.
//
// To add a kind: a struct below with its `kind` name, its fields (the unit
// in every length's name) and `fields()` tying all of them in declaration
// order; add it with `notes.add(...)`; for a line of the report, give it a
// spelling in report.cpp. A kind without a spelling is a fact the run reads.
#pragma once

#include "pyglue/pyglue.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace camsteps {

using pyglue::handle;
using pyglue::object;

// Why a hole found was given no operation.
enum class hole_left_out {
    only_from_below,  // opens only from below the setup: the part turned over serves it
    unreadable,       // one of its faces could not be read: its shape is not known
    unchecked,        // its line of approach could not be tested
    no_open_end,      // no end of it was found to open: where a tool enters it is not known
    blocked_by_fixture,  // a fixture stands in front of the mouth it is made from
    blocked_by_body,     // a body of the design stands in front of that mouth
    off_axis,            // lies a hair off the setup's axis: no tool along the setup's axis lies along it
};
constexpr std::array<const char*, 7> names_of(hole_left_out) {
    return {"from_below", "unreadable", "unchecked", "no_open_end", "blocked_by_fixture", "blocked_by_body",
            "off_axis"};
}

// What decides the work an operation does. One of these written wrong, or
// not at all, would leave an operation that does other work than asked (a
// tap at the template's pitch, a tilted hole drilled along the setup's
// axis, a drill over none of its holes): such an operation is left out,
// and the run's report names it.
// `depth`: where its tool stops at the hole's far end, which keeps a tip
// out of a thin floor or a fixture.
enum class defining { tool, cycle, thread_pitch, tool_axis, name, faces, depth };
constexpr std::array<const char*, 7> names_of(defining) {
    return {"tool", "cycle", "thread_pitch", "tool_axis", "name", "faces", "depth"};
}

// What an operation a builder made does, for the run's last look at which
// faces its tap drills drill and which walls were cut to their own size.
enum class made_role {
    tap_drill,  // drills the core holes of its faces
    thread,     // a tap or thread mill, which needs those core holes
    wall,       // a deep drill that cuts its faces to their own diameter
    // A bore pass: its flat end mill cuts its faces to their own diameter
    // and flat down to their bottom, a counterbore's seat with them.
    flat_wall,
};
constexpr std::array<const char*, 4> names_of(made_role) { return {"tap_drill", "thread", "wall", "flat_wall"}; }

// Faces a builder left short of their own diameter.
enum class short_of_size {
    counterbore_uncut,  // the counterbore of an untapped hole, no drill wider than the hole below it
    drilled_smaller,    // drilled by a smaller drill, none of their size in the library
};
constexpr std::array<const char*, 2> names_of(short_of_size) { return {"counterbore_uncut", "drilled_smaller"}; }

// Why a countersink or chamfer drawn at a hole's mouth was not cut.
enum class mouth_uncut {
    tool_too_small,  // the chamfer tool is narrower than the drawn diameter
    point_unlike,    // the chamfer tool's point is not the cone's angle
    too_shallow,     // the point, sunk to the drawn diameter, would cut past the hole below the cone
};
constexpr std::array<const char*, 3> names_of(mouth_uncut) {
    return {"tool_too_small", "point_unlike", "too_shallow"};
}

// Why a tilted direction's operations were left out: the tool axis.
enum class axis_fault {
    no_square_face,  // no planar face of the setup's bodies lies square to the direction to give it
    read_otherwise,  // what an operation read back gives an axis off the direction
};
constexpr std::array<const char*, 2> names_of(axis_fault) { return {"no_square_face", "read_otherwise"}; }

// Why a tap or thread mill was taken out: its core hole is not drilled.
enum class thread_loss {
    drill_never_made,  // its tap drill could not be made
    drill_failed,      // its tap drill's toolpath failed and the cleanup deleted it
};
constexpr std::array<const char*, 2> names_of(thread_loss) { return {"drill_never_made", "drill_failed"}; }

// --- what the analyses note --------------------------------------------------------------------

// A hole found and given no operation; the report counts them by reason.
struct left_out {
    static constexpr const char* kind = "left_out";
    hole_left_out why;
    auto fields() const { return std::tie(why); }
};

// The part of a hole past a groove or another widening that only the hole's
// bottom opens to, where the part above it was made from the top: the
// setup cannot make it, the part turned over can. `part_cm`: its diameter
// next to the widening; `past_cm`: what it lies below, the groove's widest
// face (`groove`), or with no groove (a back counterbore, a wider hole under
// a narrower one) the narrowest segment made above it. `faces`: the faces
// of the record the analysis in every direction made of that part (a list
// of the very objects), which the run then tells by this line alone; empty
// where no record was made.
struct part_from_below {
    static constexpr const char* kind = "part_from_below";
    double part_cm;
    double past_cm;
    bool groove;
    object faces;
    auto fields() const { return std::tie(part_cm, past_cm, groove, faces); }
};

// A hole that goes on below a wider groove: the tool stops above the
// groove, so the segment below it is left uncut. `faces`: every face of
// the records the hole gave (a list of the very objects), by which a run
// tells it only when one of its operations cut the hole above the groove.
struct groove {
    static constexpr const char* kind = "groove";
    double groove_cm;
    double below_cm;
    object faces;
    auto fields() const { return std::tie(groove_cm, below_cm, faces); }
};

// The floor of a blind hole a drill going to its bottom may break out of.
// `faces` is the hole record's face list (the very objects), by which
// a builder finds the hole; `behind_cm` the material behind the floor on
// the hole's axis. A drawn pointed bottom (`pointed`) is the drill's own
// shape, no floor its tip could break.
struct hole_floor {
    static constexpr const char* kind = "floor";
    object faces;
    double behind_cm;
    bool pointed;
    auto fields() const { return std::tie(faces, behind_cm, pointed); }
};

// What lies below a segment's bottom that opens (into air, onto another
// body, over a fixture: a through hole's exit, or the bottom of a wider
// segment over the hole of the body below), where a drill's point through
// the bottom might touch it. `face` is the segment's face in the record (a
// through hole's exit: its last face); `material_cm` how far below the
// bottom the hole's line first meets material (infinite: nowhere within a
// point's reach), a fixture's when `fixture`; `walls` the walls of the hole
// below, nearest first, each a (depth_cm, diameter_cm) tuple: where it
// starts below the bottom and how wide it is.
struct below_bottom {
    static constexpr const char* kind = "below_bottom";
    object face;
    double material_cm;
    bool fixture;
    object walls;
    auto fields() const { return std::tie(face, material_cm, fixture, walls); }
};

// A countersink or chamfer drawn at a hole's mouth: `face` the hole's first
// face, `mouth_faces` the cone's faces (a list), `diameter_cm` the drawn
// diameter at the part's surface and `angle_deg` the cone's included angle.
// `room_cm`: how far below the part's surface a point of that angle may
// sink without cutting past the hole drawn below the cone (its floor, the
// seat of a narrower segment, the material or fixture below its exit);
// infinite where nothing below limits it.
struct drawn_mouth {
    static constexpr const char* kind = "drawn_mouth";
    object face;
    object mouth_faces;
    double diameter_cm;
    double angle_deg;
    double room_cm;
    auto fields() const { return std::tie(face, mouth_faces, diameter_cm, angle_deg, room_cm); }
};

// A plain mouth (no cone or round drawn) over a hole that limits how deep
// the edge break's point may sink: `face` the hole's first face,
// `floor_cm` the floor's depth below the mouth, or of what lies below the
// exit (infinite: nothing), `walls` the narrower walls below the first
// segment, each a (depth_cm, radius_cm) tuple: where it starts below the
// mouth and its radius. Holes with nothing below them have no such note.
struct plain_mouth {
    static constexpr const char* kind = "plain_mouth";
    object face;
    double floor_cm;
    object walls;
    auto fields() const { return std::tie(face, floor_cm, walls); }
};

// A round drawn at a hole's mouth (a torus between the wall and the face
// the hole opens in): `face` the hole's first face, `radius_cm` the round's.
// The edge is drawn broken: no edge break is cut there.
struct rounded_mouth {
    static constexpr const char* kind = "rounded_mouth";
    object face;
    double radius_cm;
    auto fields() const { return std::tie(face, radius_cm); }
};

// Every face of one segment of a record: its face in the record first,
// then the further faces of its diameter (the lower of two stacked plates,
// the far lug of a clevis, the other part of a split face).
struct segment_faces {
    static constexpr const char* kind = "segment_faces";
    object faces;
    auto fields() const { return std::tie(faces); }
};

// A countersink drawn to `diameter_cm` at the far mouth of a through hole
// made from its other end: no tool that enters there cuts it. `place` as
// for short_of_floor.
struct far_mouth_uncut {
    static constexpr const char* kind = "far_mouth_uncut";
    double diameter_cm;
    std::string place;
    auto fields() const { return std::tie(diameter_cm, place); }
};

// A countersink drawn to `diameter_cm` at the far mouth of a hole made
// from its other end, where another body covers that mouth: no tool
// reaches it from either end, nor the part turned over. `place` as for
// short_of_floor.
struct covered_mouth_uncut {
    static constexpr const char* kind = "covered_mouth_uncut";
    double diameter_cm;
    std::string place;
    auto fields() const { return std::tie(diameter_cm, place); }
};

// A groove or undercut in a hole the run makes, named by its widest wall
// (`groove_cm`): no drill or bore cuts a wall wider than the hole it is
// entered through, so it is left uncut. `faces`: the faces of the records
// made of the hole (a list of the very objects), by which the run tells it
// only when one of its operations made the hole; `place` as for
// short_of_floor.
struct groove_uncut {
    static constexpr const char* kind = "groove_uncut";
    double groove_cm;
    object faces;
    std::string place;
    auto fields() const { return std::tie(groove_cm, faces, place); }
};

// --- what the builders note --------------------------------------------------------------------

// An operation a builder made, and the very faces it was given; `name` as
// the report names it (a tilted one with its direction).
struct made_operation {
    static constexpr const char* kind = "made";
    made_role role;
    object operation;
    std::string name;
    object faces;
    auto fields() const { return std::tie(role, operation, name, faces); }
};

// An operation a builder made and kept: it stands in its folder. The run
// generates and counts what its builders kept by these, not by listing
// their results: a host collection may refuse to take an operation, or to
// give it back.
// `name` as the report names it, its place included.
struct kept_operation {
    static constexpr const char* kind = "kept";
    object operation;
    std::string name;
    auto fields() const { return std::tie(operation, name); }
};

// Faces left short of their own diameter, which the run names unless one
// of its operations cuts them to it. `place` the builders' (" for
// direction -Y"), empty along the setup's axis.
struct left_short {
    static constexpr const char* kind = "short_of_size";
    short_of_size what;
    double hole_cm;
    double tool_cm;  // the drill that went in; 0 when none did
    object faces;
    std::string place;
    auto fields() const { return std::tie(what, hole_cm, tool_cm, faces, place); }
};

// A hole of `hole_cm` whose drill's full diameter stops `short_cm` above
// its floor, which has `behind_cm` of material behind it: the tip would
// otherwise break out. `faces`: the hole's faces the drill was given, by
// which a tap or thread mill that follows stops as short; `place` the
// builders' (" for direction -Y"), empty along the setup's axis.
struct short_of_floor {
    static constexpr const char* kind = "short_of_floor";
    double hole_cm;
    double behind_cm;
    double short_cm;
    object faces;
    std::string place;
    auto fields() const { return std::tie(hole_cm, behind_cm, short_cm, faces, place); }
};

// A through hole of `hole_cm` whose drill stops with its tip at the exit,
// over a fixture: its full diameter stops `short_cm` above the exit.
// `faces` and `place` as for short_of_floor.
struct stopped_over_fixture {
    static constexpr const char* kind = "stopped_over_fixture";
    double hole_cm;
    double short_cm;
    object faces;
    std::string place;
    auto fields() const { return std::tie(hole_cm, short_cm, faces, place); }
};

// A hole of `hole_cm` whose drill stops with its tip at its bottom, as its
// point would enter the body below it: its full diameter stops `short_cm`
// above the bottom. `faces` and `place` as for short_of_floor.
struct stopped_over_body {
    static constexpr const char* kind = "stopped_over_body";
    double hole_cm;
    double short_cm;
    object faces;
    std::string place;
    auto fields() const { return std::tie(hole_cm, short_cm, faces, place); }
};

// A counterbore of `hole_cm` drilled to size by a pointed drill stopped
// with its tip at the seat (a drill's point past it would cut the seat and
// the mouth of the hole below): its full diameter stops `short_cm` above
// the seat, which is left coned. The run takes it out where a flat-bottomed
// pass made `faces` (the counterbore's); `place` as for short_of_floor.
struct coned_seat {
    static constexpr const char* kind = "coned_seat";
    double hole_cm;
    double short_cm;
    object faces;
    std::string place;
    auto fields() const { return std::tie(hole_cm, short_cm, faces, place); }
};

// A round of `radius_cm` drawn at a hole's mouth, given no edge break and
// cut by no tool of the run; `place` as for short_of_floor.
struct drawn_round_uncut {
    static constexpr const char* kind = "drawn_round_uncut";
    double radius_cm;
    std::string place;
    auto fields() const { return std::tie(radius_cm, place); }
};

// A countersink or chamfer drawn to `diameter_cm` at `angle_deg` that the
// chamfer tool (`tool_cm`, its point `tool_point_deg`) could not cut;
// `place` as for short_of_floor.
struct drawn_mouth_uncut {
    static constexpr const char* kind = "drawn_mouth_uncut";
    mouth_uncut why;
    double diameter_cm;
    double angle_deg;
    double tool_cm;
    double tool_point_deg;
    std::string place;
    auto fields() const { return std::tie(why, diameter_cm, angle_deg, tool_cm, tool_point_deg, place); }
};

// The operation `name` (its place included) left out for want of `what`.
struct not_made {
    static constexpr const char* kind = "not_made";
    std::string name;
    defining what;
    auto fields() const { return std::tie(name, what); }
};

// The same, made and then not deleted: it stands without a toolpath.
struct delete_by_hand {
    static constexpr const char* kind = "delete_by_hand";
    std::string name;
    defining what;
    auto fields() const { return std::tie(name, what); }
};

// Work a set that shows no boxes left unmade: the builder's warning, as a
// set that shows boxes words it ("Tap drill ø6.00 mm is too small for
// M8x1.25 ..."), what it skipped ("M8x1.25") and where (" for direction
// -Y").
struct skipped_work {
    static constexpr const char* kind = "skipped";
    std::string fact;
    std::string skipped;
    std::string place;
    auto fields() const { return std::tie(fact, skipped, place); }
};

// A thread tapped into a core hole drilled under its smallest minor
// diameter (its tap-hole band's lower bound), the library having no drill
// in the band: more than a full thread for the tap to cut.
struct heavy_tap_cut {
    static constexpr const char* kind = "heavy_tap_cut";
    std::string designation;
    double drill_cm;
    double smallest_minor_cm;
    auto fields() const { return std::tie(designation, drill_cm, smallest_minor_cm); }
};

// A shortfall such a set could not make good, as a set that shows boxes
// words it ("Failed to add Tapping operation for M8x1.25"), and where.
struct shortfall {
    static constexpr const char* kind = "shortfall";
    std::string fact;
    std::string place;
    auto fields() const { return std::tie(fact, place); }
};

// A hole whose mouth is wider than the chamfer tool of `tool_cm`, which the
// chamfer of `place` (" for direction -X"; empty along the setup's axis)
// leaves out.
struct wider_than_chamfer {
    static constexpr const char* kind = "wider_than_chamfer";
    double tool_cm;
    std::string place;
    auto fields() const { return std::tie(tool_cm, place); }
};

// A hole of `hole_cm` with a plain mouth that the chamfer of `place` (as
// for wider_than_chamfer) leaves unbroken: the chamfer tool's point, sunk
// to break the edge, would cut past the hole below (its floor, a narrower
// wall's seat, what lies below its exit).
struct break_too_shallow {
    static constexpr const char* kind = "break_too_shallow";
    double hole_cm;
    std::string place;
    auto fields() const { return std::tie(hole_cm, place); }
};

// The operations of the tilted direction `place` names (" for direction
// -Y") left out for want of a tool axis along it.
struct direction_left_out {
    static constexpr const char* kind = "direction_left_out";
    axis_fault why;
    std::string place;
    auto fields() const { return std::tie(why, place); }
};

// --- what the run notes once its builders are done ---------------------------------------------

// A tapped hole's counterbore of this diameter that no operation cut,
// while a family that makes the hole was ticked; `place` as for
// short_of_floor.
struct tapped_counterbore_uncut {
    static constexpr const char* kind = "tapped_counterbore_uncut";
    double hole_cm;
    std::string place;
    auto fields() const { return std::tie(hole_cm, place); }
};

// A tapped hole of this thread that no family of the run took: Tapping is
// unticked and the thread lies outside the range to mill, if any.
struct thread_unticked {
    static constexpr const char* kind = "thread_unticked";
    std::string designation;
    auto fields() const { return std::tie(designation); }
};

// A plain hole's counterbore of this diameter that its drilling left
// uncut; `place` as for short_of_floor.
struct plain_counterbore_uncut {
    static constexpr const char* kind = "plain_counterbore_uncut";
    double hole_cm;
    std::string place;
    auto fields() const { return std::tie(hole_cm, place); }
};

// Holes of `hole_cm` drilled only by the smaller `tool_cm`; `place` as
// for short_of_floor.
struct undersize {
    static constexpr const char* kind = "undersize";
    double hole_cm;
    double tool_cm;
    std::string place;
    auto fields() const { return std::tie(hole_cm, tool_cm, place); }
};

// A tool of the library whose diameter could not be read, when an
// operation was left out for want of its tool; `label` empty when it has
// no name to give.
struct tool_without_diameter {
    static constexpr const char* kind = "tool_without_diameter";
    std::string tool_type;  // "drill", "tap", ...
    std::string label;
    auto fields() const { return std::tie(tool_type, label); }
};

// A tap or thread mill over a hole whose core hole is not drilled: deleted
// when `removed`, else left standing for the user to delete.
struct thread_taken_out {
    static constexpr const char* kind = "thread_taken_out";
    std::string name;
    thread_loss why;
    bool removed;
    auto fields() const { return std::tie(name, why, removed); }
};

// Why the run did not see its toolpaths generated.
enum class generation_fault {
    not_gathered,  // the host would not gather the operations into one request: none was generated
    not_started,   // the host would not start that request: none was generated
    not_followed,  // the run lost sight of the generation: failed toolpaths were not removed
};
constexpr std::array<const char*, 3> names_of(generation_fault) {
    return {"not_gathered", "not_started", "not_followed"};
}

// The run's operations stand as made, their toolpaths left to the user.
struct generation_left {
    static constexpr const char* kind = "generation_left";
    generation_fault why;
    auto fields() const { return std::tie(why); }
};

// An operation of the run whose toolpath failed while the run did not
// delete it: the user cancelled the generation, which may still go on.
// `name` as the report names it.
struct toolpath_failed {
    static constexpr const char* kind = "toolpath_failed";
    std::string name;
    auto fields() const { return std::tie(name); }
};

// The machine settings file could not be used: the line its module gives.
struct settings_unused {
    static constexpr const char* kind = "settings_unused";
    std::string line;
    auto fields() const { return std::tie(line); }
};

// --- writing and reading -----------------------------------------------------------------------

namespace note_items {

object item(double value);
object item(bool value);
object item(const std::string& value);
object item(const object& value);  // an empty object as None
template <class Enum>
    requires std::is_enum_v<Enum>
object item(Enum value) {
    return item(std::string(names_of(value)[static_cast<std::size_t>(value)]));
}

// Each empty when the item is not of the field's type.
std::optional<double> read(handle item, const double*);
std::optional<bool> read(handle item, const bool*);
std::optional<std::string> read(handle item, const std::string*);
std::optional<object> read(handle item, const object*);
template <class Enum>
    requires std::is_enum_v<Enum>
std::optional<Enum> read(handle item, const Enum*) {
    const std::optional<std::string> named = read(item, static_cast<const std::string*>(nullptr));
    if (!named) return std::nullopt;
    const auto names = names_of(Enum{});
    for (std::size_t at = 0; at < names.size(); ++at)
        if (*named == names[at]) return static_cast<Enum>(at);
    return std::nullopt;
}

// Whether `note` is a tuple of kind `kind` holding `fields` fields after it.
bool is_kind(handle note, std::string_view kind, Py_ssize_t fields);

}  // namespace note_items

// The tuple that stands for `note` in the list.
template <class Kind>
object note_tuple(const Kind& note) {
    return std::apply([](const auto&... field) { return pyglue::tuple_of(Kind::kind, note_items::item(field)...); },
                      note.fields());
}

// `note` read as a `Kind`; empty when it is another kind.
template <class Kind>
std::optional<Kind> read_note(handle note) {
    using tied = decltype(std::declval<const Kind&>().fields());
    constexpr std::size_t count = std::tuple_size_v<tied>;
    if (!note_items::is_kind(note, Kind::kind, static_cast<Py_ssize_t>(count))) return std::nullopt;
    return [&]<std::size_t... At>(std::index_sequence<At...>) -> std::optional<Kind> {
        // Assigned one by one, left to right: from a brace list of optionals
        // holding objects the compiler warns of a field read before it is
        // set, which it is not.
        std::tuple<std::optional<std::remove_cvref_t<std::tuple_element_t<At, tied>>>...> fields;
        ((std::get<At>(fields) =
              note_items::read(pyglue::get_index(note, static_cast<Py_ssize_t>(At) + 1),
                               static_cast<const std::remove_cvref_t<std::tuple_element_t<At, tied>>*>(nullptr))),
         ...);
        if (!(std::get<At>(fields).has_value() && ...)) return std::nullopt;
        return Kind{std::move(*std::get<At>(fields))...};
    }(std::make_index_sequence<count>{});
}

// Every note of `Kind` in `notes`, in the order told; none without a list.
template <class Kind>
std::vector<Kind> notes_of(handle notes) {
    std::vector<Kind> found;
    if (!notes || notes.is_none()) return found;
    for (const object& note : pyglue::iterate(notes))
        if (std::optional<Kind> read = read_note<Kind>(note)) found.push_back(std::move(*read));
    return found;
}

class run_notes {
public:
    run_notes() = default;
    // `list` None: nothing is collected.
    explicit run_notes(handle list);

    template <class Kind>
    void add(const Kind& note) const {
        if (list_) pyglue::append(list_, note_tuple(note));
    }
    // Whether an operation of `role` was noted over one of these very face
    // objects; never without a list.
    bool made_over(made_role role, const std::vector<object>& faces) const;
    // Takes every note of `Kind` for which `untrue(note)` holds out of the
    // list: a fact of the analysis the run's work made no news.
    template <class Kind, class Untrue>
    void take_out(Untrue untrue) const {
        if (!list_) return;
        std::vector<object> kept;
        bool any = false;
        for (const object& note : pyglue::iterate(list_)) {
            const std::optional<Kind> read = read_note<Kind>(note);
            if (read && untrue(*read))
                any = true;
            else
                kept.push_back(note);
        }
        if (!any) return;
        list_.call_method("clear");
        for (const object& note : kept) pyglue::append(list_, note);
    }
    handle list() const { return list_; }

private:
    object list_;
};

// Whether `notes` tell of an operation left out for want of its tool.
bool any_left_out_for_tool(handle notes);

}  // namespace camsteps
