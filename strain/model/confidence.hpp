// What an error method says of a fit, in the one form that every report and
// plot reads: a cone around each fitted axis and an interval of each shape
// value (the common view), the words that name them, and the values that
// only this method has. The methods themselves are in strain/estimates/.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace strain {

// The range [low, high] of a value.
struct Interval {
    double low = 0.0;
    double high = 0.0;
};

// The shape values whose spread the error estimates report; empty where
// the estimate has none (k of a spheroid, ...).
struct ShapeIntervals {
    std::optional<Interval> rxy;
    std::optional<Interval> ryz;
    std::optional<Interval> rxz;
    std::optional<Interval> flinnK;
    std::optional<Interval> lode;
    std::optional<Interval> octahedralShearStrain;
    std::optional<Interval> jelinekP;
};

// The shape values that have intervals, in report order, with their names
// in JSON, CSV and text.
struct ShapeValueName {
    const char* json;
    const char* csv;
    const char* text;
    std::optional<Interval> ShapeIntervals::*interval;
};
inline constexpr std::array<ShapeValueName, 7> shapeValueNames{{
    {"Rxy", "Rxy", "Rxy", &ShapeIntervals::rxy},
    {"Ryz", "Ryz", "Ryz", &ShapeIntervals::ryz},
    {"Rxz", "Rxz", "Rxz", &ShapeIntervals::rxz},
    {"flinnK", "flinn_k", "k", &ShapeIntervals::flinnK},
    {"lode", "lode", "Lode", &ShapeIntervals::lode},
    {"octahedralShearStrain", "octahedral_shear_strain", "octahedral shear strain",
     &ShapeIntervals::octahedralShearStrain},
    {"jelinekP", "jelinek_p", "Jelinek P'", &ShapeIntervals::jelinekP},
}};

// The elliptical confidence region of an axis on the sphere, centred on the
// fitted axis: its two semi-axes (degrees, the larger first) and the
// direction of the larger, a unit vector (east, north, up) at right angles
// to the axis, pointing down.
struct ConfidenceRegion {
    double major = 0.0;
    double minor = 0.0;
    std::array<double, 3> majorDirection{};
};

// The common view: for each of X, Y and Z the half-angle (degrees) of a
// cone around the fitted axis, and an interval of each shape value. With a
// level, the cones and intervals hold that fraction of the method's
// estimates; without, all of them (the extremes of a set of trials).
struct ConfidenceView {
    std::array<double, 3> cones{};
    ShapeIntervals intervals;
    std::optional<double> level;  // in (0, 1)
    // Where the method has them: the elliptical region of each axis.
    std::optional<std::array<ConfidenceRegion, 3>> regions;
};

// How the reports and plots name what the method found. Each phrase is the
// method's own; the reports put them in place and add the numbers.
struct ConfidenceWords {
    std::string title;       // text report, "errors (TITLE): ...": "Monte Carlo, 1000 samples, seed 1"
    std::string cones;       // text report, "CONES X 1.0, Y 2.0, Z 3.0 degrees": "95 % cones"
    std::string intervals;   // text report, "INTERVALS: Rxy 1.460 to 1.787, ...": "95 % intervals"
    std::string regions;     // text report, "REGIONS: X 4.1 by 2.3 degrees, ...": "95 % regions"
    std::vector<std::string> notes;  // text report: further lines
    std::string coneClass;   // stereonet: the class of the cones' (or regions') elements
    std::string coneLegend;  // stereonet: the legend of the cones (or regions)
    std::string sampleNote;  // stereonet: added to the subtitle; empty: nothing
    std::string bars;        // Flinn and Hsu-Nadai diagrams, "bars: BARS"
    std::string jsonCones;       // JSON: the key of the cones
    std::string jsonIntervals;   // JSON: the key of the intervals
};

// How far a value of the fit rose and fell over a method's estimates: they
// lie in [value - minus, value + plus], plus and minus at least 0.
struct Spread {
    double plus = 0.0;
    double minus = 0.0;
};

// The spread of every value the fit reports as a number with its own
// frame: the stretches X, Y and Z, the principal plane and the rake of X,
// as the fit reports them. The angles rise and fall by the smallest turn:
// strike and dip direction modulo 360, the rake modulo 180.
struct ValueSpreads {
    std::array<Spread, 3> lengths{};  // X, Y, Z
    Spread strike;
    Spread dipDirection;
    Spread dip;
    Spread rake;
};

// A value that only its method reports: a count, a number (empty or not
// finite: none), or a list of numbers.
using ExtraValue = std::variant<std::uint64_t, std::optional<double>, std::vector<double>>;

struct ExtraField {
    std::string name;  // its key in JSON
    ExtraValue value;
    bool afterView = false;  // JSON: after the cones and intervals, else before them
};

// One method's estimate for one fit.
struct ErrorEstimate {
    std::string method;  // as JSON names it: "trials", "monteCarlo"
    ConfidenceView view;
    ConfidenceWords words;
    std::optional<ValueSpreads> spreads;  // from a method that has them
    std::vector<ExtraField> extras;  // in report order

    // The extra field of that name, or none.
    [[nodiscard]] const ExtraValue* extra(std::string_view name) const {
        for (const ExtraField& f : extras) {
            if (f.name == name) return &f.value;
        }
        return nullptr;
    }
};

}  // namespace strain
