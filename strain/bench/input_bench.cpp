// The speed of strain's readers on one large file: 10^5 data sets of 10
// sections as CSV (one file of a campaign cut by strain cut), and the
// largest sectional data file (999 data sets of 20 sections), read on one
// worker and parsed in pieces on a pool, side by side.
//
//     build/bin/strain_bench --benchmark_filter=Read
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/work_pool.hpp"
#include "strain/model/input.hpp"
#include "strain/model/synthesis.hpp"

namespace strain {
namespace {

std::vector<std::vector<Section>> campaign(int sets, int sections) {
    CutPlan plan;
    plan.ellipsoid = {{3.0, 2.0, 1.0}, 120.0, 40.0, 25.0};
    plan.randomPlanes = sections;
    plan.noise = {0.05, 3.0};
    plan.sets = sets;
    plan.seed = 2026;
    return cutDataSets(plan);
}

const std::string& csvFile() {
    static const std::string bytes = sectionalDataCsv(campaign(100'000, 10));
    return bytes;
}

const std::string& sectionalFile() {
    static const std::string bytes = sectionalDataFile(campaign(999, 20));
    return bytes;
}

// Arguments: the file (0 CSV, 1 the sectional data file), workers (1: no
// pool).
void BM_ReadFile(benchmark::State& state) {
    const bool csv = state.range(0) == 0;
    const std::string& bytes = csv ? csvFile() : sectionalFile();
    const auto workers = static_cast<std::size_t>(state.range(1));
    core::WorkPool pool(workers);
    ReadOptions options;
    options.format = csv ? InputFormat::csv : InputFormat::sectional;
    options.pool = workers > 1 ? &pool : nullptr;
    std::size_t sets = 0;
    for (auto _ : state) {
        const ReadResult read = readData(csv ? "bench.csv" : "bench.sfd", bytes, options);
        if (!read.readError.empty()) std::abort();
        sets = read.dataSets.size();
        benchmark::DoNotOptimize(read.dataSets.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["dataSets"] = static_cast<double>(sets);
}
BENCHMARK(BM_ReadFile)
    ->ArgNames({"sfd", "workers"})
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace strain
