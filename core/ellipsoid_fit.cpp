// The fit of one data set: section frames, sizes relative to the first, two
// equations per section (one per end of a semi-axis, right-hand side 1) and
// their least-squares solution.
#include <utility>

#include "core/analysis.hpp"
#include "core/jacobi_thresholds.hpp"
#include "core/least_squares.hpp"
#include "core/principal_axes.hpp"

namespace core {

template <int Capacity>
Fit<Capacity> fitEllipsoid(const Sections<Capacity>& sections) {
    auto solution = solveLeastSquares(fitEquations(sections));
    return {solution.tensor, std::move(solution.solutionMatrix)};
}

template <int Capacity>
FittedAxes fitAxesFast(const Sections<Capacity>& sections) {
    const LeastSquaresTensor fit = leastSquaresTensor<BandedTests>(fitEquations(sections));
    return {fit.tensor, axisDirections(jacobiSvd<BandedTests>(quadricMatrix(fit.tensor))), fit.singularValues};
}

template Fit<fixedCapacity> fitEllipsoid(const FixedSections&);
template Fit<dynamicCapacity> fitEllipsoid(const DynamicSections&);
template FittedAxes fitAxesFast(const FixedSections&);
template FittedAxes fitAxesFast(const DynamicSections&);

}  // namespace core
