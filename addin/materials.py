"""Material presets: cutting data per operation type, built in and the user's
own (stored in the user's data folder; a user preset of a built-in name
replaces the built-in one).

A preset maps "Drilling", "Tapping" and "Milling" to their cutting data:
"Vc" cutting speed in m/min for all three, "fn_tiers" for drilling as
[largest tool diameter mm, feed mm/rev] pairs in ascending diameter order,
and "fz" feed per tooth in mm for milling.
"""

import copy

import user_data
from dialog_text import check_number

CUSTOM_PRESETS_FILE = "custom_materials.json"
OPERATION_TYPES = ("Drilling", "Tapping", "Milling")
# The cutting data the add-in reads of each operation type. Any other key of
# a preset, or of its data (a note the user added, data of a later
# version), is no fault: it is kept as written and not read, as in the
# machine settings file.
READ_KEYS = {"Drilling": ("Vc", "fn_tiers"), "Tapping": ("Vc",), "Milling": ("Vc", "fz")}

# (least, greatest) of each kind of cutting data, wide enough for every
# tool and material from micro drills in hardened steel to PCD cutters in
# aluminium, narrow enough that no absurd value reaches a speed or a feed.
VC_RANGE = (0.1, 10000.0)            # m/min
FEED_RANGE = (0.0001, 10.0)          # mm/rev and mm/tooth
TIER_DIAMETER_RANGE = (0.01, 1000.0)  # mm

TITLE = "Manage Materials"
RUN_WARNING = ("Borvane cannot use your material presets:\n{}\n\n"
               "Only the built-in presets are offered. Open Manage Materials and save to store "
               "usable presets.")
# Whether one preset failed -> what the user is told of the failed ones.
FAILED_PRESETS_TEXT = {
    True: ("{path} holds 1 preset that cannot be used and is not offered:\n{reasons}\n"
           "It stays in the file as written: mend it there, or save a preset of its name in Manage Materials."),
    False: ("{path} holds {count} presets that cannot be used and are not offered:\n{reasons}\n"
            "They stay in the file as written: mend them there, or save presets of their names in "
            "Manage Materials."),
}
SOME_PRESETS_WARNING = ("Borvane cannot use some of your material presets:\n{}\n\n"
                        "Your other presets are offered as usual.")


def make_preset(drill_vc, fn_tiers, tap_vc, mill_vc, fz):
    return {
        "Drilling": {"Vc": drill_vc, "fn_tiers": fn_tiers},
        "Tapping": {"Vc": tap_vc},
        "Milling": {"Vc": mill_vc, "fz": fz},
    }


# Carbide drills and end mills, HSS taps; conservative starting values.
BUILT_IN_PRESETS = {
    "AL6061 (Al-Mg-Si)": make_preset(
        120.0, [[3.0, 0.06], [6.0, 0.10], [10.0, 0.15], [16.0, 0.20], [25.0, 0.25]], 20.0, 300.0, 0.05),
    "AL7075 (Al-Zn-Mg-Cu)": make_preset(
        110.0, [[3.0, 0.05], [6.0, 0.09], [10.0, 0.14], [16.0, 0.18], [25.0, 0.22]], 18.0, 280.0, 0.045),
    "Free-cutting steel (11SMnPb30)": make_preset(
        80.0, [[3.0, 0.05], [6.0, 0.08], [10.0, 0.12], [16.0, 0.16], [25.0, 0.20]], 12.0, 150.0, 0.04),
    "Mild steel (S235)": make_preset(
        70.0, [[3.0, 0.04], [6.0, 0.07], [10.0, 0.11], [16.0, 0.15], [25.0, 0.18]], 10.0, 130.0, 0.04),
    "Stainless steel (1.4301 / 304)": make_preset(
        45.0, [[3.0, 0.03], [6.0, 0.06], [10.0, 0.09], [16.0, 0.12], [25.0, 0.15]], 6.0, 90.0, 0.03),
    "Brass (CuZn39Pb3)": make_preset(
        100.0, [[3.0, 0.05], [6.0, 0.10], [10.0, 0.15], [16.0, 0.20], [25.0, 0.25]], 20.0, 200.0, 0.05),
    "POM (Acetal)": make_preset(
        100.0, [[3.0, 0.08], [6.0, 0.12], [10.0, 0.18], [16.0, 0.25], [25.0, 0.30]], 25.0, 250.0, 0.08),
}


def get_merged_material_db():
    """Every preset by name: the built-in ones, with the user's presets
    added and replacing built-in ones of the same name. An unusable user
    file leaves the built-in presets (see load_custom_presets) and is told
    to the user once for each state of the file."""
    custom, failed, problem = read_custom_presets()
    if problem:
        warning = SOME_PRESETS_WARNING if failed else RUN_WARNING
        user_data.tell_once(CUSTOM_PRESETS_FILE, warning.format(problem), TITLE)
    return merged_with(custom)


def merged_with(custom):
    """The built-in presets with the given user presets over them."""
    merged = copy.deepcopy(BUILT_IN_PRESETS)
    merged.update(custom)
    return merged


def load_custom_presets():
    """(presets, problem): the user's presets that pass their check ({} when
    there are none or the file is unusable) and a message for the user
    about an unusable file or the presets that fail."""
    presets, _, problem = read_custom_presets()
    return presets, problem


def read_custom_presets():
    """(presets, failed, problem): the presets that pass their check; the
    ones that do not, by name, as the file holds them; and a message for
    the user naming each failed one and why (None when all pass)."""
    content, problem = user_data.load(CUSTOM_PRESETS_FILE, check_preset_file)
    presets, failed, reasons = {}, {}, []
    for name, preset in (content or {}).items():
        try:
            check_named_preset(name, preset)
        except ValueError as error:
            failed[name] = preset
            reasons.append(str(error))
            continue
        presets[name] = preset
    if failed:
        told = FAILED_PRESETS_TEXT[len(failed) == 1]
        problem = told.format(path=user_data.data_dir() / CUSTOM_PRESETS_FILE, count=len(failed),
                              reasons="\n".join(reasons))
    return presets, failed, problem


def save_custom_presets(presets):
    """Stores the user's presets, keeping the file's failed presets as they
    were written unless one of `presets` takes its name; gives a note when
    an unusable file had to be moved aside first, else None. Raises
    ValueError for a bad preset and user_data.NotSaved when the presets
    cannot be written."""
    check_presets(presets)
    _, failed, _ = read_custom_presets()
    return user_data.save(CUSTOM_PRESETS_FILE, {**failed, **presets}, check_preset_file)


def check_preset_file(content):
    """The file is usable when it maps names to presets; a preset that fails
    its own check leaves the others usable."""
    if not isinstance(content, dict):
        raise ValueError("the presets must be a mapping from name to preset")


def check_presets(presets):
    check_preset_file(presets)
    for name, preset in presets.items():
        check_named_preset(name, preset)


def check_named_preset(name, preset):
    check_name(name)
    try:
        check_preset(preset)
    except ValueError as error:
        raise ValueError("preset '%s': %s" % (name, error)) from None


def check_name(name):
    if not isinstance(name, str) or not name.strip():
        raise ValueError("a preset needs a name")
    if name != name.strip():
        raise ValueError("the name '%s' starts or ends with spaces" % name)


def check_preset(preset):
    """Raises ValueError naming the first bad value of a preset; keys no
    cutting data has are not read (see READ_KEYS)."""
    if not isinstance(preset, dict) or not all(operation_type in preset for operation_type in OPERATION_TYPES):
        raise ValueError("needs the cutting data of %s" % ", ".join(OPERATION_TYPES))
    for operation_type in OPERATION_TYPES:
        if not isinstance(preset[operation_type], dict):
            raise ValueError("%s data must be a mapping" % operation_type)
    drilling, milling = preset["Drilling"], preset["Milling"]
    for operation_type in OPERATION_TYPES:
        check_number(preset[operation_type].get("Vc"), operation_type + " Vc (m/min)", *VC_RANGE)
    check_tiers(drilling.get("fn_tiers"))
    check_number(milling.get("fz"), "Milling fz (mm/tooth)", *FEED_RANGE)


def check_tiers(tiers):
    if not isinstance(tiers, list) or not tiers:
        raise ValueError("Drilling needs at least one feed tier")
    previous = 0.0
    for tier in tiers:
        if not isinstance(tier, (list, tuple)) or len(tier) != 2:
            raise ValueError("a feed tier is a pair [largest tool dia mm, feed mm/rev]")
        check_number(tier[0], "feed tier tool diameter (mm)", *TIER_DIAMETER_RANGE)
        check_number(tier[1], "feed tier feed (mm/rev)", *FEED_RANGE)
        if tier[0] <= previous:
            raise ValueError("feed tiers must go from small to large tool diameters")
        previous = tier[0]



def unread_keys(preset):
    """The keys of a usable preset that no cutting data has, as the page
    names them: "'Reaming'", "'note' under Drilling"."""
    found = ["'%s'" % key for key in preset if key not in OPERATION_TYPES]
    for operation_type in OPERATION_TYPES:
        found += ["'%s' under %s" % (key, operation_type) for key in preset[operation_type]
                  if key not in READ_KEYS[operation_type]]
    return found


def keeping_unread(stored, edited):
    """`edited` with the keys of `stored` that no cutting data has, as they
    were written and in their order, so that an edit in the dialog loses
    none of them."""
    if not isinstance(stored, dict):
        return edited
    kept = {}
    for key, value in stored.items():
        if key not in edited:
            kept[key] = value
        elif key in READ_KEYS and isinstance(value, dict):
            kept[key] = {name: edited[key].get(name, data) if name in READ_KEYS[key] else data
                         for name, data in value.items()}
            kept[key].update({name: data for name, data in edited[key].items() if name not in kept[key]})
        else:
            kept[key] = edited[key]
    kept.update({key: value for key, value in edited.items() if key not in kept})
    return kept
