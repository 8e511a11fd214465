"""The Manage Materials dialog page: add, edit or delete the user's own
material presets. The dialog only gathers texts; the plain functions below
do the work and raise ValueError with a message for the user."""

import adsk.core

from materials import (BUILT_IN_PRESETS, check_name, get_merged_material_db, load_custom_presets,
                       make_preset, save_custom_presets)

NEW_PRESET = "<New preset>"
TITLE = "Manage Materials"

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
    name = name.strip()
    check_name(name)
    presets, _ = load_custom_presets()
    if name in presets:
        raise ValueError("A custom preset named '%s' exists already; choose it to edit it." % name)
    presets[name] = preset
    return save_custom_presets(presets)


def edit_preset(name, preset):
    """Replaces the data of a preset; editing a built-in one stores the
    edited copy as a user preset."""
    if name not in get_merged_material_db():
        raise ValueError("There is no preset named '%s'." % name)
    presets, _ = load_custom_presets()
    presets[name] = preset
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
    """The dialog texts of a preset, by input id."""
    drilling = preset["Drilling"]
    return {
        "drillVc": _text(drilling["Vc"]),
        "drillTiers": ", ".join("%s:%s" % (_text(dia), _text(feed)) for dia, feed in drilling["fn_tiers"]),
        "tapVc": _text(preset["Tapping"]["Vc"]),
        "millVc": _text(preset["Milling"]["Vc"]),
        "millFz": _text(preset["Milling"]["fz"]),
    }


def preset_from_texts(texts):
    """A preset from the dialog texts by input id; raises ValueError for text
    that is not a number or a tier list. Value ranges are checked on save."""
    return make_preset(_number(texts, "drillVc"), parse_tiers(texts["drillTiers"]),
                       _number(texts, "tapVc"), _number(texts, "millVc"), _number(texts, "millFz"))


def parse_tiers(text):
    """"3:0.06, 6:0.1" -> [[3.0, 0.06], [6.0, 0.1]]."""
    tiers = []
    for part in filter(None, (piece.strip() for piece in text.split(","))):
        dia, _, feed = part.partition(":")
        try:
            tiers.append([float(dia), float(feed)])
        except ValueError:
            raise ValueError("Feed tier '%s' is not 'tool diameter:feed', e.g. 6:0.1." % part) from None
    return tiers


def _number(texts, input_id):
    text = texts[input_id].strip()
    try:
        return float(text)
    except ValueError:
        raise ValueError("%s: '%s' is not a number." % (FIELDS[input_id], text)) from None


def _text(number):
    return "%g" % number


def create_ui(inputs, app):
    _, problem = load_custom_presets()
    names = inputs.addDropDownCommandInput("presetName", "Preset",
                                           adsk.core.DropDownStyles.TextListDropDownStyle)
    names.listItems.add(NEW_PRESET, True, "")
    for name in sorted(get_merged_material_db()):
        names.listItems.add(name, False, "")
    inputs.addStringValueInput("newPresetName", "New Preset Name", "")
    for input_id, label in FIELDS.items():
        inputs.addStringValueInput(input_id, label, "")
    inputs.addBoolValueInput("deletePreset", "Delete Selected Custom Preset", True, "", False)
    inputs.addTextBoxCommandInput("presetStatus", "", problem or "", 3, True)


def handle_input_changed(inputs, cmdInput, ui):
    if cmdInput.id != "presetName":
        return
    name = cmdInput.selectedItem.name
    preset = get_merged_material_db().get(name)
    texts = preset_texts(preset) if preset else dict.fromkeys(FIELDS, "")
    for input_id, text in texts.items():
        inputs.itemById(input_id).value = text
    inputs.itemById("newPresetName").isVisible = name == NEW_PRESET


def handle_execute(inputs, ui):
    try:
        note = _apply_dialog(inputs)
    except ValueError as error:
        ui.messageBox(str(error), TITLE)
        return
    if note:
        ui.messageBox(note, TITLE)


def _apply_dialog(inputs):
    chosen = inputs.itemById("presetName").selectedItem.name
    if inputs.itemById("deletePreset").value:
        return delete_preset(chosen)
    preset = preset_from_texts({input_id: inputs.itemById(input_id).value for input_id in FIELDS})
    if chosen == NEW_PRESET:
        return add_preset(inputs.itemById("newPresetName").value, preset)
    return edit_preset(chosen, preset)
