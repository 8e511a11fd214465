"""Numbers as the dialog pages show and read them, the check every number
from a page or a user file passes, and text for the pages' formatted text
boxes.

The text of a stored value reads back as exactly that value, so saving a
page unchanged changes nothing: whole numbers stay whole, floats are
written with every digit they need."""

import html
import math
import sys

# An int longer than this is not written out in a message: it would fill
# the status line and say nothing more than its size.
LONGEST_SHOWN_DIGITS = 20
# Nor is any other value longer than this (a text from a hand-edited file).
LONGEST_SHOWN_TEXT = 40


def number_text(value):
    """The text a page shows for a stored number."""
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError("a number is needed, not %r" % (value,))
    return str(value) if isinstance(value, int) else repr(float(value))


def parse_number(text, label):
    """The number a page's text stands for (a whole number stays whole);
    ValueError naming the field for any other text."""
    text = text.strip()
    try:
        return int(text)
    except ValueError:
        pass
    try:
        return float(text)
    except ValueError:
        raise ValueError("%s: '%s' is not a number." % (label, text)) from None


def check_number(value, label, minimum, maximum):
    """Raises ValueError naming the field unless `value` is a number from
    `minimum` to `maximum`. An int of any size is compared exactly, never
    converted to a float, so nothing else is ever raised."""
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise ValueError("%s must be a number, not %s" % (label, _shown(value)))
    if (isinstance(value, float) and not math.isfinite(value)) or value <= 0:
        raise ValueError("%s must be greater than 0, not %s" % (label, _shown(value)))
    if not minimum <= value <= maximum:
        raise ValueError("%s must be from %s to %s, not %s"
                         % (label, number_text(minimum), number_text(maximum), _shown(value)))


def _shown(value):
    if isinstance(value, int) and not isinstance(value, bool):
        if abs(value) < 10 ** LONGEST_SHOWN_DIGITS:
            return str(value)
        try:
            return "a number of %d digits" % len(str(abs(value)))
        except ValueError:  # beyond the interpreter's limit for int text
            return "a number of more than %d digits" % sys.get_int_max_str_digits()
    text = repr(value)
    return text if len(text) <= LONGEST_SHOWN_TEXT else text[:LONGEST_SHOWN_TEXT - 3] + "..."


def formatted(text):
    """Plain text as a formatted text box must be given it: markup signs
    escaped, so a name like "<New preset>" shows as typed, and line breaks
    as <br>."""
    return html.escape(text, quote=False).replace("\n", "<br>")
