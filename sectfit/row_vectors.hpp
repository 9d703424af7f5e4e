// Operations on three-component vectors held as rows of 3 x 3 arrays.
#pragma once

#include <cstdint>

#include "sectfit/arrays.hpp"

namespace sectfit {

// Row k of c = (row i of a) x (row j of b); c must be another array.
void rowCross(const Matrix3& a, std::int16_t i, const Matrix3& b, std::int16_t j, Matrix3& c,
              std::int16_t k);
[[nodiscard]] double rowDot(const Matrix3& a, std::int16_t i, const Matrix3& b, std::int16_t j);
[[nodiscard]] double rowLength(const Matrix3& a, std::int16_t j);

}  // namespace sectfit
