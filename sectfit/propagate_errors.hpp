// Error ranges of the fitted ellipsoid from the measurement errors.
#pragma once

#include <array>
#include <cstdint>

#include "sectfit/arrays.hpp"

namespace sectfit {

// Moves rakes and axial ratios by their errors, re-evaluates the ellipsoid by
// one linearised correction with the solution matrix, and records the
// extreme differences (reported value - trial value). Index 0..4 of the
// errors: axis 1 length, axis 2 length, strike, dip, rake. axisLength,
// directionCosine, strike, dip and rake are those principalAxes gave for
// the tensor.
//
// A trial's angles are taken from its axes turned to the reported ones
// (turnedToReported), so that a vector that the decomposition delivers with
// the other sign does not count as a change of attitude.
//
// errorPlus(k) >= 0 is the largest difference, errorMinus(k) <= 0 the
// smallest; the angle differences are reduced by reduceAngleDifference.
// A trial without a defined result is left out: one with an axial ratio of
// 0, one whose trial matrix is not finite or has a singular value of 0, one
// whose principal plane is exactly horizontal (strike undefined), and one
// with a difference that is not finite. The other trials are unaffected.
//
// Expects 0 <= sectionCount <= maxSections and equationCount = 2 *
// sectionCount; for counts the arrays cannot hold no trial is run and all
// ten values are 0.
void propagateErrors(std::int16_t parameterCount, std::int16_t maxSections,
                     std::int16_t sectionCount, std::int16_t equationCount,
                     const SolutionMatrix& solutionMatrix, const std::array<double, 3>& axisLength,
                     const Matrix3& directionCosine, const Tensor& tensor,
                     const SectionArray& dipRad, const SectionArray& dipDirAngleRad,
                     const SectionArray& rakeAngleRad, const SectionArray& rakeErrorRad,
                     const SectionArray& eRatio, const SectionArray& ratioError, double strike,
                     double dip, double rake,
                     std::array<double, 5>& errorPlus, std::array<double, 5>& errorMinus,
                     std::int16_t maxEquations);

// A trial's direction cosines (rows = axes 1 to 3) compared with the
// reported ones as axes, not as signed vectors: row 1 (the long axis) and
// row 3 (the pole) are each negated when rowDot with the same row of
// `reported` is below 0; row 2 is returned as it is. Reversing the long axis
// turns a rake r into 180 - r and reversing the pole a dip d into 180 - d,
// which reduceAngleDifference does not undo.
[[nodiscard]] Matrix3 turnedToReported(const Matrix3& trial, const Matrix3& reported);

// Difference of two axial directions in degrees, reduced to [-90, 90], so
// that directions are compared modulo 180. The bounds are inclusive: 90
// becomes -90 and -90 becomes 90. Differences of strikes in (-180, 180] and
// of dips and rakes in [0, 180] always land in [-90, 90]; NaN stays NaN.
[[nodiscard]] constexpr double reduceAngleDifference(double difference) {
    if (difference >= 90.0) {
        return difference <= 270.0 ? difference - 180.0 : difference - 360.0;
    }
    if (difference <= -90.0) {
        return difference > -270.0 ? difference + 180.0 : difference + 360.0;
    }
    return difference;
}

// The trials of the error propagation, in their fixed order: the rake of
// section i (outermost, i = 1..N), the ratio of section j (j = 1..N), the
// rake moved by a = -1, 0, +1 of its error, the ratio moved by b = -1, 0, +1
// of its error, leaving out a = b = 0: 8 N^2 trials.
//
// First copies rakeAngleRad and eRatio into trialRakeAngle and trialRatio
// (sections 1..N). Before each call evaluate(i, j, a, b) (i, j 1-based),
// trialRakeAngle(i) = a * rakeErrorRad(i) + rakeAngleRad(i) and
// trialRatio(j) = b * ratioError(j) + eRatio(j); all other entries hold the
// data, since the moved entry of each loop is restored when the loop ends.
// Expects sectionCount <= maxSections.
template <typename Evaluate>
void forEachTrial(std::int16_t sectionCount, const SectionArray& rakeAngleRad,
                  const SectionArray& rakeErrorRad, const SectionArray& eRatio,
                  const SectionArray& ratioError, SectionArray& trialRakeAngle,
                  SectionArray& trialRatio, Evaluate&& evaluate) {
    const auto count = static_cast<std::size_t>(sectionCount > 0 ? sectionCount : 0);
    for (std::size_t k = 0; k < count; ++k) {
        trialRakeAngle[k] = rakeAngleRad[k];
        trialRatio[k] = eRatio[k];
    }
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < count; ++j) {
            for (int a = -1; a <= 1; ++a) {
                trialRakeAngle[i] = static_cast<double>(a) * rakeErrorRad[i] + rakeAngleRad[i];
                for (int b = -1; b <= 1; ++b) {
                    trialRatio[j] = static_cast<double>(b) * ratioError[j] + eRatio[j];
                    if (a == 0 && b == 0) {
                        continue;
                    }
                    evaluate(static_cast<std::int16_t>(i + 1), static_cast<std::int16_t>(j + 1),
                             a, b);
                }
            }
            trialRatio[j] = eRatio[j];
        }
        trialRakeAngle[i] = rakeAngleRad[i];
    }
}

}  // namespace sectfit
