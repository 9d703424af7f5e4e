/*
 * Runs the fit, its principal axes and, on request, the error propagation in that order, because
 * each step takes the results of the ones before it.
 */
#include "core/analysis.hpp"

namespace core {

template <int Capacity>
EllipsoidFit<Capacity> analyseDataSet(const Sections<Capacity>& sections, bool errorsWanted) {
    EllipsoidFit<Capacity> result;
    result.fit = fitEllipsoid(sections);
    result.axes = principalAxes(result.fit.tensor);
    if (errorsWanted) result.errors = propagateErrors(sections, result.fit, result.axes);
    return result;
}

template EllipsoidFit<fixedCapacity> analyseDataSet(const FixedSections&, bool);
template EllipsoidFit<dynamicCapacity> analyseDataSet(const DynamicSections&, bool);

}  // namespace core
