// The trials of sectfit's error propagation as an error method: each rake
// and each ratio moved by its stated error, the fit corrected by one
// linearised step, and the extremes over the trials: sectfit's error
// ranges, the largest angle of a trial's axis from the fitted one, and the
// range of each shape value, and how far each value of the fit (the
// stretches, the principal plane, the rake of X) rose and fell, in the
// frame strain fit reports them. The cost grows as the square of the
// sections.
#pragma once

#include <array>

#include "strain/estimates/error_method.hpp"

namespace strain {

struct TrialErrors {
    SectfitErrorRanges sectfit;                // as sectfit reports them, in its frame
    std::array<double, 3> largestAxisAngle{};  // X, Y, Z: degrees between a trial's axis and the fitted one
    ShapeIntervals shapeRanges;
    ValueSpreads spreads;                      // of the values as strain fit reports them
};

// The trials of an analysed data set, shared among the pool's workers.
[[nodiscard]] TrialErrors trialErrors(const DataSetResult& fit, core::WorkPool& pool);

// The trials in the common view: the largest angles as cones, the ranges as
// intervals, without a level; the spreads of the fit's values. sectfit's
// ranges, in its own frame, are the result's legacy values, not the
// estimate's.
[[nodiscard]] ErrorEstimate trialEstimate(const TrialErrors& errors);

class TrialsMethod final : public ErrorMethod {
public:
    [[nodiscard]] std::string_view name() const override { return "trials"; }
    [[nodiscard]] std::string_view description() const override {
        return "each rake and ratio moved by its stated error, as sectfit does";
    }
    std::vector<CLI::Option*> addOptions(CLI::App& /*command*/) override { return {}; }
    // An analysed data set gets its estimate and sectfit's error ranges;
    // one that is not an ellipsoid only the ranges, which sectfit reports
    // all the same. More sections than the core numbers trials for
    // (mostTrialSections) are refused (Estimate::refusal).
    [[nodiscard]] Estimate estimate(const DataSetResult& fit, core::WorkPool& pool) const override;
    // X_range, Y_range, Z_range (the largest angles), the ends of the shape
    // ranges (Rxy_low, Rxy_high, ...), then the spreads: X_plus, X_minus,
    // Y_plus, ..., strike_plus, strike_minus, dip_direction_plus, ...,
    // dip_plus, ..., rake_plus, rake_minus.
    [[nodiscard]] std::vector<CsvColumn> csvColumns() const override;
};

}  // namespace strain
