#!/usr/bin/env python3
"""strain fit's report of a data file, computed independently of strain.

The fitted quadric is the legacy fit of core/tests/reference/analysis_reference.py
(written apart from the C++ code, bit for bit sectfit's tensor); everything
strain reads from it is worked out here afresh with numpy, from the
conventions strain documents (man strain, "strain fit"):

- the principal stretches are the semi-axes 1/sqrt(lambda) of the quadric
  x'Qx = 1 (lambda its eigenvalues), X >= Y >= Z, scaled to X Y Z = 1;
- an axis is a line pointing down: trend clockwise from north, 0-360,
  plunge 0-90 below the horizontal; (east, north, up) its unit vector;
- the principal plane holds X and Y, its pole is Z: dip direction the trend
  of its upward normal's horizontal part, dip the normal's angle from the
  vertical, strike = dip direction - 90 (right-hand rule); the rake of X is
  measured in the plane from the strike towards the down-dip line, 0-180;
- the shape: Rxy = X/Y, Ryz = Y/Z, Rxz = X/Z, Flinn's k = (Rxy - 1)/(Ryz - 1),
  Lode's nu = (2 ln Y - ln X - ln Z)/(ln X - ln Z), the octahedral shear
  strain sqrt((ex - ey)^2 + (ey - ez)^2 + (ez - ex)^2)/sqrt(3) and Jelinek's
  P' = exp(sqrt(2 (ex^2 + ey^2 + ez^2))) of the logarithmic stretches;
- each section's predicted ellipse is the form restricted to its plane (a
  2 x 2 eigenproblem in the strike and down-dip directions): the ratio
  sqrt(lambda_max/lambda_min), the rake of the long axis; the residuals are
  measured - predicted, the rake's reduced to (-90, 90];
- the misfit's parts: the log-shapes m = ln R (cos 2 rake, sin 2 rake) of
  the measured and of the predicted section differ by a vector whose part
  along u = (cos 2 rake, sin 2 rake) of the measured rake is divided by
  sigma_r = e_R / R and whose part along t = (-sin 2 rake, cos 2 rake) by
  sigma_t = max(2 |ln R| e_rake [radians], sigma_r); an error of 0 is taken
  as 5 % of the ratio or 5 degrees; the parts are given where the section
  states both errors, the flags (a part above 3) and chi-square (the sum of
  all squared parts, 2N - 5 degrees of freedom) with its p-value (the upper
  tail of the chi-square distribution, from the regularised incomplete
  gamma function) where every section does; the RMS of the fit equations'
  residuals 1 - a'tensor.

This is the report of `strain fit --method legacy`, whose fit is sectfit's.

It writes the expected text, CSV and JSON of `strain fit` into a directory:

    /usr/bin/python3 strain/tests/reference/fit_reference.py examples/data_for.sfd strain/tests/expected

(its report is that of `strain fit --method legacy`).

The text is rounded as the report rounds it and compared byte for byte;
the CSV and JSON hold every number as Python's shortest repr of the value
found here, and the test compares those within a tolerance, since numpy's
eigenvectors need not agree with strain's to the last bit.
"""
import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "core", "tests", "reference"))
import analysis_reference as legacy  # noqa: E402

FLAG_LIMIT = 3.0


def read_data_file(path):
    """The data sets of a sectional data file whose every value has a decimal
    point, as rows (dip, dip direction, ratio, ratio error, rake, rake error)
    with the line each begins on."""
    with open(path) as f:
        lines = f.read().splitlines()
    sets = []
    count = int(lines[0])
    at = 1
    for _ in range(count):
        n = int(lines[at])
        begin = at + 1
        rows = [tuple(float(v) for v in lines[at + 1 + i].split()) for i in range(n)]
        sets.append({"line": begin, "sections": rows, "lines": [begin + 1 + i for i in range(n)]})
        at += 1 + n
    return sets


def downward(v):
    v = np.asarray(v, dtype=float)
    v = v / np.linalg.norm(v)
    if v[2] > 0.0 or (v[2] == 0.0 and math.atan2(v[0], v[1]) < 0.0):
        v = -v
    return v


def degrees_mod(a, m):
    a = math.fmod(a, m)
    return a + m if a < 0.0 else a


def trend_plunge(v):
    return degrees_mod(math.degrees(math.atan2(v[0], v[1])), 360.0), math.degrees(math.asin(-v[2]))


def plane_of_pole(pole):
    n = np.asarray(pole, dtype=float)
    n = n / np.linalg.norm(n)
    if n[2] < 0.0:
        n = -n
    dip = math.degrees(math.acos(min(1.0, n[2])))
    dip_direction = degrees_mod(math.degrees(math.atan2(n[0], n[1])), 360.0)
    return degrees_mod(dip_direction - 90.0, 360.0), dip_direction, dip


def strike_and_down_dip(dip, dip_direction):
    s = math.radians(dip_direction - 90.0)
    d, a = math.radians(dip), math.radians(dip_direction)
    return (np.array([math.sin(s), math.cos(s), 0.0]),
            np.array([math.cos(d) * math.sin(a), math.cos(d) * math.cos(a), -math.sin(d)]))


def rake_in_plane(line, dip, dip_direction):
    s, d = strike_and_down_dip(dip, dip_direction)
    return degrees_mod(math.degrees(math.atan2(float(line @ d), float(line @ s))), 180.0)


def axial_difference(d):
    d = math.fmod(d, 180.0)
    if d > 90.0:
        d -= 180.0
    if d <= -90.0:
        d += 180.0
    return d


def predicted_section(q, dip, dip_direction):
    s, d = strike_and_down_dip(dip, dip_direction)
    m = np.array([[s @ q @ s, s @ q @ d], [d @ q @ s, d @ q @ d]])
    lam, vec = np.linalg.eigh(m)  # ascending: the first is the long axis
    u = vec[:, 0]
    return math.sqrt(lam[1] / lam[0]), degrees_mod(math.degrees(math.atan2(u[1], u[0])), 180.0)


def upper_gamma_regularised(a, x):
    """Q(a, x) = Gamma(a, x) / Gamma(a): the series of P below a + 1, the
    continued fraction (Lentz) above."""
    if x <= 0.0:
        return 1.0
    front = math.exp(-x + a * math.log(x) - math.lgamma(a))
    if x < a + 1.0:
        term = total = 1.0 / a
        n = a
        while abs(term) > 1e-17 * abs(total):
            n += 1.0
            term *= x / n
            total += term
        return 1.0 - front * total
    tiny = 1e-300
    b = x + 1.0 - a
    c = 1.0 / tiny
    d = 1.0 / b
    h = d
    i = 1
    while True:
        an = -i * (i - a)
        b += 2.0
        d = an * d + b
        d = tiny if abs(d) < tiny else d
        c = b + an / c
        c = tiny if abs(c) < tiny else c
        d = 1.0 / d
        delta = d * c
        h *= delta
        i += 1
        if abs(delta - 1.0) < 1e-16:
            return front * h


def misfit_parts(row, p_ratio, p_rake):
    """The ratio and rake parts of the section's misfit, and whether it
    states both its errors."""
    _, _, ratio, ratio_error, rake, rake_error = row
    e_r = ratio_error if ratio_error > 0.0 else 0.05 * ratio
    e_phi = math.radians(rake_error if rake_error > 0.0 else 5.0)
    sigma_r = e_r / ratio
    sigma_t = max(2.0 * abs(math.log(ratio)) * e_phi, sigma_r)
    u = np.array([math.cos(math.radians(2 * rake)), math.sin(math.radians(2 * rake))])
    t = np.array([-u[1], u[0]])
    m = math.log(ratio) * u
    m_hat = math.log(p_ratio) * np.array([math.cos(math.radians(2 * p_rake)), math.sin(math.radians(2 * p_rake))])
    return float((m - m_hat) @ u) / sigma_r, float((m - m_hat) @ t) / sigma_t, ratio_error > 0 and rake_error > 0


def shape_of(x, y, z):
    ex, ey, ez = math.log(x), math.log(y), math.log(z)
    return {
        "Rxy": x / y, "Ryz": y / z, "Rxz": x / z,
        "flinnK": (x / y - 1.0) / (y / z - 1.0),
        "lode": (2.0 * ey - ex - ez) / (ex - ez),
        "octahedralShearStrain": math.sqrt((ex - ey) ** 2 + (ey - ez) ** 2 + (ez - ex) ** 2) / math.sqrt(3.0),
        "jelinekP": math.exp(math.sqrt(2.0 * (ex * ex + ey * ey + ez * ez))),
    }


def analyse(data_set):
    rows = data_set["sections"]
    n = len(rows)
    d = legacy.convert_angles(rows)
    tensor, _ = legacy.fit_ellipsoid(n, d["dip_rad"], d["dip_dir_angle_rad"], d["rake_angle_rad"], d["ratio"])
    old = legacy.principal_axes(tensor)
    q = np.array(legacy.quadric_matrix(tensor))
    lam, vec = np.linalg.eigh(q)  # ascending eigenvalues: descending semi-axes
    lengths = 1.0 / np.sqrt(lam)
    scale = np.cbrt(np.prod(lengths))
    axes = []
    for k in range(3):
        v = downward(vec[:, k])
        trend, plunge = trend_plunge(v)
        axes.append({"length": lengths[k] / scale, "trend": trend, "plunge": plunge, "cosines": list(v)})
    strike, dip_direction, dip = plane_of_pole(vec[:, 2])
    rake = rake_in_plane(np.array(axes[0]["cosines"]), dip, dip_direction)
    shape = shape_of(*(a["length"] for a in axes))

    misfits = []
    chi = 0.0
    stated = all(row[3] > 0.0 and row[5] > 0.0 for row in rows)
    for row in rows:
        (s_dip, s_dd, ratio, ratio_error, s_rake, rake_error) = row
        p_ratio, p_rake = predicted_section(q, s_dip, s_dd)
        m = {"predictedRatio": p_ratio, "predictedRake": p_rake, "ratioResidual": ratio - p_ratio,
             "rakeResidual": axial_difference(s_rake - p_rake)}
        u, t, own = misfit_parts(row, p_ratio, p_rake)
        m["ratioNormalised"] = u if own else None
        m["rakeNormalised"] = t if own else None
        m["flagged"] = (abs(u) > FLAG_LIMIT or abs(t) > FLAG_LIMIT) if stated else None
        chi += u * u + t * t
        misfits.append(m)
    p_value = upper_gamma_regularised((2 * n - 5) / 2.0, chi / 2.0) if stated else None

    frames = legacy.section_frames(n, d["dip_rad"], d["dip_dir_angle_rad"], d["rake_angle_rad"])
    scales = legacy.relative_scales(d["ratio"], d["dip_rad"], d["rake_angle_rad"], d["dip_dir_angle_rad"], n)
    design = np.array(legacy.build_design_matrix(n, frames, d["ratio"], legacy.short_axes(scales, n)))
    residuals = 1.0 - design @ np.array(tensor)
    return {
        "axes": axes, "strike": strike, "dipDirection": dip_direction, "dip": dip, "rake": rake, "shape": shape,
        "misfit": misfits, "chiSquare": chi if stated else None, "pValue": p_value, "dof": 2 * n - 5,
        "rms": math.sqrt(float(residuals @ residuals) / (2 * n)), "tensor": list(tensor), "legacy": old,
    }


# --- the report formats ------------------------------------------------------

def fixed(v, decimals):
    if v is None:
        return "-"
    text = "%.*f" % (decimals, v)
    if text.startswith("-") and text.strip("-0.") == "":
        text = text[1:]
    return text


def text_report(file, k, data_set, r):
    rows = data_set["sections"]
    out = "%s: data set %d (line %d): %d sections, analysed\n" % (file, k, data_set["line"], len(rows))
    out += "  axis  stretch   trend  plunge     east    north       up\n"
    for name, a in zip("XYZ", r["axes"]):
        out += "  %-4s%9s%8s%8s%9s%9s%9s\n" % (name, fixed(a["length"], 4), fixed(a["trend"], 1),
                                              fixed(a["plunge"], 1), fixed(a["cosines"][0], 4),
                                              fixed(a["cosines"][1], 4), fixed(a["cosines"][2], 4))
    out += "  principal plane: strike %s, dip direction %s, dip %s; rake of X %s\n" % (
        fixed(r["strike"], 1), fixed(r["dipDirection"], 1), fixed(r["dip"], 1), fixed(r["rake"], 1))
    s = r["shape"]
    out += ("  shape: Rxy %s, Ryz %s, Rxz %s, Flinn k %s, Lode %s, octahedral shear strain %s, Jelinek P' %s\n"
            % tuple(fixed(s[key], 3) for key in ("Rxy", "Ryz", "Rxz", "flinnK", "lode", "octahedralShearStrain",
                                                  "jelinekP")))
    chi = ("- (errors not all stated: the defaults ratio 5 %, rake 5 degrees taken)" if r["chiSquare"] is None
           else fixed(r["chiSquare"], 2))
    p = "" if r["pValue"] is None else ", p-value " + fixed(r["pValue"], 3)
    out += ("  fit: sectfit's (legacy); chi-square %s with %d degrees of freedom%s; RMS equation residual of sectfit's "
            "fit %.2g\n" % (chi, r["dof"], p, r["rms"]))
    out += "  section   ratio  predicted  residual    rake  predicted  residual\n"
    for i, (row, m) in enumerate(zip(rows, r["misfit"])):
        out += "  %7d%8s%11s%10s%8s%11s%10s%s\n" % (
            i + 1, fixed(row[2], 3), fixed(m["predictedRatio"], 3), fixed(m["ratioResidual"], 3),
            fixed(row[4], 1), fixed(m["predictedRake"], 1), fixed(m["rakeResidual"], 1),
            "  *" if m["flagged"] else "")
    if any(m["flagged"] for m in r["misfit"]):
        out += "  * a part of the misfit more than 3 times its standard error\n"
    return out + "\n"


CSV_HEADER = ("file,set,sections,status,reason,X,Y,Z,X_trend,X_plunge,Y_trend,Y_plunge,Z_trend,Z_plunge,strike,"
              "dip_direction,dip,rake,Rxy,Ryz,Rxz,flinn_k,lode,octahedral_shear_strain,jelinek_p,chi_square,dof,p_value,"
              "method,iterations,warnings")


def csv_row(file, k, data_set, r):
    values = [a["length"] for a in r["axes"]]
    for a in r["axes"]:
        values += [a["trend"], a["plunge"]]
    values += [r["strike"], r["dipDirection"], r["dip"], r["rake"]]
    values += [r["shape"][key] for key in ("Rxy", "Ryz", "Rxz", "flinnK", "lode", "octahedralShearStrain",
                                           "jelinekP")]
    values += [r["chiSquare"]]
    cells = [file, str(k), str(len(data_set["sections"])), "analysed", ""]
    cells += ["" if v is None else repr(float(v)) for v in values] + [str(r["dof"])]
    cells += ["" if r["pValue"] is None else repr(float(r["pValue"])), "legacy", "", ""]
    return ",".join(cells)


def json_data_set(file, k, data_set, r):
    sections = []
    for line, row, m in zip(data_set["lines"], data_set["sections"], r["misfit"]):
        sections.append({"line": line, "dip": row[0], "dipDirection": row[1], "ratio": row[2],
                         "ratioError": row[3], "rake": row[4], "rakeError": row[5], "misfit": m})
    old = r["legacy"]
    return {
        "file": file, "set": k, "label": None, "line": data_set["line"], "sections": sections,
        "status": "analysed", "reason": None, "warnings": [],
        "axes": {name: {"length": a["length"], "trend": a["trend"], "plunge": a["plunge"],
                        "cosines": [float(c) for c in a["cosines"]]} for name, a in zip("XYZ", r["axes"])},
        "principalPlane": {"strike": r["strike"], "dipDirection": r["dipDirection"], "dip": r["dip"]},
        "rake": r["rake"],
        "shape": r["shape"],
        "fit": {"method": "legacy", "iterations": None,
                "defaultErrors": None if r["chiSquare"] is not None else {"ratio": 0.05, "rake": 5},
                "chiSquare": r["chiSquare"], "degreesOfFreedom": r["dof"], "pValue": r["pValue"],
                "rmsEquationResidual": r["rms"]},
        "errors": None,
        "legacy": {"relativeLengths": list(old["axis_length"]),
                   "directionCosines": [list(row) for row in old["direction_cosine"]],
                   "strike": old["strike"], "dip": old["dip"], "rake": old["rake"],
                   "errorPlus": [0.0] * 5, "errorMinus": [0.0] * 5},
        "tensor": r["tensor"],
    }


def main():
    path, out = sys.argv[1], sys.argv[2]
    file = os.path.relpath(path, os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    sets = read_data_file(path)
    results = [analyse(s) for s in sets]
    text = "".join(text_report(file, k + 1, s, r) for k, (s, r) in enumerate(zip(sets, results)))
    csv = CSV_HEADER + "\n" + "".join(csv_row(file, k + 1, s, r) + "\n" for k, (s, r) in enumerate(zip(sets, results)))
    document = {"format": "sectional-strain/1",
                "dataSets": [json_data_set(file, k + 1, s, r) for k, (s, r) in enumerate(zip(sets, results))]}
    name = os.path.splitext(os.path.basename(path))[0]
    with open(os.path.join(out, name + ".txt"), "w") as f:
        f.write(text)
    with open(os.path.join(out, name + ".csv"), "w") as f:
        f.write(csv)
    with open(os.path.join(out, name + ".json"), "w") as f:
        f.write(json.dumps(document, indent=2) + "\n")


if __name__ == "__main__":
    main()
