// The results of strain fit as CSV: a header row, then one row per data
// set. Every column is one entry of a table of its name and its value; the
// run's error method adds its own columns after the fit's.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "strain/estimates/error_method.hpp"
#include "strain/model/results.hpp"

namespace strain {

// A CSV field: quoted, its quotes doubled, when it holds a comma, a quote or
// a line end.
[[nodiscard]] std::string csvField(std::string_view text);

// The header row and one row per data set, each ending with a line end;
// `method` is the run's error method (nullptr: none).
[[nodiscard]] std::string csvHeader(const ErrorMethod* method = nullptr);
[[nodiscard]] std::string csvRow(const DataSetResult& result, const ErrorMethod* method = nullptr);

// The header and every row.
[[nodiscard]] std::string csvOutput(std::span<const DataSetResult> results, const ErrorMethod* method);

}  // namespace strain
