#include "strain/estimates/trials.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/angles.hpp"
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

// Widens `spread` to hold a trial value that differs by `difference` from
// the fitted one.
void widen(Spread& spread, double difference) {
    if (!std::isfinite(difference)) return;
    spread.plus = std::max(spread.plus, difference);
    spread.minus = std::max(spread.minus, -difference);
}

// The smallest turn from one azimuth to another, in [-180, 180).
double azimuthTurn(double difference) { return core::wrap360(difference + 180.0) - 180.0; }

// The values of a fit's axes as strain fit reports them.
struct AxisValues {
    std::array<PrincipalAxis, 3> axes{};
    PlaneAttitude plane;
    double rake = 0.0;

    explicit AxisValues(const std::array<PrincipalAxis, 3>& a)
        : axes(a), plane(planeAttitude(a[2].cosines)), rake(rakeInPlane(a[0].cosines, plane.dip, plane.dipDirection)) {}
};

// What the trials of one worker have shown: the largest angle of each
// trial axis from the fitted one, the range of each shape value, and how
// far each of the fitted values rose and fell.
struct TrialSpread {
    std::array<double, 3> largestAxisAngle{};
    ShapeIntervals shapeRanges;
    ValueSpreads spreads;

    void add(const std::array<PrincipalAxis, 3>& trialAxes, const AxisValues& fitted) {
        const AxisValues trial(trialAxes);
        for (std::size_t k = 0; k < 3; ++k) {
            const double angle = angleBetweenLines(trial.axes[k].cosines, fitted.axes[k].cosines);
            if (std::isfinite(angle)) largestAxisAngle[k] = std::max(largestAxisAngle[k], angle);
            widen(spreads.lengths[k], trial.axes[k].length - fitted.axes[k].length);
        }
        widen(spreads.strike, azimuthTurn(trial.plane.strike - fitted.plane.strike));
        widen(spreads.dipDirection, azimuthTurn(trial.plane.dipDirection - fitted.plane.dipDirection));
        widen(spreads.dip, trial.plane.dip - fitted.plane.dip);
        widen(spreads.rake, core::axialDifference(trial.rake - fitted.rake));
        const Shape shape = shapeOf(trialAxes[0].length, trialAxes[1].length, trialAxes[2].length);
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
        const auto both = [](Spread& a, const Spread& b) {
            a.plus = std::max(a.plus, b.plus);
            a.minus = std::max(a.minus, b.minus);
        };
        for (std::size_t k = 0; k < 3; ++k) both(spreads.lengths[k], other.spreads.lengths[k]);
        both(spreads.strike, other.spreads.strike);
        both(spreads.dipDirection, other.spreads.dipDirection);
        both(spreads.dip, other.spreads.dip);
        both(spreads.rake, other.spreads.rake);
        for (const ShapeValueName& v : shapeValueNames) {
            if (const std::optional<Interval>& more = other.shapeRanges.*v.interval) {
                include(shapeRanges.*v.interval, more->low);
                include(shapeRanges.*v.interval, more->high);
            }
        }
    }
};

}  // namespace

TrialErrors trialErrors(const DataSetResult& fit, core::WorkPool& pool) {
    std::vector<TrialSpread> spread(pool.size());
    TrialErrors errors;
    // The trials move sectfit's fit: their axes are compared with its axes,
    // whichever fit the report's values come from.
    // The spreads are of sectfit's fit too, in the frame strain fit reports.
    const AxisValues fitted(strainAxes(fit.legacy.relativeLengths, fit.legacy.directionCosines));
    errors.sectfit = sectfitTrials(fit.input.sections, pool, [&](std::size_t worker, const TrialAxes& trial) {
        spread[worker].add(strainAxes(trial.relativeLengths, trial.directionCosines), fitted);
    });
    for (std::size_t w = 1; w < spread.size(); ++w) spread[0].merge(spread[w]);
    errors.largestAxisAngle = spread[0].largestAxisAngle;
    errors.shapeRanges = spread[0].shapeRanges;
    errors.spreads = spread[0].spreads;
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
    e.spreads = errors.spreads;
    return e;
}

std::vector<CsvColumn> TrialsMethod::csvColumns() const {
    std::vector<CsvColumn> columns = viewColumns("range");
    for (CsvColumn& c : spreadColumns()) columns.push_back(std::move(c));
    return columns;
}

Estimate TrialsMethod::estimate(const DataSetResult& fit, core::WorkPool& pool) const {
    const InputDataSet& in = fit.input;
    if (in.sections.size() > mostTrialSections()) {
        Estimate refused;
        refused.refusal =
            fmt::format("{} sections: the trials take at most {}", in.sections.size(), mostTrialSections());
        return refused;
    }
    if (fit.status != Status::analysed || !isEllipsoid(quadricOf(fit.tensor), fit.legacy.directionCosines)) {
        return {std::nullopt, sectfitTrials(fit.input.sections, pool, [](std::size_t, const TrialAxes&) {}), {}};
    }
    const TrialErrors errors = trialErrors(fit, pool);
    return {trialEstimate(errors), errors.sectfit, {}};
}

}  // namespace strain
