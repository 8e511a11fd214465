"""Tool libraries of the simulated host: the library manager, libraries
loaded from the user's local library files, tools with their parameters,
and tool queries.

`toolLibraryAtURL` reads the file afresh on every call. An address of the
form "toollibraryroot://Local/<relative path>" names the file at that path
under `%APPDATA%/Autodesk/CAM360/libraries/Local`; any other address, a
missing file and a file that is not a library as described in
fusion_sim/README.md all give None.
"""

import json
import math
import os

from . import core
from ._base import Collection
from ._cam_params import ANGLE, COUNT, LENGTH, TEXT, CAMParameter, CAMParameters
from ._cam_url import URL
from ._host import SimObject

LOCAL_ROOT = "toollibraryroot://Local/"

# Numbers a query compares match when they differ by at most this much,
# in the parameter's internal unit (cm for lengths): a diameter computed as
# 0.7 / 10 finds the tool of 0.07.
QUERY_TOLERANCE = 1e-9

UNITS = {"millimeters": "mm", "inches": "in"}

# geometry key of the library file -> (tool parameter, kind); lengths are
# in the tool's unit in the file, angles in degrees.
GEOMETRY_PARAMETERS = (
    ("DC", "tool_diameter", LENGTH),
    ("NOF", "tool_numberOfFlutes", COUNT),
    ("thread-pitch", "tool_threadPitch", LENGTH),
    ("SIG", "tool_tipAngle", ANGLE),
    ("LCF", "tool_fluteLength", LENGTH),
    ("OAL", "tool_overallLength", LENGTH),
    ("SFDM", "tool_shaftDiameter", LENGTH),
    ("RE", "tool_cornerRadius", LENGTH),
)


class MalformedLibrary(ValueError):
    pass


def local_libraries_folder():
    """The user's local tool-library folder, None without APPDATA."""
    appdata = os.environ.get("APPDATA")
    if not appdata:
        return None
    return os.path.join(appdata, "Autodesk", "CAM360", "libraries", "Local")


def _library_file(address):
    folder = local_libraries_folder()
    if folder is None or not address.startswith(LOCAL_ROOT):
        return None
    relative = address[len(LOCAL_ROOT):]
    parts = relative.split("/")
    if not relative or any(part in ("", ".", "..") for part in parts):
        return None
    return os.path.join(folder, *parts)


def load_library(path):
    """The tools of the library file at `path`, or None."""
    try:
        with open(path, encoding="utf-8") as stream:
            document = json.load(stream)
        return ToolLibrary(_tools_of(document))
    except (OSError, ValueError):
        return None


def _tools_of(document):
    if not isinstance(document, dict) or not isinstance(document.get("data"), list):
        raise MalformedLibrary("a library is an object whose 'data' is a list of tools")
    return [_tool_of(entry) for entry in document["data"]]


def _tool_of(entry):
    if not isinstance(entry, dict):
        raise MalformedLibrary("a tool is an object")
    kind, unit = entry.get("type"), UNITS.get(entry.get("unit"))
    geometry = entry.get("geometry", {})
    description, product_id = entry.get("description", ""), entry.get("product-id", "")
    texts = (kind, description, product_id)
    if not kind or unit is None or not isinstance(geometry, dict) \
            or not all(isinstance(text, str) for text in texts):
        raise MalformedLibrary("a tool needs a type, a unit and a geometry object")
    parameters = [_text_parameter("tool_type", kind),
                  _text_parameter("tool_description", description),
                  _text_parameter("tool_productId", product_id)]
    for key, name, parameter_kind in GEOMETRY_PARAMETERS:
        if key in geometry:
            expression = _expression(geometry[key], parameter_kind, unit)
            parameters.append(CAMParameter._parsed(name, parameter_kind, expression, read_only=True))
    return Tool(description or product_id or kind, CAMParameters(parameters))


def _text_parameter(name, text):
    return CAMParameter(name, TEXT, "'%s'" % text, text, read_only=True)


def _expression(number, kind, unit):
    if isinstance(number, bool) or not isinstance(number, (int, float)) or not math.isfinite(number):
        raise MalformedLibrary("geometry values are numbers")
    suffix = {LENGTH: " " + unit, ANGLE: " deg"}.get(kind, "")
    return repr(number) + suffix


class CAMLibraryManager(SimObject):
    __slots__ = ("_tool_libraries",)

    def __init__(self):
        self._tool_libraries = ToolLibraries()

    @property
    def toolLibraries(self):
        return self._tool_libraries


class ToolLibraries(SimObject):
    __slots__ = ()

    def toolLibraryAtURL(self, url):
        if not isinstance(url, URL):
            raise TypeError("toolLibraryAtURL takes an adsk.core.URL")
        path = _library_file(url._text)
        return load_library(path) if path is not None else None


class ToolLibrary(Collection):
    """The tools of one library, in the file's order."""

    __slots__ = ()

    def createQuery(self):
        return ToolQuery(self)


class Tool(SimObject):
    __slots__ = ("_name", "_parameters")

    def __init__(self, name, parameters):
        self._name, self._parameters = name, parameters

    @property
    def name(self):
        return self._name

    @property
    def parameters(self):
        return self._parameters


class ToolQuery(SimObject):
    __slots__ = ("_library", "_criteria")

    def __init__(self, library):
        self._library = library
        self._criteria = ToolQueryCriteria()

    @property
    def criteria(self):
        return self._criteria

    def execute(self):
        return [ToolQueryResult(tool) for tool in self._library._items
                if all(_matches(tool, name, value) for name, value in self._criteria._items)]


class ToolQueryCriteria(SimObject):
    """(parameter name, ValueInput) pairs; a tool must match all of them."""

    __slots__ = ("_items",)

    def __init__(self):
        self._items = []

    @property
    def count(self):
        return len(self._items)

    def add(self, name, value):
        if not isinstance(name, str) or not isinstance(value, core.ValueInput):
            raise TypeError("criteria.add takes a parameter name and an adsk.core.ValueInput")
        self._items.append((name, value))
        return True


class ToolQueryResult(SimObject):
    __slots__ = ("_tool",)

    def __init__(self, tool):
        self._tool = tool

    @property
    def tool(self):
        return self._tool


def _matches(tool, name, wanted):
    parameter = tool._parameters._find(name)
    if parameter is None:
        return False
    have, want = parameter._value, wanted._value
    if wanted._type == core.ValueTypes.RealValueType:
        return isinstance(have, (int, float)) and not isinstance(have, bool) \
            and abs(have - want) <= QUERY_TOLERANCE
    return type(have) is type(want) and have == want
