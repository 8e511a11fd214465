/*
 * Turns a run's notes into report lines. Each note is a tuple whose first item names its kind, and
 * that name picks a spelling from one static table. A spelling reads the note into its typed form,
 * spells it for one note or for a count, and ranks it within its section. report_lines spells
 * every note once and merges the notes of one kind whose one-note words match into a counted line.
 * It then sorts the lines by section, rank and first telling, and spells merged lines again with
 * their count; sizes go through size_spelling, so every length follows the document's unit.
 */
#include "camsteps/report/report.hpp"

#include "camsteps/builders/steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace camsteps {

using namespace pyglue;

namespace {

// Where a kind's lines stand in the report.
enum class section { holes_left_out, grooves, as_told };

// How one kind reads: its line for a note that `count` notes read as.
struct spelling {
    // The text a note's first item must equal for this spelling to be picked; spelling_of compares
    // it as a string.
    const char* kind;
    section where;
    // Empty when the note does not read as its kind, and report_lines then drops the note; `count`
    // is 1 for the words that decide merging, and the merged count for the line shown.
    std::function<std::optional<std::string>(handle note, long long count, const size_spelling& sizes)> line;
    // Its place among its section's lines; the lines of one place stand in
    // the order first told.
    std::function<int(handle note)> rank;
};

// Builds a spelling from one note type's spell and rank, with the read done here: both functions
// first read the tuple with read_note<Kind>, so `spell` and `rank` only ever see typed notes.
// Without a rank every note of the kind ranks 0, so its lines keep the order first told.
template <class Kind, class Spell>
spelling spelled(section where, Spell spell, int (*rank)(const Kind&) = nullptr) {
    return {Kind::kind, where,
            [spell](handle note, long long count, const size_spelling& sizes) -> std::optional<std::string> {
                const std::optional<Kind> read = read_note<Kind>(note);
                if (!read) return std::nullopt;
                return spell(*read, count, sizes);
            },
            [rank](handle note) {
                // Checked before reading, so a kind without a rank costs no second read of the
                // note.
                if (!rank) return 0;
                const std::optional<Kind> read = read_note<Kind>(note);
                return read ? rank(*read) : 0;
            }};
}

// "1 hole " + `one`, or "N holes " + `many`.
std::string holes(long long count, const char* one, const char* many) {
    // With empty words the trailing space stays, "1 hole " or "3 holes ", and the caller adds its
    // own words after it.
    return count == 1 ? std::string("1 hole ") + one : std::to_string(count) + " holes " + many;
}

// The words after "1 hole" and after "N holes", agreeing in number with each.
struct counted_words {
    const char* one;
    const char* many;
};

// By `hole_left_out`.
constexpr std::array<counted_words, 7> LEFT_OUT{{
    {"opens only from below the setup and needs the part turned over.",
     "open only from below the setup and need the part turned over."},
    {"could not be read whole and was left out.", "could not be read whole and were left out."},
    {"could not be checked for a free approach and was left out.",
     "could not be checked for a free approach and were left out."},
    {"has no open end the analysis could find and was left out.",
     "have no open end the analysis could find and were left out."},
    {"blocked by a fixture above it was left out.", "blocked by a fixture above them were left out."},
    {"blocked by another body above it was left out.", "blocked by another body above them were left out."},
    {"tilted off the setup's axis was left out; 3+2 mode makes it.",
     "tilted off the setup's axis were left out; 3+2 mode makes them."},
}};

// The places of the run's own lines about holes left out, after the
// analysis' reasons.
constexpr int AFTER_THE_ANALYSIS = static_cast<int>(LEFT_OUT.size());

// By `defining`: what an operation was left out for.
constexpr std::array<const char*, 7> DEFINING_WORDS{"tool",      "cycle", "thread pitch", "tool axis",
                                                    "name",      "faces", "depth"};

// Indexes DEFINING_WORDS by the enum's value, so that table keeps the enum's order: a `what` whose
// value is 1 gives "its cycle".
std::string its(defining what) { return std::string("its ") + DEFINING_WORDS[static_cast<size_t>(what)]; }

// By `thread_loss`.
constexpr std::array<const char*, 2> THREAD_LOSS_WORDS{"its tap drill could not be made",
                                                       "its tap drill failed and was removed"};

// By `generation_fault`.
constexpr std::array<const char*, 3> GENERATION_FAULT_WORDS{
    "No toolpath was generated: the host would not gather the operations for it. Generate them before machining.",
    "No toolpath was generated: the host would not start generating them. Generate them before machining.",
    "Toolpath generation could not be followed to its end, and no failed toolpath was removed: check every "
    "toolpath before machining.",
};

// By `axis_fault`: why a direction was left out.
constexpr std::array<const char*, 2> AXIS_FAULT_WORDS{
    "no flat face of the part lies square to that direction to give the tool axis.",
    "their tool axis did not read back along that direction.",
};

// The diameter sign, then the length in the document's unit: 0.66 cm in a metric document spells
// 6.60mm after the sign.
std::string diameter(const size_spelling& sizes, double cm) { return DIAMETER_SIGN + sizes.length(cm); }

// "⌀6.60mm " + `one`, or "N ⌀6.60mm " + `many`.
std::string sized(const size_spelling& sizes, double cm, long long count, const std::string& one,
                  const std::string& many) {
    // Only a count of 1 drops the number; count 2 gives "2 ", then the sign and size, then `many`.
    return count == 1 ? diameter(sizes, cm) + " " + one : std::to_string(count) + " " + diameter(sizes, cm) + " " + many;
}

// An angle in whole degrees, or to a tenth where it has one: "82°", "82.5°".
std::string degrees(double deg) {
    // Anything within 0.05 of a whole number reads as whole, where one decimal would only print
    // .0: 82.04 gives "82°", 82.5 gives "82.5°".
    const bool whole = std::abs(deg - std::round(deg)) < 0.05;
    return fixed_text(deg, whole ? 0 : 1) + "\u00b0";
}

// A fact as a box says it, its place before its full stop.
std::string placed(const std::string& fact, const std::string& place) {
    // A trailing full stop is dropped so the place goes before it: "Tool too short." with " in
    // Setup1" gives "Tool too short in Setup1."; a fact without a stop gains one, and an empty
    // fact gives only the place and the stop.
    const std::string bare = !fact.empty() && fact.back() == '.' ? fact.substr(0, fact.size() - 1) : fact;
    return bare + place + ".";
}

// One spelling per note kind, built on the first call and kept for the program's life, so
// spelling_of can hand out pointers into it. The report's order comes from each entry's section
// and rank, not from its place in this table; spelling_of takes the first entry whose kind
// matches.
const std::vector<spelling>& spellings() {
    static const std::vector<spelling> table{
        spelled<left_out>(
            section::holes_left_out,
            [](const left_out& n, long long count, const size_spelling&) {
                // The reason indexes LEFT_OUT, so that table keeps hole_left_out's order; the rank
                // below uses the same value, so the reasons' lines stand in that order.
                const counted_words& words = LEFT_OUT[static_cast<size_t>(n.why)];
                return holes(count, words.one, words.many);
            },
            [](const left_out& n) { return static_cast<int>(n.why); }),
        spelled<part_from_below>(
            section::holes_left_out,
            [](const part_from_below& n, long long count, const size_spelling& sizes) {
                const bool one = count == 1;
                // A part below a groove names the groove; otherwise it names the wider part above,
                // as "its" or "their" by the count.
                const std::string past = n.groove ? std::string("a ") + diameter(sizes, n.past_cm) + " groove"
                                                  : (one ? "its " : "their ") + diameter(sizes, n.past_cm) +
                                                        (one ? " part" : " parts");
                // With count 2 this reads "the … parts of 2 holes below their … parts open only
                // from below …".
                return "the " + diameter(sizes, n.part_cm) + (one ? " part of 1 hole" : " parts of " +
                       std::to_string(count) + " holes") + " below " + past +
                       (one ? " opens only from below the setup and needs the part turned over."
                            : " open only from below the setup and need the part turned over.");
            },
            // beside the holes that open only from below
            [](const part_from_below&) { return static_cast<int>(hole_left_out::only_from_below); }),
        spelled<thread_unticked>(
            section::holes_left_out,
            [](const thread_unticked& n, long long count, const size_spelling&) {
                // The count decides "hole" or "holes" and "it" or "them"; both forms end with the
                // hint to tick Tapping.
                return count == 1 ? "1 hole for " + n.designation + " left out: tick Tapping to make it."
                                  : std::to_string(count) + " holes for " + n.designation +
                                        " left out: tick Tapping to make them.";
            },
            // after the holes the analysis left out
            [](const thread_unticked&) { return AFTER_THE_ANALYSIS; }),
        spelled<wider_than_chamfer>(
            section::holes_left_out,
            [](const wider_than_chamfer& n, long long count, const size_spelling& sizes) {
                // `holes` with empty words leaves "1 hole " or "N holes ", and the note's place
                // goes before the full stop.
                return holes(count, "", "") + "wider than the " + LETTER_O_SLASH + sizes.length(n.tool_cm) +
                       " chamfer tool " + (count == 1 ? "was" : "were") + " not chamfered" + n.place + ".";
            },
            [](const wider_than_chamfer&) { return AFTER_THE_ANALYSIS + 1; }),
        spelled<break_too_shallow>(
            section::holes_left_out,
            [](const break_too_shallow& n, long long count, const size_spelling& sizes) {
                // The hole's own diameter follows the count, so notes that differ in size stay on
                // separate lines.
                return holes(count, "", "") + diameter(sizes, n.hole_cm) +
                       " too shallow for the chamfer tool's point " + (count == 1 ? "was" : "were") +
                       " not chamfered" + n.place + ".";
            },
            // beside the holes wider than the chamfer tool
            [](const break_too_shallow&) { return AFTER_THE_ANALYSIS + 1; }),
        spelled<direction_left_out>(
            section::holes_left_out,
            [](const direction_left_out& n, long long, const size_spelling&) {
                // The count is not used, so notes that read alike are said once. The fault decides
                // whether holes or operations were left out, and it indexes AXIS_FAULT_WORDS for
                // the reason.
                return std::string(n.why == axis_fault::no_square_face ? "Holes" : "Operations") + n.place +
                       " were left out: " + AXIS_FAULT_WORDS[static_cast<size_t>(n.why)];
            },
            [](const direction_left_out&) { return AFTER_THE_ANALYSIS + 2; }),
        spelled<groove>(section::grooves,
                        [](const groove& n, long long count, const size_spelling& sizes) {
                            const bool one = count == 1;
                            // Grooves have no rank, so their lines keep the order first told,
                            // after every line about holes left out.
                            return (one ? std::string("1 hole goes") : std::to_string(count) + " holes go") +
                                   " on below a wider " + diameter(sizes, n.groove_cm) + " groove: " +
                                   (one ? "its " : "their ") + diameter(sizes, n.below_cm) +
                                   " below was left uncut.";
                        }),
        spelled<groove_uncut>(section::grooves,
                              [](const groove_uncut& n, long long count, const size_spelling& sizes) {
                                  const bool one = count == 1;
                                  // The place stands between the groove and its reason, in number
                                  // with the count.
                                  return (one ? std::string("1 ") : std::to_string(count) + " ") +
                                         diameter(sizes, n.groove_cm) +
                                         (one ? " groove in a hole" : " grooves in holes") + n.place +
                                         (one ? " left uncut: no tool of the run cuts it."
                                              : " left uncut: no tool of the run cuts them.");
                              }),
        spelled<not_made>(section::as_told,
                          [](const not_made& n, long long, const size_spelling&) {
                              // The count is not used here or in the other as_told spellings that
                              // take none: a note told twice in the same words is said once.
                              return n.name + " was left out: " + its(n.what) + " could not be set.";
                          }),
        spelled<delete_by_hand>(section::as_told,
                                [](const delete_by_hand& n, long long, const size_spelling&) {
                                    return n.name + " must be deleted by hand: " + its(n.what) + " could not be set.";
                                }),
        spelled<skipped_work>(section::as_told,
                              [](const skipped_work& n, long long, const size_spelling&) {
                                  // Unlike `placed`, the fact's own full stop is not stripped: ".
                                  // Skipping " follows the fact directly.
                                  return "Warning: " + n.fact + ". Skipping " + n.skipped + n.place + ".";
                              }),
        spelled<shortfall>(section::as_told, [](const shortfall& n, long long, const size_spelling&) {
            return placed(n.fact, n.place);
        }),
        spelled<tapped_counterbore_uncut>(
            section::as_told,
            [](const tapped_counterbore_uncut& n, long long, const size_spelling& sizes) {
                // Tapped holes get two choices to tick; the plain counterbore below gets only Bore
                // Milling.
                return "Counterbore " + diameter(sizes, n.hole_cm) + n.place +
                       " above tapped holes left uncut: tick Drilling or Bore Milling, or add a tool that cuts it.";
            }),
        spelled<plain_counterbore_uncut>(
            section::as_told,
            [](const plain_counterbore_uncut& n, long long, const size_spelling& sizes) {
                return "Counterbore " + diameter(sizes, n.hole_cm) + n.place +
                       " above plain holes left uncut: tick Bore Milling, or add a tool that cuts it.";
            }),
        spelled<undersize>(section::as_told,
                           [](const undersize& n, long long, const size_spelling& sizes) {
                               // The hole's size carries the diameter sign; the drill's size is a
                               // bare length.
                               return diameter(sizes, n.hole_cm) + n.place + " drilled with the " +
                                      sizes.length(n.tool_cm) +
                                      " drill (none of its size in the library): finish it by Bore Milling or "
                                      "another tool.";
                           }),
        spelled<heavy_tap_cut>(section::as_told,
                               [](const heavy_tap_cut& n, long long, const size_spelling& sizes) {
                                   // The smallest minor diameter goes through fine_length, one
                                   // decimal finer than the drill's size, as a thread table gives
                                   // it.
                                   return n.designation + " drilled " + diameter(sizes, n.drill_cm) +
                                          ", under its smallest minor " + DIAMETER_SIGN +
                                          sizes.fine_length(n.smallest_minor_cm) + ": a heavy cut for the tap.";
                               }),
        spelled<tool_without_diameter>(
            section::as_told,
            [](const tool_without_diameter& n, long long, const size_spelling&) {
                // A tool without a label is named by its type alone, so an empty label never
                // prints as ''.
                const std::string named =
                    n.label.empty() ? "A " + n.tool_type : "The " + n.tool_type + " '" + n.label + "'";
                return named + " in selected library has no diameter that could be read, and every " + n.tool_type +
                       " search that meets it stops there: give it a diameter or remove it.";
            }),
        spelled<thread_taken_out>(section::as_told,
                                  [](const thread_taken_out& n, long long, const size_spelling&) {
                                      // The loss indexes THREAD_LOSS_WORDS; an operation that was
                                      // removed only reports the loss, while one that was kept
                                      // asks to be deleted.
                                      const std::string why = THREAD_LOSS_WORDS[static_cast<size_t>(n.why)];
                                      return n.removed ? n.name + " removed: " + why + "."
                                                       : n.name + " has no tap drill before it (" + why +
                                                             ") and could not be removed: delete it before "
                                                             "machining.";
                                  }),
        spelled<short_of_floor>(section::as_told,
                                [](const short_of_floor& n, long long count, const size_spelling& sizes) {
                                    // Notes merge only when their one-note words match, so every
                                    // hole counted here shares this size, place and material
                                    // behind; that is why several read "each".
                                    return sized(sizes, n.hole_cm, count, "blind hole" + n.place,
                                                 "blind holes" + n.place) +
                                           (count == 1 ? " drilled short of its floor: "
                                                       : " drilled short of their floors: ") +
                                           sizes.length(n.behind_cm) + " of material behind " +
                                           (count == 1 ? "it." : "each.");
                                }),
        spelled<stopped_over_fixture>(
            section::as_told,
            [](const stopped_over_fixture& n, long long count, const size_spelling& sizes) {
                // Like the blind holes, the count changes only the number words; the short length
                // is the same for every hole merged.
                return sized(sizes, n.hole_cm, count, "through hole" + n.place, "through holes" + n.place) +
                       (count == 1 ? " drilled with its tip stopping at the fixture below it: its last "
                                   : " drilled with their tips stopping at the fixture below them: their last ") +
                       sizes.length(n.short_cm) + " is left under size.";
            }),
        spelled<stopped_over_body>(
            section::as_told,
            [](const stopped_over_body& n, long long count, const size_spelling& sizes) {
                // Same shape as the fixture case, but for a body below, and for any hole rather
                // than through holes only.
                return sized(sizes, n.hole_cm, count, "hole" + n.place, "holes" + n.place) +
                       (count == 1 ? " drilled with its point stopping at the body below it: its last "
                                   : " drilled with their points stopping at the bodies below them: their last ") +
                       sizes.length(n.short_cm) + " is left under size.";
            }),
        spelled<coned_seat>(
            section::as_told,
            [](const coned_seat& n, long long count, const size_spelling& sizes) {
                const bool one = count == 1;
                // The seat is coned by the drill's point; the closing sentence says how to finish
                // it.
                return sized(sizes, n.hole_cm, count, "counterbore" + n.place, "counterbores" + n.place) +
                       (one ? " drilled to its seat with a pointed drill: its last "
                            : " drilled to their seats with a pointed drill: their last ") +
                       sizes.length(n.short_cm) + " is left under size, " + (one ? "the seat" : "the seats") +
                       " coned. Finish " + (one ? "it" : "them") + " by Bore Milling or a flat-bottomed tool.";
            }),
        spelled<drawn_mouth_uncut>(
            section::as_told,
            [](const drawn_mouth_uncut& n, long long count, const size_spelling& sizes) {
                const std::string drawn = (count == 1 ? std::string("1 drawn countersink ")
                                                      : std::to_string(count) + " drawn countersinks ") +
                                          diameter(sizes, n.diameter_cm);
                // Three reasons give three sentences: a chamfer tool too small, a hole too shallow
                // for its point, or a point whose angle does not suit the countersink. Only the
                // last spells the countersink's angle.
                if (n.why == mouth_uncut::tool_too_small)
                    return drawn + n.place + " left uncut: the chamfer tool is " + LETTER_O_SLASH +
                           sizes.length(n.tool_cm) + ".";
                if (n.why == mouth_uncut::too_shallow)
                    return drawn + n.place +
                           " left uncut: the hole below it is too shallow for the chamfer tool's point.";
                // Example: an angle of 90 and a point of 118 read "… x 90° … the chamfer tool's
                // point is 118°."
                return drawn + " x " + degrees(n.angle_deg) + n.place + " left uncut: the chamfer tool's point is " +
                       degrees(n.tool_point_deg) + ".";
            }),
        spelled<far_mouth_uncut>(section::as_told,
                                 [](const far_mouth_uncut& n, long long count, const size_spelling& sizes) {
                                     const bool one = count == 1;
                                     return (one ? std::string("1 drawn countersink ")
                                                 : std::to_string(count) + " drawn countersinks ") +
                                            diameter(sizes, n.diameter_cm) +
                                            (one ? " at a hole's far mouth" : " at holes' far mouths") + n.place +
                                            (one ? " left uncut: it needs the part turned over."
                                                 : " left uncut: they need the part turned over.");
                                 }),
        spelled<covered_mouth_uncut>(section::as_told,
                                     [](const covered_mouth_uncut& n, long long count, const size_spelling& sizes) {
                                         const bool one = count == 1;
                                         return (one ? std::string("1 drawn countersink ")
                                                     : std::to_string(count) + " drawn countersinks ") +
                                                diameter(sizes, n.diameter_cm) +
                                                (one ? " at a mouth another body covers"
                                                     : " at mouths another body covers") +
                                                n.place + " left uncut.";
                                     }),
        spelled<drawn_round_uncut>(
            section::as_told,
            [](const drawn_round_uncut& n, long long count, const size_spelling& sizes) {
                const bool one = count == 1;
                return (one ? std::string("1 drawn round R") : std::to_string(count) + " drawn rounds R") +
                       sizes.length(n.radius_cm) + (one ? " at a hole's mouth" : " at holes' mouths") + n.place +
                       " left uncut and not chamfered: finish " + (one ? "it" : "them") +
                       " with a corner-rounding tool or by hand.";
            }),
        spelled<generation_left>(section::as_told,
                                 [](const generation_left& n, long long, const size_spelling&) {
                                     // Neither count nor place is used; the fault alone picks one
                                     // of three fixed sentences.
                                     return std::string(GENERATION_FAULT_WORDS[static_cast<size_t>(n.why)]);
                                 }),
        spelled<toolpath_failed>(section::as_told,
                                 [](const toolpath_failed& n, long long, const size_spelling&) {
                                     return n.name + " has a failed toolpath and was not removed: delete it before "
                                                     "machining.";
                                 }),
        spelled<settings_unused>(section::as_told,
                                 [](const settings_unused& n, long long, const size_spelling&) { return n.line; }),
    };
    return table;
}

// Picks a note's spelling by its first item. A note that is not a non-empty tuple, whose first
// item is not a string, or whose kind has no spelling gets null and is left out of the report.
const spelling* spelling_of(handle note) {
    if (!is_tuple(note) || length(note) == 0) return nullptr;
    const object kind = get_index(note, 0);
    if (!is_str(kind)) return nullptr;
    const std::string name = to_string(kind);
    for (const spelling& entry : spellings())
        if (name == entry.kind) return &entry;
    return nullptr;
}

// The notes that read as one line.
struct report_line {
    // Points into the static table from spellings(), so it stays valid while the vector of lines
    // grows.
    const spelling* how;
    object note;  // the first told
    std::string once;  // its words for one note
    // Raised once for each later note whose kind and one-note words match.
    long long count = 1;
    // Section, then rank, then the index first told; the index differs for every line, so the
    // sort's result is fully set even though std::sort is not stable.
    std::tuple<section, int, size_t> order;
};

}  // namespace

// Spells each note once, merges alike notes into counted lines, then orders them by section and
// rank and spells the counted lines again with their counts.
std::vector<std::string> report_lines(handle notes, const size_spelling& sizes) {
    std::vector<std::string> words;
    // No notes at all, or none, give an empty report.
    if (!notes || notes.is_none()) return words;
    std::vector<report_line> lines;
    std::unordered_map<std::string, size_t> line_of;  // kind and words, to its line
    for (const object& note : iterate(notes)) {
        const spelling* how = spelling_of(note);
        if (!how) continue;
        // Spelled for one note first: these words decide which notes merge, and they are the line
        // itself when no other note matches.
        std::optional<std::string> once = how->line(note, 1, sizes);
        if (!once) continue;
        // The key joins kind and words with a line break, so two kinds with the same words stay
        // apart. Example: three left_out notes with one reason share one key; the first makes the
        // line, and the next two raise its count to 3.
        const auto [at, first] = line_of.try_emplace(std::string(how->kind) + '\n' + *once, lines.size());
        if (!first) {
            ++lines[at->second].count;
            continue;
        }
        // The rank is asked only for a line's first note; lines.size() before the push is that
        // line's place in the order told.
        lines.push_back({how, note, std::move(*once), 1, {how->where, how->rank(note), lines.size()}});
    }
    std::sort(lines.begin(), lines.end(), [](const report_line& a, const report_line& b) { return a.order < b.order; });
    for (report_line& line : lines)
        words.push_back(line.count == 1 ? std::move(line.once) : *line.how->line(line.note, line.count, sizes));
    return words;
}

std::string report_text(handle notes, const size_spelling& sizes) {
    std::string text;
    // Every line follows a line break, so no notes give an empty text, and the first line starts
    // below the message's own first line.
    for (const std::string& line : report_lines(notes, sizes)) text += "\n" + line;
    return text;
}

}  // namespace camsteps
