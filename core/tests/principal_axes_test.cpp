// Principal axes: lengths and directions of known ellipsoids, the pairing
// of axes with the singular values, and strike, dip and rake of given axis
// directions, including both signs of the pole and a horizontal plane.
#include "core/principal_axes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "core/axis_orientation.hpp"
#include "core/tests/known_ellipsoid.hpp"
#include "testsupport/geometry.hpp"

namespace core {
namespace {

using testsupport::Vector;

// An angle in degrees as the exact radian value divided by the program's
// single-precision degree factor differs from the degrees by at most
// 180 * 7.7E-9 = 1.4E-6.
constexpr double degreeFactorTolerance = 2.0E-6;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

TEST(PrincipalAxes, EllipsoidInGeneralOrientationGivesItsAxes) {
    std::mt19937 random(11U);
    const std::array<Vector, 3> axes = known::randomAxes(random);
    const Tensor tensor = known::tensorOf(known::quadricOfAxes({3.0, 2.0, 1.0}, axes), 1.0);
    const Axes result = principalAxes(tensor);

    EXPECT_NEAR(result.axisLength[0], 3.0, 1.0E-13);
    EXPECT_NEAR(result.axisLength[1], 2.0, 1.0E-13);
    EXPECT_EQ(result.axisLength[2], 1.0);
    for (int k = 0; k < 3; ++k) {
        // Either sign of each axis.
        EXPECT_NEAR(std::fabs(testsupport::dot(result.directionCosine.row(k), axes[static_cast<std::size_t>(k)])),
                    1.0, 1.0E-13)
            << "axis " << k + 1;
    }
}

struct DiagonalCase {
    const char* name;
    Tensor tensor;
};

class PrincipalAxesDiagonal : public ::testing::TestWithParam<DiagonalCase> {};

// Zero off-diagonal coefficients: nothing is rotated, the values stay in
// column order, so the row printed as axis 1 is the vertical, shortest
// axis. A negative coefficient (a hyperboloid) is reported by its absolute
// value, with the same axes.
TEST_P(PrincipalAxesDiagonal, PairsAxesWithTheValuesInColumnOrder) {
    const Axes axes = principalAxes(GetParam().tensor);
    // (1 / sqrt(9)) / (1 / sqrt(1)) and (1 / sqrt(4)) / 1: exact square
    // roots, so the quotients are the nearest doubles to 1/3 and 1/2.
    EXPECT_EQ(axes.axisLength[0], 1.0 / 3.0);
    EXPECT_EQ(axes.axisLength[1], 0.5);
    EXPECT_EQ(axes.axisLength[2], 1.0);
    EXPECT_EQ(axes.directionCosine.row(0), (Vector{0.0, 0.0, 1.0}));
    EXPECT_EQ(axes.directionCosine.row(1), (Vector{0.0, 1.0, 0.0}));
    EXPECT_EQ(axes.directionCosine.row(2), (Vector{1.0, 0.0, 0.0}));
    EXPECT_EQ(axes.strike, 0.0);
    EXPECT_NEAR(axes.dip, 90.0, degreeFactorTolerance);
    EXPECT_NEAR(axes.rake, 90.0, degreeFactorTolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrincipalAxesDiagonal,
                         ::testing::Values(DiagonalCase{"Ellipsoid", {1.0, 4.0, 9.0, 0.0, 0.0, 0.0}},
                                           DiagonalCase{"Hyperboloid", {1.0, 4.0, -9.0, 0.0, 0.0, 0.0}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PrincipalAxes, ZeroSingularValueGivesNoCrashAndAxisThreeStaysOne) {
    // The decomposition returns (0, 1, 4): the relative lengths are the IEEE
    // quotients of an infinite unit, and the report shows them as they are.
    const Axes axes = principalAxes({0.0, 1.0, 4.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(axes.axisLength[0], 0.0);
    EXPECT_EQ(axes.axisLength[1], 0.0);
    EXPECT_EQ(axes.axisLength[2], 1.0);
}

struct OrientationCase {
    const char* name;
    Vector pole;
    Vector longAxis;
    double strike, dip, rake;
};

class AxisOrientation : public ::testing::TestWithParam<OrientationCase> {};

// Strike by the right-hand rule from the pole as delivered, dip of the pole
// from the vertical, rake of the long axis from the strike vector.
TEST_P(AxisOrientation, FollowsTheSignsOfTheVectors) {
    const OrientationCase& c = GetParam();
    Matrix3 cosines;
    cosines.setRow(0, c.longAxis);
    cosines.setRow(1, testsupport::cross(c.pole, c.longAxis));
    cosines.setRow(2, c.pole);
    const Orientation orientation = axisOrientation(cosines);
    EXPECT_NEAR(orientation.strike, c.strike, degreeFactorTolerance);
    EXPECT_NEAR(orientation.dip, c.dip, degreeFactorTolerance);
    EXPECT_NEAR(orientation.rake, c.rake, degreeFactorTolerance);
}

const double root3Half = std::sqrt(3.0) / 2.0;

Vector downwardLongAxis(double strike, double dip, double rake) {
    // cos(rake) * strike direction + sin(rake) * down-dip direction.
    const Vector s{std::sin(radians(strike)), std::cos(radians(strike)), 0.0};
    const double dipDirection = radians(strike + 90.0);
    const Vector d{std::sin(dipDirection) * std::cos(radians(dip)), std::cos(dipDirection) * std::cos(radians(dip)),
                   -std::sin(radians(dip))};
    return {std::cos(radians(rake)) * s[0] + std::sin(radians(rake)) * d[0],
            std::cos(radians(rake)) * s[1] + std::sin(radians(rake)) * d[1],
            std::cos(radians(rake)) * s[2] + std::sin(radians(rake)) * d[2]};
}

Vector upwardPole(double strike, double dip) {
    const double dipDirection = radians(strike + 90.0);
    return {std::sin(dipDirection) * std::sin(radians(dip)), std::cos(dipDirection) * std::sin(radians(dip)),
            std::cos(radians(dip))};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisOrientation,
    ::testing::Values(
        OrientationCase{"PoleUp", {0.5, 0.0, root3Half}, {0.0, 1.0, 0.0}, 0.0, 30.0, 0.0},
        OrientationCase{"PoleUpLongAxisReversed", {0.5, 0.0, root3Half}, {0.0, -1.0, 0.0}, 0.0, 30.0, 180.0},
        // The strike vector (-0, -0.5, 0) has an east component of -0: the
        // strike is +180, never -180.
        OrientationCase{"PoleDown", {-0.5, 0.0, -root3Half}, {0.0, 1.0, 0.0}, 180.0, 150.0, 180.0},
        OrientationCase{"General", upwardPole(30.0, 40.0), downwardLongAxis(30.0, 40.0, 25.0), 30.0, 40.0, 25.0},
        OrientationCase{"NegativeStrike", upwardPole(-100.0, 65.0), downwardLongAxis(-100.0, 65.0, 140.0), -100.0,
                        65.0, 140.0},
        // A horizontal principal plane has no strike vector: strike 0, and
        // the rake is measured from north.
        OrientationCase{"HorizontalPlane", {0.0, 0.0, 1.0}, {0.5, root3Half, 0.0}, 0.0, 0.0, 30.0},
        OrientationCase{"HorizontalPlanePoleDown", {0.0, 0.0, -1.0}, {-root3Half, -0.5, 0.0}, 0.0, 180.0, 120.0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AxisOrientation, HalfTurnReadsSlightlyMoreThan180) {
    // pi radians divided by the single-precision degree factor.
    Matrix3 cosines;
    cosines.setRow(0, {0.0, 1.0, 0.0});
    cosines.setRow(2, {0.0, 0.0, -1.0});
    const double dip = axisOrientation(cosines).dip;
    EXPECT_GT(dip, 180.0);
    EXPECT_LT(dip, 180.00002);
}

}  // namespace
}  // namespace core
