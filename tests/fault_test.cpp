// Faults from outside, end to end for all three programs: a full disk, a
// directory where a file belongs, a directory the program may not write in,
// input that ends at any question, signals between answers, two data
// entries at once, a console that cannot be written, and the command-line
// conventions. In every case the program reports, exits with the right
// status, and no file holds a partial record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/transcript.hpp"

namespace {

using testsupport::rightJustified;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::runProgram;
using testsupport::ScratchDir;
using testsupport::showBytes;

const std::string sectinputExe = SECTINPUT_EXE;
const std::string sectfitExe = SECTFIT_EXE;
const std::string ovalcastExe = OVALCAST_EXE;
const std::string strainExe = STRAIN_EXE;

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
// Two data entries in one directory at once. Fault guarded: both opened
// data_for.sfd (the second emptying it, or moving the first one's file aside
// while it was still being typed into), so only one person's measurements
// survived and both runs ended with status 0.

// A program run whose standard input stays open: its answers can be given
// one at a time while it waits at a question, and other programs can be run
// meanwhile. Answers given at the start are in the pipe before it runs.
class Dialogue {
public:
    Dialogue(const std::string& exe, const ScratchDir& dir, std::string_view firstAnswers = {}) {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        const std::string workDir = dir.path().string();
        std::vector<char*> argv{const_cast<char*>(exe.c_str()), nullptr};
        if (::write(in[1], firstAnswers.data(), firstAnswers.size()) != static_cast<ssize_t>(firstAnswers.size())) {
            throw std::runtime_error("answers do not fit the pipe");
        }
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            if (::chdir(workDir.c_str()) != 0) ::_exit(126);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    Dialogue(const Dialogue&) = delete;
    Dialogue& operator=(const Dialogue&) = delete;
    ~Dialogue() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            finish();
        }
    }

    // Reads the console until it shows `text`; false if the program ends or
    // 30 seconds pass first.
    bool waitFor(std::string_view text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (console_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline || !readSome(100)) return false;
        }
        return true;
    }
    void answer(std::string_view lines) {
        ASSERT_EQ(::write(input_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }
    // Ends the input, reads the console to its end and waits for the exit.
    RunResult finish() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
        while (output_ >= 0 && readSome(30000)) {
        }
        if (output_ >= 0) ::close(output_);
        output_ = -1;
        RunResult result;
        int status = 0;
        while (pid_ > 0 && ::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
        result.console = console_;
        return result;
    }

private:
    // Reads what the console has within `waitMs`; false at its end.
    bool readSome(int waitMs) {
        pollfd p{output_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return true;
        char buffer[4096];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0) return false;
        console_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string console_;
};

const std::string fileInUse = report("File in use", "data_for.sfd", "1112, Status  000C");
const std::string setCountQuestion = "which are to be entered.\n";

// The data entry of one section whose dip is `dip` degrees, and the data
// file it writes: 1 set, 1 section, six fields of twelve columns.
std::string oneSectionAnswers(int dip) { return "1\n1\n" + std::to_string(dip) + ".,40.,2.5,.1,45.,5.\n"; }
std::string oneSectionFile(int dip) {
    std::string file = "  1\r\n  1\r\n" + rightJustified(std::to_string(dip) + ".000000", 12);
    for (const char* field : {"40.000000", "2.500000", ".100000", "45.000000", "5.000000"}) {
        file += rightJustified(field, 12);
    }
    return file + "\r\n";
}

// The bytes of every entry of a directory, sorted.
std::vector<std::string> contentsOfAll(const ScratchDir& dir) {
    std::vector<std::string> contents;
    for (const std::string& name : dir.entries()) contents.push_back(dir.readFile(name));
    std::ranges::sort(contents);
    return contents;
}

// The first run waits at a question, holding the data file; a second run
// started then stops before its first question and changes nothing, and
// the first one's data end up whole. The first waits with nothing written
// yet (an empty file), after some records, and after having kept an
// earlier data file as its backup.
TEST(TwoDataEntries, TheSecondStopsWhileTheFirstHoldsTheFile) {
    const struct {
        const char* when;
        std::string previous;       // data file before the first run, if any
        std::string firstAnswers;   // given before the second run starts
        std::string waitingAt;      // the question the first waits at
    } cases[] = {
        {"at the set count", "", "", setCountQuestion},
        {"after two records", "", "1\n1\n", "dip,direction,e ratio,error,rake,error\n"},
        {"with a backup made", oneSectionFile(7), "1\n", "( > or = 3 )\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        ScratchDir dir;
        if (!c.previous.empty()) dir.writeFile("data_for.sfd", c.previous);
        Dialogue first(sectinputExe, dir);
        ASSERT_TRUE(first.waitFor(setCountQuestion));
        first.answer(c.firstAnswers);
        ASSERT_TRUE(first.waitFor(c.waitingAt));
        const std::vector<std::string> entriesBefore = dir.entries();
        const std::string heldBefore = dir.readFile("data_for.sfd");

        const RunResult second = runProgram(sectinputExe, dir, oneSectionAnswers(2));

        EXPECT_EQ(second.exitStatus, 1);
        EXPECT_EQ(second.console, fileInUse) << showBytes(second.console);
        EXPECT_EQ(dir.entries(), entriesBefore);
        EXPECT_EQ(dir.readFile("data_for.sfd"), heldBefore);

        const std::string full = oneSectionAnswers(1);
        first.answer(full.substr(c.firstAnswers.size()));
        const RunResult firstEnd = first.finish();
        EXPECT_EQ(firstEnd.exitStatus, 0) << showBytes(firstEnd.console);
        EXPECT_TRUE(endsWith(firstEnd.console, " This is the end of the data entry procedure\n"));
        EXPECT_EQ(dir.readFile("data_for.sfd"), oneSectionFile(1));
        if (!c.previous.empty()) {
            EXPECT_EQ(dir.readFile("data_for.sfd.~1~"), c.previous);
        }

        // Once the first has ended, the next run keeps its file as a backup.
        const RunResult third = runProgram(sectinputExe, dir, oneSectionAnswers(3));
        EXPECT_EQ(third.exitStatus, 0);
        std::vector<std::string> expected{oneSectionFile(1), oneSectionFile(3)};
        if (!c.previous.empty()) expected.push_back(c.previous);
        std::ranges::sort(expected);
        EXPECT_EQ(contentsOfAll(dir), expected);
    }
}

// Eight runs started together, each with all its answers, round after
// round: each one either ends normally with its measurements whole in one
// file of the directory (the data file or a backup) or stops with the
// report before its first question. Whichever interleaving the machine
// gives, nothing is lost or mixed, and at least one run gets through.
TEST(TwoDataEntries, EightAtOnceLoseNothing) {
    constexpr int runs = 8;
    int stopped = 0;
    for (int round = 0; round < 25; ++round) {
        ScratchDir dir;
        std::vector<std::unique_ptr<Dialogue>> dialogues;
        for (int k = 0; k < runs; ++k) {
            dialogues.push_back(std::make_unique<Dialogue>(sectinputExe, dir, oneSectionAnswers(10 + k)));
        }
        std::vector<std::string> kept;
        for (int k = 0; k < runs; ++k) {
            const RunResult r = dialogues[static_cast<std::size_t>(k)]->finish();
            if (r.exitStatus == 0) {
                kept.push_back(oneSectionFile(10 + k));
                EXPECT_TRUE(endsWith(r.console, " This is the end of the data entry procedure\n"));
            } else {
                ++stopped;
                EXPECT_EQ(r.exitStatus, 1) << "round " << round << " run " << k;
                EXPECT_EQ(r.console, fileInUse) << "round " << round << " run " << k << "\n" << showBytes(r.console);
            }
        }
        EXPECT_FALSE(kept.empty()) << "round " << round;
        std::ranges::sort(kept);
        EXPECT_EQ(contentsOfAll(dir), kept) << "round " << round;
    }
    // Not a condition: how often the runs met.
    std::printf("runs stopped as the file was in use: %d of %d\n", stopped, 25 * runs);
}

// ---------------------------------------------------------------------------
// A console that cannot be written. Fault guarded: the programs ended with
// status 1 and no word when standard output was full or gone, and with
// status 0 when it had been closed at the start; --help onto a full device
// said nothing either.

enum class Console { full, closed, brokenPipe };

struct ConsoleCase {
    Console console;
    const char* what;
    std::string reason;  // as strerror gives it
};
const ConsoleCase consoleCases[] = {
    {Console::full, "/dev/full", "No space left on device"},
    {Console::closed, "closed", "Bad file descriptor"},
    {Console::brokenPipe, "a pipe nobody reads", "Broken pipe"},
};

// Runs `exe` in `dir` with `input` on standard input and standard output as
// `console` says; returns the exit status and standard error.
RunResult runWithConsole(const std::string& exe, const ScratchDir& dir, std::string_view input, Console console,
                         const std::vector<std::string>& arguments = {}) {
    int in[2];
    int err[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    if (::write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        throw std::runtime_error("input does not fit the pipe");
    }
    ::close(in[1]);
    ::close(out[0]);  // nobody reads the pipe
    const std::string workDir = dir.path().string();
    std::vector<std::string> args{exe};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(err[1], 2);
        switch (console) {
            case Console::full: {
                const int full = ::open("/dev/full", O_WRONLY);
                ::dup2(full, 1);
                break;
            }
            case Console::closed: ::close(1); break;
            case Console::brokenPipe: ::dup2(out[1], 1); break;
        }
        ::signal(SIGPIPE, SIG_DFL);
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(err[1]);
    ::close(out[1]);
    RunResult result;
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(err[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.errorOutput.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(err[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::string programName(const std::string& exe) { return std::filesystem::path(exe).filename().string(); }

// The run goes on to its end: its file is the one a run with a working
// console writes; then the status is 1 and standard error says why.
TEST(ConsoleCannotBeWritten, TheRunWritesItsFileAndSaysWhy) {
    for (const WritingRun& c : writingRuns) {
        ScratchDir normal;
        c.prepare(normal);
        ASSERT_EQ(runProgram(c.exe, normal, c.input).exitStatus, 0);
        for (const ConsoleCase& console : consoleCases) {
            const std::string where = std::string(c.file) + " " + c.input.substr(0, 2) + " console " + console.what;
            ScratchDir dir;
            c.prepare(dir);
            const RunResult r = runWithConsole(c.exe, dir, c.input, console.console);
            EXPECT_EQ(r.signal, 0) << where;
            EXPECT_EQ(r.exitStatus, 1) << where;
            EXPECT_EQ(r.errorOutput, programName(c.exe) + ": standard output: cannot be written: " + console.reason + "\n")
                << where;
            EXPECT_EQ(dir.readFile(c.file), normal.readFile(c.file)) << where;
        }
    }
}

// A failure report that cannot be shown is not lost either.
TEST(ConsoleCannotBeWritten, AFailureReportIsNotLostSilently) {
    ScratchDir dir;  // no data file
    const RunResult r = runWithConsole(sectfitExe, dir, "N\n", Console::full);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.errorOutput, "sectfit: standard output: cannot be written: No space left on device\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

TEST(ConsoleCannotBeWritten, HelpAndVersion) {
    for (const std::string* exe : {&sectinputExe, &sectfitExe, &ovalcastExe}) {
        for (const char* argument : {"--help", "--version"}) {
            for (const ConsoleCase& console : consoleCases) {
                ScratchDir dir;
                const RunResult r = runWithConsole(*exe, dir, "", console.console, {argument});
                const std::string where = programName(*exe) + " " + argument + " " + console.what;
                EXPECT_EQ(r.exitStatus, 1) << where;
                EXPECT_EQ(r.errorOutput,
                          programName(*exe) + ": standard output: cannot be written: " + console.reason + "\n")
                    << where;
                EXPECT_EQ(dir.entries(), std::vector<std::string>{}) << where;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// STRAIN_THREADS that is not a thread count. Fault guarded: 2^64-1 made
// sectfit exit 1 with no message and an empty rslt.sfd, 1000000000 started
// threads until the system refused, and 0, abc or 4x were replaced without
// a word.

// Sets an environment variable for the runs started in a scope.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
    ~EnvironmentVariable() { ::unsetenv(name_); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
};

// The warning after the program's name, the same in both programs.
std::string threadWarning(const std::string& value) {
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const long count = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : cores;
    return "STRAIN_THREADS=\"" + value + "\" ignored: not a whole number from 1 to 256; using " +
           std::to_string(count) + (count == 1 ? " thread" : " threads") + ", one per core this process may run on\n";
}

TEST(ThreadCount, AValueThatIsNoCountIsWarnedOfAndTheRunGoesOn) {
    ScratchDir normal;
    normal.writeFile("data_for.sfd", dataFile);
    ASSERT_EQ(runProgram(sectfitExe, normal, "Y\n").exitStatus, 0);
    const std::string report = normal.readFile("rslt.sfd");
    for (const char* value : {"18446744073709551615", "1000000000", "0", "-1", "abc", "", "4x", "1e9"}) {
        SCOPED_TRACE(value);
        const EnvironmentVariable threads("STRAIN_THREADS", value);
        ScratchDir dir;
        dir.writeFile("data_for.sfd", dataFile);
        const RunResult sectfit = runProgram(sectfitExe, dir, "Y\n");
        EXPECT_EQ(sectfit.exitStatus, 0);
        EXPECT_EQ(sectfit.errorOutput, "sectfit: " + threadWarning(value));
        EXPECT_EQ(dir.readFile("rslt.sfd"), report);

        RunOptions options;
        options.arguments = {"fit", "data_for.sfd"};
        const RunResult strain = runProgram(strainExe, dir, "", options);
        EXPECT_EQ(strain.exitStatus, 0);
        EXPECT_EQ(strain.errorOutput, "strain: " + threadWarning(value));
    }
    // A count that is taken is not mentioned.
    const EnvironmentVariable threads("STRAIN_THREADS", "256");
    ScratchDir dir;
    dir.writeFile("data_for.sfd", dataFile);
    const RunResult sectfit = runProgram(sectfitExe, dir, "Y\n");
    EXPECT_EQ(sectfit.exitStatus, 0);
    EXPECT_EQ(sectfit.errorOutput, "");
    EXPECT_EQ(dir.readFile("rslt.sfd"), report);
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
