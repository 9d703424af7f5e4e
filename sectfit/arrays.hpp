// Fixed-size arrays of the analysis. Sizes are set at build time; nothing in
// the numerical routines allocates.
//
// Indices in the comments are 1-based as in the equations (section i,
// equation m, coefficient q); the arrays themselves are 0-based.
#pragma once

#include <array>
#include <cstdint>

namespace sectfit {

inline constexpr std::int16_t maxSections = 20;
inline constexpr std::int16_t maxEquations = 40;  // 2 * maxSections
inline constexpr std::int16_t parameterCount = 6;

// Singular-value cut-off of the fit: the double nearest to 1e-14.
inline constexpr double tolerance = 1.0E-14;
// pi/180 rounded to single precision, held as a double. Degrees become
// radians by multiplying with it and radians degrees by dividing by it.
inline constexpr double degToRad = 0.01745329238474369;

// One value per plane section: element i-1 belongs to section i.
using SectionArray = std::array<double, maxSections>;

// The six coefficients Q11, Q22, Q33, 2Q12, 2Q13, 2Q23 of x'Qx = 1.
using Tensor = std::array<double, parameterCount>;

// Per section the frame u (long axis), v (short axis), n (upward normal):
// frame[i-1][c-1] is sectionFrame(i, c); columns 1-3 u, 4-6 v, 7-9 n.
using SectionFrames = std::array<std::array<double, 9>, maxSections>;

// Column-major matrix with `Rows` rows and `Cols` columns: element (i, j),
// 1-based, is at data()[(j-1)*Rows + (i-1)], so every column is contiguous
// and the leading dimension is Rows.
template <int Rows, int Cols>
struct ColumnMajor {
    std::array<double, static_cast<std::size_t>(Rows) * Cols> values{};

    static constexpr std::int16_t leadingDimension = Rows;
    constexpr double& operator()(int i, int j) {
        return values[static_cast<std::size_t>((j - 1) * Rows + (i - 1))];
    }
    constexpr double operator()(int i, int j) const {
        return values[static_cast<std::size_t>((j - 1) * Rows + (i - 1))];
    }
    constexpr double* data() { return values.data(); }
    constexpr const double* data() const { return values.data(); }
};

// designMatrix(m, p): coefficient p of equation m, rows 1..2N used.
using DesignMatrix = ColumnMajor<maxEquations, parameterCount>;
// solutionMatrix(q, m): maps the right-hand side of the equations to the
// coefficients; columns 1..2N set.
using SolutionMatrix = ColumnMajor<parameterCount, maxEquations>;
// 3 x 3 arrays: quadric matrices, direction cosines (row k = axis k).
using Matrix3 = ColumnMajor<3, 3>;

}  // namespace sectfit
