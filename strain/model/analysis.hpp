// The analysis of one data set: sectfit's fit, through the same core and
// with the same doubles, and what geologists read from it today: the
// principal stretches X >= Y >= Z at constant volume with their attitudes,
// the principal plane and the rake of X within it, the shape, the misfit of
// every section and the error estimates asked for.
#pragma once

#include <array>
#include <optional>

#include "core/work_pool.hpp"
#include "strain/estimates/monte_carlo.hpp"
#include "strain/model/results.hpp"

namespace strain {

// How the errors of the measurements are carried into the results.
enum class ErrorMethod {
    none,
    trials,      // sectfit's error propagation: each rake and ratio moved by its error
    monteCarlo,  // the measurements drawn from their errors and fitted afresh (monteCarloErrors)
};

struct AnalysisOptions {
    AnalysisOptions() = default;
    // The options of a method with the defaults of its settings.
    AnalysisOptions(ErrorMethod method) : errors(method) {}  // NOLINT(google-explicit-constructor)

    ErrorMethod errors = ErrorMethod::none;
    // The workers that share the trials of a data set; none: the calling
    // thread alone.
    core::WorkPool* pool = nullptr;
    MonteCarloOptions monteCarlo;  // for ErrorMethod::monteCarlo
};

// A divided residual above this flags its section.
inline constexpr double flagLimit = 3.0;

// Analyses one data set. A data set with a read error, fewer than 3 or more
// than 20 sections, or a ratio of 0 is not analysed; `reason` says why. The
// Monte Carlo errors, which share the samples among the workers of a pool,
// are added to the result by monteCarloErrors.
[[nodiscard]] DataSetResult analyseDataSet(const InputDataSet& dataSet, const AnalysisOptions& options);

// The parts of the analysis, for whoever works from a fit of their own.

// The principal axes X >= Y >= Z from sectfit's relative lengths and
// direction cosines (any order, any sense), normalised to X Y Z = 1; each
// as a line pointing down.
[[nodiscard]] std::array<PrincipalAxis, 3> strainAxes(const std::array<double, 3>& relativeLengths,
                                                      const std::array<Vector3, 3>& directions);

// The shape of the ellipsoid of stretches x >= y >= z.
[[nodiscard]] Shape shapeOf(double x, double y, double z);

// The matrix Q of x'Qx = 1 from the six coefficients Q11, Q22, Q33, 2Q12,
// 2Q13, 2Q23.
[[nodiscard]] Matrix3x3 quadricOf(const std::array<double, 6>& tensor);

// Whether x'Qx = 1 is an ellipsoid: Q is positive definite, which is tested
// along its eigenvectors `directions`.
[[nodiscard]] bool isEllipsoid(const Matrix3x3& q, const std::array<Vector3, 3>& directions);

}  // namespace strain
