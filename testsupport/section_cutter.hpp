// Sections cut from a known ellipsoid, for the tests of the analysis: the
// ellipse in which a plane through the centre cuts x'Qx = 1, as a geologist
// would measure it, and values as the sectional data file holds them.
//
// Frame: east, north, vertical up. A plane is given by its dip and the
// azimuth of its dip direction (degrees, clockwise from north); its strike
// direction lies at the azimuth dip direction - 90, and a rake is measured
// within the plane from the strike direction towards the down-dip line.
#pragma once

#include <string>

#include "core/matrix.hpp"
#include "core/sections.hpp"

namespace testsupport {

struct CutEllipse {
    double eRatio;         // long semi-axis over short semi-axis
    double rake;           // rake of the long axis, degrees
    double shortSemiAxis;  // true length of the short semi-axis
};

// The ellipse cut from x'Qx = 1 (Q symmetric positive definite) by the plane
// of the given dip and dip direction, in degrees.
//
// Degrees are read as the analysis reads them: dip * f, (90 - dip
// direction) * f and (90 - rake) * f are the angles in radians, f being
// `radiansPerDegree`. With the default, the analysis's own single-precision
// factor, the plane and long axis that the analysis sees are exactly the
// ones cut, so exact sections fit to rounding. The rake is then in [0, 180)
// except for a long axis within about 1.2E-8 radians of the strike line,
// which reads up to 7E-7 degrees outside it (the factor makes 90 degrees
// slightly less than a right angle). With the exact pi/180 the rake is
// always in [0, 180).
[[nodiscard]] CutEllipse cutEllipse(const core::Matrix3& q, double dip, double dipDirection,
                                    double radiansPerDegree = core::degToRad);

// `value` as the twelve characters of an f12.6 field of the data file:
// rounded half-up to six decimals from its exact decimal expansion.
[[nodiscard]] std::string sixDecimalField(double value);

// `value` as the analysis reads it back from that field.
[[nodiscard]] double sixDecimals(double value);

}  // namespace testsupport
