// The analysis of one data set: the maximum-likelihood fit or sectfit's fit
// (through the same core and with the same doubles), sectfit's values in
// either case, and what geologists read from the fit: the principal
// stretches X >= Y >= Z at constant volume with their attitudes, the
// principal plane and the rake of X within it, the shape, and the misfit of
// every section with chi-square and its probability. The error methods
// (strain/estimates/) add their estimates to the result.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "strain/model/core_fit.hpp"
#include "strain/model/results.hpp"

namespace strain {

struct ReadResult;

// A divided residual above this flags its section.
inline constexpr double flagLimit = 3.0;

// How a data set is fitted.
struct FitSettings {
    FitMethod method = FitMethod::maximumLikelihood;
    DefaultErrors defaults;
};

// Analyses one data set of any number of sections, with sectfit's doubles
// where it has 20 or fewer. A data set with a read error, fewer than 3
// sections, or a ratio of 0, or planes that do not determine sectfit's fit
// is not analysed; one whose sections do not determine an ellipsoid (the
// errors of geometryProblems) is underdetermined; `reason` says why. The
// result's warnings are the data set's own, from its reader and from
// geometryProblems. `path` chooses how sectfit's fit is computed (the same
// doubles either way).
[[nodiscard]] DataSetResult analyseDataSet(const InputDataSet& dataSet, const FitSettings& settings = {},
                                           FitPath path = FitPath::banded);

// The ellipsoid x'Qx = 1 of an analysed result's axes at constant volume.
[[nodiscard]] Matrix3x3 reportedQuadric(const DataSetResult& result);

// The misfit of every section to the ellipsoid x'Qx = 1 (Q positive
// definite, any scale) and, when every section states its errors,
// chi-square (2N - 5 degrees of freedom) with its probability.
struct Misfit {
    std::vector<SectionMisfit> sections;
    bool errorsStated = false;
    std::optional<double> chiSquare;
    std::optional<double> pValue;
};
[[nodiscard]] Misfit misfitOf(std::span<const Section> sections, const Matrix3x3& quadric,
                              const DefaultErrors& defaults);

// The results of one file as the reports list them, in its order: each
// data set's result with the warnings of the file as a whole added to its
// own; for a file of which no data set could be read, one result of status
// unreadable whose reason says why.
[[nodiscard]] std::vector<DataSetResult> fileResults(const ReadResult& read, std::vector<DataSetResult> results);

// fileResults in parts, for a run that reports data sets as they are done:
// the warnings of the file as a whole; a result with them added to its own
// in line order; the record of a file of which no data set could be read,
// or none.
[[nodiscard]] std::vector<Problem> fileWarnings(const ReadResult& read);
[[nodiscard]] DataSetResult withFileWarnings(DataSetResult result, const std::vector<Problem>& warnings);
[[nodiscard]] std::optional<DataSetResult> unreadableRecord(const ReadResult& read);

// Two sections lie on one plane when their poles agree as axes (either
// sense) to within attitudeTolerance: the same plane measured twice, which
// adds no orientation to the fit.
//
// The sections (indices from 0, in order) grouped by the plane they lie
// on, one group per distinct plane, in the order of their first sections.
[[nodiscard]] std::vector<std::vector<std::size_t>> planeGroups(std::span<const Section> sections);

// Indices from 0 as numbers from 1 in words: "1", "1 and 3", "1, 3 and 4".
[[nodiscard]] std::string numberList(const std::vector<std::size_t>& indices);

// The fit's equations are numerically rank-deficient when their smallest
// singular value is at most this fraction of the largest. Data written to
// six decimals, read with the fit's single-precision degree factor, perturb
// the equations by about 1e-8 of their size: three vertical planes whose
// long and short axes all lie on one cone, exactly degenerate, leave 1.8e-9;
// below 1e-7 that rounding alone moves the solution along its weakest
// direction by more than a tenth. Three random planes leave 1.7e-5 at the
// least (400 data sets).
inline constexpr double rankTolerance = 1e-7;

// What the planes of a data set's sections say about it: an error when
// they hold fewer than three distinct planes or the fit's equations are
// rank-deficient (the data set is underdetermined), else a warning for
// each plane that more than one section lies on, at the line of its second
// section; the errors at the data set's line; in line order. `path` as
// for analyseDataSet.
[[nodiscard]] std::vector<Problem> geometryProblems(const InputDataSet& dataSet, FitPath path = FitPath::banded);

// The parts of the analysis, for whoever works from a fit of their own.

// The principal axes X >= Y >= Z from sectfit's relative lengths and
// direction cosines (any order, any sense), normalised to X Y Z = 1; each
// as a line pointing down.
[[nodiscard]] std::array<PrincipalAxis, 3> strainAxes(const std::array<double, 3>& relativeLengths,
                                                      const std::array<Vector3, 3>& directions);

// Two stretches whose ratio differs from 1 by less than this are equal.
// Data of six decimals resolve the ratios of a fitted ellipsoid to about
// 1e-6: the fitted Ryz of prolate and Rxy of oblate spheroids cut to six
// decimals differ from 1 by at most 8.4e-7 (2016 cuts of seven spheroids in
// 144 attitudes), and a k or a Lode parameter from a smaller difference
// would be that rounding, not a shape.
inline constexpr double resolvableRatio = 1e-5;

// The shape of the ellipsoid of stretches x >= y >= z: k is empty when
// Ryz - 1 is below resolvableRatio, the Lode parameter when Rxz - 1 is.
[[nodiscard]] Shape shapeOf(double x, double y, double z);

// The values of a shape that have intervals, in the order of
// shapeValueNames; empty where without meaning.
[[nodiscard]] std::array<std::optional<double>, shapeValueNames.size()> shapeValues(const Shape& shape);

// Whether x'Qx = 1 is an ellipsoid: Q is positive definite, which is tested
// along its eigenvectors `directions`.
[[nodiscard]] bool isEllipsoid(const Matrix3x3& q, const std::array<Vector3, 3>& directions);

}  // namespace strain
