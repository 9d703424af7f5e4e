// Vector products: the vertical as an operand, the right-hand rule, and
// degenerate vectors.
#include "core/vectors.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace core {
namespace {

constexpr Vector3 vertical{0.0, 0.0, 1.0};

TEST(Cross, VerticalTimesVectorIsItsHorizontalPerpendicular) {
    EXPECT_EQ(cross(vertical, {0.25, -0.5, 0.75}), (Vector3{0.5, 0.25, 0.0}));
}

TEST(Cross, FollowsTheRightHandRuleAndVanishesForParallelVectors) {
    EXPECT_EQ(cross({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}), (Vector3{0.0, 0.0, 1.0}));  // east x north = up
    EXPECT_EQ(cross({1.0, 0.0, 0.0}, {-2.0, 0.0, 0.0}), (Vector3{0.0, 0.0, 0.0}));
}

TEST(Dot, WithTheVerticalIsTheThirdComponentExactly) {
    const Vector3 a{0.1, 0.7, -0.3};
    EXPECT_EQ(dot(a, vertical), -0.3);
    EXPECT_EQ(dot(a, a), (0.1 * 0.1 + 0.7 * 0.7) + 0.3 * 0.3);
}

TEST(Norm, OfZeroAndUnitVectors) {
    EXPECT_EQ(norm({0.0, 0.0, 0.0}), 0.0);
    EXPECT_EQ(norm({3.0, 4.0, 12.0}), 13.0);
    const double c = std::sqrt(1.0 / 3.0);
    EXPECT_NEAR(norm({c, -c, c}), 1.0, 1.0E-16);
}

}  // namespace
}  // namespace core
