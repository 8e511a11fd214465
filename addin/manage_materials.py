"""The Manage Materials dialog page: add, edit or delete the user's own
material presets. The dialog only gathers texts; the plain functions below
do the work and raise ValueError with a message for the user (NotSaved when
the presets cannot be written)."""

import adsk.core

from dialog_text import formatted, number_text, parse_number
from materials import (BUILT_IN_PRESETS, CUSTOM_PRESETS_FILE, check_name, check_preset, keeping_unread,
                       load_custom_presets, make_preset, merged_with, save_custom_presets, unread_keys)
from user_data import NotSaved

NEW_PRESET = "<New preset>"
TITLE = "Manage Materials"

PRESET_ID = "presetName"
NEW_NAME_ID = "newPresetName"
DELETE_ID = "deletePreset"
STATUS_ID = "presetStatus"

# Dialog input id -> label of the cutting-data fields.
FIELDS = {
    "drillVc": "Drilling Vc (m/min)",
    "drillTiers": "Drilling Feed Tiers (dia mm:feed mm/rev, ...)",
    "tapVc": "Tapping Vc (m/min)",
    "millVc": "Milling Vc (m/min)",
    "millFz": "Milling fz (mm/tooth)",
}


def add_preset(name, preset):
    """Adds a user preset (a built-in name is allowed and replaces the
    built-in one); gives the storage note or None."""
    presets, _ = load_custom_presets()
    name = _new_name(name, presets)
    presets[name] = preset
    return save_custom_presets(presets)


def _new_name(name, custom):
    name = name.strip()
    check_name(name)
    if name == NEW_PRESET:
        raise ValueError("'%s' cannot be the name of a preset." % NEW_PRESET)
    if name in custom:
        raise ValueError("A custom preset named '%s' exists already; choose it to edit it." % name)
    return name


def edit_preset(name, preset):
    """Replaces the data of a preset; editing a built-in one stores the
    edited copy as a user preset."""
    presets, _ = load_custom_presets()
    if name not in merged_with(presets):
        raise ValueError("There is no preset named '%s'." % name)
    presets[name] = keeping_unread(presets.get(name), preset)
    return save_custom_presets(presets)


def delete_preset(name):
    """Deletes a user preset; a built-in one of that name shows again."""
    presets, _ = load_custom_presets()
    if name not in presets:
        if name in BUILT_IN_PRESETS:
            raise ValueError("'%s' is built in and cannot be deleted." % name)
        raise ValueError("There is no custom preset named '%s'." % name)
    del presets[name]
    return save_custom_presets(presets)


def preset_texts(preset):
    """The dialog texts of a preset, by input id; each reads back as the
    very value stored."""
    drilling = preset["Drilling"]
    return {
        "drillVc": number_text(drilling["Vc"]),
        "drillTiers": ", ".join("%s:%s" % (number_text(dia), number_text(feed))
                                for dia, feed in drilling["fn_tiers"]),
        "tapVc": number_text(preset["Tapping"]["Vc"]),
        "millVc": number_text(preset["Milling"]["Vc"]),
        "millFz": number_text(preset["Milling"]["fz"]),
    }


def preset_from_texts(texts):
    """A preset from the dialog texts by input id; raises ValueError for text
    that is not a number or a tier list. Value ranges are checked on save."""
    return make_preset(_number(texts, "drillVc"), parse_tiers(texts["drillTiers"]),
                       _number(texts, "tapVc"), _number(texts, "millVc"), _number(texts, "millFz"))


def parse_tiers(text):
    """"3:0.06, 6:0.1" -> [[3, 0.06], [6, 0.1]]."""
    tiers = []
    for part in filter(None, (piece.strip() for piece in text.split(","))):
        dia, _, feed = part.partition(":")
        try:
            tiers.append([parse_number(dia, "dia"), parse_number(feed, "feed")])
        except ValueError:
            raise ValueError("Feed tier '%s' is not 'tool diameter:feed', e.g. 6:0.1." % part) from None
    return tiers


def _number(texts, input_id):
    return parse_number(texts[input_id], FIELDS[input_id])


# --- the page ----------------------------------------------------------------
# The page tells an unusable presets file on its status line, so it merges
# the presets itself rather than through the run's telling merge.

def create_ui(inputs, app):
    custom, problem = load_custom_presets()
    names = inputs.addDropDownCommandInput(PRESET_ID, "Preset", adsk.core.DropDownStyles.TextListDropDownStyle)
    names.listItems.add(NEW_PRESET, True, "")
    for name in sorted(merged_with(custom)):
        names.listItems.add(name, False, "")
    inputs.addStringValueInput(NEW_NAME_ID, "New Preset Name", "")
    for input_id, label in FIELDS.items():
        inputs.addStringValueInput(input_id, label, "")
    delete = inputs.addBoolValueInput(DELETE_ID, "Delete This Custom Preset", True, "", False)
    delete.isVisible = False
    status = "\n".join(line for line in (problem, _not_read_note(custom), _plan_note((NEW_PRESET, None), custom))
                       if line)
    inputs.addTextBoxCommandInput(STATUS_ID, "", formatted(status), 4, True)


def handle_input_changed(inputs, cmdInput, ui):
    """A chosen preset fills the fields; every change says at once what OK
    will do or why it would be refused."""
    custom, _ = load_custom_presets()
    chosen = _chosen(inputs)
    if cmdInput.id == PRESET_ID:
        preset = merged_with(custom).get(chosen)
        texts = preset_texts(preset) if preset else dict.fromkeys(FIELDS, "")
        for input_id, text in texts.items():
            inputs.itemById(input_id).value = text
        inputs.itemById(NEW_NAME_ID).isVisible = chosen == NEW_PRESET
        delete = inputs.itemById(DELETE_ID)
        delete.value = False
        delete.isVisible = chosen in custom
    try:
        status = _plan_note(_planned_change(inputs, custom), custom)
    except ValueError as error:
        status = "OK would refuse this: %s" % error
    inputs.itemById(STATUS_ID).text = formatted(status)


def handle_execute(inputs, ui):
    try:
        note = _apply_dialog(inputs)
    except ValueError as error:
        ui.messageBox("Nothing was saved: %s" % error, TITLE)
        return
    except NotSaved as error:
        ui.messageBox("The presets were not saved: %s" % error, TITLE)
        return
    if note:
        ui.messageBox(note, TITLE)


def _not_read_note(custom):
    """Names the keys of the user's presets that no cutting data has: a
    misspelt value would otherwise go unread and nobody the wiser."""
    unread = ["%s in preset '%s'" % (key, name) for name, preset in custom.items() for key in unread_keys(preset)]
    if not unread:
        return ""
    return "%s also holds %s, which no cutting data reads; kept as written." % (CUSTOM_PRESETS_FILE,
                                                                                ", ".join(unread))


def _chosen(inputs):
    item = inputs.itemById(PRESET_ID).selectedItem
    return item.name if item else NEW_PRESET


def _plan_note(plan, custom):
    """What OK will do, in the user's words."""
    action, name = plan if plan[0] == "delete" else ("save", plan[0])
    if action == "delete":
        restored = " (the built-in values come back)" if name in BUILT_IN_PRESETS else ""
        return "OK deletes your preset '%s'%s." % (name, restored)
    if name == NEW_PRESET:
        return "Name a new preset and type its cutting data."
    if name in custom:
        if name in BUILT_IN_PRESETS:
            return "Your own values for a built-in preset; deleting them brings the built-in values back."
        return "Your own preset."
    if name in BUILT_IN_PRESETS:
        return "Built-in preset; saving keeps your edited values as your own preset."
    return "OK adds the preset '%s'." % name


def _planned_change(inputs, custom):
    """What OK would do, checked without saving: ("delete", name) or
    (name, preset); ValueError when it would be refused."""
    chosen = _chosen(inputs)
    if inputs.itemById(DELETE_ID).value:
        if chosen not in custom:
            raise ValueError("'%s' is not a custom preset and cannot be deleted." % chosen)
        return "delete", chosen
    preset = preset_from_texts({input_id: inputs.itemById(input_id).value for input_id in FIELDS})
    check_preset(preset)
    if chosen == NEW_PRESET:
        return _new_name(inputs.itemById(NEW_NAME_ID).value, custom), preset
    return chosen, preset


def _apply_dialog(inputs):
    chosen = _chosen(inputs)
    if inputs.itemById(DELETE_ID).value:
        return delete_preset(chosen)
    preset = preset_from_texts({input_id: inputs.itemById(input_id).value for input_id in FIELDS})
    if chosen == NEW_PRESET:
        return add_preset(inputs.itemById(NEW_NAME_ID).value, preset)
    return edit_preset(chosen, preset)
