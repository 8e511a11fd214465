"""Ray casting against the simulated host's B-rep data.

Each body keeps a bounding-volume tree over its faces' boxes, built on the
first cast after the body last changed, so a cast visits only the faces whose
boxes the ray crosses. A component searches its own bodies and, through each
occurrence's inverse transform, the bodies of its occurrences, all in its own
coordinates. A ray meets a face at parameter t >= -tol: a ray that starts on
a face hits that face.
"""

import math

from . import _brep_math as bm

_LEAF_SIZE = 4


class _Node:
    __slots__ = ("lo", "hi", "faces", "left", "right")


def _build(entries):
    """entries: [(lo, hi, centre, face)] -> the root _Node."""
    node = _Node()
    node.lo = tuple(min(e[0][k] for e in entries) for k in range(3))
    node.hi = tuple(max(e[1][k] for e in entries) for k in range(3))
    if len(entries) <= _LEAF_SIZE:
        node.faces, node.left, node.right = [e[3] for e in entries], None, None
        return node
    spread = [max(e[2][k] for e in entries) - min(e[2][k] for e in entries) for k in range(3)]
    axis = spread.index(max(spread))
    entries = sorted(entries, key=lambda e: e[2][axis])
    half = len(entries) // 2
    node.faces = None
    node.left, node.right = _build(entries[:half]), _build(entries[half:])
    return node


def _body_tree(body):
    if body.index is None:
        entries = []
        for face in body.faces:
            lo, hi = face.box()
            entries.append((lo, hi, bm.scale(bm.add(lo, hi), 0.5), face))
        body.index = _build(entries) if entries else False
    return body.index


def _ray_meets_box(p, d, lo, hi, tol):
    """Whether the ray comes within `tol` of the box at some t >= -tol."""
    t_near, t_far = -tol, math.inf
    for k in range(3):
        low, high = lo[k] - tol, hi[k] + tol
        if d[k] == 0.0:
            if p[k] < low or p[k] > high:
                return False
            continue
        t0, t1 = (low - p[k]) / d[k], (high - p[k]) / d[k]
        if t0 > t1:
            t0, t1 = t1, t0
        t_near, t_far = max(t_near, t0), min(t_far, t1)
        if t_near > t_far:
            return False
    return True


def body_hits(body, p, d, tol):
    """[(t, face)] for every face of the body that the ray meets."""
    tree = _body_tree(body)
    hits = []
    stack = [tree] if tree else []
    while stack:
        node = stack.pop()
        if not _ray_meets_box(p, d, node.lo, node.hi, tol):
            continue
        if node.faces is None:
            stack.extend((node.right, node.left))
            continue
        for face in node.faces:
            t = face.intersect(p, d, tol)
            if t is not None:
                hits.append((t, face))
    return hits


def component_hits(component, p, d, tol, visible_only, path=()):
    """[(t, face, path)] sorted by t, for the component's bodies and, below
    it, its occurrences' bodies; `path` leads from `component` to the face's
    body's occurrence. Affine transforms keep t comparable across levels."""
    hits = [(t, face, path) for body in component.bodies if body.visible or not visible_only
            for t, face in body_hits(body, p, d, tol)]
    for occurrence in component.occurrences:
        if visible_only and not occurrence.visible:
            continue
        inverse = bm.mat_inverse(occurrence.transform)
        hits.extend(component_hits(occurrence.component, bm.mat_point(inverse, p),
                                   bm.mat_vector(inverse, d), tol, visible_only,
                                   path + (occurrence,)))
    hits.sort(key=lambda hit: hit[0])
    return hits


def hit_point(p, d, t):
    return bm.add(p, bm.scale(d, t))

