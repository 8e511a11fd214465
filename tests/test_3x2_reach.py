"""The bodies of a setup's models and the reach test of the 3+2 analysis: a
hole is made only when the line in front of its mouth meets no face of the
part, of a placed part or of a fixture."""

import pytest
from every_direction import (analyse, ma, p, plate, token)  # noqa: F401  (ma: a fixture)
from simhost import parts

import adsk.core


# --- bodies of the models -------------------------------------------------

def test_bodies_of_bodies_and_occurrences(ma, session):
    design, body = plate()
    part = parts.Part("Part")
    part_body = part.box(0, 0, 0, 1, 1, 1)
    occurrence = design.root.occurrence(part, parts.translation(20, 0, 0))
    bodies = ma.get_all_bodies_from_models([body.brep, occurrence, "not a model", body.brep])
    # the proxy request is refused for a matrix: the occurrence's own bodies (proxies) are listed
    assert [token(b) for b in bodies] == [token(body.brep), token(part_body.proxy(occurrence)), token(body.brep)]
    assert ma.get_all_bodies_from_models([]) == []


def test_bodies_of_an_occurrence_whose_proxy_is_none(ma, session):
    design, _ = plate()
    part = parts.Part("Part")
    part.box(0, 0, 0, 1, 1, 1)
    occurrence = design.root.occurrence(part)
    session.fail_next("Occurrence.createForAssemblyContext", mode="falsy")
    assert ma.get_all_bodies_from_models([occurrence]) == []


# --- reach ----------------------------------------------------------------

def l_block():
    """A lower step at z = 2 under an overhang from x = 6 on, at z = 4..5."""
    design = parts.Design()
    body = design.root.prism([(0, 0), (10, 0), (10, 5), (6, 5), (6, 4), (9, 4), (9, 2), (0, 2)], 0, 8)
    return design, body


def test_reach_blocked_by_the_part_itself(ma):
    design, body = l_block()
    under = body.hole(at=(7, 3, 2), segments=[(0.5, 1.0)], bottom="flat")
    free = body.hole(at=(3, 3, 2), segments=[(0.5, 1.0)], bottom="flat")
    [record] = analyse(ma, [body.brep])
    assert token(record["all_faces"][0]) == token(free.faces[0])
    assert ma._is_hole_accessible_3x2(p(7, 3, 2), (0.0, 0.0, 1.0), [body.brep]) is False
    # sideways out of the same spot the way is free
    assert ma._is_hole_accessible_3x2(p(7, 3, 2.5), (-1.0, 0.0, 0.0), [body.brep]) is True
    assert under.faces


@pytest.mark.parametrize("where, blocks", [((10.5, 2.5, 0.5), True), ((2.5, 2.5, 5), False)])
def test_reach_of_a_side_hole_blocked_by_a_fixture(ma, where, blocks):
    _, body = plate()
    hole = body.hole(at=(3, 1), face="right", segments=[(0.5, 1.0)], bottom="flat")
    clamp = parts.Part("Clamp")
    clamp.box(0, 0, 0, 1, 1, 1)
    fixture = parts.Part("Fixtures").occurrence(clamp, parts.translation(*where))
    records = analyse(ma, [body.brep], obstacles=[fixture])
    assert (records is None) is blocks
    if not blocks:
        assert records[0]["entry_direction"] == (1.0, 0.0, 0.0) and token(records[0]["all_faces"][0]) == \
            token(hole.faces[0])


def test_reach_blocked_by_a_nested_occurrence(ma):
    _, body = plate()
    body.hole(at=(3, 3), face="top", segments=[(0.5, 1.0)], bottom="flat")
    jaw = parts.Part("Jaw")
    jaw.box(0, 0, 0, 1, 1, 1)
    vice = parts.Part("Vice")
    vice.occurrence(jaw, parts.translation(2.5, 2.5, 3))          # the vice's child holds the jaw
    fixture = parts.Part("Fixtures").occurrence(vice)
    assert analyse(ma, [body.brep], obstacles=[fixture]) is None
    assert analyse(ma, [body.brep], obstacles=[]) is not None
    assert ma._is_hole_accessible_3x2(p(3, 3, 2), (0, 0, 1), [body.brep], fixture.childOccurrences) is False


def test_reach_of_a_part_placed_by_an_occurrence(ma):
    design = parts.Design()
    part = parts.Part("Part")
    body = part.box(0, 0, 0, 10, 8, 2)
    body.hole(at=(3, 3), face="top", segments=[(0.5, 1.0)], bottom="flat")
    body.hole(at=(7, 3), face="top", segments=[(0.5, 1.0)], bottom="flat")
    part.box(6, 2, 4, 8, 4, 5, name="Bridge")                     # over the second hole, same part
    occurrence = design.root.occurrence(part, parts.placement(parts.rotation(90, (1, 0, 0)),
                                                              parts.translation(0, 0, 10)))
    [record] = analyse(ma, [occurrence])
    assert record["entry_direction"] == (0.0, -1.0, 0.0)         # the part's +Z turned to -Y
    assert record["all_faces"][0].assemblyContext is not None


def test_what_every_hole_shares_is_asked_once(ma, session):
    # the design the rays search, each fixture's component and placement,
    # and the direction of each line, cannot change during one analysis
    shared = ["BRepBody.parentComponent", "Component.parentDesign", "Design.rootComponent", "Occurrence.component",
              "Occurrence.transform", "Matrix3D.getCell", "ObjectCollection.create", "Vector3D.create"]
    ui = adsk.core.Application.get().userInterface

    def asked(holes):
        design = parts.Design()
        body = design.root.box(0, 0, 0, 2 * holes + 2, 4, 2, name="Plate")
        for i in range(holes):
            body.hole(at=(2 + 2 * i, 1), face="top", segments=[(0.5, 1.0)], bottom="flat")
            body.hole(at=(2 + 2 * i, 1), face="front", segments=[(0.5, 1.0)], bottom="flat")
        clamp = parts.Part("Clamp")
        clamp.box(0, 0, 0, 1, 1, 1)
        fixture = parts.Part("Fixtures").occurrence(clamp, parts.translation(-5, -5, 0))
        before = dict(session.host.calls)
        assert len(analyse(ma, [body.brep], obstacles=[fixture], ui=ui)) == 2 * holes
        return {m: session.host.calls[m] - before.get(m, 0) for m in shared}

    few, many = asked(2), asked(6)
    assert few == many and all(few.values())


def test_a_reach_test_that_cannot_be_made_counts_as_open(ma, session):
    _, body = plate()
    assert ma._is_hole_accessible_3x2(p(3, 3, 2), (0.0, 1.0), [body.brep]) is True
    assert ma._is_hole_accessible_3x2(p(3, 3, 2), (0.0, 0.0, 1.0, 0.0), [body.brep]) is True
    session.fail_next("Component.findBRepUsingRay")
    assert ma._is_hole_accessible_3x2(p(5, 4, 1), (0, 0, 1), [body.brep]) is True
    assert ma._is_hole_accessible_3x2(p(5, 4, 1), (0, 0, 1), [body.brep]) is False
    assert ma._is_hole_accessible_3x2(p(5, 4, 3), (0, 0, 1), [], None) is True
    assert ma._is_hole_accessible_3x2(p(5, 4, 3), (0, 0, 1), [body.brep], ["not a target"]) is True
