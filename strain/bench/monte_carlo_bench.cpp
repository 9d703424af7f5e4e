// Speed of the Monte Carlo confidence (the parametric bootstrap): samples
// per second, on one core and on all of them, for data sets of N = 5 and
// N = 20 sections cut from a known ellipsoid with noise of 5 % in the ratios
// and 5 degrees in the rakes, fitted by maximum likelihood (method 0) or by
// sectfit's fit (method 1).
//
//   cmake --build build --target strain_bench && build/bin/strain_bench --benchmark_filter='sample|monteCarlo'
//
// - sample/N/method: one sample (draws, fit and principal axes) after
//   another on one core; samples_per_second is the rate of one core.
// - sampleFit/N/fast: the legacy fit and axes of one sample step by step
//   (fast 0, as analyseDataSet) and as the samples take them (fast 1, the
//   same doubles with the decompositions' thresholds decided mostly without
//   logarithms).
// - summary/workers: cones, regions and intervals read off 10,000 samples
//   of N = 20, on one worker (1) or all cores (0).
// - monteCarlo/N/samples/method/workers: the whole estimate of one data set
//   (samples, cones, regions and intervals) on one worker (workers 1) or on
//   all cores (workers 0: STRAIN_THREADS or every core); its time is the
//   figure, samples_per_second_per_core its rate divided by the workers.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "core/analysis.hpp"
#include "core/work_pool.hpp"
#include "strain/estimates/monte_carlo.hpp"
#include "strain/model/analysis.hpp"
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

DataSetResult fitted(int sections, std::int64_t method) {
    InputDataSet input;
    input.file = "bench.sfd";
    input.set = 1;
    input.sections = dataSet(sections);
    return analyseDataSet(input, {method == 0 ? FitMethod::maximumLikelihood : FitMethod::legacy, {}});
}

void sample(benchmark::State& state) {
    const DataSetResult fit = fitted(static_cast<int>(state.range(0)), state.range(1));
    const Bootstrap bootstrap(fit, {});
    LikelihoodProblem scratch = bootstrap.scratchProblem();
    std::uint64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bootstrap.sample(i++, scratch));
    }
    state.counters["samples_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The legacy fit of one sample, as analyseDataSet makes it (fitEllipsoid
// and principalAxes) and as the samples make it (fitAxesFast, the same
// doubles), side by side.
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
    const DataSetResult fit = fitted(static_cast<int>(state.range(0)), state.range(2));
    MonteCarloOptions options;
    options.samples = static_cast<std::size_t>(state.range(1));
    core::WorkPool pool(state.range(3) == 0 ? core::threadCountFromEnvironment() : 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(monteCarloErrors(fit, options, pool));
    }
    const double samples = static_cast<double>(state.iterations()) * static_cast<double>(options.samples);
    state.counters["workers"] = static_cast<double>(pool.size());
    state.counters["samples_per_second"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["samples_per_second_per_core"] =
        benchmark::Counter(samples / static_cast<double>(pool.size()), benchmark::Counter::kIsRate);
}

// The reading of the estimate off 10,000 samples (cones, regions and
// intervals), after the samples, on one worker or on all cores.
void summary(benchmark::State& state) {
    const DataSetResult fit = fitted(20, 0);
    MonteCarloOptions options;
    options.samples = 10000;
    core::WorkPool pool(state.range(0) == 0 ? core::threadCountFromEnvironment() : 1);
    const std::vector<MonteCarloSample> samples = Bootstrap(fit, options).samples(pool);
    for (auto _ : state) {
        benchmark::DoNotOptimize(summarise(fit, samples, options, pool));
    }
}

BENCHMARK(summary)->ArgNames({"workers"})->Args({1})->Args({0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sample)->ArgNames({"N", "method"})->ArgsProduct({{5, 20}, {0, 1}});
BENCHMARK(sampleFit)->ArgNames({"N", "fast"})->ArgsProduct({{5, 20}, {0, 1}});
BENCHMARK(monteCarlo)
    ->ArgNames({"N", "samples", "method", "workers"})
    ->ArgsProduct({{5, 20}, {10000}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
