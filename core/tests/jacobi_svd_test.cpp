// One-sided Jacobi decomposition: matrices that are left as they are, the
// order of the singular values, eigen-decompositions of symmetric matrices,
// the rotation threshold, and the reconstruction of fit-sized matrices.
#include "core/jacobi_svd.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/analysis.hpp"

namespace core {
namespace {

// An m x n matrix given column by column, and its decomposition, each
// factor column by column.
struct Decomposed {
    int n, m;
    std::vector<double> a;  // in: the matrix; out: U
    std::vector<double> v;
    std::vector<double> s;

    Decomposed(int cols, int rows, std::vector<double> columns) : n(cols), m(rows), a(std::move(columns)) {}

    double at(int i, int j) const { return a[static_cast<std::size_t>(j * m + i)]; }
    double vAt(int i, int j) const { return v[static_cast<std::size_t>(j * n + i)]; }

    void run() {
        Matrix<equationCapacity<fixedCapacity>, parameterCount> matrix(m, n);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < m; ++i) matrix(i, j) = at(i, j);
        }
        const Decomposition<equationCapacity<fixedCapacity>, parameterCount> d = jacobiSvd(matrix);
        ASSERT_EQ(d.u.rows(), m);
        ASSERT_EQ(d.u.cols(), n);
        ASSERT_EQ(d.v.rows(), n);
        ASSERT_EQ(d.v.cols(), n);
        a.clear();
        v.clear();
        s.clear();
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < m; ++i) a.push_back(d.u(i, j));
            for (int i = 0; i < n; ++i) v.push_back(d.v(i, j));
            s.push_back(d.s[static_cast<std::size_t>(j)]);
        }
    }
};

std::vector<double> identity(int n) {
    std::vector<double> id(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i) id[static_cast<std::size_t>(i * n + i)] = 1.0;
    return id;
}

TEST(JacobiSvd, SingleColumnIsNormalisedWithoutItsNegligibleElementsInTheNorm) {
    // 3, 4 and an element below eps: the length is 5, and every element,
    // the small one included, is divided by it.
    Decomposed d(1, 4, {3.0, 4.0, 5.0E-14, 0.0});
    d.run();
    EXPECT_EQ(d.s[0], 5.0);
    EXPECT_EQ(d.a, (std::vector<double>{3.0 / 5.0, 4.0 / 5.0, 5.0E-14 / 5.0, 0.0}));
    EXPECT_EQ(d.v, (std::vector<double>{1.0}));
}

struct UnrotatedCase {
    const char* name;
    std::vector<double> columns;  // 3 x 3
    std::vector<double> singularValues;
    std::vector<double> u;  // A after the call
};

class JacobiSvdUnrotated : public ::testing::TestWithParam<UnrotatedCase> {};

// Matrices whose columns are orthogonal, or negligible, on entry: nothing is
// rotated, V is the identity and the values come in column order.
TEST_P(JacobiSvdUnrotated, KeepsColumnOrderAndIdentity) {
    const UnrotatedCase& c = GetParam();
    Decomposed d(3, 3, c.columns);
    d.run();
    EXPECT_EQ(d.s, c.singularValues);
    EXPECT_EQ(d.a, c.u);
    EXPECT_EQ(d.v, identity(3));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JacobiSvdUnrotated,
    ::testing::Values(
        UnrotatedCase{"ZeroMatrix", std::vector<double>(9, 0.0), {0.0, 0.0, 0.0},
                      std::vector<double>(9, 0.0)},
        // Elements below eps are not part of any norm: the matrix counts as
        // zero and is not normalised.
        UnrotatedCase{"AllBelowEpsilon",
                      {9.0E-14, -5.0E-14, 1.0E-20, 3.0E-14, 9.0E-14, -9.0E-14, 1.0E-30, 2.0E-14,
                       9.0E-14},
                      {0.0, 0.0, 0.0},
                      {9.0E-14, -5.0E-14, 1.0E-20, 3.0E-14, 9.0E-14, -9.0E-14, 1.0E-30, 2.0E-14,
                       9.0E-14}},
        // No sorting: the values of a diagonal matrix stay in column order.
        UnrotatedCase{"Diagonal132",
                      {1.0, 0.0, 0.0, 0.0, 3.0, 0.0, 0.0, 0.0, 2.0},
                      {1.0, 3.0, 2.0},
                      identity(3)}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(JacobiSvd, ColumnOrthogonalToAllOthersKeepsItsPlace) {
    // Rows (1, 0, 0), (0, 2, 0.01), (0, 0.01, 3): column 1 is never rotated,
    // so the smallest value comes first, then the eigenvalues of the lower
    // 2 x 2 block, the larger one first.
    Decomposed d(3, 3, {1.0, 0.0, 0.0, 0.0, 2.0, 0.01, 0.0, 0.01, 3.0});
    d.run();
    const double half = std::sqrt(0.25 + 0.01 * 0.01);
    EXPECT_EQ(d.s[0], 1.0);
    EXPECT_NEAR(d.s[1], 2.5 + half, 1.0E-15);
    EXPECT_NEAR(d.s[2], 2.5 - half, 1.0E-15);
    EXPECT_EQ(d.vAt(0, 0), 1.0);
    EXPECT_EQ(d.vAt(1, 0), 0.0);
    EXPECT_EQ(d.vAt(2, 0), 0.0);
    EXPECT_EQ(d.vAt(0, 1), 0.0);
    EXPECT_EQ(d.vAt(0, 2), 0.0);
}

TEST(JacobiSvd, SymmetricPositiveDefiniteMatrixGivesItsEigenpairsInDecreasingOrder) {
    const std::array<std::array<double, 3>, 3> rows{
        {{4.0, 1.0, 0.5}, {1.0, 3.0, 0.2}, {0.5, 0.2, 2.0}}};
    std::vector<double> columns;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) columns.push_back(rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    }
    Decomposed d(3, 3, columns);
    d.run();

    // The eigenvalues from the characteristic polynomial (trigonometric form).
    const double trace = 9.0;
    const double mean = trace / 3.0;
    double p2 = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            const double b = rows[i][j] - (i == j ? mean : 0.0);
            p2 += b * b;
        }
    }
    const double p = std::sqrt(p2 / 6.0);
    const auto b = [&](std::size_t i, std::size_t j) { return (rows[i][j] - (i == j ? mean : 0.0)) / p; };
    const double detB = b(0, 0) * (b(1, 1) * b(2, 2) - b(1, 2) * b(2, 1)) -
                        b(0, 1) * (b(1, 0) * b(2, 2) - b(1, 2) * b(2, 0)) +
                        b(0, 2) * (b(1, 0) * b(2, 1) - b(1, 1) * b(2, 0));
    const double phi = std::acos(detB / 2.0) / 3.0;
    const double largest = mean + 2.0 * p * std::cos(phi);
    const double smallest = mean + 2.0 * p * std::cos(phi + 2.0 * std::numbers::pi / 3.0);
    const std::array<double, 3> eigenvalues{largest, trace - largest - smallest, smallest};

    // The sweeps stop once every pair of columns has a cosine of at most
    // n * eps = 3E-13, which bounds how far U and V are from the eigenvectors.
    constexpr double stopped = 1.0E-12;
    for (int j = 0; j < 3; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        EXPECT_NEAR(d.s[jj], eigenvalues[jj], stopped) << "value " << j + 1;
        double length = 0.0;
        for (int i = 0; i < 3; ++i) {
            // A v = lambda v, and U equals V to rounding.
            double av = 0.0;
            for (int k = 0; k < 3; ++k) av += rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] * d.vAt(k, j);
            EXPECT_NEAR(av, d.s[jj] * d.vAt(i, j), stopped);
            EXPECT_NEAR(d.at(i, j), d.vAt(i, j), stopped);
            length += d.vAt(i, j) * d.vAt(i, j);
        }
        EXPECT_NEAR(length, 1.0, 1.0E-15);
    }
}

struct ThresholdCase {
    const char* name;
    double coupling;
    bool rotated;
};

class JacobiSvdThreshold : public ::testing::TestWithParam<ThresholdCase> {};

// Columns (1, 0) and (c, 1): a pair is rotated only when the cosine of its
// angle exceeds n * eps (2E-13 for n = 2; with n instead of n * n in the
// threshold it would be 1.4E-13).
TEST_P(JacobiSvdThreshold, RotatesOnlyAboveNTimesEpsilon) {
    const ThresholdCase& c = GetParam();
    Decomposed d(2, 2, {1.0, 0.0, c.coupling, 1.0});
    d.run();
    if (c.rotated) {
        EXPECT_NE(d.v, identity(2));
    } else {
        EXPECT_EQ(d.v, identity(2));
        EXPECT_EQ(d.s[0], 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JacobiSvdThreshold,
                         ::testing::Values(ThresholdCase{"Below", 1.5E-13, false},
                                           ThresholdCase{"Above", 2.5E-13, true},
                                           ThresholdCase{"Clear", 1.0E-3, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// An element of exactly eps: the rotation test leaves it out of the column
// norms (it must be more than eps there), the singular values keep it (at
// least eps), and a squared norm equal to n^2 eps^2 is not below it.
struct EpsilonBoundCase {
    const char* name;
    int n;
    std::vector<double> columns;  // n x n
    std::vector<double> singularValues;
    std::vector<double> u;
};

class JacobiSvdEpsilonBound : public ::testing::TestWithParam<EpsilonBoundCase> {};

TEST_P(JacobiSvdEpsilonBound, ElementOfExactlyEpsilon) {
    const EpsilonBoundCase& c = GetParam();
    Decomposed d(c.n, c.n, c.columns);
    d.run();
    EXPECT_EQ(d.s, c.singularValues);
    EXPECT_EQ(d.a, c.u);
    EXPECT_EQ(d.v, identity(c.n));
}

constexpr double eps = 9.9999998245167E-14;

INSTANTIATE_TEST_SUITE_P(
    Cases, JacobiSvdEpsilonBound,
    ::testing::Values(
        // Its square is exactly e2 for n = 1: the value is eps, not 0, and
        // the column is normalised.
        EpsilonBoundCase{"SingleElementIsItsOwnLength", 1, {eps}, {eps}, {1.0}},
        // Columns (eps, 0) and (10, 0): with eps in the first norm the pair
        // would be exchanged; without it nothing is rotated, and the first
        // column, below n * eps in length, gets 0 and keeps its values.
        EpsilonBoundCase{"NotInTheNormsOfTheRotationTest", 2, {eps, 0.0, 10.0, 0.0}, {0.0, 10.0},
                         {eps, 0.0, 1.0, 0.0}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class JacobiSvdFitSized : public ::testing::TestWithParam<int> {};

// Dense m x 6 matrices, as large as those of the fit: U S V' reproduces the
// matrix, U and V are orthonormal, and the values come out non-increasing.
// The columns of U are orthogonal only to the cosine n * eps = 6E-13 at
// which the sweeps stop; V, a product of rotations, is orthonormal to
// rounding.
TEST_P(JacobiSvdFitSized, ReconstructsTheMatrixWithOrthonormalFactors) {
    const int m = GetParam();
    constexpr int n = 6;
    std::mt19937 random(20240601U + static_cast<unsigned>(m));
    std::uniform_real_distribution<double> element(-1.0, 1.0);
    std::vector<double> columns(static_cast<std::size_t>(m * n));
    for (double& x : columns) x = element(random);
    Decomposed d(n, m, columns);
    d.run();

    for (int j = 1; j < n; ++j) EXPECT_GE(d.s[static_cast<std::size_t>(j - 1)], d.s[static_cast<std::size_t>(j)]);
    for (int i = 0; i < m; ++i) {
        for (int k = 0; k < n; ++k) {
            double product = 0.0;
            for (int j = 0; j < n; ++j) product += d.at(i, j) * d.s[static_cast<std::size_t>(j)] * d.vAt(k, j);
            EXPECT_NEAR(product, columns[static_cast<std::size_t>(k * m + i)], 1.0E-14);
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < n; ++k) {
            double uu = 0.0;
            double vv = 0.0;
            for (int i = 0; i < m; ++i) uu += d.at(i, j) * d.at(i, k);
            for (int i = 0; i < n; ++i) vv += d.vAt(i, j) * d.vAt(i, k);
            EXPECT_NEAR(uu, j == k ? 1.0 : 0.0, 2.0 * 6.0 * 1.0E-13);
            EXPECT_NEAR(vv, j == k ? 1.0 : 0.0, 1.0E-14);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, JacobiSvdFitSized, ::testing::Values(6, 10, 40));

}  // namespace
}  // namespace core
