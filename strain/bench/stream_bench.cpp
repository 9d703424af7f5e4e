// The speed of a whole strain fit run as it streams its output: data sets
// of 10 sections read from files of 500 each (one file read again and again), fitted (the default method,
// no estimate), formatted and written to a sink that only counts, for
// 10^4 and 10^5 data sets, text, CSV and JSON, on 1 and 8 workers, side by
// side; bytes/s is the output made. Peak memory is a property of the whole
// process: tools/bench-campaign measures it.
//
//     build/bin/strain_bench --benchmark_filter=StreamedFit
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/cli/background_writer.hpp"
#include "strain/cli/fit_stream.hpp"
#include "strain/model/synthesis.hpp"
#include "strain/output/formats.hpp"

namespace strain {
namespace {

namespace fs = std::filesystem;

constexpr int setsPerFile = 500;

// A file of 500 data sets, named `count` / 500 times: the run reads it
// again for every 500 data sets. Removed when the benchmark ends.
class Campaign {
public:
    explicit Campaign(int count) {
        CutPlan plan;
        plan.ellipsoid = {{3.0, 2.0, 1.0}, 120.0, 40.0, 65.0};
        plan.randomPlanes = 10;
        plan.noise = {0.05, 3.0};
        plan.sets = setsPerFile;
        plan.seed = 22;
        std::ofstream(path_, std::ios::binary) << sectionalDataFile(cutDataSets(plan));
        files_.assign(static_cast<std::size_t>(count / setsPerFile), path_.string());
    }
    ~Campaign() { fs::remove(path_); }
    Campaign(const Campaign&) = delete;
    Campaign& operator=(const Campaign&) = delete;
    const std::vector<std::string>& files() const { return files_; }

private:
    fs::path path_ = fs::temp_directory_path() / ("strain-stream-bench-" + std::to_string(::getpid()) + ".sfd");
    std::vector<std::string> files_;
};

// Arguments: data sets, format (0 text, 1 CSV, 2 JSON), workers.
void BM_StreamedFit(benchmark::State& state) {
    const Campaign campaign(static_cast<int>(state.range(0)));
    const std::vector<std::string>& files = campaign.files();
    const ReportFormat& format = reportFormats()[static_cast<std::size_t>(state.range(1))];
    core::WorkPool pool(static_cast<std::size_t>(state.range(2)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        BackgroundWriter writer([&bytes](std::string_view piece) {
            bytes += piece.size();
            return true;
        });
        FitProgress progress;
        const StreamedFit run = streamFit(files, ReadOptions{}, FitSettings{}, nullptr, format, pool, writer, progress);
        if (!writer.finish() || run.dataSets != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the run failed");
        }
    }
    state.SetLabel(std::string(format.name));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_StreamedFit)
    ->ArgNames({"sets", "format", "workers"})
    ->ArgsProduct({{10000, 100000}, {0, 1, 2}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace strain
