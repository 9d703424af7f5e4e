// The fit of one data set: section frames, sizes relative to the first, two
// equations per section (one per end of a semi-axis, right-hand side 1) and
// their least-squares solution.
#include "sectfit/analysis.hpp"
#include "sectfit/least_squares.hpp"

namespace sectfit {

Fit fitEllipsoid(const Sections& sections) {
    const LeastSquaresSolution solution = solveLeastSquares(fitEquations(sections));
    return {solution.tensor, solution.solutionMatrix};
}

}  // namespace sectfit
