// Lines, planes and ellipsoids in the conventions geologists use.
//
// Vectors are in a right-handed frame x east, y north, z up. Angles are in
// degrees.
//
// - A line has a trend in [0, 360), clockwise from north, and a plunge
//   (0-90). Its vector points down; a horizontal line points to a trend
//   below 180; a vertical line has trend 0.
// - A plane has a dip direction in [0, 360) and a dip (0-90); its strike is
//   the dip direction - 90 (right-hand rule). A horizontal plane has dip
//   direction 0; a vertical one a dip direction below 180.
// - A line in a plane has a rake in [0, 180), measured from the strike
//   direction towards the down-dip direction, as the input rakes are.
// - An ellipsoid x'Qx = 1 is given by its symmetric matrix Q.
//
// Attitudes computed from data hold the rounding of the data: the six
// decimals of the data file move the fitted axes of a 3:2:1 ellipsoid by up
// to 3.3e-5 degrees from their true attitude (largest over 768 cuts with
// horizontal and vertical axes), a weaker ellipsoid by more. Within
// attitudeTolerance a line counts as horizontal (plunge 0) or vertical
// (plunge 90, trend 0), a plane as horizontal or vertical, and an azimuth
// or rake within it of its period as 0; no field measurement comes near
// that resolution.
#pragma once

#include <array>

#include "core/vectors.hpp"

namespace strain {

// Degrees; see above.
inline constexpr double attitudeTolerance = 1e-4;

using core::Vector3;
using Matrix3x3 = std::array<Vector3, 3>;  // [row][column]

struct LineAttitude {
    double trend = 0.0;
    double plunge = 0.0;
};

struct PlaneAttitude {
    double strike = 0.0;
    double dipDirection = 0.0;
    double dip = 0.0;
};

// The products of vectors are the core's (core/vectors.hpp).
using core::cross;
using core::dot;
using core::norm;
using core::normalised;

// The unit vector of a line given by trend and plunge (pointing down).
[[nodiscard]] Vector3 lineVector(double trend, double plunge);

// The same line as `direction` (any length but not zero), turned to point
// down, and its unit vector. A line within attitudeTolerance of horizontal
// is turned to the trend below 180 (one within the tolerance of trend 180
// to trend 0) whatever its vertical component; its attitude is then plunge
// 0, and that of a line within the tolerance of vertical plunge 90 and
// trend 0.
[[nodiscard]] Vector3 downwardSense(const Vector3& direction);
[[nodiscard]] LineAttitude lineAttitude(const Vector3& direction);

// The unit vectors along the strike, down the dip, and the upward normal of
// a plane.
struct PlaneFrame {
    Vector3 strike;
    Vector3 downDip;
    Vector3 normal;
};
[[nodiscard]] PlaneFrame planeFrame(double dip, double dipDirection);

// The plane whose normal is `normal` (either sense). A vertical plane takes
// the dip direction below 180; a horizontal one dip direction 0 (each
// within attitudeTolerance, which gives dip 90 or 0).
[[nodiscard]] PlaneAttitude planeAttitude(const Vector3& normal);

// The line at `rake` in the plane, and the rake of a line lying in it (its
// component along the normal is ignored), in [0, 180), one within
// attitudeTolerance of 180 being 0.
[[nodiscard]] Vector3 lineAtRake(double dip, double dipDirection, double rake);
[[nodiscard]] double rakeInPlane(const Vector3& line, double dip, double dipDirection);

// The angle between two lines, 0-90 degrees: the sense of either vector does
// not matter.
[[nodiscard]] double angleBetweenLines(const Vector3& a, const Vector3& b);

// The matrix Q of the ellipsoid x'Qx = 1 whose semi-axes have the given
// lengths along the given unit vectors (axes[k] belongs to lengths[k]).
[[nodiscard]] Matrix3x3 ellipsoidMatrix(const Vector3& lengths, const Matrix3x3& axes);

// The principal axes of an ellipsoid given by its attitude as strain fit
// reports it: the principal plane (holding X and Y) by dip direction and
// dip, and the rake of X within it. Row 0 is X, row 1 Y, row 2 Z (the
// upward normal of the plane); the three form a right-handed frame.
[[nodiscard]] Matrix3x3 axesFromAttitude(double dipDirection, double dip, double rakeOfX);

// The central section of the ellipsoid x'Qx = 1 on a plane: the axial ratio
// of its ellipse (long over short, at least 1) and the rake of its long axis
// (0-180). A circular section has ratio 1 and rake 0; so has a section
// whose axes differ relatively by less than 1e-12, the rounding of a circle.
struct CentralSection {
    double ratio = 1.0;
    double rake = 0.0;
};
[[nodiscard]] CentralSection centralSection(const Matrix3x3& q, double dip, double dipDirection);

}  // namespace strain
