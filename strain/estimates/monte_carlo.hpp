// Monte Carlo confidence of a fit as an error method: a parametric
// bootstrap, the measurements drawn again and again from the fitted
// ellipsoid with their errors, each draw fitted afresh by the same method,
// and the cones, regions and intervals read from the fits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <Eigen/Core>

#include "strain/estimates/error_method.hpp"
#include "strain/model/geometry.hpp"
#include "strain/model/likelihood_fit.hpp"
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
// sense) and the shape, or none: a legacy fit that is no ellipsoid, or a
// maximum-likelihood fit that did not converge.
struct MonteCarloSample {
    bool ellipsoid = false;
    bool converged = true;
    std::array<Vector3, 3> axes{};
    Shape shape;
};

// The smallest value v of `values` such that at least the fraction p of
// them is at most v (p in (0, 1]); the values are reordered in place.
// Empty: not a number.
[[nodiscard]] double quantile(std::vector<double>& values, double p);

// The central interval of `values` (values not finite left out; reordered
// in place) that holds the fraction `confidence`: as many values left out
// below it as above it, floor((1 - confidence) / 2 * n) each, together at
// most the fraction 1 - confidence. None when no value is finite.
[[nodiscard]] std::optional<Interval> centralInterval(std::vector<double>& values, double confidence);

// The parametric bootstrap of a fit: the world in which the fitted
// ellipsoid is the truth. Each sample draws every section's ratio and rake
// from the fitted ellipsoid's central section on its plane, with the noise
// of strain cut --noise: the ratio from the normal distribution of the
// stated ratio error (or the default fraction of the predicted ratio), a
// draw below 1 drawn again; the rake from the normal distribution of the
// stated (or default) rake error; and, with an attitude error, the pole
// moved by a Fisher-distributed angle; section by section in that order,
// from the stream (seed, data set, sample). Each sample keeps the stated
// errors of its data (an error of 0 stays 0, so the defaults apply to its
// fit as to the data's) and is fitted by the fit's method: the maximum-
// likelihood fit started from the fitted ellipsoid, or sectfit's fit.
class Bootstrap {
public:
    // `fit` analysed (Status::analysed).
    Bootstrap(const DataSetResult& fit, const MonteCarloOptions& options);

    // Sample `sample`; `scratch` is the problem a worker refits, made by
    // scratchProblem and kept from sample to sample.
    [[nodiscard]] MonteCarloSample sample(std::uint64_t sample, LikelihoodProblem& scratch) const;
    [[nodiscard]] LikelihoodProblem scratchProblem() const { return problem_; }

    // All the samples, shared among the pool's workers; each from its own
    // stream, so they do not depend on the workers.
    [[nodiscard]] std::vector<MonteCarloSample> samples(core::WorkPool& pool) const;

private:
    struct Drawn {
        double ratio;  // predicted
        double rake;
        double ratioError;  // of the draws
        double rakeError;
    };
    MonteCarloOptions options_;
    std::uint64_t dataSet_;
    FitMethod method_;
    std::vector<Section> sections_;  // as measured: planes and stated errors
    std::vector<Drawn> drawn_;
    LikelihoodProblem problem_;
    Eigen::Matrix3d start_;
};

// Monte Carlo confidence, each value at the level `confidence`:
// - for each axis, the half-angle of the cone around the fitted axis that
//   holds that fraction of the sample axes, and the elliptical region that
//   does (regions);
// - for each shape value v, the basic bootstrap interval
//   2 v^ - q(1 - a/2) to 2 v^ - q(a/2) of the samples' quantiles q, on the
//   scale of ln(v - floor) (floor 1 for Rxy, Ryz, Rxz and P', 0 for k and
//   the octahedral shear strain, -1 and 1 for the Lode parameter as
//   atanh), mapped back; the fitted value's bias is the samples' bias, so
//   that the interval moves against it.
struct MonteCarloErrors {
    std::size_t samples = 0;
    std::uint64_t seed = 0;
    double confidence = 0.0;
    std::optional<double> attitudeError;      // degrees, when the planes were moved too
    std::array<double, 3> cones{};            // X, Y, Z
    std::array<ConfidenceRegion, 3> regions{};
    ShapeIntervals intervals;
    std::size_t notEllipsoid = 0;             // samples whose legacy fit was not an ellipsoid
    std::size_t notConverged = 0;             // samples whose maximum-likelihood fit did not converge
};

// The estimate of `fit` from `samples` of its bootstrap, its axes and
// values read off on the pool's workers.
[[nodiscard]] MonteCarloErrors summarise(const DataSetResult& fit, std::span<const MonteCarloSample> samples,
                                         const MonteCarloOptions& options, core::WorkPool& pool);

// The bootstrap of an analysed data set and its estimate. Its number in its
// file names its streams, so that its estimate does not depend on the
// other files of the run.
[[nodiscard]] MonteCarloErrors monteCarloErrors(const DataSetResult& fit, const MonteCarloOptions& options,
                                                core::WorkPool& pool);

// The tangent-plane coordinates (radians) of a sample axis around a fitted
// axis `axis` with the other two fitted axes `first` and `second`: the
// angle between them along the direction in which the sample axis lies.
[[nodiscard]] std::array<double, 2> tangentCoordinates(const Vector3& sample, const Vector3& axis,
                                                       const Vector3& first, const Vector3& second);

// The estimate in the common view: the cones, regions and intervals at the
// level of the confidence; the samples, seed, confidence, attitude error and
// the counts of samples left out as extra fields.
[[nodiscard]] ErrorEstimate monteCarloEstimate(const MonteCarloErrors& errors);

class MonteCarloMethod final : public ErrorMethod {
public:
    MonteCarloMethod() = default;
    explicit MonteCarloMethod(const MonteCarloOptions& options) : options_(options) {}

    [[nodiscard]] std::string_view name() const override { return "monte-carlo"; }
    [[nodiscard]] std::string_view description() const override {
        return "measurements drawn from the fitted ellipsoid with their errors and fitted afresh, many times";
    }
    // --samples, --seed, --confidence, --attitude-error.
    std::vector<CLI::Option*> addOptions(CLI::App& command) override;
    // An estimate of an ellipsoid; none of a data set that is not one.
    [[nodiscard]] Estimate estimate(const DataSetResult& fit, core::WorkPool& pool) const override;
    // samples, seed, confidence, attitude_error (0 without), the columns of
    // the common view, not_ellipsoid, not_converged.
    [[nodiscard]] std::vector<CsvColumn> csvColumns() const override;

    [[nodiscard]] const MonteCarloOptions& options() const { return options_; }

private:
    MonteCarloOptions options_;
};

}  // namespace strain
