// Cross product, dot product and length of vectors held as rows of 3 x 3
// arrays, each formed in a fixed order of operations.
#include "sectfit/row_vectors.hpp"

#include <cmath>

namespace sectfit {

void rowCross(const Matrix3& a, std::int16_t i, const Matrix3& b, std::int16_t j, Matrix3& c,
              std::int16_t k) {
    c(k, 1) = a(i, 2) * b(j, 3) - a(i, 3) * b(j, 2);
    c(k, 2) = a(i, 3) * b(j, 1) - a(i, 1) * b(j, 3);
    c(k, 3) = a(i, 1) * b(j, 2) - a(i, 2) * b(j, 1);
}

double rowDot(const Matrix3& a, std::int16_t i, const Matrix3& b, std::int16_t j) {
    return (a(i, 1) * b(j, 1) + a(i, 2) * b(j, 2)) + a(i, 3) * b(j, 3);
}

double rowLength(const Matrix3& a, std::int16_t j) {
    const double squares = (a(j, 1) * a(j, 1) + a(j, 2) * a(j, 2)) + a(j, 3) * a(j, 3);
    return std::sqrt(squares);
}

}  // namespace sectfit
