// strain fit writes its output as a stream: each data set's piece made by
// the worker that analysed it, batch after batch in input order. The bytes
// must be those of the whole document that the format's write makes of all
// the results, in every format, for results of every kind; the run's
// messages and status those of fitMessages; for any batch size and number
// of workers, over many files, files that cannot be read and files with
// problems in the middle, and a writer that fails midway.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/tests/odd_data.hpp"
#include "core/work_pool.hpp"
#include "strain/cli/background_writer.hpp"
#include "strain/cli/fit_run.hpp"
#include "strain/cli/fit_stream.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/synthesis.hpp"
#include "strain/output/formats.hpp"
#include "strain/tests/example_file.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

std::vector<std::unique_ptr<ErrorMethod>> methods = makeErrorMethods();

const ErrorMethod* method(std::string_view name) {
    for (const std::unique_ptr<ErrorMethod>& m : methods) {
        if (m->name() == name) return m.get();
    }
    return nullptr;
}

// Equal bytes, or where they first differ (gtest's own diff of outputs
// this long takes gigabytes).
::testing::AssertionResult sameBytes(const std::string& got, const std::string& expected) {
    if (got == expected) return ::testing::AssertionSuccess();
    const auto [g, e] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(g - got.begin());
    const std::size_t from = at < 80 ? 0 : at - 80;
    return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << expected.size()
                                         << ", first difference at byte " << at << ":\n"
                                         << testsupport::showBytes(got.substr(from, 160)) << "\nexpected\n"
                                         << testsupport::showBytes(expected.substr(from, 160));
}

InputDataSet dataSetOf(std::vector<Section> sections, std::string file, std::string label) {
    InputDataSet set;
    set.file = std::move(file);
    set.set = 7;
    set.label = std::move(label);
    set.line = 12;
    set.sections = std::move(sections);
    for (std::size_t i = 0; i < set.sections.size(); ++i) set.sectionLines.push_back(13 + static_cast<int>(i));
    return set;
}

// Results of every kind: analysed, not an ellipsoid, not analysed (too few
// sections, a ratio of 0, a read error), values that are not finite; names
// and labels that JSON and CSV must quote or escape.
std::vector<DataSetResult> resultsOfEveryKind(const ErrorMethod* m, core::WorkPool& pool) {
    std::vector<InputDataSet> sets;
    std::mt19937_64 random(18);
    for (const int count : {1, 2, 3, 5, 10, 25}) {
        sets.push_back(dataSetOf(core::odd_data::randomRecords(random, count), "random.sfd", ""));
    }
    for (const core::odd_data::OddCase& odd : core::odd_data::oddCases) {
        core::odd_data::Records records = core::odd_data::consistentRecords(odd.count);
        odd.change(records);
        sets.push_back(dataSetOf(records, std::string("odd \"") + odd.name + "\".csv", odd.name));
    }
    sets.push_back(dataSetOf(core::odd_data::consistentRecords(4), "tab\tand\\back.csv", "caf\xc3\xa9, \"x\""));
    sets.push_back(dataSetOf(core::odd_data::consistentRecords(4), "bad\xff utf8.csv", "\x01"));
    InputDataSet unreadable = dataSetOf(core::odd_data::consistentRecords(4), "read.sfd", "");
    unreadable.readError = "line 14: a ratio is not a number";
    sets.push_back(unreadable);
    for (const InputDataSet& set : readSectionalData("example.sfd", fixtures::exampleFile()).dataSets) {
        sets.push_back(set);
    }
    std::vector<DataSetResult> results;
    for (const InputDataSet& set : sets) {
        DataSetResult r = analyseDataSet(set);
        results.push_back(m != nullptr ? withErrors(std::move(r), *m, pool) : std::move(r));
    }
    return results;
}

TEST(StreamedOutput, ThePiecesOfEveryFormatMakeItsWholeOutput) {
    core::WorkPool pool(2);
    for (const ErrorMethod* m : {static_cast<const ErrorMethod*>(nullptr), method("trials"), method("monte-carlo")}) {
        const std::vector<DataSetResult> all = resultsOfEveryKind(m, pool);
        for (const ReportFormat& format : reportFormats()) {
            SCOPED_TRACE(std::string(format.name) + (m != nullptr ? ", " + std::string(m->name()) : ""));
            for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, all.size()}) {
                const std::span<const DataSetResult> results(all.data(), count);
                EXPECT_TRUE(sameBytes(streamedOutput(format, results, m), format.write(results, m))) << count << " data sets";
            }
        }
    }
}

// A streamed run into memory: what it wrote, and what it counted.
struct RunInMemory {
    StreamedFit run;
    std::string written;
    bool finished = false;  // the writer
    std::size_t found = 0;
    std::size_t done = 0;
    std::size_t foundAtFirstWrite = 0;  // data sets found when the first bytes were written
};

RunInMemory runInMemory(const std::vector<std::string>& files, const ReadOptions& read, const ErrorMethod* m,
                        const ReportFormat& format, core::WorkPool& pool, std::size_t batch) {
    RunInMemory out;
    FitProgress progress;
    BackgroundWriter writer([&out, &progress](std::string_view bytes) {
        if (out.written.empty()) out.foundAtFirstWrite = progress.found.load();
        out.written += bytes;
        return true;
    });
    out.run = streamFit(files, read, FitSettings{}, m, format, pool, writer, progress, batch);
    out.finished = writer.finish();
    out.found = progress.found.load();
    out.done = progress.done.load();
    return out;
}

// The run wrote the whole-document run's bytes, messages and status, and
// counted every data set found and done.
void expectTheWholeRun(const RunInMemory& got, const FitReport& expected) {
    EXPECT_TRUE(got.finished);
    EXPECT_EQ(got.found, got.run.dataSets);
    EXPECT_EQ(got.done, got.run.dataSets);
    EXPECT_TRUE(sameBytes(got.written, expected.output));
    EXPECT_EQ(got.run.messages, expected.messages);
    EXPECT_EQ(got.run.exitStatus, expected.exitStatus);
}

// A scratch directory of data files: sectional data files and CSV files of
// many data sets, one with a data set of two sections in the middle, one
// with a line that cannot be read, and a name that is not there.
class StreamedRun : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;
    std::vector<std::string> files;

    void SetUp() override {
        for (int k = 0; k < 9; ++k) {
            CutPlan plan;
            plan.ellipsoid = {{3.0, 2.0, 1.0}, 120.0, 40.0, 25.0};
            plan.randomPlanes = 3 + k;
            plan.noise = {0.05, 3.0};
            plan.sets = 1 + 7 * k;
            plan.seed = 100 + static_cast<std::uint64_t>(k);
            const std::vector<std::vector<Section>> sets = cutDataSets(plan);
            const bool csv = k % 3 == 1;
            std::string bytes = csv ? sectionalDataCsv(sets) : sectionalDataFile(sets);
            if (k == 4) bytes += "99,10,20,1.5,0.1,30,5\n99,20,30,1.5,0.1,30,5\n";  // a set of two sections
            if (k == 7) bytes += "3,10,x,1.5,0.1,30,5\n";                             // not a number
            const std::string name = "part" + std::to_string(k) + (csv ? ".csv" : ".sfd");
            dir.writeFile(name, bytes);
            files.push_back((dir.path() / name).string());
            if (k == 5) files.push_back((dir.path() / "missing.sfd").string());
        }
    }

    // The whole-document run of before: every file read, every data set
    // analysed, then the report.
    FitReport whole(const ReportFormat& format, const ErrorMethod* m, core::WorkPool& pool) {
        std::atomic<std::size_t> done{0};
        return fitReport(analyseFiles(readFiles(files, ReadOptions{}, pool), FitSettings{}, m, pool, done), format, m);
    }
};

TEST_F(StreamedRun, WritesTheWholeDocumentsBytesForAnyBatchAndPool) {
    for (const std::size_t workers : {1, 4}) {
        core::WorkPool pool(workers);
        for (const ErrorMethod* m : {static_cast<const ErrorMethod*>(nullptr), method("trials")}) {
            for (const ReportFormat& format : reportFormats()) {
                const FitReport expected = whole(format, m, pool);
                ASSERT_EQ(expected.exitStatus, 1);
                for (const std::size_t batch : {1, 5, 64, 4096}) {
                    SCOPED_TRACE(std::string(format.name) + ", batch " + std::to_string(batch) + ", " +
                                 std::to_string(workers) + " workers" + (m != nullptr ? ", trials" : ""));
                    // Blocks so small that the larger files are read on the
                    // whole pool, in pieces, between the batches.
                    ReadOptions read;
                    if (batch == 5) read.blockBytes = 2000;
                    const RunInMemory got = runInMemory(files, read, m, format, pool, batch);
                    expectTheWholeRun(got, expected);
                    EXPECT_TRUE(got.run.wroteOutput);
                    EXPECT_GT(got.run.dataSets, 200U);
                }
            }
        }
    }
}

// A large CSV file is read a few data sets at a time, each analysed once
// its last row is in: the run writes the whole-file run's bytes and
// messages for data sets one after another or interleaved row by row, CR
// lines and a byte-order mark, bad rows, a file warning that every item
// carries, quoted labels holding line breaks, a data set whose last row is
// the file's, each file alone and all of them among other files.
TEST(StreamedCsvRun, AnalysesEachDataSetOfALargeFileOnceItsLastRowIsRead) {
    testsupport::ScratchDir dir;
    CutPlan plan;
    plan.ellipsoid = {{3.0, 2.0, 1.0}, 120.0, 40.0, 25.0};
    plan.randomPlanes = 6;
    plan.noise = {0.05, 3.0};
    plan.sets = 900;
    plan.seed = 7;
    const std::vector<std::vector<Section>> cut = cutDataSets(plan);
    const std::string csv = sectionalDataCsv(cut);
    const std::string header = csv.substr(0, csv.find('\n') + 1);
    std::vector<std::vector<std::string>> rowsOfSet;  // without line ends
    for (std::size_t from = header.size(); from < csv.size();) {
        const std::size_t end = csv.find('\n', from);
        const std::string row = csv.substr(from, end - from);
        const std::size_t set = std::stoul(row.substr(0, row.find(','))) - 1;
        rowsOfSet.resize(std::max(rowsOfSet.size(), set + 1));
        rowsOfSet[set].push_back(row);
        from = end + 1;
    }
    std::string interleaved = header;
    for (std::size_t r = 0; r < 6; ++r) {
        for (const std::vector<std::string>& rows : rowsOfSet) interleaved += rows[r] + "\n";
        // Problems of a later data set on earlier lines than the first's.
        if (r == 1) interleaved += "900,10,x,1.5,0.1,30,5\n";
        if (r == 4) interleaved += "1,10,20\n";
    }
    std::string bad = "\xEF\xBB\xBF" + header.substr(0, header.size() - 1) + ",note\r";
    std::string quoted = header;
    for (std::size_t k = 0; k < rowsOfSet.size(); ++k) {
        for (const std::string& row : rowsOfSet[k]) {
            bad += row + "\r";
            if (k == 300) bad += "301,10,x,1.5,0.1,30,5\r";
            quoted += k % 3 == 0 ? "\"" + row.substr(0, row.find(',')) + "\r\nx\"" + row.substr(row.find(',')) + "\r\n"
                                 : row + "\r\n";
        }
    }
    bad += "9999,10,20,1.5,0.1,30,5\r9999,20,30,1.5,0.1,30,5\r";
    const std::pair<const char*, std::string> large[] = {
        {"one.csv", csv}, {"interleaved.csv", interleaved}, {"bad.csv", bad}, {"quoted.csv", quoted}};
    // Each file alone, then all of them, each followed by a small file.
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> all;
    dir.writeFile("small.sfd", sectionalDataFile({cut[0], cut[1]}));
    for (const auto& [name, bytes] : large) {
        dir.writeFile(name, bytes);
        runs.push_back({(dir.path() / name).string()});
        all.push_back(runs.back().front());
        all.push_back((dir.path() / "small.sfd").string());
    }
    runs.push_back(all);
    core::WorkPool pool(4);
    for (const ReportFormat& format : reportFormats()) {
        for (const std::vector<std::string>& files : runs) {
            std::atomic<std::size_t> done{0};
            const FitReport expected = fitReport(
                analyseFiles(readFiles(files, ReadOptions{}, pool), FitSettings{}, nullptr, pool, done), format, nullptr);
            for (const std::size_t batch : {7, 2048}) {
                SCOPED_TRACE(std::string(format.name) + ", " + files.front() +
                             (files.size() > 1 ? " among others" : "") + ", batch " + std::to_string(batch));
                ReadOptions read;
                read.blockBytes = 1000;  // so that each is read a data set at a time
                const RunInMemory got = runInMemory(files, read, nullptr, format, pool, batch);
                expectTheWholeRun(got, expected);
                // Data sets one after another are written before the file is read to its end.
                if (files.front().ends_with("one.csv") && batch < 100) {
                    EXPECT_LT(got.foundAtFirstWrite, got.run.dataSets);
                }
            }
        }
    }
}

TEST_F(StreamedRun, NothingReadIsNothingWrittenAndAFailedWriteStopsTheRun) {
    core::WorkPool pool(3);
    const ReportFormat& json = reportFormats()[2];
    ASSERT_EQ(json.name, "json");
    {
        // Not one data set: nothing at all, not even the document's start.
        BackgroundWriter writer([](std::string_view) {
            ADD_FAILURE() << "nothing is written";
            return true;
        });
        FitProgress progress;
        const StreamedFit run = streamFit({(dir.path() / "missing.sfd").string()}, ReadOptions{}, FitSettings{}, nullptr,
                                          json, pool, writer, progress);
        EXPECT_TRUE(writer.finish());
        EXPECT_FALSE(run.wroteOutput);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.messages.size(), 1U);
    }
    {
        // The second chunk fails: the run stops there, and says why.
        std::size_t calls = 0;
        BackgroundWriter writer([&](std::string_view) {
            errno = ENOSPC;
            return ++calls < 2;
        });
        FitProgress progress;
        const StreamedFit run = streamFit(files, ReadOptions{}, FitSettings{}, nullptr, json, pool, writer, progress, 8);
        EXPECT_FALSE(writer.finish());
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_FALSE(run.wroteOutput);
        EXPECT_LT(run.dataSets, progress.found.load()) << "stopped before the end";
        EXPECT_EQ(calls, 2U);
    }
}

}  // namespace
}  // namespace strain
