// What strain reports for one data set: the values as read, the fitted
// ellipsoid in the conventions of geologists, its shape, how well each
// section fits, and the estimate of the error method asked for. The fit,
// the error methods, the report formats (text, CSV, JSON) and the plots all
// share these types.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/measured_section.hpp"
#include "strain/model/confidence.hpp"
#include "strain/model/geometry.hpp"
#include "strain/model/names.hpp"
#include "strain/model/problem.hpp"

namespace strain {

// One measured section; angles in degrees.
using Section = core::MeasuredSection;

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

// A value without meaning (k when Ryz - 1, the Lode parameter when Rxz - 1 is
// below resolvableRatio of analysis.hpp)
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

// How the reported ellipsoid is fitted: the ellipsoid of least chi-square
// (strain/model/likelihood_fit.hpp), or sectfit's fit.
enum class FitMethod {
    maximumLikelihood,
    legacy,
};

// As --method takes them.
inline constexpr std::array<Named<FitMethod>, 2> fitMethodNames{
    {{"maximum-likelihood", FitMethod::maximumLikelihood}, {"legacy", FitMethod::legacy}}};

// The standard errors taken for a ratio or a rake whose stated error is 0
// (or not above 0): the ratio's as a fraction of the ratio, as strain cut
// --noise states it, the rake's in degrees.
struct DefaultErrors {
    double ratioFraction = 0.05;
    double rakeDegrees = 5.0;
};

// The fitted ellipsoid's central section on one section's plane, and the
// residuals measured - predicted (the rake residual in (-90, 90]). The
// difference of the log-shapes ln R (cos 2 rake, sin 2 rake) split along
// the measured ellipse's axes (the ratio part) and across them (the rake
// part), each divided by its standard error: given where the section
// states both its errors. Flagged when either part exceeds 3 in size;
// empty where a section of the data set states no error.
struct SectionMisfit {
    double predictedRatio = 0.0;
    double predictedRake = 0.0;
    double ratioResidual = 0.0;
    double rakeResidual = 0.0;
    std::optional<double> ratioNormalised;
    std::optional<double> rakeNormalised;
    std::optional<bool> flagged;
};

struct FitQuality {
    FitMethod method = FitMethod::maximumLikelihood;
    DefaultErrors defaults;              // taken for the errors not stated
    bool errorsStated = false;           // every section states both its errors
    std::optional<double> chiSquare;     // sum of the squared divided parts, when errorsStated
    int degreesOfFreedom = 0;            // 2N - 5
    std::optional<double> pValue;        // P(chi-square of the degrees of freedom >= chiSquare)
    std::optional<int> iterations;       // of the maximum-likelihood fit
    double rmsEquationResidual = 0.0;    // of the 2N equations of sectfit's fit
};

// sectfit's own values, for comparison with its report.
struct LegacyValues {
    std::array<double, 3> relativeLengths{};
    std::array<Vector3, 3> directionCosines{};  // row k: axis k, east, north, vertical
    double strike = 0.0;
    double dip = 0.0;
    double rake = 0.0;
    // sectfit's error ranges: 0 unless the trials of its error propagation
    // were run (SectfitErrorRanges).
    std::array<double, 5> errorPlus{};
    std::array<double, 5> errorMinus{};
};

// The error ranges of sectfit's five results (the lengths of axes 1 and 2,
// the strike, dip and rake of the principal plane) as its report gives
// them: the largest and the smallest difference of a trial's value from
// the fitted one, bounded by 0 on their side.
struct SectfitErrorRanges {
    std::array<double, 5> errorPlus{};
    std::array<double, 5> errorMinus{};
};

enum class Status {
    analysed,         // an ellipsoid, with all values
    notEllipsoid,     // the fitted form is not positive definite: no shape, no misfit
    notConverged,     // the maximum-likelihood fit did not converge: `reason` says why; no shape, no misfit
    notAnalysed,      // too few sections, a ratio of 0, ...: `reason` says why
    underdetermined,  // fewer than 3 distinct planes, or rank-deficient equations: no fit
    unreadable,       // the record of a file of which no data set could be read: `reason` says why
};

// Whether a result holds sectfit's fit (an ellipsoid or not): the fit's
// quality, sectfit's values and the tensor.
[[nodiscard]] constexpr bool hasFit(Status status) {
    return status == Status::analysed || status == Status::notEllipsoid || status == Status::notConverged;
}

struct DataSetResult {
    InputDataSet input;               // of an unreadable file: only its name and the line where it stopped
    Status status = Status::notAnalysed;
    std::string reason;
    std::vector<Problem> warnings;    // of its file, its own and its analysis', in line order
    std::array<PrincipalAxis, 3> axes{};  // X >= Y >= Z
    PlaneAttitude principalPlane;         // holds X and Y, pole Z
    double rake = 0.0;                    // of X within the principal plane
    Shape shape;
    std::vector<SectionMisfit> misfit;    // one per section
    FitQuality fit;
    std::optional<ErrorEstimate> errors;  // of the error method of the run, if any
    LegacyValues legacy;
    std::array<double, 6> tensor{};       // Q11, Q22, Q33, 2Q12, 2Q13, 2Q23 as sectfit fits them
};

}  // namespace strain
