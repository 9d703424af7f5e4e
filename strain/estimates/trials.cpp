#include "strain/estimates/trials.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/core_fit.hpp"

namespace strain {

namespace {

// Widens `range` to hold `value`.
void include(std::optional<Interval>& range, const std::optional<double>& value) {
    if (!value || !std::isfinite(*value)) return;
    if (!range) {
        range = Interval{*value, *value};
    } else {
        range->low = std::min(range->low, *value);
        range->high = std::max(range->high, *value);
    }
}

// What the trials of one worker have shown: the largest angle of each
// trial axis from the fitted one, and the range of each shape value.
struct TrialSpread {
    std::array<double, 3> largestAxisAngle{};
    ShapeIntervals shapeRanges;

    void add(const std::array<PrincipalAxis, 3>& trial, const std::array<PrincipalAxis, 3>& fitted) {
        for (std::size_t k = 0; k < 3; ++k) {
            const double angle = angleBetweenLines(trial[k].cosines, fitted[k].cosines);
            if (std::isfinite(angle)) largestAxisAngle[k] = std::max(largestAxisAngle[k], angle);
        }
        const Shape shape = shapeOf(trial[0].length, trial[1].length, trial[2].length);
        include(shapeRanges.rxy, shape.rxy);
        include(shapeRanges.ryz, shape.ryz);
        include(shapeRanges.rxz, shape.rxz);
        include(shapeRanges.flinnK, shape.flinnK);
        include(shapeRanges.lode, shape.lode);
        include(shapeRanges.octahedralShearStrain, shape.octahedralShearStrain);
        include(shapeRanges.jelinekP, shape.jelinekP);
    }

    // Minima and maxima: the same whatever the order of the merges.
    void merge(const TrialSpread& other) {
        for (std::size_t k = 0; k < 3; ++k) largestAxisAngle[k] = std::max(largestAxisAngle[k], other.largestAxisAngle[k]);
        for (const ShapeValueName& v : shapeValueNames) {
            if (const std::optional<Interval>& more = other.shapeRanges.*v.interval) {
                include(shapeRanges.*v.interval, more->low);
                include(shapeRanges.*v.interval, more->high);
            }
        }
    }
};

std::vector<double> numbers(const std::array<double, 5>& values) { return {values.begin(), values.end()}; }

}  // namespace

TrialErrors trialErrors(const DataSetResult& fit, core::WorkPool& pool) {
    std::vector<TrialSpread> spread(pool.size());
    TrialErrors errors;
    // The trials move sectfit's fit: their axes are compared with its axes,
    // whichever fit the report's values come from.
    const std::array<PrincipalAxis, 3> fitted = strainAxes(fit.legacy.relativeLengths, fit.legacy.directionCosines);
    errors.sectfit = sectfitTrials(fit.input.sections, pool, [&](std::size_t worker, const TrialAxes& trial) {
        spread[worker].add(strainAxes(trial.relativeLengths, trial.directionCosines), fitted);
    });
    for (std::size_t w = 1; w < spread.size(); ++w) spread[0].merge(spread[w]);
    errors.largestAxisAngle = spread[0].largestAxisAngle;
    errors.shapeRanges = spread[0].shapeRanges;
    return errors;
}

ErrorEstimate trialEstimate(const TrialErrors& errors) {
    ErrorEstimate e;
    e.method = "trials";
    e.view.cones = errors.largestAxisAngle;
    e.view.intervals = errors.shapeRanges;
    e.words.title = "trials";
    e.words.cones = "largest angle to a trial axis";
    e.words.intervals = "ranges over the trials";
    e.words.coneClass = "trial-cone";
    e.words.coneLegend = "largest trial deviation";
    e.words.bars = "ranges of the trials";
    e.words.jsonCones = "largestAxisAngle";
    e.words.jsonIntervals = "shapeRanges";
    e.extras = {{"errorPlus", numbers(errors.sectfit.errorPlus)}, {"errorMinus", numbers(errors.sectfit.errorMinus)}};
    return e;
}

Estimate TrialsMethod::estimate(const DataSetResult& fit, core::WorkPool& pool) const {
    const InputDataSet& in = fit.input;
    if (in.sections.size() > mostTrialSections()) {
        throw std::length_error(fmt::format("{}:{}: data set {} has {} sections: the trials take at most {}", in.file,
                                            in.line, in.set, in.sections.size(), mostTrialSections()));
    }
    if (fit.status != Status::analysed || !isEllipsoid(quadricOf(fit.tensor), fit.legacy.directionCosines)) {
        return {std::nullopt, sectfitTrials(fit.input.sections, pool, [](std::size_t, const TrialAxes&) {})};
    }
    const TrialErrors errors = trialErrors(fit, pool);
    return {trialEstimate(errors), errors.sectfit};
}

}  // namespace strain
