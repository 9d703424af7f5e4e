// Error ranges by trial. A trial moves the rake of one section and the axial
// ratio of one section by their errors, rebuilds the fit equations for the
// moved data, corrects the fitted coefficients by one linearised
// least-squares step with the solution matrix of the fit, and takes the axes
// of the corrected quadric exactly as the reported ones were taken, each
// axis pointed as the reported one before its angles are taken. The
// extremes of (reported - trial) over all trials are the error ranges.
#include "sectfit/propagate_errors.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "sectfit/axis_orientation.hpp"
#include "sectfit/least_squares.hpp"
#include "sectfit/principal_axes.hpp"
#include "sectfit/relative_scales.hpp"
#include "sectfit/row_vectors.hpp"
#include "sectfit/section_frames.hpp"

namespace sectfit {
namespace {

using ResponseMatrix = ColumnMajor<parameterCount, parameterCount>;
// Differences of one trial, indexed like errorPlus.
using Differences = std::array<double, 5>;

// The sizes of the call, handed on to the routines of the fit.
struct TrialSizes {
    std::int16_t parameterCount;
    std::int16_t maxSections;
    std::int16_t sectionCount;
    std::int16_t equationCount;
    std::int16_t maxEquations;
};

// The reported values that every trial is compared with.
struct Reported {
    double axis1;
    double axis2;
    Matrix3 directionCosine;
    double strike;
    double dip;
    double rake;
};

[[nodiscard]] bool hasZeroRatio(std::int16_t sectionCount, const SectionArray& ratio) {
    const auto count = static_cast<std::size_t>(sectionCount);
    return std::any_of(ratio.begin(), ratio.begin() + static_cast<std::ptrdiff_t>(count),
                       [](double r) { return r == 0.0; });
}

[[nodiscard]] bool isFinite(const Matrix3& matrix) {
    return std::all_of(matrix.values.begin(), matrix.values.end(),
                       [](double x) { return std::isfinite(x); });
}

// Evaluates trials of one data set. Holds the data that stay fixed over all
// trials and the working arrays that every trial overwrites, so that no
// trial allocates or clears anything.
class TrialEvaluator {
public:
    TrialEvaluator(const TrialSizes& sizes, const SolutionMatrix& solutionMatrix,
                   const Tensor& tensor, const SectionArray& dipRad,
                   const SectionArray& dipDirAngleRad, const Reported& reported)
        : sizes_(sizes),
          solutionMatrix_(solutionMatrix),
          tensor_(tensor),
          dipRad_(dipRad),
          dipDirAngleRad_(dipDirAngleRad),
          reported_(reported),
          baseMatrix_(quadricMatrix(tensor)) {}

    // The differences (reported - trial) of the trial data, the angle
    // differences reduced; false, with `difference` unspecified, for a trial
    // without a defined result.
    [[nodiscard]] bool evaluate(const SectionArray& trialRakeAngle, const SectionArray& trialRatio,
                                Differences& difference) {
        // The relative scales divide by the square of every ratio.
        if (hasZeroRatio(sizes_.sectionCount, trialRatio)) {
            return false;
        }
        sectionFrames(sizes_.sectionCount, dipRad_, dipDirAngleRad_, trialRakeAngle, trialFrame_,
                      sizes_.maxSections);
        relativeScales(trialRatio, dipRad_, trialRakeAngle, dipDirAngleRad_, sizes_.sectionCount,
                       sizes_.maxSections, trialScale_);
        trialShortAxis_[0] = 1.0;
        for (std::size_t m = 0; m < static_cast<std::size_t>(sizes_.sectionCount); ++m) {
            trialShortAxis_[m] = trialScale_[m] * trialShortAxis_[0];
        }
        buildDesignMatrix(sizes_.sectionCount, trialFrame_, trialRatio, trialDesign_, trialShortAxis_,
                          sizes_.maxSections, sizes_.maxEquations, sizes_.parameterCount);

        Matrix3 trialMatrix = correctedMatrix();
        // The decomposition of a matrix that is not a number has no meaning.
        if (!isFinite(trialMatrix)) {
            return false;
        }
        std::array<double, 3> trialAxisLength{};
        Matrix3 trialDirectionCosine{};
        double trialStrike = 0.0;
        double trialDip = 0.0;
        double trialRake = 0.0;
        axesOfQuadric(trialMatrix, trialAxisLength, trialDirectionCosine, trialStrike, trialDip,
                      trialRake);
        // A singular value of 0 shows in the lengths, which are relative to
        // the semi-axis of the first singular value: a first one of 0 makes
        // both lengths 0 (or NaN), a second or third one of 0 makes a length
        // infinite (or NaN). Positive singular values never give a length of
        // exactly 0, so this test recomputes nothing.
        if (trialAxisLength[0] == 0.0 || trialAxisLength[1] == 0.0) {
            return false;
        }
        // A vertical pole (axis 3) lies along a horizontal principal plane:
        // the strike vector vertical x pole is zero and strike and rake are
        // undefined.
        if (trialDirectionCosine(3, 1) == 0.0 && trialDirectionCosine(3, 2) == 0.0) {
            return false;
        }
        // The angles of the axes as the report points them. Rows that need
        // no turning give the angles axesOfQuadric gave.
        axisOrientation(turnedToReported(trialDirectionCosine, reported_.directionCosine),
                        trialStrike, trialDip, trialRake);

        difference[0] = reported_.axis1 - trialAxisLength[0];
        difference[1] = reported_.axis2 - trialAxisLength[1];
        difference[2] = reduceAngleDifference(reported_.strike - trialStrike);
        difference[3] = reduceAngleDifference(reported_.dip - trialDip);
        difference[4] = reduceAngleDifference(reported_.rake - trialRake);
        return std::all_of(difference.begin(), difference.end(),
                           [](double d) { return std::isfinite(d); });
    }

private:
    // baseMatrix + quadricMatrix(correction), with correction = tensor -
    // (solutionMatrix * trialDesign) * tensor: the fitted coefficients moved
    // by one linearised least-squares step towards the trial equations.
    [[nodiscard]] Matrix3 correctedMatrix() const {
        // responseMatrix(q, p) = sum over r = 1..M of solutionMatrix(q, r) *
        // trialDesign(r, p), every sum from 0 in increasing r. Running q
        // innermost keeps each sum in that order.
        ResponseMatrix response{};
        for (int p = 1; p <= sectfit::parameterCount; ++p) {
            for (int r = 1; r <= sizes_.equationCount; ++r) {
                const double design = trialDesign_(r, p);
                for (int q = 1; q <= sectfit::parameterCount; ++q) {
                    response(q, p) = response(q, p) + solutionMatrix_(q, r) * design;
                }
            }
        }
        Tensor correction{};
        for (int q = 1; q <= sectfit::parameterCount; ++q) {
            double reproduced = 0.0;
            for (int r = 1; r <= sectfit::parameterCount; ++r) {
                reproduced = reproduced + response(q, r) * tensor_[static_cast<std::size_t>(r - 1)];
            }
            correction[static_cast<std::size_t>(q - 1)] =
                tensor_[static_cast<std::size_t>(q - 1)] - reproduced;
        }
        const Matrix3 correctionMatrix = quadricMatrix(correction);
        Matrix3 trialMatrix{};
        for (int c = 1; c <= 3; ++c) {
            for (int r = 1; r <= 3; ++r) {
                trialMatrix(r, c) = baseMatrix_(r, c) + correctionMatrix(r, c);
            }
        }
        return trialMatrix;
    }

    TrialSizes sizes_;
    const SolutionMatrix& solutionMatrix_;
    const Tensor& tensor_;
    const SectionArray& dipRad_;
    const SectionArray& dipDirAngleRad_;
    Reported reported_;
    Matrix3 baseMatrix_;

    SectionFrames trialFrame_{};
    SectionArray trialScale_{};
    SectionArray trialShortAxis_{};
    DesignMatrix trialDesign_{};
};

}  // namespace

Matrix3 turnedToReported(const Matrix3& trial, const Matrix3& reported) {
    Matrix3 turned = trial;
    for (const std::int16_t row : {std::int16_t{1}, std::int16_t{3}}) {
        if (rowDot(trial, row, reported, row) < 0.0) {
            for (int c = 1; c <= 3; ++c) {
                turned(row, c) = -trial(row, c);
            }
        }
    }
    return turned;
}

// The three sizes that are only handed on are named apart from the constants
// of the same names, which bound the arrays.
void propagateErrors(std::int16_t parameterCountArg, std::int16_t maxSectionsArg,
                     std::int16_t sectionCount, std::int16_t equationCount,
                     const SolutionMatrix& solutionMatrix, const std::array<double, 3>& axisLength,
                     const Matrix3& directionCosine, const Tensor& tensor,
                     const SectionArray& dipRad, const SectionArray& dipDirAngleRad,
                     const SectionArray& rakeAngleRad, const SectionArray& rakeErrorRad,
                     const SectionArray& eRatio, const SectionArray& ratioError, double strike,
                     double dip, double rake,
                     std::array<double, 5>& errorPlus, std::array<double, 5>& errorMinus,
                     std::int16_t maxEquationsArg) {
    errorPlus.fill(0.0);
    errorMinus.fill(0.0);
    if (sectionCount > maxSections || equationCount < 0 || equationCount > maxEquations) {
        return;
    }

    TrialEvaluator evaluator(TrialSizes{parameterCountArg, maxSectionsArg, sectionCount,
                                        equationCount, maxEquationsArg},
                             solutionMatrix, tensor, dipRad, dipDirAngleRad,
                             Reported{axisLength[0], axisLength[1], directionCosine, strike,
                                      dip, rake});
    SectionArray trialRakeAngle{};
    SectionArray trialRatio{};
    Differences difference{};
    forEachTrial(sectionCount, rakeAngleRad, rakeErrorRad, eRatio, ratioError, trialRakeAngle,
                 trialRatio, [&](std::int16_t, std::int16_t, int, int) {
                     if (!evaluator.evaluate(trialRakeAngle, trialRatio, difference)) {
                         return;
                     }
                     for (std::size_t k = 0; k < difference.size(); ++k) {
                         errorPlus[k] = std::max(errorPlus[k], difference[k]);
                         errorMinus[k] = std::min(errorMinus[k], difference[k]);
                     }
                 });
}

}  // namespace sectfit
