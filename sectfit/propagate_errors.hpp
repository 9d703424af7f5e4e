// Error ranges of the fitted ellipsoid from the measurement errors.
#pragma once

#include <array>
#include <cstdint>

#include "sectfit/arrays.hpp"

namespace sectfit {

// Moves rakes and axial ratios by their errors, re-evaluates the ellipsoid by
// one linearised correction with the solution matrix, and records the
// extreme differences (reported value - trial value). Index 0..4 of the
// errors: axis 1 length, axis 2 length, strike, dip, rake.
void propagateErrors(std::int16_t parameterCount, std::int16_t maxSections,
                     std::int16_t sectionCount, std::int16_t equationCount,
                     const SolutionMatrix& solutionMatrix, const std::array<double, 3>& axisLength,
                     const Tensor& tensor, const SectionArray& dipRad,
                     const SectionArray& dipDirAngleRad, const SectionArray& rakeAngleRad,
                     const SectionArray& rakeErrorRad, const SectionArray& eRatio,
                     const SectionArray& ratioError, double strike, double dip, double rake,
                     std::array<double, 5>& errorPlus, std::array<double, 5>& errorMinus,
                     std::int16_t maxEquations);

}  // namespace sectfit
