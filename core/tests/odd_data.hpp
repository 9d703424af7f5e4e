// Data sets for the comparisons of the fast and the step-by-step paths:
// random ones, consistent ones, and a table of odd ones (zero, negative,
// infinite and NaN errors, circles, parallel, horizontal and vertical
// planes, too few sections). Shared by the core's tests and strain's.
#pragma once

#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "core/measured_section.hpp"
#include "core/tests/example_data.hpp"

namespace core::odd_data {

using Records = std::vector<MeasuredSection>;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Planes in every orientation, ratios from 1 to 5, errors up to a third of
// the ratio and 15 degrees.
inline Records randomRecords(std::mt19937_64& random, int count) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Records records;
    for (int k = 0; k < count; ++k) {
        const double ratio = 1.0 + 4.0 * unit(random);
        records.push_back({90.0 * unit(random), 360.0 * unit(random), ratio, ratio / 3.0 * unit(random),
                           180.0 * unit(random), 15.0 * unit(random)});
    }
    return records;
}

// Consistent sections of the example ellipsoid with 5 % ratio errors and
// rake errors of 5 degrees.
inline Records consistentRecords(int count) {
    Records records = example::manyPlanesDataSet(count);
    for (auto& r : records) {
        r.ratioError = 0.05 * r.eRatio;
        r.rakeError = 5.0;
    }
    return records;
}

// Odd data: each case changes a data set of consistent sections.
struct OddCase {
    const char* name;
    int count;
    void (*change)(Records&);
};

inline const OddCase oddCases[] = {
    {"ZeroErrors", 6, [](Records& r) { for (auto& s : r) s.ratioError = s.rakeError = 0.0; }},
    {"SomeZeroErrors", 6, [](Records& r) { r[0].ratioError = 0.0; r[2].rakeError = 0.0; r[4].ratioError = r[4].rakeError = 0.0; }},
    {"NegativeErrors", 5, [](Records& r) { for (auto& s : r) { s.ratioError = -s.ratioError; s.rakeError = -7.0; } }},
    {"InfiniteErrors", 5, [](Records& r) { r[0].ratioError = inf; r[1].rakeError = inf; r[3].ratioError = -inf; r[3].rakeError = inf; }},
    {"NaNErrors", 5, [](Records& r) { r[0].rakeError = nan; r[2].ratioError = nan; r[4].ratioError = r[4].rakeError = nan; }},
    {"HugeErrors", 4, [](Records& r) { r[1].ratioError = 1e300; r[2].rakeError = 1e300; }},
    {"TrialRatioZeroInSection1", 5, [](Records& r) { r[0].ratioError = r[0].eRatio; }},
    {"TrialRatioZeroInAnotherSection", 5, [](Records& r) { r[3].ratioError = r[3].eRatio; }},
    {"TrialRatioZeroEverywhere", 4, [](Records& r) { for (auto& s : r) s.ratioError = s.eRatio; }},
    {"RatioZeroInTheData", 4, [](Records& r) { r[2].eRatio = 0.0; }},
    {"RatioZeroInSection1", 4, [](Records& r) { r[0].eRatio = 0.0; }},
    {"Circles", 6, [](Records& r) { r[0].eRatio = 1.0; r[3].eRatio = 1.0; }},
    {"AllCircles", 4, [](Records& r) { for (auto& s : r) s.eRatio = 1.0; }},
    {"ParallelPlanes", 5, [](Records& r) { r[2].dip = r[0].dip; r[2].dipDirection = r[0].dipDirection; r[4].dip = r[1].dip; r[4].dipDirection = r[1].dipDirection; }},
    {"AllParallel", 4, [](Records& r) { for (auto& s : r) { s.dip = 35.0; s.dipDirection = 120.0; } }},
    {"HorizontalPlanes", 5, [](Records& r) { r[0].dip = 0.0; r[3].dip = 0.0; }},
    {"VerticalPlanes", 5, [](Records& r) { r[0].dip = 90.0; r[2].dip = 90.0; r[4].dip = 90.0; }},
    {"EqualDipDirections", 6, [](Records& r) { for (auto& s : r) s.dipDirection = 75.0; }},
    {"RakeOf90", 4, [](Records& r) { r[0].rake = 90.0; r[1].rake = 90.0; }},
    {"NegativeRatios", 4, [](Records& r) { r[1].eRatio = -r[1].eRatio; }},
    {"ExactlyConsistent", 20, [](Records&) {}},
    {"OneSection", 1, [](Records&) {}},
    {"TwoSections", 2, [](Records&) {}},
};


inline void PrintTo(const OddCase& c, std::ostream* out) { *out << c.name; }

}  // namespace core::odd_data
