// Monte Carlo confidence of a fit as an error method: the measurements
// drawn again and again from their error distributions, each draw fitted
// afresh (the whole fit and the principal axes), and the cones and
// intervals that hold the stated fraction of the fits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "strain/estimates/error_method.hpp"
#include "strain/model/geometry.hpp"
#include "strain/model/results.hpp"

namespace strain {

struct MonteCarloOptions {
    std::size_t samples = 1000;
    std::uint64_t seed = 1;
    double confidence = 0.95;             // in (0, 1)
    std::optional<double> attitudeError;  // degrees: each pole moved by a Fisher-distributed angle
};

// The most samples one estimate may draw: every sample's axes and shape are
// kept until its cones and intervals are read off (about 150 bytes each),
// and a million already takes seconds for a data set of 20 sections.
inline constexpr std::size_t maxSamples = 1'000'000;

// One fit of drawn measurements: the axes X, Y, Z (unit vectors, any
// sense) and the shape, or not an ellipsoid.
struct MonteCarloSample {
    bool ellipsoid = false;
    std::array<Vector3, 3> axes{};
    Shape shape;
};

// The fit of sample `sample` of the data set numbered `dataSet`: every
// ratio drawn from the normal distribution of its stated error (a draw below
// 1 drawn again), every rake from that of its error, and, with an attitude
// error, every pole moved; section by section in that order, from the stream
// (seed, dataSet, sample). 1 section or more.
[[nodiscard]] MonteCarloSample fitSample(std::span<const Section> sections, const MonteCarloOptions& options,
                                         std::uint64_t dataSet, std::uint64_t sample);

// The smallest value v of `values` such that at least the fraction p of
// them is at most v (p in (0, 1]); the values are sorted in place. Empty:
// not a number.
[[nodiscard]] double quantile(std::vector<double>& values, double p);

// The central interval of `values` (values not finite left out; sorted in
// place) that holds the fraction `confidence`: as many values left out
// below it as above it, floor((1 - confidence) / 2 * n) each, together at
// most the fraction 1 - confidence. None when no value is finite.
[[nodiscard]] std::optional<Interval> centralInterval(std::vector<double>& values, double confidence);

// Monte Carlo confidence: the fraction `confidence` of the samples lies
// within each cone (half-angle in degrees around the fitted axis) and
// within each central interval.
struct MonteCarloErrors {
    std::size_t samples = 0;
    std::uint64_t seed = 0;
    double confidence = 0.0;
    std::optional<double> attitudeError;      // degrees, when the planes were moved too
    std::array<double, 3> cones{};            // X, Y, Z
    ShapeIntervals intervals;
    std::size_t notEllipsoid = 0;             // samples whose fit was not an ellipsoid
};

// The confidence of the fit of `sections`, whose fitted axes X, Y and Z
// are `fitted`: for each axis the half-angle of the cone around it that
// holds the fraction `confidence` of the sample axes, and the central
// intervals of the shape values that hold that fraction, over the samples
// that are ellipsoids. The samples are shared among the pool's workers;
// each draws from its own stream, so the result does not depend on them.
[[nodiscard]] MonteCarloErrors monteCarloErrors(std::span<const Section> sections,
                                                const std::array<Vector3, 3>& fitted,
                                                const MonteCarloOptions& options, std::uint64_t dataSet,
                                                core::WorkPool& pool);

// The same for an analysed data set: its sections, its axes X, Y and Z, and
// its number in its file, which names its streams, so that its estimate does
// not depend on the other files of the run.
[[nodiscard]] MonteCarloErrors monteCarloErrors(const DataSetResult& result, const MonteCarloOptions& options,
                                                core::WorkPool& pool);

// The estimate in the common view: the cones and intervals at the level of
// the confidence; the samples, seed, confidence, attitude error and the
// count of samples that are no ellipsoid as extra fields.
[[nodiscard]] ErrorEstimate monteCarloEstimate(const MonteCarloErrors& errors);

class MonteCarloMethod final : public ErrorMethod {
public:
    MonteCarloMethod() = default;
    explicit MonteCarloMethod(const MonteCarloOptions& options) : options_(options) {}

    [[nodiscard]] std::string_view name() const override { return "monte-carlo"; }
    [[nodiscard]] std::string_view description() const override {
        return "the measurements drawn from their errors and fitted afresh, many times";
    }
    // --samples, --seed, --confidence, --attitude-error.
    std::vector<CLI::Option*> addOptions(CLI::App& command) override;
    // An estimate of an ellipsoid; none of a data set that is not one.
    [[nodiscard]] Estimate estimate(const DataSetResult& fit, core::WorkPool& pool) const override;
    // samples, seed, confidence, attitude_error (0 without), the columns of
    // the common view, not_ellipsoid.
    [[nodiscard]] std::vector<CsvColumn> csvColumns() const override;

    [[nodiscard]] const MonteCarloOptions& options() const { return options_; }

private:
    MonteCarloOptions options_;
};

}  // namespace strain
