/*
 * Indexes the run's notes by the identity of the face objects they name. Builders can then look up
 * a hole's floor, what lies below its bottom, its mouth, or how far its drill stopped short
 * without asking the host. The constructor reads only the note kinds whose bits are set in `what`.
 * The lookups return pointers into the maps; these stay valid while the object lives, as nothing
 * is inserted after construction. The free functions turn a note's host values into plain numbers,
 * converting cm to mm where the end calculations need it.
 */
#include "camsteps/builders/ends_told.hpp"

#include "camsteps/builders/drill_ends.hpp"
#include "camsteps/builders/steps.hpp"

#include <algorithm>

namespace camsteps {

using namespace pyglue;

namespace {

// The last item of a list of faces; empty for anything else.
object last_face(handle faces) {
    // A null handle and None both count as no faces; an empty list also gives an empty object.
    if (!faces || faces.is_none()) return object();
    const object items = list_from(faces);
    const Py_ssize_t count = length(items);
    return count > 0 ? get_index(items, count - 1) : object();
}

// A drill stop told over `faces`: every one of them is stopped as short.
template <class Told>
void stop_each(std::unordered_map<const void*, double>& short_cm, std::vector<object>& held, const Told& told) {
    // The face list is kept in held_ because short_cm_ is keyed by raw pointers, which must stay
    // allocated while this object lives.
    held.push_back(told.faces);
    for (const object& face : iterate(told.faces)) {
        // What follows the drill stops no deeper than its full diameter did.
        double& cm = short_cm[face.ptr()];
        // operator[] starts a new face at 0, and the largest distance told for a face wins. Each
        // distance is first rounded up to the thousandth of a mm: 0.19831 cm becomes 1.984 mm,
        // kept as 0.1984 cm.
        cm = std::max(cm, thousandths_up(told.short_cm * 10.0) / 10.0);
    }
}

}  // namespace

ends_told::ends_told(const run_notes& notes, unsigned what) {
    const handle list = notes.list();
    // Without a note list every map stays empty, and each lookup finds nothing.
    if (!list) return;
    if (what & far_ends) {
        for (hole_floor& floor : notes_of<hole_floor>(list)) {
            // Pointed floors are skipped. A floor is keyed by the last of its faces, and one whose
            // face list is empty or None is dropped.
            if (floor.pointed) continue;
            if (const object deepest = last_face(floor.faces)) floors_.emplace(deepest.ptr(), std::move(floor));
        }
        for (below_bottom& below : notes_of<below_bottom>(list)) {
            // The pointer is read before the note is moved, so the key comes from the note's own
            // face. emplace keeps the first note for a face and ignores later ones.
            const void* face = below.face.ptr();
            below_.emplace(face, std::move(below));
        }
    }
    if (what & drill_stops) {
        for (const short_of_floor& told : notes_of<short_of_floor>(list)) stop_each(short_cm_, held_, told);
        for (const stopped_over_fixture& told : notes_of<stopped_over_fixture>(list))
            stop_each(short_cm_, held_, told);
        for (const stopped_over_body& told : notes_of<stopped_over_body>(list)) stop_each(short_cm_, held_, told);
    }
    if (what & mouths) {
        for (drawn_mouth& mouth : notes_of<drawn_mouth>(list)) {
            const void* face = mouth.face.ptr();
            mouths_.emplace(face, std::move(mouth));
        }
        for (rounded_mouth& round : notes_of<rounded_mouth>(list)) {
            const void* face = round.face.ptr();
            rounds_.emplace(face, std::move(round));
        }
        for (plain_mouth& plain : notes_of<plain_mouth>(list)) {
            const void* face = plain.face.ptr();
            plains_.emplace(face, std::move(plain));
        }
    }
}

template <class Note>
const Note* ends_told::find(const std::unordered_map<const void*, Note>& notes, handle face) {
    // Found by pointer only: a different object standing for the same face is not found.
    const auto at = notes.find(face.ptr());
    return at == notes.end() ? nullptr : &at->second;
}

const hole_floor* ends_told::floor_of(handle face) const { return find(floors_, face); }

const below_bottom* ends_told::below(handle face) const { return find(below_, face); }

const drawn_mouth* ends_told::mouth_of(handle face) const { return find(mouths_, face); }

const rounded_mouth* ends_told::round_of(handle face) const { return find(rounds_, face); }

const plain_mouth* ends_told::plain_of(handle face) const { return find(plains_, face); }

double ends_told::drilled_short_cm(handle face) const {
    const auto at = short_cm_.find(face.ptr());
    // Faces never told stopped read as 0 cm, so by_drill_stop puts them all under key 0.
    return at == short_cm_.end() ? 0.0 : at->second;
}

groups_by<double, std::vector<object>> ends_told::by_drill_stop(const std::vector<object>& faces) const {
    groups_by<double, std::vector<object>> stops;
    for (const object& face : faces) stops[drilled_short_cm(face)].push_back(face);
    return stops;
}

room_below room_of(const below_bottom& below) {
    // Material depth goes from cm to mm; the walls start empty and are filled below, also in mm.
    room_below room{below.material_cm * 10.0, below.fixture, {}};
    // Any error while reading the walls replaces the whole list, walls already read included, with
    // one wall of zero and zero.
    guard(catches::ordinary_errors, [&] {
        for (const object& w : iterate(below.walls))
            room.walls.push_back({to_double(get_index(w, 0)) * 10.0, to_double(get_index(w, 1)) * 10.0});
    }, [&](const python_error&) { room.walls.assign(1, wall_below{0.0, 0.0}); });
    return room;
}

point_limits limits_of(const plain_mouth& mouth) {
    // Unlike room_of, the values stay in cm. Unreadable walls fall back to a single zero pair the
    // same way.
    point_limits limits{mouth.floor_cm, {}};
    guard(catches::ordinary_errors, [&] {
        for (const object& w : iterate(mouth.walls))
            limits.walls_cm.emplace_back(to_double(get_index(w, 0)), to_double(get_index(w, 1)));
    }, [&](const python_error&) { limits.walls_cm.assign(1, {0.0, 0.0}); });
    return limits;
}

// Converts cm to mm and rounds to three places: 0.19834 cm gives "1.983 mm".
std::string raised_text(double short_cm) { return float_text(python_round(short_cm * 10.0, 3)) + " mm"; }

double point_deg_of(handle tool, double standard_deg) {
    const object given = point_angle_given(tool);
    // A missing or non-real value gives the standard angle, as does a value point_angle_deg gives
    // no angle for. Errors raised by the host are not caught here.
    if (!given || !is_real(given)) return standard_deg;
    return point_angle_deg(to_double(given)).value_or(standard_deg);
}

}  // namespace camsteps
