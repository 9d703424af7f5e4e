// The speed of strain fit on many data sets: the analysis of every data set
// of a run, without and with the trials of the error propagation, on one
// worker and on every core, side by side; and the trials of one data set of
// 25, 100 and 300 sections.
//
//     build/bin/strain_bench --benchmark_filter=FitDataSets
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "strain/cli/fit_run.hpp"
#include "strain/estimates/trials.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/synthesis.hpp"

namespace strain {
namespace {

// 64 data sets of `sections` random planes cut from a 3 : 2 : 1 ellipsoid,
// with measurement noise, as one file read.
std::vector<ReadResult> dataSets(int sections) {
    CutPlan plan;
    plan.ellipsoid = {{3.0, 2.0, 1.0}, 120.0, 40.0, 25.0};
    plan.randomPlanes = sections;
    plan.noise = {0.05, 3.0};
    plan.sets = 64;
    plan.seed = 2026;
    return {readSectionalData("bench.sfd", sectionalDataFile(cutDataSets(plan)))};
}

// Arguments: sections per data set, errors (0 none, 1 trials), workers (0:
// one per core).
void BM_FitDataSets(benchmark::State& state) {
    const std::vector<ReadResult> reads = dataSets(static_cast<int>(state.range(0)));
    const TrialsMethod trials;
    const ErrorMethod* method = state.range(1) == 0 ? nullptr : &trials;
    const auto workers = state.range(2) == 0 ? std::max(1U, std::thread::hardware_concurrency())
                                             : static_cast<unsigned>(state.range(2));
    core::WorkPool pool(workers);
    for (auto _ : state) {
        std::atomic<std::size_t> done{0};
        benchmark::DoNotOptimize(analyseFiles(reads, {}, method, pool, done));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(dataSetCount(reads)));
    state.counters["workers"] = static_cast<double>(workers);
}
BENCHMARK(BM_FitDataSets)
    ->ArgNames({"sections", "trials", "workers"})
    ->ArgsProduct({{5, 20}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The trials of one data set of many sections (4 N^2 + 4 N distinct
// trials, each a correction of the N-section fit: their cost grows as N^3),
// on one worker.
void BM_TrialsOfManySections(benchmark::State& state) {
    CutPlan plan;
    plan.ellipsoid = {{3.0, 2.0, 1.0}, 120.0, 40.0, 25.0};
    plan.randomPlanes = static_cast<int>(state.range(0));
    plan.noise = {0.05, 5.0};
    plan.seed = 3;
    const ReadResult read = readSectionalData("bench.sfd", sectionalDataFile(cutDataSets(plan)));
    const DataSetResult fit = analyseDataSet(read.dataSets.front());
    core::WorkPool pool(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(trialErrors(fit, pool));
    }
}
BENCHMARK(BM_TrialsOfManySections)->ArgName("sections")->Arg(25)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace strain

