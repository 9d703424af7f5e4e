#!/usr/bin/env python3
"""Reference of the projection of one ellipsoid onto the Y-Z plane.

This is an implementation of `projectEllipsoid` of ovalcast written in
Python independently of the C++ code, from the documented arithmetic of
the projection. Its results equal the program's bit for bit when both follow
the same order of operations and the same roundings: a Python float is an
IEEE double, its `math` functions call the same C library as the C++ build,
and every 32-bit float of the projection is a double rounded to single
precision here (`float32`).

Run as a program, it prints the C++ header of golden values used by
ovalcast/tests/golden_test.cpp; from the top of the repository:

    python3 ovalcast/tests/reference/projection_reference.py > ovalcast/tests/golden_table.hpp

The samples are listed in SAMPLES below, one per row, each with a name that
says what it exercises and the branches it must take; the generator stops
with an error when a sample does not take the branches its row claims.

Precision of the projection, as modelled here:
  * every named quantity is a 32-bit float; each step is evaluated in double
    and rounded once to float when the step stores its result;
  * sine, cosine, tangent, arc tangent and square root take a float and
    return the exact (double) function value rounded to float;
  * a square is the float-rounded product of a float with itself;
  * the products c1 c2 and c1 s2 of the orientation, the projected
    components Pi and Qi, and the difference d = A - C stay in double.
"""

import math
import struct
import sys
from fractions import Fraction

# ---------------------------------------------------------------------------
# 32-bit floats held in Python doubles.


def float32(x):
    """x rounded to the nearest 32-bit float (ties to even), as a double.

    A value beyond the float range rounds to an infinity, as an IEEE
    conversion does; infinities and NaN pass unchanged."""
    if math.isnan(x) or math.isinf(x):
        return x
    try:
        return struct.unpack('<f', struct.pack('<f', x))[0]
    except OverflowError:  # the correctly rounded value is infinite
        return math.copysign(math.inf, x)


def float32_bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def float32_from_bits(bits):
    return struct.unpack('<f', struct.pack('<I', bits))[0]


def float32_from_text(text):
    """The decimal text rounded once, straight to the nearest 32-bit float
    (ties to even), as a C++ float literal is; not rounded through double."""
    exact = Fraction(text)
    if exact == 0:
        return 0.0
    magnitude = abs(exact)
    guess = abs(float32(float(magnitude)))  # within one float step of the answer
    if math.isinf(guess):
        guess = float32_from_bits(0x7F7FFFFF)
    bits = float32_bits(guess)
    best = None
    for candidate in (bits - 1, bits, bits + 1):
        if not 0 <= candidate < 0x7F800000:
            continue
        value = float32_from_bits(candidate)
        distance = abs(Fraction(value) - magnitude)
        if best is None or distance < best[0] or (distance == best[0] and candidate % 2 == 0):
            best = (distance, candidate, value)
    largest = Fraction(float32_from_bits(0x7F7FFFFF))
    if magnitude >= largest + Fraction(2) ** 103:  # half a step beyond the largest float
        value = math.inf
    else:
        value = best[2]
    return -value if exact < 0 else value


# The constants of the projection, all 32-bit floats.
PI = float32(math.pi)                  # 3.14159274
DEGREE_FACTOR = float32(math.pi / 180)  # 0.0174532924, radians per degree
ANGLE_TOLERANCE = float32(1.0e-6)      # radians
CONIC_TOLERANCE = float32(1.0e-5)      # |A - C| below which the outline is taken as circular

assert PI == 3.1415927410125732 and DEGREE_FACTOR == 0.01745329238474369


class Undefined(Exception):
    """An admitted sample without an outline: a length that is zero or not
    finite, no real Euler angle (q <= 0), or any value of the computation
    that is not finite."""


def stored(x):
    """A step's double value stored as a float; a value that is not finite
    there leaves the projection undefined."""
    value = float32(x)
    if not math.isfinite(value):
        raise Undefined()
    return value


def square(x):
    return stored(x * x)


def sin32(x):
    return stored(math.sin(x))


def cos32(x):
    return stored(math.cos(x))


def tan32(x):
    return stored(math.tan(x))


def atan32(x):
    return stored(math.atan(x))


def sqrt32(x):
    if x < 0:
        raise Undefined()
    return stored(math.sqrt(x))


# ---------------------------------------------------------------------------
# The projection.

REJECTED = 'rejected'
UNDEFINED = 'undefined'


class Outline:
    """The projected ellipse and the branches its computation took."""

    def __init__(self, rake, long_axis, short_axis, area_term, equal_angles, circular, exchanged, d):
        self.rake = rake
        self.long_axis = long_axis
        self.short_axis = short_axis
        self.area_term = area_term
        self.equal_angles = equal_angles  # psi = 0, phi = beta
        self.circular = circular          # |A - C| below the conic tolerance: t = pi/4
        self.exchanged = exchanged        # rad2 >= rad1: axes swapped, 90 added to the rake
        self.d = d


def project(lengths, angles, convention):
    """Projects the ellipsoid with axis lengths (a1, a2, a3), long,
    intermediate and short, and angles (alpha, beta, gamma) in degrees, all
    32-bit floats, along frame axis 2 onto the plane of axes 1 and 3.
    `convention` 2 or more means dip, strike, plunge; any other value
    alpha, beta, gamma. Returns an Outline, REJECTED or UNDEFINED."""
    a = list(lengths)
    alpha, beta, gamma = angles

    # Radians. An infinite angle stays infinite here and the comparisons
    # below are those of IEEE arithmetic; it leaves the outline undefined.
    alpha_r = float32(alpha * DEGREE_FACTOR)
    beta_r = float32(beta * DEGREE_FACTOR)
    gamma_r = float32(gamma * DEGREE_FACTOR)

    # Admissibility: gamma may not reach alpha in magnitude unless the two
    # are equal within the angle tolerance.
    difference = float32(abs(gamma_r - alpha_r))
    if abs(gamma_r) >= abs(alpha_r) and difference > ANGLE_TOLERANCE:
        return REJECTED

    if any(length == 0.0 or not math.isfinite(length) for length in a):
        return UNDEFINED
    try:
        return _outline(a, alpha_r, beta_r, gamma_r, difference, convention)
    except (Undefined, ValueError, ZeroDivisionError):
        # A function without a real value (sine of an infinity) or a
        # division by zero is a value that is not finite in IEEE arithmetic.
        return UNDEFINED


def _outline(a, alpha_r, beta_r, gamma_r, difference, convention):
    # Euler angles phi, theta, psi of the z-y-z rotation.
    theta = alpha_r
    equal_angles = difference <= ANGLE_TOLERANCE
    if equal_angles:
        psi = 0.0
        phi = beta_r
    else:
        s = stored(-(sin32(gamma_r) / sin32(alpha_r)))
        q = stored(1.0 - square(s))
        if not q > 0.0:
            raise Undefined()
        g = atan32(stored(s / sqrt32(q)))  # arcsin s
        k = stored(-(cos32(alpha_r) * tan32(g)))
        if convention >= 2:
            k = 0.0
        phi = stored((atan32(k) - PI / 2.0) + beta_r)
        psi = stored(PI / 2.0 + g)

    # Orientation: row i is body axis i (long, intermediate, short) in frame
    # coordinates. c1 c2 and c1 s2 are formed once and kept in double.
    c1, s1 = cos32(theta), sin32(theta)
    c2, s2 = cos32(phi), sin32(phi)
    c3, s3 = cos32(psi), sin32(psi)
    c1c2 = c1 * c2
    c1s2 = c1 * s2
    r = [
        [stored(c1c2 * c3 - s3 * s2), stored(c1s2 * c3 + s3 * c2), stored(-(s1 * c3))],
        [stored(-(c1c2 * s3) - s2 * c3), stored(-(c1s2 * s3) + c2 * c3), stored(s1 * s3)],
        [stored(s1 * c2), stored(s1 * s2), cos32(theta)],
    ]

    # Entries of the shape matrix M = sum over i of (row i)^T (row i) / ai^2:
    # each term divided twice by its length, the terms added in axis order.
    m12 = stored(r[0][0] * r[0][1] / a[0] / a[0] + r[1][0] * r[1][1] / a[1] / a[1]
                 + r[2][0] * r[2][1] / a[2] / a[2])
    m22 = stored(square(r[0][1]) / a[0] / a[0] + square(r[1][1]) / a[1] / a[1]
                 + square(r[2][1]) / a[2] / a[2])
    m23 = stored(r[0][1] * r[0][2] / a[0] / a[0] + r[1][1] * r[1][2] / a[1] / a[1]
                 + r[2][1] * r[2][2] / a[2] / a[2])

    # Projection along axis 2: the outline A u^2 + B u v + C v^2 = 1 from the
    # components Pi, Qi (in double) of each body axis.
    p = [r[i][0] - r[i][1] * m12 / m22 for i in range(3)]
    q = [r[i][2] - r[i][1] * m23 / m22 for i in range(3)]
    p_squares = [square(stored(p[i] / a[i])) for i in range(3)]
    q_squares = [square(stored(q[i] / a[i])) for i in range(3)]
    conic_a = stored((p_squares[0] + p_squares[1]) + p_squares[2])
    conic_b = 0.0
    for i in range(3):
        conic_b = stored(conic_b + p[i] * q[i] * 2.0 / a[i] / a[i])
    conic_c = stored(stored(q_squares[0] + q_squares[1]) + q_squares[2])

    # Axes of the outline: rad1 in the direction t from axis 1 towards
    # axis 3, rad2 at right angles to it.
    d = conic_a - conic_c
    circular = not stored(abs(d)) >= CONIC_TOLERANCE
    if not circular:
        t = stored(atan32(stored(conic_b / d)) / 2.0)
        lambda1 = stored((conic_a + conic_c) / 2.0 + (d / 2.0) / cos32(stored(2.0 * t)))
        rad1 = sqrt32(stored(1.0 / lambda1))
        lambda2 = stored((conic_a - 1.0 / rad1 / rad1) + conic_c)
        rad2 = sqrt32(stored(1.0 / lambda2))
    else:
        t = stored(PI / 4.0)
        rad1 = sqrt32(stored(2.0 / ((conic_a + conic_b) + conic_c)))
        rad2 = sqrt32(stored(1.0 / ((conic_a - 1.0 / rad1 / rad1) + conic_c)))
    area_term = stored(rad1 * rad2 * PI)

    # The long axis first; equal radii are exchanged too.
    rake = stored(t / DEGREE_FACTOR)
    exchanged = not rad2 < rad1
    if exchanged:
        long_axis, short_axis = rad2, rad1
        rake = stored(rake + 90.0)
    else:
        long_axis, short_axis = rad1, rad2
    return Outline(rake, long_axis, short_axis, area_term, equal_angles, circular, exchanged, d)


# ---------------------------------------------------------------------------
# The golden samples.
#
# Each row: name, convention, the six values as typed (decimal text, each
# rounded straight to a float), and what the row claims about its path:
#   'rejected' / 'undefined', or a set of flags from
#   'equal' (equal-angle case) / 'general',
#   'circular' / 'conic' (t from arctan(B / d)),
#   'exchanged' / 'ordered',
#   'negative' (a rake below zero).

ABG = 1  # alpha, beta, gamma
DSP = 2  # dip, strike, plunge

SAMPLES = [
    # The sphere: equal angles, nearly circular, equal radii exchanged.
    ('sphereIsCircleAtRake135', ABG, '2 2 2 0 0 0', 'equal circular exchanged'),
    # Long axis along axis 1: B is +0 and d negative, so t and the rake are -0.
    ('axesAlongFrameRakeMinusZero', ABG, '3 2 1 0 0 0', 'equal conic ordered'),
    ('verticalLongAxis', ABG, '3 2 1 90 90 90', 'equal conic exchanged'),
    # One general sample in both conventions; with dip, strike, plunge A and
    # C agree within the conic tolerance.
    ('generalAlphaBetaGamma', ABG, '4 2 1 45 90 30', 'general conic exchanged'),
    ('generalDipStrikePlungeNearlyCircular', DSP, '4 2 1 45 90 30', 'general circular exchanged'),
    ('equalAnglesAlphaBetaGamma', ABG, '3 2 1 30 40 30', 'equal conic ordered negative'),
    ('equalAnglesDipStrikePlunge', DSP, '3 2 1 30 40 30', 'equal conic ordered negative'),
    ('tenthOfDegreeBelowAlphaBetaGamma', ABG, '3 2 1 30 40 29.9', 'general conic negative'),
    ('tenthOfDegreeBelowDipStrikePlunge', DSP, '3 2 1 30 40 29.9', 'general conic negative'),
    # gamma 16 and 17 float steps (of 2^-24 radians) from alpha = 30 degrees:
    # 16 steps are within the angle tolerance, 17 are not; 17 below leaves
    # q = 1 - s^2 a few float steps above zero.
    ('gammaSixteenStepsAboveIsEqual', DSP, '3 2 1 30 40 30.000057', 'equal'),
    ('gammaSixteenStepsBelowIsEqual', DSP, '3 2 1 30 40 29.999947', 'equal'),
    ('gammaSeventeenStepsBelowIsGeneral', ABG, '3 2 1 30 40 29.999943', 'general'),
    ('gammaSeventeenStepsBelowIsGeneralDsp', DSP, '3 2 1 30 40 29.999943', 'general'),
    ('gammaSeventeenStepsAboveIsRejected', ABG, '3 2 1 30 40 30.00006', 'rejected'),
    # |A - C| one float step (2^-24) below and above the conic tolerance.
    ('differenceJustBelowConicTolerance', ABG, '1 1 1.00001 30 40 25', 'general circular ordered'),
    ('differenceJustAboveConicTolerance', ABG, '1 1 1.00001 30 40 24', 'general conic exchanged'),
    # The order of the radii in the general case: exchanged (90 added to the
    # rake) or kept, with positive and negative rakes.
    ('exchangedBelowRake135', DSP, '1.3 2 3.9 -36 48 1', 'general conic exchanged'),
    ('exchangedAboveRake45', ABG, '3.2 3.3 0.6 -63 354 -52', 'general conic exchanged'),
    ('orderedNegativeRake', DSP, '3.2 3.3 0.6 -63 354 -52', 'general conic ordered negative'),
    ('orderedRakeNearMinus45', ABG, '5 3 2 70 -20 40', 'general conic ordered negative'),
    ('exchangedRakeNear135', DSP, '5 3 2 70 -20 40', 'general conic exchanged'),
    ('steepOutlineNegativeRake', ABG, '2.6 3.5 4.3 61 -110 6', 'general conic ordered negative'),
    ('nearlyEqualRadii', ABG, '2.6 2.1 2.1 -40 273 -10', 'general conic exchanged'),
    ('elongatedOutline', DSP, '1.2 3.1 1.3 48 11 -19', 'general conic exchanged'),
    # Signs and sizes of the lengths. The conic tolerance is absolute, so
    # large ellipsoids take the nearly circular case although their outline
    # is far from a circle.
    ('positiveLengths', ABG, '3 2 1 50 20 35', 'general conic ordered negative'),
    ('negativeLengthsAsTheirMagnitudes', ABG, '-3 2 -1 50 20 35', 'general conic ordered negative'),
    ('largeLengthsCircularByAbsoluteTolerance', ABG, '100 250 700.5 50 20 35', 'general circular ordered'),
    ('largeLengths', DSP, '100 250 700.5 50 20 35', 'general conic exchanged'),
    ('hugeLengthsSubnormalShape', DSP, '5e18 7e18 9e18 50 20 35', 'general circular ordered'),
    ('tinyLengthsOrderedPositiveRake', ABG, '0.000123 0.00005 0.0002 50 20 35', 'general conic ordered'),
    ('minuteLengthsNearFloatLimit', DSP, '2e-19 3e-19 4e-19 50 20 35', 'general conic exchanged'),
    # Angles outside -90..90 that stay admitted; any answer of 2 or more
    # means dip, strike, plunge, any other alpha, beta, gamma.
    ('alphaBeyond90', ABG, '3 2 1 150 40 20', 'general conic negative'),
    ('negativeAlphaBeyond90', DSP, '3 2 1 -120 400 30', 'general conic negative'),
    ('alphaBeyond180Answer3', 3, '3 2 1 200 -30 10', 'general conic ordered'),
    ('alphaBeyond180Answer0', 0, '3 2 1 200 -30 10', 'general conic ordered negative'),
    # Samples whose results change when one particular rounding is left out
    # (found by searching random samples), where the rows above do not show it.
    ('quotientsRoundedBeforeArcTangents', ABG, '3.982 9.1 0.87 12.2 98.96 10.0', 'general conic ordered negative'),
    ('sineOfTheRoundedAngle', ABG, '7.836 7.29 1.5 -67 -57.6 -13', 'general conic exchanged'),
    ('tangentOfTheRoundedAngle', ABG, '2.8 9.091 5.669 -4 125.1 2.4', 'general conic ordered'),
    ('circularSecondQuotientRounded', DSP, '8.38 1.73 8.2 59.7 -79.1 48', 'general circular exchanged'),
    # Rejections.
    ('gammaBeyondAlphaRejected', ABG, '3 2 1 30 40 40', 'rejected'),
    ('gammaMinusAlphaRejected', DSP, '3 2 1 30 40 -30', 'rejected'),
    ('alphaZeroGammaNonzeroRejected', ABG, '3 2 1 0 40 5', 'rejected'),
    # Admitted, but without an outline.
    ('sineOfGammaAboveSineOfAlpha', ABG, '3 2 1 150 40 60', 'undefined'),
    ('bothSinesRoundToOneSoQIsZero', DSP, '3 2 1 90 40 89.99', 'undefined'),
    ('zeroLength', ABG, '3 0 1 30 40 20', 'undefined'),
    ('zeroLengthEqualAngles', DSP, '3 2 0 30 40 30', 'undefined'),
    ('lengthsTooLargeForTheOutline', ABG, '1e19 2e19 3e19 50 20 35', 'undefined'),
]

FLAG_CHECKS = {
    'equal': lambda o: o.equal_angles,
    'general': lambda o: not o.equal_angles,
    'circular': lambda o: o.circular,
    'conic': lambda o: not o.circular,
    'exchanged': lambda o: o.exchanged,
    'ordered': lambda o: not o.exchanged,
    'negative': lambda o: o.rake < 0.0,
}


def checked_projection(name, convention, values, claims):
    lengths = [float32_from_text(v) for v in values[:3]]
    angles = [float32_from_text(v) for v in values[3:]]
    result = project(lengths, angles, convention)
    claimed = claims.split()
    if result in (REJECTED, UNDEFINED):
        if claimed != [result]:
            sys.exit(f'{name}: {result}, but the row claims {claims!r}')
        return result
    for flag in claimed:
        if flag not in FLAG_CHECKS or not FLAG_CHECKS[flag](result):
            sys.exit(f'{name}: does not take the path {flag!r}')
    return result


def hex_float(x):
    """A 32-bit value as an exact C++ hexadecimal float literal, e.g.
    0x1.8p+1f for 3.0; the sign of a zero is kept."""
    if x == 0.0:
        return '-0x0p+0f' if math.copysign(1.0, x) < 0 else '0x0p+0f'
    mantissa, exponent = x.hex().split('p')  # e.g. '-0x1.4cccccc000000', '+1'
    mantissa = mantissa.rstrip('0').rstrip('.')
    return f'{mantissa}p{exponent}f'


def literal(text):
    """A typed value as a C++ float literal of the same decimal text."""
    value = text if any(ch in text for ch in '.eE') else text + '.0'
    if 'e' in value and '.' not in value.split('e')[0]:
        mantissa, exponent = value.split('e')
        value = f'{mantissa}.0e{exponent}'
    return value + 'f'


HEADER = '''\
// Golden results of the projection, computed by the reference in
// ovalcast/tests/reference/projection_reference.py (not by this program).
// Regenerate, from the top of the repository, with
//
//     python3 ovalcast/tests/reference/projection_reference.py > ovalcast/tests/golden_table.hpp
//
// Do not edit by hand; add or change samples in SAMPLES of the reference.
// The inputs are the decimal values as typed, each a float literal rounded
// straight to float; every result is a hexadecimal float literal, the exact
// 32-bit value the reference computed.
#pragma once

#include <array>

#include "ovalcast/project_ellipsoid.hpp"

namespace ovalcast::golden {

struct Golden {
    const char* name;
    AngleConvention convention;
    EllipsoidSample sample;  // lengths long, intermediate, short; alpha, beta, gamma
    ProjectionVerdict verdict;
    ProjectedEllipse ellipse;  // rake, long axis, short axis, area term
};

// clang-format off
inline constexpr std::array samples{
'''

FOOTER = '''\
};
// clang-format on

}  // namespace ovalcast::golden
'''


def main():
    out = [HEADER]
    for name, convention, typed, claims in SAMPLES:
        values = typed.split()
        result = checked_projection(name, convention, values, claims)
        sample = ', '.join(literal(v) for v in values)
        if result == REJECTED:
            verdict, ellipse = 'ProjectionVerdict::rejected', '{}'
        elif result == UNDEFINED:
            verdict, ellipse = 'ProjectionVerdict::undefined', '{}'
        else:
            verdict = 'ProjectionVerdict::projected'
            ellipse = '{' + ', '.join(hex_float(v) for v in (
                result.rake, result.long_axis, result.short_axis, result.area_term)) + '}'
        out.append(f'    Golden{{"{name}", {convention}, {{{sample}}},\n'
                   f'           {verdict}, {ellipse}}},\n')
    out.append(FOOTER)
    sys.stdout.write(''.join(out))


if __name__ == '__main__':
    main()
