"""A part run as a user runs it, along the setup's axis and in 3+2, its
operations read as a machinist compares them: each operation's faces by
where they stand in the design (tests/compared_runs.py), so that a part
built as bodies of the root and the same part placed as a component, or
the two modes' work on the holes that open toward the setup's top, can be
held side by side."""

from compared_runs import Run, along_setup_axis, differences, told
from generated_parts import face_place

EVERY_FAMILY = ("drilling", "thread_cut", "tapping", "bore", "chamfer")
FILL = dict(chamfer="10")


def run(workshop, mode, build="root", families=EVERY_FAMILY, fill=None, **options):
    """One run of a workshop made by `workshop(**options)`: `families`
    ticked (the chamfer tool typed with it), the dialog's values `fill`
    typed (FILL by default), in 3+2 when `mode` is "3+2"."""
    shop = workshop(**options)
    if mode == "3+2" and shop.addin.hole_3x2 is None:
        import pytest
        pytest.skip("multi_axis is not built")
    shown = len(shop.session.message_boxes)
    if fill is None:
        fill = FILL if "chamfer" in families else {}
    shop.run(*families, every_direction=mode == "3+2", **fill)
    lines = tuple(line for text, _ in shop.session.message_boxes[shown:] for line in text.split("\n"))
    assert shop.session.handler_errors == []
    return Run(mode, build, tuple(shop.session.work(shop.doc, selected=face_place)), lines)


def same_work(first, second):
    """The differences of two runs as sentences (none when they agree)."""
    return [told(d, first.name, second.name, {}) for d in differences(first, second)]


def modes_agree(workshop, **options):
    """The run along the setup's axis and the 3+2 run's work along it, and
    the differences between them."""
    axis, tilted = run(workshop, "axis", **options), run(workshop, "3+2", **options)
    return axis, same_work(axis, along_setup_axis(tilted))


def work_of(run_, name):
    """The operations of that name: (tip through, sorted face places)."""
    return sorted((op.parameters.get("drillTipThroughBottom"), sorted(face for face in
                   op.parameters.get("holeFaces", ()) + op.parameters.get("circularFaces", ())))
                  for op in run_.work if op.name == name)
