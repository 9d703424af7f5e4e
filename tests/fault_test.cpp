// Faults from outside, end to end for all three programs: a full disk, a
// directory where a file belongs, a directory the program may not write in,
// input that ends at any question, signals between answers, and the
// command-line conventions. In every case the program reports, exits with
// the right status, and no file holds a partial record.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/transcript.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::ScratchDir;
using testsupport::showBytes;

const std::string sectinputExe = SECTINPUT_EXE;
const std::string sectfitExe = SECTFIT_EXE;
const std::string ovalcastExe = OVALCAST_EXE;

std::string report(const std::string& className, const std::string& file, const std::string& codeAndStatus) {
    return "\n? Error: " + className + " error in file " + file + "\n  Error Code " + codeAndStatus + "\n";
}
const std::string endOfInput = report("Operation", "USER", "1298, Status  0003");

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A file of whole records: every line ends with CR LF, nothing after the last.
bool wholeRecords(const std::string& file) { return file.empty() || endsWith(file, "\r\n"); }

// The first `count` records of a file.
std::string firstRecords(const std::string& file, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < count; ++i) end = file.find("\r\n", end) + 2;
    return file.substr(0, end);
}

// Two small data sets: sections of a 3 : 2 : 1 ellipsoid with their errors.
const std::string dataFile =
    "  1\r\n"
    "  3\r\n"
    "   30.000000   40.000000    2.197918     .100000  110.478222    5.000000\r\n"
    "   70.000000  200.000000    1.939488     .100000   41.484309    5.000000\r\n"
    "   55.000000  310.000000    2.848029     .100000  173.371380    5.000000\r\n";

// Complete answers to each program's questions, one line each.
const std::vector<std::string> sectinputAnswers = {
    "1\n", "3\n", "30.,40.,2.197918,.1,110.478222,5.\n", "70.,200.,1.939488,.1,41.484309,5.\n",
    "55.,310.,2.848029,.1,173.371380,5.\n"};
const std::vector<std::string> ovalcastAnswers = {" 1\n", " 2\n", "3.,2.,1.,30.,40.,30.\n", "4.,2.,1.,45.,90.,30.\n"};

std::string joined(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += lines[i];
    return text;
}

// ---------------------------------------------------------------------------

// The data file of a complete data entry with all the answers.
std::string completeDataEntry() {
    ScratchDir complete;
    const auto full = runProgram(sectinputExe, complete, joined(sectinputAnswers, sectinputAnswers.size()));
    EXPECT_EQ(full.exitStatus, 0) << full.console;
    return complete.readFile("data_for.sfd");
}

TEST(EndOfInput, AtEveryQuestionOfTheDataEntryTheFileHoldsTheAnswersSoFar) {
    const std::string fullFile = completeDataEntry();
    for (std::size_t answered = 0; answered < sectinputAnswers.size(); ++answered) {
        ScratchDir dir;
        const auto r = runProgram(sectinputExe, dir, joined(sectinputAnswers, answered));
        EXPECT_EQ(r.exitStatus, 1) << answered;
        EXPECT_TRUE(endsWith(r.console, "\n" + endOfInput)) << answered << "\n" << showBytes(r.console);
        EXPECT_EQ(dir.readFile("data_for.sfd"), firstRecords(fullFile, answered)) << answered;
    }
}

TEST(EndOfInput, AtEveryQuestionOfTheProjectionTheReportIsEmpty) {
    for (std::size_t answered = 0; answered < ovalcastAnswers.size(); ++answered) {
        ScratchDir dir;
        const auto r = runProgram(ovalcastExe, dir, joined(ovalcastAnswers, answered));
        EXPECT_EQ(r.exitStatus, 1) << answered;
        EXPECT_TRUE(endsWith(r.console, "\n" + endOfInput)) << answered << "\n" << showBytes(r.console);
        EXPECT_EQ(dir.readFile("rslt.elp"), "") << "nothing is computed before all samples are read";
    }
}

TEST(EndOfInput, AtTheAnalysisQuestionNoFileIsTouched) {
    for (const char* input : {"", "x\n", "\n\n"}) {
        ScratchDir dir;
        dir.writeFile("data_for.sfd", dataFile);
        dir.writeFile("rslt.sfd", "old report\r\n");
        const auto r = runProgram(sectfitExe, dir, input);
        EXPECT_EQ(r.exitStatus, 1) << showBytes(input);
        EXPECT_TRUE(endsWith(r.console, "at LEAST 4 times faster)     \n" + endOfInput)) << showBytes(r.console);
        EXPECT_EQ(dir.readFile("rslt.sfd"), "old report\r\n");
    }
}

// A closed standard input must not hand descriptor 0 to the first file
// opened, where console traffic would then go.
TEST(EndOfInput, ClosedStandardInputReadsAsItsEnd) {
    const struct {
        const std::string& exe;
        const char* file;
    } programs[] = {{sectinputExe, "data_for.sfd"}, {sectfitExe, "rslt.sfd"}, {ovalcastExe, "rslt.elp"}};
    for (const auto& p : programs) {
        ScratchDir dir;
        dir.writeFile("data_for.sfd", dataFile);
        RunOptions options;
        options.closeStandardInput = true;
        const auto r = runProgram(p.exe, dir, "", options);
        EXPECT_EQ(r.exitStatus, 1) << p.exe;
        EXPECT_TRUE(endsWith(r.console, "\n" + endOfInput)) << p.exe << "\n" << showBytes(r.console);
        if (dir.exists(p.file)) {
            EXPECT_TRUE(wholeRecords(dir.readFile(p.file))) << p.exe;
        }
    }
}

// ---------------------------------------------------------------------------

// A complete run of each program that writes a file, and that file; the
// programs that read the data file find it in place.
struct WritingRun {
    const std::string& exe;
    const char* file;
    std::string input;

    void prepare(const ScratchDir& dir) const {
        if (std::string(file) != "data_for.sfd") dir.writeFile("data_for.sfd", dataFile);
    }
};
const WritingRun writingRuns[] = {
    {sectinputExe, "data_for.sfd", joined(sectinputAnswers, sectinputAnswers.size())},
    {sectfitExe, "rslt.sfd", "N\n"},
    {sectfitExe, "rslt.sfd", "Y\n"},
    {ovalcastExe, "rslt.elp", joined(ovalcastAnswers, ovalcastAnswers.size())},
};

TEST(FullDisk, TheReportsOnADeviceThatIsFull) {
    for (const WritingRun& c : writingRuns) {
        ScratchDir dir;
        c.prepare(dir);
        std::filesystem::create_symlink("/dev/full", dir.path() / c.file);
        const auto r = runProgram(c.exe, dir, c.input);
        EXPECT_EQ(r.exitStatus, 1) << c.file;
        EXPECT_TRUE(endsWith(r.console, report("Device full", c.file, "1108, Status  0008")))
            << c.file << "\n" << showBytes(r.console);
    }
}

// Where each record of a file ends, 0 (the empty file) first.
std::vector<std::size_t> recordEnds(const std::string& file) {
    std::vector<std::size_t> ends{0};
    for (std::size_t end = file.find("\r\n"); end != std::string::npos; end = file.find("\r\n", end + 2)) {
        ends.push_back(end + 2);
    }
    return ends;
}

// A disk that fills up at any point of a file, sweeping every record
// boundary: the disk full at the boundary itself, and one byte after it, in
// the middle of the next record, which is then taken back. The file always
// ends with its last complete record; the program reports and exits 1.
TEST(FullDisk, AtEveryRecordBoundaryTheFileKeepsItsCompleteRecords) {
    for (const WritingRun& c : writingRuns) {
        const auto runWithLimit = [&c](long limit, const ScratchDir& dir) {
            c.prepare(dir);
            RunOptions options;
            options.fileSizeLimit = limit;
            return runProgram(c.exe, dir, c.input, options);
        };
        ScratchDir complete;
        ASSERT_EQ(runWithLimit(0, complete).exitStatus, 0) << c.file;
        const std::string full = complete.readFile(c.file);
        const std::vector<std::size_t> ends = recordEnds(full);
        ASSERT_EQ(ends.back(), full.size()) << c.file << " ends with a complete record";
        for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
            for (const std::size_t limit : {ends[k], ends[k] + 1}) {
                if (limit == 0) continue;  // 0 is no limit
                ScratchDir dir;
                const auto r = runWithLimit(static_cast<long>(limit), dir);
                const std::string where =
                    std::string(c.file) + " " + c.input.substr(0, 2) + " limit " + std::to_string(limit);
                EXPECT_EQ(r.exitStatus, 1) << where;
                EXPECT_TRUE(endsWith(r.console, report("Device full", c.file, "1108, Status  0008")))
                    << where << "\n" << showBytes(r.console);
                EXPECT_EQ(dir.readFile(c.file), full.substr(0, ends[k])) << where;
            }
        }
        // The disk full just after the last record: nothing more is written.
        ScratchDir dir;
        EXPECT_EQ(runWithLimit(static_cast<long>(full.size()), dir).exitStatus, 0) << c.file;
        EXPECT_EQ(dir.readFile(c.file), full) << c.file;
    }
}

TEST(WrongKindOfFile, ADirectoryWhereAFileBelongs) {
    const struct {
        const std::string& exe;
        const char* directory;
        std::string input;
    } cases[] = {
        {sectinputExe, "data_for.sfd", "1\n"},
        {sectfitExe, "data_for.sfd", "N\n"},
        {sectfitExe, "rslt.sfd", "N\n"},
        {ovalcastExe, "rslt.elp", " 1\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        if (std::string(c.directory) != "data_for.sfd") dir.writeFile("data_for.sfd", dataFile);
        std::filesystem::create_directory(dir.path() / c.directory);
        const auto r = runProgram(c.exe, dir, c.input);
        EXPECT_EQ(r.exitStatus, 1) << c.exe << " " << c.directory;
        EXPECT_TRUE(endsWith(r.console, report("Hard data", c.directory, "1100, Status  0001")))
            << c.directory << "\n" << showBytes(r.console);
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / c.directory));
        if (std::string(c.directory) == "data_for.sfd") {
            EXPECT_FALSE(dir.exists("rslt.sfd"));
        }
    }
}

// The working directory refuses new files. Tests run as root in CI, where
// file modes refuse nothing; the program then runs as "nobody".
TEST(ProtectedDirectory, NoFileCanBeCreated) {
    const struct {
        const std::string& exe;
        const char* file;
    } cases[] = {{sectinputExe, "data_for.sfd"}, {sectfitExe, "rslt.sfd"}, {ovalcastExe, "rslt.elp"}};
    // Copies of the programs where the unprivileged user may run them,
    // wherever the build lies.
    ScratchDir programs;
    for (const auto& c : cases) {
        const std::string copy = testsupport::copyRunnableByOthers(c.exe, programs);
        ScratchDir dir;
        dir.allowOthers();
        dir.writeFile("data_for.sfd", dataFile);
        namespace fs = std::filesystem;
        const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        const auto enterable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        fs::permissions(dir.path() / "data_for.sfd", readable | fs::perms::owner_write);
        fs::permissions(dir.path(), readable | enterable);
        RunOptions options;
        options.dropRoot = true;
        const auto r = runProgram(copy, dir, "N\n", options);
        // 125: the user cannot be changed; 126, 127: the unprivileged user
        // cannot enter the directory or run the program.
        if (r.exitStatus >= 125 && r.exitStatus <= 127) {
            GTEST_SKIP() << "cannot run the program as an unprivileged user here (status " << r.exitStatus << ")";
        }
        EXPECT_EQ(r.exitStatus, 1) << c.exe;
        EXPECT_TRUE(endsWith(r.console, report("Protected file", c.file, "1035, Status  000B")))
            << c.exe << "\n" << showBytes(r.console);
        EXPECT_EQ(dir.readFile("data_for.sfd"), dataFile) << "the data file is untouched";
        EXPECT_FALSE(dir.exists("data_for.sfd.~1~")) << "no backup is made";
    }
}

// ---------------------------------------------------------------------------

TEST(Signals, DataEntryEndedBetweenAnswersKeepsTheCompleteRecords) {
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        ScratchDir dir;
        RunOptions options;
        options.signalNumber = signalNumber;
        options.signalAfterOutput = "plane section number => " + std::string(12, ' ') + "2";
        const auto r = runProgram(sectinputExe, dir, joined(sectinputAnswers, 3), options);
        EXPECT_EQ(r.signal, signalNumber) << showBytes(r.console);
        EXPECT_EQ(dir.readFile("data_for.sfd"), firstRecords(completeDataEntry(), 3));
    }
}

// ---------------------------------------------------------------------------

TEST(CommandLine, HelpVersionAndOtherArgumentsTouchNoFile) {
    const struct {
        const std::string& exe;
        const char* name;
        const char* files;  // a file name its usage must mention
    } programs[] = {{sectinputExe, "sectinput", "data_for.sfd"},
                    {sectfitExe, "sectfit", "rslt.sfd"},
                    {ovalcastExe, "ovalcast", "rslt.elp"}};
    for (const auto& p : programs) {
        for (const char* argument : {"--help", "--version", "-h", "extra"}) {
            ScratchDir dir;
            dir.writeFile("data_for.sfd", dataFile);
            RunOptions options;
            options.arguments = {argument};
            const auto r = runProgram(p.exe, dir, "N\n", options);
            const std::string arg = argument;
            if (arg == "--help") {
                EXPECT_EQ(r.exitStatus, 0);
                EXPECT_NE(r.console.find(p.files), std::string::npos) << p.name << " usage names its files";
                EXPECT_NE(r.console.find('<'), std::string::npos) << p.name << " usage says answers may come from a file";
            } else if (arg == "--version") {
                EXPECT_EQ(r.exitStatus, 0);
                EXPECT_EQ(r.console.rfind(std::string(p.name) + " ", 0), 0U) << r.console;
            } else {
                EXPECT_EQ(r.exitStatus, 2) << p.name << " " << arg;
                EXPECT_EQ(r.console, "");
                EXPECT_EQ(std::count(r.errorOutput.begin(), r.errorOutput.end(), '\n'), 1) << r.errorOutput;
            }
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"data_for.sfd"}) << p.name << " " << arg;
            EXPECT_EQ(dir.readFile("data_for.sfd"), dataFile);
        }
    }
}

}  // namespace
