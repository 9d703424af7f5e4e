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

#include "core/analysis.hpp"
#include "core/least_squares.hpp"
#include "core/tests/known_ellipsoid.hpp"
#include "testsupport/geometry.hpp"

namespace core {
namespace {

using known::Plane;
using known::Vector;
using testsupport::axialAngle;

struct FitAndAxes {
    Fit<fixedCapacity> fit;
    Axes axes;
};

FitAndAxes fitAndAxes(const FixedSections& sections) {
    const Fit<fixedCapacity> fit = fitEllipsoid(sections);
    return {fit, principalAxes(fit.tensor)};
}

double residual(const DesignMatrix<fixedCapacity>& design, int equation, const Tensor& tensor) {
    double sum = 0.0;
    for (int p = 0; p < parameterCount; ++p) sum += design(equation, p) * tensor[static_cast<std::size_t>(p)];
    return sum - 1.0;
}

// Four planes cut from the ellipsoid with semi-axes 3 (east), 2 (north) and
// 1 (up), ratio and rake written with six decimals.
TEST(FitEllipsoid, FourPlaneExampleGivesThreeToTwoToOne) {
    Matrix3 q;
    q(0, 0) = 1.0 / 9.0;
    q(1, 1) = 1.0 / 4.0;
    q(2, 2) = 1.0;
    const known::CutData data = known::cutData(q, {{30.0, 40.0}, {70.0, 200.0}, {55.0, 310.0}, {80.0, 120.0}}, true);
    const auto [fit, axes] = fitAndAxes(data.sections);

    const double b2 = data.shortSemiAxis[0] * data.shortSemiAxis[0];
    EXPECT_NEAR(fit.tensor[0], b2 / 9.0, 2.0E-6);
    EXPECT_NEAR(fit.tensor[1], b2 / 4.0, 2.0E-6);
    EXPECT_NEAR(fit.tensor[2], b2, 2.0E-6);
    for (std::size_t k = 3; k < 6; ++k) EXPECT_LT(std::fabs(fit.tensor[k]), 5.0E-7) << "coefficient " << k + 1;

    // As the report prints them: 3.00000 and 2.00000.
    EXPECT_NEAR(axes.axisLength[0], 3.0, 5.0E-6);
    EXPECT_NEAR(axes.axisLength[1], 2.0, 5.0E-6);
    EXPECT_EQ(axes.axisLength[2], 1.0);
    EXPECT_LT(axialAngle(axes.directionCosine.row(0), {1.0, 0.0, 0.0}), 1.0E-6);
    EXPECT_LT(axialAngle(axes.directionCosine.row(1), {0.0, 1.0, 0.0}), 1.0E-6);
    EXPECT_LT(axialAngle(axes.directionCosine.row(2), {0.0, 0.0, 1.0}), 1.0E-6);
}

// Exactly cut sections (unrounded) give the coefficients of b1^2 Q, b1 the
// short semi-axis of the first section, meet every equation, and the solution
// matrix reproduces the tensor from the right-hand side of ones. The first
// plane of the second case is a circular section of a spheroid.
TEST(FitEllipsoid, ExactSectionsGiveTheScaledQuadric) {
    std::mt19937 random(3U);
    const std::array<Vector, 3> axes = known::randomAxes(random);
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
    const std::array<Case, 2> cases{{{"Triaxial", known::quadricOfAxes({3.1, 1.8, 1.2}, axes), others},
                                     {"CircleFirst", known::quadricOfAxes({2.0, 1.0, 1.0}, axes), withCircle}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const known::CutData data = known::cutData(c.q, c.planes, false);
        if (c.name == cases[1].name) {
            ASSERT_NEAR(data.sections[0].eRatio, 1.0, 1.0E-12);
        }
        const Fit<fixedCapacity> fit = fitEllipsoid(data.sections);
        const Tensor expected = known::tensorOf(c.q, data.shortSemiAxis[0] * data.shortSemiAxis[0]);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(fit.tensor[k], expected[k], 1.0E-12) << "coefficient " << k + 1;

        const DesignMatrix<fixedCapacity> design = fitEquations(data.sections);
        ASSERT_EQ(design.rows(), 2 * data.sections.size());
        for (int m = 0; m < design.rows(); ++m) {
            EXPECT_NEAR(residual(design, m, fit.tensor), 0.0, 1.0E-12) << "equation " << m + 1;
        }
        ASSERT_EQ(fit.solutionMatrix.cols(), design.rows());
        for (int i = 0; i < parameterCount; ++i) {
            double sum = 0.0;
            for (int m = 0; m < fit.solutionMatrix.cols(); ++m) sum += fit.solutionMatrix(i, m);
            EXPECT_NEAR(sum, fit.tensor[static_cast<std::size_t>(i)], 1.0E-12);
        }
    }
}

// Three sections: six equations in six unknowns. Whatever the data, every
// equation is met and the solution matrix is the inverse of the design
// matrix, 6 x 6.
TEST(SolveLeastSquares, SquareSystemIsSolvedAndInverted) {
    FixedSections sections;
    sections.add(known::measured({25.0, 10.0}, 1.8, 40.0));
    sections.add(known::measured({60.0, 140.0}, 2.6, 120.0));
    sections.add(known::measured({80.0, 250.0}, 1.3, 15.0));
    const DesignMatrix<fixedCapacity> design = fitEquations(sections);
    const LeastSquaresSolution solution = solveLeastSquares(design);

    ASSERT_EQ(solution.solutionMatrix.rows(), 6);
    ASSERT_EQ(solution.solutionMatrix.cols(), 6);
    for (int m = 0; m < 6; ++m) EXPECT_NEAR(residual(design, m, solution.tensor), 0.0, 1.0E-10) << "equation " << m + 1;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            double product = 0.0;
            for (int k = 0; k < 6; ++k) product += solution.solutionMatrix(i, k) * design(k, j);
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1.0E-10) << i + 1 << ", " << j + 1;
        }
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
    FixedSections sections;
    for (const auto& [ratio, rake] : {std::pair{1.5, 20.0}, std::pair{2.2, 75.0}, std::pair{1.1, 140.0}}) {
        sections.add(known::measured({c.dip, c.dipDirection}, ratio, rake));
    }
    const LeastSquaresSolution solution = solveLeastSquares(fitEquations(sections));

    const auto& singularValues = solution.singularValues;
    EXPECT_EQ(std::count(singularValues.begin(), singularValues.end(), 0.0), 3);
    for (int j = 0; j < 6; ++j) {
        if (singularValues[static_cast<std::size_t>(j)] != 0.0) continue;
        double along = 0.0;
        for (int i = 0; i < 6; ++i) along += solution.rightVectors(i, j) * solution.tensor[static_cast<std::size_t>(i)];
        EXPECT_NEAR(along, 0.0, 1.0E-12) << "null direction " << j + 1;
    }
    for (int k = 0; k < solution.solutionMatrix.cols(); ++k) {
        for (int i = 0; i < solution.solutionMatrix.rows(); ++i) ASSERT_TRUE(std::isfinite(solution.solutionMatrix(i, k)));
    }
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

Shape shapeOf(const FixedSections& sections) {
    const Axes axes = fitAndAxes(sections).axes;
    return {{axes.axisLength[0], axes.axisLength[1]},
            {axes.directionCosine.row(0), axes.directionCosine.row(1), axes.directionCosine.row(2)}};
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
    const std::array<Vector, 3> axes = known::randomAxes(random);
    // Semi-axes along axes[0] (long), axes[1] (intermediate), axes[2] (short).
    const Matrix3 q = known::quadricOfAxes({longest, mid, 1.0}, axes);
    std::vector<Plane> planes;
    for (int i = 0; i < count; ++i) {
        const double dipDirection = std::fmod(360.0 * (i + unit(random)) / count + 17.0, 360.0);
        planes.push_back({testsupport::sixDecimals(10.0 + 70.0 * unit(random)), testsupport::sixDecimals(dipDirection)});
    }
    const FixedSections data = known::cutData(q, planes, true).sections;
    const Shape fitted = shapeOf(data);

    constexpr double halfUnit = 5.0E-7;  // of the sixth decimal
    constexpr double step = 1.0E-5;
    std::array<double, 2> lengthBound{};
    std::array<double, 3> directionBound{};
    for (int i = 0; i < count; ++i) {
        for (double Section::*value : std::array<double Section::*, 2>{&Section::eRatio, &Section::rakeAngleRad}) {
            // A rake of r degrees enters as (90 - r) * degToRad.
            const double change = value == &Section::eRatio ? step : -step * degToRad;
            FixedSections up = data;
            FixedSections down = data;
            up[i].*value += change;
            down[i].*value -= change;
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
}  // namespace core
