// The analysis core: from the plane sections of one data set to the strain
// ellipsoid that best explains them, its principal axes and attitude, and
// the error ranges that the measurement errors give them.
//
//     const FixedSections sections(measured);         // values and angles in radians
//     const auto fit = fitEllipsoid(sections);        // tensor, solutionMatrix
//     const Axes axes = principalAxes(fit.tensor);    // lengths, directions, angles
//     const ErrorRanges errors = propagateErrors(sections, fit, axes);
//
// or all three at once with analyseDataSet. Every routine takes the values
// it needs and returns its result, keeps no state, and does every operation
// in a fixed order in IEEE doubles: the results are the same to the last
// bit on every run, which a report printed to its last decimal relies on.
//
// Capacity: each routine is a template over the capacity of its sections
// (core/capacity.hpp), instantiated for fixedCapacity (FixedSections: up to
// 20 sections, nothing allocated) and dynamicCapacity (DynamicSections: any
// number, on the heap). Both give the same doubles for the same sections.
//
// Frame and units: every vector has the components east, north, vertical
// up. Angles come in and go out in degrees; the fit converts them with the
// single-precision factor degToRad (core/angles.hpp). Lengths are relative:
// the fitted ellipsoid is scaled so that the short semi-axis of section 0 is
// 1, and the axis lengths so that axis 3 is 1.
//
// Indices are 0-based throughout: section i is sections[i], axis k + 1 is
// axisLength[k] and row k of directionCosine, and the five error ranges are
// indexed by the names in ErrorRanges.
#pragma once

#include <array>
#include <cstddef>

#include "core/matrix.hpp"
#include "core/sections.hpp"

namespace core {

// The coefficients of the fitted quadric.
inline constexpr int parameterCount = 6;
// Singular-value cut-off of the fit: the double nearest to 1e-14.
inline constexpr double tolerance = 1.0E-14;

// Q11, Q22, Q33, 2Q12, 2Q13, 2Q23 of the quadric x'Qx = 1.
using Tensor = std::array<double, parameterCount>;
// 6 x 2N: maps the right-hand side of the fit equations to the tensor.
template <int Capacity>
using SolutionMatrix = Matrix<parameterCount, equationCapacity<Capacity>>;

// The fitted ellipsoid, sized so that the short semi-axis of the first
// section is 1.
template <int Capacity>
struct Fit {
    Tensor tensor{};
    SolutionMatrix<Capacity> solutionMatrix;  // 6 x 2N; read by the error propagation
};

// The principal axes and the attitude of the principal plane (the plane of
// axes 1 and 2). Axis 1 is paired with the third singular value of the
// quadric matrix, axis 3 with the first: normally axis 1 is the long axis and
// axis 3 the short one, whose vector is the pole of the principal plane.
struct Axes {
    std::array<double, 3> axisLength{};  // relative to axis 3; axisLength[2] is 1.0
    Matrix3 directionCosine;             // row k: unit vector of axis k + 1, signs as decomposed
    double strike = 0.0;                 // of the principal plane, degrees, in (-180, 180]
    double dip = 0.0;                    // of the principal plane, degrees, in [0, 180]
    double rake = 0.0;                   // of axis 1 within the principal plane, degrees
};

// Error ranges of five results: for each, errorPlus is the largest and
// errorMinus the smallest difference (reported value - trial value) over
// the trials of the error propagation, bounded by 0 on their side.
struct ErrorRanges {
    // Index of each result.
    static constexpr std::size_t axis1 = 0;  // length of axis 1
    static constexpr std::size_t axis2 = 1;  // length of axis 2
    static constexpr std::size_t strike = 2;
    static constexpr std::size_t dip = 3;
    static constexpr std::size_t rake = 4;
    static constexpr std::size_t count = 5;

    std::array<double, count> errorPlus{};   // >= 0
    std::array<double, count> errorMinus{};  // <= 0
};

// All results of one data set.
template <int Capacity>
struct EllipsoidFit {
    Fit<Capacity> fit;
    Axes axes;
    ErrorRanges errors;
};

// Fits the ellipsoid whose sections best explain the measured ellipses: two
// equations per section, one for the end of each semi-axis, solved in the
// least-squares sense with the singular values at or below `tolerance`
// left out. The errors of the sections play no part.
template <int Capacity>
[[nodiscard]] Fit<Capacity> fitEllipsoid(const Sections<Capacity>& sections);

// The axes of the fitted quadric: quadricMatrix of the tensor, then
// axesOfQuadric.
[[nodiscard]] Axes principalAxes(const Tensor& tensor);

// The axes and attitude of a symmetric 3 x 3 matrix. Shared by
// principalAxes and the trials of the error propagation, so that a trial's
// values are computed exactly as the reported ones.
[[nodiscard]] Axes axesOfQuadric(Matrix3 quadric);

// Moves the rake of one section and the axial ratio of one section by their
// errors (8 N^2 trials), corrects the fitted tensor by one linearised step
// with the solution matrix, and records the extreme differences of the
// trial axes from the reported ones (`axes`, principalAxes of the fitted
// tensor), each trial axis pointed as the reported one. A trial without a
// defined result (a ratio of 0, a quadric that is not finite or has a
// singular value of 0, a horizontal principal plane, a difference that is
// not finite) is left out.
template <int Capacity>
[[nodiscard]] ErrorRanges propagateErrors(const Sections<Capacity>& sections, const Fit<Capacity>& fit,
                                          const Axes& axes);

// The tensor of fitEllipsoid and the axis lengths and direction cosines of
// principalAxes, bit for bit, for whoever fits many data sets and needs no
// more: the decompositions decide their thresholds mostly without
// logarithms (BandedTests, jacobi_thresholds.hpp), and neither the solution
// matrix nor the angles (left 0) are formed. The singular values are those
// of the fit equations, as solveLeastSquares gives them.
struct FittedAxes {
    Tensor tensor{};
    Axes axes;
    std::array<double, parameterCount> singularValues{};
};
template <int Capacity>
[[nodiscard]] FittedAxes fitAxesFast(const Sections<Capacity>& sections);

// fitEllipsoid, principalAxes and, when the errors are wanted,
// propagateErrors; otherwise every error range is 0.0.
template <int Capacity>
[[nodiscard]] EllipsoidFit<Capacity> analyseDataSet(const Sections<Capacity>& sections, bool errorsWanted);

}  // namespace core
