// Time of the error propagation of one data set, step by step and by the
// distinct trials, side by side; the fast one on 1, 2, ... all cores; and
// whole sectfit runs on a file of 20 data sets of 20 sections answered Y
// (on all cores and on one thread) beside the same file answered N.
//
//   cmake --build build --target sectfit_bench && build/bin/sectfit_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sectfit/bench/bench_data.hpp"
#include "core/fast_errors.hpp"
#include "core/tests/example_data.hpp"
#include "testsupport/transcript.hpp"

namespace {

using namespace core;

// The fit and axes of a data set of `count` sections, as the driver has
// them before the error propagation.
struct Prepared {
    explicit Prepared(int count)
        : sections(core::example::sectionsOf(bench::dataSet(count))),
          fit(fitEllipsoid(sections)),
          axes(principalAxes(fit.tensor)) {}
    FixedSections sections;
    Fit<fixedCapacity> fit;
    Axes axes;
};

void errorsStepByStep(benchmark::State& state) {
    const Prepared data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ErrorRanges ranges = propagateErrors(data.sections, data.fit, data.axes);
        benchmark::DoNotOptimize(ranges);
    }
    state.counters["trials"] = 8.0 * static_cast<double>(state.range(0) * state.range(0));
}

// On a pool of range(1) workers; the timing is the wall-clock time of the
// calling thread.
void errorsFast(benchmark::State& state) {
    const Prepared data(static_cast<int>(state.range(0)));
    WorkPool pool(static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        ErrorRanges ranges = propagateErrorsFast(data.sections, data.fit, data.axes, pool);
        benchmark::DoNotOptimize(ranges);
    }
    const DistinctTrials trials(data.sections, data.fit, data.axes);
    state.counters["distinct"] = trials.size();
    state.counters["perTrial"] = benchmark::Counter(static_cast<double>(trials.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

BENCHMARK(errorsStepByStep)->ArgNames({"N"})->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(errorsFast)->ArgNames({"N", "threads"})->ArgsProduct({{5, 10, 20}, {1}})->Unit(benchmark::kMicrosecond);

void threadCounts(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    for (int threads = 1; threads < cores; threads *= 2) b->Args({20, threads});
    b->Args({20, cores});
}
BENCHMARK(errorsFast)->Name("errorsFastScaling")->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A whole sectfit run in a scratch directory.
void wholeRun(benchmark::State& state, std::string answer, const char* threads) {
    testsupport::ScratchDir dir;
    std::vector<std::vector<core::example::Section>> dataSets;
    for (int set = 0; set < 20; ++set) dataSets.push_back(bench::dataSet(20, set));
    dir.writeFile("data_for.sfd", core::example::dataFile(dataSets));
    if (threads != nullptr) {
        setenv("STRAIN_THREADS", threads, 1);
    } else {
        unsetenv("STRAIN_THREADS");
    }
    for (auto _ : state) {
        const testsupport::RunResult run = testsupport::runProgram(SECTFIT_EXE, dir, answer + "\n");
        if (run.exitStatus != 0) throw std::runtime_error("sectfit failed: " + run.console);
    }
    unsetenv("STRAIN_THREADS");
}
BENCHMARK_CAPTURE(wholeRun, answeredN, std::string("N"), nullptr)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeRun, answeredY, std::string("Y"), nullptr)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeRun, answeredYOneThread, std::string("Y"), "1")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
