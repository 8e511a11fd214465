"""What a write read back means, apart from any run: an expression the host
spells its own way means what was written, or not; a selection read back
holds every face given, in whatever order, as new objects, and what that
costs in comparisons, each of which is a host call."""

import random

import pytest

# --- what a write read back means -------------------------------------------------------------------

# (written, read back, the same?)
MEANINGS = [
    # lengths in another unit, to fewer digits
    ("0.14111111111111111 cm", "1.41111 mm", True), ("0.125 cm", "0.0492126 in", True), ("1 ft", "12 in", True),
    ("1 m", "1000 mm", True), ("-1.0 mm", "-0.1 cm", True), ("0 mm", "0 in", True), ("1e-05 cm", "0.0001mm", True),
    ("+2.5 mm", " 0.25 cm ", True), (".5 mm", "0.5 mm", True),
    # angles, times, feeds, speeds, bare numbers
    ("4 deg", "0.0698132 rad", True), ("2 s", "2000 ms", True), ("120 s", "2 min", True),
    ("300 mm/min", "30 cm/min", True), ("300 mm/min", "11.811 in/min", True), ("1 m/min", "3.28084 ft/min", True),
    ("1000 rpm", "1000.0 rpm", True), ("3", "3.0", True), ("3", "3e0", True),
    # within a relative 1e-5, and past it
    ("1 cm", "1.000009 cm", True), ("1 cm", "1.00002 cm", False), ("0.125 cm", "1.26 mm", False),
    ("0 mm", "1e-09 mm", False),
    # another kind of quantity, or a bare number for one with a unit
    ("1 mm", "1 deg", False), ("1 s", "1 min", False), ("1 mm/min", "1 mm", False), ("1 mm", "1", False),
    ("1000 rpm", "1000", False), ("0.5 mm", "0.5 mmm", False), ("1 mm", "1 MM", False),
    # booleans in any case
    ("true", "True", True), ("false", "FALSE", True), ("true", "false", False), ("true", "1", False),
    ("true", "'true'", True),
    # words with or without their quotes, otherwise exactly
    ("'deep-drilling'", "deep-drilling", True), ("'axesZX'", "'axesZX'", True), ("'axesZX'", '"axesZX"', True),
    ("'drilling'", "'deep-drilling'", False), ("'drilling'", "Drilling", False), ("'drilling'", "drilling'", False),
    ("'3'", "3", True), ("abc", "abc ", False), ("", "", True), ("", "''", True), ("'x'", "", False),
    ("nan mm", "nan mm", True), ("inf mm", "1e400 mm", False),
]


@pytest.mark.parametrize("written, read_back, same", MEANINGS)
def test_a_write_reads_back_as_what_it_means(probe, written, read_back, same):
    assert probe.means_the_same(written, read_back) is same
    assert probe.means_the_same(read_back, written) is same


# --- a selection read back ------------------------------------------------------------------------------

class Face:
    """A face as a host hands it out afresh on every read: equal to another
    of the same face, never the same object, compared at a host call each,
    its entity token read at a host call each. `token` None: the host gives
    this face another token than it gave before."""
    calls = 0

    def __init__(self, number, token=True):
        self.number = number
        self.token = token

    def __eq__(self, other):
        Face.calls += 1
        return isinstance(other, Face) and other.number == self.number

    @property
    def entityToken(self):
        Face.calls += 1
        return "face %d" % self.number if self.token else "face %d, later" % self.number

    __hash__ = None


def shuffled(faces):
    random.Random(7).shuffle(faces)
    return faces


def pairs_swapped(faces):
    for at in range(0, len(faces) - 1, 2):
        faces[at], faces[at + 1] = faces[at + 1], faces[at]
    return faces


# How the host gives the faces back, and the most host calls per face that may cost.
ORDERS = [
    ("as given", lambda faces: faces, 1.0),
    ("reversed", lambda faces: faces[::-1], 1.05),
    ("with a face of its own in the middle", lambda faces: faces[:80] + [Face(-1)] + faces[80:], 2),
    ("reversed with a face of its own", lambda faces: [Face(-1)] + faces[::-1], 2.05),
    ("from its second third on", lambda faces: faces[53:] + faces[:53], 3),
    ("pairs swapped", pairs_swapped, 3),
    ("shuffled", shuffled, 2.1),
]
REORDER = {name: reorder for name, reorder, _ in ORDERS}


@pytest.mark.parametrize("faces", [40, 160])
@pytest.mark.parametrize("order, most_per_face", [(name, most) for name, _, most in ORDERS])
def test_a_selection_read_back_as_new_objects_in_any_order_holds_every_face(probe, faces, order, most_per_face):
    given = [Face(n) for n in range(faces)]
    read_back = REORDER[order]([Face(n) for n in range(faces)])
    Face.calls = 0
    assert probe.holds_every(read_back, given) is True
    assert Face.calls <= most_per_face * faces


@pytest.mark.parametrize("order", REORDER)
def test_a_selection_read_back_without_one_face_does_not_hold_them_all(probe, order):
    given = [Face(n) for n in range(60)]
    read_back = REORDER[order]([Face(n) for n in range(60) if n != 31])
    assert probe.holds_every(read_back, given) is False


def test_a_face_given_twice_is_found_once_read_back(probe):
    given = [Face(n) for n in (0, 1, 2, 1)]
    assert probe.holds_every([Face(n) for n in (2, 1, 0)], given) is True


def test_a_large_selection_in_no_order_costs_about_two_host_calls_a_face(probe):
    """A thousand faces shuffled are paired up by their tokens."""
    given = [Face(n) for n in range(1000)]
    Face.calls = 0
    assert probe.holds_every(shuffled([Face(n) for n in range(1000)]), given) is True
    assert Face.calls <= 2.01 * 1000


def test_faces_whose_tokens_changed_are_sought_by_equality_within_a_budget(probe):
    """A token names one face, but one face may be given another token
    later: a face no token pairs is still found, and past the budget the
    selection counts as not taken rather than cost a million host calls."""
    given = [Face(n) for n in range(200)]
    read_back = shuffled([Face(n, token=n % 10 != 0) for n in range(200)])
    assert probe.holds_every(read_back, given) is True
    given = [Face(n) for n in range(1000)]
    Face.calls = 0
    taken = probe.holds_every(shuffled([Face(n, token=False) for n in range(1000)]), given)
    assert taken is False and Face.calls <= 53 * 1000


class FaceWithoutToken(Face):
    """A face whose token the host cannot give: the read raises."""

    @property
    def entityToken(self):
        raise RuntimeError("2 : InternalValidationError : token")


def test_faces_whose_tokens_cannot_be_read_are_sought_by_equality(probe):
    given = [Face(n) for n in range(100)]
    assert probe.holds_every(shuffled([FaceWithoutToken(n) for n in range(100)]), given) is True
    assert probe.holds_every(shuffled([FaceWithoutToken(n) for n in range(100) if n != 40]), given) is False
