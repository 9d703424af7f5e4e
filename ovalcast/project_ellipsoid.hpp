// Projection of a triaxial ellipsoid along the X axis onto the Y-Z plane.
//
// Frame: axes 1, 2, 3. Axis 2 is the X axis, the direction of projection;
// axis 1 (Y) and axis 3 (Z) span the projection plane, axis 3 is the
// vertical to which dip and plunge refer. Angles in the plane of axes 1 and
// 2 run from axis 1 towards axis 2; the rake runs from axis 1 towards axis 3.
//
// Every quantity is a 32-bit float. Each step is evaluated in double and
// rounded once to float when its result is stored; sine, cosine, tangent,
// arc tangent and square root take a float and return the exact function
// value rounded to float; a square is the float-rounded product of the value
// with itself. The printed results depend on every one of these roundings.
#pragma once

#include <cstdint>

namespace ovalcast {

// One ellipsoid as the user types it: three axis lengths in one arbitrary
// unit (also the unit of the projected axes) and three angles in degrees.
// The lengths are not tested for order or sign, the angles not reduced.
struct EllipsoidSample {
    float longAxis = 0.0f;
    float intermediateAxis = 0.0f;
    float shortAxis = 0.0f;
    float alpha = 0.0f;  // alpha, or the dip
    float beta = 0.0f;   // beta, or the strike (azimuth)
    float gamma = 0.0f;  // gamma, or the plunge
};

// The user's answer to the angle question, kept as typed: 2 or more means
// dip, strike and plunge; any other value (1, 0, negative) means alpha,
// beta and gamma.
using AngleConvention = std::int16_t;

[[nodiscard]] constexpr bool meansDipStrikePlunge(AngleConvention convention) { return convention >= 2; }

// The outline of the projected ellipsoid.
struct ProjectedEllipse {
    float rake = 0.0f;       // degrees, long axis from axis 1 towards axis 3, in [-45, 135]
    float longAxis = 0.0f;   // semi-axis lengths
    float shortAxis = 0.0f;
    float areaTerm = 0.0f;   // pi x long axis x short axis
};

enum class ProjectionVerdict : std::uint8_t {
    projected,  // `ellipse` holds the outline
    rejected,   // |gamma| >= |alpha| and the two differ by more than the angle tolerance
    undefined,  // admitted, but no outline: an axis length that is zero or not
                // finite, no real Euler angle (q <= 0), or any other value of
                // the computation that is not finite
};

struct Projection {
    ProjectionVerdict verdict = ProjectionVerdict::undefined;
    ProjectedEllipse ellipse{};  // meaningful only when verdict is projected
};

// The 32-bit constants of the projection.
inline constexpr float pi = 3.14159274f;
inline constexpr float degreeFactor = 0.0174532924f;    // radians per degree
inline constexpr float angleTolerance = 1.0E-6f;        // radians
inline constexpr float conicTolerance = 1.0E-5f;        // |A - C| of the nearly circular outline

// Projects one sample. Keeps no state and does not change the sample.
[[nodiscard]] Projection projectEllipsoid(const EllipsoidSample& sample, AngleConvention convention);

}  // namespace ovalcast
