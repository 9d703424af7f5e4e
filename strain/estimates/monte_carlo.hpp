// Monte Carlo confidence of a fit: the measurements drawn again and again
// from their error distributions, each draw fitted afresh (the whole fit and
// the principal axes), and the cones and intervals that hold the stated
// fraction of the fits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "strain/model/geometry.hpp"
#include "strain/model/results.hpp"

namespace core {
class WorkPool;
}

namespace strain {

struct MonteCarloOptions {
    std::size_t samples = 1000;
    std::uint64_t seed = 1;
    double confidence = 0.95;             // in (0, 1)
    std::optional<double> attitudeError;  // degrees: each pole moved by a Fisher-distributed angle
};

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
// (seed, dataSet, sample). 1 to 20 sections; nothing is allocated.
[[nodiscard]] MonteCarloSample fitSample(const std::vector<Section>& sections, const MonteCarloOptions& options,
                                         std::uint64_t dataSet, std::uint64_t sample);

// The smallest value v of `values` such that at least the fraction p of
// them is at most v (p in (0, 1]); the values are sorted in place. Empty:
// not a number.
[[nodiscard]] double quantile(std::vector<double>& values, double p);

// The confidence of the fit of `sections` (1 to 20), whose fitted axes X, Y
// and Z are `fitted`: for each axis the half-angle of the cone around it
// that holds the fraction `confidence` of the sample axes, and the central
// intervals of the shape values that hold that fraction, over the samples
// that are ellipsoids. The samples are shared among the pool's workers;
// each draws from its own stream, so the result does not depend on them.
[[nodiscard]] MonteCarloErrors monteCarloErrors(const std::vector<Section>& sections,
                                                const std::array<Vector3, 3>& fitted,
                                                const MonteCarloOptions& options, std::uint64_t dataSet,
                                                core::WorkPool& pool);

// The same for an analysed data set: its sections, its axes X, Y and Z, and
// its number in its file, which names its streams, so that its estimate does
// not depend on the other files of the run.
[[nodiscard]] MonteCarloErrors monteCarloErrors(const DataSetResult& result, const MonteCarloOptions& options,
                                                core::WorkPool& pool);

}  // namespace strain
