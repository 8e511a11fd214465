"""The report's words for what a run's notes hold: the holes left out first,
by reason, then the grooves, then every other line in the order first told;
notes that read alike counted together or said once; sizes spelled when the
report is made, in the document's unit."""

import pytest

GROOVE = "1 hole goes on below a wider \u2300%s groove: its \u2300%s below was left uncut."
GROOVE_6_6 = GROOVE % ("10.00mm", "6.60mm")
FROM_BELOW = "1 hole opens only from below the setup and needs the part turned over."
PITCH = "Tap M8x1.25 for direction -Y was left out: its thread pitch could not be set."
TOOL = "Drill \u23006.60mm was left out: its tool could not be set."

CASES = [
    ("grooves counted by their sizes, in the order first told",
     [("groove", 2.12, 2.0, []), ("groove", 1.0, 0.66, []), ("groove", 2.12, 2.0, [])],
     ["2 holes go on below a wider \u230021.20mm groove: their \u230020.00mm below was left uncut.",
      GROOVE_6_6]),
    ("holes left out by reason before the grooves, the other lines after, as first told",
     [("not_made", "Tap M8x1.25 for direction -Y", "thread_pitch"), ("left_out", "unchecked"),
      ("groove", 1.0, 0.66, []), ("left_out", "unreadable"), ("left_out", "unreadable"), ("left_out", "from_below"),
      ("not_made", "Drill \u23006.60mm", "tool")],
     [FROM_BELOW, "2 holes could not be read whole and were left out.",
      "1 hole could not be checked for a free approach and was left out.", GROOVE_6_6, PITCH, TOOL]),
    ("a line told again is said once",
     [("not_made", "Drill \u23006.60mm", "tool"), ("undersize", 0.7, 0.66, ""),
      ("not_made", "Drill \u23006.60mm", "tool"), ("undersize", 0.7, 0.66, "")],
     [TOOL, "\u23007.00mm drilled with the 6.60mm drill (none of its size in the library): finish it by Bore Milling "
            "or another tool."]),
    ("holes left out by the run's own choice after the analysis' reasons, each counted: by thread, by chamfer "
     "tool and place",
     [("not_made", "Drill \u23006.60mm", "tool"), ("wider_than_chamfer", 1.0, " for direction -X"),
      ("thread_unticked", "M4x0.7"), ("wider_than_chamfer", 1.0, ""), ("thread_unticked", "M6x1"),
      ("thread_unticked", "M4x0.7"), ("wider_than_chamfer", 1.0, ""), ("left_out", "unchecked")],
     ["1 hole could not be checked for a free approach and was left out.",
      "2 holes for M4x0.7 left out: tick Tapping to make them.",
      "1 hole for M6x1 left out: tick Tapping to make it.",
      "1 hole wider than the \u00f810.00mm chamfer tool was not chamfered for direction -X.",
      "2 holes wider than the \u00f810.00mm chamfer tool were not chamfered.", TOOL]),
    ("a place's undersize drill, coned seats and drawn rounds: each line once per size and place, counted",
     [("undersize", 1.0, 0.85, " for direction -Y"), ("coned_seat", 1.1, 0.33047, [], ""),
      ("drawn_round_uncut", 0.1, " for direction -Y"), ("coned_seat", 1.1, 0.33047, [], ""),
      ("coned_seat", 1.1, 0.33047, [], " for direction -Y"), ("drawn_round_uncut", 0.1, " for direction -Y"),
      ("drawn_round_uncut", 0.05, ""), ("undersize", 1.0, 0.85, "")],
     ["\u230010.00mm for direction -Y drilled with the 8.50mm drill (none of its size in the library): finish it by "
      "Bore Milling or another tool.",
      "2 \u230011.00mm counterbores drilled to their seats with a pointed drill: their last 3.30mm is left under "
      "size, the seats coned. Finish them by Bore Milling or a flat-bottomed tool.",
      "2 drawn rounds R1.00mm at holes' mouths for direction -Y left uncut and not chamfered: finish them with a "
      "corner-rounding tool or by hand.",
      "\u230011.00mm counterbore for direction -Y drilled to its seat with a pointed drill: its last 3.30mm is left "
      "under size, the seat coned. Finish it by Bore Milling or a flat-bottomed tool.",
      "1 drawn round R0.50mm at a hole's mouth left uncut and not chamfered: finish it with a corner-rounding tool "
      "or by hand.",
      "\u230010.00mm drilled with the 8.50mm drill (none of its size in the library): finish it by Bore Milling or "
      "another tool."]),
    ("what became of the toolpaths, by reason, once each",
     [("generation_left", "not_followed"), ("generation_left", "not_gathered"), ("generation_left", "not_started"),
      ("generation_left", "not_followed")],
     ["Toolpath generation could not be followed to its end, and no failed toolpath was removed: check every "
      "toolpath before machining.",
      "No toolpath was generated: the host would not gather the operations for it. Generate them before machining.",
      "No toolpath was generated: the host would not start generating them. Generate them before machining."]),
    ("facts the run reads back, and kinds this report does not know, say nothing",
     [("made", "wall", None, "Drill \u23006.60mm", []), ("kept", None),
      ("short_of_size", "drilled_smaller", 0.7, 0.66, [], ""), ("rounded_mouth", None, 0.1),
      ("made", "flat_wall", None, "Bore", []),
      ("floor", [], 0.1, False), ("left_out", "no_such_reason"), "A sentence.", 1],
     []),
]


@pytest.mark.parametrize("notes, lines", [case[1:] for case in CASES], ids=[case[0] for case in CASES])
def test_the_report_spells_each_kind_once_in_its_place(addin, notes, lines):
    assert addin._notes_report(notes) == lines


@pytest.mark.parametrize("units, fault, groove, below", [
    ("in", None, "0.394in", "0.260in"),
    ("mm", None, "10.00mm", "6.60mm"),
    # a unit the host will not give costs no line: millimetres
    ("in", "UnitsManager.defaultLengthUnits", "10.00mm", "6.60mm"),
    ("in", "Application.activeProduct", "10.00mm", "6.60mm"),
])
def test_sizes_are_spelled_in_the_documents_unit_read_once(addin, session, units, fault, groove, below):
    session.new_document(units=units)
    if fault:
        session.fail_next(fault)
    reads = session.uses("UnitsManager.defaultLengthUnits")
    lines = addin._notes_report([("groove", 1.0, 0.66, []), ("groove", 2.12, 2.0, []), ("undersize", 0.7, 0.66, "")])
    assert lines[0] == GROOVE % (groove, below)
    assert session.uses("UnitsManager.defaultLengthUnits") - reads <= 1
