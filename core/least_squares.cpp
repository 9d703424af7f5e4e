// The fit equations, one per end of a semi-axis, and their least-squares
// solution through the singular value decomposition A = U S V'.
#include "core/least_squares.hpp"

#include <cmath>
#include <cstddef>

#include "core/jacobi_svd.hpp"
#include "core/jacobi_thresholds.hpp"
#include "core/relative_scales.hpp"

namespace core {
namespace {

// A term of the solution whose product is 1.0E-34 or less in magnitude is
// left out (tested on the logarithms, so the product is never formed).
constexpr double smallestLogProduct = -34.0;

// The smallest-norm solution of the decomposed equations, every right-hand
// side 1: singular values at or below the tolerance, and terms that would
// underflow, are left out.
template <int MaxEquations>
Tensor tensorOf(const Decomposition<MaxEquations, parameterCount>& svd) {
    const auto& u = svd.u;
    const auto& v = svd.v;
    const int m = u.rows();
    const int n = u.cols();
    const auto sv = [&](int j) { return svd.s[static_cast<std::size_t>(j)]; };

    // U' times the right-hand side, whose elements are all 1.0 (a product
    // with 1.0 is exact, so each term is the element of U itself).
    std::array<double, parameterCount> projectedRhs{};
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < m; ++j) sum = sum + u(j, i);
        projectedRhs[static_cast<std::size_t>(i)] = sum;
    }

    Tensor tensor{};
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) {
            const double vij = v(i, j);
            const double pj = projectedRhs[static_cast<std::size_t>(j)];
            if (sv(j) > tolerance && vij != 0.0 && pj != 0.0 &&
                std::log10(std::fabs(vij)) + std::log10(std::fabs(pj)) > smallestLogProduct) {
                sum = sum + (pj * vij) / sv(j);
            }
        }
        tensor[static_cast<std::size_t>(i)] = sum;
    }
    return tensor;
}

}  // namespace

template <int Capacity>
DesignMatrix<Capacity> fitEquations(const Sections<Capacity>& sections) {
    // The first section is the unit of size: its relative scale is exactly 1.0, so
    // the scales are the short semi-axes themselves.
    return buildDesignMatrix(sections, sectionFrames(sections), relativeScales(sections));
}

template <int Capacity>
DesignMatrix<Capacity> buildDesignMatrix(const Sections<Capacity>& sections, const SectionFrames<Capacity>& sectionFrame,
                                         const SectionArray<Capacity>& shortAxis) {
    const int n = sections.size();
    DesignMatrix<Capacity> designMatrix(2 * n, parameterCount);
    for (int m = 0; m < 2 * n; ++m) {
        const auto i = static_cast<std::size_t>(m < n ? m : m - n);
        const DesignRow row = m < n ? longAxisRow(sectionFrame[i], shortAxis[i], sections[m].eRatio)
                                    : shortAxisRow(sectionFrame[i], shortAxis[i]);
        for (int p = 0; p < parameterCount; ++p) designMatrix(m, p) = row[static_cast<std::size_t>(p)];
    }
    return designMatrix;
}

template <class Tests, int MaxEquations>
LeastSquaresTensor leastSquaresTensor(const Matrix<MaxEquations, parameterCount>& designMatrix) {
    const Decomposition<MaxEquations, parameterCount> svd = jacobiSvd<Tests>(designMatrix);
    return {tensorOf(svd), svd.s};
}

template <int MaxEquations>
LeastSquaresSolution<MaxEquations> solveLeastSquares(const Matrix<MaxEquations, parameterCount>& designMatrix) {
    const int m = designMatrix.rows();
    const int n = designMatrix.cols();
    const Decomposition<MaxEquations, parameterCount> svd = jacobiSvd(designMatrix);
    const auto& u = svd.u;
    const auto& v = svd.v;
    const auto sv = [&](int j) { return svd.s[static_cast<std::size_t>(j)]; };

    LeastSquaresSolution<MaxEquations> solution{tensorOf(svd), Matrix<parameterCount, MaxEquations>(n, m), svd.s, v};

    // V S^-1 U' over every singular value, whatever the tolerance; a term
    // whose singular value is exactly 0 has no inverse and is left out.
    for (int k = 0; k < m; ++k) {
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int j = 0; j < n; ++j) {
                if (sv(j) != 0.0) sum = sum + (v(i, j) * u(k, j)) / sv(j);
            }
            solution.solutionMatrix(i, k) = sum;
        }
    }
    return solution;
}

// The fixed instance and the one on the heap.
template DesignMatrix<fixedCapacity> fitEquations(const FixedSections&);
template DesignMatrix<dynamicCapacity> fitEquations(const DynamicSections&);
template DesignMatrix<fixedCapacity> buildDesignMatrix(const FixedSections&, const SectionFrames<fixedCapacity>&,
                                                       const SectionArray<fixedCapacity>&);
template DesignMatrix<dynamicCapacity> buildDesignMatrix(const DynamicSections&, const SectionFrames<dynamicCapacity>&,
                                                         const SectionArray<dynamicCapacity>&);
template LeastSquaresSolution<equationCapacity<fixedCapacity>> solveLeastSquares(const DesignMatrix<fixedCapacity>&);
template LeastSquaresSolution<equationCapacity<dynamicCapacity>> solveLeastSquares(
    const DesignMatrix<dynamicCapacity>&);
template LeastSquaresTensor leastSquaresTensor<LogarithmTests>(const DesignMatrix<fixedCapacity>&);
template LeastSquaresTensor leastSquaresTensor<BandedTests>(const DesignMatrix<fixedCapacity>&);
template LeastSquaresTensor leastSquaresTensor<LogarithmTests>(const DesignMatrix<dynamicCapacity>&);
template LeastSquaresTensor leastSquaresTensor<BandedTests>(const DesignMatrix<dynamicCapacity>&);

}  // namespace core
