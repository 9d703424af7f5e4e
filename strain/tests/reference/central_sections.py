#!/usr/bin/env python3
"""Central sections of known ellipsoids, computed independently of strain.

The ellipse in which the plane with unit normal n cuts x'Qx = 1 is found by
the method of Lagrange multipliers: its semi-axes are the extremes of x'Qx on
the plane, where Qu = lambda u + mu n. The two values of lambda are the
eigenvalues of the form restricted to the plane, whose trace is
tr Q - n'Qn and whose determinant is n' adj(Q) n; the direction of the long
axis (the smaller lambda) is then u = (Q - lambda I)^-1 n. When a principal
axis lies in the plane, Q - lambda I is singular and the section's axes are
that principal axis and the line across it in the plane, with their lengths
read off directly; when two lengths are equal and the long axis has their
length, Q - lambda I is singular too, and the long axis is the line in which
the plane meets their circular section.

Frame: east, north, up. A plane has a dip and a dip direction (degrees,
clockwise from north); its strike lies at dip direction - 90 and a rake is
measured from the strike towards the down-dip line, 0-180.

    python3 strain/tests/reference/central_sections.py > strain/tests/central_section_goldens.hpp
"""
import math

D = math.pi / 180.0


def vec_strike(dip_direction):
    a = (dip_direction - 90.0) * D
    return (math.sin(a), math.cos(a), 0.0)


def vec_down_dip(dip, dip_direction):
    return (math.cos(dip * D) * math.sin(dip_direction * D),
            math.cos(dip * D) * math.cos(dip_direction * D),
            -math.sin(dip * D))


def vec_normal(dip, dip_direction):
    return (math.sin(dip * D) * math.sin(dip_direction * D),
            math.sin(dip * D) * math.cos(dip_direction * D),
            math.cos(dip * D))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def matvec(m, v):
    return tuple(dot(row, v) for row in m)


def form(q, u):
    return dot(u, matvec(q, u))


def principal_axes(dip_direction, dip, rake_of_x):
    s = vec_strike(dip_direction)
    d = vec_down_dip(dip, dip_direction)
    x = tuple(math.cos(rake_of_x * D) * a + math.sin(rake_of_x * D) * b for a, b in zip(s, d))
    z = vec_normal(dip, dip_direction)
    return [x, cross(z, x), z]


def ellipsoid(lengths, axes):
    return [[sum(axes[k][r] * axes[k][c] / lengths[k] ** 2 for k in range(3)) for c in range(3)]
            for r in range(3)]


def adjugate(m):
    return [[(m[(c + 1) % 3][(r + 1) % 3] * m[(c + 2) % 3][(r + 2) % 3]
              - m[(c + 1) % 3][(r + 2) % 3] * m[(c + 2) % 3][(r + 1) % 3]) for c in range(3)] for r in range(3)]


def det(m):
    return dot(m[0], cross(m[1], m[2]))


def solve(m, b):
    """Cramer's rule."""
    dm = det(m)
    out = []
    for k in range(3):
        mk = [list(row) for row in m]
        for r in range(3):
            mk[r][k] = b[r]
        out.append(det(mk) / dm)
    return tuple(out)


def rake_of(u, dip, dip_direction):
    r = math.atan2(dot(u, vec_down_dip(dip, dip_direction)), dot(u, vec_strike(dip_direction))) / D
    r = math.fmod(r, 180.0)
    return r + 180.0 if r < 0.0 else r


def section(lengths, axes, dip, dip_direction):
    q = ellipsoid(lengths, axes)
    n = vec_normal(dip, dip_direction)
    # A principal axis in the plane: the section's axes are known at once.
    for k in range(3):
        if abs(dot(axes[k], n)) < 1e-12:
            across = cross(n, axes[k])
            other = 1.0 / math.sqrt(form(q, across))
            long_axis, long_length, short_length = (
                (axes[k], lengths[k], other) if lengths[k] >= other else (across, other, lengths[k]))
            if long_length - short_length <= 1e-12 * long_length:
                return 1.0, 0.0
            return long_length / short_length, rake_of(long_axis, dip, dip_direction)
    trace = q[0][0] + q[1][1] + q[2][2] - form(q, n)
    determinant = form(adjugate(q), n)
    half = math.sqrt(max(0.0, trace * trace / 4.0 - determinant))
    least, most = trace / 2.0 - half, trace / 2.0 + half
    if half <= 1e-12 * trace:
        return 1.0, 0.0
    # Two equal lengths whose value is the long axis of the section: the long
    # axis is where the plane meets the circle of the two, across the third.
    equal = [k for k in range(3) if abs(1.0 / lengths[k] ** 2 - least) <= 1e-12 * least]
    if len(equal) == 2:
        (third,) = [k for k in range(3) if k not in equal]
        u = cross(n, axes[third])
    else:
        u = solve([[q[r][c] - (least if r == c else 0.0) for c in range(3)] for r in range(3)], n)
    return math.sqrt(most / least), rake_of(u, dip, dip_direction)


# (what, lengths X Y Z, attitude (dip direction, dip, rake of X), planes (dip, dip direction))
CASES = [
    ("triaxial, general attitude, general planes", (3.0, 2.0, 1.0), (120.0, 40.0, 65.0),
     [(30.0, 40.0), (70.0, 200.0), (55.0, 310.0), (80.0, 120.0), (12.345678, 287.654321)]),
    ("triaxial, general attitude, horizontal and vertical planes", (3.0, 2.0, 1.0), (120.0, 40.0, 65.0),
     [(0.0, 0.0), (0.0, 180.0), (90.0, 0.0), (90.0, 75.0), (90.0, 359.5)]),
    ("triaxial, on its own principal plane and across it", (3.0, 2.0, 1.0), (120.0, 40.0, 65.0),
     [(40.0, 120.0), (50.0, 300.0)]),
    ("upright, X west: planes holding a principal axis", (2.5, 1.6, 0.7), (0.0, 0.0, 0.0),
     [(0.0, 0.0), (90.0, 0.0), (90.0, 90.0), (35.0, 0.0), (35.0, 90.0), (35.0, 270.0)]),
    ("prolate spheroid, inclined", (4.0, 1.0, 1.0), (250.0, 60.0, 20.0),
     [(60.0, 250.0), (10.0, 10.0), (85.0, 145.0)]),
    ("oblate spheroid: its circular section and others", (2.0, 2.0, 1.0), (200.0, 35.0, 10.0),
     [(35.0, 200.0), (35.0, 20.0), (75.0, 330.0)]),
    ("triaxial upright, Y north: its two circular sections", (3.0, 2.0, 1.0), (90.0, 0.0, 90.0),
     [(math.atan(math.sqrt(5.0 / 27.0)) / D, 90.0), (math.atan(math.sqrt(5.0 / 27.0)) / D, 270.0)]),
    ("sphere", (1.5, 1.5, 1.5), (0.0, 0.0, 0.0), [(45.0, 45.0)]),
]


def main():
    print("// Central sections of known ellipsoids, from")
    print("// strain/tests/reference/central_sections.py (an independent computation).")
    print("// Regenerate with:")
    print("//   python3 strain/tests/reference/central_sections.py > strain/tests/central_section_goldens.hpp")
    print("#pragma once")
    print()
    print("namespace strain::golden {")
    print()
    print("struct CentralSectionCase {")
    print("    const char* what;")
    print("    double x, y, z;                      // lengths")
    print("    double dipDirection, dip, rakeOfX;   // attitude")
    print("    double planeDip, planeDipDirection;")
    print("    double ratio, rake;")
    print("};")
    print()
    print("inline constexpr CentralSectionCase centralSections[] = {")
    for what, lengths, attitude, planes in CASES:
        axes = principal_axes(*attitude)
        for dip, dip_direction in planes:
            ratio, rake = section(lengths, axes, dip, dip_direction)
            values = list(lengths) + list(attitude) + [dip, dip_direction, ratio, rake]
            print(f'    {{"{what}", ' + ", ".join(repr(float(v)) for v in values) + "},")
    print("};")
    print()
    print("}  // namespace strain::golden")


if __name__ == "__main__":
    main()
