// The two instances of the analysis: the one on the heap gives the
// allocation-free one's doubles, bit for bit, for every data set both hold
// (up to 20 sections), and it takes data sets far larger, whose trials
// number past what 8- and 16-bit indices hold (128 sections, 8 N^2 = 32768
// trials at 64).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/check/fast_errors_check.hpp"
#include "core/fast_errors.hpp"
#include "core/propagate_errors.hpp"
#include "core/tests/example_data.hpp"
#include "core/tests/odd_data.hpp"

namespace core {
namespace {

using Records = std::vector<MeasuredSection>;

template <class Values>
bool sameBits(const Values& a, const Values& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameAxes(const Axes& a, const Axes& b) {
    for (int r = 0; r < 3; ++r) {
        if (!sameBits(a.directionCosine.row(r), b.directionCosine.row(r))) return false;
    }
    return sameBits(a.axisLength, b.axisLength) && sameBits(a.strike, b.strike) && sameBits(a.dip, b.dip) &&
           sameBits(a.rake, b.rake);
}

bool sameRanges(const ErrorRanges& a, const ErrorRanges& b) {
    return sameBits(a.errorPlus, b.errorPlus) && sameBits(a.errorMinus, b.errorMinus);
}

// Everything the analysis computes for one data set, in both instances,
// compared bit for bit: the fit (tensor and solution matrix), the axes, the
// fast fit, the axes of every distinct trial, and the error ranges step by
// step and on a pool. Empty when all agree.
std::string compareInstances(const Records& records, WorkPool& pool) {
    const FixedSections fixed(records);
    const DynamicSections dynamic(records);
    const Fit<fixedCapacity> fixedFit = fitEllipsoid(fixed);
    const Fit<dynamicCapacity> dynamicFit = fitEllipsoid(dynamic);
    if (!sameBits(fixedFit.tensor, dynamicFit.tensor)) return "tensor";
    const SolutionMatrix<fixedCapacity>& a = fixedFit.solutionMatrix;
    const SolutionMatrix<dynamicCapacity>& b = dynamicFit.solutionMatrix;
    if (a.rows() != b.rows() || a.cols() != b.cols()) return "solution matrix size";
    for (int j = 0; j < a.cols(); ++j) {
        for (int i = 0; i < a.rows(); ++i) {
            if (!sameBits(a(i, j), b(i, j))) return "solution matrix";
        }
    }
    const Axes axes = principalAxes(fixedFit.tensor);
    if (!sameAxes(axes, principalAxes(dynamicFit.tensor))) return "axes";
    const FittedAxes fixedFast = fitAxesFast(fixed);
    const FittedAxes dynamicFast = fitAxesFast(dynamic);
    if (!sameBits(fixedFast.tensor, dynamicFast.tensor) || !sameAxes(fixedFast.axes, dynamicFast.axes)) {
        return "fast fit";
    }

    const DistinctTrials<fixedCapacity> fixedTrials(fixed, fixedFit, axes);
    const DistinctTrials<dynamicCapacity> dynamicTrials(dynamic, dynamicFit, axes);
    if (fixedTrials.size() != dynamicTrials.size() || fixedTrials.trialCount() != dynamicTrials.trialCount()) {
        return "trial counts";
    }
    for (int t = 0; t < fixedTrials.trialCount(); ++t) {
        if (fixedTrials.distinctOf(t) != dynamicTrials.distinctOf(t)) return "trial " + std::to_string(t);
    }
    for (int k = 0; k < fixedTrials.size(); ++k) {
        const std::optional<Axes> x = fixedTrials.axes(k);
        const std::optional<Axes> y = dynamicTrials.axes(k);
        if (x.has_value() != y.has_value() || (x && !sameAxes(*x, *y))) return "distinct trial " + std::to_string(k);
    }
    if (!sameRanges(propagateErrors(fixed, fixedFit, axes), propagateErrors(dynamic, dynamicFit, axes))) {
        return "ranges step by step";
    }
    if (!sameRanges(propagateErrorsFast(fixed, fixedFit, axes, pool),
                    propagateErrorsFast(dynamic, dynamicFit, axes, pool))) {
        return "ranges on the pool";
    }
    return {};
}

TEST(DynamicCapacity, GivesTheFixedInstancesDoublesForEveryDataSetBothHold) {
    WorkPool pool(3);
    std::mt19937_64 random(2024);
    for (int count = 1; count <= fixedCapacity; ++count) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(compareInstances(odd_data::randomRecords(random, count), pool), "") << count << " sections, set " << k;
        }
        ASSERT_EQ(compareInstances(odd_data::consistentRecords(count), pool), "") << count << " sections of the example";
    }
    ASSERT_EQ(compareInstances(example::measuredDataSet(), pool), "");
}

// A data set of `count` sections of the example ellipsoid: its fit finds
// the ellipsoid, and the fast fit and, where `trials` says, the fast trials
// agree bit for bit with the fit and the step-by-step trials.
class ManySections : public ::testing::TestWithParam<int> {};

TEST_P(ManySections, FitTheEllipsoidTheyWereCutFrom) {
    const int count = GetParam();
    const DynamicSections sections(odd_data::consistentRecords(count));
    ASSERT_EQ(sections.size(), count);
    const Fit<dynamicCapacity> fit = fitEllipsoid(sections);
    EXPECT_EQ(fit.solutionMatrix.cols(), 2 * count);
    const Axes axes = principalAxes(fit.tensor);
    // Ratio and rake rounded to six decimals: the lengths 3 and 2 (axis 3
    // the unit) to a few parts in a million.
    EXPECT_NEAR(axes.axisLength[0], 3.0, 3e-5);
    EXPECT_NEAR(axes.axisLength[1], 2.0, 2e-5);
    EXPECT_EQ(check::compareFastFit(sections), "");
}

INSTANTIATE_TEST_SUITE_P(Counts, ManySections, ::testing::Values(25, 100, 999));

// Every trial of 25 and of 100 sections, step by step and fast (8 N^2 =
// 5000 and 80000), and the ranges on a pool.
TEST(ManySections, TrialsAgreeBitForBitWithTheStepByStepOnes) {
    WorkPool pool(4);
    for (const int count : {25, 100}) {
        const DynamicSections sections(odd_data::consistentRecords(count));
        EXPECT_EQ(check::compareWithStepByStep(sections, pool), "") << count;
        const Fit<dynamicCapacity> fit = fitEllipsoid(sections);
        const DistinctTrials<dynamicCapacity> trials(sections, fit, principalAxes(fit.tensor));
        EXPECT_EQ(trials.trialCount(), 8 * count * count);
        EXPECT_EQ(trials.size(), 4 * count * count + 4 * count);
    }
}

// 999 sections: 7984008 trials, numbered past 16 bits and their sections
// past 8. Every trial is numbered; one in about 100000, and every trial of
// the last section, is evaluated both ways.
TEST(ManySections, TrialsOf999SectionsAreNumberedAndAgreeWhereSampled) {
    constexpr int count = 999;
    const DynamicSections sections(odd_data::consistentRecords(count));
    const Fit<dynamicCapacity> fit = fitEllipsoid(sections);
    const Axes axes = principalAxes(fit.tensor);
    const DistinctTrials<dynamicCapacity> fast(sections, fit, axes);
    ASSERT_EQ(fast.trialCount(), 8 * count * count);
    ASSERT_EQ(fast.size(), 4 * count * count + 4 * count);
    const TrialEvaluator<dynamicCapacity> stepByStep(fit, axes);
    int number = 0;
    int compared = 0;
    forEachTrial(sections, [&](const DynamicSections& trial, const Trial& t) {
        const int k = fast.distinctOf(number++);
        if (number % 99991 != 0 && !(t.rakeSection == count - 1 && t.ratioSection >= count - 2)) return;
        ++compared;
        const std::optional<Differences> expected = stepByStep(trial);
        const std::optional<Differences> got = fast.evaluate(k);
        ASSERT_TRUE(expected.has_value() && got.has_value()) << number - 1;
        ASSERT_TRUE(sameBits(*expected, *got)) << "trial " << number - 1;
    });
    EXPECT_EQ(number, 8 * count * count);
    EXPECT_EQ(compared, 79 + 16);
}

}  // namespace
}  // namespace core
