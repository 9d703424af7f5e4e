// Strike and dip of the principal plane and rake of the long axis, in
// degrees, from the axis directions (east, north, up) of an ellipsoid.
#pragma once

#include "core/matrix.hpp"

namespace core {

struct Orientation {
    double strike;  // degrees, in (-180, 180]
    double dip;     // degrees, in [0, 180]
    double rake;    // degrees, in [0, 180]
};

// Row 2 of directionCosine is the pole of the principal plane, row 0 the
// long axis; signs are taken as they come. The strike is the azimuth of the
// strike vector vertical x pole; the dip the angle of the pole from the
// vertical; the rake the angle between the strike vector and the long axis;
// all in degrees (radians divided by the single-precision degree factor).
//
// An exactly horizontal principal plane has no strike vector: strike is
// then 0 and the rake is measured from north, (0, 1, 0).
[[nodiscard]] Orientation axisOrientation(const Matrix3& directionCosine);

}  // namespace core
