// Singular value decomposition by one-sided Jacobi rotations.
#pragma once

#include <cstdint>

namespace sectfit {

// A = U S V' for the m x n matrix `a` (column-major, leading dimension lda),
// which is overwritten by U. `v` is n x n (leading dimension n), `s` has n
// entries. Sizes are those of the program: n <= 6, m <= 40.
void jacobiSvd(std::int16_t n, std::int16_t m, std::int16_t lda, double* a, double* v, double* s);

}  // namespace sectfit
