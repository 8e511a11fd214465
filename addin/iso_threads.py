"""ISO metric threads: designation -> [smallest tap-hole dia, largest tap-hole
dia, standard tap drill, nominal dia, pitch], all in mm.

The tap-hole band is the 6H minor-diameter range of the internal thread:
from the basic minor diameter D - 1.082532 P up by the grade-6 minor-diameter
tolerance (ISO 965-1). Iteration order is match priority: where two bands
overlap (M10 / M10x1.25, M12 / M12x1.5, M12x1.5 / M12x1.25) a hole matches
the coarse thread first, then the coarser fine pitch.
"""

# Grade-6 tolerance on the internal minor diameter, by pitch (mm).
_MINOR_TOLERANCE_6 = {
    0.35: 0.100, 0.4: 0.112, 0.45: 0.125, 0.5: 0.140, 0.6: 0.160, 0.7: 0.180, 0.75: 0.190,
    0.8: 0.200, 1.0: 0.236, 1.25: 0.265, 1.5: 0.300, 1.75: 0.335, 2.0: 0.375, 2.5: 0.450, 3.0: 0.500,
}

# (nominal dia, pitch, tap drill) in match priority: coarse by size, then fine.
_THREADS = [
    (1.6, 0.35, 1.25), (2.0, 0.4, 1.6), (2.5, 0.45, 2.05), (3.0, 0.5, 2.5), (3.5, 0.6, 2.9),
    (4.0, 0.7, 3.3), (5.0, 0.8, 4.2), (6.0, 1.0, 5.0), (8.0, 1.25, 6.8), (10.0, 1.5, 8.5),
    (12.0, 1.75, 10.2), (14.0, 2.0, 12.0), (16.0, 2.0, 14.0), (18.0, 2.5, 15.5), (20.0, 2.5, 17.5),
    (22.0, 2.5, 19.5), (24.0, 3.0, 21.0),
    (8.0, 1.0, 7.0), (10.0, 1.25, 8.8), (10.0, 1.0, 9.0), (12.0, 1.5, 10.5), (12.0, 1.25, 10.8),
    (14.0, 1.5, 12.5), (16.0, 1.5, 14.5), (18.0, 1.5, 16.5), (20.0, 1.5, 18.5), (22.0, 1.5, 20.5),
    (24.0, 2.0, 22.0), (24.0, 1.5, 22.5),
]


def _row(nominal, pitch, tap_drill):
    smallest = round(nominal - 1.082532 * pitch, 3)
    return [smallest, round(smallest + _MINOR_TOLERANCE_6[pitch], 3), tap_drill, nominal, pitch]


ISO_THREAD_RANGES = {
    "M%gx%g" % (nominal, pitch): _row(nominal, pitch, tap_drill) for nominal, pitch, tap_drill in _THREADS
}
