// The text report of strain fit: a compact report of each data set for
// reading.
#pragma once

#include <span>
#include <string>

#include "strain/estimates/error_method.hpp"
#include "strain/model/results.hpp"

namespace strain {

// The text report of one data set, ending with an empty line.
[[nodiscard]] std::string textReport(const DataSetResult& result);

// The reports of every data set, one after another.
[[nodiscard]] std::string textOutput(std::span<const DataSetResult> results, const ErrorMethod* method);

}  // namespace strain
