// One measured plane section: the attitude of the plane and the strain
// ellipse seen on it, with the errors of the ellipse's measurements. This is
// the value the analysis takes for each section; readers of data files
// convert their records to it.
//
// Frame and units: angles in degrees. The plane dips by `dip` (0 horizontal
// to 90 vertical) towards the azimuth `dipDirection` (clockwise from north);
// its strike direction lies at the azimuth dipDirection - 90. `rake` is the
// angle within the plane from the strike direction to the long axis of the
// ellipse, towards the down-dip line (normally 0 to 180). The axial ratio
// `eRatio` is the long semi-axis over the short one (>= 1 for a measured
// ellipse; 0 is no ellipse). No value is range-checked here: the analysis
// reads whatever doubles it is given.
#pragma once

namespace core {

struct MeasuredSection {
    double dip = 0.0;           // degrees
    double dipDirection = 0.0;  // degrees, azimuth clockwise from north
    double eRatio = 0.0;        // long semi-axis / short semi-axis
    double ratioError = 0.0;    // error of eRatio, same unit
    double rake = 0.0;          // degrees, from the strike direction
    double rakeError = 0.0;     // error of rake, degrees

    friend constexpr bool operator==(const MeasuredSection&, const MeasuredSection&) = default;
};

}  // namespace core
