"""The C++ layer's number text, rounding and error boundary, held against
the interpreter itself."""

import inspect
import math
import random
import struct

import pytest

TRICKY = [50.0, 0.07, 0.7 / 10, 0.06999999999999999, 1e16, 1e15, 9999999999999998.0, 1e-05, 0.0001,
          123456789012345678.0, -0.0, 0.0, 0.5, 1.5, 2.5, 2.675, 1.0005, 0.125, 6.7 - 1e-05,
          5e-324, 1.7976931348623157e308, -1234.5678, 0.1 + 0.2, 1 / 3, 254.0 / 10, 0.3175,
          float("inf"), float("-inf")]


def sample(n=20000, seed=7):
    rng = random.Random(seed)
    values = list(TRICKY)
    for _ in range(n):
        values.append(struct.unpack("d", struct.pack("Q", rng.getrandbits(64)))[0])
        values.append(rng.uniform(-500, 500))
        # values that sit on or next to a decimal tie
        values.append(round(rng.uniform(-100, 100), rng.randint(0, 7)) + rng.choice([0.0, 5e-7, -5e-7, 5e-4]))
    return [v for v in values if v == v]


@pytest.fixture(scope="module")
def values():
    return sample()


def test_float_text_is_python_str(probe, values):
    assert [probe.float_text(v) for v in values] == [str(v) for v in values]
    assert probe.float_text(float("nan")) == "nan"


@pytest.mark.parametrize("ndigits", [0, 1, 2, 3, 6])
def test_round_is_python_round(probe, values, ndigits):
    finite = [v for v in values if abs(v) < 1e300]
    # compare texts: -0.0 and 0.0 are equal numbers but must round alike
    assert [str(probe.py_round(v, ndigits)) for v in finite] == [str(round(v, ndigits)) for v in finite]


def ties(ndigits, n=4000, seed=11):
    """Binary fractions that sit exactly on a decimal tie, and the floats next
    to the decimal ties that binary cannot hold."""
    rng = random.Random(seed + ndigits)
    values = []
    for _ in range(n):
        values.append(rng.randint(-2 ** 40, 2 ** 40) / 2 ** rng.randint(0, 60))
        tie = (rng.randint(-10 ** 9, 10 ** 9) + 0.5) / 10 ** ndigits
        values += [tie, math.nextafter(tie, math.inf), math.nextafter(tie, -math.inf)]
    return values


@pytest.mark.parametrize("ndigits", range(13))
def test_round_on_and_beside_ties_is_python_round(probe, ndigits):
    values = ties(ndigits)
    assert [str(probe.py_round(v, ndigits)) for v in values] == [str(round(v, ndigits)) for v in values]


@pytest.mark.parametrize("decimals", [0, 1, 2, 3])
def test_fixed_text_is_python_format(probe, values, decimals):
    spec = ".%df" % decimals
    assert [probe.fixed(v, decimals) for v in values] == [format(v, spec) for v in values]


def whole_floats(n=4000, seed=5):
    """Whole floats of every size, most of them past what a 64-bit int holds."""
    rng = random.Random(seed)
    values = [0.0, -0.0, 1.0, -1.0, 2.0 ** 53, 2.0 ** 63, -2.0 ** 63, 2.0 ** 64, 1e19, 1e22, 1e23,
              1.7976931348623157e308, -1.7976931348623157e308]
    for _ in range(n):
        values.append(math.ldexp(rng.getrandbits(53), rng.randint(0, 971)) * rng.choice([1, -1]))
    return values


def test_whole_number_text_is_python_int_str(probe):
    values = whole_floats()
    assert [probe.whole_text(v) for v in values] == [str(int(v)) for v in values]


def number_pairs(seed=9):
    """ints and floats whose products Python's ints and a double both hold
    exactly, around long long's range, and beside each other past 2^53."""
    rng = random.Random(seed)
    big = [2 ** 53, 2 ** 53 + 1, 2 ** 62, 2 ** 63 - 1, -2 ** 63, 10 ** 16, 10 ** 16 + 1, 10 ** 18, 3]
    pairs = [(1000, 10 ** 16), (10 ** 16, 1000), (2 ** 40, 2 ** 40), (-2 ** 62, 4), (-2 ** 62, -4),
             (2 ** 62, 2), (0, -5), (-5, 0), (10 ** 16, 1e30), (1e30, 10 ** 16), (2000, 0.15), (3, 0.5)]
    for i in big:
        for f in (float(i), math.nextafter(float(i), math.inf), math.nextafter(float(i), -math.inf), -float(i),
                  math.inf, -math.inf, 1e30, 0.5):
            pairs += [(i, f), (f, i)]
    for _ in range(2000):
        a, b = rng.randint(-2 ** 31, 2 ** 31), rng.randint(-2 ** 31, 2 ** 31)
        pairs += [(a, b), (a, b + 0.5), (float(a), b)]
    return pairs


def test_number_arithmetic_is_pythons(probe):
    pairs = number_pairs()
    assert [probe.number_ops(a, b) for a, b in pairs] == [(str(a * b), a < b, b < a, str(min(a, b)))
                                                          for a, b in pairs]


def test_arguments_bind_as_python_does(probe):
    assert probe.echo(1) == (1, None, None)
    assert probe.echo(1, c=3) == (1, None, 3)
    assert probe.echo(a=1, b=2) == (1, 2, None)
    cases = [((), {}, "echo() missing 1 required positional argument: 'a'"),
             ((1, 2, 3, 4), {}, "echo() takes from 1 to 3 positional arguments but 4 were given"),
             ((1,), {"a": 2}, "echo() got multiple values for argument 'a'"),
             ((1,), {"d": 2}, "echo() got an unexpected keyword argument 'd'"),
             ((1, 2, 3, 4), {"a": 2}, "echo() got multiple values for argument 'a'"),
             ((), {"c": 2}, "echo() missing 1 required positional argument: 'a'")]
    for args, kwargs, text in cases:
        with pytest.raises(TypeError) as raised:
            probe.echo(*args, **kwargs)
        assert str(raised.value) == text


def test_guards_catch_what_they_say(probe):
    def fails():
        raise ValueError("boom")

    def interrupted():
        raise KeyboardInterrupt

    ordinary, text = probe.guarded_call(fails, False)
    assert ordinary and text.startswith("Traceback (most recent call last):") and text.endswith("ValueError: boom\n")
    with pytest.raises(KeyboardInterrupt):
        probe.guarded_call(interrupted, False)
    assert probe.guarded_call(interrupted, True)[1].endswith("KeyboardInterrupt\n")


@pytest.mark.parametrize("bad_alloc, raised", [(False, RuntimeError), (True, MemoryError)])
def test_cpp_exceptions_come_back_as_python_errors(probe, bad_alloc, raised):
    with pytest.raises(raised):
        probe.throw_cpp(bad_alloc)


def python_double(function, class_name=None):
    """A pure-Python function (or bound method) of the same name and text
    signature as a module function or handler method."""
    parameters = str(inspect.signature(function))[1:-1]
    if class_name is None:
        namespace = {}
        exec("def %s(%s): pass" % (function.__name__, parameters), namespace)
        return namespace[function.__name__]
    namespace = {}
    exec("class %s:\n    def %s(self, %s): pass" % (class_name, function.__name__, parameters), namespace)
    return getattr(namespace[class_name](), function.__name__)


def wrong_calls(count):
    """(args, kwargs) patterns, most of them wrong for a function of `count` parameters."""
    return [((), {}), ((None,), {}), ((None,) * (count + 1), {}), ((None,) * (count + 2), {"x": 1}),
            ((None,), {"nope": 1}), ((None, None), {"setup": 1}), ((), {"ui": None}),
            ((None,) * count, {"mainLib": None}), ((), {"opIn": None, "tool": None})]


def error_text(function, args, kwargs):
    try:
        function(*args, **kwargs)
    except TypeError as error:
        return str(error)
    return None


def exported(addin):
    """Every Python-visible function of the extension modules, with the
    class name of the handler methods."""
    import command_ui
    import op_cleanup
    modules = [addin, op_cleanup, command_ui] + ([addin.hole_3x2] if addin.hole_3x2 is not None else [])
    functions = [(f, None) for module in modules for f in vars(module).values()
                 if type(f).__name__ == "builtin_function_or_method" and f.__module__ == module.__name__]
    handlers = [(getattr(command_ui, name)().notify, name)
                for name in ("CommandCreatedEventHandler", "CommandExecuteHandler", "InputChangedHandler")]
    return functions + handlers


def test_wrong_calls_raise_pythons_own_texts(addin):
    compared = 0
    for function, class_name in exported(addin):
        double = python_double(function, class_name)
        for args, kwargs in wrong_calls(len(inspect.signature(function).parameters)):
            expected = error_text(double, args, kwargs)
            if expected is not None:      # a right call of the double is not tried on the add-in
                assert error_text(function, args, kwargs) == expected
                compared += 1
    assert compared > 100


def test_every_function_has_a_signature_and_a_one_line_doc(addin):
    for function, _ in exported(addin):
        assert function.__text_signature__.startswith("($module, " if _ is None else "($self, ")
        doc = function.__doc__
        assert doc and "\n" not in doc and doc.endswith("."), function.__name__
    assert str(inspect.signature(addin._find_best_drill)) == "(mainLib, target_cm, max_cm=None)"


# Products and sums of doubles are rounded: a step that covers the stock
# exactly may fall short of it by the last digit.
ROUNDING = 1e-12


def bore_cases(seed):
    rng = random.Random(seed)
    cases = [(40.0, 10.0, 0.6), (40.0, 28.0, 0.6), (20.0, 20.0, 0.6), (15.0, 30.0, 0.6), (40.0, 0.001, 0.6),
             (5.0, 0.8, 0.6), (5.0, 1.8, 0.6), (6.0, 1.8, 0.6), (10.0, 3.0, 0.6), (1e6, 0.5, 0.6)]
    cases += [(rng.uniform(1, 200), rng.uniform(0.1, 60), rng.choice([0.6, 0.5, 0.35])) for _ in range(3000)]
    cases += [(rng.uniform(1, 20), rng.uniform(0.1, 3), 0.6) for _ in range(2000)]
    cases += [(float(rng.randint(2, 100)), float(rng.randint(1, 40)), 0.6) for _ in range(1000)]
    return cases


def test_bore_passes_cover_the_stock_in_the_fewest_steps_within_the_ceiling(probe):
    for bore_mm, tool_mm, ceiling in bore_cases(3):
        count, step = probe.bore_passes(bore_mm, tool_mm, ceiling)
        stock, largest = bore_mm / 2 - tool_mm / 2, tool_mm * ceiling
        case = (bore_mm, tool_mm, ceiling, count, step)
        assert type(count) is int and count >= 1, case
        if stock <= largest:
            # one pass takes it all: the step, never written, stays the whole millimetre it always was
            assert count == 1 and type(step) is int and step - 1 < stock <= step, case
            continue
        assert count > 1 and step <= largest * (1 + ROUNDING), case                   # within the ceiling
        assert count * step >= stock * (1 - ROUNDING), case                           # the stock is covered
        assert (count - 1) * largest < stock * (1 + ROUNDING), case                   # by the fewest passes
        if type(step) is int:
            # whole millimetres when one fits under the ceiling: the least that covers
            assert (step - 1) * count < stock, case
        else:
            # else the stock split evenly, as no whole millimetre fits
            assert math.ceil(stock / count) > largest and math.isclose(step * count, stock, rel_tol=ROUNDING), case


def tapping_cases(seed):
    rng = random.Random(seed)
    cases = [(400, 1.25), (400, 1.5), (999999, 0.35), (100, 25.4 / 20), (721052, 0.4), (1, 1.25), (1, 1.0)]
    cases += [(rng.choice([rng.uniform(1, 1000000), rng.randint(1, 1000000)]),
               rng.choice([rng.uniform(0.2, 6), 25.4 / rng.randint(4, 80), rng.choice([0.35, 0.4, 0.7, 1.25, 1.75])]))
              for _ in range(5000)]
    return cases


def test_a_tap_turns_as_fast_as_the_feed_limit_lets_it_and_no_faster(probe):
    for max_feed, pitch in tapping_cases(5):
        rpm = probe.tapping_rpm(max_feed, pitch)
        case = (max_feed, pitch, rpm)
        assert type(rpm) is float and rpm == math.floor(rpm) and rpm >= 0, case        # whole turns
        assert rpm * pitch <= max_feed, case                                           # within the limit
        assert (rpm + 1) * pitch > max_feed, case                                      # as fast as it allows


@pytest.mark.parametrize("pitch", [0.0, -1.25, float("nan"), float("inf"), float("-inf")])
def test_a_pitch_that_is_no_length_holds_no_speed(probe, pitch):
    assert probe.tapping_rpm(400, pitch) is None


@pytest.mark.parametrize("bore_mm, tool_mm, ceiling", [
    (40.0, 0.0, 0.6), (40.0, -5.0, 0.6), (40.0, float("nan"), 0.6), (40.0, float("inf"), 0.6),
    (40.0, float("-inf"), 0.6), (40.0, 1e-300, 0.6), (40.0, 10.0, 0.0), (float("nan"), 10.0, 0.6),
    (float("inf"), 10.0, 0.6), (-1e300, 10.0, 0.6),
])
def test_a_tool_that_cannot_make_passes_is_refused(probe, bore_mm, tool_mm, ceiling):
    with pytest.raises(RuntimeError):
        probe.bore_passes(bore_mm, tool_mm, ceiling)
