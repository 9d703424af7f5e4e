// Error ranges by trial. A trial moves the rake of one section and the axial
// ratio of one section by their errors, rebuilds the fit equations for the
// moved data, corrects the fitted coefficients by one linearised
// least-squares step with the solution matrix of the fit, and takes the axes
// of the corrected quadric exactly as the reported ones were taken, each
// axis pointed as the reported one before its angles are taken. The
// extremes of (reported - trial) over all trials are the error ranges.
#include "core/propagate_errors.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "core/axis_orientation.hpp"
#include "core/jacobi_thresholds.hpp"
#include "core/least_squares.hpp"
#include "core/principal_axes.hpp"
#include "core/vectors.hpp"

namespace core {
namespace {

template <int Capacity>
[[nodiscard]] bool hasZeroRatio(const Sections<Capacity>& sections) {
    return std::any_of(sections.begin(), sections.end(), [](const Section& s) { return s.eRatio == 0.0; });
}

[[nodiscard]] bool isFinite(const Matrix3& matrix) {
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            if (!std::isfinite(matrix(r, c))) return false;
        }
    }
    return true;
}

}  // namespace

Matrix3 turnedToReported(const Matrix3& trial, const Matrix3& reported) {
    Matrix3 turned = trial;
    for (const int row : {0, 2}) {
        if (dot(trial.row(row), reported.row(row)) < 0.0) {
            for (int c = 0; c < 3; ++c) turned(row, c) = -trial(row, c);
        }
    }
    return turned;
}

Matrix3 correctedQuadric(const ResponseMatrix& response, const Tensor& tensor, const Matrix3& baseMatrix) {
    Tensor correction{};
    for (std::size_t q = 0; q < correction.size(); ++q) {
        double reproduced = 0.0;
        for (std::size_t r = 0; r < correction.size(); ++r) {
            reproduced = reproduced + response(static_cast<int>(q), static_cast<int>(r)) * tensor[r];
        }
        correction[q] = tensor[q] - reproduced;
    }
    const Matrix3 correctionMatrix = quadricMatrix(correction);
    Matrix3 trialMatrix;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) trialMatrix(r, c) = baseMatrix(r, c) + correctionMatrix(r, c);
    }
    return trialMatrix;
}

template <class Tests>
std::optional<Axes> trialAxesOf(const Matrix3& trialMatrix, const Axes& reported) {
    // The decomposition of a matrix that is not a number has no meaning.
    if (!isFinite(trialMatrix)) {
        return std::nullopt;
    }
    Axes axes = axisDirections(jacobiSvd<Tests>(trialMatrix));
    // A singular value of 0 shows in the lengths, which are relative to the
    // semi-axis of the first singular value: a first one of 0 makes both
    // lengths 0 (or NaN), a second or third one of 0 makes a length infinite
    // (or NaN). Positive singular values never give a length of exactly 0,
    // so this test recomputes nothing.
    if (axes.axisLength[0] == 0.0 || axes.axisLength[1] == 0.0) {
        return std::nullopt;
    }
    // A vertical pole (axis 3) lies along a horizontal principal plane: the
    // strike vector vertical x pole is zero and strike and rake are
    // undefined.
    if (axes.directionCosine(2, 0) == 0.0 && axes.directionCosine(2, 1) == 0.0) {
        return std::nullopt;
    }
    // The angles of the axes as the report points them. Rows that need no
    // turning give the angles axesOfQuadric would give.
    axes.directionCosine = turnedToReported(axes.directionCosine, reported.directionCosine);
    const Orientation turned = axisOrientation(axes.directionCosine);
    axes.strike = turned.strike;
    axes.dip = turned.dip;
    axes.rake = turned.rake;
    return axes;
}

template std::optional<Axes> trialAxesOf<LogarithmTests>(const Matrix3&, const Axes&);
template std::optional<Axes> trialAxesOf<BandedTests>(const Matrix3&, const Axes&);

std::optional<Differences> differencesOf(const Axes& trial, const Axes& reported) {
    Differences difference{};
    difference[ErrorRanges::axis1] = reported.axisLength[0] - trial.axisLength[0];
    difference[ErrorRanges::axis2] = reported.axisLength[1] - trial.axisLength[1];
    difference[ErrorRanges::strike] = reduceAngleDifference(reported.strike - trial.strike);
    difference[ErrorRanges::dip] = reduceAngleDifference(reported.dip - trial.dip);
    difference[ErrorRanges::rake] = reduceAngleDifference(reported.rake - trial.rake);
    if (!std::all_of(difference.begin(), difference.end(), [](double d) { return std::isfinite(d); })) {
        return std::nullopt;
    }
    return difference;
}

template <int Capacity>
TrialEvaluator<Capacity>::TrialEvaluator(const Fit<Capacity>& fit, const Axes& reported)
    : fit_(fit), reported_(reported), baseMatrix_(quadricMatrix(fit.tensor)) {}

template <int Capacity>
std::optional<Axes> TrialEvaluator<Capacity>::trialAxes(const Sections<Capacity>& trial) const {
    // The relative scales divide by the square of every ratio.
    if (hasZeroRatio(trial)) {
        return std::nullopt;
    }
    // responseMatrix(q, p) = sum over r of solutionMatrix(q, r) *
    // trialDesign(r, p), every sum from 0 in increasing r. Running q
    // innermost keeps each sum in that order.
    const DesignMatrix<Capacity> trialDesign = fitEquations(trial);
    ResponseMatrix response;
    for (int p = 0; p < parameterCount; ++p) {
        for (int r = 0; r < trialDesign.rows(); ++r) {
            const double design = trialDesign(r, p);
            for (int q = 0; q < parameterCount; ++q) {
                response(q, p) = response(q, p) + fit_.solutionMatrix(q, r) * design;
            }
        }
    }
    return trialAxesOf<LogarithmTests>(correctedQuadric(response, fit_.tensor, baseMatrix_), reported_);
}

template <int Capacity>
std::optional<Differences> TrialEvaluator<Capacity>::operator()(const Sections<Capacity>& trial) const {
    const std::optional<Axes> axes = trialAxes(trial);
    if (!axes) {
        return std::nullopt;
    }
    return differencesOf(*axes, reported_);
}

void widen(ErrorRanges& ranges, const Differences& difference) {
    for (std::size_t k = 0; k < ErrorRanges::count; ++k) {
        ranges.errorPlus[k] = std::max(ranges.errorPlus[k], difference[k]);
        ranges.errorMinus[k] = std::min(ranges.errorMinus[k], difference[k]);
    }
}

template <int Capacity>
ErrorRanges propagateErrors(const Sections<Capacity>& sections, const Fit<Capacity>& fit, const Axes& axes) {
    assert(fit.solutionMatrix.cols() == 2 * sections.size());
    ErrorRanges ranges;
    const TrialEvaluator<Capacity> evaluate(fit, axes);
    forEachTrial(sections, [&](const Sections<Capacity>& trial, const Trial&) {
        if (const std::optional<Differences> difference = evaluate(trial)) {
            widen(ranges, *difference);
        }
    });
    return ranges;
}

template class TrialEvaluator<fixedCapacity>;
template class TrialEvaluator<dynamicCapacity>;
template ErrorRanges propagateErrors(const FixedSections&, const Fit<fixedCapacity>&, const Axes&);
template ErrorRanges propagateErrors(const DynamicSections&, const Fit<dynamicCapacity>&, const Axes&);

}  // namespace core
