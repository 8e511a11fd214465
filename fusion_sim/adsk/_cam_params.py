"""Parameters of operations and tools in the simulated host.

A `CAMParameter` keeps the expression text it was given and the value that
text stands for. Only simple expressions are understood, and the host
refuses anything else with a RuntimeError, as it refuses an expression it
cannot evaluate:

- quantities: a number with an optional unit of the parameter's kind
  ("-1.0 mm", "1e-05 cm", "4 deg", "2 s", "300 mm/min"); the value is in
  the internal unit (cm, rad, s, mm/min, rev/min), and a bare number is
  taken in that internal unit;
- booleans: "true" or "false";
- enumerations: one of the parameter's choices in single quotes ("'drilling'");
- texts (tool parameters): in single quotes;
- geometry selections have no expression; their `value.value` is a list of
  objects (faces).

The host's reference does not promise that an expression reads back as it
was written, nor a selection in the order given. With `Host.respelled` set
(`Session.respell_reads`), every expression read comes back spelled another
way that means the same (`respell` of its kind) and every selection read
comes back in reverse order; what the parameter holds stays as written.
"""

import math
import re

from . import _host
from ._base import Collection
from ._host import SimObject

_NUMBER = r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?"
_QUANTITY = re.compile(r"\s*(%s)\s*([A-Za-z/]*)\s*\Z" % _NUMBER)
_QUOTED = re.compile(r"'([^']*)'\Z")


def _refuse(text, why):
    return RuntimeError("3 : invalid expression %r: %s" % (text, why))


class ParameterValue(SimObject):
    """The `value` of a parameter; its own `value` reads and writes the
    parameter's value (a fresh wrapper on every read, as in the host)."""

    __slots__ = ("_parameter",)

    def __init__(self, parameter):
        self._parameter = parameter

    @property
    def value(self):
        value = self._parameter._value
        if not isinstance(value, list):
            return value
        return value[::-1] if _host.current.respelled else list(value)

    @value.setter
    def value(self, value):
        self._parameter._assign(value)


class FloatParameterValue(ParameterValue):
    __slots__ = ()


class IntegerParameterValue(ParameterValue):
    __slots__ = ()


class BooleanParameterValue(ParameterValue):
    __slots__ = ()


class ChoiceParameterValue(ParameterValue):
    __slots__ = ()


class StringParameterValue(ParameterValue):
    __slots__ = ()


class CadObjectParameterValue(ParameterValue):
    __slots__ = ()


class Quantity:
    """A number in one of `units`: unit text -> (multiplier, divisor) to the
    internal unit. Dividing keeps metric conversions exact as far as
    floating point allows: "6.8 mm" is 6.8 / 10 cm."""

    value_class = FloatParameterValue

    def __init__(self, internal_unit, units):
        self.internal_unit = internal_unit
        self.units = dict(units, **{"": (1.0, 1.0)})

    def parse(self, text):
        match = _QUANTITY.match(text)
        if match is None:
            raise _refuse(text, "not a number with a unit")
        number, unit = match.groups()
        if unit not in self.units:
            raise _refuse(text, "unit %r does not fit" % unit)
        multiplier, divisor = self.units[unit]
        return float(number) * multiplier / divisor

    def format(self, value):
        if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value):
            raise TypeError("a finite number is expected")
        return ("%r %s" % (float(value), self.internal_unit)).strip()

    def respell(self, text):
        """The quantity to 6 significant digits in the next unit of its kind
        ("0.125 cm" as "0.00125 m"); a bare number stays bare."""
        match = _QUANTITY.match(text)
        if match is None or match.group(2) not in self.units:
            return text
        number, unit = match.groups()
        units = [name for name in self.units if name]
        if unit:
            other = units[(units.index(unit) + 1) % len(units)]
            multiplier, divisor = self.units[unit]
            to_multiplier, to_divisor = self.units[other]
            number, unit = float(number) * multiplier / divisor * to_divisor / to_multiplier, other
        return ("%.6g %s" % (float(number), unit)).strip()


class Count(Quantity):
    """A bare number that stays an integer when written as one (flute counts)."""

    def __init__(self):
        super().__init__("", {})

    def parse(self, text):
        number = super().parse(text)
        return int(number) if re.fullmatch(r"\s*[+-]?\d+\s*", text) else number


class Integer(Quantity):
    value_class = IntegerParameterValue

    def __init__(self):
        super().__init__("", {})

    def parse(self, text):
        number = super().parse(text)
        if not number.is_integer():
            raise _refuse(text, "not a whole number")
        return int(number)

    def format(self, value):
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError("an integer is expected")
        return str(value)


class Boolean:
    value_class = BooleanParameterValue

    def parse(self, text):
        if text not in ("true", "false"):
            raise _refuse(text, "a boolean is true or false")
        return text == "true"

    def format(self, value):
        if not isinstance(value, bool):
            raise TypeError("a bool is expected")
        return "true" if value else "false"

    def respell(self, text):
        return text.capitalize()


class Text:
    value_class = StringParameterValue

    def parse(self, text):
        match = _QUOTED.match(text)
        if match is None:
            raise _refuse(text, "a text goes in single quotes")
        return match.group(1)

    def format(self, value):
        if not isinstance(value, str) or "'" in value:
            raise TypeError("a text without single quotes is expected")
        return "'%s'" % value

    def respell(self, text):
        """Without its quotes."""
        match = _QUOTED.match(text)
        return match.group(1) if match else text


class Choice(Text):
    value_class = ChoiceParameterValue

    def __init__(self, *choices):
        self.choices = choices

    def parse(self, text):
        value = super().parse(text)
        if value not in self.choices:
            raise _refuse(text, "not one of %s" % ", ".join(self.choices))
        return value

    def format(self, value):
        if value not in self.choices:
            raise RuntimeError("3 : %r is not one of %s" % (value, ", ".join(self.choices)))
        return super().format(value)


class Selection:
    """A geometry selection: no expression, the value is a list of B-rep
    faces. The host throws when "the given entity does not match the
    expected type": None, points, vectors, edges or deleted faces are
    refused with RuntimeError and the selection stays as it was."""

    value_class = CadObjectParameterValue

    def parse(self, text):
        raise _refuse(text, "a geometry selection is set through value.value")

    def respell(self, text):
        return text

    def format(self, value):
        if not isinstance(value, (list, tuple)):
            raise TypeError("a list of geometry is expected")
        from .fusion import BRepFace
        for entity in value:
            if not isinstance(entity, BRepFace):
                raise RuntimeError("3 : invalid argument: a selection takes B-rep faces, not %s"
                                   % type(entity).__name__)
            if not entity._valid:
                raise RuntimeError("3 : invalid argument: the face is no longer valid")
        return ""


_LENGTH_UNITS = {"mm": (1.0, 10.0), "cm": (1.0, 1.0), "m": (100.0, 1.0), "in": (2.54, 1.0),
                 "ft": (30.48, 1.0)}

LENGTH = Quantity("cm", _LENGTH_UNITS)
ANGLE = Quantity("rad", {"deg": (math.pi, 180.0), "rad": (1.0, 1.0)})
TIME = Quantity("s", {"ms": (1.0, 1000.0), "s": (1.0, 1.0), "min": (60.0, 1.0)})
# Linear velocity is in mm/min (FloatParameterValueTypes), unlike lengths.
FEED = Quantity("mm/min", {unit + "/min": (multiplier * 10.0, divisor)
                           for unit, (multiplier, divisor) in _LENGTH_UNITS.items()})
SPEED = Quantity("rpm", {"rpm": (1.0, 1.0)})
COUNT = Count()
INTEGER = Integer()
BOOLEAN = Boolean()
TEXT = Text()
SELECTION = Selection()


class CAMParameter(SimObject):
    __slots__ = ("_name", "_kind", "_expression", "_value", "_read_only")

    def __init__(self, name, kind, expression, value, read_only=False):
        self._name, self._kind, self._read_only = name, kind, read_only
        self._expression = expression
        self._value = list(value) if isinstance(value, list) else value

    @classmethod
    def _parsed(cls, name, kind, expression, read_only=False):
        """A parameter holding what `expression` stands for (a selection starts empty)."""
        if kind is SELECTION:
            return cls(name, kind, "", [], read_only)
        return cls(name, kind, expression, kind.parse(expression), read_only)

    def _copy(self):
        return CAMParameter(self._name, self._kind, self._expression, self._value, self._read_only)

    @property
    def name(self):
        return self._name

    @property
    def expression(self):
        return self._kind.respell(self._expression) if _host.current.respelled else self._expression

    @expression.setter
    def expression(self, text):
        if not isinstance(text, str):
            raise TypeError("expression takes a string")
        self._check_writable()
        self._value = self._kind.parse(text)
        self._expression = text

    @property
    def value(self):
        return self._kind.value_class(self)

    def _assign(self, value):
        self._check_writable()
        text = self._kind.format(value)
        self._value = list(value) if self._kind is SELECTION else self._kind.parse(text)
        self._expression = text

    def _check_writable(self):
        if self._read_only:
            raise RuntimeError("3 : parameter '%s' is read-only" % self._name)


class CAMParameters(Collection):
    __slots__ = ()

    @classmethod
    def _from_rows(cls, rows, read_only=False):
        """rows: (name, kind, expression) triples."""
        return cls(CAMParameter._parsed(name, kind, expression, read_only)
                   for name, kind, expression in rows)

    def _copy(self):
        return CAMParameters(parameter._copy() for parameter in self._items)

    def _find(self, name):
        for parameter in self._items:
            if parameter._name == name:
                return parameter
        return None

    def itemByName(self, name):
        return self._find(name)

    def _reset(self, rows):
        """Back to the defaults of (name, kind, expression) rows, for those present."""
        for name, kind, expression in rows:
            parameter = self._find(name)
            if parameter is not None:
                parameter._expression, parameter._value = expression, kind.parse(expression)
