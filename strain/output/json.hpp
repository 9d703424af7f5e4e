// The results of strain fit as one JSON document, valid by the schema
// strain/schema/sectional-strain-1.schema.json.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>

#include "strain/estimates/error_method.hpp"
#include "strain/model/results.hpp"

namespace strain {

inline constexpr const char* jsonFormatName = "sectional-strain/1";

// One data set as its JSON object, and the errors part of it (null when no
// errors were estimated): the method, the values before the common view,
// the cones and intervals, the values after it. A value that is not finite
// is null.
[[nodiscard]] nlohmann::ordered_json toJson(const DataSetResult& result);
[[nodiscard]] nlohmann::ordered_json errorsToJson(const std::optional<ErrorEstimate>& errors);

// {"format": "sectional-strain/1", "dataSets": [...]}
[[nodiscard]] nlohmann::ordered_json jsonDocument(std::span<const DataSetResult> results);

// JSON text, indented, every double as the shortest text that reads back to
// the same double, arrays of numbers on one line; ends with a line end.
[[nodiscard]] std::string jsonText(const nlohmann::ordered_json& document);

// jsonText of jsonDocument.
[[nodiscard]] std::string jsonOutput(std::span<const DataSetResult> results, const ErrorMethod* method);

// jsonOutput in pieces (ReportFormat): the document up to its dataSets
// array, one data set's element (a comma goes between two), the end of the
// document after `count` data sets.
[[nodiscard]] std::string jsonBegin(const ErrorMethod* method);
[[nodiscard]] std::string jsonItem(const DataSetResult& result, const ErrorMethod* method);
[[nodiscard]] std::string jsonEnd(std::size_t count);

}  // namespace strain
