// The results of strain fit in its three formats: a compact text report for
// reading, one CSV row per data set, and one JSON document.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "strain/model/analysis.hpp"
#include "strain/model/results.hpp"

namespace strain {

inline constexpr const char* jsonFormatName = "sectional-strain/1";

// One data set as its JSON object, and the errors part of it (null when no
// errors were estimated). A value that is not finite is null.
[[nodiscard]] nlohmann::ordered_json toJson(const DataSetResult& result);
[[nodiscard]] nlohmann::ordered_json errorsToJson(const ErrorEstimate& errors);

// {"format": "sectional-strain/1", "dataSets": [...]}
[[nodiscard]] nlohmann::ordered_json jsonDocument(const std::vector<DataSetResult>& results);

// JSON text, indented, every double as the shortest text that reads back to
// the same double, arrays of numbers on one line; ends with a line end.
[[nodiscard]] std::string jsonText(const nlohmann::ordered_json& document);

// The CSV header row and one row per data set, each ending with a line end.
// Monte Carlo errors add their columns: samples, seed, confidence, attitude
// error, the cones of X, Y and Z, the low and high end of each shape
// interval, and the count of samples that are not an ellipsoid.
[[nodiscard]] std::string csvHeader(ErrorMethod errors = ErrorMethod::none);
[[nodiscard]] std::string csvRow(const DataSetResult& result, ErrorMethod errors = ErrorMethod::none);

// The text report of one data set, ending with an empty line.
[[nodiscard]] std::string textReport(const DataSetResult& result);

// The name of a status as the reports print it.
[[nodiscard]] const char* statusName(Status status);

}  // namespace strain
