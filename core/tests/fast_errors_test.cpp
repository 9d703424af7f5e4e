// The fast error propagation against the step-by-step one, bit for bit, on
// random data sets and on every kind of odd data; the fast fit against the
// fit; the distinct trials; and the banded threshold tests of the
// decomposition against the logarithms.
#include "core/fast_errors.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/check/fast_errors_check.hpp"
#include "core/jacobi_thresholds.hpp"
#include "core/tests/example_data.hpp"
#include "core/tests/odd_data.hpp"

namespace core {
namespace {

using odd_data::consistentRecords;
using odd_data::inf;
using odd_data::nan;
using odd_data::OddCase;
using odd_data::oddCases;
using odd_data::randomRecords;
using odd_data::Records;

// The fast fit that the Monte Carlo estimate runs thousands of times per
// data set: on many random data sets, including too few sections, circles
// and planes of one orientation, whose decompositions meet zero singular
// values.
TEST(FastFit, AgreesBitForBitWithTheFitAndItsAxes) {
    std::mt19937_64 random(1223);
    for (int k = 0; k < 3000; ++k) {
        const int count = 1 + k % fixedCapacity;
        Records records = randomRecords(random, count);
        if (k % 7 == 0) records[0].eRatio = 1.0;
        if (k % 11 == 0) {
            for (auto& r : records) {
                r.dip = records[0].dip;
                r.dipDirection = records[0].dipDirection;
            }
        }
        ASSERT_EQ(check::compareFastFit(FixedSections(records)), "") << "data set " << k;
    }
    for (int count = 3; count <= fixedCapacity; ++count) {
        ASSERT_EQ(check::compareFastFit(FixedSections(consistentRecords(count))), "") << count;
    }
}

TEST(FastErrors, AgreeBitForBitOnRandomDataSetsOf3To20Sections) {
    std::mt19937_64 random(20261223);
    WorkPool pool(3);
    for (int count = 3; count <= fixedCapacity; ++count) {
        for (int set = 0; set < 2; ++set) {
            const std::string mismatch = check::compareWithStepByStep(FixedSections(randomRecords(random, count)), pool);
            ASSERT_EQ(mismatch, "") << count << " sections, set " << set;
        }
    }
}

class FastErrorsOddData : public ::testing::TestWithParam<OddCase> {};

TEST_P(FastErrorsOddData, AgreeBitForBit) {
    Records records = consistentRecords(GetParam().count);
    GetParam().change(records);
    WorkPool pool(2);
    EXPECT_EQ(check::compareWithStepByStep(example::sectionsOf(records), pool), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FastErrorsOddData, ::testing::ValuesIn(oddCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(FastErrors, AgreeBitForBitWhereARakeAngleIsMinusZero) {
    // 0 * error + (-0) is +0: the trials that move the rake by 0 times its
    // error move it to another bit pattern.
    FixedSections sections = example::sectionsOf(consistentRecords(5));
    sections[0].rakeAngleRad = -0.0;
    sections[3].rakeAngleRad = -0.0;
    WorkPool pool(2);
    EXPECT_EQ(check::compareWithStepByStep(sections, pool), "");
    const Fit<fixedCapacity> fit = fitEllipsoid(sections);
    const DistinctTrials trials(sections, fit, principalAxes(fit.tensor));
    // 4 N^2 + 4 N, and the two rakes at +0 with each of the 2 N moved ratios.
    EXPECT_EQ(trials.size(), 4 * 25 + 4 * 5 + 2 * 2 * 5);
}

TEST(FastErrors, GiveTheSameRangesOnAnyNumberOfWorkers) {
    std::mt19937_64 random(7);
    const FixedSections sections(randomRecords(random, fixedCapacity));
    const Fit<fixedCapacity> fit = fitEllipsoid(sections);
    const Axes axes = principalAxes(fit.tensor);
    const ErrorRanges expected = propagateErrors(sections, fit, axes);
    for (const std::size_t workers : {1U, 2U, 5U, 16U}) {
        WorkPool pool(workers);
        const ErrorRanges got = propagateErrorsFast(sections, fit, axes, pool);
        EXPECT_EQ(std::memcmp(&got.errorPlus, &expected.errorPlus, sizeof got.errorPlus), 0) << workers;
        EXPECT_EQ(std::memcmp(&got.errorMinus, &expected.errorMinus, sizeof got.errorMinus), 0) << workers;
    }
}

TEST(DistinctTrials, AreFourNSquaredPlusFourNWhenEveryMoveChangesItsValue) {
    for (const int count : {1, 3, 11, fixedCapacity}) {
        const FixedSections sections = example::sectionsOf(consistentRecords(count));
        const Fit<fixedCapacity> fit = fitEllipsoid(sections);
        const DistinctTrials trials(sections, fit, principalAxes(fit.tensor));
        EXPECT_EQ(trials.trialCount(), 8 * count * count);
        EXPECT_EQ(trials.size(), 4 * count * count + 4 * count);
    }
}

TEST(DistinctTrials, AreOneWhenNoErrorMovesAnything) {
    Records records = consistentRecords(4);
    for (auto& s : records) s.ratioError = s.rakeError = 0.0;
    const FixedSections sections = example::sectionsOf(records);
    const Fit<fixedCapacity> fit = fitEllipsoid(sections);
    const DistinctTrials trials(sections, fit, principalAxes(fit.tensor));
    EXPECT_EQ(trials.size(), 1);
    for (int t = 0; t < trials.trialCount(); ++t) ASSERT_EQ(trials.distinctOf(t), 0);
}

// ---------------------------------------------------------------------------
// The banded threshold tests decide as the logarithms do, also right at the
// threshold, inside the band, and for values that are not normal numbers.

// Steps of a few units in the last place from a value.
double ulpsAway(double value, int steps) {
    for (int s = 0; s < std::abs(steps); ++s) value = std::nextafter(value, steps > 0 ? inf : 0.0);
    return value;
}

TEST(BandedTests, DecideAsTheLogarithms) {
    const double e2 = static_cast<double>(3 * 3) * 9.9999998245167E-14 * 9.9999998245167E-14;
    const LogarithmTests exact(e2);
    const BandedTests banded(e2);
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> decades(-20.0, 20.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-1080, 1030);
    const double root = std::sqrt(e2);

    const auto expectAlike = [&](double p, double q, double r) {
        if (p != 0.0 && q != 0.0) {
            ASSERT_EQ(banded.keepsProduct(p, q), exact.keepsProduct(p, q)) << p << " " << q;
        }
        if (q > 0.0 && r > 0.0 && std::fabs(p) > 0.0) {
            ASSERT_EQ(banded.rotates(p, q, r), exact.rotates(p, q, r)) << p << " " << q << " " << r;
        }
    };
    // Right at the threshold, where a product and the logarithms disagree
    // about half the time: x y, q r, p^2 and p^2 / (q r) within a few units
    // in the last place of e2.
    for (int k = 0; k < 5000; ++k) {
        const double x = root * std::pow(10.0, decades(random));
        const double q = std::pow(10.0, decades(random) / 2.0);
        const double r = std::pow(10.0, decades(random) / 2.0);
        for (int steps = -3; steps <= 3; ++steps) {
            ASSERT_NO_FATAL_FAILURE(expectAlike(x, ulpsAway(e2 / x, steps), q));
            ASSERT_NO_FATAL_FAILURE(expectAlike(ulpsAway(std::sqrt(e2 * q * r), steps), q, r));
            ASSERT_NO_FATAL_FAILURE(expectAlike(ulpsAway(root, steps), q, ulpsAway(e2 / q, steps)));
            ASSERT_NO_FATAL_FAILURE(expectAlike(ulpsAway(std::sqrt(q * r), steps), q, r));
        }
    }
    // Within and around the band, anywhere, and values that are not normal.
    std::vector<double> values{root, e2, 1.0, -root, std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                               inf, -inf, nan, 1e-300, 1e300};
    for (int k = 0; k < 250; ++k) {
        values.push_back(root * (1.0 + std::ldexp(unit(random), -18)));
        values.push_back(std::ldexp(unit(random), exponent(random)));
    }
    for (const double p : values) {
        for (const double q : values) {
            ASSERT_NO_FATAL_FAILURE(expectAlike(p, q, std::fabs(q) * (1.0 + std::ldexp(unit(random), -19))));
            ASSERT_NO_FATAL_FAILURE(expectAlike(p, std::fabs(q), 1.0 / std::fabs(q)));
        }
    }
}

}  // namespace
}  // namespace core
