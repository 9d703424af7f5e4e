// The analysis of one data set: sectfit's fit, through the same core and
// with the same doubles, and what geologists read from it today: the
// principal stretches X >= Y >= Z at constant volume with their attitudes,
// the principal plane and the rake of X within it, the shape, and the
// misfit of every section. The error methods (strain/estimates/) add their
// estimates to the result.
#pragma once

#include <array>

#include "strain/model/core_fit.hpp"
#include "strain/model/results.hpp"

namespace strain {

// A divided residual above this flags its section.
inline constexpr double flagLimit = 3.0;

// Analyses one data set of any number of sections, with sectfit's doubles
// where it has 20 or fewer. A data set with a read error, fewer than 3
// sections, or a ratio of 0 is not analysed; `reason` says why. `path`
// chooses how the fit is computed (the same doubles either way).
[[nodiscard]] DataSetResult analyseDataSet(const InputDataSet& dataSet, FitPath path = FitPath::banded);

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

// Whether x'Qx = 1 is an ellipsoid: Q is positive definite, which is tested
// along its eigenvectors `directions`.
[[nodiscard]] bool isEllipsoid(const Matrix3x3& q, const std::array<Vector3, 3>& directions);

}  // namespace strain
