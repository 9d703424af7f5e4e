/*
 * Estimates the errors of a fit by a parametric bootstrap: the sections that the fitted ellipsoid
 * predicts are redrawn with their measurement errors and fitted again, many times. Bootstrap
 * prepares the predictions once and makes the samples on the pool. summarise then reads cones,
 * regions and intervals off the samples that gave an ellipsoid and counts the others.
 * monteCarloEstimate puts the outcome into the common view, and MonteCarloMethod joins it to the
 * command's options and CSV columns. Each sample has its own random stream, so the result does not
 * depend on which worker makes it.
 */
#include "strain/estimates/monte_carlo.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <CLI/CLI.hpp>
#include <Eigen/Eigenvalues>
#include <fmt/core.h>

#include "core/work_pool.hpp"
#include "strain/estimates/option_checks.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/core_fit.hpp"
#include "strain/model/measurement_noise.hpp"
#include "strain/model/random.hpp"

namespace strain {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Ranks are fractions of the sample count rounded to whole numbers; this
// margin keeps the rounding of the product from moving them by one
// (0.95 * 1000 is rank 950, 0.025 * 1000 is 25).
constexpr double roundingMargin = 1e-9;

// The lower bound of each shape value, in the order of shapeValueNames,
// and whether it also has an upper one (the Lode parameter, in [-1, 1]).
struct ValueScale {
    // Read only for a value that is not bounded; atanh and tanh bring the limits -1 and 1 with
    // them.
    double floor;
    bool bounded;
};
// Matched to shapeValueNames by position alone. A name appended there without a row here still
// compiles, and its scale is then floor 0, unbounded.
constexpr std::array<ValueScale, shapeValueNames.size()> valueScales{{
    {1.0, false},   // Rxy
    {1.0, false},   // Ryz
    {1.0, false},   // Rxz
    {0.0, false},   // k
    {-1.0, true},   // Lode
    {0.0, false},   // octahedral shear strain
    {1.0, false},   // P'
}};

// A value on the scale on which its bootstrap interval is reflected, and
// back: ln(v - floor), or atanh for a value within [-1, 1].
double toScale(double v, const ValueScale& scale) {
    // A value on its limit becomes infinite and one beyond it NaN. basicInterval gives no interval
    // when that is the fitted value, and centralInterval drops it when it is a sample.
    return scale.bounded ? std::atanh(v) : std::log(v - scale.floor);
}
// For a finite t the result cannot fall below the floor or leave [-1, 1], so a reflected interval
// stays within the range of its value.
double fromScale(double t, const ValueScale& scale) {
    return scale.bounded ? std::tanh(t) : scale.floor + std::exp(t);
}

// The basic bootstrap interval of a value whose fitted value is `fitted`:
// the samples' values on its scale, t, reflected about the fitted value's,
// 2 t^ - q(1 - a/2) to 2 t^ - q(a/2), with the same ranks as the central
// interval; none without a fitted value or finite samples.
std::optional<Interval> basicInterval(std::vector<double>& values, std::optional<double> fitted,
                                      const ValueScale& scale, double confidence) {
    if (!fitted) return std::nullopt;
    const double centre = toScale(*fitted, scale);
    if (!std::isfinite(centre)) return std::nullopt;
    // Overwrites the caller's values with their scaled ones.
    for (double& v : values) v = toScale(v, scale);
    const std::optional<Interval> central = centralInterval(values, confidence);
    if (!central) return std::nullopt;
    // Reflection swaps the ends, so the samples' high end gives the low one. For Rxy fitted as 2
    // the centre is ln(2 - 1) = 0; samples from -0.5 to 0.7 on the scale give -0.7 to 0.5, which
    // is 1.50 to 2.65 as a ratio.
    return Interval{fromScale(2.0 * centre - central->high, scale), fromScale(2.0 * centre - central->low, scale)};
}

// The region around the fitted axis that holds the fraction `confidence` of
// the samples: the ellipse of their second moments about the fitted axis in
// its tangent plane, scaled to the quantile of their Mahalanobis distances.
ConfidenceRegion regionOf(const std::vector<std::array<double, 2>>& points, const Vector3& first,
                          const Vector3& second, double confidence) {
    ConfidenceRegion region;
    if (points.empty()) return region;
    Eigen::Matrix2d moments = Eigen::Matrix2d::Zero();
    for (const auto& p : points) {
        const Eigen::Vector2d v(p[0], p[1]);
        // Taken about the origin, which is the fitted axis, and not about the mean of the points,
        // so samples that lie to one side widen the region.
        moments += v * v.transpose();
    }
    moments /= static_cast<double>(points.size());
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> eigen(moments);
    // Eigen sorts the eigenvalues in increasing order, so index 1 is the larger one here and for
    // the eigenvectors below.
    const double largest = eigen.eigenvalues()(1);
    // Without any spread there is no ellipse to scale, and the region stays as constructed. The
    // negated test also catches NaN.
    if (!(largest > 0.0)) return region;
    // A spread that is (nearly) a line: the narrow direction kept apart
    // from 0 so that the distances stay finite.
    const Eigen::Vector2d lambda = eigen.eigenvalues().cwiseMax(1e-12 * largest);
    const Eigen::Matrix2d inverse =
        eigen.eigenvectors() * lambda.cwiseInverse().asDiagonal() * eigen.eigenvectors().transpose();
    std::vector<double> distances;
    distances.reserve(points.size());
    for (const auto& p : points) {
        const Eigen::Vector2d v(p[0], p[1]);
        distances.push_back(v.dot(inverse * v));
    }
    // The distances are squared, hence the roots below. With q = 4 and a larger eigenvalue of
    // 0.0004 square radians, the major semi-axis is sqrt(0.0016) = 0.04 radians, about 2.3
    // degrees.
    const double q = quantile(distances, confidence);
    constexpr double degree = 180.0 / 3.14159265358979323846;
    region.major = std::sqrt(q * lambda(1)) * degree;
    region.minor = std::sqrt(q * lambda(0)) * degree;
    const Eigen::Vector2d major = eigen.eigenvectors().col(1);
    // Carries the direction from the tangent plane back to space, which is right only if `first`
    // and `second` are the vectors that tangentCoordinates was given, in the same order.
    region.majorDirection = downwardSense({major(0) * first[0] + major(1) * second[0],
                                           major(0) * first[1] + major(1) * second[1],
                                           major(0) * first[2] + major(1) * second[2]});
    return region;
}

}  // namespace

// Places a sampled axis in the tangent plane of the fitted one, at a distance from the origin
// equal to the angle between them in radians. `axis`, `first` and `second` must be unit vectors at
// right angles. A sample 10 degrees from the axis towards `first` gives (0.1745, 0).
std::array<double, 2> tangentCoordinates(const Vector3& sample, const Vector3& axis, const Vector3& first,
                                         const Vector3& second) {
    // An axis is a line without a sense, so a sample pointing the other way is turned round first;
    // otherwise it would land nearly 180 degrees off.
    const double sense = dot(sample, axis) < 0.0 ? -1.0 : 1.0;
    const double x = sense * dot(sample, first);
    const double y = sense * dot(sample, second);
    const double across = std::hypot(x, y);
    // A sample on the axis itself has no direction in the plane, and the division below would be 0
    // by 0.
    if (!(across > 0.0)) return {0.0, 0.0};
    // atan2 stays accurate for the small angles usual here, where an arc cosine loses digits.
    const double angle = std::atan2(across, sense * dot(sample, axis));
    return {angle * x / across, angle * y / across};
}

Bootstrap::Bootstrap(const DataSetResult& fit, const MonteCarloOptions& options)
    : options_(options),
      dataSet_(static_cast<std::uint64_t>(fit.input.set)),
      method_(fit.fit.method),
      sections_(fit.input.sections),
      problem_(fit.input.sections, fit.fit.defaults) {
    const Matrix3x3 q = reportedQuadric(fit);
    const DefaultErrors& defaults = fit.fit.defaults;
    for (const Section& s : sections_) {
        // The draws are centred on what the fitted ellipsoid predicts for the plane, not on what
        // was measured there. Only the errors come from the measurement.
        const CentralSection predicted = centralSection(q, s.dip, s.dipDirection);
        // A section without an error of its own takes the default: for the ratio a fraction of the
        // predicted one, so a fraction of 0.05 on a ratio of 2 gives 0.1, and for the rake a fixed
        // number of degrees.
        drawn_.push_back({predicted.ratio, predicted.rake,
                          s.ratioError > 0.0 ? s.ratioError : defaults.ratioFraction * predicted.ratio,
                          s.rakeError > 0.0 ? s.rakeError : defaults.rakeDegrees});
    }
    Stretches fitted;
    for (std::size_t k = 0; k < 3; ++k) {
        fitted.lengths[k] = fit.axes[k].length;
        fitted.axes[k] = fit.axes[k].cosines;
    }
    // The fitted ellipsoid is where every likelihood refit starts, since the redrawn data scatter
    // about it.
    start_ = logStretchOf(fitted);
}

// Makes one sample from its number alone. `scratch` must be a copy of problem_ that no other
// thread is using; its measurements are all overwritten, so what an earlier sample left there does
// not matter.
MonteCarloSample Bootstrap::sample(std::uint64_t sample, LikelihoodProblem& scratch) const {
    // A stream for each data set and sample, so sample 17 is the same whichever worker makes it
    // and whatever was drawn before.
    RandomStream random(streamSeed(options_.seed, dataSet_, sample));
    std::vector<Section> legacySections;
    if (method_ == FitMethod::legacy) legacySections = sections_;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const Drawn& d = drawn_[i];
        // Ratio, rake and then the pole are drawn from one stream, so another order would change
        // the results of a given seed.
        const double ratio = drawRatio(random, d.ratio, d.ratioError);
        const double rake = drawRake(random, d.rake, d.rakeError);
        const int at = static_cast<int>(i);
        PlaneAttitude plane{0.0, sections_[i].dipDirection, sections_[i].dip};
        if (options_.attitudeError) plane = movePole(random, plane, *options_.attitudeError);
        if (method_ == FitMethod::legacy) {
            Section& s = legacySections[i];
            s.eRatio = ratio;
            s.rake = rake;
            s.dip = plane.dip;
            s.dipDirection = plane.dipDirection;
        } else {
            // The attitude error is set for all samples of a run or for none, so without it the
            // planes of problem_ still stand in the scratch.
            if (options_.attitudeError) scratch.place(at, plane.dip, plane.dipDirection);
            scratch.measure(at, ratio, rake);
        }
    }
    MonteCarloSample result;
    std::array<double, 3> lengths{};
    std::array<Vector3, 3> directions{};
    if (method_ == FitMethod::legacy) {
        const FastFit fit = fastFit(legacySections);
        directions = fit.axes.directionCosines;
        // Returns without setting `ellipsoid`; `converged` is not touched either, as the legacy
        // fit reports no convergence.
        if (!isEllipsoid(quadricOf(fit.tensor), directions)) return result;
        lengths = fit.axes.relativeLengths;
    } else {
        const LikelihoodFit fit = fitLikelihood(scratch, start_);
        if (fit.status != FitStatus::converged) {
            result.converged = false;
            return result;
        }
        const Stretches stretches = principalStretches(fit.logStretch);
        lengths = stretches.lengths;
        directions = stretches.axes;
    }
    const std::array<PrincipalAxis, 3> axes = strainAxes(lengths, directions);
    result.ellipsoid = true;
    for (std::size_t k = 0; k < 3; ++k) result.axes[k] = axes[k].cosines;
    result.shape = shapeOf(axes[0].length, axes[1].length, axes[2].length);
    return result;
}

std::vector<MonteCarloSample> Bootstrap::samples(core::WorkPool& pool) const {
    std::vector<MonteCarloSample> samples(options_.samples);
    // One problem for each worker, copied once and reused, which spares a copy for every sample.
    std::vector<LikelihoodProblem> scratch(pool.size(), problem_);
    // Each task writes only the element of its own number, so no lock is needed.
    pool.forEach(samples.size(), [&](std::size_t i, std::size_t worker) { samples[i] = sample(i, scratch[worker]); });
    return samples;
}

// The value at rank ceil(p n), with no interpolation; NaN for an empty list. It reorders `values`,
// which must hold no NaN because nth_element needs a consistent order.
double quantile(std::vector<double>& values, double p) {
    if (values.empty()) {
        return notANumber;
    }
    const double n = static_cast<double>(values.size());
    // With p = 0.95, 1000 values give rank 950 and 10 values give rank 10, the largest. The clamp
    // keeps a p of 0 at rank 1.
    const double rank = std::ceil(p * n - roundingMargin * n);
    const auto index = static_cast<std::size_t>(std::clamp(rank, 1.0, n)) - 1;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(index);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

std::optional<Interval> centralInterval(std::vector<double>& values, double confidence) {
    // Removed before the count is taken, so the ranks refer to the finite values only.
    std::erase_if(values, [](double v) { return !std::isfinite(v); });
    if (values.empty()) {
        return std::nullopt;
    }
    const double n = static_cast<double>(values.size());
    // The number of values left out at each end. With 1000 values at 0.95 it is 25, so the ends
    // are elements 25 and 974 in sorted order and 950 values lie between them, ends included. With
    // 10 values it is 0, which gives the whole range.
    const auto out = static_cast<std::ptrdiff_t>(std::floor((1.0 - confidence) / 2.0 * n + roundingMargin * n));
    const auto low = values.begin() + out;
    const auto high = values.end() - 1 - out;
    std::nth_element(values.begin(), low, values.end());
    const double lowest = *low;
    // What lies above `low` now is at least its value, and so holds `high`
    // (out is at most (n - 1) / 2, so `high` is not below `low`).
    if (high > low) std::nth_element(low + 1, high, values.end());
    return Interval{lowest, *high};
}

// Sorts the samples by outcome, then estimates every quantity from those that gave an ellipsoid.
// When none did, the cones are NaN and the intervals empty.
MonteCarloErrors summarise(const DataSetResult& fit, std::span<const MonteCarloSample> samples,
                           const MonteCarloOptions& options, core::WorkPool& pool) {
    MonteCarloErrors errors;
    errors.samples = options.samples;
    errors.seed = options.seed;
    errors.confidence = options.confidence;
    errors.attitudeError = options.attitudeError;

    std::vector<const MonteCarloSample*> fitted;
    fitted.reserve(samples.size());
    for (const MonteCarloSample& s : samples) {
        // Tested first, so that a fit that did not converge is counted once and not also as no
        // ellipsoid.
        if (!s.converged) {
            ++errors.notConverged;
        } else if (!s.ellipsoid) {
            ++errors.notEllipsoid;
        } else {
            fitted.push_back(&s);
        }
    }
    // Each axis (its cone and region) and each shape value (its interval)
    // is read off the samples on its own, so they are shared among the
    // workers.
    const std::array<Vector3, 3> axes{fit.axes[0].cosines, fit.axes[1].cosines, fit.axes[2].cosines};
    const auto estimate = shapeValues(fit.shape);
    // Tasks 0 to 2 are the axes and the rest the shape values, in the order of shapeValueNames.
    // Each writes only its own members of `errors` and reads `fitted` without changing it.
    pool.forEach(3 + shapeValueNames.size(), [&](std::size_t task, std::size_t) {
        if (task < 3) {
            const std::size_t k = task;
            // The other two fitted axes span the tangent plane; for k = 2 they are axes 0 and 1.
            const Vector3& first = axes[(k + 1) % 3];
            const Vector3& second = axes[(k + 2) % 3];
            std::vector<double> angles;
            std::vector<std::array<double, 2>> points;
            angles.reserve(fitted.size());
            points.reserve(fitted.size());
            for (const MonteCarloSample* s : fitted) {
                angles.push_back(angleBetweenLines(s->axes[k], axes[k]));
                points.push_back(tangentCoordinates(s->axes[k], axes[k], first, second));
            }
            errors.cones[k] = quantile(angles, options.confidence);
            errors.regions[k] = regionOf(points, first, second, options.confidence);
            return;
        }
        const std::size_t v = task - 3;
        std::vector<double> values;
        values.reserve(fitted.size());
        // A missing shape value becomes NaN, which centralInterval removes before it takes ranks.
        for (const MonteCarloSample* s : fitted) values.push_back(shapeValues(s->shape)[v].value_or(notANumber));
        errors.intervals.*shapeValueNames[v].interval =
            basicInterval(values, estimate[v], valueScales[v], options.confidence);
    });
    return errors;
}

MonteCarloErrors monteCarloErrors(const DataSetResult& fit, const MonteCarloOptions& options, core::WorkPool& pool) {
    const std::vector<MonteCarloSample> samples = Bootstrap(fit, options).samples(pool);
    return summarise(fit, samples, options, pool);
}

ErrorEstimate monteCarloEstimate(const MonteCarloErrors& m) {
    ErrorEstimate e;
    e.method = "monteCarlo";
    e.view.cones = m.cones;
    e.view.regions = m.regions;
    e.view.intervals = m.intervals;
    e.view.level = m.confidence;
    // A level of 0.95 reads "95 %" and 0.999 reads "99.9 %".
    const std::string percent = fmt::format("{:g} %", 100.0 * m.confidence);
    e.words.title = fmt::format("Monte Carlo, {} sample{}, seed {}{}", m.samples, m.samples == 1 ? "" : "s", m.seed,
                                m.attitudeError ? fmt::format(", attitude error {:g} degrees", *m.attitudeError) : "");
    e.words.cones = percent + " cones";
    e.words.intervals = percent + " intervals";
    e.words.regions = percent + " regions";
    e.words.notes = {fmt::format("samples left out: {} whose fit is no ellipsoid, {} whose fit did not converge, of {}",
                                 m.notEllipsoid, m.notConverged, m.samples)};
    e.words.coneClass = "confidence-region";
    e.words.coneLegend = percent + " region";  // the legend column holds about 20 letters
    e.words.sampleNote = fmt::format("{} Monte Carlo samples", m.samples);
    e.words.bars = percent + " Monte Carlo intervals";
    e.words.jsonCones = "cones";
    e.words.jsonIntervals = "intervals";
    // csvColumns looks these up by name and by type: counts must be std::uint64_t and numbers
    // std::optional<double>, or their cells come out empty.
    e.extras = {{"samples", std::uint64_t{m.samples}},
                {"seed", m.seed},
                {"confidence", std::optional<double>(m.confidence)},
                {"attitudeError", m.attitudeError},
                {"notEllipsoid", std::uint64_t{m.notEllipsoid}, true},
                {"notConverged", std::uint64_t{m.notConverged}, true}};
    return e;
}

// The parser writes straight into options_, so the method object has to live until the command
// line is parsed. The defaults in the help are plain text and must be kept equal to those of
// MonteCarloOptions.
std::vector<CLI::Option*> MonteCarloMethod::addOptions(CLI::App& command) {
    return {
        command.add_option("--samples", options_.samples, fmt::format("Monte Carlo: number of samples, 1 to {}", maxSamples))
            ->check(wholeNumberRange(1, maxSamples))
            ->option_text("N  (default 1000)"),
        command.add_option("--seed", options_.seed, "Monte Carlo: seed of the draws")
            ->check(seedValidator())
            ->option_text("S  (default 1)"),
        command
            .add_option("--confidence", options_.confidence,
                        "Monte Carlo: the confidence level of the cones, regions and intervals, above 0 and below 1")
            ->check(CLI::Validator(
                [](const std::string& text) {
                    // An empty string tells CLI11 that the value is accepted. 0.95 passes, while 1
                    // and 95 are refused, and so is NaN, which fails both comparisons.
                    double p = 0.0;
                    return CLI::detail::lexical_cast(text, p) && p > 0.0 && p < 1.0
                               ? std::string()
                               : std::string("the confidence is a fraction above 0 and below 1");
                },
                ""))
            ->option_text("P  (default 0.95)"),
        command
            .add_option("--attitude-error", options_.attitudeError,
                        "Monte Carlo: also move each plane's pole by a Fisher-distributed angle of this angular "
                        "standard deviation (0 to 90)")
            ->check(decimalRange(0.0, 90.0))
            ->option_text("DEGREES"),
    };
}

Estimate MonteCarloMethod::estimate(const DataSetResult& fit, core::WorkPool& pool) const {
    // Axes and shape values exist to be resampled only for an analysed fit; any other gets an
    // estimate without errors.
    if (fit.status != Status::analysed) return {};
    return {monteCarloEstimate(monteCarloErrors(fit, options_, pool)), std::nullopt, {}};
}

std::vector<CsvColumn> MonteCarloMethod::csvColumns() const {
    const auto count = [](const char* name) {
        return [name](const ErrorEstimate& e) -> CsvCell {
            const ExtraValue* v = e.extra(name);
            return v != nullptr && std::holds_alternative<std::uint64_t>(*v) ? CsvCell(std::get<std::uint64_t>(*v))
                                                                             : CsvCell();
        };
    };
    const auto number = [](const char* name, std::optional<double> otherwise) {
        return [name, otherwise](const ErrorEstimate& e) -> CsvCell {
            const ExtraValue* v = e.extra(name);
            const auto* n = v != nullptr ? std::get_if<std::optional<double>>(v) : nullptr;
            // Falls back when the extra is absent or holds no number, which is how attitude_error
            // reads 0 in a run without that option.
            const std::optional<double> value = n != nullptr && *n ? **n : otherwise;
            return value ? CsvCell(*value) : CsvCell();
        };
    };
    std::vector<CsvColumn> columns = {{"samples", count("samples")},
                                      {"seed", count("seed")},
                                      {"confidence", number("confidence", std::nullopt)},
                                      {"attitude_error", number("attitudeError", 0.0)}};
    // The temporary vector lives until the loop ends, so its columns can be moved out.
    for (CsvColumn& c : viewColumns()) columns.push_back(std::move(c));
    for (CsvColumn& c : regionColumns()) columns.push_back(std::move(c));
    columns.push_back({"not_ellipsoid", count("notEllipsoid")});
    columns.push_back({"not_converged", count("notConverged")});
    return columns;
}

}  // namespace strain
