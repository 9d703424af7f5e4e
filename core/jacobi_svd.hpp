// Singular value decomposition by one-sided Jacobi (Hestenes) rotations.
//
// Pairs of columns of A are rotated, row-cyclically, until every pair is
// orthogonal to within n * eps; the rotations are accumulated in V and the
// final column lengths are the singular values. The thresholds are absolute
// single-precision values widened to double, and the products that could
// underflow are tested on their logarithms before they are formed.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "core/matrix.hpp"

namespace core {

// A = U S V' of an m x n matrix A (m >= n is expected; nothing tests it).
template <int MaxRows, int Cols>
struct Decomposition {
    // The left singular vectors, one per column, each of unit length; a
    // column whose singular value is 0 is left as the rotations left it.
    Matrix<MaxRows, Cols> u;
    // rightVectors: column j belongs to singular value j.
    Matrix<Cols, Cols> v;
    // singularValues, each >= 0, entries 0..n-1. There is no sorting: they
    // come out non-increasing except where a pair was never rotated.
    std::array<double, Cols> s{};
};

namespace svd_detail {

// 1.0E-13 in single precision, widened: elements of this size are
// negligible in the column norms.
inline constexpr double epsilon = 9.9999998245167E-14;
inline constexpr int sweepLimit = 1000;

}  // namespace svd_detail

// The threshold decisions of the decomposition, taken on logarithms with
// T = log10(e2): the rule that defines them. Another class that decides
// alike may stand for it (jacobi_thresholds.hpp).
class LogarithmTests {
public:
    explicit LogarithmTests(double e2) : logE2_(std::log10(e2)) {}

    // x, y != 0: does x * y enter the inner product of two columns?
    [[nodiscard]] bool keepsProduct(double x, double y) const {
        return !(std::log10(std::fabs(x)) + std::log10(std::fabs(y)) < logE2_);
    }
    // q > 0, r > 0, |p| > 0: is the pair of columns rotated? The last test
    // says p^2 / (q r) > e2.
    [[nodiscard]] bool rotates(double p, double q, double r) const {
        const double logQR = std::log10(q) + std::log10(r);
        const double logP2 = 2.0 * std::log10(std::fabs(p));
        return logQR > logE2_ && logP2 > logE2_ && logP2 - logQR > logE2_;
    }

private:
    double logE2_;
};

template <class Tests = LogarithmTests, int MaxRows, int Cols>
[[nodiscard]] Decomposition<MaxRows, Cols> jacobiSvd(const Matrix<MaxRows, Cols>& matrix) {
    using svd_detail::epsilon;
    const int rows = matrix.rows();
    const int cols = matrix.cols();
    Decomposition<MaxRows, Cols> d{matrix, Matrix<Cols, Cols>(cols, cols), {}};
    auto& a = d.u;
    auto& v = d.v;

    // The square of n * eps, with n * n formed as an integer: the threshold
    // of the tests on squared norms and squared products.
    const double e2 = static_cast<double>(cols * cols) * epsilon * epsilon;
    const Tests tests(e2);

    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < cols; ++j) v(i, j) = 0.0;
        v(i, i) = 1.0;
    }

    // count: pairs rotated in the current sweep (tested before each sweep).
    int count = 1;
    int sweep = 1;
    while (count > 0) {
        count = cols * (cols - 1) / 2;
        for (int j = 0; j < cols - 1; ++j) {
            for (int k = j + 1; k < cols; ++k) {
                // Squared lengths q, r and inner product p of columns j and
                // k, each without its negligible terms.
                double p = 0.0;
                double q = 0.0;
                double r = 0.0;
                for (int i = 0; i < rows; ++i) {
                    const double x = a(i, j);
                    const double y = a(i, k);
                    if (std::fabs(x) > epsilon) q = x * x + q;
                    if (std::fabs(y) > epsilon) r = y * y + r;
                    if (x != 0.0 && y != 0.0 && tests.keepsProduct(x, y)) {
                        p = x * y + p;
                    }
                }

                // Rotate only when both columns are non-negligible and the
                // cosine of their angle exceeds n * eps in magnitude.
                if (!(q > 0.0 && r > 0.0 && std::fabs(p) > 0.0 && tests.rotates(p, q, r))) {
                    count = count - 1;
                    continue;
                }

                double c = 0.0;
                double sn = 1.0;  // r > q: exchange, the longer column first
                if (!(r > q)) {
                    q = q - r;
                    const double w = std::sqrt((4.0 * p) * p + q * q);
                    c = std::sqrt((w + q) / (2.0 * w));
                    sn = p / (w * c);
                }

                for (int i = 0; i < rows; ++i) {
                    const double x = a(i, j);
                    a(i, j) = x * c + sn * a(i, k);
                    a(i, k) = -(x * sn) + c * a(i, k);
                }
                for (int i = 0; i < cols; ++i) {
                    const double x = v(i, j);
                    v(i, j) = x * c + sn * v(i, k);
                    v(i, k) = -(x * sn) + c * v(i, k);
                }
            }
        }
        sweep = sweep + 1;
        if (sweep > svd_detail::sweepLimit) break;
    }

    // Column lengths (here without the elements below eps) are the singular
    // values; a column below n * eps gets 0 and is not normalised.
    for (int j = 0; j < cols; ++j) {
        double q = 0.0;
        for (int i = 0; i < rows; ++i) {
            const double x = a(i, j);
            if (std::fabs(x) >= epsilon) q = x * x + q;
        }
        double& s = d.s[static_cast<std::size_t>(j)];
        if (q < e2) {
            s = 0.0;
        } else {
            s = std::sqrt(q);
            for (int i = 0; i < rows; ++i) a(i, j) = a(i, j) / s;
        }
    }
    return d;
}

}  // namespace core
