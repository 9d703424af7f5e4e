// Whole runs of strain fit, whose output is written as it is made: the
// bytes on standard output and in the -o file are those of the whole
// document (the report of every result at once) in every format, over many
// files with standard input and unreadable files among them; a write that
// fails after part of the output leaves the earlier file as it was; and the
// memory of a run does not grow with the number of data sets.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/cli/fit_run.hpp"
#include "strain/model/input.hpp"
#include "strain/model/synthesis.hpp"
#include "strain/output/formats.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

using testsupport::showBytes;

// Data sets of `sections` random planes cut from one ellipsoid, with noise
// or exact.
std::vector<std::vector<Section>> cut(int sets, int sections, std::uint64_t seed, bool noise = true) {
    CutPlan plan;
    plan.ellipsoid = {{3.0, 2.0, 1.0}, 120.0, 40.0, 25.0};
    plan.randomPlanes = sections;
    if (noise) plan.noise = {0.05, 3.0};
    plan.sets = sets;
    plan.seed = seed;
    return cutDataSets(plan);
}

class StreamedFitRun : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;

    testsupport::RunResult strain(std::vector<std::string> arguments, std::string_view input = "",
                                  long fileSizeLimit = 0) {
        testsupport::RunOptions options;
        options.arguments = std::move(arguments);
        options.fileSizeLimit = fileSizeLimit;
        options.timeoutSeconds = 120.0;
        return testsupport::runProgram(STRAIN_EXE, dir, input, options);
    }
};

// The same files as strain is given them, read and reported whole in this
// process ("-" being `standardInput`).
FitReport wholeReport(const std::vector<std::string>& files, const std::string& standardInput,
                      const ReportFormat& format) {
    core::WorkPool pool(2);
    std::vector<ReadResult> reads;
    for (const std::string& file : files) {
        reads.push_back(file == "-" ? readData("-", standardInput, ReadOptions{}) : readInput(file, ReadOptions{}));
    }
    std::atomic<std::size_t> done{0};
    return fitReport(analyseFiles(std::move(reads), FitSettings{}, nullptr, pool, done), format, nullptr);
}

TEST_F(StreamedFitRun, ManyFilesAndStandardInputGiveTheWholeDocument) {
    std::vector<std::string> files;
    for (int k = 0; k < 12; ++k) {
        const std::vector<std::vector<Section>> sets = cut(150 + 37 * k, 4 + k % 5, 40 + static_cast<std::uint64_t>(k));
        const bool csv = k % 4 == 3;
        const std::string name = "part" + std::to_string(k) + (csv ? ".csv" : ".sfd");
        std::string bytes = csv ? sectionalDataCsv(sets) : sectionalDataFile(sets);
        if (k == 3) bytes += "900,10,20,1.5,0.1,30,5\n900,20,30,1.5,0.1,30,5\n";  // too few sections
        if (k == 7) bytes += "12,10,x,1.5,0.1,30,5\n";                             // not a number
        dir.writeFile(name, bytes);
        files.push_back(name);
        if (k == 5) files.emplace_back("-");
        if (k == 8) files.emplace_back("missing.sfd");
    }
    const std::string standardInput = sectionalDataFile(cut(300, 6, 7));
    const testsupport::WorkingDirectory here(dir.path());
    for (const ReportFormat& format : reportFormats()) {
        SCOPED_TRACE(format.name);
        const FitReport expected = wholeReport(files, standardInput, format);
        ASSERT_GT(expected.output.size(), 100000U);
        std::vector<std::string> arguments{"fit", "--format", std::string(format.name)};
        arguments.insert(arguments.end(), files.begin(), files.end());
        const testsupport::RunResult shown = strain(arguments, standardInput);
        EXPECT_EQ(shown.exitStatus, 1);
        EXPECT_TRUE(shown.console == expected.output) << "the output differs, " << shown.console.size() << " bytes for "
                                                      << expected.output.size();
        std::string messages;
        for (const std::string& m : expected.messages) messages += m + "\n";
        EXPECT_EQ(shown.errorOutput, messages);

        arguments.insert(arguments.end(), {"-o", "out"});
        dir.writeFile("out", "before\n");
        const testsupport::RunResult written = strain(arguments, standardInput);
        EXPECT_EQ(written.exitStatus, 1);
        EXPECT_EQ(written.console, "");
        EXPECT_TRUE(dir.readFile("out") == expected.output);
    }
}

TEST_F(StreamedFitRun, AWriteThatFailsAfterPartOfTheOutputLeavesTheEarlierFile) {
    dir.writeFile("many.sfd", sectionalDataFile(cut(999, 8, 3)));
    for (const char* format : {"text", "csv", "json"}) {
        SCOPED_TRACE(format);
        dir.writeFile("out", "before\n");
        // About a third of the output, past the first batch of data sets.
        const testsupport::RunResult r = strain({"fit", "--format", format, "many.sfd", "-o", "out"}, "",
                                                std::string(format) == "csv" ? 200000 : 600000);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.errorOutput, "strain: out: cannot be written: File too large\n");
        EXPECT_EQ(dir.readFile("out"), "before\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"many.sfd", "out"})) << "no temporary file left";
    }
}

// 2 x 10^5 small data sets under a limit of 1 GB of address space: the JSON
// of them is some 700 MB, which a run holding all of it cannot stay under.
TEST_F(StreamedFitRun, MemoryDoesNotGrowWithTheDataSets) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#endif
#endif
    constexpr int files = 250;
    constexpr int setsPerFile = 800;
    std::string names;
    for (int k = 0; k < files; ++k) {
        const std::string name = "p" + std::to_string(k) + ".sfd";
        dir.writeFile(name, sectionalDataFile(cut(setsPerFile, 3, 1000 + static_cast<std::uint64_t>(k), false)));
        names += " " + name;
    }
    // The count of bytes written; the status of strain in a file.
    testsupport::RunOptions options;
    options.arguments = {"-c", "ulimit -v 1048576 && { STRAIN_THREADS=4 '" + std::string(STRAIN_EXE) +
                                   "' fit --format json" + names + "; echo $? >status; } | wc -c"};
    options.timeoutSeconds = 300.0;
    const testsupport::RunResult r = testsupport::runProgram("/bin/sh", dir, "", options);
    EXPECT_EQ(r.errorOutput, "") << showBytes(r.errorOutput.substr(0, 400));
    EXPECT_EQ(dir.readFile("status"), "0\n");
    EXPECT_GT(std::stol(r.console), 600'000'000L) << "the whole document";
}

}  // namespace
}  // namespace strain
