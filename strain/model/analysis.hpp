// The analysis of one data set: the maximum-likelihood fit or sectfit's fit
// (through the same core and with the same doubles), sectfit's values in
// either case, and what geologists read from the fit: the principal
// stretches X >= Y >= Z at constant volume with their attitudes, the
// principal plane and the rake of X within it, the shape, and the misfit of
// every section with chi-square and its probability. The error methods
// (strain/estimates/) add their estimates to the result.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "strain/model/core_fit.hpp"
#include "strain/model/results.hpp"

namespace strain {

// A divided residual above this flags its section.
inline constexpr double flagLimit = 3.0;

// How a data set is fitted.
struct FitSettings {
    FitMethod method = FitMethod::maximumLikelihood;
    DefaultErrors defaults;
};

// Analyses one data set of any number of sections, with sectfit's doubles
// where it has 20 or fewer. A data set with a read error, fewer than 3
// sections, a ratio of 0, or planes that do not determine sectfit's fit is
// not analysed; `reason` says why. `path` chooses how sectfit's fit is
// computed (the same doubles either way).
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
