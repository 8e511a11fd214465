"""Local tool-library files for tests.

    root = tools.local_libraries_folder(appdata)        # APPDATA of the test
    tools.write_library(root, "Shop/Drills.json",
                        [tools.drill(6.8), tools.spot_drill(10, angle=90),
                         tools.tap(8, 1.25), tools.thread_mill(6, pitch=1.25, flutes=3),
                         tools.flat_end_mill(10, flutes=3)],
                        unit="millimeters")

Sizes are in the library's unit. The builders give the tool entries of the
file (dictionaries, see the layout in fusion_sim/README.md); `tool(...)`
makes any other kind, or a tool without a diameter.
"""

import json
import os


def local_libraries_folder(appdata):
    """Where the host looks for local tool libraries under `appdata`."""
    return os.path.join(appdata, "Autodesk", "CAM360", "libraries", "Local")


def write_library(root, relative_path, tools, unit="millimeters"):
    """Writes the tools as the library file `relative_path` ("/"-separated)
    under `root`; a tool without its own "unit" gets `unit`. Gives the path."""
    path = os.path.join(root, *relative_path.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = [dict({"unit": unit}, **entry) for entry in tools]
    with open(path, "w", encoding="utf-8") as stream:
        json.dump({"data": data, "version": 2}, stream, indent=1)
    return path


def tool(kind, description=None, product_id="", **geometry):
    """A tool entry of type `kind`; `geometry` holds the file's geometry keys
    (DC, NOF, SIG, ...; "thread-pitch" as thread_pitch). Without a
    description the name shows the diameter and the type."""
    geometry = {key.replace("_", "-"): value for key, value in geometry.items()}
    if description is None:
        description = "%g %s" % (geometry["DC"], kind) if "DC" in geometry else kind
    return {"type": kind, "description": description, "product-id": product_id,
            "geometry": geometry}


def drill(diameter, angle=118, flutes=2, **fields):
    return tool("drill", DC=diameter, SIG=angle, NOF=flutes, **fields)


def spot_drill(diameter, angle=90, flutes=2, **fields):
    return tool("spot drill", DC=diameter, SIG=angle, NOF=flutes, **fields)


def tap(diameter, pitch, flutes=3, **fields):
    return tool("tap right hand", DC=diameter, thread_pitch=pitch, NOF=flutes, **fields)


def thread_mill(diameter, pitch, flutes=1, **fields):
    return tool("thread mill", DC=diameter, thread_pitch=pitch, NOF=flutes, **fields)


def flat_end_mill(diameter, flutes=3, **fields):
    return tool("flat end mill", DC=diameter, NOF=flutes, **fields)
