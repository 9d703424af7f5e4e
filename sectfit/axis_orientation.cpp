// The attitude of the principal plane (long and intermediate axes) and of
// the long axis within it.
#include "sectfit/axis_orientation.hpp"

#include <cmath>
#include <cstdint>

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

void axisOrientation(const Matrix3& directionCosine, double& strike, double& dip, double& rake) {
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

}  // namespace sectfit
