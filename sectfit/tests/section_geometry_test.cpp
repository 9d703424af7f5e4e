// Section frames and relative scales: the frame of each plane, the angle
// between a long axis and the line shared with another plane (with the
// clamps for parallel strikes), and the sizes of sections cut from one
// ellipsoid.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "sectfit/arrays.hpp"
#include "sectfit/relative_scales.hpp"
#include "sectfit/section_frames.hpp"
#include "sectfit/tests/known_ellipsoid.hpp"

namespace sectfit {
namespace {

using testing::Vector;

struct FrameCase {
    const char* name;
    double dip, dipDirection, rake;  // degrees
};

class SectionFrame : public ::testing::TestWithParam<FrameCase> {};

// The long axis lies at the rake from the strike direction towards the
// down-dip line, the short axis perpendicular to it in the plane, and the
// frame is orthonormal and right-handed with an upward normal.
TEST_P(SectionFrame, IsTheRotatedFrameOfThePlane) {
    const FrameCase& c = GetParam();
    const double a = c.dip * degToRad;
    const double b = (90.0 - c.dipDirection) * degToRad;
    const double rakeAngle = (90.0 - c.rake) * degToRad;
    SectionArray dip{}, dipDir{}, rake{};
    dip[1] = a;
    dipDir[1] = b;
    rake[1] = rakeAngle;
    SectionFrames frames{};
    for (auto& f : frames) f.fill(5.0);
    // Section 2 of 2: row 1 gets the frame of the zero angles, rows 3.. stay.
    sectionFrames(2, dip, dipDir, rake, frames, maxSections);
    EXPECT_EQ(frames[2][0], 5.0);
    EXPECT_EQ(frames[19][8], 5.0);

    const auto& f = frames[1];
    const Vector u{f[0], f[1], f[2]}, v{f[3], f[4], f[5]}, n{f[6], f[7], f[8]};
    const Vector down{std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), -std::sin(a)};
    const Vector strike{-std::sin(b), std::cos(b), 0.0};
    const Vector uxv = testing::cross(u, v);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(u[k], std::cos(rakeAngle) * down[k] + std::sin(rakeAngle) * strike[k], 1.0E-15);
        EXPECT_NEAR(v[k], -std::sin(rakeAngle) * down[k] + std::cos(rakeAngle) * strike[k], 1.0E-15);
        EXPECT_NEAR(uxv[k], n[k], 1.0E-15);
    }
    EXPECT_NEAR(testing::dot(u, u), 1.0, 1.0E-15);
    EXPECT_NEAR(testing::dot(v, v), 1.0, 1.0E-15);
    EXPECT_NEAR(testing::dot(n, n), 1.0, 1.0E-15);
    EXPECT_NEAR(testing::dot(u, v), 0.0, 1.0E-15);
    EXPECT_NEAR(testing::dot(u, n), 0.0, 1.0E-15);
    EXPECT_GE(n[2], 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Planes, SectionFrame,
    ::testing::Values(FrameCase{"General", 35.0, 120.0, 62.5},
                      FrameCase{"SteepWestward", 80.0, 275.0, 150.0},
                      FrameCase{"Horizontal", 0.0, 33.0, 10.0},
                      FrameCase{"Vertical", 90.0, 200.0, 45.0},
                      FrameCase{"RakeAlongStrike", 55.0, 310.0, 0.0},
                      FrameCase{"RakeDownDip", 30.0, 40.0, 90.0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SectionFrame, SpecialPlanes) {
    SectionArray dip{}, dipDir{}, rake{};
    // 1: dipping 30 towards east, long axis down-dip.
    dip[0] = 30.0 * degToRad;
    dipDir[0] = (90.0 - 90.0) * degToRad;
    rake[0] = (90.0 - 90.0) * degToRad;
    // 2: horizontal; only the sum of dip direction angle and rake angle counts.
    dipDir[1] = 0.4;
    rake[1] = 0.7;
    // 3: vertical, dip direction 0: the normal is horizontal, pointing north.
    dip[2] = 90.0 * degToRad;
    dipDir[2] = (90.0 - 0.0) * degToRad;
    SectionFrames f{};
    sectionFrames(3, dip, dipDir, rake, f, maxSections);

    const double c30 = std::cos(std::numbers::pi / 6.0), s30 = 0.5;
    EXPECT_EQ(f[0][0], std::cos(dip[0]));  // rake 90: u is exactly down-dip
    EXPECT_EQ(f[0][1], 0.0);
    EXPECT_EQ(f[0][2], -std::sin(dip[0]));
    EXPECT_NEAR(f[0][0], c30, 1.0E-8);
    EXPECT_NEAR(f[0][2], -s30, 1.0E-8);
    EXPECT_NEAR(f[0][6], s30, 1.0E-8);
    EXPECT_NEAR(f[0][8], c30, 1.0E-8);

    EXPECT_EQ(f[1][6], 0.0);
    EXPECT_EQ(f[1][7], 0.0);
    EXPECT_EQ(f[1][8], 1.0);
    EXPECT_NEAR(f[1][0], std::cos(1.1), 1.0E-15);
    EXPECT_NEAR(f[1][1], std::sin(1.1), 1.0E-15);
    EXPECT_EQ(f[1][2], 0.0);

    EXPECT_NEAR(f[2][6], 0.0, 1.0E-7);
    EXPECT_NEAR(f[2][7], 1.0, 1.0E-15);
    EXPECT_NEAR(f[2][8], 0.0, 1.0E-7);
}

// Plane J dips 30 towards east with its long axis down-dip; plane K is
// vertical, dipping north, with a horizontal long axis. They meet along the
// down-dip line of J, 30 degrees from the long axis of K.
TEST(IntersectionAngle, DownDipLineOfOnePlaneInAVerticalOne) {
    SectionArray dip{}, dipDir{}, rake{};
    dip[0] = 30.0 * degToRad;
    dipDir[0] = (90.0 - 90.0) * degToRad;
    rake[0] = (90.0 - 90.0) * degToRad;
    dip[1] = 90.0 * degToRad;
    dipDir[1] = (90.0 - 0.0) * degToRad;
    rake[1] = (90.0 - 0.0) * degToRad;
    double inJ = 1.0;
    double inK = 1.0;
    intersectionAngle(1, 2, dip, rake, dipDir, maxSections, inJ);
    intersectionAngle(2, 1, dip, rake, dipDir, maxSections, inK);
    EXPECT_NEAR(inJ, 0.0, 1.0E-8);
    EXPECT_NEAR(inK, -150.0 * std::numbers::pi / 180.0, 1.0E-7);
    EXPECT_NEAR(std::cos(inK) * std::cos(inK), 0.75, 1.0E-8);
}

class IntersectionAngleSameDipDirection : public ::testing::TestWithParam<double> {};

// Planes of one dip direction meet along their common strike line: the
// clamps keep every quotient finite (in both branches, |X| above the
// infinite-tangent bound and, for a dip near 45, below it), and the angle has
// the cosine squared of the rake of plane J, the sine squared of its rake
// angle c (to 1E-7: the first branch subtracts the single-precision pi / 2,
// 4.4E-8 above the exact one).
TEST_P(IntersectionAngleSameDipDirection, MeasuresTheRakeOfPlaneJ) {
    SectionArray dip{}, dipDir{}, rake{};
    dip[0] = GetParam() * degToRad;
    dip[1] = 70.0 * degToRad;
    dipDir[0] = dipDir[1] = (90.0 - 130.0) * degToRad;
    const double rakeJ = 35.0;
    rake[0] = (90.0 - rakeJ) * degToRad;
    rake[1] = (90.0 - 100.0) * degToRad;
    double angle = 0.0;
    intersectionAngle(1, 2, dip, rake, dipDir, maxSections, angle);
    ASSERT_TRUE(std::isfinite(angle));
    const double sinRakeAngle = std::sin(rake[0]);
    EXPECT_NEAR(std::cos(angle) * std::cos(angle), sinRakeAngle * sinRakeAngle, 1.0E-7);
}

INSTANTIATE_TEST_SUITE_P(DipOfJ, IntersectionAngleSameDipDirection,
                         ::testing::Values(0.0, 30.0, 44.0, 45.0, 46.0, 89.0));

TEST(RelativeScales, SectionsOfOneEllipsoidGetTheirTrueSizes) {
    std::mt19937 random(7U);
    const Matrix3 q = testing::quadricOf({2.6, 1.7, 1.0}, testing::randomAxes(random));
    const std::vector<testing::Plane> planes{{30.0, 40.0}, {70.0, 200.0}, {55.0, 310.0},
                                             {80.0, 120.0}, {12.0, 250.0}, {89.0, 10.0}};
    const testing::SectionData data = testing::cutData(q, planes, false);
    SectionArray scale{};
    scale.fill(-1.0);
    relativeScales(data.eRatio, data.dipRad, data.rakeAngleRad, data.dipDirAngleRad, data.count,
                   maxSections, scale);
    EXPECT_EQ(scale[0], 1.0);
    for (std::size_t i = 1; i < planes.size(); ++i) {
        EXPECT_NEAR(scale[i], data.shortSemiAxis[i] / data.shortSemiAxis[0], 1.0E-12) << "section " << i + 1;
    }
    EXPECT_EQ(scale[planes.size()], -1.0);
}

TEST(RelativeScales, LineAlongBothLongAxesGivesTheRatioOfTheRatios) {
    // Two planes through the east-west line, both with the long axis on it:
    // the long semi-axes are equal, so b_2 / b_1 = R_1 / R_2.
    SectionArray dip{}, dipDir{}, rake{}, ratio{}, scale{};
    dip[0] = 20.0 * degToRad;
    dipDir[0] = (90.0 - 0.0) * degToRad;
    dip[1] = 75.0 * degToRad;
    dipDir[1] = (90.0 - 180.0) * degToRad;
    rake[0] = rake[1] = (90.0 - 0.0) * degToRad;
    ratio[0] = 2.5;
    ratio[1] = 1.6;
    relativeScales(ratio, dip, rake, dipDir, 2, maxSections, scale);
    EXPECT_NEAR(scale[1], 2.5 / 1.6, 1.0E-12);
}

}  // namespace
}  // namespace sectfit
