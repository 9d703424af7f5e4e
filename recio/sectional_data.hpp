// The sectional data file "data_for.sfd": written by sectinput, read by
// sectfit. It holds the set count, then for each data set its section count
// followed by one record per plane section:
//
//   "(i3)"      setCount
//   "(i3)"      sectionCount            } once per data set
//   "(6f12.6)"  one PlaneSection        } sectionCount times
//
// Every record ends with CR LF and is on disk as soon as it is written.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "core/measured_section.hpp"
#include "recio/format.hpp"

namespace recio {

inline constexpr std::string_view dataFileName = "data_for.sfd";
inline constexpr int dataFileUnit = 1;
// The largest count the "(i3)" count record holds, and the type that holds
// a set or section count as the record holds it (-99 to maxCount).
inline constexpr int maxCount = 999;
using Count = std::int16_t;
static_assert(maxCount <= std::numeric_limits<Count>::max(), "Count holds every count the record holds");

// The formats of the file's records. The reader's section format begins
// with a blank; it reads exactly as the writer's, with which sectinput also
// reads the sections typed on the console.
inline constexpr Format countFormat{"(i3)"};
inline constexpr Format sectionWriteFormat{"(6f12.6)"};
inline constexpr Format sectionReadFormat{" (6f12.6)"};

// One measured plane and the strain ellipse seen on it; angles in degrees.
// sectinput holds the values as float, sectfit as double.
template <class Real>
struct PlaneSection {
    Real dip{};           // dip of the plane
    Real dipDirection{};  // azimuth of the dip direction, clockwise from north
    Real eRatio{};        // axial ratio, long axis over short axis
    Real ratioError{};    // error of the axial ratio
    Real rake{};          // rake of the long axis from the strike direction
    Real rakeError{};     // error of the rake
};

// A section read from the file as the analysis takes it.
[[nodiscard]] constexpr core::MeasuredSection measuredSection(const PlaneSection<double>& read) {
    return {read.dip, read.dipDirection, read.eRatio, read.ratioError, read.rake, read.rakeError};
}

// Writer (sectinput). Each call writes one complete record to unit 1.
void createDataFile();                                   // createOrReplace
void writeCount(Count count);                            // set or section count
void writePlaneSection(const PlaneSection<float>& section);
void closeDataFile();

// Reader (sectfit). Failures end the program through IoFailure.
void openDataFile();                                     // mustExist
[[nodiscard]] Count readCount();
[[nodiscard]] PlaneSection<double> readPlaneSection();

}  // namespace recio
