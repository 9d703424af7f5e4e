// What strain reports for one data set: the values as read, the fitted
// ellipsoid in the conventions of geologists, its shape, how well each
// section fits, and the error estimates asked for. The fit, the report
// formats (text, CSV, JSON) and the plots all share these types.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "recio/sectional_data.hpp"
#include "strain/model/geometry.hpp"
#include "strain/model/problem.hpp"

namespace strain {

// One measured section; angles in degrees.
using Section = recio::PlaneSection<double>;

// A data set as read from a file, with where it came from for messages.
struct InputDataSet {
    std::string file;                // as named on the command line ("-" for standard input)
    int set = 0;                     // 1-based number within its file
    std::string label;               // the value of its set column (CSV), else empty
    int line = 0;                    // line of the file where the data set begins
    std::vector<Section> sections;
    std::vector<int> sectionLines;   // line of each section
    std::string readError;           // why it cannot be analysed as read; empty if it can
    std::vector<Problem> problems;   // its own errors and warnings, in line order
};

// A principal axis: its stretch normalised to constant volume (X Y Z = 1),
// and its direction as a line pointing down.
struct PrincipalAxis {
    double length = 0.0;
    LineAttitude line;
    Vector3 cosines{};  // east, north, up of the downward unit vector
};

// A value without meaning (k when Ryz = 1, the Lode parameter of a sphere)
// is empty.
struct Shape {
    double rxy = 0.0;
    double ryz = 0.0;
    double rxz = 0.0;
    std::optional<double> flinnK;
    std::optional<double> lode;
    double octahedralShearStrain = 0.0;
    double jelinekP = 0.0;
};

// The fitted ellipsoid's central section on one section's plane, and the
// residuals measured - predicted (the rake residual in (-90, 90]); each
// divided by its stated error where that error is above 0.
struct SectionMisfit {
    double predictedRatio = 0.0;
    double predictedRake = 0.0;
    double ratioResidual = 0.0;
    double rakeResidual = 0.0;
    std::optional<double> ratioNormalised;
    std::optional<double> rakeNormalised;
    bool flagged = false;  // a divided residual exceeds 3
};

struct FitQuality {
    std::optional<double> chiSquare;  // sum of the squared divided residuals
    int degreesOfFreedom = 0;         // 2N - 5
    double rmsEquationResidual = 0.0; // of the 2N fit equations
};

// The range [low, high] of a value.
struct Interval {
    double low = 0.0;
    double high = 0.0;
};

// The shape values whose spread the error estimates report.
struct ShapeIntervals {
    std::optional<Interval> rxy;
    std::optional<Interval> ryz;
    std::optional<Interval> flinnK;
    std::optional<Interval> lode;
    std::optional<Interval> octahedralShearStrain;
    std::optional<Interval> jelinekP;
};

// The error propagation of sectfit (its trials), also as lines and shapes.
struct TrialErrors {
    std::array<double, 5> errorPlus{};   // as sectfit reports them
    std::array<double, 5> errorMinus{};
    std::array<double, 3> largestAxisAngle{};  // X, Y, Z: degrees between a trial's axis and the fitted one
    ShapeIntervals shapeRanges;
};

// Monte Carlo confidence: the fraction `confidence` of the samples lies
// within each cone (half-angle in degrees around the fitted axis) and
// within each central interval.
struct MonteCarloErrors {
    std::size_t samples = 0;
    std::uint64_t seed = 0;
    double confidence = 0.0;
    std::optional<double> attitudeError;      // degrees, when the planes were moved too
    std::array<double, 3> cones{};            // X, Y, Z
    ShapeIntervals intervals;
    std::size_t notEllipsoid = 0;             // samples whose fit was not an ellipsoid
};

using ErrorEstimate = std::variant<std::monostate, TrialErrors, MonteCarloErrors>;

// sectfit's own values, for comparison with its report.
struct LegacyValues {
    std::array<double, 3> relativeLengths{};
    std::array<Vector3, 3> directionCosines{};  // row k: axis k, east, north, vertical
    double strike = 0.0;
    double dip = 0.0;
    double rake = 0.0;
    std::array<double, 5> errorPlus{};
    std::array<double, 5> errorMinus{};
};

enum class Status {
    analysed,      // an ellipsoid, with all values
    notEllipsoid,  // the fitted form is not positive definite: no shape, no misfit
    notAnalysed,   // too few sections, a ratio of 0, ...: `reason` says why
};

struct DataSetResult {
    InputDataSet input;
    Status status = Status::notAnalysed;
    std::string reason;
    std::array<PrincipalAxis, 3> axes{};  // X >= Y >= Z
    PlaneAttitude principalPlane;         // holds X and Y, pole Z
    double rake = 0.0;                    // of X within the principal plane
    Shape shape;
    std::vector<SectionMisfit> misfit;    // one per section
    FitQuality fit;
    ErrorEstimate errors;
    LegacyValues legacy;
    std::array<double, 6> tensor{};       // Q11, Q22, Q33, 2Q12, 2Q13, 2Q23 as sectfit fits them
};

}  // namespace strain
