"""What the tests of the 3+2 analysis share: the module under test, small
parts built by the simulator, and a call of the analysis in every
direction as the run makes it."""

import math

import pytest
from simhost import parts

import adsk.core
import adsk.fusion

KEYS = ["all_faces", "is_through_segments", "actual_diameters_cm", "is_tapped", "thread_data", "tap_face",
        "thread_designation", "report_type_str", "report_diameters", "entry_direction", "orientation_face"]
PLANE, CYLINDER, CONE, TORUS = 0, 1, 2, 4

# Every order the host may list a hole's rims, the faces at each edge and
# its cylinders' axes in.
HOST_ORDERS = [dict(edge_order=e, edge_faces=f, axis=a) for e in ("top_first", "bottom_first")
               for f in ("cylinder_first", "cylinder_last") for a in ("out", "in")]
HOST_ORDER_IDS = ["%(edge_order)s, %(edge_faces)s, axis %(axis)s" % o for o in HOST_ORDERS]


@pytest.fixture
def ma(session, addin):
    session.new_document()
    return addin.hole_3x2


def v(x, y, z):
    return adsk.core.Vector3D.create(x, y, z)


def p(x, y, z):
    return adsk.core.Point3D.create(x, y, z)


def token(face):
    return face.entityToken


def kind(face):
    return face.geometry.surfaceType


def entry(ma, face):
    return ma._find_entry_direction(face, face.geometry)


def signs(direction):
    return tuple(math.copysign(1, c) for c in direction)


def analyse(ma, models, obstacles=None, threads=None, ui=None, notes=None):
    import iso_threads
    ui = ui or adsk.core.Application.get().userInterface
    found = ma.analyze_all_holes_3x2(None, models, v(0, 0, 1), adsk.core.Matrix3D.create(), ui,
                                     iso_threads.ISO_THREAD_RANGES if threads is None else threads,
                                     obstacles=obstacles, notes=notes)
    return without_room(found, notes)


def without_room(found, notes):
    """`found`, having dropped from `notes` the room below each plain mouth
    that the analysis tells the edge break (whole runs test it): the
    analysis' own notes remain."""
    if notes is not None:
        notes[:] = [note for note in notes if note[0] != "plain_mouth"]
    return found


# What the analysis adds to the run's notes for a hole it leaves out: the
# report counts these as "could not be read whole", "could not be checked
# for a free approach" and "has no open end the analysis could find".
UNREADABLE, UNCHECKED, NO_OPEN_END = (("left_out", why) for why in ("unreadable", "unchecked", "no_open_end"))


def groove(groove_cm, below_cm, faces=()):
    """The note of a hole that goes on below a wider groove: its sizes in
    cm, and the faces of the sides made, by entity token (see tokened)."""
    return ("groove", groove_cm, below_cm, sorted(token(face) for face in faces))


def groove_uncut(groove_cm, place=""):
    """The note of a groove or undercut no tool of the run cuts, in a hole
    made in this setup: its widest wall's size in cm and the direction's
    place (its faces, those of the sides made here, left to the test)."""
    return ("groove_uncut", groove_cm, place)


def tokened(notes):
    """`notes` with each groove note's faces given by their entity tokens,
    sorted: the analysis notes the very face objects of its records."""
    return [note[:3] + (sorted(token(face) for face in note[3]),) if note[0] == "groove" else
            note[:4] + (sorted(token(face) for face in note[4]),) if note[0] == "part_from_below" else
            note[:2] + (sorted(token(face) for face in note[2]),) + note[3:] if note[0] == "groove_uncut" else note
            for note in notes]


def clamp_at(*where):
    """A fixture the reach test sees only as an obstacle: a 1.6 cm cube
    whose bottom face is centred at `where`."""
    clamp = parts.Part("Clamp")
    clamp.box(-0.8, -0.8, 0, 0.8, 0.8, 1)
    return parts.Part("Fixtures").occurrence(clamp, parts.translation(*where))


def described(record):
    """What a record says of its hole, by face tokens."""
    return (tuple(token(f) for f in record["all_faces"]), tuple(s["is_through"] for s in record["is_through_segments"]),
            record["entry_direction"], token(record["orientation_face"]), record["report_type_str"])


def plate():
    design = parts.Design()
    return design, design.root.box(0, 0, 0, 10, 8, 2, name="Plate")


UNDERCUT = [(0.5, 0.6), (1.0, 0.5)]                 # 5 mm, a 10 mm undercut below it, blind
RELIEF = [(0.5, 0.6), (1.0, 0.5), (0.5, None)]      # 5 mm at both mouths, a 10 mm relief between


def block_shop(workshop, holes, fixtures=(), units="mm"):
    """A workshop on a 20 x 14 x 8 cm block with `holes` ([(face, segments,
    bottom, options)], each at (4, 4) of its face); skipped where the 3+2
    module is not built."""
    block = parts.Design().root.box(0, 0, 0, 20, 14, 8, name="Block")
    for face, segments, bottom, options in holes:
        block.hole(at=(4, 4), face=face, segments=segments, bottom=bottom, **options)
    shop = workshop(models=[block.brep], fixtures=list(fixtures), units=units)
    if shop.addin.hole_3x2 is None:
        pytest.skip("multi_axis is not built")
    shop.block = block
    return shop


def fillets_rims_as_arcs(body):
    """The far rim of every fillet of `body`, where it meets the face the
    hole opens in, given as a closed arc rather than a circle, as a host may
    give a rim it has split: nothing at the fillet then tells the side."""
    from adsk import _brep_model as model
    for face in body._data.faces:
        if not isinstance(face.surface, model.TorusSurface):
            continue
        outer = max((edge for edge in face.edges if isinstance(edge.curve, model.CircleCurve)),
                    key=lambda edge: edge.curve.radius)
        circle = outer.curve
        outer.curve = model.ArcCurve(circle.center, circle.normal, circle.ref, circle.radius, 0.0, 2.0 * math.pi)
    body._data.changed()
