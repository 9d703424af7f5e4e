// The formats of strain fit's results, in one list: each a function from
// the results of the run, in file and data set order, and the run's error
// method (none: nullptr) to the bytes of the whole output.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "strain/estimates/error_method.hpp"
#include "strain/model/results.hpp"

namespace strain {

struct ReportFormat {
    std::string_view name;  // as --format takes it
    std::string (*write)(std::span<const DataSetResult> results, const ErrorMethod* method);
};

// Every format, text first (the default).
[[nodiscard]] std::span<const ReportFormat> reportFormats();

// The format of that name; there must be one.
[[nodiscard]] const ReportFormat& reportFormat(std::string_view name);

}  // namespace strain
