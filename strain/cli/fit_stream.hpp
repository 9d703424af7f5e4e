// strain fit as a stream: the files read a few at a time, their data sets
// analysed and formatted in batches on the pool, each batch written in
// input order while the next is made, so that what the run holds does not
// grow with the number of data sets. The bytes are those of the format's
// whole output of all the results (ReportFormat::write), and the messages
// and exit status those of fitMessages.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/cli/background_writer.hpp"
#include "strain/estimates/error_method.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"
#include "strain/output/formats.hpp"

namespace strain {

// The data sets found so far in the files read, and those written.
struct FitProgress {
    std::atomic<std::size_t> found{0};
    std::atomic<std::size_t> done{0};
};

struct StreamedFit {
    std::vector<std::string> messages;  // for standard error, in the order of fitMessages
    int exitStatus = 0;
    std::size_t dataSets = 0;
    // Whether the output was written: it is not when no data set was read
    // and the run failed, which then has nothing to write.
    bool wroteOutput = false;
};

// Data sets analysed together: enough to keep every worker busy, few
// enough that two batches of JSON take some tens of megabytes.
inline constexpr std::size_t streamBatch = 2048;

// Reads `files` (standard input for "-") in order as readFiles does
// (options.pool is not used), analyses every data set
// as `settings` say, with the estimates of `method` (nullptr: none), and hands `writer` the
// bytes of `format` one batch of `batch` data sets at a time, in order.
// Stops early, the output unfinished, once the writer has failed.
[[nodiscard]] StreamedFit streamFit(const std::vector<std::string>& files, const ReadOptions& input,
                                    const FitSettings& settings, const ErrorMethod* method,
                                    const ReportFormat& format, core::WorkPool& pool, BackgroundWriter& writer,
                                    FitProgress& progress, std::size_t batch = streamBatch);

}  // namespace strain
