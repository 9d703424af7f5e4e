// Section frames and relative scales: the frame of each plane, the angle
// between a long axis and the line shared with another plane (with the
// clamps for parallel strikes), and the sizes of sections cut from one
// ellipsoid.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/relative_scales.hpp"
#include "core/section_frames.hpp"
#include "core/tests/known_ellipsoid.hpp"
#include "testsupport/geometry.hpp"

namespace core {
namespace {

using testsupport::cross;
using testsupport::dot;
using testsupport::Vector;

// Angles given directly in radians, as the driver would have converted them.
SectionAngles anglesOf(double dipRad, double dipDirAngleRad, double rakeAngleRad) {
    return {dipRad, dipDirAngleRad, rakeAngleRad, 0.0};
}

struct FrameCase {
    const char* name;
    double dip, dipDirection, rake;  // degrees
};

class FrameOfSection : public ::testing::TestWithParam<FrameCase> {};

// The long axis lies at the rake from the strike direction towards the
// down-dip line, the short axis perpendicular to it in the plane, and the
// frame is orthonormal and right-handed with an upward normal.
TEST_P(FrameOfSection, IsTheRotatedFrameOfThePlane) {
    const FrameCase& c = GetParam();
    const double a = c.dip * degToRad;
    const double b = (90.0 - c.dipDirection) * degToRad;
    const double rakeAngle = (90.0 - c.rake) * degToRad;
    // Section 1 of 2; section 0 gets the frame of the zero angles, and the
    // entries beyond the two sections are zero.
    FixedSections sections;
    sections.add({});
    sections.add({c.dip, c.dipDirection, 1.0, 0.0, c.rake, 0.0});
    ASSERT_EQ(sections[1].dipRad, a);
    ASSERT_EQ(sections[1].dipDirAngleRad, b);
    ASSERT_EQ(sections[1].rakeAngleRad, rakeAngle);
    const SectionFrames<fixedCapacity> frames = sectionFrames(sections);
    EXPECT_EQ(frames[2].u, (Vector{0.0, 0.0, 0.0}));
    EXPECT_EQ(frames[fixedCapacity - 1].n, (Vector{0.0, 0.0, 0.0}));

    const auto& [u, v, n] = frames[1];
    const Vector down{std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), -std::sin(a)};
    const Vector strike{-std::sin(b), std::cos(b), 0.0};
    const Vector uxv = cross(u, v);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(u[k], std::cos(rakeAngle) * down[k] + std::sin(rakeAngle) * strike[k], 1.0E-15);
        EXPECT_NEAR(v[k], -std::sin(rakeAngle) * down[k] + std::cos(rakeAngle) * strike[k], 1.0E-15);
        EXPECT_NEAR(uxv[k], n[k], 1.0E-15);
    }
    EXPECT_NEAR(dot(u, u), 1.0, 1.0E-15);
    EXPECT_NEAR(dot(v, v), 1.0, 1.0E-15);
    EXPECT_NEAR(dot(n, n), 1.0, 1.0E-15);
    EXPECT_NEAR(dot(u, v), 0.0, 1.0E-15);
    EXPECT_NEAR(dot(u, n), 0.0, 1.0E-15);
    EXPECT_GE(n[2], 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Planes, FrameOfSection,
    ::testing::Values(FrameCase{"General", 35.0, 120.0, 62.5},
                      FrameCase{"SteepWestward", 80.0, 275.0, 150.0},
                      FrameCase{"Horizontal", 0.0, 33.0, 10.0},
                      FrameCase{"Vertical", 90.0, 200.0, 45.0},
                      FrameCase{"RakeAlongStrike", 55.0, 310.0, 0.0},
                      FrameCase{"RakeDownDip", 30.0, 40.0, 90.0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FrameOfSection, SpecialPlanes) {
    // Dipping 30 towards east, long axis down-dip.
    const SectionAngles eastward = anglesOf(30.0 * degToRad, (90.0 - 90.0) * degToRad, (90.0 - 90.0) * degToRad);
    // Horizontal: only the sum of dip direction angle and rake angle counts.
    const SectionAngles horizontal = anglesOf(0.0, 0.4, 0.7);
    // Vertical, dip direction 0: the normal is horizontal, pointing north.
    const SectionAngles vertical = anglesOf(90.0 * degToRad, (90.0 - 0.0) * degToRad, 0.0);

    const double c30 = std::cos(std::numbers::pi / 6.0), s30 = 0.5;
    const SectionFrame e = sectionFrame(eastward);
    EXPECT_EQ(e.u[0], std::cos(eastward.dipRad));  // rake 90: u is exactly down-dip
    EXPECT_EQ(e.u[1], 0.0);
    EXPECT_EQ(e.u[2], -std::sin(eastward.dipRad));
    EXPECT_NEAR(e.u[0], c30, 1.0E-8);
    EXPECT_NEAR(e.u[2], -s30, 1.0E-8);
    EXPECT_NEAR(e.n[0], s30, 1.0E-8);
    EXPECT_NEAR(e.n[2], c30, 1.0E-8);

    const SectionFrame h = sectionFrame(horizontal);
    EXPECT_EQ(h.n, (Vector{0.0, 0.0, 1.0}));
    EXPECT_NEAR(h.u[0], std::cos(1.1), 1.0E-15);
    EXPECT_NEAR(h.u[1], std::sin(1.1), 1.0E-15);
    EXPECT_EQ(h.u[2], 0.0);

    const SectionFrame v = sectionFrame(vertical);
    EXPECT_NEAR(v.n[0], 0.0, 1.0E-7);
    EXPECT_NEAR(v.n[1], 1.0, 1.0E-15);
    EXPECT_NEAR(v.n[2], 0.0, 1.0E-7);
}

// Plane J dips 30 towards east with its long axis down-dip; plane K is
// vertical, dipping north, with a horizontal long axis. They meet along the
// down-dip line of J, 30 degrees from the long axis of K.
TEST(IntersectionAngle, DownDipLineOfOnePlaneInAVerticalOne) {
    const SectionAngles j = anglesOf(30.0 * degToRad, (90.0 - 90.0) * degToRad, (90.0 - 90.0) * degToRad);
    const SectionAngles k = anglesOf(90.0 * degToRad, (90.0 - 0.0) * degToRad, (90.0 - 0.0) * degToRad);
    const double inJ = intersectionAngle(j, k);
    const double inK = intersectionAngle(k, j);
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
    const double dipDirAngle = (90.0 - 130.0) * degToRad;
    const double rakeJ = 35.0;
    const SectionAngles j = anglesOf(GetParam() * degToRad, dipDirAngle, (90.0 - rakeJ) * degToRad);
    const SectionAngles k = anglesOf(70.0 * degToRad, dipDirAngle, (90.0 - 100.0) * degToRad);
    const double angle = intersectionAngle(j, k);
    ASSERT_TRUE(std::isfinite(angle));
    const double sinRakeAngle = std::sin(j.rakeAngleRad);
    EXPECT_NEAR(std::cos(angle) * std::cos(angle), sinRakeAngle * sinRakeAngle, 1.0E-7);
}

INSTANTIATE_TEST_SUITE_P(DipOfJ, IntersectionAngleSameDipDirection,
                         ::testing::Values(0.0, 30.0, 44.0, 45.0, 46.0, 89.0));

TEST(RelativeScales, SectionsOfOneEllipsoidGetTheirTrueSizes) {
    std::mt19937 random(7U);
    const Matrix3 q = known::quadricOfAxes({2.6, 1.7, 1.0}, known::randomAxes(random));
    const std::vector<known::Plane> planes{{30.0, 40.0}, {70.0, 200.0}, {55.0, 310.0},
                                           {80.0, 120.0}, {12.0, 250.0}, {89.0, 10.0}};
    const known::CutData data = known::cutData(q, planes, false);
    const SectionArray<fixedCapacity> scale = relativeScales(data.sections);
    EXPECT_EQ(scale[0], 1.0);
    for (std::size_t i = 1; i < planes.size(); ++i) {
        EXPECT_NEAR(scale[i], data.shortSemiAxis[i] / data.shortSemiAxis[0], 1.0E-12) << "section " << i + 1;
    }
    EXPECT_EQ(scale[planes.size()], 0.0);
}

TEST(RelativeScales, LineAlongBothLongAxesGivesTheRatioOfTheRatios) {
    // Two planes through the east-west line, both with the long axis on it:
    // the long semi-axes are equal, so b_2 / b_1 = R_1 / R_2.
    FixedSections sections;
    sections.add(known::measured({20.0, 0.0}, 2.5, 0.0));
    sections.add(known::measured({75.0, 180.0}, 1.6, 0.0));
    EXPECT_NEAR(relativeScales(sections)[1], 2.5 / 1.6, 1.0E-12);
}

}  // namespace
}  // namespace core
