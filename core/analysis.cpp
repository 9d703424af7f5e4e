#include "core/analysis.hpp"

namespace core {

EllipsoidFit analyseDataSet(const Sections& sections, bool errorsWanted) {
    EllipsoidFit result;
    result.fit = fitEllipsoid(sections);
    result.axes = principalAxes(result.fit.tensor);
    if (errorsWanted) result.errors = propagateErrors(sections, result.fit, result.axes);
    return result;
}

}  // namespace core
