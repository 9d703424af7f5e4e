// Time of the analysis of one data set of N sections cut from a known
// ellipsoid, as sectfit runs it: the fit and the principal axes, with and
// without the error propagation (8 N^2 trials).
//
//   cmake --build build --target sectfit_bench && build/bin/sectfit_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sectfit/arrays.hpp"
#include "sectfit/ellipsoid_fit.hpp"
#include "sectfit/principal_axes.hpp"
#include "sectfit/propagate_errors.hpp"
#include "sectfit/tests/example_data.hpp"

namespace {

using namespace sectfit;

// One data set with its angles converted as the driver converts them.
struct PreparedDataSet {
    std::int16_t sectionCount = 0;
    SectionArray dipRad{};
    SectionArray dipDirAngleRad{};
    SectionArray rakeAngleRad{};
    SectionArray rakeErrorRad{};
    SectionArray eRatio{};
    SectionArray ratioError{};
};

// `count` consistent sections with ratio errors of 5 % and rake errors of
// 5 degrees.
PreparedDataSet prepare(int count) {
    const std::vector<example::Section> sections = example::manyPlanesDataSet(count);
    PreparedDataSet d;
    d.sectionCount = static_cast<std::int16_t>(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const example::Section& s = sections[i];
        d.dipRad[i] = s.dip * degToRad;
        d.dipDirAngleRad[i] = (90.0 - s.dipDirection) * degToRad;
        d.rakeAngleRad[i] = (90.0 - s.rake) * degToRad;
        d.rakeErrorRad[i] = 5.0 * degToRad;
        d.eRatio[i] = s.eRatio;
        d.ratioError[i] = 0.05 * s.eRatio;
    }
    return d;
}

void analyse(const PreparedDataSet& d, bool withErrors, EllipsoidFit& fit) {
    const auto equationCount = static_cast<std::int16_t>(2 * d.sectionCount);
    fitEllipsoid(parameterCount, maxSections, d.sectionCount, d.dipRad, d.dipDirAngleRad,
                 d.rakeAngleRad, d.eRatio, equationCount, maxEquations, tolerance, fit.tensor,
                 fit.solutionMatrix);
    principalAxes(fit.tensor, fit.axisLength, fit.directionCosine, fit.strike, fit.dip, fit.rake);
    if (withErrors) {
        propagateErrors(parameterCount, maxSections, d.sectionCount, equationCount,
                        fit.solutionMatrix, fit.axisLength, fit.tensor, d.dipRad,
                        d.dipDirAngleRad, d.rakeAngleRad, d.rakeErrorRad, d.eRatio,
                        d.ratioError, fit.strike, fit.dip, fit.rake, fit.errorPlus,
                        fit.errorMinus, maxEquations);
    } else {
        fit.errorPlus.fill(0.0);
        fit.errorMinus.fill(0.0);
    }
}

void analysis(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bool withErrors = state.range(1) != 0;
    const PreparedDataSet data = prepare(count);
    EllipsoidFit fit;
    for (auto _ : state) {
        analyse(data, withErrors, fit);
        benchmark::DoNotOptimize(fit);
        benchmark::ClobberMemory();
    }
    state.counters["trials"] = withErrors ? 8.0 * count * count : 0.0;
}

BENCHMARK(analysis)->ArgNames({"N", "errors"})->ArgsProduct({{3, 10, 20}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
