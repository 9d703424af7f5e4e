// Speed of the Monte Carlo confidence: samples per second, on one core and
// on all of them, for data sets of N = 5 and N = 20 sections cut from a
// known ellipsoid with noise of 5 % in the ratios and 5 degrees in the rakes.
//
//   cmake --build build --target strain_bench && build/bin/strain_bench
//
// - sample/N: one sample (draws, fit and principal axes) after another on
//   one core; samples_per_second is the rate of one core.
// - sampleFit/N/fast: the fit and axes of one sample step by step (fast 0,
//   as analyseDataSet) and as the samples take them (fast 1, the same
//   doubles with the decompositions' thresholds decided mostly without
//   logarithms).
// - monteCarlo/N/samples: the whole estimate of one data set (samples, cones
//   and intervals) on all cores (STRAIN_THREADS or every hardware thread);
//   samples_per_second_per_core is its rate divided by the workers.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <vector>

#include "core/analysis.hpp"
#include "core/work_pool.hpp"
#include "strain/estimates/monte_carlo.hpp"
#include "strain/model/synthesis.hpp"

namespace {

using namespace strain;

std::vector<Section> dataSet(int sections) {
    CutPlan plan;
    plan.ellipsoid = {{3.0, 2.0, 1.0}, 120.0, 40.0, 65.0};
    plan.randomPlanes = sections;
    plan.noise = {0.05, 5.0};
    return cutDataSets(plan).front();
}

const std::array<Vector3, 3> trueAxes = [] {
    const Matrix3x3 axes = axesFromAttitude(120.0, 40.0, 65.0);
    return std::array<Vector3, 3>{axes[0], axes[1], axes[2]};
}();

void sample(benchmark::State& state) {
    const std::vector<Section> sections = dataSet(static_cast<int>(state.range(0)));
    const MonteCarloOptions options;
    std::uint64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fitSample(sections, options, 1, i++));
    }
    state.counters["samples_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The fit of one sample, as analyseDataSet makes it (fitEllipsoid and
// principalAxes) and as the samples make it (fitAxesFast, the same doubles),
// side by side.
void sampleFit(benchmark::State& state) {
    const core::DynamicSections sections(dataSet(static_cast<int>(state.range(0))));
    const bool fast = state.range(1) != 0;
    for (auto _ : state) {
        if (fast) {
            benchmark::DoNotOptimize(core::fitAxesFast(sections));
        } else {
            benchmark::DoNotOptimize(core::principalAxes(core::fitEllipsoid(sections).tensor));
        }
    }
}

void monteCarlo(benchmark::State& state) {
    const std::vector<Section> sections = dataSet(static_cast<int>(state.range(0)));
    MonteCarloOptions options;
    options.samples = static_cast<std::size_t>(state.range(1));
    core::WorkPool pool(core::threadCountFromEnvironment());
    for (auto _ : state) {
        benchmark::DoNotOptimize(monteCarloErrors(sections, trueAxes, options, 1, pool));
    }
    const double samples = static_cast<double>(state.iterations()) * static_cast<double>(options.samples);
    state.counters["workers"] = static_cast<double>(pool.size());
    state.counters["samples_per_second"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["samples_per_second_per_core"] =
        benchmark::Counter(samples / static_cast<double>(pool.size()), benchmark::Counter::kIsRate);
}

BENCHMARK(sample)->ArgName("N")->Arg(5)->Arg(20);
BENCHMARK(sampleFit)->ArgNames({"N", "fast"})->ArgsProduct({{5, 20}, {0, 1}});
BENCHMARK(monteCarlo)->ArgNames({"N", "samples"})->Args({5, 10000})->Args({20, 10000})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

