// Angles in degrees: the two degree factors, and the reductions of an angle
// to a range. Every reduction states its range, which end it includes, what
// it does with -0, and where rounding can reach the excluded end.
//
//   angle      wrap360     wrap180     axialDifference
//     -0         +0          +0           +0
//    +90         90          90           90
//    -90        270          90           90
//   +180        180          +0           +0
//   -180        180          +0           +0
//    360         +0          +0           +0
//
// NaN and infinities give NaN. None of them is used by the error ranges of
// sectfit, which reduce their differences by their own rule (see
// reduceAngleDifference in core/propagate_errors.hpp).
#pragma once

#include <cmath>
#include <numbers>

namespace core {

// pi/180 rounded to single precision, held as a double: the factor of the
// fit, with which it converts the measured angles (dip * degToRad) and its
// results (radians / degToRad).
inline constexpr double degToRad = 0.01745329238474369;

// pi/180 in double precision, for everything else.
inline constexpr double radiansPerDegree = std::numbers::pi / 180.0;

[[nodiscard]] constexpr double radians(double degrees) { return degrees * radiansPerDegree; }
[[nodiscard]] constexpr double degrees(double radians) { return radians / radiansPerDegree; }

// `angle` brought into [0, period), period > 0: the exact remainder of
// angle / period (fmod, no rounding), plus period when it is below 0. That
// sum rounds to period itself for a tiny negative remainder, which gives 0.
// A result of 0 is +0.
[[nodiscard]] inline double wrapInto(double angle, double period) {
    double r = std::fmod(angle, period);
    if (r < 0.0) r += period;
    return r >= period ? 0.0 : r + 0.0;
}

// An azimuth (trend, dip direction, strike) in [0, 360).
[[nodiscard]] inline double wrap360(double degrees) { return wrapInto(degrees, 360.0); }

// An axial direction, whose two senses are one (a rake, the long axis of an
// ellipse), in [0, 180).
[[nodiscard]] inline double wrap180(double degrees) { return wrapInto(degrees, 180.0); }

// The difference of two axial directions (a - b of two rakes) as the
// smallest turn between them, in (-90, 90]: the exact remainder modulo 180,
// then one subtraction or addition of 180 (exact, the remainder being below
// 180 in magnitude). Both ends of a right angle give +90. A result of 0 is
// +0.
[[nodiscard]] inline double axialDifference(double degrees) {
    double d = std::fmod(degrees, 180.0);
    if (d > 90.0) d -= 180.0;
    if (d <= -90.0) d += 180.0;
    return d + 0.0;
}

}  // namespace core
