/*
 * Copies sections one by one into parallel arrays, then runs the numerical steps over them,
 * handing results from step to step through the caller's EllipsoidFit.
 */
#include "sectfit/analysis.hpp"

#include <cstddef>

#include "sectfit/principal_axes.hpp"
#include "sectfit/propagate_errors.hpp"

namespace sectfit {

void storeSection(SectionTable& table, std::int16_t i, const recio::PlaneSection<double>& section) {
    // i must lie in 1 to maxSections, as nothing here checks it: section 20 fills element 19, the
    // last.
    const auto n = static_cast<std::size_t>(i - 1);
    table.dip[n] = section.dip;
    table.dipDirection[n] = section.dipDirection;
    table.eRatio[n] = section.eRatio;
    table.ratioError[n] = section.ratioError;
    table.rake[n] = section.rake;
    table.rakeError[n] = section.rakeError;
    // Differences are not wrapped: a dip direction of 120 gives 90 - 120 = -30 degrees, about
    // -0.5236 radians.
    const SectionAngles angles = convertAngles(section.dip, section.dipDirection, section.rake, section.rakeError);
    table.dipRad[n] = angles.dipRad;
    table.dipDirAngleRad[n] = angles.dipDirAngleRad;
    table.rakeAngleRad[n] = angles.rakeAngleRad;
    table.rakeErrorRad[n] = angles.rakeErrorRad;
}

void analyseDataSet(std::int16_t sectionCount, bool errorsWanted, const SectionTable& t, EllipsoidFit& fit) {
    // Two equations per section, so 20 sections give 40, exactly maxEquations; a larger count
    // would overrun the fixed arrays.
    const auto equationCount = static_cast<std::int16_t>(2 * sectionCount);
    fitEllipsoid(parameterCount, maxSections, sectionCount, t.dipRad, t.dipDirAngleRad, t.rakeAngleRad, t.eRatio,
                 equationCount, maxEquations, tolerance, fit.tensor, fit.solutionMatrix);
    principalAxes(fit.tensor, fit.axisLength, fit.directionCosine, fit.strike, fit.dip, fit.rake);
    if (errorsWanted) {
        propagateErrors(parameterCount, maxSections, sectionCount, equationCount, fit.solutionMatrix,
                        fit.axisLength, fit.directionCosine, fit.tensor, t.dipRad, t.dipDirAngleRad, t.rakeAngleRad, t.rakeErrorRad,
                        t.eRatio, t.ratioError, fit.strike, fit.dip, fit.rake, fit.errorPlus, fit.errorMinus,
                        maxEquations);
    } else {
        // Overwrites ranges that a reused fit may still hold from an earlier data set.
        fit.errorPlus.fill(0.0);
        fit.errorMinus.fill(0.0);
    }
}

}  // namespace sectfit
