"""The parameters a new operation input of each strategy starts with: name,
kind and default expression. `createInput(strategy)` copies these rows; a
session can leave parameters out (`simhost` `omit_parameters`) to play a
host whose template lacks them."""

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

TEMPLATES = {
    "drill": DRILL,
    "thread": THREAD,
    "bore": BORE,
    FOLDER_STRATEGY: (),
}
