"""The report's words for what a run's notes hold: one line per kind, in
the order first told, each worded for one hole or several."""

import pytest

GROOVE_CASES = [
    # notes, the report's lines
    ([("10.00mm", "6.60mm")],
     ["1 hole goes on below a wider \u230010.00mm groove: its \u23006.60mm below was left uncut."]),
    ([("21.20mm", "20.00mm"), ("10.00mm", "6.60mm"), ("21.20mm", "20.00mm")],
     ["2 holes go on below a wider \u230021.20mm groove: their \u230020.00mm below was left uncut.",
      "1 hole goes on below a wider \u230010.00mm groove: its \u23006.60mm below was left uncut."]),
    # counts first, then the grooves, then sentences; an operation made tells nothing
    (["A sentence.", 1, (1, None, "Drill", []), ("0.4380\"", "0.2500\"")],
     ["1 hole opens only from below the setup and needs the part turned over.",
      "1 hole goes on below a wider \u23000.4380\" groove: its \u23000.2500\" below was left uncut.",
      "A sentence."]),
]


@pytest.mark.parametrize("notes, lines", GROOVE_CASES)
def test_holes_going_on_below_a_groove_are_counted_by_their_sizes(addin, notes, lines):
    assert addin._notes_report(notes) == lines
