// The fit: equations of sections cut from known ellipsoids, the
// least-squares solution and its solution matrix, under-determined data,
// and the recovery of random ellipsoids from six-decimal data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "sectfit/ellipsoid_fit.hpp"
#include "sectfit/least_squares.hpp"
#include "sectfit/principal_axes.hpp"
#include "sectfit/relative_scales.hpp"
#include "sectfit/section_frames.hpp"
#include "sectfit/tests/known_ellipsoid.hpp"

namespace sectfit {
namespace {

using testing::Plane;
using testing::SectionData;
using testing::Vector;

struct Fit {
    Tensor tensor{};
    SolutionMatrix solution{};
    std::array<double, 3> length{};
    Matrix3 cosines{};
    double strike = 0.0, dip = 0.0, rake = 0.0;
};

Fit fit(const SectionData& d) {
    Fit f;
    fitEllipsoid(parameterCount, maxSections, d.count, d.dipRad, d.dipDirAngleRad, d.rakeAngleRad, d.eRatio,
                 static_cast<std::int16_t>(2 * d.count), maxEquations, tolerance, f.tensor, f.solution);
    principalAxes(f.tensor, f.length, f.cosines, f.strike, f.dip, f.rake);
    return f;
}

// The design matrix of the data, built as the fit builds it.
DesignMatrix designOf(const SectionData& d) {
    SectionFrames frames{};
    SectionArray scale{};
    DesignMatrix design{};
    sectionFrames(d.count, d.dipRad, d.dipDirAngleRad, d.rakeAngleRad, frames, maxSections);
    relativeScales(d.eRatio, d.dipRad, d.rakeAngleRad, d.dipDirAngleRad, d.count, maxSections, scale);
    buildDesignMatrix(d.count, frames, d.eRatio, design, scale, maxSections, maxEquations, parameterCount);
    return design;
}

double residual(const DesignMatrix& design, int equation, const Tensor& tensor) {
    double sum = 0.0;
    for (int p = 1; p <= parameterCount; ++p) sum += design(equation, p) * tensor[static_cast<std::size_t>(p - 1)];
    return sum - 1.0;
}

// Angle in radians between two axial directions (either sign), accurate
// also for tiny angles.
double axialAngle(const Vector& a, const Vector& b) {
    const Vector c = testing::cross(a, b);
    return std::atan2(std::sqrt(testing::dot(c, c)), std::fabs(testing::dot(a, b)));
}

// Four planes cut from the ellipsoid with semi-axes 3 (east), 2 (north) and
// 1 (up), ratio and rake written with six decimals.
TEST(FitEllipsoid, FourPlaneExampleGivesThreeToTwoToOne) {
    Matrix3 q{};
    q(1, 1) = 1.0 / 9.0;
    q(2, 2) = 1.0 / 4.0;
    q(3, 3) = 1.0;
    const SectionData data = testing::cutData(q, {{30.0, 40.0}, {70.0, 200.0}, {55.0, 310.0}, {80.0, 120.0}}, true);
    const Fit f = fit(data);

    const double b2 = data.shortSemiAxis[0] * data.shortSemiAxis[0];
    EXPECT_NEAR(f.tensor[0], b2 / 9.0, 2.0E-6);
    EXPECT_NEAR(f.tensor[1], b2 / 4.0, 2.0E-6);
    EXPECT_NEAR(f.tensor[2], b2, 2.0E-6);
    for (std::size_t k = 3; k < 6; ++k) EXPECT_LT(std::fabs(f.tensor[k]), 5.0E-7) << "coefficient " << k + 1;

    // As the report prints them: 3.00000 and 2.00000.
    EXPECT_NEAR(f.length[0], 3.0, 5.0E-6);
    EXPECT_NEAR(f.length[1], 2.0, 5.0E-6);
    EXPECT_EQ(f.length[2], 1.0);
    EXPECT_LT(axialAngle(testing::row(f.cosines, 1), {1.0, 0.0, 0.0}), 1.0E-6);
    EXPECT_LT(axialAngle(testing::row(f.cosines, 2), {0.0, 1.0, 0.0}), 1.0E-6);
    EXPECT_LT(axialAngle(testing::row(f.cosines, 3), {0.0, 0.0, 1.0}), 1.0E-6);
}

// Exactly cut sections (unrounded) give the coefficients of b1^2 Q, b1 the
// short semi-axis of section 1, meet every equation, and the solution
// matrix reproduces the tensor from the right-hand side of ones. The first
// plane of the second case is a circular section of a spheroid.
TEST(FitEllipsoid, ExactSectionsGiveTheScaledQuadric) {
    std::mt19937 random(3U);
    const std::array<Vector, 3> axes = testing::randomAxes(random);
    const Vector& symmetryAxis = axes[0];
    // The plane perpendicular to the symmetry axis: its upward normal.
    const Vector normal = symmetryAxis[2] >= 0.0 ? symmetryAxis
                                                 : Vector{-symmetryAxis[0], -symmetryAxis[1], -symmetryAxis[2]};
    const Plane circular{std::acos(normal[2]) / degToRad, std::atan2(normal[0], normal[1]) / degToRad};
    const std::vector<Plane> others{{30.0, 40.0}, {70.0, 200.0}, {55.0, 310.0}, {80.0, 120.0}, {15.0, 255.0}};

    struct Case {
        const char* name;
        Matrix3 q;
        std::vector<Plane> planes;
    };
    std::vector<Plane> withCircle{circular};
    withCircle.insert(withCircle.end(), others.begin(), others.end());
    const std::array<Case, 2> cases{{{"Triaxial", testing::quadricOf({3.1, 1.8, 1.2}, axes), others},
                                     {"CircleFirst", testing::quadricOf({2.0, 1.0, 1.0}, axes), withCircle}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SectionData data = testing::cutData(c.q, c.planes, false);
        if (c.name == cases[1].name) {
            ASSERT_NEAR(data.eRatio[0], 1.0, 1.0E-12);
        }
        const Fit f = fit(data);
        const Tensor expected = testing::tensorOf(c.q, data.shortSemiAxis[0] * data.shortSemiAxis[0]);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(f.tensor[k], expected[k], 1.0E-12) << "coefficient " << k + 1;

        const DesignMatrix design = designOf(data);
        for (int m = 1; m <= 2 * data.count; ++m) {
            EXPECT_NEAR(residual(design, m, f.tensor), 0.0, 1.0E-12) << "equation " << m;
        }
        for (int i = 1; i <= 6; ++i) {
            double sum = 0.0;
            for (int m = 1; m <= 2 * data.count; ++m) sum += f.solution(i, m);
            EXPECT_NEAR(sum, f.tensor[static_cast<std::size_t>(i - 1)], 1.0E-12);
        }
    }
}

// Three sections: six equations in six unknowns. Whatever the data, every
// equation is met and the solution matrix is the inverse of the design
// matrix; the columns beyond 2N are not written.
TEST(SolveLeastSquares, SquareSystemIsSolvedAndInverted) {
    SectionData data;
    data.count = 3;
    const std::array<std::array<double, 4>, 3> sections{{{25.0, 10.0, 1.8, 40.0},
                                                          {60.0, 140.0, 2.6, 120.0},
                                                          {80.0, 250.0, 1.3, 15.0}}};
    for (std::size_t i = 0; i < 3; ++i) data.set(i, {sections[i][0], sections[i][1]}, sections[i][2], sections[i][3]);
    const DesignMatrix design = designOf(data);
    DesignMatrix work = design;
    std::array<double, maxEquations> rhs{};
    std::fill_n(rhs.begin(), 6, 1.0);
    Tensor tensor{};
    std::array<double, parameterCount> singularValues{};
    ColumnMajor<parameterCount, parameterCount> rightVectors{};
    SolutionMatrix solution{};
    solution.values.fill(42.0);
    solveLeastSquares(6, 6, maxEquations, work, rhs, tensor, tolerance, singularValues, rightVectors, solution);

    for (int m = 1; m <= 6; ++m) EXPECT_NEAR(residual(design, m, tensor), 0.0, 1.0E-10) << "equation " << m;
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 6; ++j) {
            double product = 0.0;
            for (int k = 1; k <= 6; ++k) product += solution(i, k) * design(k, j);
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1.0E-10) << i << ", " << j;
        }
        for (int k = 7; k <= maxEquations; ++k) EXPECT_EQ(solution(i, k), 42.0);
    }
}

struct OnePlaneCase {
    const char* name;
    double dip, dipDirection;
};

class SolveLeastSquaresOnePlane : public ::testing::TestWithParam<OnePlaneCase> {};

// Sections all on planes of one orientation: every point lies in one plane,
// three singular values are exactly 0, the tensor is the smallest-norm
// solution (nothing along the three null directions) and the solution
// matrix, which leaves the zero values out, stays finite.
TEST_P(SolveLeastSquaresOnePlane, GivesTheSmallestNormSolution) {
    const OnePlaneCase& c = GetParam();
    SectionData data;
    data.count = 3;
    const std::array<std::array<double, 2>, 3> sections{{{1.5, 20.0}, {2.2, 75.0}, {1.1, 140.0}}};
    for (std::size_t i = 0; i < 3; ++i) data.set(i, {c.dip, c.dipDirection}, sections[i][0], sections[i][1]);
    DesignMatrix design = designOf(data);
    std::array<double, maxEquations> rhs{};
    std::fill_n(rhs.begin(), 6, 1.0);
    Tensor tensor{};
    std::array<double, parameterCount> singularValues{};
    ColumnMajor<parameterCount, parameterCount> rightVectors{};
    SolutionMatrix solution{};
    solveLeastSquares(6, 6, maxEquations, design, rhs, tensor, tolerance, singularValues, rightVectors, solution);

    EXPECT_EQ(std::count(singularValues.begin(), singularValues.end(), 0.0), 3);
    for (int j = 1; j <= 6; ++j) {
        if (singularValues[static_cast<std::size_t>(j - 1)] != 0.0) continue;
        double along = 0.0;
        for (int i = 1; i <= 6; ++i) along += rightVectors(i, j) * tensor[static_cast<std::size_t>(i - 1)];
        EXPECT_NEAR(along, 0.0, 1.0E-12) << "null direction " << j;
    }
    for (const double value : solution.values) ASSERT_TRUE(std::isfinite(value));
}

INSTANTIATE_TEST_SUITE_P(Planes, SolveLeastSquaresOnePlane,
                         ::testing::Values(OnePlaneCase{"Horizontal", 0.0, 90.0},
                                           OnePlaneCase{"Inclined", 35.0, 120.0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The quantities compared for a random ellipsoid: the lengths of axes 1 and
// 2 relative to axis 3, and the three axis directions.
struct Shape {
    std::array<double, 2> length{};
    std::array<Vector, 3> axis{};
};

Shape shapeOf(const SectionData& d) {
    const Fit f = fit(d);
    return {{f.length[0], f.length[1]}, {testing::row(f.cosines, 1), testing::row(f.cosines, 2), testing::row(f.cosines, 3)}};
}

class FitEllipsoidRandom : public ::testing::TestWithParam<int> {};

// Random ellipsoids in general orientation, cut by 3 to 20 planes whose dip
// and dip direction are six-decimal values, with ratio and rake rounded to
// six decimals as the data file holds them. The recovered relative axis
// lengths and axis directions differ from the true ones by no more than the
// rounding can explain: each quantity may move by the sum, over the 2N
// rounded values, of its sensitivity to that value (central differences of
// the fit) times half a unit of the sixth decimal, doubled for the terms of
// second order. The sensitivities are also required to be moderate, so that
// the bound stays a real test.
TEST_P(FitEllipsoidRandom, RecoversAxesToTheRoundingOfTheData) {
    const int count = GetParam();
    std::mt19937 random(1000U + static_cast<unsigned>(count));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double mid = 1.3 + 0.7 * unit(random);
    const double longest = mid * (1.3 + 0.7 * unit(random));
    const std::array<Vector, 3> axes = testing::randomAxes(random);
    // Semi-axes along axes[0] (long), axes[1] (intermediate), axes[2] (short).
    const Matrix3 q = testing::quadricOf({longest, mid, 1.0}, axes);
    std::vector<Plane> planes;
    for (int i = 0; i < count; ++i) {
        const double dipDirection = std::fmod(360.0 * (i + unit(random)) / count + 17.0, 360.0);
        planes.push_back({testsupport::sixDecimals(10.0 + 70.0 * unit(random)), testsupport::sixDecimals(dipDirection)});
    }
    const SectionData data = testing::cutData(q, planes, true);
    const Shape fitted = shapeOf(data);

    constexpr double halfUnit = 5.0E-7;  // of the sixth decimal
    constexpr double step = 1.0E-5;
    std::array<double, 2> lengthBound{};
    std::array<double, 3> directionBound{};
    for (int i = 0; i < count; ++i) {
        const auto section = static_cast<std::size_t>(i);
        for (SectionArray SectionData::*value : {&SectionData::eRatio, &SectionData::rakeAngleRad}) {
            // A rake of r degrees enters as (90 - r) * degToRad.
            const double change = value == &SectionData::eRatio ? step : -step * degToRad;
            SectionData up = data;
            SectionData down = data;
            (up.*value)[section] += change;
            (down.*value)[section] -= change;
            const Shape above = shapeOf(up);
            const Shape below = shapeOf(down);
            for (std::size_t k = 0; k < 2; ++k) {
                lengthBound[k] += std::fabs(above.length[k] - below.length[k]) / (2.0 * step) * halfUnit;
            }
            for (std::size_t k = 0; k < 3; ++k) {
                directionBound[k] += axialAngle(above.axis[k], below.axis[k]) / (2.0 * step) * halfUnit;
            }
        }
    }

    const std::array<double, 2> trueLength{longest, mid};
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_LT(lengthBound[k], 1.0E-4) << "axis " << k + 1;
        EXPECT_NEAR(fitted.length[k], trueLength[k], 2.0 * lengthBound[k] + 1.0E-12) << "axis " << k + 1;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_LT(directionBound[k], 1.0E-4) << "axis " << k + 1;
        EXPECT_LE(axialAngle(fitted.axis[k], axes[k]), 2.0 * directionBound[k] + 1.0E-12) << "axis " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Planes, FitEllipsoidRandom, ::testing::Range(3, 21));

}  // namespace
}  // namespace sectfit
