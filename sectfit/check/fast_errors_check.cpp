/*
 * Checks the fast error propagation against the step-by-step one, bit for bit, on one data set,
 * with both sides working from the same fit and axes. Single trials are compared first, then their
 * count, then the error ranges computed on the pool, so the returned text tells of the earliest
 * stage that differs. An empty string means full agreement.
 */
#include "sectfit/check/fast_errors_check.hpp"

#include <cstring>
#include <optional>
#include <sstream>

#include "sectfit/fast_errors.hpp"
#include "sectfit/propagate_errors.hpp"

namespace sectfit::check {
namespace {

template <class Values>
bool sameBits(const Values& a, const Values& b) {
    // Bytes tell 0.0 from -0.0 and let identical NaNs match, unlike ==. Values must hold its
    // elements inline, as std::array does, for sizeof to cover them.
    return std::memcmp(a.data(), b.data(), sizeof(a)) == 0;
}

std::string describe(const std::optional<Differences>& d) {
    if (!d) return "(left out)";
    std::ostringstream text;
    // 17 significant digits keep unequal finite doubles distinct in the text.
    text.precision(17);
    for (const double x : *d) text << ' ' << x;
    return text.str();
}

}  // namespace

std::string compareWithStepByStep(const Sections& sections, WorkPool& pool) {
    const Fit fit = fitEllipsoid(sections);
    const Axes axes = principalAxes(fit.tensor);

    const TrialEvaluator stepByStep(fit, axes);
    const DistinctTrials fast(sections, fit, axes);
    int number = 0;
    std::string mismatch;
    forEachTrial(sections, [&](const Sections& trial, const Trial& t) {
        const std::optional<Differences> expected = stepByStep(trial);
        // The running number alone pairs the two sides, so fast must number trials from 0 in the
        // order forEachTrial visits them.
        const std::optional<Differences> got = fast.evaluate(fast.distinctOf(number++));
        // Later trials are still evaluated, but the first mismatch is kept.
        if (!mismatch.empty()) return;
        if (expected.has_value() != got.has_value() || (expected && !sameBits(*expected, *got))) {
            std::ostringstream text;
            // number has already moved on: the first trial prints as 0.
            text << "trial " << number - 1 << " (rake of section " << t.rakeSection << " by " << t.rakeStep
                 << ", ratio of section " << t.ratioSection << " by " << t.ratioStep << "): step by step"
                 << describe(expected) << ", fast" << describe(got);
            mismatch = text.str();
        }
    });
    if (!mismatch.empty()) return mismatch;
    if (number != fast.trialCount()) return "the fast trials count " + std::to_string(fast.trialCount()) + " trials, not " + std::to_string(number);

    const ErrorRanges expected = propagateErrors(sections, fit, axes);
    const ErrorRanges got = propagateErrorsFast(sections, fit, axes, pool);
    if (!sameBits(expected.errorPlus, got.errorPlus) || !sameBits(expected.errorMinus, got.errorMinus)) {
        std::ostringstream text;
        text.precision(17);
        text << "error ranges on " << pool.size() << " workers differ:";
        for (std::size_t k = 0; k < ErrorRanges::count; ++k) {
            text << " [" << expected.errorPlus[k] << ", " << expected.errorMinus[k] << " vs " << got.errorPlus[k]
                 << ", " << got.errorMinus[k] << "]";
        }
        return text.str();
    }
    return {};
}

}  // namespace sectfit::check
