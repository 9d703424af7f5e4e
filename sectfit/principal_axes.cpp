// Principal axes of the quadric x'Qx = 1 and the attitude of its principal
// plane (the plane of the long and intermediate axes) in the east, north,
// up frame. Axis k is paired with singular value 4 - k; no sign is imposed
// on any vector, so strike, dip and rake follow the signs of the
// decomposition.
#include "sectfit/principal_axes.hpp"

#include <cmath>

#include "sectfit/jacobi_svd.hpp"
#include "sectfit/row_vectors.hpp"

namespace sectfit {
namespace {

// Row 3 of each array holds the vector; rows 1 and 2 are not used.
constexpr std::int16_t vectorRow = 3;

// arccos of a cosine that rounding may have pushed past +-1 (a value not
// below 1 becomes 1, then one not above -1 becomes -1), in degrees.
double arcCosDegrees(double c) {
    if (!(c < 1.0)) {
        c = 1.0;
    }
    if (!(c > -1.0)) {
        c = -1.0;
    }
    return std::acos(c) / degToRad;
}

}  // namespace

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

    Matrix3 vertical{};
    vertical(vectorRow, 3) = 1.0;
    Matrix3 strikeVector{};
    rowCross(vertical, vectorRow, directionCosine, 3, strikeVector, vectorRow);

    const double east = strikeVector(vectorRow, 1);
    const double north = strikeVector(vectorRow, 2);
    // The rake is measured from the strike vector, or from north when the
    // principal plane is exactly horizontal and has no strike.
    Matrix3 northVector{};
    northVector(vectorRow, 2) = 1.0;
    const Matrix3* rakeReference = &strikeVector;
    if (east == 0.0 && north == 0.0) {
        strike = 0.0;
        rakeReference = &northVector;
    } else {
        // An east component of zero, of either sign, gives 0 or +180,
        // never -180.
        strike = std::atan2(east == 0.0 ? 0.0 : east, north) / degToRad;
    }

    dip = arcCosDegrees(rowDot(directionCosine, 3, vertical, vectorRow));

    const double cosRake =
        (rowDot(directionCosine, 1, *rakeReference, vectorRow) / rowLength(directionCosine, 1)) /
        rowLength(*rakeReference, vectorRow);
    rake = arcCosDegrees(cosRake);
}

void principalAxes(const Tensor& tensor, std::array<double, 3>& axisLength,
                   Matrix3& directionCosine, double& strike, double& dip, double& rake) {
    Matrix3 matrix = quadricMatrix(tensor);
    axesOfQuadric(matrix, axisLength, directionCosine, strike, dip, rake);
}

}  // namespace sectfit
