/*
 * Computes the same results by two routes and returns a text naming the first disagreement, or an
 * empty string. compareWithStepByStep starts with compareFastFit, then walks the trials once,
 * setting each one's axes and differences against those of its distinct trial and widening the
 * expected ranges on the way. Those ranges are finally held against propagateErrorsFast on the
 * pool. Results are compared as bit patterns, so a difference in the last rounding counts as a
 * mismatch.
 */
#include "core/check/fast_errors_check.hpp"

#include <array>
#include <cstring>
#include <optional>
#include <sstream>

#include "core/axis_orientation.hpp"
#include "core/fast_errors.hpp"
#include "core/least_squares.hpp"
#include "core/propagate_errors.hpp"

namespace core::check {
namespace {

template <class Values>
bool sameBits(const Values& a, const Values& b) {
    // Values must hold its elements inline, as std::array does: for a std::vector, sizeof would
    // measure the handle and not the elements.
    return std::memcmp(a.data(), b.data(), sizeof(a)) == 0;
}

std::string describe(const std::optional<Differences>& d) {
    if (!d) return "(left out)";
    std::ostringstream text;
    // 17 significant digits tell any two different finite doubles apart, so a mismatch in the last
    // bit shows in the text.
    text.precision(17);
    for (const double x : *d) text << ' ' << x;
    return text.str();
}

// The same axes, bit for bit, or both left out.
bool sameAxes(const std::optional<Axes>& a, const std::optional<Axes>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    for (int r = 0; r < 3; ++r) {
        if (!sameBits(a->directionCosine.row(r), b->directionCosine.row(r))) return false;
    }
    const std::array<double, 3> angles{a->strike, a->dip, a->rake};
    const std::array<double, 3> otherAngles{b->strike, b->dip, b->rake};
    return sameBits(a->axisLength, b->axisLength) && sameBits(angles, otherAngles);
}

}  // namespace

template <int Capacity>
std::string compareFastFit(const Sections<Capacity>& sections) {
    const Fit<Capacity> fit = fitEllipsoid(sections);
    const Axes axes = principalAxes(fit.tensor);
    const FittedAxes fast = fitAxesFast(sections);
    if (!sameBits(fast.tensor, fit.tensor)) return "the fast fit's tensor differs";
    // Fit does not keep the singular values, so the equations are solved once more for them.
    if (!sameBits(fast.singularValues, solveLeastSquares(fitEquations(sections)).singularValues)) {
        return "the singular values of the fast fit's equations differ";
    }
    // fitAxesFast leaves the angles 0, so the reference angles are cleared before the whole Axes
    // are compared; the real angles are checked below, from the fast directions.
    Axes withoutAngles = axes;
    withoutAngles.strike = 0.0;
    withoutAngles.dip = 0.0;
    withoutAngles.rake = 0.0;
    if (!sameAxes(fast.axes, withoutAngles)) return "the fast fit's axis lengths or directions differ";
    const Orientation orientation = axisOrientation(fast.axes.directionCosine);
    const std::array<double, 3> angles{orientation.strike, orientation.dip, orientation.rake};
    if (!sameBits(angles, std::array<double, 3>{axes.strike, axes.dip, axes.rake})) {
        return "the strike, dip or rake of the fast fit's axes differs";
    }
    return {};
}

template <int Capacity>
std::string compareWithStepByStep(const Sections<Capacity>& sections, WorkPool& pool) {
    if (std::string mismatch = compareFastFit(sections); !mismatch.empty()) return mismatch;
    const Fit<Capacity> fit = fitEllipsoid(sections);
    const Axes axes = principalAxes(fit.tensor);

    // Each trial step by step once: its axes, and from them its differences
    // as TrialEvaluator gives them; the ranges widened over them in the
    // trials' order, as propagateErrors does.
    const TrialEvaluator<Capacity> stepByStep(fit, axes);
    const DistinctTrials<Capacity> fast(sections, fit, axes);
    ErrorRanges expected;
    int number = 0;
    std::string mismatch;
    forEachTrial(sections, [&](const Sections<Capacity>& trial, const Trial& t) {
        // distinctOf is indexed by a trial's place in the order of forEachTrial, so the number
        // must advance on every call, before the return that skips the trials after a mismatch.
        const int distinct = fast.distinctOf(number++);
        if (!mismatch.empty()) return;
        const std::optional<Axes> expectedAxes = stepByStep.trialAxes(trial);
        const std::optional<Axes> gotAxes = fast.axes(distinct);
        // The difference can be empty although the axes exist, as differencesOf has an empty
        // result of its own.
        const std::optional<Differences> difference = expectedAxes ? differencesOf(*expectedAxes, axes) : std::nullopt;
        const std::optional<Differences> got = gotAxes ? differencesOf(*gotAxes, axes) : std::nullopt;
        if (difference) widen(expected, *difference);
        const auto where = [&] {
            std::ostringstream text;
            text << "trial " << number - 1 << " (rake of section " << t.rakeSection << " by " << t.rakeStep
                 << ", ratio of section " << t.ratioSection << " by " << t.ratioStep << "): ";
            return text.str();
        };
        // Equal differences do not prove equal axes: both are empty when one route leaves the
        // trial out and the other finds axes without defined differences. The second test catches
        // that case.
        if (difference.has_value() != got.has_value() || (difference && !sameBits(*difference, *got))) {
            mismatch = where() + "step by step" + describe(difference) + ", fast" + describe(got);
        } else if (!sameAxes(expectedAxes, gotAxes)) {
            mismatch = where() + "the trial axes differ";
        }
    });
    if (!mismatch.empty()) return mismatch;
    if (number != fast.trialCount()) return "the fast trials count " + std::to_string(fast.trialCount()) + " trials, not " + std::to_string(number);

    // The expected ranges were widened over all trials, these over the distinct ones in blocks;
    // repeating a trial cannot move an extreme.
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

template std::string compareFastFit(const FixedSections&);
template std::string compareFastFit(const DynamicSections&);
template std::string compareWithStepByStep(const FixedSections&, WorkPool&);
template std::string compareWithStepByStep(const DynamicSections&, WorkPool&);

}  // namespace core::check
