// What the report formats share: the names of the axes and of a status.
#pragma once

#include <array>

#include "strain/model/results.hpp"

namespace strain {

inline constexpr std::array<const char*, 3> axisNames = {"X", "Y", "Z"};

// The name of a status as the reports print it.
[[nodiscard]] const char* statusName(Status status);

}  // namespace strain
