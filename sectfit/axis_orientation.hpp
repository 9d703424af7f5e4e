// Strike and dip of the principal plane and rake of the long axis, from the
// axis directions of an ellipsoid.
#pragma once

#include "sectfit/arrays.hpp"

namespace sectfit {

// Row 3 of directionCosine is the pole of the principal plane, row 1 the
// long axis; signs are taken as they come. strike is the azimuth of the
// strike vector vertical x pole, in (-180, 180]; dip the angle of the pole
// from the vertical, in [0, 180]; rake the angle between the strike vector
// and the long axis, in [0, 180]; all in degrees (radians divided by the
// single-precision degree factor).
//
// An exactly horizontal principal plane has no strike vector: strike is
// then 0 and the rake is measured from north, (0, 1, 0).
void axisOrientation(const Matrix3& directionCosine, double& strike, double& dip, double& rake);

}  // namespace sectfit
