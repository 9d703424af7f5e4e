#!/usr/bin/env python3
"""The least chi-square ellipsoid of a few data sets, found independently of strain.

Each data set is drawn here (numpy's generator, fixed seeds) from a known
ellipsoid with noise, its values rounded to six decimals as a data file
holds them. The objective is written from its definition:

- the central section of x'Qx = 1 on a plane is the 2 x 2 form of Q on the
  plane's strike and down-dip vectors; its eigenvalues l1 < l2 give the
  ratio R^ = sqrt(l2 / l1) and the eigenvector of l1 the long axis, whose
  angle from the strike towards down-dip is the rake phi^;
- m = ln R (cos 2 phi, sin 2 phi) measured, m^ the same of the prediction;
- the parts of m - m^ along u = (cos 2 phi, sin 2 phi) and
  t = (-sin 2 phi, cos 2 phi) of the measured phi, divided by
  sigma_r = e_R / R and sigma_t = max(2 |ln R| e_phi, sigma_r), e_phi in
  radians; a stated error of 0 is 5 % of the ratio or 5 degrees.

The ellipsoid is parametrised by two log-stretches and a rotation vector
(an Euler-Rodrigues rotation), not as the program does, and minimised by
Nelder and Mead's simplex from many starts, restarted from each best point
until it no longer improves. The output is a C++ header of the data sets,
their least chi-square and the axes of that ellipsoid:

    /usr/bin/python3 strain/tests/reference/likelihood_reference.py > strain/tests/likelihood_goldens.hpp
"""
import math

import numpy as np

D = math.pi / 180.0


def strike_vector(dip_direction):
    a = (dip_direction - 90.0) * D
    return np.array([math.sin(a), math.cos(a), 0.0])


def down_dip_vector(dip, dip_direction):
    return np.array([math.cos(dip * D) * math.sin(dip_direction * D),
                     math.cos(dip * D) * math.cos(dip_direction * D),
                     -math.sin(dip * D)])


def rotation(v):
    angle = np.linalg.norm(v)
    if angle == 0.0:
        return np.eye(3)
    k = v / angle
    kx = np.array([[0.0, -k[2], k[1]], [k[2], 0.0, -k[0]], [-k[1], k[0], 0.0]])
    return np.eye(3) + math.sin(angle) * kx + (1.0 - math.cos(angle)) * kx @ kx


def quadric(p):
    """x'Qx = 1 with semi-axes exp(eta) along the rotated coordinate axes."""
    eta = np.array([p[0], p[1], -p[0] - p[1]])
    r = rotation(np.array(p[2:5]))
    return r @ np.diag(np.exp(-2.0 * eta)) @ r.T


def central_section(q, dip, dip_direction):
    s = strike_vector(dip_direction)
    d = down_dip_vector(dip, dip_direction)
    basis = np.stack([s, d], axis=1)
    form = basis.T @ q @ basis
    values, vectors = np.linalg.eigh(form)  # increasing
    ratio = math.sqrt(values[1] / values[0])
    long_axis = vectors[:, 0]
    rake = math.atan2(long_axis[1], long_axis[0]) / D % 180.0
    return ratio, rake


def parts(q, section):
    dip, dip_direction, ratio, ratio_error, rake, rake_error = section
    e_r = ratio_error if ratio_error > 0 else 0.05 * ratio
    e_phi = (rake_error if rake_error > 0 else 5.0) * D
    sigma_r = e_r / ratio
    sigma_t = max(2.0 * abs(math.log(ratio)) * e_phi, sigma_r)
    predicted_ratio, predicted_rake = central_section(q, dip, dip_direction)
    m = math.log(ratio) * np.array([math.cos(2 * rake * D), math.sin(2 * rake * D)])
    m_hat = math.log(predicted_ratio) * np.array([math.cos(2 * predicted_rake * D),
                                                  math.sin(2 * predicted_rake * D)])
    u = np.array([math.cos(2 * rake * D), math.sin(2 * rake * D)])
    t = np.array([-u[1], u[0]])
    diff = m - m_hat
    return diff @ u / sigma_r, diff @ t / sigma_t


def chi_square(p, sections):
    q = quadric(p)
    return sum(a * a + b * b for a, b in (parts(q, s) for s in sections))


def nelder_mead(f, x0, scale, iterations=4000, tolerance=1e-15):
    n = len(x0)
    simplex = [np.array(x0, dtype=float)]
    for i in range(n):
        x = np.array(x0, dtype=float)
        x[i] += scale
        simplex.append(x)
    values = [f(x) for x in simplex]
    for _ in range(iterations):
        order = np.argsort(values)
        simplex = [simplex[i] for i in order]
        values = [values[i] for i in order]
        if values[-1] - values[0] <= tolerance * (abs(values[0]) + 1e-300):
            break
        centroid = sum(simplex[:-1]) / n
        reflected = centroid + (centroid - simplex[-1])
        fr = f(reflected)
        if fr < values[0]:
            expanded = centroid + 2.0 * (centroid - simplex[-1])
            fe = f(expanded)
            if fe < fr:
                simplex[-1], values[-1] = expanded, fe
            else:
                simplex[-1], values[-1] = reflected, fr
        elif fr < values[-2]:
            simplex[-1], values[-1] = reflected, fr
        else:
            contracted = centroid + 0.5 * (simplex[-1] - centroid)
            fc = f(contracted)
            if fc < values[-1]:
                simplex[-1], values[-1] = contracted, fc
            else:
                for i in range(1, n + 1):
                    simplex[i] = simplex[0] + 0.5 * (simplex[i] - simplex[0])
                    values[i] = f(simplex[i])
    best = int(np.argmin(values))
    return simplex[best], values[best]


def minimise(sections, rng):
    f = lambda p: chi_square(p, sections)
    best_p, best_f = None, math.inf
    for _ in range(12):
        start = np.concatenate([rng.uniform(-0.6, 0.6, 2), rng.uniform(-math.pi, math.pi, 3)])
        p, v = nelder_mead(f, start, 0.3)
        if v < best_f:
            best_p, best_f = p, v
    # Restart from the best point with ever smaller simplices until it
    # stops improving.
    scale = 0.05
    while scale > 1e-9:
        p, v = nelder_mead(f, best_p, scale)
        if v < best_f - 1e-13 * best_f:
            best_p, best_f = p, v
        else:
            scale *= 0.1
    return best_p, best_f


def written(value):
    return float("%.6f" % value)


def draw_data_set(rng, lengths, attitude, planes, ratio_fraction, rake_degrees, stated):
    """Sections of random planes cut from the ellipsoid with noise."""
    dip_direction, dip, rake_of_x = attitude
    x = math.cos(rake_of_x * D) * strike_vector(dip_direction) + \
        math.sin(rake_of_x * D) * down_dip_vector(dip, dip_direction)
    z = np.array([math.sin(dip * D) * math.sin(dip_direction * D),
                  math.sin(dip * D) * math.cos(dip_direction * D), math.cos(dip * D)])
    y = np.cross(z, x)
    axes = np.stack([x, y, z], axis=1)
    q = axes @ np.diag(1.0 / np.array(lengths) ** 2) @ axes.T
    sections = []
    for _ in range(planes):
        pole = rng.normal(size=3)
        pole /= np.linalg.norm(pole)
        if pole[2] < 0:
            pole = -pole
        plane_dip = written(math.degrees(math.acos(min(1.0, pole[2]))))
        plane_dd = written(math.degrees(math.atan2(pole[0], pole[1])) % 360.0)
        ratio, rake = central_section(q, plane_dip, plane_dd)
        noisy_ratio = max(1.0, ratio * (1.0 + ratio_fraction * rng.normal()))
        noisy_rake = (rake + rake_degrees * rng.normal()) % 180.0
        ratio_error = written(ratio_fraction * ratio) if stated else 0.0
        rake_error = rake_degrees if stated else 0.0
        sections.append((plane_dip, plane_dd, written(noisy_ratio), ratio_error,
                         written(noisy_rake) % 180.0, rake_error))
    return sections


CASES = [
    # what, lengths, attitude (dip direction, dip, rake of X), planes, noise, stated errors
    ("triaxial, 10 planes", (3.0, 2.0, 1.0), (120.0, 40.0, 65.0), 10, 0.05, 5.0, True),
    ("triaxial, 5 planes", (3.0, 2.0, 1.0), (120.0, 40.0, 65.0), 5, 0.05, 5.0, True),
    ("weak and nearly oblate, 8 planes", (1.4, 1.35, 1.0), (300.0, 70.0, 10.0), 8, 0.03, 4.0, True),
    ("strong, 20 planes, errors not stated", (5.0, 2.0, 1.0), (30.0, 15.0, 140.0), 20, 0.08, 6.0, False),
]


def main():
    rng = np.random.default_rng(19)
    print("// Data sets and their least chi-square ellipsoids, from")
    print("// strain/tests/reference/likelihood_reference.py (an independent computation:")
    print("// another parametrisation, the sections by eigenvectors, a simplex search).")
    print("// Regenerate with:")
    print("//   /usr/bin/python3 strain/tests/reference/likelihood_reference.py > strain/tests/likelihood_goldens.hpp")
    print("#pragma once")
    print()
    print("#include <array>")
    print()
    print("namespace strain::golden {")
    print()
    print("struct LikelihoodCase {")
    print("    const char* what;")
    print("    int count;")
    print("    std::array<std::array<double, 6>, 20> sections;  // dip, dip direction, ratio, its error, rake, its error")
    print("    double chiSquare;                                // the least")
    print("    std::array<double, 3> stretches;                  // X, Y, Z at constant volume")
    print("    std::array<std::array<double, 3>, 3> axes;        // unit vectors of X, Y, Z (east, north, up), any sense")
    print("};")
    print()
    print("inline constexpr LikelihoodCase likelihoodCases[] = {")
    for what, lengths, attitude, planes, fraction, rake_degrees, stated in CASES:
        sections = draw_data_set(rng, lengths, attitude, planes, fraction, rake_degrees, stated)
        p, value = minimise(sections, rng)
        q = quadric(p)
        values, vectors = np.linalg.eigh(q)  # increasing: X has the smallest
        stretches = 1.0 / np.sqrt(values)
        stretches /= np.cbrt(np.prod(stretches))
        print("    {\"%s\", %d, {{" % (what, len(sections)))
        for s in sections:
            print("        {%s}," % ", ".join(repr(v) for v in s))
        print("    }}, %r, {%s}, {{" % (value, ", ".join(repr(v) for v in stretches)))
        for k in range(3):
            print("        {%s}," % ", ".join(repr(v) for v in vectors[:, k]))
        print("    }}},")
    print("};")
    print()
    print("}  // namespace strain::golden")


if __name__ == "__main__":
    main()
