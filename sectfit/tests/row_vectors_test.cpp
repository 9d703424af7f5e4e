// Row operations: which rows are read and written, the vertical as an
// operand, and degenerate rows.
#include "sectfit/row_vectors.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace sectfit {
namespace {

// Row k of a 3 x 3 array set to (x, y, z), the other rows filled with 9.
Matrix3 withRow(std::int16_t k, double x, double y, double z) {
    Matrix3 a{};
    a.values.fill(9.0);
    a(k, 1) = x;
    a(k, 2) = y;
    a(k, 3) = z;
    return a;
}

TEST(RowCross, VerticalTimesVectorIsItsHorizontalPerpendicular) {
    const Matrix3 vertical = withRow(3, 0.0, 0.0, 1.0);
    const Matrix3 pole = withRow(1, 0.25, -0.5, 0.75);
    Matrix3 c = withRow(2, 7.0, 7.0, 7.0);
    rowCross(vertical, 3, pole, 1, c, 2);
    EXPECT_EQ(c(2, 1), 0.5);
    EXPECT_EQ(c(2, 2), 0.25);
    EXPECT_EQ(c(2, 3), 0.0);
    // Only row k of c is written.
    for (int col = 1; col <= 3; ++col) {
        EXPECT_EQ(c(1, col), 9.0);
        EXPECT_EQ(c(3, col), 9.0);
    }
}

TEST(RowCross, FollowsTheRightHandRuleAndVanishesForParallelRows) {
    Matrix3 a = withRow(2, 1.0, 0.0, 0.0);
    a(3, 1) = -2.0;
    a(3, 2) = 0.0;
    a(3, 3) = 0.0;
    const Matrix3 b = withRow(1, 0.0, 1.0, 0.0);
    Matrix3 c{};
    rowCross(a, 2, b, 1, c, 3);  // east x north = up
    EXPECT_EQ(c(3, 1), 0.0);
    EXPECT_EQ(c(3, 2), 0.0);
    EXPECT_EQ(c(3, 3), 1.0);
    rowCross(a, 2, a, 3, c, 1);  // parallel rows
    EXPECT_EQ(c(1, 1), 0.0);
    EXPECT_EQ(c(1, 2), 0.0);
    EXPECT_EQ(c(1, 3), 0.0);
}

TEST(RowDot, WithTheVerticalIsTheThirdComponentExactly) {
    const Matrix3 vertical = withRow(3, 0.0, 0.0, 1.0);
    const Matrix3 a = withRow(2, 0.1, 0.7, -0.3);
    EXPECT_EQ(rowDot(a, 2, vertical, 3), -0.3);
    EXPECT_EQ(rowDot(a, 2, a, 2), (0.1 * 0.1 + 0.7 * 0.7) + 0.3 * 0.3);
}

TEST(RowLength, OfZeroAndUnitRows) {
    EXPECT_EQ(rowLength(withRow(1, 0.0, 0.0, 0.0), 1), 0.0);
    EXPECT_EQ(rowLength(withRow(2, 3.0, 4.0, 12.0), 2), 13.0);
    const double c = std::sqrt(1.0 / 3.0);
    EXPECT_NEAR(rowLength(withRow(3, c, -c, c), 3), 1.0, 1.0E-16);
}

}  // namespace
}  // namespace sectfit
