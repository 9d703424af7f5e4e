/*
 * Makes the error methods and folds one method's estimate into a fit: a refusal leaves the data
 * set not analysed with the reason, otherwise the errors and any sectfit ranges are stored.
 */
#include "strain/estimates/registry.hpp"

#include "strain/estimates/monte_carlo.hpp"
#include "strain/estimates/trials.hpp"

namespace strain {

std::vector<std::unique_ptr<ErrorMethod>> makeErrorMethods() {
    std::vector<std::unique_ptr<ErrorMethod>> methods;
    methods.push_back(std::make_unique<TrialsMethod>());
    methods.push_back(std::make_unique<MonteCarloMethod>());
    return methods;
}

DataSetResult withErrors(DataSetResult fit, const ErrorMethod& method, core::WorkPool& pool) {
    if (!hasFit(fit.status)) return fit;
    Estimate estimate = method.estimate(fit, pool);
    if (!estimate.refusal.empty()) {
        fit.status = Status::notAnalysed;
        fit.reason = std::move(estimate.refusal);
        return fit;
    }
    fit.errors = std::move(estimate.errors);
    // Tested apart from the errors, because the trials return ranges without errors for a fit that
    // is no ellipsoid.
    if (estimate.sectfitRanges) {
        fit.legacy.errorPlus = estimate.sectfitRanges->errorPlus;
        fit.legacy.errorMinus = estimate.sectfitRanges->errorMinus;
    }
    return fit;
}

}  // namespace strain
