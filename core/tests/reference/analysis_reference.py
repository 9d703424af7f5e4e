"""Reference implementation of the analysis of sectfit, in Python.

Written independently of the C++ code, from the documented arithmetic of
the analysis: the section frames, the relative section scales, the fit equations
and their least-squares solution, the one-sided Jacobi decomposition, the
principal axes and their orientation, and the error propagation.

Python floats are IEEE doubles and its math functions call the same C
library as the C++ build, so every value computed here equals, bit for bit,
the value the program computes, provided both do the same operations in the
same order. Every routine therefore keeps the order of operations of the
program exactly: products left to right, every sum from 0.0 in increasing
index, the program's parenthesisation, and the single-precision constants
widened to double. Do not "simplify" an expression here: a regrouped product
or a sum in another order changes the last bits, and the golden tables
generated from this file exist to catch exactly that.

Indices are 0-based here (element i-1 holds section i, equation m, ...).
Matrices are lists of columns: a[j][i] is element (i+1, j+1).

The routines expect finite data (as the data file holds it); Python raises
where C would return an infinity for some operations on infinities.
"""

import math

# --- constants -------------------------------------------------------------

# Degrees become radians by multiplying with pi/180 rounded to single
# precision (held as a double), and radians become degrees by dividing by it.
DEG_TO_RAD = 0.01745329238474369
# Singular-value cut-off of the fit: the double nearest to 1e-14.
TOLERANCE = 1.0e-14
MAX_SECTIONS = 20

# Single-precision values, widened to double.
JACOBI_EPSILON = 9.9999998245167e-14      # 1.0E-13: negligible element
TINY = 1.0000000180025095e-35             # 1.0E-35: smallest divisor
HUGE = 9.999999790214768e33               # 1.0E34: an infinite tangent
PI = 3.1415927410125732                   # pi in single precision
SWEEP_LIMIT = 1000
# A term of the solution whose product is 1.0E-34 or less is left out.
SMALLEST_LOG_PRODUCT = -34.0


def ieee_div(a, b):
    """a / b with the IEEE result for a zero divisor (Python raises)."""
    if b != 0.0:
        return a / b
    if a == 0.0 or a != a:
        return math.nan
    return math.copysign(math.inf, a) * math.copysign(1.0, b)


# --- Jacobi singular value decomposition -----------------------------------

def jacobi_svd(n, m, a):
    """A = U S V' by one-sided Jacobi rotations.

    `a` is a list of n columns of m rows, overwritten by U. Returns (V, S),
    V as a list of n columns of n rows, column j belonging to S[j].
    """
    v = [[0.0] * n for _ in range(n)]
    for i in range(n):
        v[i][i] = 1.0
    # (n^2 * eps) * eps, n^2 formed as an integer.
    e2 = float(n * n) * JACOBI_EPSILON * JACOBI_EPSILON
    log_e2 = math.log10(e2)

    count = 1
    sweep = 1
    while count > 0:
        count = n * (n - 1) // 2
        for j in range(n - 1):
            for k in range(j + 1, n):
                # Squared lengths q, r and inner product p of columns j and
                # k, each without its negligible terms.
                p = 0.0
                q = 0.0
                r = 0.0
                for i in range(m):
                    x = a[j][i]
                    y = a[k][i]
                    if abs(x) > JACOBI_EPSILON:
                        q = x * x + q
                    if abs(y) > JACOBI_EPSILON:
                        r = y * y + r
                    if x != 0.0 and y != 0.0 and \
                            not (math.log10(abs(x)) + math.log10(abs(y)) < log_e2):
                        p = x * y + p
                rotate = q > 0.0 and r > 0.0 and abs(p) > 0.0
                if rotate:
                    log_qr = math.log10(q) + math.log10(r)
                    log_p2 = 2.0 * math.log10(abs(p))
                    rotate = log_qr > log_e2 and log_p2 > log_e2 and \
                        log_p2 - log_qr > log_e2
                if not rotate:
                    count -= 1
                    continue
                if r > q:
                    # Exchange: the longer column goes first.
                    c = 0.0
                    s = 1.0
                else:
                    q = q - r
                    w = math.sqrt((4.0 * p) * p + q * q)
                    c = math.sqrt((w + q) / (2.0 * w))
                    s = p / (w * c)
                for i in range(m):
                    x = a[j][i]
                    a[j][i] = x * c + s * a[k][i]
                    a[k][i] = -(x * s) + c * a[k][i]
                for i in range(n):
                    x = v[j][i]
                    v[j][i] = x * c + s * v[k][i]
                    v[k][i] = -(x * s) + c * v[k][i]
        sweep += 1
        if sweep > SWEEP_LIMIT:
            break

    # Column lengths without the elements below eps (at least eps counts
    # here); a column below n * eps gets 0 and is not normalised.
    s_values = [0.0] * n
    for j in range(n):
        q = 0.0
        for i in range(m):
            x = a[j][i]
            if abs(x) >= JACOBI_EPSILON:
                q = x * x + q
        if q < e2:
            s_values[j] = 0.0
        else:
            s_values[j] = math.sqrt(q)
            for i in range(m):
                a[j][i] = a[j][i] / s_values[j]
    return v, s_values


# --- section frames ---------------------------------------------------------

def section_frames(n, dip_rad, dip_dir_angle_rad, rake_angle_rad):
    """Per section the nine elements u (long axis), v (short axis), n (normal)."""
    frames = []
    for i in range(n):
        sin_a = math.sin(dip_rad[i])
        cos_a = math.cos(dip_rad[i])
        sin_b = math.sin(dip_dir_angle_rad[i])
        cos_b = math.cos(dip_dir_angle_rad[i])
        sin_c = math.sin(rake_angle_rad[i])
        cos_c = math.cos(rake_angle_rad[i])
        frames.append([
            cos_a * cos_b * cos_c - sin_c * sin_b,
            cos_a * sin_b * cos_c + sin_c * cos_b,
            -(sin_a * cos_c),
            -(cos_a * cos_b * sin_c) - cos_c * sin_b,
            -(cos_a * sin_b * sin_c) + cos_c * cos_b,
            sin_a * sin_c,
            sin_a * cos_b,
            sin_a * sin_b,
            cos_a,
        ])
    return frames


# --- relative section scales ------------------------------------------------

def clamp_divisor(t):
    """A divisor of magnitude at most TINY becomes +TINY or -TINY (0 -> -TINY)."""
    if abs(t) <= TINY:
        return TINY if t > 0.0 else -TINY
    return t


def intersection_angle(j, k, dip_rad, rake_angle_rad, dip_dir_angle_rad):
    """Angle in plane j between its long axis and the line shared with plane k."""
    t = math.sin(dip_dir_angle_rad[k] - dip_dir_angle_rad[j]) * math.tan(dip_rad[k])
    t = clamp_divisor(t)
    t = math.sin(dip_rad[j]) / t
    w = math.tan(dip_dir_angle_rad[k] - dip_dir_angle_rad[j])
    w = clamp_divisor(w)
    x = t - math.cos(dip_rad[j]) / w
    if abs(x) > HUGE:
        return rake_angle_rad[j] - PI / 2.0
    return -rake_angle_rad[j] + math.atan(x)


def relative_scales(ratio, dip_rad, rake_angle_rad, dip_dir_angle_rad, n):
    """Short semi-axis of every section relative to that of section 1."""
    scale = [1.0] * n
    e1 = 1.0 - ieee_div(1.0, ratio[0] * ratio[0])
    for i in range(1, n):
        theta_1 = intersection_angle(0, i, dip_rad, rake_angle_rad, dip_dir_angle_rad)
        theta_i = intersection_angle(i, 0, dip_rad, rake_angle_rad, dip_dir_angle_rad)
        d_1 = 1.0 - (math.cos(theta_1) * math.cos(theta_1)) * e1
        d_i = 1.0 - (1.0 - ieee_div(1.0, ratio[i] * ratio[i])) * \
            (math.cos(theta_i) * math.cos(theta_i))
        scale[i] = math.sqrt(ieee_div(d_i, d_1))
    return scale


def short_axes(scale, n):
    """Section 1 is the unit of size: shortAxis(i) = scale(i) * shortAxis(1)."""
    short = [1.0] * n
    for i in range(n):
        short[i] = scale[i] * short[0]
    return short


# --- fit equations and least squares ----------------------------------------

def build_design_matrix(n, frames, ratio, short):
    """Rows 1..N: ends of the long semi-axes; rows N+1..2N: of the short ones.

    Returned as a list of 2N rows of six coefficients.
    """
    rows = []
    for m in range(2 * n):
        if m < n:
            p = [(frames[m][k] * short[m]) * ratio[m] for k in range(3)]
        else:
            j = m - n
            p = [frames[j][3 + k] * short[j] for k in range(3)]
        rows.append([p[0] * p[0], p[1] * p[1], p[2] * p[2],
                     p[0] * p[1], p[0] * p[2], p[1] * p[2]])
    return rows


def columns_of(rows, column_count):
    return [[row[c] for row in rows] for c in range(column_count)]


def solve_least_squares(n, m, design_columns, rhs, tolerance=TOLERANCE):
    """Decomposes the design matrix (left holding U) and returns
    (tensor, solution, S, V): solution[k][i] is solutionMatrix(i+1, k+1)."""
    u = design_columns
    v, s = jacobi_svd(n, m, u)

    projected = []
    for i in range(n):
        total = 0.0
        for j in range(m):
            total = total + u[i][j] * rhs[j]
        projected.append(total)

    # Smallest-norm solution, the tests made in this order.
    tensor = []
    for i in range(n):
        total = 0.0
        for j in range(n):
            if s[j] > tolerance and v[j][i] != 0.0 and projected[j] != 0.0 and \
                    math.log10(abs(v[j][i])) + math.log10(abs(projected[j])) > SMALLEST_LOG_PRODUCT:
                total = total + (projected[j] * v[j][i]) / s[j]
        tensor.append(total)

    # V S^-1 U' over every singular value; a term whose singular value is
    # exactly 0 has no inverse and is left out.
    solution = [[0.0] * n for _ in range(m)]
    for k in range(m):
        for i in range(n):
            total = 0.0
            for j in range(n):
                if s[j] != 0.0:
                    total = total + (v[j][i] * u[j][k]) / s[j]
            solution[k][i] = total
    return tensor, solution, s, v


def fit_ellipsoid(n, dip_rad, dip_dir_angle_rad, rake_angle_rad, ratio):
    """Returns (tensor, solution) of the data set: solution[k] is column k+1."""
    frames = section_frames(n, dip_rad, dip_dir_angle_rad, rake_angle_rad)
    scale = relative_scales(ratio, dip_rad, rake_angle_rad, dip_dir_angle_rad, n)
    short = short_axes(scale, n)
    rows = build_design_matrix(n, frames, ratio, short)
    tensor, solution, _, _ = solve_least_squares(6, 2 * n, columns_of(rows, 6), [1.0] * (2 * n))
    return tensor, solution


# --- principal axes ---------------------------------------------------------

def quadric_matrix(t):
    """Symmetric 3 x 3 matrix of the six coefficients, as a list of rows."""
    return [[t[0], t[3] / 2.0, t[4] / 2.0],
            [t[3] / 2.0, t[1], t[5] / 2.0],
            [t[4] / 2.0, t[5] / 2.0, t[2]]]


def row_cross(a, b):
    return [a[1] * b[2] - a[2] * b[1],
            a[2] * b[0] - a[0] * b[2],
            a[0] * b[1] - a[1] * b[0]]


def row_dot(a, b):
    return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]


def row_length(a):
    return math.sqrt((a[0] * a[0] + a[1] * a[1]) + a[2] * a[2])


def arc_cos_degrees(c):
    """arccos in degrees of a cosine clamped to [-1, 1] (NaN becomes 1)."""
    if not c < 1.0:
        c = 1.0
    if not c > -1.0:
        c = -1.0
    return math.acos(c) / DEG_TO_RAD


VERTICAL = [0.0, 0.0, 1.0]
NORTH = [0.0, 1.0, 0.0]


def axis_orientation(cosines):
    """Strike, dip and rake (degrees) of the rows of direction cosines.

    Returns (strike, dip, rake, horizontal); `horizontal` tells that the
    principal plane is exactly horizontal, so that it has no strike vector:
    the strike is then 0.0 and the rake is measured from north.
    """
    pole = cosines[2]
    strike_vector = row_cross(VERTICAL, pole)
    east, north = strike_vector[0], strike_vector[1]
    horizontal = east == 0.0 and north == 0.0
    if horizontal:
        strike = 0.0
        reference = NORTH
    else:
        # An east component of zero, of either sign, gives 0 or +180.
        strike = math.atan2(0.0 if east == 0.0 else east, north) / DEG_TO_RAD
        reference = strike_vector
    dip = arc_cos_degrees(row_dot(pole, VERTICAL))
    long_axis = cosines[0]
    cos_rake = ieee_div(ieee_div(row_dot(long_axis, reference), row_length(long_axis)),
                        row_length(reference))
    rake = arc_cos_degrees(cos_rake)
    return strike, dip, rake, horizontal


def axes_of_quadric(matrix_rows):
    """Axes and orientation of a symmetric 3 x 3 matrix (list of rows).

    Returns a dict with axis_length, direction_cosine (rows), strike, dip,
    rake, singular_values and horizontal.
    """
    columns = [[matrix_rows[r][c] for r in range(3)] for c in range(3)]
    v, s = jacobi_svd(3, 3, columns)
    # Semi-axis 1/sqrt(w) along the vector of singular value w, relative to
    # that of the first one; axis k is paired with singular value 4 - k.
    unit = ieee_div(1.0, math.sqrt(s[0]))
    length = [0.0, 0.0, 1.0]
    length[1] = ieee_div(ieee_div(1.0, math.sqrt(s[1])), unit)
    length[0] = ieee_div(ieee_div(1.0, math.sqrt(s[2])), unit)
    cosines = [v[2][:], v[1][:], v[0][:]]
    strike, dip, rake, horizontal = axis_orientation(cosines)
    return {"axis_length": length, "direction_cosine": cosines, "strike": strike,
            "dip": dip, "rake": rake, "singular_values": s, "horizontal": horizontal}


def principal_axes(tensor):
    return axes_of_quadric(quadric_matrix(tensor))


# --- error propagation ------------------------------------------------------

def reduce_angle_difference(d):
    """An angle difference reduced to [-90, 90]: axial directions modulo 180."""
    if d >= 90.0:
        return d - 180.0 if d <= 270.0 else d - 360.0
    if d <= -90.0:
        return d + 180.0 if d > -270.0 else d + 360.0
    return d


def turned_axes(cosines, reported_cosines):
    """The trial's rows of direction cosines with the long axis (row 1) and
    the pole (row 3) each reversed when it points away from the same axis
    of the report, that is when their dot product is negative. Row 2 is
    kept as it is; it does not enter the angles."""
    turned = [row[:] for row in cosines]
    for k in (0, 2):
        if row_dot(cosines[k], reported_cosines[k]) < 0.0:
            turned[k] = [-x for x in cosines[k]]
    return turned


def angles_as_reported(cosines, reported_cosines):
    """Strike, dip and rake of a trial whose axes are compared with the
    reported ones as axes: the decomposition may deliver either sign of a
    vector, and a reversed long axis turns the rake r into 180 - r, a
    reversed pole the dip d into 180 - d, which the reduction modulo 180
    does not undo."""
    strike, dip, rake, _ = axis_orientation(turned_axes(cosines, reported_cosines))
    return strike, dip, rake


def trial_differences(n, solution, tensor, base_matrix, dip_rad, dip_dir_angle_rad,
                      trial_rake, trial_ratio, reported):
    """(reported - trial) of one trial, the angles reduced; None for a trial
    without a defined result, which is left out of the error ranges."""
    # A trial ratio of 0 makes the relative scales divide by zero.
    if any(r == 0.0 for r in trial_ratio[:n]):
        return None
    frames = section_frames(n, dip_rad, dip_dir_angle_rad, trial_rake)
    scale = relative_scales(trial_ratio, dip_rad, trial_rake, dip_dir_angle_rad, n)
    short = short_axes(scale, n)
    design = build_design_matrix(n, frames, trial_ratio, short)
    m = 2 * n

    # responseMatrix = solutionMatrix * trialDesign, each sum in increasing r.
    response = [[0.0] * 6 for _ in range(6)]  # response[q][p]
    for p in range(6):
        for q in range(6):
            total = 0.0
            for r in range(m):
                total = total + solution[r][q] * design[r][p]
            response[q][p] = total
    correction = []
    for q in range(6):
        total = 0.0
        for r in range(6):
            total = total + response[q][r] * tensor[r]
        correction.append(tensor[q] - total)
    correction_matrix = quadric_matrix(correction)
    trial_matrix = [[base_matrix[r][c] + correction_matrix[r][c] for c in range(3)]
                    for r in range(3)]
    if not all(math.isfinite(x) for row in trial_matrix for x in row):
        return None
    axes = axes_of_quadric(trial_matrix)
    if any(w == 0.0 for w in axes["singular_values"]) or axes["horizontal"]:
        return None
    strike, dip, rake = angles_as_reported(axes["direction_cosine"], reported["direction_cosine"])
    difference = [reported["axis_length"][0] - axes["axis_length"][0],
                  reported["axis_length"][1] - axes["axis_length"][1],
                  reduce_angle_difference(reported["strike"] - strike),
                  reduce_angle_difference(reported["dip"] - dip),
                  reduce_angle_difference(reported["rake"] - rake)]
    if not all(math.isfinite(d) for d in difference):
        return None
    return difference


def propagate_errors(n, solution, tensor, reported, dip_rad, dip_dir_angle_rad,
                     rake_angle_rad, rake_error_rad, ratio, ratio_error):
    """(errorPlus, errorMinus) over the 8 N^2 trials; `reported` is the
    result of principal_axes for `tensor`."""
    error_plus = [0.0] * 5
    error_minus = [0.0] * 5
    base_matrix = quadric_matrix(tensor)
    trial_rake = list(rake_angle_rad[:n])
    trial_ratio = list(ratio[:n])
    for i in range(n):
        for j in range(n):
            for a in (-1, 0, 1):
                trial_rake[i] = float(a) * rake_error_rad[i] + rake_angle_rad[i]
                for b in (-1, 0, 1):
                    trial_ratio[j] = float(b) * ratio_error[j] + ratio[j]
                    if a == 0 and b == 0:
                        continue
                    d = trial_differences(n, solution, tensor, base_matrix, dip_rad,
                                          dip_dir_angle_rad, trial_rake, trial_ratio, reported)
                    if d is None:
                        continue
                    # The first of equal values is kept, as std::max and
                    # std::min keep it (this decides the sign of a zero).
                    for k in range(5):
                        error_plus[k] = max(error_plus[k], d[k])
                        error_minus[k] = min(error_minus[k], d[k])
            trial_ratio[j] = ratio[j]
        trial_rake[i] = rake_angle_rad[i]
    return error_plus, error_minus


# --- the analysis of one data set, as the driver runs it ---------------------

def convert_angles(sections):
    """The driver's conversion of the sections (rows of dip, dip direction,
    ratio, ratio error, rake, rake error as read): one subtraction, where
    there is one, then one multiplication by the degree factor."""
    return {
        "dip_rad": [s[0] * DEG_TO_RAD for s in sections],
        "dip_dir_angle_rad": [(90.0 - s[1]) * DEG_TO_RAD for s in sections],
        "rake_angle_rad": [(90.0 - s[4]) * DEG_TO_RAD for s in sections],
        "rake_error_rad": [s[5] * DEG_TO_RAD for s in sections],
        "ratio": [s[2] for s in sections],
        "ratio_error": [s[3] for s in sections],
    }


def analyse(sections):
    """fitEllipsoid, principalAxes and propagateErrors of one data set."""
    n = len(sections)
    d = convert_angles(sections)
    tensor, solution = fit_ellipsoid(n, d["dip_rad"], d["dip_dir_angle_rad"],
                                     d["rake_angle_rad"], d["ratio"])
    axes = principal_axes(tensor)
    error_plus, error_minus = propagate_errors(
        n, solution, tensor, axes, d["dip_rad"], d["dip_dir_angle_rad"], d["rake_angle_rad"],
        d["rake_error_rad"], d["ratio"], d["ratio_error"])
    return {"tensor": tensor, "solution": solution, "axes": axes,
            "error_plus": error_plus, "error_minus": error_minus}
