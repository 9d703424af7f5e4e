/*
 * Sections a known ellipsoid with chosen planes, giving tests input whose right answer is known
 * beforehand. The ellipsoid's axes become a quadric, the quadric is cut by each plane, and the
 * resulting ratio and rake are either rounded to six decimals or disturbed like field
 * measurements. The same records then go two ways: converted for the fit, or printed as the text
 * of a data file.
 */
#include "core/tests/example_data.hpp"

#include <cmath>
#include <numbers>
#include <span>

#include "core/angles.hpp"
#include "recio/fields.hpp"
#include "core/tests/known_ellipsoid.hpp"
#include "testsupport/geometry.hpp"
#include "testsupport/section_cutter.hpp"

namespace core::example {

namespace {

// The exact degree factor: the tests derive their expectations
// independently of the program's single-precision one.
constexpr double radiansPerDegree = std::numbers::pi / 180.0;

double sinDeg(double degrees) { return std::sin(degrees * radiansPerDegree); }
double cosDeg(double degrees) { return std::cos(degrees * radiansPerDegree); }

using testsupport::combine;
using testsupport::cross;

// Horizontal unit vector at an azimuth, and the down-dip unit vector of a
// plane dipping towards it.
Vector horizontal(double azimuth) { return {sinDeg(azimuth), cosDeg(azimuth), 0.0}; }
// The third component is negative because z points up: dip 0 gives the horizontal azimuth vector,
// dip 90 straight down.
Vector downDip(double dip, double dipDirection) {
    return {sinDeg(dipDirection) * cosDeg(dip), cosDeg(dipDirection) * cosDeg(dip), -sinDeg(dip)};
}

}  // namespace

// Rake 0 puts the long axis on the strike and rake 90 on the down-dip line. The order of both
// cross products fixes the signs of pole and middle axis.
AxisVectors axisVectors(const EllipsoidByStrike& e) {
    const Vector strike = horizontal(e.strike);
    const Vector dip = downDip(e.dip, e.strike + 90.0);
    const Vector longAxis = combine(cosDeg(e.rake), strike, sinDeg(e.rake), dip);
    const Vector pole = cross(dip, strike);  // up for dips below 90
    return {longAxis, cross(pole, longAxis), pole};
}

Section exactSection(const EllipsoidByStrike& e, Plane plane) {
    const AxisVectors axes = axisVectors(e);
    const Matrix3 q = known::quadricOfAxes({e.longAxis, e.midAxis, e.shortAxis}, {axes.longAxis, axes.midAxis, axes.pole});
    // With the exact degree factor the rake is in [0, 180).
    const testsupport::CutEllipse cut = testsupport::cutEllipse(q, plane.dip, plane.dipDirection, radiansPerDegree);
    // Filled by position, so each 0.0 is the error belonging to the value before it.
    return {plane.dip, plane.dipDirection, cut.eRatio, 0.0, cut.rake, 0.0};
}

Section cutRecord(const EllipsoidByStrike& e, Plane plane, double ratioError, double rakeError) {
    Section s = exactSection(e, plane);
    s.eRatio = testsupport::sixDecimals(s.eRatio);
    s.rake = testsupport::sixDecimals(s.rake);
    s.ratioError = ratioError;
    s.rakeError = rakeError;
    return s;
}

// Degrees become radians inside add, which asserts that the fixed capacity has room.
FixedSections sectionsOf(const std::vector<Section>& sections) {
    FixedSections read;
    for (const Section& s : sections) read.add(s);
    return read;
}

std::string countRecord(int count) {
    std::string text(3, ' ');
    recio::formatInteger(std::span<char>(text), count);
    return text;
}

// Each value gets a fresh 12-character field, so a record is 72 characters long.
std::string sectionRecord(const Section& s) {
    std::string text;
    for (const double value : {s.dip, s.dipDirection, s.eRatio, s.ratioError, s.rake, s.rakeError}) {
        std::string field(12, ' ');
        recio::formatFixed(std::span<char>(field), 6, value, recio::doubleDigits);
        text += field;
    }
    return text;
}

// Each data set's count precedes its sections. Sets of 5 and 6 sections give 3 count records and
// 11 section records, 14 in all.
std::string dataFile(const std::vector<std::vector<Section>>& dataSets) {
    std::string bytes = countRecord(static_cast<int>(dataSets.size())) + "\r\n";
    for (const auto& dataSet : dataSets) {
        bytes += countRecord(static_cast<int>(dataSet.size())) + "\r\n";
        for (const Section& s : dataSet) bytes += sectionRecord(s) + "\r\n";
    }
    return bytes;
}

std::vector<Section> exactDataSet() {
    std::vector<Section> sections;
    for (const Plane plane : {Plane{30, 40}, Plane{70, 200}, Plane{55, 310}, Plane{80, 120}, Plane{15, 255}}) {
        sections.push_back(cutRecord(exampleEllipsoid, plane));
    }
    return sections;
}

std::vector<Section> measuredDataSet() {
    struct Measurement {
        Plane plane;
        double ratioOffset, rakeOffset;  // how far the measurement is off
        double ratioError, rakeError;    // the error the geologist states
    };
    const Measurement measurements[] = {
        {{25, 15}, 0.06, 2.5, 0.10, 5.0},   {{65, 140}, -0.04, -3.0, 0.10, 5.0},
        {{45, 180}, 0.09, 1.5, 0.15, 4.0},  {{75, 250}, -0.07, -4.0, 0.15, 6.0},
        {{35, 330}, 0.03, 3.5, 0.10, 5.0},  {{85, 45}, -0.08, -2.0, 0.12, 4.0},
    };
    std::vector<Section> sections;
    for (const Measurement& m : measurements) {
        Section s = exactSection(exampleEllipsoid, m.plane);
        s.eRatio = std::round((s.eRatio + m.ratioOffset) * 100.0) / 100.0;
        // Wrapping comes after rounding, since rounding can itself reach 180: 179.8 becomes 180,
        // then 0. A negative sum also returns to range: -1.8 becomes -2, then 178.
        s.rake = wrap180(std::round((s.rake + m.rakeOffset) * 2.0) / 2.0);
        s.ratioError = m.ratioError;
        s.rakeError = m.rakeError;
        sections.push_back(s);
    }
    return sections;
}

// The dips jump about among whole degrees from 10 to 84: the first planes are 10/7, 47/60, 84/113
// and 46/166. Dip and direction together repeat only after 1800 planes.
std::vector<Section> manyPlanesDataSet(int count) {
    std::vector<Section> sections;
    for (int i = 0; i < count; ++i) {
        const Plane plane{10.0 + (i * 37) % 75, static_cast<double>((i * 53 + 7) % 360)};
        sections.push_back(cutRecord(exampleEllipsoid, plane));
    }
    return sections;
}

std::string exampleDataFile() { return dataFile({exactDataSet(), measuredDataSet()}); }

}  // namespace core::example
