"""Prints the golden tables of core/tests/golden_test.cpp as a C++ header.

    python3 core/tests/reference/print_goldens.py > core/tests/golden_tables.hpp

Every expected value comes from analysis_reference.py, never from the C++
program, and is printed as a hexadecimal floating-point literal, so that the
test compares the program's doubles with the reference bit for bit.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import analysis_reference as ref  # noqa: E402

COMMAND = "python3 core/tests/reference/print_goldens.py > core/tests/golden_tables.hpp"

# The data sets: a C++ name, what the set exercises, and its sections as a
# data file holds them (dip, dip direction, axial ratio, ratio error, rake,
# rake error, six decimals each). The sections of the consistent sets are
# cut from known ellipsoids; the measured ones are such sections with the
# ratio and rake moved by a few percent and degrees and rounded to two and
# one decimals, as measurements are written.
DATA_SETS = [
    ("consistentFourPlanesWithoutErrors",
     "Four sections cut from the ellipsoid 3 : 2 : 1 (strike 35, dip 25, rake 60); "
     "all errors 0, so every trial reproduces the fit up to the rounding of the correction.",
     [
         "30.000000  40.000000 2.151307 0.000000 135.910162 0.000000",
         "70.000000 200.000000 2.530331 0.000000  24.898171 0.000000",
         "55.000000 310.000000 2.174509 0.000000 178.698200 0.000000",
         "80.000000 120.000000 1.785905 0.000000   0.863078 0.000000",
     ]),
    ("squareSystemOfThreePlanes",
     "Three measured sections: six equations for six coefficients, the square system.",
     [
         "20.000000  10.000000 1.810000 0.100000  23.300000 5.000000",
         "65.000000 135.000000 1.600000 0.100000 130.700000 5.000000",
         "85.000000 250.000000 2.010000 0.100000  24.400000 5.000000",
     ]),
    ("fourMeasuredPlanes",
     "Four measured sections with errors. The squares of the long axis' components sum "
     "to exactly 1.0 only in the program's order, so a length summed in another order "
     "changes the rake.",
     [
         "35.000000 265.000000 1.620000 0.100000  52.900000 3.000000",
         "10.000000 339.000000 1.350000 0.080000 117.900000 4.000000",
         "62.000000 282.000000 2.990000 0.200000 151.200000 2.500000",
         "42.000000 161.000000 2.560000 0.150000  92.300000 5.000000",
     ]),
    ("sevenMeasuredPlanes",
     "Seven measured sections of an ellipsoid striking 178.5: an overdetermined fit whose "
     "pole comes out pointing downwards.",
     [
         "15.000000 300.000000 1.790000 0.150000 142.100000 4.000000",
         "40.000000  20.000000 2.320000 0.150000  55.400000 4.000000",
         "75.000000  95.000000 1.710000 0.150000 165.100000 4.000000",
         "60.000000 170.000000 3.600000 0.150000 120.600000 4.000000",
         "88.000000 230.000000 2.080000 0.150000 120.900000 4.000000",
         "35.000000 260.000000 1.330000 0.150000  36.500000 4.000000",
         "52.000000 340.000000 2.410000 0.150000  75.900000 4.000000",
     ]),
    ("twentyMeasuredPlanesFillTheArrays",
     "Twenty measured sections with errors of their own each: 40 equations fill the "
     "design and solution matrices; 3200 trials.",
     [
         "37.000000  41.000000 1.730000 0.050000 132.600000 2.000000",
         "27.000000 356.000000 1.180000 0.150000  14.300000 5.000000",
         "10.000000 223.000000 1.810000 0.240000 160.000000 3.500000",
         "37.000000 237.000000 1.830000 0.290000 157.000000 1.000000",
         "33.000000 248.000000 1.780000 0.260000 150.400000 2.500000",
         "47.000000 233.000000 1.930000 0.270000 160.000000 1.200000",
         "81.000000 209.000000 1.810000 0.290000   5.000000 6.300000",
         "17.000000  23.000000 1.590000 0.300000 169.800000 5.100000",
         "84.000000 175.000000 2.450000 0.090000  30.500000 7.800000",
         "21.000000 340.000000 1.280000 0.160000  44.600000 1.600000",
         "54.000000 262.000000 1.750000 0.200000 141.900000 4.500000",
         "79.000000 103.000000 1.830000 0.170000  51.700000 2.100000",
         "35.000000 315.000000 1.300000 0.080000 104.400000 5.100000",
         "16.000000 274.000000 1.640000 0.160000 117.800000 1.900000",
         "13.000000 248.000000 1.800000 0.160000 138.600000 6.100000",
         "64.000000 341.000000 1.630000 0.230000 134.900000 4.300000",
         "76.000000 181.000000 2.440000 0.150000  24.200000 3.500000",
         "22.000000  54.000000 1.840000 0.110000 130.000000 2.400000",
         "49.000000 183.000000 2.520000 0.160000  19.900000 1.800000",
         "11.000000 324.000000 1.600000 0.230000  58.700000 6.000000",
     ]),
    ("circleAsFirstSection",
     "Section 1 is a circular section (ratio 1) of an ellipsoid, the other three cut "
     "from it: e1 = 0 and every scale follows from the other section alone; the trials "
     "move the circle's ratio to 0.9 and 1.1.",
     [
         "25.000000  70.000000 1.000000 0.100000  90.000000 5.000000",
         "60.000000 160.000000 2.249331 0.200000  24.652492 4.000000",
         "80.000000 280.000000 2.615337 0.150000 153.730837 6.000000",
         "45.000000 330.000000 1.761111 0.100000 132.345057 3.000000",
     ]),
    ("planesOfOneOrientation",
     "Four sections on planes of one orientation: three singular values of the fit are "
     "exactly 0, left out of the tensor and of the solution matrix.",
     [
         "35.000000 120.000000 2.100000 0.100000  30.000000 5.000000",
         "35.000000 120.000000 1.900000 0.100000  75.000000 5.000000",
         "35.000000 120.000000 2.400000 0.200000 120.000000 4.000000",
         "35.000000 120.000000 1.700000 0.100000 160.000000 6.000000",
     ]),
    ("negativeRatioWithErrorOfItsSize",
     "Section 1 has the ratio -2.18 and the ratio error 2.18: the fit takes the ratio as "
     "2.18; the twelve trials that move it to 0 are left out (they would give finite "
     "values, every other section getting the scale 0, and would widen the range of "
     "axis 2 and of the dip).",
     [
         "40.000000 303.000000 -2.180000 2.180000 108.700000 4.100000",
         "18.000000 310.000000  1.220000 0.170000  46.700000 2.200000",
         "70.000000 276.000000  2.710000 0.110000 115.000000 1.800000",
         "29.000000 267.000000  1.900000 0.020000 139.900000 1.800000",
     ]),
    ("exampleMeasuredDataSet",
     "Data set 2 of examples/data_for.sfd: six measured sections. Four trials deliver the "
     "long axis pointing away from the reported one; taken as delivered, they made the "
     "rake's -error -63.5 degrees, turned back it is -17.3.",
     [
         "25.000000  15.000000 2.570000 0.100000 129.000000 5.000000",
         "65.000000 140.000000 1.870000 0.100000  18.500000 5.000000",
         "45.000000 180.000000 1.480000 0.150000  58.000000 4.000000",
         "75.000000 250.000000 1.940000 0.150000  25.500000 6.000000",
         "35.000000 330.000000 2.890000 0.100000 164.000000 5.000000",
         "85.000000  45.000000 1.920000 0.120000 137.500000 4.000000",
     ]),
    ("trialsTurnThePoleAlone",
     "Four noisy measured sections whose reported pole points downwards: seven trials "
     "deliver the pole pointing up and the long axis as reported; turned back, their dip "
     "is 180 - d and their rake 180 - r of what the vectors as delivered give.",
     [
         "40.000000 303.000000 2.240000 0.100000 108.600000 8.800000",
         "18.000000 310.000000 1.200000 0.080000  46.300000 2.900000",
         "70.000000 276.000000 2.810000 0.090000 116.900000 4.100000",
         "29.000000 267.000000 1.860000 0.160000 137.100000 2.800000",
     ]),
    ("inconsistentSetGivesHyperboloid",
     "Four measured sections that no ellipsoid fits: the fitted form has a negative "
     "eigenvalue (a hyperboloid), reported through its absolute value.",
     [
         "25.000000  70.000000 1.200000 0.100000  90.000000 5.000000",
         "60.000000 160.000000 2.200000 0.200000  35.500000 4.000000",
         "80.000000 280.000000 1.750000 0.150000 110.000000 6.000000",
         "45.000000 330.000000 1.950000 0.100000 150.200000 3.000000",
     ]),
]

# Direct goldens of the decomposition: the design matrices (as the fit
# builds them) of three data sets, the quadric matrix of the hyperboloid,
# and a quadric matrix given by its rows.
SVD_CASES = [
    ("squareDesignMatrix", "The 6 x 6 design matrix of squareSystemOfThreePlanes.",
     "squareSystemOfThreePlanes", "design"),
    ("overdeterminedDesignMatrix", "The 14 x 6 design matrix of sevenMeasuredPlanes.",
     "sevenMeasuredPlanes", "design"),
    ("rankThreeDesignMatrix",
     "The 8 x 6 design matrix of planesOfOneOrientation: three columns end below the "
     "threshold, get the singular value 0 and are left unnormalised.",
     "planesOfOneOrientation", "design"),
    ("indefiniteQuadricMatrix",
     "The quadric matrix of inconsistentSetGivesHyperboloid: for the negative eigenvalue "
     "U and V have opposite signs.",
     "inconsistentSetGivesHyperboloid", "quadric"),
    ("equalColumnsAreRotatedNotExchanged",
     "The quadric of an ellipsoid symmetric about a vertical plane at 45 degrees: columns "
     "1 and 2 have squared lengths that are equal to the last bit (q = r), so the pair is "
     "rotated by 45 degrees, not exchanged.",
     [[0.3, 0.1, 0.2], [0.1, 0.3, 0.2], [0.2, 0.2, 0.9]], "rows"),
]


# Data sets that must keep trials whose long axis or pole the decomposition
# delivers pointing away from the reported one: (long axis turned in some
# trial, pole turned in some trial).
TURNED = {
    "squareSystemOfThreePlanes": (True, True),
    "twentyMeasuredPlanesFillTheArrays": (True, False),
    "exampleMeasuredDataSet": (True, False),
    "trialsTurnThePoleAlone": (False, True),
}


def turned_trials(sections):
    """How many trials of the data set get their long axis turned, and how
    many their pole, by the reference's turned_axes."""
    counts = [0, 0]
    turned_axes = ref.turned_axes

    def counting(cosines, reported_cosines):
        turned = turned_axes(cosines, reported_cosines)
        counts[0] += turned[0] != cosines[0]
        counts[1] += turned[2] != cosines[2]
        return turned

    ref.turned_axes = counting
    try:
        ref.analyse(sections)
    finally:
        ref.turned_axes = turned_axes
    return counts


def sections_of(rows):
    return [[float(field) for field in row.split()] for row in rows]


def literal(x):
    """A C++ literal of exactly the double x."""
    if math.isnan(x):
        return "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    return x.hex()


def braced(values, per_line=None, indent=""):
    items = [literal(v) for v in values]
    if per_line is None or len(items) <= per_line:
        return "{" + ", ".join(items) + "}"
    lines = [", ".join(items[i:i + per_line]) for i in range(0, len(items), per_line)]
    return "{\n" + indent + "    " + (",\n" + indent + "    ").join(lines) + "}"


def comment(text, indent=""):
    words = text.split()
    lines, line = [], ""
    for word in words:
        if len(line) + len(word) + 1 > 76 - len(indent):
            lines.append(line)
            line = word
        else:
            line = word if not line else line + " " + word
    lines.append(line)
    return "".join(indent + "// " + l + "\n" for l in lines)


def design_columns(sections):
    n = len(sections)
    d = ref.convert_angles(sections)
    frames = ref.section_frames(n, d["dip_rad"], d["dip_dir_angle_rad"], d["rake_angle_rad"])
    scale = ref.relative_scales(d["ratio"], d["dip_rad"], d["rake_angle_rad"],
                                d["dip_dir_angle_rad"], n)
    rows = ref.build_design_matrix(n, frames, d["ratio"], ref.short_axes(scale, n))
    return ref.columns_of(rows, 6)


def print_data_set(out, name, what, rows):
    sections = sections_of(rows)
    n = len(sections)
    result = ref.analyse(sections)
    axes = result["axes"]
    long_turned, pole_turned = turned_trials(sections)
    if name in TURNED and TURNED[name] != (long_turned > 0, pole_turned > 0):
        sys.exit(f"{name}: long axis turned in {long_turned} trials, pole in {pole_turned}; "
                 f"expected {TURNED[name]}")
    out.append(comment(what))
    out.append(comment(f"Trials with the long axis turned: {long_turned}; with the pole "
                       f"turned: {pole_turned}."))
    out.append(f"inline const DataSetGolden {name}{{\n")
    out.append(f'    "{name}",\n')
    out.append(f"    {n},\n")
    out.append("    {{\n")
    for row in rows:
        fields = row.split()
        out.append("        {" + ", ".join(fields) + "},\n")
    out.append("    }},\n")
    out.append("    // tensor\n")
    out.append("    " + braced(result["tensor"], 3, "    ") + ",\n")
    out.append(f"    // solutionMatrix, columns 1 to {2 * n}\n")
    out.append("    {{\n")
    for column in result["solution"]:
        out.append("        " + braced(column, 3, "        ") + ",\n")
    out.append("    }},\n")
    out.append("    // axisLength\n")
    out.append("    " + braced(axes["axis_length"]) + ",\n")
    out.append("    // directionCosine, rows = axes 1 to 3\n")
    out.append("    {{\n")
    for row in axes["direction_cosine"]:
        out.append("        " + braced(row) + ",\n")
    out.append("    }},\n")
    out.append("    // strike, dip, rake\n")
    out.append(f"    {literal(axes['strike'])}, {literal(axes['dip'])}, {literal(axes['rake'])},\n")
    out.append("    // errorPlus, errorMinus\n")
    out.append("    " + braced(result["error_plus"], 3, "    ") + ",\n")
    out.append("    " + braced(result["error_minus"], 3, "    ") + ",\n")
    out.append("};\n\n")


def print_svd_case(out, name, what, source, kind):
    if kind == "rows":
        columns = [[source[r][c] for r in range(3)] for c in range(3)]
    elif kind == "design":
        columns = design_columns(sections_of(next(rows for n, _, rows in DATA_SETS if n == source)))
    else:
        sections = sections_of(next(rows for n, _, rows in DATA_SETS if n == source))
        tensor = ref.analyse(sections)["tensor"]
        q = ref.quadric_matrix(tensor)
        columns = [[q[r][c] for r in range(3)] for c in range(3)]
    n, m = len(columns), len(columns[0])
    a = [list(c) for c in columns]
    u = [list(c) for c in columns]
    v, s = ref.jacobi_svd(n, m, u)
    out.append(comment(what))
    out.append(f"inline const SvdGolden {name}{{\n")
    out.append(f'    "{name}", {n}, {m},\n')
    for label, matrix in (("A, by columns", a), ("U, by columns", u)):
        out.append(f"    // {label}\n")
        out.append("    {{\n")
        for column in matrix:
            out.append("        " + braced(column, 3, "        ") + ",\n")
        out.append("    }},\n")
    out.append("    // V, by columns\n")
    out.append("    {{\n")
    for column in v:
        out.append("        " + braced(column, 3, "        ") + ",\n")
    out.append("    }},\n")
    out.append("    // S\n")
    out.append("    " + braced(s, 3, "    ") + ",\n")
    out.append("};\n\n")


HEADER = f"""\
// Golden values of the analysis, computed by the reference implementation
// in core/tests/reference (not by this program). Regenerate with
//
//     {COMMAND}
//
// Do not edit by hand. Every double is written as a hexadecimal literal, so
// it is the exact value the reference computed.
#pragma once

#include <array>

#include "core/tests/golden_types.hpp"

namespace core::golden {{

"""


def main():
    out = [HEADER]
    for name, what, rows in DATA_SETS:
        print_data_set(out, name, what, rows)
    out.append("inline const std::array<const DataSetGolden*, %d> dataSets{\n" % len(DATA_SETS))
    for name, _, _ in DATA_SETS:
        out.append(f"    &{name},\n")
    out.append("};\n\n")
    for case in SVD_CASES:
        print_svd_case(out, *case)
    out.append("inline const std::array<const SvdGolden*, %d> decompositions{\n" % len(SVD_CASES))
    for name, _, _, _ in SVD_CASES:
        out.append(f"    &{name},\n")
    out.append("};\n\n")
    out.append("}  // namespace core::golden\n")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
