// The data sets of the benchmarks: sections cut from the example ellipsoid
// with ratio errors of 5 % and rake errors of 5 degrees.
#pragma once

#include <vector>

#include "sectfit/tests/example_data.hpp"

namespace sectfit::bench {

// `count` consistent sections; variant 0 on the planes of
// example::manyPlanesDataSet, other variants on other planes.
inline std::vector<example::Section> dataSet(int count, int variant = 0) {
    std::vector<example::Section> sections;
    if (variant == 0) {
        sections = example::manyPlanesDataSet(count);
    } else {
        for (int i = 0; i < count; ++i) {
            const example::Plane plane{5.0 + (i * 37 + variant * 11) % 80,
                                       static_cast<double>((i * 53 + variant * 29) % 360)};
            sections.push_back(example::cutRecord(example::exampleEllipsoid, plane));
        }
    }
    for (example::Section& s : sections) {
        s.rakeError = 5.0;
        s.ratioError = 0.05 * s.eRatio;
    }
    return sections;
}

}  // namespace sectfit::bench
