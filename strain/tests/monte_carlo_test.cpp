// Monte Carlo confidence: the ranks of its quantiles, estimates of no spread
// for exact measurements, the same bytes for any number of threads, and the
// coverage that says the cones, intervals and regions mean what they claim.
#include "strain/estimates/monte_carlo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/synthesis.hpp"
#include "strain/output/common.hpp"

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
        {3, 0.2, 2, 2},        {1001, 0.0001, 501, 501},  // the interval of one value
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
DataSetResult analysed(const std::vector<Section>& sections, int set = 1,
                       FitMethod method = FitMethod::maximumLikelihood, DefaultErrors defaults = {}) {
    InputDataSet input;
    input.file = "cut.sfd";
    input.set = set;
    input.sections = sections;
    return analyseDataSet(input, {method, defaults});
}

// The bootstrap draws from the fitted ellipsoid, not from the measurements:
// exact data whose stated errors are 0 get the spread of the default
// errors, centred on the fit, and as wide as those defaults.
TEST(MonteCarloErrors, WithoutStatedErrorsTheDefaultsGiveTheSpread) {
    const std::vector<Section> exact = cutDataSets(noisyPlan(6, 1, {})).front();
    core::WorkPool pool(4);
    MonteCarloOptions options;
    options.samples = 50;
    for (const FitMethod method : {FitMethod::maximumLikelihood, FitMethod::legacy}) {
        const DataSetResult spread = analysed(exact, 1, method);
        ASSERT_EQ(spread.status, Status::analysed);
        const MonteCarloErrors e = monteCarloErrors(spread, options, pool);
        EXPECT_GT(e.cones[0], 0.5);
        EXPECT_LT(e.cones[0], 30.0);
        EXPECT_LT(e.intervals.rxy->low, spread.shape.rxy);
        EXPECT_GT(e.intervals.rxy->high, spread.shape.rxy);

        // Errors a fifth as large: a spread about a fifth as wide.
        const DataSetResult small = analysed(exact, 1, method, {0.01, 1.0});
        ASSERT_EQ(small.status, Status::analysed);
        const MonteCarloErrors n = monteCarloErrors(small, options, pool);
        EXPECT_EQ(n.notConverged + n.notEllipsoid, 0U);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(n.cones[k] / e.cones[k], 0.2, 0.05) << k;
            EXPECT_NEAR(n.regions[k].major / e.regions[k].major, 0.2, 0.05) << k;
        }
        // (The interval of a ratio is not linear in the errors: only narrower.)
        EXPECT_LT(n.intervals.rxy->high - n.intervals.rxy->low, 0.3 * (e.intervals.rxy->high - e.intervals.rxy->low));
    }
}

// Every double of the estimate, bit for bit.
bool sameBits(const MonteCarloErrors& a, const MonteCarloErrors& b) {
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    const auto sameInterval = [&same](const std::optional<Interval>& x, const std::optional<Interval>& y) {
        return x.has_value() == y.has_value() && (!x || (same(x->low, y->low) && same(x->high, y->high)));
    };
    bool equal = a.notEllipsoid == b.notEllipsoid && a.notConverged == b.notConverged;
    for (std::size_t k = 0; k < 3; ++k) {
        const ConfidenceRegion& r = a.regions[k];
        const ConfidenceRegion& t = b.regions[k];
        equal = equal && same(a.cones[k], b.cones[k]) && same(r.major, t.major) && same(r.minor, t.minor) &&
                std::memcmp(r.majorDirection.data(), t.majorDirection.data(), sizeof r.majorDirection) == 0;
    }
    for (const ShapeValueName& v : shapeValueNames) equal = equal && sameInterval(a.intervals.*v.interval, b.intervals.*v.interval);
    return equal;
}

TEST(MonteCarloErrors, TheSameForAnyNumberOfWorkersAndOtherForAnotherStream) {
    for (const FitMethod method : {FitMethod::maximumLikelihood, FitMethod::legacy}) {
        const DataSetResult fit = analysed(cutDataSets(noisyPlan(8, 1, {0.05, 5.0})).front(), 3, method);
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
}

TEST(MonteCarloErrors, SamplesWithoutAFitAreCountedAndLeftOut) {
    // Three sections with ratio errors as large as the ratios: many legacy
    // draws fit a quadric that is not an ellipsoid, and many maximum-
    // likelihood ones have no minimum within the iteration limit.
    std::vector<Section> sections = cutDataSets(noisyPlan(3, 1, {})).front();
    for (Section& s : sections) {
        s.ratioError = 2.0;
    }
    core::WorkPool pool(4);
    MonteCarloOptions options;
    options.samples = 400;
    const MonteCarloErrors legacy = monteCarloErrors(analysed(sections, 1, FitMethod::legacy), options, pool);
    EXPECT_GT(legacy.notEllipsoid, 0U);
    EXPECT_LT(legacy.notEllipsoid, 400U);
    EXPECT_EQ(legacy.notConverged, 0U);
    EXPECT_TRUE(std::isfinite(legacy.cones[0]));
    EXPECT_LE(legacy.cones[0], 90.0);
    const MonteCarloErrors likelihood = monteCarloErrors(analysed(sections), options, pool);
    EXPECT_EQ(likelihood.notEllipsoid, 0U);
    EXPECT_LT(likelihood.notConverged, 400U);
    EXPECT_LE(likelihood.cones[0], 90.0);
}

// Whether the region of a fitted axis holds `line` (either sense): its
// angle from the axis, along the direction in which it lies, within the
// ellipse of the region's semi-axes.
bool regionHolds(const ConfidenceRegion& region, const Vector3& axis, const Vector3& line) {
    const Vector3& major = region.majorDirection;
    const Vector3 minor = cross(axis, major);
    const std::array<double, 2> p = tangentCoordinates(line, axis, major, minor);
    constexpr double degree = 180.0 / 3.14159265358979323846;
    const double a = p[0] * degree / region.major;
    const double b = p[1] * degree / region.minor;
    return a * a + b * b <= 1.0;
}

// The coverage of the estimates. From one known ellipsoid, `dataSets`
// independent data sets of 10 random planes with 5 % noise in the ratios and
// 5 degrees in the rakes (the stated errors); each fitted by the maximum-
// likelihood fit, and its cones, regions and intervals estimated from
// `samples` samples of its bootstrap, read off at 95 % and 68 % (and, to
// show that the windows tell a wrong level, at 90 % and 58 %). Every value
// is counted: the cones of X, Y and Z, the intervals of the seven shape
// values and the regions of X, Y and Z.
//
// The count of the data sets that hold the truth is binomial. With 2000 data
// sets its standard deviation is sqrt(2000 * 0.95 * 0.05) = 9.7, 0.49 %, at
// a true coverage of 95 %, and 0.67 % at 90 %. The window 93-97 % (1860 to
// 1940 data sets) lies 4.1 standard deviations of a correct estimate on
// either side of 95 %, so a correct estimate fails it with a chance below
// 1e-4 per value; a 90 % estimate labelled 95 % lies 4.5 of its standard
// deviations below it and passes it with a chance below 1e-5. At 68 % the
// standard deviation is sqrt(0.68 * 0.32 / 2000) = 1.04 %: the window 64-72 %
// (1280 to 1440) is 3.8 of them on either side (a chance below 2e-4 each),
// and a 58 % estimate labelled 68 % (1.10 %) lies 5.4 of its below it. Over
// the 13 values at two levels a correct method fails somewhere with a chance
// below 3e-3. 200 samples estimate a quantile with a rank uncertainty of a
// few samples, which widens the spread of a single data set's coverage but
// averages out over the data sets (it lowers the coverage by a few tenths of
// a per cent at most). The seeds are fixed, so the test is deterministic;
// the counts it prints are those of the table in the notes of this work.
struct Coverage {
    double level;
    int low, high;  // the window, in data sets
};

TEST(MonteCarloErrors, EveryConeIntervalAndRegionHoldsTheTruthInTheStatedFraction) {
    constexpr int dataSets = 2000;
    constexpr std::size_t samples = 200;
    const CutPlan plan = noisyPlan(10, dataSets, {0.05, 5.0});
    const std::array<Vector3, 3> trueAxes = axesFromAttitude(120.0, 40.0, 65.0);
    const double scale = std::cbrt(2.5 * 1.6);  // lengths at constant volume, as the fit reports them
    const auto truth = shapeValues(shapeOf(2.5 / scale, 1.6 / scale, 1.0 / scale));
    const Coverage levels[] = {{0.95, 1860, 1940}, {0.68, 1280, 1440}, {0.90, 0, 1860}, {0.58, 0, 1280}};
    constexpr std::size_t values = 3 + shapeValueNames.size() + 3;
    std::array<std::array<int, values>, std::size(levels)> held{};
    core::WorkPool pool(core::threadCountFromEnvironment());
    MonteCarloOptions options;
    options.samples = samples;
    options.seed = 12;
    const std::vector<std::vector<Section>> sets = cutDataSets(plan);
    for (std::size_t d = 0; d < sets.size(); ++d) {
        InputDataSet input;
        input.file = "cut.sfd";
        input.set = static_cast<int>(d + 1);
        input.sections = sets[d];
        const DataSetResult fit = analyseDataSet(input);
        ASSERT_EQ(fit.status, Status::analysed) << d;
        const std::vector<MonteCarloSample> drawn = Bootstrap(fit, options).samples(pool);
        for (std::size_t l = 0; l < std::size(levels); ++l) {
            options.confidence = levels[l].level;
            const MonteCarloErrors e = summarise(fit, drawn, options, pool);
            for (std::size_t k = 0; k < 3; ++k) {
                held[l][k] += angleBetweenLines(fit.axes[k].cosines, trueAxes[k]) <= e.cones[k] ? 1 : 0;
                held[l][values - 3 + k] += regionHolds(e.regions[k], fit.axes[k].cosines, trueAxes[k]) ? 1 : 0;
            }
            for (std::size_t v = 0; v < shapeValueNames.size(); ++v) {
                const std::optional<Interval>& i = e.intervals.*shapeValueNames[v].interval;
                held[l][3 + v] += i && truth[v] && i->low <= *truth[v] && *truth[v] <= i->high ? 1 : 0;
            }
        }
    }
    for (std::size_t l = 0; l < std::size(levels); ++l) {
        for (std::size_t v = 0; v < values; ++v) {
            const std::string name = v < 3 ? std::string(axisNames[v]) + " cone"
                                     : v < values - 3 ? std::string(shapeValueNames[v - 3].text)
                                                      : std::string(axisNames[v - (values - 3)]) + " region";
            std::printf("at %.0f %%, %s held the truth in %d of %d data sets\n", 100.0 * levels[l].level,
                        name.c_str(), held[l][v], dataSets);
            EXPECT_GE(held[l][v], levels[l].low) << levels[l].level << " " << name;
            EXPECT_LE(held[l][v], levels[l].high) << levels[l].level << " " << name;
        }
    }
}

}  // namespace
}  // namespace strain
