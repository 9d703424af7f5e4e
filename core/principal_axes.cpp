// Principal axes of the quadric x'Qx = 1 in the east, north, up frame. Axis
// 1 is paired with the third singular value, axis 3 with the first; no sign
// is imposed on any vector, so strike, dip and rake follow the signs of the
// decomposition.
#include "core/principal_axes.hpp"

#include <cmath>

#include "core/axis_orientation.hpp"
#include "core/jacobi_svd.hpp"

namespace core {

Matrix3 quadricMatrix(const Tensor& tensor) {
    Matrix3 q;
    q(0, 0) = tensor[0];
    q(1, 1) = tensor[1];
    q(2, 2) = tensor[2];
    q(0, 1) = tensor[3] / 2.0;
    q(1, 0) = q(0, 1);
    q(0, 2) = tensor[4] / 2.0;
    q(2, 0) = q(0, 2);
    q(1, 2) = tensor[5] / 2.0;
    q(2, 1) = q(1, 2);
    return q;
}

Axes axesOfQuadric(Matrix3 quadric) {
    Axes axes = axisDirections(jacobiSvd(quadric));
    const Orientation orientation = axisOrientation(axes.directionCosine);
    axes.strike = orientation.strike;
    axes.dip = orientation.dip;
    axes.rake = orientation.rake;
    return axes;
}

Axes axisDirections(const Decomposition<3, 3>& svd) {
    const auto& singularValues = svd.s;

    // Semi-axis 1/sqrt(w) along the vector of singular value w, relative to
    // that of the first singular value. A singular value of 0 is not
    // special-cased: the quotients are whatever IEEE arithmetic gives.
    Axes axes;
    const double unit = 1.0 / std::sqrt(singularValues[0]);
    axes.axisLength[1] = (1.0 / std::sqrt(singularValues[1])) / unit;
    axes.axisLength[0] = (1.0 / std::sqrt(singularValues[2])) / unit;
    axes.axisLength[2] = 1.0;

    // Row k is column 2 - k of the right singular vectors, with its sign.
    for (int c = 0; c < 3; ++c) {
        axes.directionCosine(2, c) = svd.v(c, 0);
        axes.directionCosine(1, c) = svd.v(c, 1);
        axes.directionCosine(0, c) = svd.v(c, 2);
    }
    return axes;
}

Axes principalAxes(const Tensor& tensor) { return axesOfQuadric(quadricMatrix(tensor)); }

}  // namespace core
