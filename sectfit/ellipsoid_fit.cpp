// The fit of one data set: section frames, sizes relative to the first, two
// equations per section (one per end of a semi-axis, right-hand side 1) and
// their least-squares solution.
#include "sectfit/analysis.hpp"
#include "sectfit/jacobi_thresholds.hpp"
#include "sectfit/least_squares.hpp"
#include "sectfit/principal_axes.hpp"

namespace sectfit {

Fit fitEllipsoid(const Sections& sections) {
    const LeastSquaresSolution solution = solveLeastSquares(fitEquations(sections));
    return {solution.tensor, solution.solutionMatrix};
}

FittedAxes fitAxesFast(const Sections& sections) {
    const Tensor tensor = leastSquaresTensor<BandedTests>(fitEquations(sections));
    return {tensor, axisDirections(jacobiSvd<BandedTests>(quadricMatrix(tensor)))};
}

}  // namespace sectfit
