// Every call of strain into the analysis core, on the sections of one data
// set: the fit as sectfit makes it, the residuals of its equations, the
// trials of its error propagation, and the fast fit of the axes alone. No
// type of the core but its pool shows here.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "strain/model/geometry.hpp"
#include "strain/model/results.hpp"

namespace core {
class WorkPool;
}

namespace strain {

// How the fit and its axes are computed: the same doubles either way. The
// banded way decides the thresholds of the decompositions mostly without
// logarithms and forms no solution matrix, some eight times faster; the
// step-by-step way is sectfit's own, kept to show the two agree.
enum class FitPath { banded, stepByStep };

// The fitted quadric and sectfit's values of it (error ranges 0), and the
// singular values of its equations (equationSingularValues) from the same
// decomposition.
struct SectfitFit {
    std::array<double, 6> tensor{};  // Q11, Q22, Q33, 2Q12, 2Q13, 2Q23
    LegacyValues legacy;
    std::array<double, 6> singularValues{};
};
[[nodiscard]] SectfitFit sectfitFit(std::span<const Section> sections, FitPath path = FitPath::banded);

// The matrix Q of x'Qx = 1 from the six coefficients Q11, Q22, Q33, 2Q12,
// 2Q13, 2Q23: the core's quadricMatrix, by rows.
[[nodiscard]] Matrix3x3 quadricOf(const std::array<double, 6>& tensor);

// The singular values of the fit's 2N x 6 equations, largest first: how
// well the sections determine the six coefficients. The same doubles by
// either path (the banded one forms no solution matrix).
[[nodiscard]] std::array<double, 6> equationSingularValues(std::span<const Section> sections,
                                                           FitPath path = FitPath::banded);

// The residuals 1 - a'tensor of the fit's 2N equations, in the fit's order.
[[nodiscard]] std::vector<double> equationResiduals(std::span<const Section> sections,
                                                    const std::array<double, 6>& tensor);

// The axes of one trial: relative lengths and direction cosines (row k:
// axis k), as sectfit's values are given.
struct TrialAxes {
    std::array<double, 3> relativeLengths{};
    std::array<Vector3, 3> directionCosines{};
};

// sectfit's error propagation of the fit of `sections`: its trials shared
// among the pool's workers, visit(worker, axes) shown the axes of every
// trial with a defined result (worker names the pool's thread, so that a
// caller keeps one state per worker). The same ranges, bit for bit, for any
// number of workers.
using TrialVisit = std::function<void(std::size_t worker, const TrialAxes& axes)>;
// The most sections whose trials the core numbers (16383: 8 N^2 trials).
[[nodiscard]] std::size_t mostTrialSections();
[[nodiscard]] SectfitErrorRanges sectfitTrials(std::span<const Section> sections, core::WorkPool& pool,
                                               const TrialVisit& visit);

// The fitted tensor and the axes of its quadric, bit for bit those of
// sectfitFit, without the rest of sectfit's values.
struct FastFit {
    std::array<double, 6> tensor{};
    TrialAxes axes;
};
[[nodiscard]] FastFit fastFit(std::span<const Section> sections);

}  // namespace strain
