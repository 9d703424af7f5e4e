/*
 * Reads the input files, fits their data sets and turns the results into one output string, a list
 * of messages and an exit status. Everything is matched by index: entry f belongs to input file f
 * and its results[s] to data set s, so parallel work may finish in any order while the report
 * keeps the order of the input. analyseFiles takes the reads by value and keeps each beside its
 * results, which the message and report functions then only look at. streamFit shares
 * readOnThePool, readFiles and the two per-data-set message functions, so a change to those alters
 * both ways of running.
 */
#include "strain/cli/fit_run.hpp"

#include <fmt/core.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "strain/cli/command.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/model/analysis.hpp"
#include "strain/output/common.hpp"

namespace strain {

bool readOnThePool(const std::string& file, const ReadOptions& options) {
    // A file of more than two blocks is parsed in pieces on the pool.
    struct stat status {};
    // Standard input counts as large without a stat, since its length is not known beforehand. The
    // comparison is strict: with blocks of 1000 bytes a file of 2000 is small and one of 2001
    // large. A path that cannot be examined, or is no regular file, counts as small.
    return file == "-" || (::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                           static_cast<std::size_t>(status.st_size) > 2 * options.blockBytes);
}

std::vector<ReadResult> readFiles(const std::vector<std::string>& files, const ReadOptions& options,
                                  core::WorkPool& pool) {
    std::vector<ReadResult> reads(files.size());
    std::vector<std::size_t> small;
    std::vector<std::size_t> large;
    for (std::size_t i = 0; i < files.size(); ++i) (readOnThePool(files[i], options) ? large : small).push_back(i);
    ReadOptions serial = options;
    // These reads already run inside a loop on the pool, so each is given no pool of its own.
    serial.pool = nullptr;
    // Each worker assigns only the slot of its own file, which needs no lock and keeps the input
    // order.
    pool.forEach(small.size(), [&](std::size_t k, std::size_t) { reads[small[k]] = readInput(files[small[k]], serial); });
    ReadOptions parallel = options;
    parallel.pool = &pool;
    for (const std::size_t i : large) reads[i] = readInput(files[i], parallel);
    return reads;
}

// Equals what analyseFiles adds to `done` over a whole run; take it before the reads are moved
// there.
std::size_t dataSetCount(const std::vector<ReadResult>& reads) {
    std::size_t n = 0;
    for (const ReadResult& r : reads) n += r.dataSets.size();
    return n;
}

std::vector<FileResults> analyseFiles(std::vector<ReadResult> reads, const FitSettings& settings,
                                      const ErrorMethod* method, core::WorkPool& pool,
                                      std::atomic<std::size_t>& done) {
    std::vector<FileResults> files(reads.size());
    // Every data set of every file as one loop, so that one large file is
    // shared among the workers as well as many small ones.
    std::vector<std::pair<std::size_t, std::size_t>> work;
    for (std::size_t f = 0; f < reads.size(); ++f) {
        files[f].read = std::move(reads[f]);
        // Sized before the loop starts, so that workers assign to existing elements and no vector
        // grows under them.
        files[f].results.resize(files[f].read.dataSets.size());
        // Files of two data sets and one give (0,0), (0,1), (1,0).
        for (std::size_t s = 0; s < files[f].read.dataSets.size(); ++s) work.emplace_back(f, s);
    }
    pool.forEach(work.size(), [&](std::size_t i, std::size_t) {
        const auto [f, s] = work[i];
        files[f].results[s] = analyseDataSet(files[f].read.dataSets[s], settings);
        // With a method the data set is counted after its estimate instead, so it is counted once
        // either way.
        if (method == nullptr) done.fetch_add(1, std::memory_order_relaxed);
    });
    if (method != nullptr) {
        for (const auto& [f, s] : work) {
            files[f].results[s] = withErrors(std::move(files[f].results[s]), *method, pool);
            done.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return files;
}

std::vector<std::string> analysisWarnings(const DataSetResult& r) {
    std::vector<std::string> lines;
    const InputDataSet& in = r.input;
    for (const Problem& w : r.warnings) {
        // A warning with the same line and text as a reader's problem is dropped here, as
        // fitMessages lists the reader's problems itself.
        const bool read = std::any_of(in.problems.begin(), in.problems.end(),
                                      [&w](const Problem& p) { return p.line == w.line && p.what == w.what; });
        if (!read) lines.push_back(problemMessage(w));
    }
    return lines;
}

std::optional<std::string> dataSetMessage(const DataSetResult& r) {
    // An unreadable file's record: its reader's problem says why.
    if (r.status == Status::analysed || r.status == Status::unreadable) return std::nullopt;
    const InputDataSet& in = r.input;
    return problemMessage({in.file, in.line, Severity::error,
                           fmt::format("data set {} {}: {}", in.set, statusPhrase(r.status), r.reason)});
}

FitReport fitMessages(const std::vector<FileResults>& files) {
    FitReport report;
    for (const FileResults& file : files) {
        for (const Problem& p : allProblems(file.read)) {
            report.messages.push_back(problemMessage(p));
            // The status is only ever raised: warnings leave it alone, and later files cannot
            // reset it.
            if (p.severity == Severity::error) report.exitStatus = exitBadInput;
        }
        for (const DataSetResult& r : file.results) {
            for (std::string& w : analysisWarnings(r)) report.messages.push_back(std::move(w));
            if (std::optional<std::string> message = dataSetMessage(r)) {
                report.exitStatus = exitBadInput;
                report.messages.push_back(std::move(*message));
            }
        }
    }
    return report;
}

FitReport fitReport(const std::vector<FileResults>& files, const ReportFormat& format, const ErrorMethod* method) {
    FitReport report = fitMessages(files);
    std::vector<DataSetResult> all;
    for (const FileResults& file : files) {
        std::vector<DataSetResult> results = fileResults(file.read, file.results);
        // `results` is a local list, so moving out of it leaves `files` intact.
        all.insert(all.end(), std::make_move_iterator(results.begin()), std::make_move_iterator(results.end()));
    }
    // The output is made whatever the exit status, so data sets that succeeded are still reported
    // beside failed ones.
    report.output = format.write(all, method);
    return report;
}

}  // namespace strain
