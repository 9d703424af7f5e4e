// The formats of strain fit's results, in one list: each a function from
// the results of the run, in file and data set order, and the run's error
// method (none: nullptr) to the bytes of the whole output.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "strain/estimates/error_method.hpp"
#include "strain/model/results.hpp"

namespace strain {

struct ReportFormat {
    std::string_view name;       // as --format takes it
    std::string_view extension;  // with its dot: an -o name ending in it (in any case) chooses the format
    std::string (*write)(std::span<const DataSetResult> results, const ErrorMethod* method);
    // The same bytes in pieces, for a run that writes each data set as soon
    // as it and those before it are done: begin, the item of each data set
    // with `between` before every item but the first, and the end after
    // `count` data sets. streamedOutput joins them.
    std::string (*begin)(const ErrorMethod* method);
    std::string (*item)(const DataSetResult& result, const ErrorMethod* method);
    std::string_view between;
    std::string (*end)(std::size_t count);
};

// The output of `format` from its pieces: the bytes of format.write.
[[nodiscard]] std::string streamedOutput(const ReportFormat& format, std::span<const DataSetResult> results,
                                         const ErrorMethod* method);

// Every format, text first (the default).
[[nodiscard]] std::span<const ReportFormat> reportFormats();

// The format of that name; there must be one.
[[nodiscard]] const ReportFormat& reportFormat(std::string_view name);

}  // namespace strain
