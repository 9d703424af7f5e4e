// The fit equations, one per end of a semi-axis, and their least-squares
// solution through the singular value decomposition A = U S V'.
#include "sectfit/least_squares.hpp"

#include <cmath>
#include <cstddef>

#include "sectfit/jacobi_svd.hpp"

namespace sectfit {
namespace {

// A term of the solution whose product is 1.0E-34 or less in magnitude is
// left out (tested on the logarithms, so the product is never formed).
constexpr double smallestLogProduct = -34.0;

// Element (i, j), 1-based, of a column-major array with leading dimension ld.
constexpr std::size_t at(int i, int j, int ld) {
    return static_cast<std::size_t>((j - 1) * ld + (i - 1));
}

}  // namespace

void buildDesignMatrix(std::int16_t sectionCount, const SectionFrames& sectionFrame,
                       const SectionArray& eRatio, DesignMatrix& designMatrix,
                       const SectionArray& shortAxis, std::int16_t /*maxSections*/,
                       std::int16_t /*maxEquations*/, std::int16_t /*parameterCount*/) {
    const int n = sectionCount;
    for (int m = 1; m <= 2 * n; ++m) {
        double p[3];
        if (m <= n) {
            // End of the long semi-axis: u * shortAxis * eRatio.
            const auto section = static_cast<std::size_t>(m - 1);
            for (std::size_t k = 0; k < 3; ++k) {
                p[k] = (sectionFrame[section][k] * shortAxis[section]) * eRatio[section];
            }
        } else {
            // End of the short semi-axis: v * shortAxis.
            const auto section = static_cast<std::size_t>(m - n - 1);
            for (std::size_t k = 0; k < 3; ++k) {
                p[k] = sectionFrame[section][3 + k] * shortAxis[section];
            }
        }
        designMatrix(m, 1) = p[0] * p[0];
        designMatrix(m, 2) = p[1] * p[1];
        designMatrix(m, 3) = p[2] * p[2];
        designMatrix(m, 4) = p[0] * p[1];
        designMatrix(m, 5) = p[0] * p[2];
        designMatrix(m, 6) = p[1] * p[2];
    }
}

void solveLeastSquares(std::int16_t n, std::int16_t m, std::int16_t lda, DesignMatrix& designMatrix,
                       const std::array<double, maxEquations>& rhs, Tensor& tensor, double toleranceArg,
                       std::array<double, parameterCount>& singularValues,
                       ColumnMajor<parameterCount, parameterCount>& rightVectors,
                       SolutionMatrix& solutionMatrix) {
    jacobiSvd(n, m, lda, designMatrix.data(), rightVectors.data(), singularValues.data());

    // jacobiSvd stores U with leading dimension lda and V with leading
    // dimension n.
    const double* u = designMatrix.data();
    const double* v = rightVectors.data();
    const auto sv = [&](int j) { return singularValues[static_cast<std::size_t>(j - 1)]; };

    std::array<double, parameterCount> projectedRhs{};
    for (int i = 1; i <= n; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= m; ++j) {
            sum = sum + u[at(j, i, lda)] * rhs[static_cast<std::size_t>(j - 1)];
        }
        projectedRhs[static_cast<std::size_t>(i - 1)] = sum;
    }

    // Smallest-norm solution: singular values at or below the tolerance, and
    // terms that would underflow, are left out.
    for (int i = 1; i <= n; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= n; ++j) {
            const double vij = v[at(i, j, n)];
            const double pj = projectedRhs[static_cast<std::size_t>(j - 1)];
            if (sv(j) > toleranceArg && vij != 0.0 && pj != 0.0 &&
                std::log10(std::fabs(vij)) + std::log10(std::fabs(pj)) > smallestLogProduct) {
                sum = sum + (pj * vij) / sv(j);
            }
        }
        tensor[static_cast<std::size_t>(i - 1)] = sum;
    }

    // V S^-1 U' over every singular value, whatever the tolerance; a term
    // whose singular value is exactly 0 has no inverse and is left out.
    for (int k = 1; k <= m; ++k) {
        for (int i = 1; i <= n; ++i) {
            double sum = 0.0;
            for (int j = 1; j <= n; ++j) {
                if (sv(j) != 0.0) {
                    sum = sum + (v[at(i, j, n)] * u[at(k, j, lda)]) / sv(j);
                }
            }
            solutionMatrix(i, k) = sum;
        }
    }
}

}  // namespace sectfit
