// The symmetric matrix of a tensor; principalAxes and axesOfQuadric are
// declared with the results in analysis.hpp.
#pragma once

#include "sectfit/analysis.hpp"

namespace sectfit {

// The symmetric 3 x 3 matrix of the six coefficients: the diagonal t1, t2,
// t3; off the diagonal t4 / 2, t5 / 2, t6 / 2.
[[nodiscard]] Matrix3 quadricMatrix(const Tensor& tensor);

}  // namespace sectfit
