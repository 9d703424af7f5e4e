#include "strain/model/analysis.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "core/analysis.hpp"
#include "core/fast_errors.hpp"
#include "core/least_squares.hpp"
#include "strain/model/input.hpp"

namespace strain {

namespace {

// ---------------------------------------------------------------------------
// Every call into the analysis core is in this section: its instance that
// holds any number of sections, which gives sectfit's doubles.

using CoreSections = core::DynamicSections;
using CoreFit = core::EllipsoidFit<core::dynamicCapacity>;

std::array<Vector3, 3> rows(const core::Matrix3& m) { return {m.row(0), m.row(1), m.row(2)}; }

LegacyValues legacyValues(const CoreFit& fit) {
    LegacyValues legacy;
    legacy.relativeLengths = fit.axes.axisLength;
    legacy.directionCosines = rows(fit.axes.directionCosine);
    legacy.strike = fit.axes.strike;
    legacy.dip = fit.axes.dip;
    legacy.rake = fit.axes.rake;
    legacy.errorPlus = fit.errors.errorPlus;
    legacy.errorMinus = fit.errors.errorMinus;
    return legacy;
}

// The residuals 1 - a'tensor of the fit's 2N equations, built as the fit
// builds them.
std::vector<double> equationResiduals(const CoreSections& sections, const core::Tensor& tensor) {
    const core::DesignMatrix<core::dynamicCapacity> design = core::fitEquations(sections);
    std::vector<double> residuals(static_cast<std::size_t>(design.rows()));
    for (int m = 0; m < design.rows(); ++m) {
        double sum = 0.0;
        for (int p = 0; p < design.cols(); ++p) sum += design(m, p) * tensor[static_cast<std::size_t>(p)];
        residuals[static_cast<std::size_t>(m)] = 1.0 - sum;
    }
    return residuals;
}

// sectfit's error ranges of the fit, its trials shared among the workers of
// `pool` (the calling thread alone when there is none); visit(worker, axes)
// sees the axes of every trial with a defined result.
core::ErrorRanges errorRanges(const CoreSections& sections, const CoreFit& fit,
                                 core::WorkPool* pool, core::TrialVisitor visit) {
    std::optional<core::WorkPool> callerAlone;
    core::WorkPool& workers = pool != nullptr ? *pool : callerAlone.emplace(1);
    return core::propagateErrorsFast(sections, fit.fit, fit.axes, workers, visit);
}

// ---------------------------------------------------------------------------

bool allFinite(const auto& values) {
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
}

// A difference of axial directions reduced to (-90, 90].
double axialDifference(double degrees) {
    double d = std::fmod(degrees, 180.0);
    if (d > 90.0) d -= 180.0;
    if (d <= -90.0) d += 180.0;
    return d;
}

std::optional<double> divided(double residual, double error) {
    if (error > 0.0) return residual / error;
    return std::nullopt;
}

std::string notAnalysedReason(const InputDataSet& set) {
    if (!set.readError.empty()) return set.readError;
    const std::size_t n = set.sections.size();
    if (n < static_cast<std::size_t>(minSections)) {
        return fmt::format("{} section{}: at least {} are needed", n, n == 1 ? "" : "s", minSections);
    }
    if (n > static_cast<std::size_t>(maxSections)) {
        return fmt::format("{} sections: at most {} can be analysed", n, maxSections);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (set.sections[i].eRatio == 0.0) return fmt::format("section {} has a ratio of 0", i + 1);
    }
    return {};
}

// Widens `range` to hold `value`.
void include(std::optional<Interval>& range, const std::optional<double>& value) {
    if (!value || !std::isfinite(*value)) return;
    if (!range) {
        range = Interval{*value, *value};
    } else {
        range->low = std::min(range->low, *value);
        range->high = std::max(range->high, *value);
    }
}

// What the trials of one worker have shown: the largest angle of each
// trial axis from the fitted one, and the range of each shape value.
struct TrialSpread {
    std::array<double, 3> largestAxisAngle{};
    ShapeIntervals shapeRanges;

    void add(const std::array<PrincipalAxis, 3>& trial, const std::array<PrincipalAxis, 3>& fitted) {
        for (std::size_t k = 0; k < 3; ++k) {
            const double angle = angleBetweenLines(trial[k].cosines, fitted[k].cosines);
            if (std::isfinite(angle)) largestAxisAngle[k] = std::max(largestAxisAngle[k], angle);
        }
        const Shape shape = shapeOf(trial[0].length, trial[1].length, trial[2].length);
        include(shapeRanges.rxy, shape.rxy);
        include(shapeRanges.ryz, shape.ryz);
        include(shapeRanges.flinnK, shape.flinnK);
        include(shapeRanges.lode, shape.lode);
        include(shapeRanges.octahedralShearStrain, shape.octahedralShearStrain);
        include(shapeRanges.jelinekP, shape.jelinekP);
    }

    // Minima and maxima: the same whatever the order of the merges.
    void merge(const TrialSpread& other) {
        for (std::size_t k = 0; k < 3; ++k) largestAxisAngle[k] = std::max(largestAxisAngle[k], other.largestAxisAngle[k]);
        const auto both = [](std::optional<Interval>& range, const std::optional<Interval>& more) {
            if (more) {
                include(range, more->low);
                include(range, more->high);
            }
        };
        both(shapeRanges.rxy, other.shapeRanges.rxy);
        both(shapeRanges.ryz, other.shapeRanges.ryz);
        both(shapeRanges.flinnK, other.shapeRanges.flinnK);
        both(shapeRanges.lode, other.shapeRanges.lode);
        both(shapeRanges.octahedralShearStrain, other.shapeRanges.octahedralShearStrain);
        both(shapeRanges.jelinekP, other.shapeRanges.jelinekP);
    }
};

}  // namespace

Matrix3x3 quadricOf(const std::array<double, 6>& t) {
    return {{{t[0], t[3] / 2.0, t[4] / 2.0}, {t[3] / 2.0, t[1], t[5] / 2.0}, {t[4] / 2.0, t[5] / 2.0, t[2]}}};
}

bool isEllipsoid(const Matrix3x3& q, const std::array<Vector3, 3>& directions) {
    return std::all_of(directions.begin(), directions.end(), [&q](const Vector3& v) {
        const double w = dot(v, {dot(q[0], v), dot(q[1], v), dot(q[2], v)});
        return std::isfinite(w) && w > 0.0;
    });
}

std::array<PrincipalAxis, 3> strainAxes(const std::array<double, 3>& lengths, const std::array<Vector3, 3>& directions) {
    std::array<std::size_t, 3> order{0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&lengths](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
    const double scale = std::cbrt(lengths[0] * lengths[1] * lengths[2]);
    std::array<PrincipalAxis, 3> axes{};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t j = order[k];
        axes[k].length = lengths[j] / scale;
        axes[k].cosines = downwardSense(directions[j]);
        axes[k].line = lineAttitude(directions[j]);
    }
    return axes;
}

Shape shapeOf(double x, double y, double z) {
    Shape s;
    s.rxy = x / y;
    s.ryz = y / z;
    s.rxz = x / z;
    const double ex = std::log(x);
    const double ey = std::log(y);
    const double ez = std::log(z);
    // Stretches that agree to nine digits are equal: a fitted sphere or
    // spheroid differs from one by the rounding of the fit (about 1e-13),
    // and k or Lode of that difference would be noise, not a shape.
    constexpr double equalStretches = 1e-9;
    if (ey - ez > equalStretches) {
        const double k = (s.rxy - 1.0) / (s.ryz - 1.0);
        if (std::isfinite(k)) s.flinnK = k;
    }
    if (ex - ez > equalStretches) {
        const double nu = (2.0 * ey - ex - ez) / (ex - ez);
        if (std::isfinite(nu)) s.lode = nu;
    }
    s.octahedralShearStrain =
        std::sqrt((ex - ey) * (ex - ey) + (ey - ez) * (ey - ez) + (ez - ex) * (ez - ex)) / std::sqrt(3.0);
    s.jelinekP = std::exp(std::sqrt(2.0 * (ex * ex + ey * ey + ez * ez)));
    return s;
}

DataSetResult analyseDataSet(const InputDataSet& dataSet, const AnalysisOptions& options) {
    DataSetResult result;
    result.input = dataSet;
    result.reason = notAnalysedReason(dataSet);
    if (!result.reason.empty()) {
        result.status = Status::notAnalysed;
        return result;
    }
    const CoreSections sections(dataSet.sections);
    const bool trials = options.errors == ErrorMethod::trials;
    CoreFit core = core::analyseDataSet(sections, false);
    if (!allFinite(core.fit.tensor)) {
        result.status = Status::notAnalysed;
        result.reason = "the fit has no finite solution: the planes do not determine an ellipsoid";
        return result;
    }
    result.tensor = core.fit.tensor;
    result.legacy = legacyValues(core);

    const std::vector<double> residuals = equationResiduals(sections, core.fit.tensor);
    const double squares = std::inner_product(residuals.begin(), residuals.end(), residuals.begin(), 0.0);
    result.fit.rmsEquationResidual = std::sqrt(squares / static_cast<double>(residuals.size()));
    result.fit.degreesOfFreedom = 2 * sections.size() - 5;

    const Matrix3x3 q = quadricOf(core.fit.tensor);
    const LegacyValues legacy = result.legacy;
    const bool finiteAxes = allFinite(legacy.relativeLengths) &&
                            std::all_of(legacy.directionCosines.begin(), legacy.directionCosines.end(),
                                        [](const Vector3& v) { return allFinite(v); });
    if (!finiteAxes || !isEllipsoid(q, legacy.directionCosines)) {
        result.status = Status::notEllipsoid;
        result.reason = "the fitted quadric is not positive definite";
        if (trials) {
            // sectfit reports the ranges all the same.
            core.errors = errorRanges(sections, core, options.pool, [](std::size_t, const core::Axes&) {});
            result.legacy = legacyValues(core);
        }
        return result;
    }
    result.status = Status::analysed;

    result.axes = strainAxes(legacy.relativeLengths, legacy.directionCosines);
    result.principalPlane = planeAttitude(result.axes[2].cosines);
    result.rake = rakeInPlane(result.axes[0].cosines, result.principalPlane.dip, result.principalPlane.dipDirection);
    result.shape = shapeOf(result.axes[0].length, result.axes[1].length, result.axes[2].length);

    double chiSquare = 0.0;
    bool anyDivided = false;
    for (const Section& s : dataSet.sections) {
        const CentralSection predicted = centralSection(q, s.dip, s.dipDirection);
        SectionMisfit m;
        m.predictedRatio = predicted.ratio;
        m.predictedRake = predicted.rake;
        m.ratioResidual = s.eRatio - predicted.ratio;
        m.rakeResidual = axialDifference(s.rake - predicted.rake);
        m.ratioNormalised = divided(m.ratioResidual, s.ratioError);
        m.rakeNormalised = divided(m.rakeResidual, s.rakeError);
        for (const std::optional<double>& d : {m.ratioNormalised, m.rakeNormalised}) {
            if (d) {
                chiSquare += *d * *d;
                anyDivided = true;
                m.flagged = m.flagged || std::fabs(*d) > flagLimit;
            }
        }
        result.misfit.push_back(m);
    }
    if (anyDivided) result.fit.chiSquare = chiSquare;

    if (trials) {
        std::vector<TrialSpread> spread(options.pool != nullptr ? options.pool->size() : 1);
        core.errors = errorRanges(sections, core, options.pool, [&](std::size_t worker, const core::Axes& trial) {
            spread[worker].add(strainAxes(trial.axisLength, rows(trial.directionCosine)), result.axes);
        });
        result.legacy = legacyValues(core);
        for (std::size_t w = 1; w < spread.size(); ++w) spread[0].merge(spread[w]);
        TrialErrors errors;
        errors.errorPlus = core.errors.errorPlus;
        errors.errorMinus = core.errors.errorMinus;
        errors.largestAxisAngle = spread[0].largestAxisAngle;
        errors.shapeRanges = spread[0].shapeRanges;
        result.errors = errors;
    }
    return result;
}

}  // namespace strain
