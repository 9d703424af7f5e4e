// The reductions of angles at the ends of their ranges: zeros of both signs,
// right angles, half and whole turns, and what rounding brings to an end.
#include "core/angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace core {
namespace {

struct AngleCase {
    double angle;
    double wrap360, wrap180, axial;
};

constexpr double tiny = 1e-20;  // below half an ulp of 180 and of 360

TEST(Angles, ReduceToTheirRangesAtEveryBoundary) {
    const AngleCase cases[] = {
        // angle    wrap360   wrap180   axialDifference
        {0.0, 0.0, 0.0, 0.0},
        {-0.0, 0.0, 0.0, 0.0},
        {90.0, 90.0, 90.0, 90.0},
        {-90.0, 270.0, 90.0, 90.0},
        {180.0, 180.0, 0.0, 0.0},
        {-180.0, 180.0, 0.0, 0.0},
        {270.0, 270.0, 90.0, 90.0},
        {-270.0, 90.0, 90.0, 90.0},
        {360.0, 0.0, 0.0, 0.0},
        {-360.0, 0.0, 0.0, 0.0},
        {720.0, 0.0, 0.0, 0.0},
        {45.5, 45.5, 45.5, 45.5},
        {-45.5, 314.5, 134.5, -45.5},
        {135.0, 135.0, 135.0, -45.0},
        {-135.0, 225.0, 45.0, 45.0},
        {359.5, 359.5, 179.5, -0.5},
        // A tiny negative angle: period - tiny rounds to the period, which
        // is excluded; the axial difference keeps it.
        {-tiny, 0.0, 0.0, -tiny},
        {std::nextafter(90.0, 100.0), std::nextafter(90.0, 100.0), std::nextafter(90.0, 100.0),
         std::nextafter(90.0, 100.0) - 180.0},
        // Just past a right angle: one rounded addition or subtraction of
        // the period or of 180.
        {std::nextafter(-90.0, -100.0), std::nextafter(-90.0, -100.0) + 360.0,
         std::nextafter(-90.0, -100.0) + 180.0, std::nextafter(-90.0, -100.0) + 180.0},
    };
    for (const AngleCase& c : cases) {
        const double got360 = wrap360(c.angle);
        const double got180 = wrap180(c.angle);
        const double gotAxial = axialDifference(c.angle);
        EXPECT_EQ(got360, c.wrap360) << c.angle;
        EXPECT_EQ(got180, c.wrap180) << c.angle;
        EXPECT_EQ(gotAxial, c.axial) << c.angle;
        // A zero is always +0, never printed as -0.
        for (const double zero : {got360, got180, gotAxial}) {
            EXPECT_FALSE(zero == 0.0 && std::signbit(zero)) << c.angle;
        }
        EXPECT_TRUE(got360 >= 0.0 && got360 < 360.0) << c.angle;
        EXPECT_TRUE(got180 >= 0.0 && got180 < 180.0) << c.angle;
        EXPECT_TRUE(gotAxial > -90.0 && gotAxial <= 90.0) << c.angle;
    }
}

TEST(Angles, GiveNaNForWhatIsNoAngle) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const double x : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(wrap360(x)));
        EXPECT_TRUE(std::isnan(wrap180(x)));
        EXPECT_TRUE(std::isnan(axialDifference(x)));
    }
}

TEST(Angles, ConvertWithTheExactAndTheFitsFactor) {
    EXPECT_EQ(radians(180.0), std::numbers::pi);
    EXPECT_EQ(degrees(std::numbers::pi), 180.0);
    // The fit's factor is pi/180 rounded to single precision.
    EXPECT_EQ(degToRad, static_cast<double>(static_cast<float>(std::numbers::pi / 180.0)));
}

}  // namespace
}  // namespace core
