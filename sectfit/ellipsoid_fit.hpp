// The results of one data set, and the three steps of the analysis that
// produce them.
#pragma once

#include <array>
#include <cstdint>

#include "sectfit/arrays.hpp"

namespace sectfit {

struct EllipsoidFit {
    Tensor tensor{};                    // fitEllipsoid
    SolutionMatrix solutionMatrix{};    // fitEllipsoid; read by propagateErrors
    std::array<double, 3> axisLength{}; // principalAxes; axisLength[2] is 1.0
    Matrix3 directionCosine{};          // principalAxes; row k = unit vector of axis k
    double strike = 0.0;                // principalAxes, degrees
    double dip = 0.0;                   // principalAxes, degrees
    double rake = 0.0;                  // principalAxes, degrees
    // Index 0..4: axis 1 length, axis 2 length, strike, dip, rake.
    std::array<double, 5> errorPlus{};  // propagateErrors, or 0.0
    std::array<double, 5> errorMinus{}; // propagateErrors, or 0.0
};

// Fits the ellipsoid whose sections best explain the measured ellipses.
// Angles in radians as prepared by the driver; ratios as read.
void fitEllipsoid(std::int16_t parameterCount, std::int16_t maxSections, std::int16_t sectionCount,
                  const SectionArray& dipRad, const SectionArray& dipDirAngleRad,
                  const SectionArray& rakeAngleRad, const SectionArray& eRatio,
                  std::int16_t equationCount, std::int16_t maxEquations, double tolerance,
                  Tensor& tensor, SolutionMatrix& solutionMatrix);

}  // namespace sectfit
