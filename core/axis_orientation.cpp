// The attitude of the principal plane (long and intermediate axes) and of
// the long axis within it.
#include "core/axis_orientation.hpp"

#include <cmath>

#include "core/vectors.hpp"
#include "core/angles.hpp"

namespace core {
namespace {

constexpr Vector3 vertical{0.0, 0.0, 1.0};
constexpr Vector3 north{0.0, 1.0, 0.0};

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

Orientation axisOrientation(const Matrix3& directionCosine) {
    const Vector3 longAxis = directionCosine.row(0);
    const Vector3 pole = directionCosine.row(2);
    const Vector3 strikeVector = cross(vertical, pole);

    Orientation orientation{};
    const double east = strikeVector[0];
    // The rake is measured from the strike vector, or from north when the
    // principal plane is exactly horizontal and has no strike.
    const Vector3* rakeReference = &strikeVector;
    if (east == 0.0 && strikeVector[1] == 0.0) {
        orientation.strike = 0.0;
        rakeReference = &north;
    } else {
        // An east component of zero, of either sign, gives 0 or +180,
        // never -180.
        orientation.strike = std::atan2(east == 0.0 ? 0.0 : east, strikeVector[1]) / degToRad;
    }

    orientation.dip = arcCosDegrees(dot(pole, vertical));

    const double cosRake = (dot(longAxis, *rakeReference) / norm(longAxis)) / norm(*rakeReference);
    orientation.rake = arcCosDegrees(cosRake);
    return orientation;
}

}  // namespace core
