"""multi_axis: its load, its thresholds and the plain helpers, held against
the worked values and against the same rules written in Python."""

import math
import random
import sys

import pytest

import adsk.core

FUNCTIONS = ["_fmt_dia", "canonical_axis", "axes_are_same", "axis_label", "_project_center_on_plane", "_dot_point_vec",
             "_is_hole_accessible_3x2", "_find_entry_direction", "get_all_bodies_from_models", "analyze_all_holes_3x2",
             "split_by_direction", "_apply_heights_from_settings"]


@pytest.fixture
def ma(session, addin):
    return addin.hole_3x2


def v(x, y, z):
    return adsk.core.Vector3D.create(x, y, z)


# --- load --------------------------------------------------------------------

def test_load_binds_host_modules_constants_and_functions(ma):
    import collections
    assert ma.__name__ == "multi_axis" and ma is sys.modules["multi_axis"]
    assert ma.adsk is sys.modules["adsk"] and ma.math is math and ma.traceback.__name__ == "traceback"
    assert (ma.SurfaceTypes, ma.Curve3DTypes, ma.ValueInput) == \
        (adsk.core.SurfaceTypes, adsk.core.Curve3DTypes, adsk.core.ValueInput)
    assert ma.defaultdict is collections.defaultdict
    assert (ma.AXIS_MERGE_THRESHOLD, ma.NORMAL_THRESHOLD) == (0.999, 0.99)
    assert all(callable(getattr(ma, name)) for name in FUNCTIONS)


def test_a_failed_load_leaves_nothing_behind(session, addin_folder, monkeypatch):
    addin_folder.lay_out()
    monkeypatch.setitem(sys.modules, "adsk.cam", None)   # the host package cannot be imported
    with pytest.raises(ImportError):
        import multi_axis  # noqa: F401
    assert "multi_axis" not in sys.modules
    monkeypatch.delitem(sys.modules, "adsk.cam")
    import multi_axis
    assert multi_axis.AXIS_MERGE_THRESHOLD == 0.999


def test_arguments_bind_by_name_and_position(ma):
    assert ma.axes_are_same(a1=(1, 0, 0), a2=(0.9995, 0, 0)) is True
    assert ma.axes_are_same((1, 0, 0), (0.9995, 0, 0), threshold=0.9999) is False
    with pytest.raises(TypeError, match=r"axis_label\(\) missing 1 required positional argument: 'axis_tuple'"):
        ma.axis_label()


# --- worked values ----------------------------------------------------------

@pytest.mark.parametrize("units, text", [("mm", "6.35mm"), ("cm", "6.35mm"), ("ft", "6.35mm"), ("in", '0.2500"')])
def test_fmt_dia_by_document_unit(session, ma, units, text):
    session.new_document(units=units)
    assert ma._fmt_dia(0.635) == text


def test_fmt_dia_falls_back_to_millimetres(session, ma):
    assert ma._fmt_dia(0.635) == "6.35mm"           # no document, so no active product
    session.new_document(units="in")
    session.fail_next("UnitsManager.defaultLengthUnits")
    assert ma._fmt_dia(0.5) == "5.00mm"
    with pytest.raises(TypeError):
        ma._fmt_dia("0.5")


def test_fmt_dia_without_an_application(addin_folder):
    __import__("simhost").new_session(app=False)
    assert addin_folder.load().hole_3x2._fmt_dia(0.635) == "6.35mm"


@pytest.mark.parametrize("direction, label", [
    ((0.0, 0.0, -1.0), "-Z"), ((0.0, 1.0, 0.0), "+Y"), ((-1.0, 0.0, 0.0), "-X"), ((0.0, 0.0, 1.0), "+Z"),
    ((0.0, 0.0, 0.999), "(0.00,0.00,1.00)"), ((0.707, 0.0, 0.707), "(0.71,0.00,0.71)"),
    ((0.707, -0.004, 0.707), "(0.71,0.00,0.71)"), ((0.707, -0.0, -0.707), "(0.71,0.00,-0.71)"),
    ((0.6, 0.0, 0.8), "(0.60,0.00,0.80)"), ((2.675, 0.0, 0.0), "+X"), ((0.5, 0.002675, 0.5), "(0.50,0.00,0.50)"),
    ([0.0, -0.9995, 0.0], "-Y"), ((1, 0, 0), "+X"),
])
def test_axis_label(ma, direction, label):
    assert ma.axis_label(direction) == label


@pytest.mark.parametrize("bad, error", [((0.0, 1.0), ValueError), ((0.0, 0.0, 0.0, 1.0), ValueError),
                                        (("0", "0", "1"), TypeError), (None, TypeError)])
def test_axis_label_refuses_what_is_no_direction(ma, bad, error):
    with pytest.raises(error):
        ma.axis_label(bad)


def test_direction_utilities(ma):
    assert ma.axes_are_same((0, 0, 1), (0, 0, -1)) is True
    assert ma.axes_are_same((0, 0, 1), (0, 0, 1), 1.0) is False
    assert ma.canonical_axis(v(0, 0, -1)) == (0.0, 0.0, 1.0)
    assert [math.copysign(1, c) for c in ma.canonical_axis(v(0, 0, -1))] == [-1, -1, 1]
    assert ma.canonical_axis(v(0.5, 0.5, -0.001)) == (0.5, 0.5, -0.001)
    assert ma.canonical_axis(v(0.3, -0.6, 0.0)) == (-0.3, 0.6, -0.0)
    assert ma._project_center_on_plane(adsk.core.Point3D.create(1, 2, 3), v(0, 0, 1)) == (1.0, 2.0, 0.0)
    assert ma._dot_point_vec(adsk.core.Point3D.create(1, 2, 3), v(0.5, 0.25, 2)) == 7.0


def test_the_module_threshold_is_read_at_each_use(ma, monkeypatch):
    monkeypatch.setattr(ma, "AXIS_MERGE_THRESHOLD", 0.5)
    assert ma.axes_are_same((1, 0, 0), (0.7, 0.7, 0)) is True
    holes = [{"entry_direction": (1.0, 0.0, 0.0)}, {"entry_direction": (0.8, 0.6, 0.0)}]
    assert list(ma.split_by_direction(holes, v(0, 0, 1))[1]) == [(1.0, 0.0, 0.0)]


# --- the same rules in Python ---------------------------------------------

def py_axis_label(t):
    x, y, z = t
    if abs(z) > 0.999:
        return "+Z" if z > 0 else "-Z"
    if abs(y) > 0.999:
        return "+Y" if y > 0 else "-Y"
    if abs(x) > 0.999:
        return "+X" if x > 0 else "-X"
    return "(" + ",".join(unsigned_zero("{:.2f}".format(c)) for c in (x, y, z)) + ")"


def unsigned_zero(text):
    """A component that reads as zero names one direction however it was
    reached, so it is spelled without its sign."""
    return "0.00" if text == "-0.00" else text


def py_canonical_axis(ax):
    x, y, z = round(ax.x, 4), round(ax.y, 4), round(ax.z, 4)
    if z < -0.001 or (abs(z) < 0.001 and y < -0.001) or (abs(z) < 0.001 and abs(y) < 0.001 and x < -0.001):
        return (-x, -y, -z)
    return (x, y, z)


def py_project(p, a):
    d = p.x * a.x + p.y * a.y + p.z * a.z
    return (round(p.x - d * a.x, 4), round(p.y - d * a.y, 4), round(p.z - d * a.z, 4))


def py_split(all_holes, sz_vec, threshold=0.999):
    sz = (round(sz_vec.x, 3), round(sz_vec.y, 3), round(sz_vec.z, 3))
    wcs, groups = [], {}
    for hole in all_holes:
        e = hole["entry_direction"]
        if abs(e[0] * sz[0] + e[1] * sz[1] + e[2] * sz[2]) > threshold:
            wcs.append(hole)
            continue
        for k in groups:
            if e[0] * k[0] + e[1] * k[1] + e[2] * k[2] > threshold:
                groups[k].append(hole)
                break
        else:
            groups.setdefault(e, []).append(hole)
    return wcs, groups


def texts(values):
    """Compared as text, so a negative zero must match too."""
    return [repr(x) for x in values]


def directions(n, seed):
    rng = random.Random(seed)
    out = []
    for _ in range(n):
        kind = rng.random()
        if kind < 0.3:      # near an axis, either side, with tiny and negative-zero components
            c = [rng.choice([0.0, -0.0, rng.uniform(-0.06, 0.06)]) for _ in range(3)]
            c[rng.randrange(3)] = rng.choice([1, -1]) * rng.uniform(0.995, 1.0)
        elif kind < 0.4:    # on the rounding and threshold borders
            c = [rng.choice([0.999, -0.999, 0.9995, 0.001, -0.001, 0.0015, 2.675, 0.125, 0.0005, -0.0])
                 for _ in range(3)]
        else:
            c = [rng.gauss(0, 1) for _ in range(3)]
            n = math.sqrt(sum(x * x for x in c)) or 1.0
            c = [x / n for x in c]
        out.append(tuple(round(x, rng.choice([3, 3, 4, 6])) for x in c))
    return out


def test_labels_and_axes_match_python(ma):
    dirs = directions(4000, 1)
    assert [ma.axis_label(d) for d in dirs] == [py_axis_label(d) for d in dirs]
    vecs = [v(*d) for d in dirs]
    assert [texts(ma.canonical_axis(x)) for x in vecs] == [texts(py_canonical_axis(x)) for x in vecs]
    points = [adsk.core.Point3D.create(*(10 * c for c in d)) for d in dirs]
    assert [texts(ma._project_center_on_plane(p, a)) for p, a in zip(points, vecs)] == \
        [texts(py_project(p, a)) for p, a in zip(points, vecs)]
    pairs = list(zip(dirs, dirs[1:] + dirs[:1]))
    assert [ma.axes_are_same(a, b) for a, b in pairs] == \
        [abs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) > 0.999 for a, b in pairs]


def test_odd_numbers_as_python_treats_them(ma):
    odd = [(float("nan"), 0.0, 0.5), (float("inf"), 0.0, 0.0), (0.0, float("-inf"), 0.0), (1e308, -1e308, 5e-324),
           (0.5, float("nan"), float("inf"))]
    assert [ma.axis_label(d) for d in odd] == [py_axis_label(d) for d in odd]
    assert [texts(ma.canonical_axis(v(*d))) for d in odd] == [texts(py_canonical_axis(v(*d))) for d in odd]
    holes = [{"entry_direction": d} for d in odd]
    wcs, groups = ma.split_by_direction(holes, v(0, 0, 1))
    expected_wcs, expected_groups = py_split(holes, v(0, 0, 1))
    assert [holes.index(h) for h in wcs] == [holes.index(h) for h in expected_wcs]
    assert [texts(k) for k in groups] == [texts(k) for k in expected_groups]


@pytest.mark.parametrize("seed", range(6))
def test_split_matches_python(ma, seed):
    rng = random.Random(seed)
    pool = directions(12, seed + 100) + [(0.5, 0.0, 0.0), (0.0, 0.0, 0.0)]   # a few directions, some short
    holes = [{"entry_direction": rng.choice(pool), "n": i} for i in range(300)]
    setup_z = v(*rng.choice([(0, 0, 1), (0, 1, 0), (0.0004, -0.0004, -1), (1, 0, 0)]))
    wcs, groups = ma.split_by_direction(holes, setup_z)
    expected_wcs, expected_groups = py_split(holes, setup_z)
    assert [h["n"] for h in wcs] == [h["n"] for h in expected_wcs]
    assert [(texts(k), [h["n"] for h in g]) for k, g in groups.items()] == \
        [(texts(k), [h["n"] for h in g]) for k, g in expected_groups.items()]
    assert all(groups[k] and groups[k][0]["entry_direction"] is k for k in groups)
    assert all(a is b for a, b in zip(wcs, expected_wcs))


# --- split by direction ---------------------------------------------------

@pytest.mark.parametrize("setup_z, entries, wcs, groups", [
    ((0, 0, 1), [], [], []),
    ((0, 0, 1), [(0.0, 0.0, 1.0), (0.0, 0.0, -1.0), (0.707, 0.0, 0.707)], [0, 1], [((0.707, 0.0, 0.707), [2])]),
    ((0, 0, 1), [(0.045, 0.0, 0.999)], [], [((0.045, 0.0, 0.999), [0])]),          # exactly 0.999: not along z
    ((0, 0, 1), [(1.0, 0.0, 0.0), (1.0, 0.03, 0.0), (0.998, 0.06, 0.0)], [],       # compared with keys only
     [((1.0, 0.0, 0.0), [0, 1]), ((0.998, 0.06, 0.0), [2])]),
    ((0, 0, 1), [(1.0, 0.0, 0.0), (0.999, 0.045, 0.0)], [], [((1.0, 0.0, 0.0), [0]), ((0.999, 0.045, 0.0), [1])]),
    ((0, 0, 1), [(1.0, 0.0, 0.0), (-1.0, 0.0, 0.0)], [], [((1.0, 0.0, 0.0), [0]), ((-1.0, 0.0, 0.0), [1])]),
    ((0, 0, 1), [(0.0, 1.0, 0.0), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.9999, 0.01)], [],
     [((0.0, 1.0, 0.0), [0, 2, 3]), ((1.0, 0.0, 0.0), [1])]),
    # a second setup whose Z is the model's -Y: holes along +Y and -Y are its own, +Z ones are tilted
    ((0.0, -1.0, 0.0), [(0.0, 1.0, 0.0), (0.0, 0.0, 1.0), (0.0, -1.0, 0.0), (0.0004, -0.9999, 0.0)], [0, 2, 3],
     [((0.0, 0.0, 1.0), [1])]),
    # the setup axis is rounded to 3 decimals before the test
    ((0.0, 0.0, 1.0004), [(0.045, 0.0, 0.999)], [], [((0.045, 0.0, 0.999), [0])]),
])
def test_split_by_direction(ma, setup_z, entries, wcs, groups):
    holes = [{"entry_direction": e} for e in entries]
    number = {id(h): i for i, h in enumerate(holes)}
    wcs_holes, tilted = ma.split_by_direction(holes, v(*setup_z))
    assert type(wcs_holes) is list and type(tilted) is dict
    assert [number[id(h)] for h in wcs_holes] == wcs
    assert [(k, [number[id(h)] for h in g]) for k, g in tilted.items()] == groups


def test_split_keeps_the_records_and_names_a_negative_zero_as_zero(ma):
    holes = [{"entry_direction": (0.707, -0.0, -0.707), "all_faces": []}, {"entry_direction": (0.707, 0.0, -0.707)}]
    wcs, tilted = ma.split_by_direction(holes, v(0, 0, 1))
    [(key, members)] = tilted.items()
    assert key is holes[0]["entry_direction"] and members[0] is holes[0] and members[1] is holes[1]
    assert ma.axis_label(key) == "(0.71,0.00,-0.71)"


@pytest.mark.parametrize("holes, error", [([{"all_faces": []}], KeyError), ([{"entry_direction": (1.0, 0.0)}], IndexError),
                                          ([{"entry_direction": None}], TypeError)])
def test_split_raises_on_records_without_a_direction(ma, holes, error):
    with pytest.raises(error):
        ma.split_by_direction(holes, v(0, 0, 1))
    with pytest.raises(AttributeError):
        ma.split_by_direction([], (0, 0, 1))


def test_signatures_as_the_workflow_calls_them(ma):
    import inspect
    assert str(inspect.signature(ma.analyze_all_holes_3x2)) == \
        "(setup, models, setup_z_axis, modelToWcsTransform, ui, thread_ranges, obstacles=None, notes=None, axes=None)"
    assert str(inspect.signature(ma.split_by_direction)) == "(all_holes, setup_z_axis, axes=None)"
    assert str(inspect.signature(ma._is_hole_accessible_3x2)) == \
        "(top_center_pt, entry_direction_tuple, models, obstacles=None)"
    assert str(inspect.signature(ma.axes_are_same)) == "(a1, a2, threshold=None)"


def test_split_holds_to_the_axes_the_analysis_read(ma):
    """Given each hole's axis as read, a hole goes to the setup's axis only
    within 0.01 deg of it (or entered from below, which the run tells), and
    a group takes only holes along its first one; holes that round alike
    yet lie apart share their key, for the run to part."""
    def turned(deg, about, base=(0.0, 0.0, 1.0)):
        c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
        x, y, z = base
        return (x, c * y - s * z, s * y + c * z) if about == "x" else (c * x + s * z, y, -s * x + c * z)

    exact = [turned(0.005, "x"), turned(0.02, "x"), turned(0.02, "y"), turned(0.5, "x"), turned(1.0, "x"),
             turned(1.0, "x", (0.0, 0.0, -1.0)), (0.6, 0.0, 0.8), turned(1.0, "y", (0.6, 0.0, 0.8)),
             turned(0.001, "y", (0.6, 0.0, 0.8))]
    holes = [{"entry_direction": tuple(round(c, 3) + 0.0 for c in e), "n": i} for i, e in enumerate(exact)]
    wcs, tilted = ma.split_by_direction(holes, v(0, 0, 1), [(h, e) for h, e in zip(holes, exact)])
    assert [h["n"] for h in wcs] == [0, 5]
    assert [(k, [h["n"] for h in g]) for k, g in tilted.items()] == [
        ((0.0, 0.0, 1.0), [1, 2]), ((0.0, -0.009, 1.0), [3]), ((0.0, -0.017, 1.0), [4]),
        ((0.6, 0.0, 0.8), [6, 8]), ((0.614, 0.0, 0.789), [7])]
    # without them, the rounded directions and the merge threshold decide
    wcs, tilted = ma.split_by_direction(holes, v(0, 0, 1))
    assert [h["n"] for h in wcs] == [0, 1, 2, 3, 4, 5]
    assert [[h["n"] for h in g] for g in tilted.values()] == [[6, 7, 8]]
