// Cross product, dot product and length of three-component vectors (rows of
// the direction cosines, the vertical, the strike vector), each formed in a
// fixed order of operations.
#pragma once

#include "core/matrix.hpp"

namespace core {

[[nodiscard]] Vector3 rowCross(const Vector3& a, const Vector3& b);
[[nodiscard]] double rowDot(const Vector3& a, const Vector3& b);
[[nodiscard]] double rowLength(const Vector3& a);

}  // namespace core
