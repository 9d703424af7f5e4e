// The speed of the plots of many data sets: the label placer alone (every
// point an obstacle, then a label for each where one fits), and whole Flinn
// and Hsu-Nadai documents, for 10^3, 10^4 and 10^5 data sets.
//
//     build/bin/strain_bench --benchmark_filter='Labels|Svg'
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "strain/plot/figure.hpp"
#include "strain/plot/shape_diagrams.hpp"

namespace strain {
namespace {

// `count` data sets whose shapes scatter about one ellipsoid, as a
// campaign's do: ln of the axis ratios normal about those of 3 : 2 : 1.
std::vector<DataSetResult> campaign(std::size_t count) {
    std::mt19937_64 random(2026);
    std::normal_distribution<double> spread(0.0, 0.12);
    std::vector<DataSetResult> results(count);
    for (std::size_t i = 0; i < count; ++i) {
        DataSetResult& r = results[i];
        r.input.file = "campaign.sfd";
        r.input.set = static_cast<int>(i) + 1;
        r.status = Status::analysed;
        const double x = std::log(1.5) + spread(random);  // ln X/Y
        const double y = std::log(2.0) + spread(random);  // ln Y/Z
        const double lx = (2.0 * x + y) / 3.0;            // ln X, ln Y, ln Z of constant volume
        const double ly = (y - x) / 3.0;
        const double lz = -(x + 2.0 * y) / 3.0;
        r.shape.rxy = std::exp(x);
        r.shape.ryz = std::exp(y);
        r.shape.rxz = std::exp(x + y);
        r.shape.flinnK = (r.shape.rxy - 1.0) / (r.shape.ryz - 1.0);
        r.shape.lode = (2.0 * ly - lx - lz) / (lx - lz);
        r.shape.octahedralShearStrain = std::sqrt((lx - ly) * (lx - ly) + (ly - lz) * (ly - lz) + (lz - lx) * (lz - lx)) / std::sqrt(3.0);
    }
    return results;
}

// The placer as the shape diagrams use it: every point an obstacle, then
// the labels beside their points, then farther out for those still without
// a place. Counts the labels placed.
void BM_PlaceLabels(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 random(7);
    std::normal_distribution<double> x(180.0, 40.0);
    std::normal_distribution<double> y(170.0, 40.0);
    std::vector<svg::Point> points(count);
    for (svg::Point& p : points) {
        p = {x(random), y(random)};
    }
    const figure::MarkerStyle style{figure::MarkerShape::circle, 7.0, {"#0072B2", "#000000", 0.6}};
    std::size_t placed = 0;
    for (auto _ : state) {
        figure::LabelPlacer placer({51.0, 41.0, 317.0, 307.0});
        for (const svg::Point& p : points) {
            placer.addMarker(style, p);
        }
        std::vector<bool> done(count, false);
        placed = 0;
        for (std::size_t i = 0; i < count; ++i) {
            done[i] = placer.place(points[i], 3.5, std::to_string(i + 1), figure::smallTextSize, false, 0).has_value();
            placed += done[i];
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!done[i]) {
                placed += placer.place(points[i], 3.5, std::to_string(i + 1), figure::smallTextSize).has_value();
            }
        }
        benchmark::DoNotOptimize(placed);
    }
    state.counters["placed"] = static_cast<double>(placed);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlaceLabels)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Whole documents. Second argument: the labels (0 auto, 1 all).
void BM_FlinnSvg(benchmark::State& state) {
    const std::vector<DataSetResult> results = campaign(static_cast<std::size_t>(state.range(0)));
    ShapePlotOptions options;
    options.labels = state.range(1) == 0 ? LabelMode::automatic : LabelMode::all;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = flinnSvg(results, options).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlinnSvg)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_NadaiSvg(benchmark::State& state) {
    const std::vector<DataSetResult> results = campaign(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = nadaiSvg(results).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NadaiSvg)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace strain
