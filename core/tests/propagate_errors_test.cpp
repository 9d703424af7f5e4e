// Error propagation: the reduction of angle differences, the order and
// number of trials, the sign and wiring of the differences, the trials left
// out, and the size of the ranges for data cut from a known ellipsoid.
#include "core/propagate_errors.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "core/analysis.hpp"
#include "core/tests/example_data.hpp"
#include "testsupport/same_bits.hpp"

namespace core {
namespace {

// ---------------------------------------------------------------------------
// Reduction of angle differences to [-90, 90].

struct ReductionCase {
    const char* name;
    double difference;
    double reduced;
};

class ReduceAngleDifference : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(ReduceAngleDifference, ComparesAxialDirectionsModulo180) {
    EXPECT_EQ(reduceAngleDifference(GetParam().difference), GetParam().reduced);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReduceAngleDifference,
    ::testing::Values(
        // Strikes on both sides of +-180: reported 179, trial -179, and the mirror.
        ReductionCase{"StrikeAcross180", 179.0 - -179.0, -2.0},
        ReductionCase{"StrikeAcrossMinus180", -179.0 - 179.0, 2.0},
        // The bounds are inclusive on both sides.
        ReductionCase{"Exactly90", 90.0, -90.0},
        ReductionCase{"ExactlyMinus90", -90.0, 90.0},
        ReductionCase{"JustBelow90", 89.75, 89.75},
        ReductionCase{"JustAboveMinus90", -89.75, -89.75},
        ReductionCase{"Zero", 0.0, 0.0},
        // A pole delivered with the other sign: strike +-180 apart, dip 30 vs 150.
        ReductionCase{"OppositePoleStrike", 180.0, 0.0},
        ReductionCase{"OppositePoleStrikeNegative", -180.0, 0.0},
        ReductionCase{"OppositePoleDip", 30.0 - 150.0, 60.0},
        // The two branches of each side meet at 270 and -270.
        ReductionCase{"Exactly270", 270.0, 90.0},
        ReductionCase{"Above270", 270.5, -89.5},
        ReductionCase{"ExactlyMinus270", -270.0, 90.0},
        ReductionCase{"AboveMinus270", -269.5, -89.5},
        ReductionCase{"BelowMinus270", -270.5, 89.5},
        ReductionCase{"Full360", 360.0, 0.0},
        ReductionCase{"FullMinus360", -360.0, 0.0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ReduceAngleDifferenceNaN, StaysNaN) {
    EXPECT_TRUE(std::isnan(reduceAngleDifference(std::numeric_limits<double>::quiet_NaN())));
}

// ---------------------------------------------------------------------------
// A trial's axes turned to the reported ones: the long axis and the pole
// reversed where they point away from the reported rows, strictly; the
// intermediate axis never.

Matrix3 rows(const std::array<Vector3, 3>& r) {
    Matrix3 m;
    for (int k = 0; k < 3; ++k) m.setRow(k, r[static_cast<std::size_t>(k)]);
    return m;
}

TEST(TurnedToReported, ReversesTheLongAxisAndThePoleWherePointingAway) {
    // Reported: long axis, intermediate axis, pole of a plane dipping 30.
    const double c = std::sqrt(3.0) / 2.0;
    const Matrix3 reported = rows({{{0.0, 1.0, 0.0}, {-c, 0.0, 0.5}, {0.5, 0.0, c}}});
    const struct {
        const char* name;
        std::array<Vector3, 3> trial;
        std::array<Vector3, 3> turned;
    } cases[] = {
        {"as reported", {{{0.0, 1.0, 0.0}, {-c, 0.0, 0.5}, {0.5, 0.0, c}}},
         {{{0.0, 1.0, 0.0}, {-c, 0.0, 0.5}, {0.5, 0.0, c}}}},
        {"long axis reversed", {{{0.1, -0.99, 0.0}, {-c, 0.0, 0.5}, {0.5, 0.0, c}}},
         {{{-0.1, 0.99, -0.0}, {-c, 0.0, 0.5}, {0.5, 0.0, c}}}},
        {"pole reversed", {{{0.0, 1.0, 0.0}, {-c, 0.0, 0.5}, {-0.5, 0.0, -c}}},
         {{{0.0, 1.0, 0.0}, {-c, 0.0, 0.5}, {0.5, -0.0, c}}}},
        {"both reversed", {{{0.0, -1.0, 0.0}, {-c, 0.0, 0.5}, {-0.5, 0.0, -c}}},
         {{{-0.0, 1.0, -0.0}, {-c, 0.0, 0.5}, {0.5, -0.0, c}}}},
        {"intermediate axis is not compared", {{{0.0, 1.0, 0.0}, {c, 0.0, -0.5}, {0.5, 0.0, c}}},
         {{{0.0, 1.0, 0.0}, {c, 0.0, -0.5}, {0.5, 0.0, c}}}},
        // Perpendicular rows are kept; the smallest negative product turns.
        {"perpendicular long axis is kept", {{{1.0, 0.0, 0.0}, {-c, 0.0, 0.5}, {0.5, 0.0, c}}},
         {{{1.0, 0.0, 0.0}, {-c, 0.0, 0.5}, {0.5, 0.0, c}}}},
        {"just pointing away", {{{1.0, -1e-300, 0.0}, {-c, 0.0, 0.5}, {0.5, 0.0, c}}},
         {{{-1.0, 1e-300, -0.0}, {-c, 0.0, 0.5}, {0.5, 0.0, c}}}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const Matrix3 turned = turnedToReported(rows(t.trial), reported);
        for (int k = 0; k < 3; ++k) {
            for (int e = 0; e < 3; ++e) {
                const double expected = t.turned[static_cast<std::size_t>(k)][static_cast<std::size_t>(e)];
                EXPECT_TRUE(testsupport::sameBits(turned(k, e), expected)) << "element (" << k << ", " << e << ")";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Order and number of the trials.

class ForEachTrial : public ::testing::TestWithParam<int> {};

TEST_P(ForEachTrial, RunsEightNSquaredTrialsThatMoveOneRakeAndOneRatio) {
    const int n = GetParam();
    FixedSections sections;
    for (int k = 0; k < n; ++k) {
        const double number = static_cast<double>(k + 1);
        sections.add({10.0 * number, 20.0 * number, 0.5 + number, 0.25 * number, 7.0 * number, 3.0 * number});
    }

    std::vector<std::tuple<int, int, int, int>> trials;
    forEachTrial(sections, [&](const FixedSections& trial, const Trial& t) {
        trials.emplace_back(t.rakeSection, t.ratioSection, t.rakeStep, t.ratioStep);
        ASSERT_EQ(trial.size(), n);
        for (int k = 0; k < n; ++k) {
            const Section& s = sections[k];
            const double expectedRake = k == t.rakeSection
                                            ? static_cast<double>(t.rakeStep) * s.rakeErrorRad + s.rakeAngleRad
                                            : s.rakeAngleRad;
            const double expectedRatio = k == t.ratioSection
                                             ? static_cast<double>(t.ratioStep) * s.ratioError + s.eRatio
                                             : s.eRatio;
            ASSERT_EQ(trial[k].rakeAngleRad, expectedRake) << "section " << k + 1;
            ASSERT_EQ(trial[k].eRatio, expectedRatio) << "section " << k + 1;
            // Nothing else is moved.
            ASSERT_EQ(trial[k].dipRad, s.dipRad);
            ASSERT_EQ(trial[k].dipDirAngleRad, s.dipDirAngleRad);
            ASSERT_EQ(trial[k].rakeErrorRad, s.rakeErrorRad);
            ASSERT_EQ(trial[k].ratioError, s.ratioError);
        }
    });

    const auto count = static_cast<std::size_t>(n);
    EXPECT_EQ(trials.size(), 8 * count * count);
    // Outermost the rake's section, then the ratio's section, then a, then b;
    // strictly increasing, so every trial comes once and never a = b = 0.
    for (std::size_t t = 1; t < trials.size(); ++t) {
        EXPECT_LT(trials[t - 1], trials[t]);
    }
    for (const auto& [i, j, a, b] : trials) {
        EXPECT_FALSE(a == 0 && b == 0) << "unmoved trial for sections " << i + 1 << ", " << j + 1;
    }
    if (!trials.empty()) {
        EXPECT_EQ(trials.front(), std::make_tuple(0, 0, -1, -1));
        EXPECT_EQ(trials.back(), std::make_tuple(n - 1, n - 1, 1, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(SectionCounts, ForEachTrial, ::testing::Values(0, 1, 3, fixedCapacity));

// ---------------------------------------------------------------------------
// A fit whose solution matrix is zero: every trial then corrects the
// coefficients by the whole tensor, so each trial matrix is exactly the
// quadric of twice the tensor, whatever the sections. The trial values are
// then known exactly, and the handling of the differences shows apart from
// the geometry.

// Index 0..4 as errorPlus: axis 1 length, axis 2 length, strike, dip, rake.
using Quantities = std::array<double, 5>;

class ZeroSolutionMatrix : public ::testing::Test {
protected:
    ZeroSolutionMatrix() {
        const std::array<double, 3> dip{30.0, 70.0, 55.0};
        const std::array<double, 3> dipDirection{40.0, 200.0, 310.0};
        const std::array<double, 3> rake{20.0, 75.0, 130.0};
        for (std::size_t i = 0; i < 3; ++i) {
            sections.add({dip[i], dipDirection[i], 1.5 + 0.25 * static_cast<double>(i), 0.1, rake[i], 5.0});
        }
        fit.solutionMatrix = SolutionMatrix<fixedCapacity>(parameterCount, 2 * sections.size());
    }

    // The values of every trial: those of twice the tensor.
    static Quantities trialValues(const Tensor& tensor) {
        Tensor doubled{};
        for (std::size_t q = 0; q < doubled.size(); ++q) {
            doubled[q] = 2.0 * tensor[q];
        }
        const Axes axes = principalAxes(doubled);
        return {axes.axisLength[0], axes.axisLength[1], axes.strike, axes.dip, axes.rake};
    }

    // The reported values as given; the reported axes, to which the trial
    // axes are turned, those of the tensor.
    ErrorRanges run(const Tensor& tensor, const Quantities& reported) {
        fit.tensor = tensor;
        Axes axes = principalAxes(tensor);
        axes.axisLength = {reported[0], reported[1], 1.0};
        axes.strike = reported[2];
        axes.dip = reported[3];
        axes.rake = reported[4];
        return propagateErrors(sections, fit, axes);
    }

    FixedSections sections;
    Fit<fixedCapacity> fit;
};

// An ellipsoid in general orientation: Q has rows (0.3, 0.05, 0.02),
// (0.05, 0.5, 0.1), (0.02, 0.1, 0.9).
constexpr Tensor generalTensor{0.3, 0.5, 0.9, 0.1, 0.04, 0.2};

TEST_F(ZeroSolutionMatrix, RangesAreTheReducedDifferencesReportedMinusTrial) {
    const Quantities trial = trialValues(generalTensor);
    for (const double value : trial) {
        ASSERT_TRUE(std::isfinite(value));
    }
    struct Case {
        const char* name;
        Quantities offset;  // reported = trial + offset
        Quantities plus;
        Quantities minus;
    };
    const Case cases[] = {
        {"each difference keeps its sign",
         {0.25, -0.5, 3.0, -4.0, 5.0},
         {0.25, 0.0, 3.0, 0.0, 5.0},
         {0.0, -0.5, 0.0, -4.0, 0.0}},
        // Only the three angles are compared modulo 180.
        {"axis lengths are not reduced",
         {100.0, -250.0, 0.0, 0.0, 0.0},
         {100.0, 0.0, 0.0, 0.0, 0.0},
         {0.0, -250.0, 0.0, 0.0, 0.0}},
        {"angles across the 180 line are reduced",
         {0.0, 0.0, 358.0, -120.0, 180.0},
         {0.0, 0.0, 0.0, 60.0, 0.0},
         {0.0, 0.0, -2.0, 0.0, 0.0}},
        {"no change gives zero ranges", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quantities reported{};
        for (std::size_t k = 0; k < reported.size(); ++k) {
            reported[k] = trial[k] + c.offset[k];
        }
        const ErrorRanges ranges = run(generalTensor, reported);
        for (std::size_t k = 0; k < reported.size(); ++k) {
            EXPECT_NEAR(ranges.errorPlus[k], c.plus[k], 1e-9) << "quantity " << k + 1;
            EXPECT_NEAR(ranges.errorMinus[k], c.minus[k], 1e-9) << "quantity " << k + 1;
        }
    }
}

// Trials without a defined result are left out; when every trial is one of
// them, all ten values stay 0 instead of recording differences against
// zero or infinite axis lengths, or decompositions of NaN.
TEST_F(ZeroSolutionMatrix, UndefinedTrialsAreLeftOut) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Tensor tensor;
        double solutionElement;  // solutionMatrix(0, 0)
    };
    const Case cases[] = {
        {"first singular value 0: both lengths 0", {0.0, 1.0, 1.0, 0.0, 0.0, 0.0}, 0.0},
        {"second singular value 0: length 2 infinite", {1.0, 0.0, 1.0, 0.0, 0.0, 0.0}, 0.0},
        {"third singular value 0: length 1 infinite", {1.0, 1.0, 0.0, 0.0, 0.0, 0.0}, 0.0},
        {"NaN in the solution matrix", generalTensor, nan},
        {"infinity in the solution matrix", generalTensor, inf},
    };
    const Quantities reported{3.0, 2.0, 10.0, 20.0, 30.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fit.solutionMatrix(0, 0) = c.solutionElement;
        const ErrorRanges ranges = run(c.tensor, reported);
        for (std::size_t k = 0; k < reported.size(); ++k) {
            EXPECT_EQ(ranges.errorPlus[k], 0.0) << "quantity " << k + 1;
            EXPECT_EQ(ranges.errorMinus[k], 0.0) << "quantity " << k + 1;
        }
    }
}

// ---------------------------------------------------------------------------
// Data cut from a known ellipsoid (3 : 2 : 1, principal plane striking 30 and
// dipping 40, long axis at rake 25), analysed as the program does it.

// Fits the sections, takes the principal axes and propagates the errors the
// sections carry, as the program does it.
EllipsoidFit<fixedCapacity> analyse(const std::vector<example::Section>& sections) {
    return analyseDataSet(example::sectionsOf(sections), true);
}

// The exactly consistent sections of the example, each with a ratio error
// of `ratioFraction` times its ratio and a rake error of `rakeError` degrees.
std::vector<example::Section> exactSections(double ratioFraction, double rakeError) {
    std::vector<example::Section> sections = example::exactDataSet();
    for (example::Section& s : sections) {
        s.ratioError = ratioFraction * s.eRatio;
        s.rakeError = rakeError;
    }
    return sections;
}

// errorPlus(k) >= 0 >= errorMinus(k), both finite, for every k.
void expectValidRanges(const EllipsoidFit<fixedCapacity>& a) {
    for (std::size_t k = 0; k < ErrorRanges::count; ++k) {
        EXPECT_TRUE(std::isfinite(a.errors.errorPlus[k])) << "quantity " << k + 1;
        EXPECT_TRUE(std::isfinite(a.errors.errorMinus[k])) << "quantity " << k + 1;
        EXPECT_GE(a.errors.errorPlus[k], 0.0) << "quantity " << k + 1;
        EXPECT_LE(a.errors.errorMinus[k], 0.0) << "quantity " << k + 1;
    }
}

TEST(CutFromKnownEllipsoid, ZeroErrorsReproduceTheFit) {
    const EllipsoidFit<fixedCapacity> a = analyse(exactSections(0.0, 0.0));
    ASSERT_NEAR(a.axes.axisLength[0], 3.0, 1e-5);
    ASSERT_NEAR(a.axes.axisLength[1], 2.0, 1e-5);
    // Every trial repeats the fit; only the rounding of responseMatrix *
    // tensor is left (lengths are ratios, angles degrees).
    for (std::size_t k = 0; k < ErrorRanges::count; ++k) {
        EXPECT_NEAR(a.errors.errorPlus[k], 0.0, 1e-9) << "quantity " << k + 1;
        EXPECT_NEAR(a.errors.errorMinus[k], 0.0, 1e-9) << "quantity " << k + 1;
    }
    expectValidRanges(a);
}

TEST(CutFromKnownEllipsoid, RangesHaveTheOrderOfTheMeasurementErrors) {
    {
        SCOPED_TRACE("ratio errors of 5 %");
        const EllipsoidFit<fixedCapacity> a = analyse(exactSections(0.05, 0.0));
        expectValidRanges(a);
        for (std::size_t k = 0; k < 2; ++k) {
            const double length = a.axes.axisLength[k];
            EXPECT_GT(a.errors.errorPlus[k], 0.005 * length) << "axis " << k + 1;
            EXPECT_LT(a.errors.errorPlus[k], 0.25 * length) << "axis " << k + 1;
            EXPECT_GT(-a.errors.errorMinus[k], 0.005 * length) << "axis " << k + 1;
            EXPECT_LT(-a.errors.errorMinus[k], 0.25 * length) << "axis " << k + 1;
        }
    }
    {
        SCOPED_TRACE("rake errors of 5 degrees");
        const EllipsoidFit<fixedCapacity> a = analyse(exactSections(0.0, 5.0));
        expectValidRanges(a);
        for (std::size_t k = 2; k < 5; ++k) {
            const double range = a.errors.errorPlus[k] - a.errors.errorMinus[k];
            EXPECT_GT(range, 1.0) << "angle " << k + 1;
            EXPECT_LT(range, 45.0) << "angle " << k + 1;
        }
    }
}

TEST(CutFromKnownEllipsoid, RangesGrowWithTheMeasurementErrors) {
    struct Errors {
        double ratioFraction;
        double rakeError;
    };
    const std::array<std::array<Errors, 3>, 2> series{{
        {{{0.01, 0.0}, {0.02, 0.0}, {0.05, 0.0}}},
        {{{0.0, 1.0}, {0.0, 2.0}, {0.0, 5.0}}},
    }};
    for (const auto& steps : series) {
        EllipsoidFit<fixedCapacity> previous = analyse(exactSections(steps[0].ratioFraction, steps[0].rakeError));
        for (std::size_t s = 1; s < steps.size(); ++s) {
            SCOPED_TRACE(::testing::Message() << "ratio error " << steps[s].ratioFraction
                                              << " of the ratio, rake error "
                                              << steps[s].rakeError);
            const EllipsoidFit<fixedCapacity> next = analyse(exactSections(steps[s].ratioFraction, steps[s].rakeError));
            expectValidRanges(next);
            for (std::size_t k = 0; k < 5; ++k) {
                EXPECT_GT(next.errors.errorPlus[k] - next.errors.errorMinus[k],
                          previous.errors.errorPlus[k] - previous.errors.errorMinus[k])
                    << "quantity " << k + 1;
            }
            previous = next;
        }
    }
}

// Fault guarded for the rake: four trials of the measured data deliver the
// long axis pointing away from the reported one, which turned their rake r
// into 180 - r and made the rake's -error -63.5 degrees. Compared as axes,
// no trial moves the long axis by more than 20 degrees, nor the rake.
TEST(CutFromKnownEllipsoid, MeasuredDataGiveValidRanges) {
    const EllipsoidFit<fixedCapacity> a = analyse(example::measuredDataSet());
    expectValidRanges(a);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_GT(a.errors.errorPlus[k] - a.errors.errorMinus[k], 0.0) << "quantity " << k + 1;
    }
    EXPECT_LT(a.errors.errorPlus[ErrorRanges::rake], 20.0);
    EXPECT_GT(a.errors.errorMinus[ErrorRanges::rake], -20.0);
}

// A ratio error equal to the ratio moves that ratio to 0 in one trial and to
// twice the ratio in the other. The trial at 0 is left out; with no other
// errors the trial at twice the ratio is the only one that changes the
// ellipsoid, so each quantity moves to one side only, and nothing becomes
// NaN or infinite.
TEST(CutFromKnownEllipsoid, TrialWithARatioOfZeroIsLeftOut) {
    const std::vector<example::Section> exact = exactSections(0.0, 0.0);
    for (std::size_t j = 0; j < exact.size(); ++j) {
        SCOPED_TRACE(::testing::Message() << "ratio error of section " << j + 1);
        std::vector<example::Section> sections = exact;
        sections[j].ratioError = sections[j].eRatio;
        const EllipsoidFit<fixedCapacity> a = analyse(sections);
        expectValidRanges(a);
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_LT(std::min(a.errors.errorPlus[k], -a.errors.errorMinus[k]), 1e-9)
                << "quantity " << k + 1;
        }
        EXPECT_GT(a.errors.errorPlus[0] - a.errors.errorMinus[0], 1e-3);
    }
}

}  // namespace
}  // namespace core
