// The symmetric matrix of a tensor, and the lengths and directions of the
// axes from its decomposition: the parts of principalAxes and axesOfQuadric,
// which are declared with their results in analysis.hpp.
#pragma once

#include "core/analysis.hpp"
#include "core/jacobi_svd.hpp"

namespace core {

// The symmetric 3 x 3 matrix of the six coefficients: the diagonal t1, t2,
// t3; off the diagonal t4 / 2, t5 / 2, t6 / 2.
[[nodiscard]] Matrix3 quadricMatrix(const Tensor& tensor);

// The lengths and direction cosines of the axes from the decomposition of a
// quadric matrix, without their angles (strike, dip and rake are left 0):
// axesOfQuadric is jacobiSvd, this, and axisOrientation.
[[nodiscard]] Axes axisDirections(const Decomposition<3, 3>& svd);

}  // namespace core
