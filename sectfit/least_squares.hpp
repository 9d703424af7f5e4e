// The fit equations and their least-squares solution.
#pragma once

#include <array>
#include <cstdint>

#include "sectfit/arrays.hpp"

namespace sectfit {

// Rows 1..N: ends of the long semi-axes; rows N+1..2N: ends of the short
// semi-axes. Row m is (p1^2, p2^2, p3^2, p1p2, p1p3, p2p3).
void buildDesignMatrix(std::int16_t sectionCount, const SectionFrames& sectionFrame,
                       const SectionArray& eRatio, DesignMatrix& designMatrix,
                       const SectionArray& shortAxis, std::int16_t maxSections,
                       std::int16_t maxEquations, std::int16_t parameterCount);

// Decomposes designMatrix (left holding U), solves for the tensor with the
// singular values at or below `tolerance` left out, and forms the solution
// matrix V S^-1 U'.
void solveLeastSquares(std::int16_t n, std::int16_t m, std::int16_t lda, DesignMatrix& designMatrix,
                       const std::array<double, maxEquations>& rhs, Tensor& tensor, double tolerance,
                       std::array<double, parameterCount>& singularValues,
                       ColumnMajor<parameterCount, parameterCount>& rightVectors,
                       SolutionMatrix& solutionMatrix);

}  // namespace sectfit
