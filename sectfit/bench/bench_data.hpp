// The data sets of the benchmarks: sections cut from the example ellipsoid
// with ratio errors of 5 % and rake errors of 5 degrees.
#pragma once

#include <vector>

#include "core/tests/example_data.hpp"

namespace core::bench {

// `count` consistent sections; variant 0 on the planes of
// core::example::manyPlanesDataSet, other variants on other planes.
inline std::vector<core::example::Section> dataSet(int count, int variant = 0) {
    std::vector<core::example::Section> sections;
    if (variant == 0) {
        sections = core::example::manyPlanesDataSet(count);
    } else {
        for (int i = 0; i < count; ++i) {
            const core::example::Plane plane{5.0 + (i * 37 + variant * 11) % 80,
                                       static_cast<double>((i * 53 + variant * 29) % 360)};
            sections.push_back(core::example::cutRecord(core::example::exampleEllipsoid, plane));
        }
    }
    for (core::example::Section& s : sections) {
        s.rakeError = 5.0;
        s.ratioError = 0.05 * s.eRatio;
    }
    return sections;
}

}  // namespace core::bench
