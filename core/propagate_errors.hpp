// The pieces of the error propagation: the trials in their fixed order, the
// step-by-step evaluation of one trial, and the reduction of angle
// differences. propagateErrors itself is declared in analysis.hpp.
#pragma once

#include <array>
#include <optional>

#include "core/analysis.hpp"

namespace core {

// Difference of two axial directions in degrees, reduced to [-90, 90], so
// that directions are compared modulo 180. The bounds are inclusive: 90
// becomes -90 and -90 becomes 90. Differences of strikes in (-180, 180] and
// of dips and rakes in [0, 180] always land in [-90, 90]; NaN stays NaN.
// Not axialDifference of core/angles.hpp: sectfit's printed ranges keep
// these bounds (90 to -90) and this one subtraction.
[[nodiscard]] constexpr double reduceAngleDifference(double difference) {
    if (difference >= 90.0) {
        return difference <= 270.0 ? difference - 180.0 : difference - 360.0;
    }
    if (difference <= -90.0) {
        return difference > -270.0 ? difference + 180.0 : difference + 360.0;
    }
    return difference;
}

// A trial's direction cosines (rows = axes 1 to 3) compared with the
// reported ones as axes, not as signed vectors: row 0 (the long axis) and
// row 2 (the pole) are each negated when dot with the same row of
// `reported` is below 0; row 1 is returned as it is. Reversing the long axis
// turns a rake r into 180 - r and reversing the pole a dip d into 180 - d,
// which reduceAngleDifference does not undo.
[[nodiscard]] Matrix3 turnedToReported(const Matrix3& trial, const Matrix3& reported);

// One trial: the rake of section rakeSection moved by rakeStep (-1, 0 or +1)
// times its error, the ratio of section ratioSection by ratioStep times its
// error; never both steps 0.
struct Trial {
    int rakeSection;
    int ratioSection;
    int rakeStep;
    int ratioStep;
};

// The trials of the error propagation, in their fixed order: the rake's
// section i (outermost), the ratio's section j, the rake step a, the ratio
// step b, leaving out a = b = 0: 8 N^2 trials. evaluate(trialSections,
// trial) sees a copy of the sections whose rakeAngleRad of section i is
// a * rakeErrorRad + rakeAngleRad and whose eRatio of section j is
// b * ratioError + eRatio, every other value as in `sections` (the moved
// value of each loop is restored when the loop ends).
template <int Capacity, typename Evaluate>
void forEachTrial(const Sections<Capacity>& sections, Evaluate&& evaluate) {
    Sections<Capacity> trial = sections;
    for (int i = 0; i < sections.size(); ++i) {
        for (int j = 0; j < sections.size(); ++j) {
            for (int a = -1; a <= 1; ++a) {
                trial[i].rakeAngleRad = static_cast<double>(a) * sections[i].rakeErrorRad + sections[i].rakeAngleRad;
                for (int b = -1; b <= 1; ++b) {
                    trial[j].eRatio = static_cast<double>(b) * sections[j].ratioError + sections[j].eRatio;
                    if (a == 0 && b == 0) {
                        continue;
                    }
                    evaluate(static_cast<const Sections<Capacity>&>(trial), Trial{i, j, a, b});
                }
            }
            trial[j].eRatio = sections[j].eRatio;
        }
        trial[i].rakeAngleRad = sections[i].rakeAngleRad;
    }
}

// The differences (reported - trial) of one trial, indexed like ErrorRanges.
using Differences = std::array<double, ErrorRanges::count>;

// Takes one trial's differences into the ranges: errorPlus[k] =
// max(errorPlus[k], difference[k]), errorMinus[k] = min(errorMinus[k],
// difference[k]). From ranges of +0.0 only strictly larger (smaller) values
// move them, so the result does not depend on the order of the trials, on
// repeated trials, or on how they are split: parts are merged by widening
// with each part's errorPlus and then its errorMinus.
void widen(ErrorRanges& ranges, const Differences& difference);

// The response matrix of a trial: solutionMatrix * trialDesign, each
// element summed from 0 over the equations in increasing order.
using ResponseMatrix = Matrix<parameterCount, parameterCount>;

// baseMatrix + quadricMatrix(correction), with correction = tensor -
// response * tensor: the fitted coefficients moved by one linearised
// least-squares step towards the trial equations.
[[nodiscard]] Matrix3 correctedQuadric(const ResponseMatrix& response, const Tensor& tensor,
                                       const Matrix3& baseMatrix);

// The axes of a trial from its corrected quadric matrix, taken exactly as
// the reported ones were (the decomposition deciding its thresholds with
// Tests: LogarithmTests or BandedTests), the direction cosines turned to
// the reported ones and the angles those of the turned axes; nothing for a
// trial without a defined result.
template <class Tests>
[[nodiscard]] std::optional<Axes> trialAxesOf(const Matrix3& trialMatrix, const Axes& reported);

// The differences (reported - trial), the angle differences reduced;
// nothing when one of them is not finite.
[[nodiscard]] std::optional<Differences> differencesOf(const Axes& trial, const Axes& reported);

// Evaluates trials of one data set step by step: rebuilds the fit equations
// of the trial sections, corrects the fitted tensor by one linearised
// least-squares step with the solution matrix, takes the axes of the
// corrected quadric exactly as the reported ones were taken, turns them to
// the reported axes (turnedToReported) before their angles are taken, and
// returns the differences, the angle differences reduced. A trial without a
// defined result gives no value.
template <int Capacity>
class TrialEvaluator {
public:
    // The fit and the axes reported for the data set; both must outlive
    // the evaluator.
    TrialEvaluator(const Fit<Capacity>& fit, const Axes& reported);

    [[nodiscard]] std::optional<Differences> operator()(const Sections<Capacity>& trial) const;

    // The trial's axes themselves, on which the differences are taken: the
    // lengths as axesOfQuadric gives them, the direction cosines turned to
    // the reported ones and the angles of those turned axes.
    [[nodiscard]] std::optional<Axes> trialAxes(const Sections<Capacity>& trial) const;

private:
    const Fit<Capacity>& fit_;
    const Axes& reported_;
    Matrix3 baseMatrix_;  // quadricMatrix of the fitted tensor
};

}  // namespace core
