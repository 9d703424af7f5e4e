// Synthetic data: the sections that planes cut from a known ellipsoid, as a
// geologist would measure them, optionally with measurement noise, and the
// data files that hold them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "strain/model/geometry.hpp"
#include "strain/model/results.hpp"

namespace strain {

// An ellipsoid given as strain fit reports it: the lengths of X, Y and Z
// (X >= Y >= Z > 0, any scale), the dip direction and dip of the principal
// plane (holding X and Y) and the rake of X within it.
struct SourceEllipsoid {
    Vector3 lengths{1.0, 1.0, 1.0};
    double dipDirection = 0.0;
    double dip = 0.0;
    double rakeOfX = 0.0;
};

// Standard deviations of the measurement noise: of each ratio, as a fraction
// of the ratio; of each rake, in degrees.
struct Noise {
    double ratioFraction = 0.0;
    double rakeDegrees = 0.0;
};

// The most noise a cut takes: a standard error of the whole ratio, or of a
// right angle of rake, already leaves nothing of the section it blurs.
inline constexpr double maxRatioNoise = 1.0;
inline constexpr double maxRakeNoise = 90.0;

struct CutPlan {
    SourceEllipsoid ellipsoid;
    std::vector<PlaneAttitude> planes;  // the planes of every data set, when given
    int randomPlanes = 0;               // otherwise: so many planes per data set, poles uniform on the sphere
    Noise noise;
    int sets = 1;
    std::uint64_t seed = 1;
};

// A value as the data file holds it: rounded half-up to six decimals from its
// exact decimal expansion, and read back.
[[nodiscard]] double asWritten(double value);

// The data sets of the plan. Every value is as the data file holds it, and
// each plane's attitude is rounded so before its section is cut, so the
// file's own numbers agree to the sixth decimal. A ratio with noise is
// multiplied by 1 + a normal draw of standard deviation ratioFraction
// (conditioned on the ratio staying at least 1), its error is that standard
// deviation times the exact ratio; a rake is moved by a normal draw of
// rakeDegrees, which is its error. Data set k (from 0) draws from the stream
// (seed, k): its random planes first, then the noise of its sections in order.
[[nodiscard]] std::vector<std::vector<Section>> cutDataSets(const CutPlan& plan);

// What to warn of in the data sets cut: every plane given, or drawn, more
// than once (its sections add no orientation to a fit), and fewer than three
// distinct planes (the data set is underdetermined). Each line is a
// warning's text; given planes are named `planesName`, drawn ones by their
// data set.
[[nodiscard]] std::vector<std::string> repeatedPlaneWarnings(const CutPlan& plan,
                                                             const std::vector<std::vector<Section>>& dataSets,
                                                             std::string_view planesName);

// The sectional data file of the data sets, byte for byte as sectinput writes
// it: counts as (i3), sections as (6f12.6), CR LF.
[[nodiscard]] std::string sectionalDataFile(const std::vector<std::vector<Section>>& dataSets);

// The same values as CSV: a header row naming the columns, then one row per
// section with its data set's number (from 1), numbers with six decimals, LF.
[[nodiscard]] std::string sectionalDataCsv(const std::vector<std::vector<Section>>& dataSets);

}  // namespace strain
