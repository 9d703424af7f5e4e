// Speed of the maximum-likelihood fit on one core, beside one legacy fit,
// for data sets of N = 5, 10, 20 and 100 random planes cut from a 3 : 2 : 1
// ellipsoid with noise of 5 % in the ratios and 5 degrees in the rakes.
//
//   build/bin/strain_bench --benchmark_filter='likelihood|legacyFit'
//
// - likelihoodFit/N: the problem built (plane geometry), the linear start
//   and Levenberg-Marquardt to convergence; `iterations_per_fit` is the
//   mean number of steps, over 64 data sets taken in turn.
// - linearStart/N: the linear start alone.
// - legacyFit/N/fast: the fit of the legacy program with its principal
//   axes and attitude (fast 0, as strain fit makes it, the banded
//   decompositions), its tensor and axes alone (fast 1, as a Monte Carlo
//   sample of it makes them), and the same as fast 0 step by step (fast 2,
//   the decompositions deciding on logarithms: the same doubles).
#include <benchmark/benchmark.h>

#include <vector>

#include "strain/model/core_fit.hpp"
#include "strain/model/likelihood_fit.hpp"
#include "strain/model/synthesis.hpp"

namespace {

using namespace strain;

std::vector<std::vector<Section>> dataSets(int sections) {
    CutPlan plan;
    plan.ellipsoid = {{3.0, 2.0, 1.0}, 120.0, 40.0, 65.0};
    plan.randomPlanes = sections;
    plan.noise = {0.05, 5.0};
    plan.sets = 64;
    plan.seed = 19;
    return cutDataSets(plan);
}

void likelihoodFit(benchmark::State& state) {
    const std::vector<std::vector<Section>> sets = dataSets(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    double steps = 0.0;
    for (auto _ : state) {
        const LikelihoodProblem problem(sets[i++ % sets.size()], {});
        const LikelihoodFit fit = fitLikelihood(problem);
        steps += fit.iterations;
        benchmark::DoNotOptimize(fit);
    }
    state.counters["iterations_per_fit"] = steps / static_cast<double>(state.iterations());
}

void linearStartOnly(benchmark::State& state) {
    const std::vector<std::vector<Section>> sets = dataSets(static_cast<int>(state.range(0)));
    std::vector<LikelihoodProblem> problems;
    for (const std::vector<Section>& s : sets) problems.emplace_back(s, DefaultErrors{});
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(linearStart(problems[i++ % problems.size()]));
    }
}

void legacyFit(benchmark::State& state) {
    const std::vector<std::vector<Section>> sets = dataSets(static_cast<int>(state.range(0)));
    const auto way = state.range(1);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::vector<Section>& sections = sets[i++ % sets.size()];
        switch (way) {
            case 0: benchmark::DoNotOptimize(sectfitFit(sections)); break;
            case 1: benchmark::DoNotOptimize(fastFit(sections)); break;
            default: benchmark::DoNotOptimize(sectfitFit(sections, FitPath::stepByStep)); break;
        }
    }
}

BENCHMARK(likelihoodFit)->ArgName("N")->Arg(5)->Arg(10)->Arg(20)->Arg(100);
BENCHMARK(linearStartOnly)->Name("linearStart")->ArgName("N")->Arg(5)->Arg(10)->Arg(20)->Arg(100);
BENCHMARK(legacyFit)->ArgNames({"N", "fast"})->ArgsProduct({{5, 10, 20, 100}, {0, 1, 2}});

}  // namespace
