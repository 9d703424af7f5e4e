#include "strain/estimates/monte_carlo.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <CLI/CLI.hpp>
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

// The drawn measurements of one sample, as the fit takes them.
std::vector<Section> drawnSections(std::span<const Section> sections, const MonteCarloOptions& options,
                                   std::uint64_t dataSet, std::uint64_t sample) {
    RandomStream random(streamSeed(options.seed, dataSet, sample));
    std::vector<Section> drawn;
    drawn.reserve(sections.size());
    for (Section s : sections) {
        s.eRatio = drawRatio(random, s.eRatio, s.ratioError);
        s.rake = drawRake(random, s.rake, s.rakeError);
        if (options.attitudeError) {
            const PlaneAttitude moved = movePole(random, {0.0, s.dipDirection, s.dip}, *options.attitudeError);
            s.dip = moved.dip;
            s.dipDirection = moved.dipDirection;
        }
        drawn.push_back(s);
    }
    return drawn;
}

}  // namespace

MonteCarloSample fitSample(std::span<const Section> sections, const MonteCarloOptions& options,
                           std::uint64_t dataSet, std::uint64_t sample) {
    // The fit and its axes as analyseDataSet takes them, bit for bit.
    const FastFit fit = fastFit(drawnSections(sections, options, dataSet, sample));
    const std::array<Vector3, 3>& directions = fit.axes.directionCosines;
    MonteCarloSample result;
    if (!isEllipsoid(quadricOf(fit.tensor), directions)) {
        return result;
    }
    const std::array<PrincipalAxis, 3> axes = strainAxes(fit.axes.relativeLengths, directions);
    result.ellipsoid = true;
    for (std::size_t k = 0; k < 3; ++k) {
        result.axes[k] = axes[k].cosines;
    }
    result.shape = shapeOf(axes[0].length, axes[1].length, axes[2].length);
    return result;
}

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

MonteCarloErrors monteCarloErrors(std::span<const Section> sections, const std::array<Vector3, 3>& fitted,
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
        // In the order of shapeValueNames.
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
    for (std::size_t v = 0; v < shapes.size(); ++v) {
        errors.intervals.*shapeValueNames[v].interval = centralInterval(shapes[v], options.confidence);
    }
    return errors;
}

MonteCarloErrors monteCarloErrors(const DataSetResult& result, const MonteCarloOptions& options,
                                  core::WorkPool& pool) {
    const std::array<Vector3, 3> fitted{result.axes[0].cosines, result.axes[1].cosines, result.axes[2].cosines};
    return monteCarloErrors(result.input.sections, fitted, options, static_cast<std::uint64_t>(result.input.set),
                            pool);
}

ErrorEstimate monteCarloEstimate(const MonteCarloErrors& m) {
    ErrorEstimate e;
    e.method = "monteCarlo";
    e.view.cones = m.cones;
    e.view.intervals = m.intervals;
    e.view.level = m.confidence;
    const std::string percent = fmt::format("{:g} %", 100.0 * m.confidence);
    e.words.title = fmt::format("Monte Carlo, {} sample{}, seed {}{}", m.samples, m.samples == 1 ? "" : "s", m.seed,
                                m.attitudeError ? fmt::format(", attitude error {:g} degrees", *m.attitudeError) : "");
    e.words.cones = percent + " cones";
    e.words.intervals = percent + " intervals";
    e.words.notes = {fmt::format("samples whose fit is no ellipsoid, left out: {} of {}", m.notEllipsoid, m.samples)};
    e.words.coneClass = "confidence-cone";
    e.words.coneLegend = percent + " confidence cone";
    e.words.sampleNote = fmt::format("{} Monte Carlo samples", m.samples);
    e.words.bars = percent + " Monte Carlo intervals";
    e.words.jsonCones = "cones";
    e.words.jsonIntervals = "intervals";
    e.extras = {{"samples", std::uint64_t{m.samples}},
                {"seed", m.seed},
                {"confidence", std::optional<double>(m.confidence)},
                {"attitudeError", m.attitudeError},
                {"notEllipsoid", std::uint64_t{m.notEllipsoid}, true}};
    return e;
}

std::vector<CLI::Option*> MonteCarloMethod::addOptions(CLI::App& command) {
    return {
        command.add_option("--samples", options_.samples, "Monte Carlo: number of samples")
            ->check(wholeNumberRange(1, maxSamples))
            ->option_text("N  (default 1000)"),
        command.add_option("--seed", options_.seed, "Monte Carlo: seed of the draws")
            ->check(seedValidator())
            ->option_text("S  (default 1)"),
        command
            .add_option("--confidence", options_.confidence,
                        "Monte Carlo: the fraction of the samples that the cones and intervals hold")
            ->check(CLI::Validator(
                [](const std::string& text) {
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
    if (fit.status != Status::analysed) return {};
    return {monteCarloEstimate(monteCarloErrors(fit, options_, pool)), std::nullopt};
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
            const std::optional<double> value = n != nullptr && *n ? **n : otherwise;
            return value ? CsvCell(*value) : CsvCell();
        };
    };
    std::vector<CsvColumn> columns = {{"samples", count("samples")},
                                      {"seed", count("seed")},
                                      {"confidence", number("confidence", std::nullopt)},
                                      {"attitude_error", number("attitudeError", 0.0)}};
    for (CsvColumn& c : viewColumns()) columns.push_back(std::move(c));
    columns.push_back({"not_ellipsoid", count("notEllipsoid")});
    return columns;
}

}  // namespace strain
