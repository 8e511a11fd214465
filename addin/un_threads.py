"""Unified inch threads (UNC and UNF, #4 to 1"): designation -> [smallest
tap-hole dia, largest tap-hole dia, standard tap drill, nominal dia, pitch],
all in mm.

Nominal diameter, pitch and tap drill are the inch values converted exactly
(x 25.4), so that a library holding its taps, thread mills and drills in
inches matches them: a 5/16-18 tap is 7.9375 mm with a pitch of 25.4/18 mm,
not the 7.938 mm and 1.4111 mm a rounded table would ask for.

The tap-hole band is the class 2B minor-diameter range (ASME B1.1): from the
basic minor diameter D - 1.082532 P up by the 2B tolerance, which is
0.05 P^(2/3) + 0.03 P / D - 0.002 for 1/4" and smaller and 0.25 P - 0.4 P^2
above (inches); bands are kept to the thousandth of a millimetre.

The tap drills are the inch shop's own: the number, letter or fraction drill
charted for about 75% thread, each inside its band. For 9/16-18 and 5/8-18 the
charted 33/64" and 37/64" cut only 65% thread and lie above the 2B band, and
no inch drill lies inside it; their rows name the metric drill that does
(12.9 and 14.5 mm, about 75%).

Iteration order is match priority: coarse by size, then fine by size, and the
seldom-used #5 threads last, since their bands overlap the common #6-32.
"""

_INCH = 25.4

# Drill sizes in inches.
_DRILLS_IN = {
    "#43": 0.089, "#42": 0.0935, "#38": 0.1015, "#37": 0.104, "#36": 0.1065, "#33": 0.113, "#29": 0.136,
    "#25": 0.1495, "#21": 0.159, "#16": 0.177, "#14": 0.182, "#7": 0.201, "#3": 0.213, "F": 0.257,
    "I": 0.272, "5/16": 5 / 16, "Q": 0.332, "U": 0.368, "25/64": 25 / 64, "27/64": 27 / 64,
    "29/64": 29 / 64, "31/64": 31 / 64, "17/32": 17 / 32, "21/32": 21 / 32, "11/16": 11 / 16,
    "49/64": 49 / 64, "13/16": 13 / 16, "7/8": 7 / 8, "59/64": 59 / 64,
}

# Metric drills that stand in where no inch drill lies in the band, in mm.
_DRILLS_MM = {"12.9mm": 12.9, "14.5mm": 14.5}

# (designation, nominal dia in, threads per inch, tap drill) in match priority.
_THREADS = [
    ("#4-40 UNC", 0.112, 40, "#43"), ("#6-32 UNC", 0.138, 32, "#36"), ("#8-32 UNC", 0.164, 32, "#29"),
    ("#10-24 UNC", 0.190, 24, "#25"), ("#12-24 UNC", 0.216, 24, "#16"), ("1/4-20 UNC", 0.25, 20, "#7"),
    ("5/16-18 UNC", 0.3125, 18, "F"), ("3/8-16 UNC", 0.375, 16, "5/16"), ("7/16-14 UNC", 0.4375, 14, "U"),
    ("1/2-13 UNC", 0.5, 13, "27/64"), ("9/16-12 UNC", 0.5625, 12, "31/64"), ("5/8-11 UNC", 0.625, 11, "17/32"),
    ("3/4-10 UNC", 0.75, 10, "21/32"), ("7/8-9 UNC", 0.875, 9, "49/64"), ("1-8 UNC", 1.0, 8, "7/8"),
    ("#4-48 UNF", 0.112, 48, "#42"), ("#6-40 UNF", 0.138, 40, "#33"), ("#8-36 UNF", 0.164, 36, "#29"),
    ("#10-32 UNF", 0.190, 32, "#21"), ("#12-28 UNF", 0.216, 28, "#14"), ("1/4-28 UNF", 0.25, 28, "#3"),
    ("5/16-24 UNF", 0.3125, 24, "I"), ("3/8-24 UNF", 0.375, 24, "Q"), ("7/16-20 UNF", 0.4375, 20, "25/64"),
    ("1/2-20 UNF", 0.5, 20, "29/64"), ("9/16-18 UNF", 0.5625, 18, "12.9mm"), ("5/8-18 UNF", 0.625, 18, "14.5mm"),
    ("3/4-16 UNF", 0.75, 16, "11/16"), ("7/8-14 UNF", 0.875, 14, "13/16"), ("1-12 UNF", 1.0, 12, "59/64"),
    ("#5-40 UNC", 0.125, 40, "#38"), ("#5-44 UNF", 0.125, 44, "#37"),
]


def _minor_tolerance_2b(nominal, pitch):
    if nominal <= 0.25:
        return 0.05 * pitch ** (2.0 / 3.0) + 0.03 * pitch / nominal - 0.002
    return 0.25 * pitch - 0.4 * pitch ** 2


def _drill_mm(drill):
    return _DRILLS_MM[drill] if drill in _DRILLS_MM else _DRILLS_IN[drill] * _INCH


def _row(nominal, tpi, drill):
    pitch = 1.0 / tpi
    smallest = nominal - 1.082532 * pitch
    largest = smallest + _minor_tolerance_2b(nominal, pitch)
    return [round(smallest * _INCH, 3), round(largest * _INCH, 3), _drill_mm(drill),
            nominal * _INCH, _INCH / tpi]


UN_THREAD_RANGES = {designation: _row(nominal, tpi, drill)
                    for designation, nominal, tpi, drill in _THREADS}
