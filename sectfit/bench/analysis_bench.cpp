// Time of the analysis of one data set of N sections cut from a known
// ellipsoid, as sectfit runs it: the fit and the principal axes, with and
// without the error propagation (8 N^2 trials).
//
//   cmake --build build --target sectfit_bench && build/bin/sectfit_bench
#include <benchmark/benchmark.h>

#include "core/analysis.hpp"
#include "sectfit/bench/bench_data.hpp"
#include "core/tests/example_data.hpp"

namespace {

using namespace core;

void analysis(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bool withErrors = state.range(1) != 0;
    const FixedSections sections = core::example::sectionsOf(bench::dataSet(count));
    for (auto _ : state) {
        EllipsoidFit<fixedCapacity> result = analyseDataSet(sections, withErrors);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.counters["trials"] = withErrors ? 8.0 * count * count : 0.0;
}

BENCHMARK(analysis)->ArgNames({"N", "errors"})->ArgsProduct({{3, 10, 20}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
