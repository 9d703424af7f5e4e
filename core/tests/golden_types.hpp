// The types of the golden values in golden_tables.hpp, which the reference
// in core/tests/reference generates.
#pragma once

#include <array>
#include <limits>

#include "core/analysis.hpp"

namespace core::golden {

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One plane section as the data file holds it, angles in degrees.
struct Section {
    double dip, dipDirection, eRatio, ratioError, rake, rakeError;
};

// A data set and the results of fitEllipsoid, principalAxes and
// propagateErrors for it, the angles converted as the driver converts them.
struct DataSetGolden {
    const char* name;
    int sectionCount;
    std::array<Section, fixedCapacity> sections;
    Tensor tensor;
    std::array<std::array<double, parameterCount>, equationCapacity<fixedCapacity>> solutionColumns;
    std::array<double, 3> axisLength;
    std::array<std::array<double, 3>, 3> directionCosine;
    double strike, dip, rake;
    std::array<double, 5> errorPlus, errorMinus;
};

// A matrix of n columns of m rows and its decomposition by jacobiSvd.
struct SvdGolden {
    const char* name;
    int n, m;
    std::array<std::array<double, equationCapacity<fixedCapacity>>, parameterCount> a, u;
    std::array<std::array<double, parameterCount>, parameterCount> v;
    std::array<double, parameterCount> s;
};

}  // namespace core::golden
