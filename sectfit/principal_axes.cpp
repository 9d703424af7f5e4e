// Principal axes of the quadric x'Qx = 1 in the east, north, up frame. Axis
// k is paired with singular value 4 - k; no sign is imposed on any vector,
// so strike, dip and rake follow the signs of the decomposition.
#include "sectfit/principal_axes.hpp"

#include <cmath>

#include "sectfit/axis_orientation.hpp"
#include "sectfit/jacobi_svd.hpp"

namespace sectfit {

Matrix3 quadricMatrix(const Tensor& tensor) {
    Matrix3 q{};
    q(1, 1) = tensor[0];
    q(2, 2) = tensor[1];
    q(3, 3) = tensor[2];
    q(1, 2) = tensor[3] / 2.0;
    q(2, 1) = q(1, 2);
    q(1, 3) = tensor[4] / 2.0;
    q(3, 1) = q(1, 3);
    q(2, 3) = tensor[5] / 2.0;
    q(3, 2) = q(2, 3);
    return q;
}

void axesOfQuadric(Matrix3& matrix, std::array<double, 3>& axisLength, Matrix3& directionCosine,
                   double& strike, double& dip, double& rake) {
    std::array<double, 3> singularValues{};
    Matrix3 rightVectors{};
    jacobiSvd(3, 3, 3, matrix.data(), rightVectors.data(), singularValues.data());

    // Semi-axis 1/sqrt(w) along the vector of singular value w, relative to
    // that of the first singular value. A singular value of 0 is not
    // special-cased: the quotients are whatever IEEE arithmetic gives.
    const double unit = 1.0 / std::sqrt(singularValues[0]);
    axisLength[1] = (1.0 / std::sqrt(singularValues[1])) / unit;
    axisLength[0] = (1.0 / std::sqrt(singularValues[2])) / unit;
    axisLength[2] = 1.0;

    for (int c = 1; c <= 3; ++c) {
        directionCosine(3, c) = rightVectors(c, 1);
        directionCosine(2, c) = rightVectors(c, 2);
        directionCosine(1, c) = rightVectors(c, 3);
    }

    axisOrientation(directionCosine, strike, dip, rake);
}

void principalAxes(const Tensor& tensor, std::array<double, 3>& axisLength,
                   Matrix3& directionCosine, double& strike, double& dip, double& rake) {
    Matrix3 matrix = quadricMatrix(tensor);
    axesOfQuadric(matrix, axisLength, directionCosine, strike, dip, rake);
}

}  // namespace sectfit
