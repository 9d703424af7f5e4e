/*
 * Forms vector products and lengths directly from the components, normalising nothing and adding
 * the terms of components 0 and 1 first.
 */
#include "core/row_vectors.hpp"

#include <cmath>

namespace core {

Vector3 rowCross(const Vector3& a, const Vector3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double rowDot(const Vector3& a, const Vector3& b) { return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]; }

double rowLength(const Vector3& a) {
    // Squares are not scaled: a component of 1e155 already makes the length infinite.
    const double squares = (a[0] * a[0] + a[1] * a[1]) + a[2] * a[2];
    return std::sqrt(squares);
}

}  // namespace core
