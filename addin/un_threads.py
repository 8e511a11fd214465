"""Unified inch threads (UNC and UNF, #4 to 1"): designation -> [smallest
tap-hole dia, largest tap-hole dia, standard tap drill, nominal dia, pitch],
all in mm.

The tap-hole band is the class 2B minor-diameter range (ASME B1.1): from the
basic minor diameter D - 1.082532 P up by the 2B tolerance, which is
0.05 P^(2/3) + 0.03 P / D - 0.002 for 1/4" and smaller and 0.25 P - 0.4 P^2
above (inches). The tap drills are the metric drills inside each band.

Iteration order is match priority: coarse by size, then fine by size, and the
seldom-used #5 threads last, since their bands overlap the common #6-32.
"""

_INCH = 25.4

# (designation, nominal dia in, threads per inch, tap drill mm) in match priority.
_THREADS = [
    ("#4-40 UNC", 0.112, 40, 2.25), ("#6-32 UNC", 0.138, 32, 2.7), ("#8-32 UNC", 0.164, 32, 3.5),
    ("#10-24 UNC", 0.190, 24, 3.8), ("#12-24 UNC", 0.216, 24, 4.5), ("1/4-20 UNC", 0.25, 20, 5.1),
    ("5/16-18 UNC", 0.3125, 18, 6.5), ("3/8-16 UNC", 0.375, 16, 8.0), ("7/16-14 UNC", 0.4375, 14, 9.4),
    ("1/2-13 UNC", 0.5, 13, 10.8), ("9/16-12 UNC", 0.5625, 12, 12.2), ("5/8-11 UNC", 0.625, 11, 13.5),
    ("3/4-10 UNC", 0.75, 10, 16.5), ("7/8-9 UNC", 0.875, 9, 19.5), ("1-8 UNC", 1.0, 8, 22.25),
    ("#4-48 UNF", 0.112, 48, 2.35), ("#6-40 UNF", 0.138, 40, 2.9), ("#8-36 UNF", 0.164, 36, 3.5),
    ("#10-32 UNF", 0.190, 32, 4.1), ("#12-28 UNF", 0.216, 28, 4.6), ("1/4-28 UNF", 0.25, 28, 5.5),
    ("5/16-24 UNF", 0.3125, 24, 6.9), ("3/8-24 UNF", 0.375, 24, 8.5), ("7/16-20 UNF", 0.4375, 20, 9.9),
    ("1/2-20 UNF", 0.5, 20, 11.5), ("9/16-18 UNF", 0.5625, 18, 12.9), ("5/8-18 UNF", 0.625, 18, 14.5),
    ("3/4-16 UNF", 0.75, 16, 17.5), ("7/8-14 UNF", 0.875, 14, 20.5), ("1-12 UNF", 1.0, 12, 23.25),
    ("#5-40 UNC", 0.125, 40, 2.6), ("#5-44 UNF", 0.125, 44, 2.65),
]


def _minor_tolerance_2b(nominal, pitch):
    if nominal <= 0.25:
        return 0.05 * pitch ** (2.0 / 3.0) + 0.03 * pitch / nominal - 0.002
    return 0.25 * pitch - 0.4 * pitch ** 2


def _row(nominal, tpi, tap_drill):
    pitch = 1.0 / tpi
    smallest = nominal - 1.082532 * pitch
    largest = smallest + _minor_tolerance_2b(nominal, pitch)
    return [round(smallest * _INCH, 3), round(largest * _INCH, 3), tap_drill,
            round(nominal * _INCH, 3), round(pitch * _INCH, 4)]


UN_THREAD_RANGES = {designation: _row(nominal, tpi, tap_drill)
                    for designation, nominal, tpi, tap_drill in _THREADS}
