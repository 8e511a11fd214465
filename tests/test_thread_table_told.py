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
@pytest.mark.parametrize("spoil, told", [(missing, MISSING), (no_table, NO_TABLE)], ids=["missing", "no table"])
def test_a_thread_range_to_mill_without_its_table_is_refused_naming_it(workshop, monkeypatch, every_direction, spoil,
                                                                       told):
    shop = workshop(holes=[PLAIN, M8])
    dialog = shop.fill("thread_cut", thread_range=("M8x1.25", "M12x1.75"), every_direction=every_direction)
    spoil(sys.modules["iso_threads"], monkeypatch)
    dialog.ok()
    assert shop.texts == [told] and shop.session.handler_errors == [] and shop.operations() == []


# --- the dialog opened over a table it cannot offer ---------------------------------------------

NO_NOMINAL = ("The thread table ISO_THREAD_RANGES in iso_threads.py cannot be used: its row for M99 has no nominal "
              "diameter; mend or restore that file in the add-in's folder.")
EMPTY = ("The thread table ISO_THREAD_RANGES in iso_threads.py cannot be used: it holds no thread designations; "
         "mend or restore that file in the add-in's folder.")
DRILLED = ["Center Drill (Normal Holes)", "Drill \u23006.60mm"]


def a_row_without_its_nominal_diameter(iso, monkeypatch):
    # its band serves the analysis, which passes it by for a 6.6 mm hole
    monkeypatch.setattr(iso, "ISO_THREAD_RANGES", dict(list(iso.ISO_THREAD_RANGES.items()) + [("M99", (90.0, 91.0))]))


def empty(iso, monkeypatch):
    monkeypatch.setattr(iso, "ISO_THREAD_RANGES", {})


ANALYSIS_FAILS = "analysis fails"

# (spoil, the sentence, what a plain drilling run of a 6.6 mm hole does): a
# table the analysis cannot match against ends it naming the same table.
UNOFFERED = [
    (missing, MISSING, ANALYSIS_FAILS),
    (no_table, NO_TABLE, ANALYSIS_FAILS),
    (a_row_without_its_band, NO_BAND, ANALYSIS_FAILS),
    (a_row_without_its_nominal_diameter, NO_NOMINAL, DRILLED),
    (empty, EMPTY, DRILLED),
]
UNOFFERED_IDS = ["missing", "no table", "a row without its band", "a row without its nominal diameter", "empty"]


@pytest.mark.parametrize("spoil, told, drilling", UNOFFERED, ids=UNOFFERED_IDS)
def test_the_dialog_opens_over_a_table_it_cannot_offer_and_names_it(workshop, monkeypatch, spoil, told, drilling):
    shop = workshop(holes=[PLAIN])
    spoil(sys.modules["iso_threads"], monkeypatch)
    dialog = shop.open()
    assert shop.session.message_boxes == [] and shop.session.handler_errors == []
    ids = dialog.ids()
    assert ids[ids.index("maxThreadCut") + 1:ids.index("createTappingOps")] == ["threadTableUnusable"]
    box = dialog.input("threadTableUnusable")
    assert (box.kind, box.label, box.visible, box.value) == ("textbox", "", True, told)
    assert dialog.command.commandInputs.itemById("threadTableUnusable").isReadOnly
    for listed in ("minThreadCut", "maxThreadCut"):
        assert dialog.items(listed) == [] and not dialog.input(listed).enabled
    # every input OK reads by its key is kept
    assert list(shop.addin._commandInputs) == ["_display_units", "materialPreset", "toolLibrary", "minThreadCut",
                                               "maxThreadCut", "_tapping_label", "boreMinDiaInput",
                                               "boreMaxDiaInput", "chamferSpotDrillDia"]
    dialog.tick("createThreadCuttingOps")  # shows the empty lists, and nothing else happens
    assert shop.session.message_boxes == [] and shop.session.handler_errors == []
    dialog.tick("createNormalDrillingOps")
    dialog.ok()
    # Thread Cutting ticked: refused before anything is made, with the same sentence
    assert shop.texts == [told] and shop.operations() == [] and shop.session.handler_errors == []


@pytest.mark.parametrize("spoil, told, drilling", UNOFFERED, ids=UNOFFERED_IDS)
def test_a_plain_run_in_that_dialog_goes_as_far_as_the_table_lets_the_analysis(workshop, monkeypatch, spoil, told,
                                                                               drilling):
    shop = workshop(holes=[PLAIN])
    spoil(sys.modules["iso_threads"], monkeypatch)
    shop.run("drilling")
    if drilling == ANALYSIS_FAILS:
        assert shop.texts == ["Hole Analysis Failed:\n" + told, "No accessible holes found."]
        assert shop.operations() == []
    else:
        assert shop.texts == ["Borvane completed: 2 operation(s) created!"] and shop.operations() == drilling
    assert shop.session.handler_errors == []


def test_a_table_mended_while_its_dialog_was_open_asks_for_the_dialog_anew(workshop, monkeypatch):
    shop = workshop(holes=[PLAIN])
    iso = sys.modules["iso_threads"]
    table = iso.ISO_THREAD_RANGES
    missing(iso, monkeypatch)
    dialog = shop.fill("thread_cut")
    iso.ISO_THREAD_RANGES = table
    dialog.ok()
    assert shop.texts == ["This Borvane dialog was not built completely: close it and start Borvane again."]
    assert shop.operations() == [] and shop.session.handler_errors == []
