// Lines, planes and central sections against values worked by hand.
#include "strain/model/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace strain {
namespace {

constexpr double tight = 1e-12;

void expectNear(const Vector3& actual, const Vector3& expected) {
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tight) << "component " << i;
    }
}

struct LineCase {
    Vector3 direction;
    double trend;
    double plunge;
};

TEST(LineAttitude, PointsDownAndHorizontalLinesTakeTheTrendBelow180) {
    const double s = std::sqrt(1.0 / 3.0);
    const LineCase cases[] = {
        {{0, 0, 1}, 0, 90},                                  // vertical, either sense
        {{0, 0, -1}, 0, 90},
        {{-1, 0, 0}, 90, 0},                                 // west is east
        {{0, -1, 0}, 0, 0},                                  // south is north
        {{1, 0, 0}, 90, 0},
        {{-1, -1, 0}, 45, 0},
        {{s, s, s}, 225, std::atan(1.0 / std::sqrt(2.0)) * 180 / M_PI},  // upward: reversed
        {{-s, 0.0, -s}, 270, 45},
    };
    for (const auto& c : cases) {
        const LineAttitude a = lineAttitude(c.direction);
        EXPECT_NEAR(a.trend, c.trend, tight);
        EXPECT_NEAR(a.plunge, c.plunge, tight);
        EXPECT_FALSE(std::signbit(a.trend) || std::signbit(a.plunge)) << "a -0 would print as -0";
        const Vector3 down = downwardSense(c.direction);
        EXPECT_LE(down[2], 0.0);
        expectNear(down, lineVector(a.trend, a.plunge));
    }
}

struct PlaneCase {
    Vector3 normal;
    double dipDirection;
    double dip;
};

TEST(PlaneAttitude, RightHandRuleFromEitherSenseOfTheNormal) {
    const PlaneCase cases[] = {
        {{0, 0, 1}, 0, 0},
        {{0, 0, -1}, 0, 0},
        {{1, 0, 0}, 90, 90},
        {{-1, 0, 0}, 90, 90},   // vertical: dip direction below 180
        {{0, -1, 0}, 0, 90},
        {{0, -M_SQRT1_2, -M_SQRT1_2}, 0, 45},  // east component -0 once turned up
        {{std::sin(M_PI / 6) * std::sin(2 * M_PI / 3), std::sin(M_PI / 6) * std::cos(2 * M_PI / 3),
          std::cos(M_PI / 6)},
         120, 30},
    };
    for (const auto& c : cases) {
        for (const double sense : {1.0, -1.0}) {
            const PlaneAttitude p = planeAttitude({sense * c.normal[0], sense * c.normal[1], sense * c.normal[2]});
            EXPECT_NEAR(p.dipDirection, c.dipDirection, tight);
            EXPECT_NEAR(p.dip, c.dip, tight);
            EXPECT_NEAR(p.strike, std::fmod(c.dipDirection + 270.0, 360.0), tight);
            EXPECT_FALSE(std::signbit(p.dipDirection) || std::signbit(p.dip)) << "a -0 would print as -0";
        }
    }
}

// The attitude rules at their edges: a line or plane within the tolerance
// (1e-4 degrees) of horizontal or vertical, an azimuth within it of 360, a
// rake within it of 180; and just beyond, where nothing changes. Each case
// is a line (trend, plunge) or a plane (dip direction, dip) as a direction
// vector, and the attitude it must report.
TEST(AttitudeRules, WithinTheToleranceOfHorizontalVerticalOrAFullTurn) {
    struct Case {
        const char* what;
        double trend, plunge;        // of the direction given (plunge < 0: pointing up)
        double wantTrend, wantPlunge;
    };
    const double inside = 2e-6;   // as the rounding of six-decimal data leaves it
    const double outside = 2e-4;  // twice the tolerance
    const Case lines[] = {
        {"horizontal from round-off, trend above 180", 210, inside, 30, 0},
        {"horizontal from round-off, pointing up", 30, -inside, 30, 0},
        {"horizontal pointing up, trend above 180", 250, -inside, 70, 0},
        {"horizontal just below trend 180: trend 0", 180 - 5e-5, inside, 0, 0},
        {"horizontal just below trend 360: trend 0", 360 - 5e-5, 0, 0, 0},
        {"horizontal just above trend 0 stays", 5e-5, 0, 5e-5, 0},
        {"vertical with a noise trend", 157, 90 - inside, 0, 90},
        {"vertical pointing up", 300, -(90 - inside), 0, 90},
        {"trend within the tolerance of 360", 360 - 5e-5, 45, 0, 45},
        {"trend beyond the tolerance of 360 stays", 359.99, 45, 359.99, 45},
        {"plunge beyond the tolerance of horizontal stays", 210, outside, 210, outside},
        {"plunge beyond the tolerance of vertical stays", 157, 90 - outside, 157, 90 - outside},
    };
    for (const Case& c : lines) {
        SCOPED_TRACE(c.what);
        const LineAttitude a = lineAttitude(lineVector(c.trend, c.plunge));
        EXPECT_NEAR(a.trend, c.wantTrend, 1e-9);
        EXPECT_NEAR(a.plunge, c.wantPlunge, 1e-9);
        EXPECT_GE(a.trend, 0.0);
        EXPECT_LT(a.trend, 360.0);
        if (c.wantPlunge == 0 || c.wantPlunge == 90) {
            EXPECT_EQ(a.plunge, c.wantPlunge) << "counts exactly as horizontal or vertical";
        }
        if (c.wantPlunge == 90) {
            EXPECT_EQ(a.trend, 0.0);
        }
    }

    struct PlaneRule {
        const char* what;
        double dipDirection, dip;
        double wantDipDirection, wantDip;
    };
    const PlaneRule planes[] = {
        {"horizontal from round-off", 123, inside, 0, 0},
        {"vertical from round-off, dip direction above 180", 250, 90 - inside, 70, 90},
        {"vertical just below dip direction 180: 0", 180 - 5e-5, 90 - inside, 0, 90},
        {"dip direction within the tolerance of 360", 360 - 5e-5, 40, 0, 40},
        {"dip beyond the tolerance of horizontal stays", 123, outside, 123, outside},
        {"dip beyond the tolerance of vertical stays", 250, 90 - outside, 250, 90 - outside},
    };
    for (const PlaneRule& c : planes) {
        SCOPED_TRACE(c.what);
        const PlaneAttitude p = planeAttitude(planeFrame(c.dip, c.dipDirection).normal);
        EXPECT_NEAR(p.dipDirection, c.wantDipDirection, 1e-9);
        EXPECT_NEAR(p.dip, c.wantDip, 1e-9);
        EXPECT_NEAR(p.strike, std::fmod(c.wantDipDirection + 270.0, 360.0), 1e-9);
        if (c.wantDip == 0 || c.wantDip == 90) {
            EXPECT_EQ(p.dip, c.wantDip);
        }
    }

    // A rake within the tolerance of 180 is 0; one beyond it stays.
    EXPECT_EQ(rakeInPlane(lineAtRake(52, 311, 180 - 5e-5), 52, 311), 0.0);
    EXPECT_NEAR(rakeInPlane(lineAtRake(52, 311, 179.99), 52, 311), 179.99, 1e-9);
}

TEST(PlaneFrame, StrikeIsDipDirectionLess90AndRakesRunTowardsDownDip) {
    // Dip 30 towards east: strike north, down-dip east and down.
    const PlaneFrame f = planeFrame(30, 90);
    expectNear(f.strike, {0, 1, 0});
    expectNear(f.downDip, {std::cos(M_PI / 6), 0, -0.5});
    expectNear(f.normal, {0.5, 0, std::cos(M_PI / 6)});
    expectNear(lineAtRake(30, 90, 0), f.strike);
    expectNear(lineAtRake(30, 90, 90), f.downDip);
    for (const double rake : {0.0, 25.0, 90.0, 155.0, 179.5}) {
        const Vector3 line = lineAtRake(52, 311, rake);
        EXPECT_NEAR(rakeInPlane(line, 52, 311), rake, 1e-11);
        EXPECT_NEAR(rakeInPlane({-line[0], -line[1], -line[2]}, 52, 311), rake, 1e-11);  // sense ignored
    }
}

TEST(AngleBetweenLines, IgnoresTheSenseOfEitherVector) {
    EXPECT_DOUBLE_EQ(angleBetweenLines({1, 0, 0}, {-1, 0, 0}), 0.0);
    EXPECT_NEAR(angleBetweenLines({1, 0, 0}, {0, 0, 2}), 90.0, tight);
    EXPECT_NEAR(angleBetweenLines({1, 0, 0}, {-1, 1, 0}), 45.0, tight);
    EXPECT_NEAR(angleBetweenLines({1, 0, 0}, {std::cos(1e-9), std::sin(1e-9), 0}), 1e-9 * 180 / M_PI, 1e-20);
}

TEST(AxesFromAttitude, RightHandedFrameInThePrincipalPlane) {
    const Matrix3x3 axes = axesFromAttitude(120, 40, 65);
    expectNear(cross(axes[0], axes[1]), axes[2]);
    EXPECT_NEAR(rakeInPlane(axes[0], 40, 120), 65, 1e-11);
    const PlaneAttitude p = planeAttitude(axes[2]);
    EXPECT_NEAR(p.dipDirection, 120, 1e-11);
    EXPECT_NEAR(p.dip, 40, 1e-11);
}

struct SectionCase {
    const char* what;
    double dip;
    double dipDirection;
    double ratio;
    double rake;
};

TEST(CentralSection, OfA3To2To1EllipsoidWithXEastYNorthZUp) {
    const Matrix3x3 q = ellipsoidMatrix({3, 2, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    const SectionCase cases[] = {
        {"horizontal: X and Y, X along the strike (west)", 0, 0, 1.5, 0},
        {"horizontal dipping nominally south: X against the strike", 0, 180, 1.5, 0},
        {"vertical striking north: Y and Z", 90, 90, 2, 0},
        {"vertical striking east: X and Z", 90, 0, 3, 0},
        {"vertical striking south-west... X at 45 from strike: down-dip is Z", 90, 270, 2, 0},
        // Dip 30 east: the strike holds Y (2), the down-dip line meets the
        // ellipsoid at 1/sqrt(cos^2 30/9 + sin^2 30) = sqrt(3).
        {"dip 30 east", 30, 90, 2 / std::sqrt(3.0), 0},
        // Dip 80 north: strike west holds X (3); down-dip meets it at
        // 1/sqrt(cos^2 80/4 + sin^2 80).
        {"dip 80 north", 80, 0, 3 * std::sqrt(std::pow(std::cos(80 * M_PI / 180), 2) / 4 +
                                              std::pow(std::sin(80 * M_PI / 180), 2)),
         0},
        // Dip 10 north: the long axis is down-dip: 2 / sqrt(... ) against X.
        {"dip 60 east: down-dip shorter than Y", 60, 90,
         2 * std::sqrt(std::pow(std::cos(M_PI / 3), 2) / 9 + std::pow(std::sin(M_PI / 3), 2)), 0},
    };
    for (const auto& c : cases) {
        const CentralSection s = centralSection(q, c.dip, c.dipDirection);
        EXPECT_NEAR(s.ratio, c.ratio, 1e-12) << c.what;
        EXPECT_NEAR(std::fmod(s.rake + 90.0, 180.0) - 90.0, c.rake, 1e-9) << c.what;
    }
}

TEST(CentralSection, LongAxisDownDipAndInGeneralPosition) {
    const Matrix3x3 q = ellipsoidMatrix({3, 2, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    // Dip 20 towards east: strike north holds Y (2), down-dip meets the
    // ellipsoid at 1/sqrt(cos^2 20/9 + sin^2 20) > 2.
    const double downDip = 1 / std::sqrt(std::pow(std::cos(M_PI / 9), 2) / 9 + std::pow(std::sin(M_PI / 9), 2));
    const CentralSection s = centralSection(q, 20, 90);
    EXPECT_NEAR(s.ratio, downDip / 2, 1e-12);
    EXPECT_NEAR(s.rake, 90, 1e-9);

    // On its own principal plane an ellipsoid shows X / Y at the rake of X.
    const Matrix3x3 tilted = ellipsoidMatrix({3, 2, 1}, axesFromAttitude(120, 40, 65));
    const CentralSection p = centralSection(tilted, 40, 120);
    EXPECT_NEAR(p.ratio, 1.5, 1e-12);
    EXPECT_NEAR(p.rake, 65, 1e-9);
}

TEST(CentralSection, CircularSectionOfASpheroid) {
    const Matrix3x3 q = ellipsoidMatrix({2, 2, 1}, axesFromAttitude(200, 35, 10));
    const CentralSection s = centralSection(q, 35, 200);
    // Exactly a circle, not a rake of rounding noise.
    EXPECT_EQ(s.ratio, 1.0);
    EXPECT_EQ(s.rake, 0.0);
    // The two circular sections of a triaxial ellipsoid hold Y and lie at
    // atan(sqrt((1/Y^2 - 1/X^2) / (1/Z^2 - 1/Y^2))) from the plane of X
    // and Y: for 3 : 2 : 1, Y north, their dip is atan(sqrt(5/27)).
    const Matrix3x3 upright = ellipsoidMatrix({3, 2, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    const double dip = std::atan(std::sqrt(5.0 / 27.0)) * 180 / M_PI;
    for (const double dipDirection : {90.0, 270.0}) {
        EXPECT_EQ(centralSection(upright, dip, dipDirection).ratio, 1.0) << dipDirection;
    }
    EXPECT_GT(centralSection(upright, dip + 1e-4, 90).ratio, 1.0);
}

}  // namespace
}  // namespace strain
