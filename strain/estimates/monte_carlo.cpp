#include "strain/estimates/monte_carlo.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/analysis.hpp"
#include "core/work_pool.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/measurement_noise.hpp"
#include "strain/model/random.hpp"

namespace strain {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Ranks are fractions of the sample count rounded to whole numbers; this
// margin keeps the rounding of the product from moving them by one
// (0.95 * 1000 is rank 950, 0.025 * 1000 is 25).
constexpr double roundingMargin = 1e-9;

// The drawn measurements of one sample, as the fit takes them.
core::DynamicSections drawnSections(const std::vector<Section>& sections, const MonteCarloOptions& options,
                                    std::uint64_t dataSet, std::uint64_t sample) {
    RandomStream random(streamSeed(options.seed, dataSet, sample));
    core::DynamicSections drawn;
    for (Section s : sections) {
        s.eRatio = drawRatio(random, s.eRatio, s.ratioError);
        s.rake = drawRake(random, s.rake, s.rakeError);
        if (options.attitudeError) {
            const PlaneAttitude moved = movePole(random, {0.0, s.dipDirection, s.dip}, *options.attitudeError);
            s.dip = moved.dip;
            s.dipDirection = moved.dipDirection;
        }
        drawn.add(s);
    }
    return drawn;
}

// The central interval of a shape value over the samples that define it:
// as many values left out below it as above it, together at most the
// fraction 1 - confidence.
std::optional<Interval> centralInterval(std::vector<double>& values, double confidence) {
    std::erase_if(values, [](double v) { return !std::isfinite(v); });
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    const auto out = static_cast<std::size_t>(std::floor((1.0 - confidence) / 2.0 * n + roundingMargin * n));
    return Interval{values[out], values[values.size() - 1 - out]};
}

}  // namespace

MonteCarloSample fitSample(const std::vector<Section>& sections, const MonteCarloOptions& options,
                           std::uint64_t dataSet, std::uint64_t sample) {
    // The fit and its axes as analyseDataSet takes them, bit for bit.
    const core::FittedAxes fit = core::fitAxesFast(drawnSections(sections, options, dataSet, sample));
    const core::Axes& principal = fit.axes;
    std::array<Vector3, 3> directions{};
    for (std::size_t k = 0; k < 3; ++k) {
        directions[k] = principal.directionCosine.row(static_cast<int>(k));
    }
    MonteCarloSample result;
    if (!isEllipsoid(quadricOf(fit.tensor), directions)) {
        return result;
    }
    const std::array<PrincipalAxis, 3> axes = strainAxes(principal.axisLength, directions);
    result.ellipsoid = true;
    for (std::size_t k = 0; k < 3; ++k) {
        result.axes[k] = axes[k].cosines;
    }
    result.shape = shapeOf(axes[0].length, axes[1].length, axes[2].length);
    return result;
}

double quantile(std::vector<double>& values, double p) {
    if (values.empty()) {
        return notANumber;
    }
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    const double rank = std::ceil(p * n - roundingMargin * n);
    const auto index = static_cast<std::size_t>(std::clamp(rank, 1.0, n)) - 1;
    return values[index];
}

MonteCarloErrors monteCarloErrors(const std::vector<Section>& sections, const std::array<Vector3, 3>& fitted,
                                  const MonteCarloOptions& options, std::uint64_t dataSet,
                                  core::WorkPool& pool) {
    std::vector<MonteCarloSample> samples(options.samples);
    pool.forEach(samples.size(), [&](std::size_t i, std::size_t /*worker*/) {
        samples[i] = fitSample(sections, options, dataSet, i);
    });

    MonteCarloErrors errors;
    errors.samples = options.samples;
    errors.seed = options.seed;
    errors.confidence = options.confidence;
    errors.attitudeError = options.attitudeError;

    std::array<std::vector<double>, 3> angles;
    std::array<std::vector<double>, 6> shapes;
    for (const MonteCarloSample& s : samples) {
        if (!s.ellipsoid) {
            ++errors.notEllipsoid;
            continue;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            angles[k].push_back(angleBetweenLines(s.axes[k], fitted[k]));
        }
        const Shape& h = s.shape;
        const double values[] = {h.rxy, h.ryz, h.flinnK.value_or(notANumber), h.lode.value_or(notANumber),
                                 h.octahedralShearStrain, h.jelinekP};
        for (std::size_t v = 0; v < shapes.size(); ++v) {
            shapes[v].push_back(values[v]);
        }
    }
    for (std::size_t k = 0; k < 3; ++k) {
        errors.cones[k] = quantile(angles[k], options.confidence);
    }
    ShapeIntervals& i = errors.intervals;
    i.rxy = centralInterval(shapes[0], options.confidence);
    i.ryz = centralInterval(shapes[1], options.confidence);
    i.flinnK = centralInterval(shapes[2], options.confidence);
    i.lode = centralInterval(shapes[3], options.confidence);
    i.octahedralShearStrain = centralInterval(shapes[4], options.confidence);
    i.jelinekP = centralInterval(shapes[5], options.confidence);
    return errors;
}

MonteCarloErrors monteCarloErrors(const DataSetResult& result, const MonteCarloOptions& options,
                                  core::WorkPool& pool) {
    const std::array<Vector3, 3> fitted{result.axes[0].cosines, result.axes[1].cosines, result.axes[2].cosines};
    return monteCarloErrors(result.input.sections, fitted, options, static_cast<std::uint64_t>(result.input.set),
                            pool);
}

}  // namespace strain
