// The fit equations and their least-squares solution. Two equations per
// section, in the six coefficients of the tensor (core/analysis.hpp), every
// right-hand side 1: a point on the ellipsoid x'Qx = 1 at the end of each
// semi-axis of the section's ellipse, in east, north, up, sized relative to
// the short semi-axis of section 0.
#pragma once

#include <array>

#include "core/analysis.hpp"
#include "core/section_frames.hpp"

namespace core {

// designMatrix: 2N equations in the six coefficients of the tensor, rows 0
// to N-1 for the ends of the long semi-axes of sections 0 to N-1, rows N to
// 2N-1 for the ends of their short semi-axes. Row m is (p1^2, p2^2, p3^2,
// p1p2, p1p3, p2p3) of its point p; every right-hand side is 1.
template <int Capacity>
using DesignMatrix = Matrix<equationCapacity<Capacity>, parameterCount>;

// One equation: (p1^2, p2^2, p3^2, p1p2, p1p3, p2p3) of a point p.
using DesignRow = std::array<double, parameterCount>;
[[nodiscard]] inline DesignRow designRow(const Vector3& p) {
    return {p[0] * p[0], p[1] * p[1], p[2] * p[2], p[0] * p[1], p[0] * p[2], p[1] * p[2]};
}
// The end of the long semi-axis of a section: u * shortAxis * eRatio.
[[nodiscard]] inline DesignRow longAxisRow(const SectionFrame& frame, double shortAxis, double eRatio) {
    return designRow({(frame.u[0] * shortAxis) * eRatio, (frame.u[1] * shortAxis) * eRatio,
                      (frame.u[2] * shortAxis) * eRatio});
}
// The end of the short semi-axis of a section: v * shortAxis.
[[nodiscard]] inline DesignRow shortAxisRow(const SectionFrame& frame, double shortAxis) {
    return designRow({frame.v[0] * shortAxis, frame.v[1] * shortAxis, frame.v[2] * shortAxis});
}

// The fit equations of a data set: the section frames, the sizes relative to
// the first section (whose short semi-axis is the unit) and the design matrix built
// from them. The fit and every trial of the error propagation build their
// equations here.
template <int Capacity>
[[nodiscard]] DesignMatrix<Capacity> fitEquations(const Sections<Capacity>& sections);

// The equations of sections whose frames and short semi-axes are known; the
// long semi-axis of section i is eRatio * shortAxis[i].
template <int Capacity>
[[nodiscard]] DesignMatrix<Capacity> buildDesignMatrix(const Sections<Capacity>& sections,
                                                       const SectionFrames<Capacity>& sectionFrame,
                                                       const SectionArray<Capacity>& shortAxis);

// The least-squares routines take the design matrix of either capacity by
// its row capacity MaxEquations (equationCapacity of the sections').
template <int MaxEquations>
struct LeastSquaresSolution {
    Tensor tensor;                                           // singular values at or below `tolerance` left out
    Matrix<parameterCount, MaxEquations> solutionMatrix;     // V S^-1 U' over every non-zero singular value
    std::array<double, parameterCount> singularValues;
    Matrix<parameterCount, parameterCount> rightVectors;     // column j: singular value j
};

// Solves the equations, every right-hand side 1, in the least-squares sense
// through the decomposition designMatrix = U S V'.
template <int MaxEquations>
[[nodiscard]] LeastSquaresSolution<MaxEquations> solveLeastSquares(
    const Matrix<MaxEquations, parameterCount>& designMatrix);

// The tensor and singular values of solveLeastSquares alone, the
// decomposition deciding its thresholds with Tests (LogarithmTests, on
// logarithms, or BandedTests, which decide alike).
struct LeastSquaresTensor {
    Tensor tensor{};
    std::array<double, parameterCount> singularValues{};
};
template <class Tests, int MaxEquations>
[[nodiscard]] LeastSquaresTensor leastSquaresTensor(const Matrix<MaxEquations, parameterCount>& designMatrix);

}  // namespace core
