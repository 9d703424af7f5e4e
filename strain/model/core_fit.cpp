#include "strain/model/core_fit.hpp"

#include "core/analysis.hpp"
#include "core/fast_errors.hpp"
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

}  // namespace

SectfitFit sectfitFit(std::span<const Section> sections) {
    const CoreFit fit = core::analyseDataSet(coreSections(sections), false);
    SectfitFit result;
    result.tensor = fit.fit.tensor;
    result.legacy.relativeLengths = fit.axes.axisLength;
    result.legacy.directionCosines = rows(fit.axes.directionCosine);
    result.legacy.strike = fit.axes.strike;
    result.legacy.dip = fit.axes.dip;
    result.legacy.rake = fit.axes.rake;
    result.legacy.errorPlus = fit.errors.errorPlus;
    result.legacy.errorMinus = fit.errors.errorMinus;
    return result;
}

Matrix3x3 quadricOf(const std::array<double, 6>& tensor) { return rows(core::quadricMatrix(tensor)); }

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

SectfitErrorRanges sectfitTrials(std::span<const Section> sections, core::WorkPool& pool, const TrialVisit& visit) {
    const CoreSections core = coreSections(sections);
    const CoreFit fit = core::analyseDataSet(core, false);
    const core::ErrorRanges ranges = core::propagateErrorsFast(
        core, fit.fit, fit.axes, pool,
        [&visit](std::size_t worker, const core::Axes& trial) { visit(worker, trialAxes(trial)); });
    return {ranges.errorPlus, ranges.errorMinus};
}

std::size_t mostTrialSections() { return static_cast<std::size_t>(core::maxTrialSections); }

FastFit fastFit(std::span<const Section> sections) {
    const core::FittedAxes fit = core::fitAxesFast(coreSections(sections));
    return {fit.tensor, trialAxes(fit.axes)};
}

}  // namespace strain
