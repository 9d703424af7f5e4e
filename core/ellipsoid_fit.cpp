// The fit of one data set: section frames, sizes relative to the first, two
// equations per section (one per end of a semi-axis, right-hand side 1) and
// their least-squares solution.
#include "core/analysis.hpp"
#include "core/jacobi_thresholds.hpp"
#include "core/least_squares.hpp"
#include "core/principal_axes.hpp"

namespace core {

Fit fitEllipsoid(const Sections& sections) {
    const LeastSquaresSolution solution = solveLeastSquares(fitEquations(sections));
    return {solution.tensor, solution.solutionMatrix};
}

FittedAxes fitAxesFast(const Sections& sections) {
    const Tensor tensor = leastSquaresTensor<BandedTests>(fitEquations(sections));
    return {tensor, axisDirections(jacobiSvd<BandedTests>(quadricMatrix(tensor)))};
}

}  // namespace core
