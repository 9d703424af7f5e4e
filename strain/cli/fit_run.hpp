// The work of strain fit, apart from its command line and its output
// streams: the files read and their data sets analysed in parallel, and the
// report and messages in the order of the input.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/estimates/error_method.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"
#include "strain/output/formats.hpp"

namespace strain {

// One file: what was read, and the result of each of its data sets.
struct FileResults {
    ReadResult read;
    std::vector<DataSetResult> results;
};

// Whether readFiles parses `file` on the whole pool: a large file, and
// standard input.
[[nodiscard]] bool readOnThePool(const std::string& file, const ReadOptions& options);

// Reads the files, entry i from files[i]: small files in parallel, each
// large one (and standard input) on the whole pool.
[[nodiscard]] std::vector<ReadResult> readFiles(const std::vector<std::string>& files, const ReadOptions& options,
                                                core::WorkPool& pool);

// Fits every data set of every file in parallel as `settings` say, then
// adds the estimates of `method` (nullptr: none), one data set after
// another, each on all the workers (an estimate may keep many samples);
// counts the data sets done in `done`.
[[nodiscard]] std::vector<FileResults> analyseFiles(std::vector<ReadResult> reads, const FitSettings& settings,
                                                    const ErrorMethod* method, core::WorkPool& pool,
                                                    std::atomic<std::size_t>& done);

[[nodiscard]] std::size_t dataSetCount(const std::vector<ReadResult>& reads);

struct FitReport {
    std::string output;                 // the results in the chosen format
    std::vector<std::string> messages;  // for standard error, one line each
    int exitStatus = 0;
};

// The lines of the warnings of a data set's analysis (planes measured
// twice), those its reader did not give.
[[nodiscard]] std::vector<std::string> analysisWarnings(const DataSetResult& result);

// The line for a data set that gave no ellipsoid (status 1), or none (also
// for the record of an unreadable file, which its reader's problem names).
[[nodiscard]] std::optional<std::string> dataSetMessage(const DataSetResult& result);

// The problems of each file and a line for every data set that gave no
// ellipsoid, and the exit status they make; `output` is empty.
[[nodiscard]] FitReport fitMessages(const std::vector<FileResults>& files);

// The results in file and data set order in `format`, with the messages of
// fitMessages; `method` is the run's error method (nullptr: none).
[[nodiscard]] FitReport fitReport(const std::vector<FileResults>& files, const ReportFormat& format,
                                  const ErrorMethod* method);

}  // namespace strain
