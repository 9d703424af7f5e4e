// One-sided Jacobi (Hestenes) singular value decomposition.
//
// Pairs of columns of A are rotated, row-cyclically, until every pair is
// orthogonal to within n * eps; the rotations are accumulated in V and the
// final column lengths are the singular values. The thresholds are absolute
// single-precision values widened to double, and the products that could
// underflow are tested on their logarithms before they are formed.
#include "sectfit/jacobi_svd.hpp"

#include <cmath>
#include <cstddef>

namespace sectfit {
namespace {

// 1.0E-13 in single precision, widened: elements of this size are
// negligible in the column norms.
constexpr double epsilon = 9.9999998245167E-14;
constexpr int sweepLimit = 1000;

// Element (i, j), 1-based, of a column-major array with leading dimension ld.
constexpr std::size_t at(int i, int j, int ld) {
    return static_cast<std::size_t>((j - 1) * ld + (i - 1));
}

}  // namespace

void jacobiSvd(std::int16_t n, std::int16_t m, std::int16_t lda, double* a, double* v, double* s) {
    const int cols = n;
    const int rows = m;
    const int ld = lda;

    // The square of n * eps, with n * n formed as an integer, and its
    // logarithm, the threshold of every logarithmic test below.
    const double e2 = static_cast<double>(cols * cols) * epsilon * epsilon;
    const double logE2 = std::log10(e2);

    for (int i = 1; i <= cols; ++i) {
        for (int j = 1; j <= cols; ++j) {
            v[at(i, j, cols)] = 0.0;
        }
        v[at(i, i, cols)] = 1.0;
    }

    // count: pairs rotated in the current sweep (tested before each sweep).
    int count = 1;
    int sweep = 1;
    while (count > 0) {
        count = cols * (cols - 1) / 2;
        for (int j = 1; j <= cols - 1; ++j) {
            for (int k = j + 1; k <= cols; ++k) {
                // Squared lengths q, r and inner product p of columns j and
                // k, each without its negligible terms.
                double p = 0.0;
                double q = 0.0;
                double r = 0.0;
                for (int i = 1; i <= rows; ++i) {
                    const double x = a[at(i, j, ld)];
                    const double y = a[at(i, k, ld)];
                    if (std::fabs(x) > epsilon) {
                        q = x * x + q;
                    }
                    if (std::fabs(y) > epsilon) {
                        r = y * y + r;
                    }
                    if (x != 0.0 && y != 0.0 &&
                        !(std::log10(std::fabs(x)) + std::log10(std::fabs(y)) < logE2)) {
                        p = x * y + p;
                    }
                }

                // Rotate only when both columns are non-negligible and the
                // cosine of their angle exceeds n * eps in magnitude.
                bool rotate = q > 0.0 && r > 0.0 && std::fabs(p) > 0.0;
                if (rotate) {
                    const double logQR = std::log10(q) + std::log10(r);
                    const double logP2 = 2.0 * std::log10(std::fabs(p));
                    rotate = logQR > logE2 && logP2 > logE2 && logP2 - logQR > logE2;
                }
                if (!rotate) {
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

                for (int i = 1; i <= rows; ++i) {
                    const double x = a[at(i, j, ld)];
                    a[at(i, j, ld)] = x * c + sn * a[at(i, k, ld)];
                    a[at(i, k, ld)] = -(x * sn) + c * a[at(i, k, ld)];
                }
                for (int i = 1; i <= cols; ++i) {
                    const double x = v[at(i, j, cols)];
                    v[at(i, j, cols)] = x * c + sn * v[at(i, k, cols)];
                    v[at(i, k, cols)] = -(x * sn) + c * v[at(i, k, cols)];
                }
            }
        }
        sweep = sweep + 1;
        if (sweep > sweepLimit) {
            break;
        }
    }

    // Column lengths (here without the elements below eps) are the singular
    // values; a column below n * eps gets 0 and is not normalised.
    for (int j = 1; j <= cols; ++j) {
        double q = 0.0;
        for (int i = 1; i <= rows; ++i) {
            const double x = a[at(i, j, ld)];
            if (std::fabs(x) >= epsilon) {
                q = x * x + q;
            }
        }
        if (q < e2) {
            s[j - 1] = 0.0;
        } else {
            s[j - 1] = std::sqrt(q);
            for (int i = 1; i <= rows; ++i) {
                a[at(i, j, ld)] = a[at(i, j, ld)] / s[j - 1];
            }
        }
    }
}

}  // namespace sectfit
