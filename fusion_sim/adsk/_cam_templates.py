"""The parameters an operation of each strategy has: name, kind and default
expression. `createInput(strategy)` copies the rows an input offers; the
rows of `OPERATION_ONLY` exist only on the operation that `add` creates
(the input lacks them, so an add-in that writes them before `add` finds
nothing there). A session can leave parameters out (`simhost`
`omit_parameters`) to play a host whose template lacks them."""

from ._cam_params import (ANGLE, BOOLEAN, FEED, INTEGER, LENGTH, SELECTION, SPEED, TIME,
                          Choice)

CYCLES = Choice(
    "drilling", "counter-boring", "chip-breaking", "deep-drilling", "break-through",
    "guided-deep-drilling", "tapping", "left-tapping", "right-tapping",
    "tapping-with-chip-breaking", "reaming", "boring", "stop-boring", "fine-boring",
    "back-boring", "circular-pocket-milling", "thread-milling", "bore-milling")

HOLE_MODES = Choice("selection-points", "selection-faces")

HEIGHT_MODES = Choice(
    "from clearance height", "from retract height", "from feed height", "from top height",
    "from bottom height", "from stock top", "from stock bottom", "from model top",
    "from model bottom", "from hole top", "from hole bottom", "from selection", "from origin",
    "to chamfer width")

ORIENTATION_MODES = Choice("setup", "model", "axesZX", "axesZY", "axesXY", "coordinateSystem")

THREADING_HANDS = Choice("right", "left")

HEIGHTS = (
    ("clearanceHeight_mode", HEIGHT_MODES, "'from retract height'"),
    ("clearanceHeight_offset", LENGTH, "10 mm"),
    ("retractHeight_mode", HEIGHT_MODES, "'from stock top'"),
    ("retractHeight_offset", LENGTH, "5 mm"),
    ("topHeight_mode", HEIGHT_MODES, "'from stock top'"),
    ("topHeight_offset", LENGTH, "0 mm"),
    ("bottomHeight_mode", HEIGHT_MODES, "'from hole bottom'"),
    ("bottomHeight_offset", LENGTH, "0 mm"),
)

TOOL_ORIENTATION = (
    ("overrideToolView", BOOLEAN, "false"),
    ("view_orientation_mode", ORIENTATION_MODES, "'setup'"),
    ("view_orientation_axisZ", SELECTION, ""),
    ("view_orientation_axisX", SELECTION, ""),
)

DRILLING_FEEDS = (
    ("tool_spindleSpeed", SPEED, "5000"),
    ("tool_useFeedPerRevolution", BOOLEAN, "false"),
    ("tool_feedPerRevolution", LENGTH, "0.1 mm"),
    ("tool_feedPlunge", FEED, "300 mm/min"),
)

MILLING_FEEDS = (
    ("tool_spindleSpeed", SPEED, "5000"),
    ("tool_feedCutting", FEED, "1000 mm/min"),
    ("tool_feedPlunge", FEED, "333 mm/min"),
)

DRILL = (
    ("cycleType", CYCLES, "'drilling'"),
    ("holeMode", HOLE_MODES, "'selection-points'"),
    ("holeFaces", SELECTION, ""),
    ("autoMergeHoleSegments", BOOLEAN, "false"),
    ("peckingDepth", LENGTH, "1 mm"),
    ("drillTipThroughBottom", BOOLEAN, "false"),
    ("breakThroughDepth", LENGTH, "2 mm"),
    ("dwellingPeriod", TIME, "0.5 s"),
    ("toChamferWidth", LENGTH, "0.5 mm"),
    ("threadPitch", LENGTH, "1 mm"),
) + HEIGHTS + DRILLING_FEEDS + TOOL_ORIENTATION

THREAD = (
    ("holeMode", HOLE_MODES, "'selection-points'"),
    ("circularFaces", SELECTION, ""),
    ("threadPitch", LENGTH, "1 mm"),
    ("pitchDiameterOffset", LENGTH, "0 mm"),
    ("threadingHand", THREADING_HANDS, "'right'"),
    ("doMultiplePasses", BOOLEAN, "false"),
    ("numberOfStepovers", INTEGER, "1"),
    ("stepover", LENGTH, "1 mm"),
) + HEIGHTS + MILLING_FEEDS + TOOL_ORIENTATION

BORE = (
    ("holeMode", HOLE_MODES, "'selection-points'"),
    ("circularFaces", SELECTION, ""),
    ("useStockToLeave", BOOLEAN, "false"),
    ("stockToLeave", LENGTH, "0 mm"),
    ("doMultiplePasses", BOOLEAN, "false"),
    ("numberOfStepovers", INTEGER, "1"),
    ("stepover", LENGTH, "1 mm"),
    ("plungeAngle", ANGLE, "2 deg"),
) + HEIGHTS + MILLING_FEEDS + TOOL_ORIENTATION

FOLDER_STRATEGY = "folder"

# Written by the add-in on the created operation only: the clearance and
# retract heights, and the thread pitch of a drilling-strategy (tapping)
# operation. Thread milling writes its pitch on the input, so "thread"
# offers it there.
_HEIGHTS_AFTER_ADD = frozenset(("clearanceHeight_mode", "clearanceHeight_offset", "retractHeight_mode",
                                "retractHeight_offset"))
OPERATION_ONLY = {
    "drill": _HEIGHTS_AFTER_ADD | {"threadPitch"},
    "thread": _HEIGHTS_AFTER_ADD,
    "bore": _HEIGHTS_AFTER_ADD,
    FOLDER_STRATEGY: frozenset(),
}

TEMPLATES = {
    "drill": DRILL,
    "thread": THREAD,
    "bore": BORE,
    FOLDER_STRATEGY: (),
}
