#include "strain/cli/fit_stream.hpp"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "strain/cli/command.hpp"
#include "strain/cli/fit_run.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/model/analysis.hpp"

namespace strain {

namespace {

// A data set read and not yet analysed, with the file it came from; or
// the record of a file of which no data set could be read, complete. The
// record is held apart: a CSV file's data sets are all pending at once, and
// a result is ten times the size of a data set's own fields.
struct Pending {
    std::size_t file = 0;
    InputDataSet dataSet;
    std::unique_ptr<const DataSetResult> record;
};

// The messages of one file: its problems (put in line order once it has
// been read, as a file streamed by data set gives them in pieces), then a
// line for each data set that gave no ellipsoid.
struct FileMessages {
    std::vector<Problem> problems;
    std::vector<std::string> dataSets;
};

}  // namespace

StreamedFit streamFit(const std::vector<std::string>& files, const ReadOptions& input, const FitSettings& settings,
                      const ErrorMethod* method,
                      const ReportFormat& format, core::WorkPool& pool, BackgroundWriter& writer,
                      FitProgress& progress, std::size_t batch) {
    batch = std::max<std::size_t>(batch, 1);
    StreamedFit run;
    std::vector<FileMessages> messages(files.size());
    std::vector<std::vector<Problem>> warnings(files.size());  // of each file as a whole
    std::deque<Pending> pending;
    std::size_t nextFile = 0;
    std::size_t written = 0;  // data sets handed to the writer
    bool begun = false;
    // A large CSV file read a few data sets at a time, files[nextFile].
    std::unique_ptr<CsvDataSetStream> stream;
    bool streamGaveSets = false;

    // What was read of file f (a piece of it unless `whole`) joins the
    // pending data sets, its problems the file's messages.
    const auto takeRead = [&](std::size_t f, ReadResult& read, bool whole) {
        for (Problem& p : allProblems(read)) {
            if (p.severity == Severity::error) run.exitStatus = exitBadInput;
            messages[f].problems.push_back(std::move(p));
        }
        progress.found.fetch_add(read.dataSets.size(), std::memory_order_relaxed);
        for (Problem& p : fileWarnings(read)) warnings[f].push_back(std::move(p));
        for (InputDataSet& set : read.dataSets) pending.push_back({f, std::move(set), {}});
        if (!whole && !read.dataSets.empty()) streamGaveSets = true;
        if (whole || !streamGaveSets) {
            if (std::optional<DataSetResult> record = unreadableRecord(read)) {
                pending.push_back({f, {}, std::make_unique<const DataSetResult>(std::move(*record))});
                progress.found.fetch_add(1, std::memory_order_relaxed);
            }
        }
    };
    const auto take = [&](std::vector<ReadResult>& reads) {
        for (std::size_t i = 0; i < reads.size(); ++i) takeRead(nextFile + i, reads[i], true);
        nextFile += reads.size();
    };
    // The next piece of the file streamed.
    const auto takePiece = [&] {
        ReadResult piece = stream->next();
        takeRead(nextFile, piece, false);
        if (stream->ended()) {
            stream.reset();
            streamGaveSets = false;
            ++nextFile;
        }
    };
    ReadOptions parallel = input;
    parallel.pool = &pool;
    // The files to read next beside a batch of `fitting` data sets: one for
    // each worker, up to the next that is read on the whole pool; none
    // while more than a batch is pending.
    ReadOptions serial = input;
    serial.pool = nullptr;
    const auto filesBeside = [&](std::size_t fitting) {
        std::size_t count = 0;
        if (stream || pending.size() - fitting >= batch) return count;
        while (count < pool.size() && nextFile + count < files.size() &&
               !readOnThePool(files[nextFile + count], input)) {
            ++count;
        }
        return count;
    };
    // A pending data set's result, or its record.
    const auto analysed = [&](const Pending& p) { return p.record ? *p.record : analyseDataSet(p.dataSet, settings); };
    const auto readFile = [&](std::vector<ReadResult>& reads, std::size_t j) {
        reads[j] = readInput(files[nextFile + j], serial);
    };

    for (;;) {
        // Until a batch is pending or no file is left: the next files as
        // readFiles reads them.
        while (pending.size() < batch && (stream || nextFile < files.size())) {
            if (!stream && readOnThePool(files[nextFile], input)) stream = CsvDataSetStream::open(files[nextFile], parallel);
            if (stream) {
                takePiece();
                continue;
            }
            const std::size_t count = std::max<std::size_t>(1, filesBeside(0));
            std::vector<ReadResult> reads =
                readFiles({files.begin() + static_cast<std::ptrdiff_t>(nextFile),
                           files.begin() + static_cast<std::ptrdiff_t>(nextFile + count)},
                          input, pool);
            take(reads);
        }
        // Records of unreadable files alone, and nothing read before them:
        // the run has read nothing.
        if (pending.empty() || writer.failed() ||
            (!begun &&
             std::all_of(pending.begin(), pending.end(), [](const Pending& p) { return p.record != nullptr; }))) {
            break;
        }

        const std::size_t n = std::min(batch, pending.size());
        // The files after are read in the same loop as the batch is fitted
        // (first, so that they overlap the fits), to be pending for the next.
        std::vector<ReadResult> reads(filesBeside(n));
        const std::size_t ahead = reads.size();
        // The item of data set i of the batch, preceded by the format's
        // separator, and the first of all by the beginning of the output.
        std::vector<std::string> pieces(n);
        std::vector<std::optional<std::string>> problems(n);
        std::vector<std::vector<std::string>> lines(n);  // of the analyses' warnings
        const auto formatItem = [&](std::size_t i, const DataSetResult& result) {
            std::string& piece = pieces[i];
            piece = written + i == 0 ? format.begin(method) : std::string(format.between);
            problems[i] = dataSetMessage(result);
            lines[i] = analysisWarnings(result);
            // The file's warnings are the data set's too (a record holds them).
            const std::vector<Problem>& own = warnings[pending[i].file];
            piece += pending[i].record || own.empty() ? format.item(result, method)
                                                      : format.item(withFileWarnings(result, own), method);
        };
        if (method == nullptr) {
            pool.forEach(ahead + n, [&](std::size_t k, std::size_t) {
                if (k < ahead) return readFile(reads, k);
                const std::size_t i = k - ahead;
                formatItem(i, analysed(pending[i]));
                progress.done.fetch_add(1, std::memory_order_relaxed);
            });
        } else {
            // An estimate takes every worker: the fits side by side, then
            // one estimate after another, then the items side by side.
            std::vector<DataSetResult> results(n);
            pool.forEach(ahead + n, [&](std::size_t k, std::size_t) {
                if (k < ahead) return readFile(reads, k);
                results[k - ahead] = analysed(pending[k - ahead]);
            });
            for (DataSetResult& result : results) {
                if (result.status != Status::unreadable) result = withErrors(std::move(result), *method, pool);
                progress.done.fetch_add(1, std::memory_order_relaxed);
            }
            pool.forEach(n, [&](std::size_t i, std::size_t) { formatItem(i, results[i]); });
        }
        for (std::size_t i = 0; i < n; ++i) {
            for (std::string& w : lines[i]) messages[pending[i].file].dataSets.push_back(std::move(w));
            if (problems[i]) {
                messages[pending[i].file].dataSets.push_back(std::move(*problems[i]));
                run.exitStatus = exitBadInput;
            }
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
        take(reads);
        begun = true;
        written += n;
        writer.write(std::move(pieces));
    }

    run.dataSets = written;
    // Not one data set read: a failed run has nothing to write.
    if (!writer.failed() && (begun || run.exitStatus == exitSuccess)) {
        std::vector<std::string> last;
        if (!begun) last.push_back(format.begin(method));
        last.push_back(format.end(written));
        writer.write(std::move(last));
        run.wroteOutput = true;
    }
    for (FileMessages& file : messages) {
        for (const Problem& p : inLineOrder(std::move(file.problems))) run.messages.push_back(problemMessage(p));
        for (std::string& m : file.dataSets) run.messages.push_back(std::move(m));
    }
    return run;
}

}  // namespace strain
