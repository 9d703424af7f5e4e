#include "strain/model/analysis.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/angles.hpp"
#include "strain/model/core_fit.hpp"
#include "strain/model/input.hpp"

namespace strain {

namespace {

bool allFinite(const auto& values) {
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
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
    for (std::size_t i = 0; i < n; ++i) {
        if (set.sections[i].eRatio == 0.0) return fmt::format("section {} has a ratio of 0", i + 1);
    }
    return {};
}

}  // namespace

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
    if (s.ryz - 1.0 >= resolvableRatio) {
        const double k = (s.rxy - 1.0) / (s.ryz - 1.0);
        if (std::isfinite(k)) s.flinnK = k;
    }
    if (s.rxz - 1.0 >= resolvableRatio) {
        const double nu = (2.0 * ey - ex - ez) / (ex - ez);
        if (std::isfinite(nu)) s.lode = nu;
    }
    s.octahedralShearStrain =
        std::sqrt((ex - ey) * (ex - ey) + (ey - ez) * (ey - ez) + (ez - ex) * (ez - ex)) / std::sqrt(3.0);
    s.jelinekP = std::exp(std::sqrt(2.0 * (ex * ex + ey * ey + ez * ez)));
    return s;
}

DataSetResult analyseDataSet(const InputDataSet& dataSet, FitPath path) {
    DataSetResult result;
    result.input = dataSet;
    result.reason = notAnalysedReason(dataSet);
    if (!result.reason.empty()) {
        result.status = Status::notAnalysed;
        return result;
    }
    const std::vector<Section>& sections = dataSet.sections;
    const SectfitFit fitted = sectfitFit(sections, path);
    if (!allFinite(fitted.tensor)) {
        result.status = Status::notAnalysed;
        result.reason = "the fit has no finite solution: the planes do not determine an ellipsoid";
        return result;
    }
    result.tensor = fitted.tensor;
    result.legacy = fitted.legacy;

    const std::vector<double> residuals = equationResiduals(sections, fitted.tensor);
    const double squares = std::inner_product(residuals.begin(), residuals.end(), residuals.begin(), 0.0);
    result.fit.rmsEquationResidual = std::sqrt(squares / static_cast<double>(residuals.size()));
    result.fit.degreesOfFreedom = 2 * static_cast<int>(sections.size()) - 5;

    const Matrix3x3 q = quadricOf(fitted.tensor);
    const LegacyValues& legacy = result.legacy;
    const bool finiteAxes = allFinite(legacy.relativeLengths) &&
                            std::all_of(legacy.directionCosines.begin(), legacy.directionCosines.end(),
                                        [](const Vector3& v) { return allFinite(v); });
    if (!finiteAxes || !isEllipsoid(q, legacy.directionCosines)) {
        result.status = Status::notEllipsoid;
        result.reason = "the fitted quadric is not positive definite";
        return result;
    }
    result.status = Status::analysed;

    result.axes = strainAxes(legacy.relativeLengths, legacy.directionCosines);
    result.principalPlane = planeAttitude(result.axes[2].cosines);
    result.rake = rakeInPlane(result.axes[0].cosines, result.principalPlane.dip, result.principalPlane.dipDirection);
    result.shape = shapeOf(result.axes[0].length, result.axes[1].length, result.axes[2].length);

    double chiSquare = 0.0;
    bool anyDivided = false;
    for (const Section& s : sections) {
        const CentralSection predicted = centralSection(q, s.dip, s.dipDirection);
        SectionMisfit m;
        m.predictedRatio = predicted.ratio;
        m.predictedRake = predicted.rake;
        m.ratioResidual = s.eRatio - predicted.ratio;
        m.rakeResidual = core::axialDifference(s.rake - predicted.rake);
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
    return result;
}

}  // namespace strain
