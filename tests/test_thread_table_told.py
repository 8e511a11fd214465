"""A thread table the user's add-in folder no longer holds whole is told by
name in the analysis' failure box, alike in both modes: never as holes
that could not be read, nor as a traceback of the run."""

import sys

import pytest
from borvane_user import M8, PLAIN, block_in_every_direction

MISSING = ("The thread table ISO_THREAD_RANGES in iso_threads.py could not be read: mend or restore that file in "
           "the add-in's folder.")
NO_BAND = ("The thread table ISO_THREAD_RANGES in iso_threads.py cannot be used: its row for M1x0.25 has no "
           "tap-hole band of two numbers; mend or restore that file in the add-in's folder.")
NO_TABLE = ("The thread table ISO_THREAD_RANGES in iso_threads.py cannot be used: it is no table of thread "
            "designations and their rows; mend or restore that file in the add-in's folder.")


def missing(iso, monkeypatch):
    monkeypatch.delattr(iso, "ISO_THREAD_RANGES")


def a_row_without_its_band(iso, monkeypatch):
    # read first, so that every hole meets it
    monkeypatch.setattr(iso, "ISO_THREAD_RANGES", dict([("M1x0.25", (0.7,))] + list(iso.ISO_THREAD_RANGES.items())))


def no_table(iso, monkeypatch):
    monkeypatch.setattr(iso, "ISO_THREAD_RANGES", 42)


@pytest.mark.parametrize("every_direction", [False, True], ids=["setup axis", "3+2"])
@pytest.mark.parametrize("spoil, told", [(missing, MISSING), (a_row_without_its_band, NO_BAND), (no_table, NO_TABLE)],
                         ids=["missing", "a row without its band", "no table"])
def test_a_thread_table_that_cannot_serve_is_named_in_the_analysis_failure_box(workshop, monkeypatch,
                                                                                every_direction, spoil, told):
    if every_direction:
        shop = workshop(models=block_in_every_direction({"top": [(0.68, 1.5)], "left": [(0.68, 1.5)]},
                                                        bevel_hole=None))
        if shop.addin.hole_3x2 is None:
            pytest.skip("multi_axis is not built")
    else:
        shop = workshop(holes=[PLAIN, M8])
    # the dialog offers the table's threads when it opens; the file goes after
    dialog = shop.fill("drilling", "tapping", every_direction=every_direction)
    spoil(sys.modules["iso_threads"], monkeypatch)
    dialog.ok()
    heading, nothing = (("3+2 Hole Analysis Failed:\n", "No accessible holes found (3+2 mode).") if every_direction
                        else ("Hole Analysis Failed:\n", "No accessible holes found."))
    assert shop.texts == [heading + told, nothing]
    assert shop.session.handler_errors == [] and shop.operations() == []


def test_a_part_without_holes_needs_no_thread_table(workshop, monkeypatch):
    shop = workshop(holes=[])
    dialog = shop.fill("drilling")
    missing(sys.modules["iso_threads"], monkeypatch)
    dialog.ok()
    assert shop.texts == ["No accessible holes found."]


@pytest.mark.parametrize("every_direction", [False, True], ids=["setup axis", "3+2"])
def test_a_thread_range_to_mill_without_its_table_is_refused_naming_it(workshop, monkeypatch, every_direction):
    shop = workshop(holes=[PLAIN, M8])
    dialog = shop.fill("thread_cut", thread_range=("M8x1.25", "M12x1.75"), every_direction=every_direction)
    missing(sys.modules["iso_threads"], monkeypatch)
    dialog.ok()
    assert shop.texts == [MISSING] and shop.session.handler_errors == [] and shop.operations() == []
