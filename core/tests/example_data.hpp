// Sectional data cut from a known ellipsoid: the example data file and the
// data sets of the whole-program tests.
//
// Frame: east, north, vertical up. A plane is given by its dip and the
// azimuth of its dip direction; its strike direction lies at the azimuth dip
// direction - 90, and a rake is measured within the plane from the strike
// direction towards the down-dip line, in degrees.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/sections.hpp"
#include "testsupport/geometry.hpp"

namespace core::example {

using testsupport::Vector;

// An ellipsoid given as a geologist reports it: semi-axes long >= mid >=
// short, the principal plane (long and intermediate axis) by strike and dip
// (dipping towards strike + 90), and the rake of the long axis within it.
struct EllipsoidByStrike {
    double longAxis, midAxis, shortAxis;
    double strike, dip, rake;
};

// Its principal axes as unit vectors: long, intermediate, short (the pole of
// the principal plane, pointing up).
struct AxisVectors {
    Vector longAxis, midAxis, pole;
};
[[nodiscard]] AxisVectors axisVectors(const EllipsoidByStrike& e);

// The ellipsoid of the example and of the tests: 3 : 2 : 1, principal plane
// striking 30 and dipping 40 (towards 120), long axis at rake 25.
inline constexpr EllipsoidByStrike exampleEllipsoid{3.0, 2.0, 1.0, 30.0, 40.0, 25.0};

using testsupport::Plane;

// The six values of one record of the data file, in file order.
using Section = MeasuredSection;

// The sectional ellipse of the plane through the centre: axial ratio (long
// over short) and rake of its long axis, in [0, 180), unrounded.
[[nodiscard]] Section exactSection(const EllipsoidByStrike& e, Plane plane);

// The same, with ratio and rake rounded to the six decimals of the file, and
// the given errors.
[[nodiscard]] Section cutRecord(const EllipsoidByStrike& e, Plane plane, double ratioError = 0.0,
                                double rakeError = 0.0);

// Record texts as the file holds them, without the line end: a count in
// "(i3)" and a section in "(6f12.6)", the values printed from double
// precision.
[[nodiscard]] std::string countRecord(int count);
[[nodiscard]] std::string sectionRecord(const Section& s);

// A whole data file from its data sets, every record ended by CR LF.
[[nodiscard]] std::string dataFile(const std::vector<std::vector<Section>>& dataSets);

// Data set 1 of the example: five planes, exactly consistent, errors 0.
[[nodiscard]] std::vector<Section> exactDataSet();
// Data set 2 of the example: six planes measured as in the field, ratio to
// two decimals and rake to half a degree, off the ellipsoid by amounts
// within the stated errors.
[[nodiscard]] std::vector<Section> measuredDataSet();
// `count` planes of increasing dip and turning dip direction, exactly
// consistent, errors 0.
[[nodiscard]] std::vector<Section> manyPlanesDataSet(int count);

// The sections as the analysis takes them, converted as the driver converts
// the sections it reads.
[[nodiscard]] FixedSections sectionsOf(const std::vector<Section>& sections);

// The bytes of examples/data_for.sfd.
[[nodiscard]] std::string exampleDataFile();

}  // namespace core::example
