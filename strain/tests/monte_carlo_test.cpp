// Monte Carlo confidence: the ranks of its quantiles, estimates of no spread
// for exact measurements, the same bytes for any number of threads, and the
// coverage that says the cones and intervals mean what they claim.
#include "strain/estimates/monte_carlo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <cstring>
#include <numeric>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/synthesis.hpp"

namespace strain {
namespace {

TEST(Quantile, SmallestValueWithTheFractionAtOrBelowIt) {
    struct Case {
        int count;
        double p;
        double expected;  // of the values 1, 2, ..., count
    };
    const Case cases[] = {
        {1000, 0.95, 950}, {1000, 0.5, 500}, {1000, 0.001, 1}, {1000, 1.0, 1000}, {20, 0.95, 19},
        {20, 0.96, 20},    {3, 0.5, 2},      {1, 0.95, 1},     {7, 1e-9, 1},
    };
    for (const Case& c : cases) {
        std::vector<double> values(static_cast<std::size_t>(c.count));
        std::iota(values.rbegin(), values.rend(), 1.0);  // unsorted
        EXPECT_EQ(quantile(values, c.p), c.expected) << c.count << " " << c.p;
    }
    std::vector<double> none;
    EXPECT_TRUE(std::isnan(quantile(none, 0.95)));
}

TEST(CentralInterval, LeavesOutAsManyBelowAsAbove) {
    struct Case {
        int count;
        double confidence;
        double low, high;  // of the values 1, 2, ..., count
    };
    // floor((1 - confidence) / 2 * count) values left out on each side.
    const Case cases[] = {
        {1000, 0.95, 26, 975}, {1000, 0.9, 51, 950}, {200, 0.95, 6, 195}, {200, 0.9, 11, 190},
        {20, 0.9, 2, 19},      {20, 0.95, 1, 20},    {10, 0.95, 1, 10},   {40, 0.95, 2, 39},
        {1, 0.95, 1, 1},       {1000, 0.5, 251, 750},
    };
    for (const Case& c : cases) {
        std::vector<double> values(static_cast<std::size_t>(c.count));
        std::iota(values.rbegin(), values.rend(), 1.0);  // unsorted
        const std::optional<Interval> i = centralInterval(values, c.confidence);
        ASSERT_TRUE(i) << c.count << " " << c.confidence;
        EXPECT_EQ(i->low, c.low) << c.count << " " << c.confidence;
        EXPECT_EQ(i->high, c.high) << c.count << " " << c.confidence;
    }
    // What is not finite is left out; nothing finite, no interval.
    std::vector<double> some = {NAN, 3.0, INFINITY, 1.0, 2.0};
    const std::optional<Interval> i = centralInterval(some, 0.5);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->low, 1.0);
    EXPECT_EQ(i->high, 3.0);
    std::vector<double> none = {NAN, -INFINITY};
    EXPECT_FALSE(centralInterval(none, 0.95));
}

// A data set of `planes` random planes cut from 2.5 : 1.6 : 1 with noise.
CutPlan noisyPlan(int planes, int sets, Noise noise) {
    CutPlan plan;
    plan.ellipsoid = {{2.5, 1.6, 1.0}, 120.0, 40.0, 65.0};
    plan.randomPlanes = planes;
    plan.sets = sets;
    plan.noise = noise;
    return plan;
}

// The analysis of a data set, number `set` of its file.
DataSetResult analysed(const std::vector<Section>& sections, int set = 1) {
    InputDataSet input;
    input.file = "cut.sfd";
    input.set = set;
    input.sections = sections;
    return analyseDataSet(input, {FitMethod::legacy, {}});
}

TEST(MonteCarloErrors, NoStatedErrorsGiveConesOf0AndIntervalsOfWidth0) {
    const DataSetResult fit = analysed(cutDataSets(noisyPlan(6, 1, {})).front());
    ASSERT_EQ(fit.status, Status::analysed);
    core::WorkPool pool(4);
    MonteCarloOptions options;
    options.samples = 50;
    for (const std::optional<double> attitude : {std::optional<double>(), std::optional<double>(0.0)}) {
        options.attitudeError = attitude;
        const MonteCarloErrors e = monteCarloErrors(fit, options, pool);
        EXPECT_EQ(e.cones, (std::array<double, 3>{0.0, 0.0, 0.0}));
        EXPECT_EQ(e.notEllipsoid, 0U);
        const ShapeIntervals& i = e.intervals;
        for (const auto& [interval, value] :
             {std::pair{i.rxy, fit.shape.rxy}, std::pair{i.ryz, fit.shape.ryz}, std::pair{i.flinnK, *fit.shape.flinnK},
              std::pair{i.lode, *fit.shape.lode}, std::pair{i.octahedralShearStrain, fit.shape.octahedralShearStrain},
              std::pair{i.jelinekP, fit.shape.jelinekP}}) {
            ASSERT_TRUE(interval.has_value());
            EXPECT_EQ(interval->low, value);
            EXPECT_EQ(interval->high, value);
        }
    }
}

// Every double of the estimate, bit for bit.
bool sameBits(const MonteCarloErrors& a, const MonteCarloErrors& b) {
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    const auto sameInterval = [&same](const std::optional<Interval>& x, const std::optional<Interval>& y) {
        return x.has_value() == y.has_value() && (!x || (same(x->low, y->low) && same(x->high, y->high)));
    };
    const ShapeIntervals& i = a.intervals;
    const ShapeIntervals& j = b.intervals;
    return a.notEllipsoid == b.notEllipsoid && same(a.cones[0], b.cones[0]) && same(a.cones[1], b.cones[1]) &&
           same(a.cones[2], b.cones[2]) && sameInterval(i.rxy, j.rxy) && sameInterval(i.ryz, j.ryz) &&
           sameInterval(i.flinnK, j.flinnK) && sameInterval(i.lode, j.lode) &&
           sameInterval(i.octahedralShearStrain, j.octahedralShearStrain) && sameInterval(i.jelinekP, j.jelinekP);
}

TEST(MonteCarloErrors, TheSameForAnyNumberOfWorkersAndOtherForAnotherStream) {
    const DataSetResult fit = analysed(cutDataSets(noisyPlan(8, 1, {0.05, 5.0})).front(), 3);
    MonteCarloOptions options;
    options.samples = 300;
    options.attitudeError = 2.0;
    core::WorkPool one(1);
    core::WorkPool many(7);
    const MonteCarloErrors a = monteCarloErrors(fit, options, one);
    EXPECT_TRUE(sameBits(a, monteCarloErrors(fit, options, many)));
    EXPECT_GT(a.cones[0], 0.0);
    DataSetResult other = fit;
    other.input.set = 4;  // another data set of the file
    EXPECT_FALSE(sameBits(a, monteCarloErrors(other, options, many)));
    options.seed = 2;
    EXPECT_FALSE(sameBits(a, monteCarloErrors(fit, options, many)));
}

TEST(MonteCarloErrors, SamplesThatAreNoEllipsoidAreCountedAndLeftOut) {
    // Three sections with ratio errors as large as the ratios: many draws
    // fit a quadric that is not an ellipsoid.
    std::vector<Section> sections = cutDataSets(noisyPlan(3, 1, {})).front();
    for (Section& s : sections) {
        s.ratioError = 2.0;
    }
    core::WorkPool pool(4);
    MonteCarloOptions options;
    options.samples = 400;
    const MonteCarloErrors e = monteCarloErrors(analysed(sections), options, pool);
    EXPECT_GT(e.notEllipsoid, 0U);
    EXPECT_LT(e.notEllipsoid, 400U);
    EXPECT_TRUE(std::isfinite(e.cones[0]));
    EXPECT_LE(e.cones[0], 90.0);
}

// The coverage of the estimates. From one known ellipsoid, `dataSets`
// independent data sets of 10 random planes with 5 % noise in the ratios and
// 5 degrees in the rakes (the stated errors); each fitted, and its 95 %
// cone of X and interval of k estimated from `samples` samples. A correct
// estimate holds the true X and the true k in about 95 % of the data sets
// (here a little more, about 96 %: the fit is not linear in the data).
//
// The count of the data sets that hold the truth is binomial. With 2000 data
// sets its standard deviation is sqrt(2000 * 0.95 * 0.05) = 9.7, 0.49 %, at
// a true coverage of 95 %, and 0.64 % at 91 %, where a 90 % estimate
// labelled 95 % lands (91 % here). The window 93-98.5 % lies 4.1 standard
// deviations below 95 % and 4.8 above 96.5 %: a correct estimate fails it
// with a chance below 1e-4, while a 90 % one, 2.8 standard deviations below
// its lower end, passes it with a chance below 0.3 %, and intervals twice
// too wide (99.9 %) fail it always. 200 samples estimate the 95 % quantile
// with a rank uncertainty of +-3 samples (sqrt(200 * 0.95 * 0.05)), which
// moves the coverage of a single cone by about 1.5 %, in either direction;
// that spread is in the coverage the test measures, and averages out over
// the data sets. The seeds are fixed, so the test is deterministic.
TEST(MonteCarloErrors, ConesAndIntervalsHoldTheTruthInTheStatedFraction) {
    constexpr int dataSets = 2000;
    constexpr std::size_t samples = 200;
    const CutPlan plan = noisyPlan(10, dataSets, {0.05, 5.0});
    const Vector3 trueX = axesFromAttitude(120.0, 40.0, 65.0)[0];
    const double trueK = (2.5 / 1.6 - 1.0) / (1.6 - 1.0);
    core::WorkPool pool(core::threadCountFromEnvironment());
    MonteCarloOptions options;
    options.samples = samples;
    options.seed = 12;
    int xHeld = 0;
    int kHeld = 0;
    const std::vector<std::vector<Section>> sets = cutDataSets(plan);
    for (std::size_t d = 0; d < sets.size(); ++d) {
        const DataSetResult fit = analysed(sets[d], static_cast<int>(d + 1));
        ASSERT_EQ(fit.status, Status::analysed) << d;
        const MonteCarloErrors e = monteCarloErrors(fit, options, pool);
        xHeld += angleBetweenLines(fit.axes[0].cosines, trueX) <= e.cones[0] ? 1 : 0;
        kHeld += e.intervals.flinnK && e.intervals.flinnK->low <= trueK && trueK <= e.intervals.flinnK->high ? 1 : 0;
    }
    const double xCoverage = xHeld / double(dataSets);
    const double kCoverage = kHeld / double(dataSets);
    std::printf("coverage of the 95 %% cone of X: %.4f, of the 95 %% interval of k: %.4f (%d data sets, %zu samples)\n",
                xCoverage, kCoverage, dataSets, samples);
    EXPECT_GE(xCoverage, 0.93);
    EXPECT_LE(xCoverage, 0.985);
    EXPECT_GE(kCoverage, 0.93);
    EXPECT_LE(kCoverage, 0.985);
}

}  // namespace
}  // namespace strain
