"""The Borvane dialog's texts: sizes read as the interpreter's float() and
str.strip() read them, and the labels and defaults by unit text."""

import math
import random

import pytest

SPACES = ["\t", "\n", "\x0b", "\x0c", "\r", "\x1c", "\x1f", " ", "\x85", "\xa0", "\u1680", "\u2000", "\u200a",
          "\u2028", "\u2029", "\u202f", "\u205f", "\u3000", "\u200b", "\ufeff"]
DIGITS = ["\u0660", "\u0669", "\u06f5", "\u0967", "\uff10", "\uff19", "\U0001d7ce", "\U0001d7ff", "\U0001fbf9",
          "\u00b2", "\u2155", "\u0bf0", "\u1369", "\U00011f50"]
CASES = [
    "12", " 12 ", "12.", ".5", "5.", ".", "", " ", "+6", "-6", "+-6", "- 6", "6 mm", "6mm", "0", "-0", "0.0",
    "1e3", "1E-3", "1e", "1e+", "e3", ".e3", "1.e3", "1_000", "1__000", "_1", "1_", "1_.5", "1._5", "1.5_5",
    "1e1_0", "1e_10", " 1_0 ", "0x10", "0b1", "1,5", "1.5.5", "inf", "-Inf", "+INFINITY", "infinity ", "infinit",
    "in", "nan", "-nan", "NaN", "nan1", "i_nf", "1e400", "-1e400", "1e-400", "2e-324", "3e-324", "5e-324",
    "1.7976931348623157e308", "1.7976931348623159e308", "0.1", "0.7", "123456789012345678901234567890",
    "0." + "0" * 400 + "1", "1" + "0" * 400, "1e0000000000000000000001", "1e-99999999999999999999",
    "6\x00", "\x006", "\x7f6", "6\x1c", "\x1c6", "12\u00a0", "\u2003 15", "\u0661\u0665", "\uff11\uff15.\uff15",
    "\u0661_\u0665", "15\u200b", "\ufeff15", "\u00bd", "1\u00b2", "15\u00b0", "\u0b67\u0b66\u0b66", "\U0001d7d9.5",
]


def python_float(text):
    try:
        return float(text)
    except ValueError:
        return None


def same(a, b):
    if a is None or b is None:
        return a is b
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return a == b and math.copysign(1, a) == math.copysign(1, b)


def random_texts(n=30000, seed=11):
    rng = random.Random(seed)
    alphabet = list("0123456789_.+-eE ") + ["inf", "nan", "x", "\x00"] + SPACES + DIGITS
    return ["".join(rng.choice(alphabet) for _ in range(rng.randint(0, 8))) for _ in range(n)]


def test_float_is_the_interpreters_on_a_table(dialog_probe):
    wrong = [(text, dialog_probe.python_float(text), python_float(text)) for text in CASES
             if not same(dialog_probe.python_float(text), python_float(text))]
    assert wrong == []


def test_float_is_the_interpreters_on_random_texts(dialog_probe):
    texts = random_texts()
    wrong = [(text, dialog_probe.python_float(text), python_float(text)) for text in texts
             if not same(dialog_probe.python_float(text), python_float(text))]
    assert wrong == []


def test_float_reads_every_double_back(dialog_probe):
    rng = random.Random(3)
    values = [rng.uniform(-1e6, 1e6) for _ in range(5000)] + [rng.random() * 10 ** rng.randint(-320, 308)
                                                              for _ in range(5000)]
    for value in values:
        for text in (repr(value), "%.17e" % value, "%.25f" % value):
            assert same(dialog_probe.python_float(text), float(text)), text


def test_strip_is_the_interpreters(dialog_probe):
    texts = CASES + random_texts(5000, seed=5) + [" \u3000 a b \x1c", "\x85\xa0", "a\u200b", "\u2029x\u2028"]
    assert [dialog_probe.strip(t) for t in texts] == [t.strip() for t in texts]


@pytest.mark.parametrize("text, inch, mm", [
    ("12", False, 12.0), ("0.591", True, 0.591 * 25.4), ("1.5", False, 1.5), ("6", True, 6 * 25.4),
    ("0", False, None), ("-3", False, None), ("abc", False, None), ("", False, None), ("nan", False, None),
    # not finite, typed or after the inch conversion: refused like any other invalid size
    ("inf", False, None), ("Infinity", True, None), ("1e400", False, None), ("1e308", True, None),
    ("1e308", False, 1e308), ("5e-324", False, 5e-324),
])
def test_sizes(dialog_probe, text, inch, mm):
    assert dialog_probe.size_mm(text, inch) == mm


@pytest.mark.parametrize("unit, expected", [
    ("mm", ("Min Bore Hole Dia (mm)", "Max Bore Hole Dia (mm, blank=no limit)", "Chamfer Tool Dia (mm)",
            "Tapping (H6)", "M12", "15.0")),
    # every unit but "in" is read as millimetres, so the labels say so
    ("cm", ("Min Bore Hole Dia (mm)", "Max Bore Hole Dia (mm, blank=no limit)", "Chamfer Tool Dia (mm)",
            "Tapping (H6)", "M12", "15.0")),
    ("ft", ("Min Bore Hole Dia (mm)", "Max Bore Hole Dia (mm, blank=no limit)", "Chamfer Tool Dia (mm)",
            "Tapping (H6)", "M12", "15.0")),
    ("inch", ("Min Bore Hole Dia (mm)", "Max Bore Hole Dia (mm, blank=no limit)", "Chamfer Tool Dia (mm)",
              "Tapping (H6)", "M12", "15.0")),
    ("in", ("Min Bore Hole Dia (in)", "Max Bore Hole Dia (in, blank=no limit)", "Chamfer Tool Dia (in)",
            "Tapping (2B)", "1/2", "0.591")),
])
def test_labels_and_defaults_by_unit(dialog_probe, unit, expected):
    assert dialog_probe.labels(unit, 15.0) == expected


def test_inch_default_is_rounded_as_the_interpreter_rounds(dialog_probe):
    for mm in (15.0, 12.7, 10.0, 0.1, 25.4, 1e-05, 33.3333):
        assert dialog_probe.labels("in", mm)[5] == str(round(mm / 25.4, 3))
