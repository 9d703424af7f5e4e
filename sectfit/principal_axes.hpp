// Principal axes, direction cosines, strike, dip and rake of a quadric.
#pragma once

#include <array>

#include "sectfit/arrays.hpp"

namespace sectfit {

// The symmetric 3 x 3 matrix of the six coefficients.
[[nodiscard]] Matrix3 quadricMatrix(const Tensor& tensor);

// Axes and orientation of a symmetric 3 x 3 matrix, which is overwritten by
// its decomposition. Shared by principalAxes and the error propagation, so
// that perturbed values are computed exactly as the reported ones.
void axesOfQuadric(Matrix3& matrix, std::array<double, 3>& axisLength, Matrix3& directionCosine,
                   double& strike, double& dip, double& rake);

// quadricMatrix followed by axesOfQuadric; the tensor is not changed.
void principalAxes(const Tensor& tensor, std::array<double, 3>& axisLength,
                   Matrix3& directionCosine, double& strike, double& dip, double& rake);

}  // namespace sectfit
