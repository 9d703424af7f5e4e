// Vectors and planes of the tests of the analysis, computed independently of
// the core's own vector products (core/vectors.hpp), so that a fault there
// cannot hide in an expectation.
//
// Frame: east, north, vertical up. A plane is given by its dip and the
// azimuth of its dip direction (degrees, clockwise from north).
#pragma once

#include <array>
#include <cmath>

namespace testsupport {

using Vector = std::array<double, 3>;

struct Plane {
    double dip, dipDirection;  // degrees
};

[[nodiscard]] constexpr double dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

[[nodiscard]] constexpr Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// a x + b y
[[nodiscard]] constexpr Vector combine(double a, const Vector& x, double b, const Vector& y) {
    return {a * x[0] + b * y[0], a * x[1] + b * y[1], a * x[2] + b * y[2]};
}

[[nodiscard]] inline Vector unit(const Vector& v) {
    const double length = std::sqrt(dot(v, v));
    return {v[0] / length, v[1] / length, v[2] / length};
}

// Angle in radians between two axial directions (either sign), accurate
// also for tiny angles.
[[nodiscard]] inline double axialAngle(const Vector& a, const Vector& b) {
    const Vector c = cross(a, b);
    return std::atan2(std::sqrt(dot(c, c)), std::fabs(dot(a, b)));
}

}  // namespace testsupport
