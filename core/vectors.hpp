// Vectors of three components in the frame east, north, vertical up, and
// their products. Each is formed in one fixed order of operations (the sums
// from the first component to the last), which the fit and the axes rely on
// for their doubles.
#pragma once

#include <array>
#include <cmath>

namespace core {

using Vector3 = std::array<double, 3>;

// (a0 b0 + a1 b1) + a2 b2
[[nodiscard]] constexpr double dot(const Vector3& a, const Vector3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The right-handed cross product a x b.
[[nodiscard]] constexpr Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// sqrt(dot(a, a)); no guard against overflow of the squares.
[[nodiscard]] inline double norm(const Vector3& a) { return std::sqrt(dot(a, a)); }

// a / norm(a), component by component; NaN for the zero vector.
[[nodiscard]] inline Vector3 normalised(const Vector3& a) {
    const double n = norm(a);
    return {a[0] / n, a[1] / n, a[2] / n};
}

// -a
[[nodiscard]] constexpr Vector3 negated(const Vector3& a) { return {-a[0], -a[1], -a[2]}; }

}  // namespace core
