// The analysis of one data set: its sections as read, their angles in the
// form the fit takes them, and the fit, the principal axes and the error
// ranges, called in that order.
#pragma once

#include <cstdint>

#include "recio/sectional_data.hpp"
#include "sectfit/arrays.hpp"
#include "sectfit/ellipsoid_fit.hpp"

namespace sectfit {

// The sections of a data set as six parallel arrays of the values read
// (angles in degrees), and the angles converted for the fit. Element i-1
// belongs to section i; entries beyond the section count keep the values of
// an earlier data set and are never read.
struct SectionTable {
    SectionArray dip{};
    SectionArray dipDirection{};
    SectionArray eRatio{};
    SectionArray ratioError{};
    SectionArray rake{};
    SectionArray rakeError{};
    SectionArray dipRad{};          // dip, radians
    SectionArray dipDirAngleRad{};  // 90 - dip direction: anticlockwise from east, radians
    SectionArray rakeAngleRad{};    // 90 - rake: the long axis from the down-dip line, radians
    SectionArray rakeErrorRad{};    // rake error, radians
};

// The angles of one section in the form the fit takes them, in radians.
struct SectionAngles {
    double dipRad;          // dip
    double dipDirAngleRad;  // 90 - dip direction: anticlockwise from east
    double rakeAngleRad;    // 90 - rake: the long axis from the down-dip line
    double rakeErrorRad;    // rake error
};

// Converts angles read in degrees, each with one subtraction (where there is
// one) followed by one multiplication.
[[nodiscard]] constexpr SectionAngles convertAngles(double dip, double dipDirection, double rake, double rakeError) {
    return {dip * degToRad, (90.0 - dipDirection) * degToRad, (90.0 - rake) * degToRad, rakeError * degToRad};
}

// Stores section i (1-based) as read, with its angles converted.
void storeSection(SectionTable& table, std::int16_t i, const recio::PlaneSection<double>& section);

// fitEllipsoid, then principalAxes, then propagateErrors when the errors are
// wanted; otherwise every error range is 0.0.
void analyseDataSet(std::int16_t sectionCount, bool errorsWanted, const SectionTable& table, EllipsoidFit& fit);

}  // namespace sectfit
