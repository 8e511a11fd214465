"""Machine limits and heights, kept in the user's data folder, and the
Machine Settings dialog page. Lengths in mm, speeds in rev/min, feeds in
mm/min."""

import math

import adsk.core

import user_data

SETTINGS_FILE = "machine_settings.json"
TITLE = "Machine Settings"

DEFAULTS = {
    "clearance_height_mm": 50.0,
    "retract_height_mm": 10.0,
    "max_spindle_rpm": 999999,
    "max_feed_mmpm": 999999,
}

# Setting -> (dialog input id, label).
FIELDS = {
    "clearance_height_mm": ("clearanceHeight", "Clearance Height (mm)"),
    "retract_height_mm": ("retractHeight", "Retract Height (mm)"),
    "max_spindle_rpm": ("maxSpindleRpm", "Max Spindle Speed (rpm)"),
    "max_feed_mmpm": ("maxFeed", "Max Feed (mm/min)"),
}
STATUS_ID = "settingsStatus"


def load_settings():
    """(settings, problem): the defaults updated with the saved values, and a
    message for the user when the saved file is unusable (else None)."""
    saved, problem = user_data.load(SETTINGS_FILE, check_settings)
    return dict(DEFAULTS, **(saved or {})), problem


def get_current_settings():
    return load_settings()[0]


def save_settings(changes):
    """Stores the current settings updated with `changes`; raises ValueError
    for a bad value, gives a note when an unusable file was moved aside."""
    return user_data.save(SETTINGS_FILE, dict(get_current_settings(), **changes), check_settings)


def get_peck_depth_mm(diameter_mm):
    """One tool diameter per peck, never less than 1 mm."""
    return max(1.0, float(diameter_mm))


def check_settings(settings):
    if not isinstance(settings, dict):
        raise ValueError("the settings must be a mapping")
    for key, value in settings.items():
        if key not in DEFAULTS:
            raise ValueError("unknown setting '%s'" % key)
        label = FIELDS[key][1]
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise ValueError("%s must be a number, not %r" % (label, value))
        if not math.isfinite(value) or value <= 0:
            raise ValueError("%s must be greater than 0, not %r" % (label, value))
    merged = dict(DEFAULTS, **settings)
    if merged["retract_height_mm"] > merged["clearance_height_mm"]:
        raise ValueError("the retract height must not be above the clearance height")


def settings_from_texts(texts):
    """Settings from dialog texts by input id; ValueError for non-numbers."""
    settings = {}
    for key, (input_id, label) in FIELDS.items():
        text = texts[input_id].strip()
        try:
            settings[key] = float(text)
        except ValueError:
            raise ValueError("%s: '%s' is not a number." % (label, text)) from None
    check_settings(settings)
    return settings


def create_ui(inputs, app):
    settings, problem = load_settings()
    for key, (input_id, label) in FIELDS.items():
        inputs.addStringValueInput(input_id, label, "%g" % settings[key])
    inputs.addTextBoxCommandInput(STATUS_ID, "", problem or "", 2, True)


def handle_input_changed(inputs, cmdInput, ui):
    """Tells the user at once when a value will be refused."""
    try:
        settings_from_texts(_dialog_texts(inputs))
        status = ""
    except ValueError as error:
        status = str(error)
    inputs.itemById(STATUS_ID).text = status


def handle_execute(inputs, ui):
    try:
        note = save_settings(settings_from_texts(_dialog_texts(inputs)))
    except ValueError as error:
        ui.messageBox(str(error), TITLE)
        return
    if note:
        ui.messageBox(note, TITLE)


def _dialog_texts(inputs):
    return {input_id: inputs.itemById(input_id).value for input_id, _ in FIELDS.values()}
