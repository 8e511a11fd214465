"""Plain-tuple vector and matrix arithmetic for the simulated host's geometry.

The simulator's own code works on these tuples so that it never touches the
public (counted) members of its API objects. Vectors and points are 3-tuples;
matrices are 16-tuples in row-major order acting on column vectors, so the
translation sits in cells (0,3), (1,3), (2,3) as in the host's Matrix3D.
"""

import math

IDENTITY = (1.0, 0.0, 0.0, 0.0,
            0.0, 1.0, 0.0, 0.0,
            0.0, 0.0, 1.0, 0.0,
            0.0, 0.0, 0.0, 1.0)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1],
            a[2] * b[0] - a[0] * b[2],
            a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def unit(a):
    n = length(a)
    if n == 0.0:
        raise ValueError("zero-length vector has no direction")
    return (a[0] / n, a[1] / n, a[2] / n)


def perpendicular(a):
    """A unit vector perpendicular to the unit vector `a`."""
    helper = (1.0, 0.0, 0.0) if abs(a[0]) < 0.9 else (0.0, 1.0, 0.0)
    return unit(cross(a, helper))


def angle_between(a, b):
    na, nb = length(a), length(b)
    if na == 0.0 or nb == 0.0:
        return 0.0
    c = max(-1.0, min(1.0, dot(a, b) / (na * nb)))
    return math.acos(c)


def mat_mul(a, b):
    """a * b: the transform that applies b first, then a."""
    return tuple(sum(a[4 * r + k] * b[4 * k + c] for k in range(4))
                 for r in range(4) for c in range(4))


def mat_point(m, p):
    return (m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3],
            m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7],
            m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11])


def mat_vector(m, v):
    return (m[0] * v[0] + m[1] * v[1] + m[2] * v[2],
            m[4] * v[0] + m[5] * v[1] + m[6] * v[2],
            m[8] * v[0] + m[9] * v[1] + m[10] * v[2])


def mat_inverse(m):
    """Gauss-Jordan inverse with partial pivoting; None when singular."""
    rows = [list(m[4 * r:4 * r + 4]) + [1.0 if r == c else 0.0 for c in range(4)]
            for r in range(4)]
    for col in range(4):
        pivot = max(range(col, 4), key=lambda r: abs(rows[r][col]))
        if abs(rows[pivot][col]) < 1e-14:
            return None
        rows[col], rows[pivot] = rows[pivot], rows[col]
        p = rows[col][col]
        rows[col] = [x / p for x in rows[col]]
        for r in range(4):
            if r != col and rows[r][col] != 0.0:
                f = rows[r][col]
                rows[r] = [x - f * y for x, y in zip(rows[r], rows[col])]
    return tuple(rows[r][4 + c] for r in range(4) for c in range(4))


def mat_from_frame(origin, x_axis, y_axis, z_axis):
    """The matrix whose columns are the axes and the origin."""
    return (x_axis[0], y_axis[0], z_axis[0], origin[0],
            x_axis[1], y_axis[1], z_axis[1], origin[1],
            x_axis[2], y_axis[2], z_axis[2], origin[2],
            0.0, 0.0, 0.0, 1.0)


def mat_frame(m):
    """(origin, x axis, y axis, z axis): the matrix's columns."""
    return ((m[3], m[7], m[11]), (m[0], m[4], m[8]),
            (m[1], m[5], m[9]), (m[2], m[6], m[10]))


def mat_translation(t):
    return mat_from_frame(t, (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0))


def mat_rotation(angle, axis, origin=(0.0, 0.0, 0.0)):
    """Rotation by `angle` radians about the line through `origin` along `axis`."""
    x, y, z = unit(axis)
    c, s = math.cos(angle), math.sin(angle)
    t = 1.0 - c
    r = (t * x * x + c, t * x * y - s * z, t * x * z + s * y,
         t * x * y + s * z, t * y * y + c, t * y * z - s * x,
         t * x * z - s * y, t * y * z + s * x, t * z * z + c)
    moved = (r[0] * origin[0] + r[1] * origin[1] + r[2] * origin[2],
             r[3] * origin[0] + r[4] * origin[1] + r[5] * origin[2],
             r[6] * origin[0] + r[7] * origin[1] + r[8] * origin[2])
    tx, ty, tz = sub(origin, moved)
    return (r[0], r[1], r[2], tx,
            r[3], r[4], r[5], ty,
            r[6], r[7], r[8], tz,
            0.0, 0.0, 0.0, 1.0)
