"""Numbers as the dialog pages show and read them. The text of a stored
value reads back as exactly that value, so saving a page unchanged changes
nothing: whole numbers stay whole, floats are written with every digit they
need."""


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
