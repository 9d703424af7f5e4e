/*
 * Translates between strain's plain sections and arrays and the core's matrix types, so that
 * callers need none of the latter. A fit goes in as a span of sections and comes back as a tensor
 * with its axes, each axis a row of direction cosines. The path chooses between two computations,
 * which deliver their singular values differently. The trials start from a fit of their own and
 * hand each trial's axes to the caller's visitor.
 */
#include "strain/model/core_fit.hpp"

#include <algorithm>
#include <functional>

#include "core/analysis.hpp"
#include "core/axis_orientation.hpp"
#include "core/fast_errors.hpp"
#include "core/jacobi_svd.hpp"
#include "core/jacobi_thresholds.hpp"
#include "core/least_squares.hpp"
#include "core/principal_axes.hpp"
#include "core/work_pool.hpp"

namespace strain {

namespace {

// The core's instance that holds any number of sections; for 20 or fewer
// it gives the doubles of sectfit's own, fixed-capacity instance.
using CoreSections = core::DynamicSections;
using CoreFit = core::EllipsoidFit<core::dynamicCapacity>;

CoreSections coreSections(std::span<const Section> sections) { return CoreSections(sections); }

std::array<Vector3, 3> rows(const core::Matrix3& m) { return {m.row(0), m.row(1), m.row(2)}; }

TrialAxes trialAxes(const core::Axes& axes) { return {axes.axisLength, rows(axes.directionCosine)}; }

// Largest first.
std::array<double, 6> sorted(std::array<double, 6> values) {
    // Callers take element 0 as the largest and element 5 as the smallest, and the decompositions
    // are not relied on for that order.
    std::sort(values.begin(), values.end(), std::greater<>());
    return values;
}

}  // namespace

SectfitFit sectfitFit(std::span<const Section> sections, FitPath path) {
    core::Tensor tensor{};
    core::Axes axes;
    SectfitFit result;
    if (path == FitPath::banded) {
        // The doubles of the other way: core::check::compareFastFit.
        const core::FittedAxes fit = core::fitAxesFast(coreSections(sections));
        const core::Orientation orientation = core::axisOrientation(fit.axes.directionCosine);
        tensor = fit.tensor;
        axes = fit.axes;
        // The fast fit's axes are completed here with strike, dip and rake from a separate step;
        // on the other path the core's analysis supplies them.
        axes.strike = orientation.strike;
        axes.dip = orientation.dip;
        axes.rake = orientation.rake;
        result.singularValues = sorted(fit.singularValues);
    } else {
        const CoreFit fit = core::analyseDataSet(coreSections(sections), false);
        tensor = fit.fit.tensor;
        axes = fit.axes;
        // This path decomposes the equations a second time for their singular values, whereas the
        // banded fit already holds them.
        result.singularValues = equationSingularValues(sections, path);
    }
    result.tensor = tensor;
    result.legacy.relativeLengths = axes.axisLength;
    result.legacy.directionCosines = rows(axes.directionCosine);
    result.legacy.strike = axes.strike;
    result.legacy.dip = axes.dip;
    result.legacy.rake = axes.rake;
    return result;
}

Matrix3x3 quadricOf(const std::array<double, 6>& tensor) { return rows(core::quadricMatrix(tensor)); }

std::array<double, 6> equationSingularValues(std::span<const Section> sections, FitPath path) {
    const core::DesignMatrix<core::dynamicCapacity> design = core::fitEquations(coreSections(sections));
    return sorted(path == FitPath::banded ? core::jacobiSvd<core::BandedTests>(design).s
                                          : core::solveLeastSquares(design).singularValues);
}

// Each equation asks for its row times the tensor to equal 1, so the residual is what is missing
// from 1: a sum of 0.98 leaves 0.02. There is one residual per row of the design, not per section.
std::vector<double> equationResiduals(std::span<const Section> sections, const std::array<double, 6>& tensor) {
    const core::DesignMatrix<core::dynamicCapacity> design = core::fitEquations(coreSections(sections));
    std::vector<double> residuals(static_cast<std::size_t>(design.rows()));
    for (int m = 0; m < design.rows(); ++m) {
        double sum = 0.0;
        for (int p = 0; p < design.cols(); ++p) sum += design(m, p) * tensor[static_cast<std::size_t>(p)];
        residuals[static_cast<std::size_t>(m)] = 1.0 - sum;
    }
    return residuals;
}

// The visitor gets the worker's index with each trial, so it can keep a tally per worker instead
// of sharing one. It is held by reference and must remain valid until the trials are done.
SectfitErrorRanges sectfitTrials(std::span<const Section> sections, core::WorkPool& pool, const TrialVisit& visit) {
    const CoreSections core = coreSections(sections);
    const CoreFit fit = core::analyseDataSet(core, false);
    const core::ErrorRanges ranges = core::propagateErrorsFast(
        core, fit.fit, fit.axes, pool,
        [&visit](std::size_t worker, const core::Axes& trial) { visit(worker, trialAxes(trial)); });
    return {ranges.errorPlus, ranges.errorMinus};
}

// A caller should compare its section count with this before asking for trials.
std::size_t mostTrialSections() { return static_cast<std::size_t>(core::maxTrialSections); }

// Leaves out the singular values and the strike, dip and rake that sectfitFit adds, for callers
// that need only tensor and axes.
FastFit fastFit(std::span<const Section> sections) {
    const core::FittedAxes fit = core::fitAxesFast(coreSections(sections));
    return {fit.tensor, trialAxes(fit.axes)};
}

}  // namespace strain
