"""Machine limits and heights, kept in the user's data folder, and the
Machine Settings dialog page. Lengths in mm, speeds in rev/min, feeds in
mm/min."""

import user_data
from dialog_text import check_number, formatted, number_text, parse_number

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

# Setting -> (least, greatest) a machine can have. Heights are above the
# stock top and within the travel of the largest gantry mills; the limits
# span the slowest useful spindle and feed to beyond the fastest
# high-speed spindles and linear-motor axes, and take the defaults, which
# stand for "no limit".
RANGES = {
    "clearance_height_mm": (0.1, 5000.0),
    "retract_height_mm": (0.1, 5000.0),
    "max_spindle_rpm": (1, 1000000),
    "max_feed_mmpm": (1, 1000000),
}

RUN_WARNING = ("Borvane cannot use your machine settings:\n{}\n\n"
               "Operations are made with the default heights (clearance 50 mm, retract 10 mm) "
               "and without your machine's spindle speed and feed limits. Open Machine Settings "
               "and save to store usable settings.")


RUN_NOTE = ("Your machine settings file cannot be used: this run's operations have the default heights "
            "and no spindle speed or feed limits; Machine Settings shows why.")


def load_settings():
    """(settings, problem): the defaults updated with the saved values, and a
    message for the user when the saved file is unusable (else None). Keys
    the add-in does not know are left out here; they stay in the file."""
    saved, problem = user_data.load(SETTINGS_FILE, check_settings)
    return dict(DEFAULTS, **_known(saved or {})), problem


def get_current_settings():
    """The settings a run uses, read afresh on every call. An unusable file
    gives the defaults and is told to the user once for each state of the
    file; the run goes on."""
    settings, problem = load_settings()
    if problem:
        user_data.tell_once(SETTINGS_FILE, RUN_WARNING.format(problem), TITLE)
    return settings


def unused_settings_note():
    """The line a run's report gives when the settings file is unusable, so
    that every run made from the defaults says so; None when it is usable
    or there is none."""
    return RUN_NOTE if load_settings()[1] else None


def save_settings(changes):
    """Stores the current settings updated with `changes`; raises ValueError
    for a bad value and user_data.NotSaved when they cannot be written, gives
    a note when an unusable file was moved aside. Keys the add-in does not
    know are kept in the file as they were written."""
    for key in changes:
        if key not in DEFAULTS:
            raise ValueError("unknown setting '%s'" % key)
    saved = user_data.load(SETTINGS_FILE, check_settings)[0] or {}
    return user_data.save(SETTINGS_FILE, {**DEFAULTS, **saved, **changes}, check_settings)


def get_peck_depth_mm(diameter_mm):
    """One tool diameter per peck, never less than 1 mm."""
    return max(1.0, float(diameter_mm))


def check_settings(settings):
    """Raises ValueError naming the first bad value. A key the add-in does
    not know (a note the user added, a setting of a later version) is no
    fault: it is not read."""
    if not isinstance(settings, dict):
        raise ValueError("the settings must be a mapping")
    known = _known(settings)
    for key, value in known.items():
        check_number(value, FIELDS[key][1], *RANGES[key])
    merged = dict(DEFAULTS, **known)
    if merged["retract_height_mm"] > merged["clearance_height_mm"]:
        raise ValueError("the retract height must not be above the clearance height")


def settings_from_texts(texts):
    """Settings from dialog texts by input id; ValueError for non-numbers and
    values the settings cannot take."""
    settings = {key: parse_number(texts[input_id], label) for key, (input_id, label) in FIELDS.items()}
    check_settings(settings)
    return settings


def create_ui(inputs, app):
    settings, problem = load_settings()
    for key, (input_id, label) in FIELDS.items():
        inputs.addStringValueInput(input_id, label, number_text(settings[key]))
    inputs.addTextBoxCommandInput(STATUS_ID, "", formatted(problem or _not_read_note()), 3, True)


def _not_read_note():
    """Names the keys of the file that no setting has: a misspelt limit
    would otherwise leave the machine without it and nobody the wiser."""
    saved = user_data.load(SETTINGS_FILE, check_settings)[0] or {}
    unknown = sorted(key for key in saved if key not in DEFAULTS)
    if not unknown:
        return ""
    return "%s also holds %s, which no setting reads; kept as written." % (
        SETTINGS_FILE, ", ".join("'%s'" % key for key in unknown))


def handle_input_changed(inputs, cmdInput, ui):
    """Tells the user at once when a value will be refused."""
    try:
        settings_from_texts(_dialog_texts(inputs))
        status = ""
    except ValueError as error:
        status = "Not saved as it stands: %s" % error
    inputs.itemById(STATUS_ID).text = formatted(status)


def handle_execute(inputs, ui):
    try:
        note = save_settings(settings_from_texts(_dialog_texts(inputs)))
    except (ValueError, user_data.NotSaved) as error:
        ui.messageBox("The settings were not saved: %s" % error, TITLE)
        return
    if note:
        ui.messageBox(note, TITLE)


def _known(settings):
    return {key: value for key, value in settings.items() if key in DEFAULTS}


def _dialog_texts(inputs):
    return {input_id: inputs.itemById(input_id).value for input_id, _ in FIELDS.values()}
