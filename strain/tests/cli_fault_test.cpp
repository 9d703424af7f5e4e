// strain under faults from outside, end to end: standard output that cannot
// be written, a full disk, signals and a second run while -o is being
// written, names at the limit, links and permission bits of the file
// replaced, an input that is the output, and command lines that are wrong.
// Every case runs the real program in a scratch directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/transcript.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::runProgram;
using testsupport::ScratchDir;

const std::string strainExe = STRAIN_EXE;
const std::string example = std::string(EXAMPLES_DIR) + "/data_for.sfd";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The entries of a directory other than `keep`: what a run left behind.
std::vector<std::string> entriesBesides(const fs::path& dir, const std::vector<std::string>& keep) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) left.push_back(name);
    }
    return left;
}

std::vector<std::string> args(std::initializer_list<std::string> list) { return list; }

// --- standard output that cannot be written ---------------------------------

enum class Stdout { full, closed };

struct Exit {
    int status = -1;
    std::string errors;
};

// Runs strain with standard output on /dev/full or closed, standard error
// into a file of the scratch directory.
Exit runWithStdout(const ScratchDir& dir, const std::vector<std::string>& arguments, Stdout target) {
    const std::string errors = (dir.path() / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (target == Stdout::full) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_addclose(&actions, 1);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argv = {strainExe};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, strainExe.c_str(), &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(errors)};
}

TEST(StrainWrites, EveryCommandReportsStandardOutputThatCannotBeWritten) {
    const std::vector<std::vector<std::string>> commands = {
        {"fit", example},
        {"fit", "--format", "json", example},
        {"check", example},
        {"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "5"},
        {"plot", "stereonet", example},
        {"--help"},
        {"fit", "--help"},
        {"--version"},
    };
    for (const Stdout target : {Stdout::full, Stdout::closed}) {
        for (const std::vector<std::string>& command : commands) {
            const ScratchDir dir;
            const Exit run = runWithStdout(dir, command, target);
            const std::string what = (target == Stdout::full ? "/dev/full: " : "closed: ") + command[0] + " " +
                                     (command.size() > 1 ? command[1] : "");
            EXPECT_EQ(run.status, 1) << what;
            const std::string reason = target == Stdout::full ? "No space left on device" : "Bad file descriptor";
            // One message, once.
            EXPECT_EQ(run.errors, "strain: standard output: cannot be written: " + reason + "\n") << what;
        }
    }
}

// With standard error closed, the descriptor a file gets must not be 2: the
// warnings of a run would land in it.
TEST(StrainWrites, ClosedStandardErrorNeverTakesTheOutputFile) {
    const ScratchDir dir;
    // A section count below the lines that follow is a warning.
    writeFile(dir.path() / "warned.sfd", readFile(example) + "   1.000000\r\n");
    const std::string script = "exec 2>&-; exec \"$0\" fit --format json -o out.json warned.sfd";
    const std::string command = "cd '" + dir.path().string() + "' && sh -c '" + script + "' " + strainExe;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string out = readFile(dir.path() / "out.json");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), '{');
    EXPECT_EQ(out.find("strain:"), std::string::npos) << out;
}

// --- the output file: whole or as it was -------------------------------------

const std::string earlier = "the earlier result\n";

TEST(StrainOutputFile, AFullDiskLeavesTheEarlierFileAndNoTemporaryOne) {
    const std::vector<std::vector<std::string>> commands = {
        {"fit", "--format", "json", example, "-o", "out"},
        {"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "20", "--sets", "20", "-o",
         "out"},
        {"plot", "stereonet", example, "-o", "out.svg"},
    };
    for (const std::vector<std::string>& command : commands) {
        const ScratchDir dir;
        const std::string& name = command.back();
        writeFile(dir.path() / name, earlier);
        RunOptions options;
        options.arguments = command;
        options.fileSizeLimit = 200;
        const RunResult run = runProgram(strainExe, dir, "", options);
        EXPECT_EQ(run.exitStatus, 1) << command[0];
        EXPECT_NE(run.errorOutput.find("strain: " + name + ": cannot be written: File too large"), std::string::npos)
            << run.errorOutput;
        EXPECT_EQ(readFile(dir.path() / name), earlier) << command[0];
        EXPECT_EQ(entriesBesides(dir.path(), {name}), std::vector<std::string>{}) << command[0];
    }
}

TEST(StrainOutputFile, ARunThatFailsBeforeWritingLeavesTheEarlierFile) {
    const ScratchDir dir;
    writeFile(dir.path() / "result.json", earlier);
    RunOptions options;
    options.arguments = args({"fit", "nonexist.sfd", "-o", "result.json"});
    const RunResult run = runProgram(strainExe, dir, "", options);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(readFile(dir.path() / "result.json"), earlier);
}

// A run long enough to be caught at work: Monte Carlo on the example data,
// its results written as JSON or drawn.
std::vector<std::string> slowRun(const std::string& command, const std::string& output) {
    std::vector<std::string> argv = {strainExe, command};
    if (command == "plot") argv.push_back("stereonet");
    for (const char* a : {"--errors", "monte-carlo", "--samples", "1000000", "-o"}) argv.emplace_back(a);
    argv.push_back(output);
    argv.push_back(example);
    return argv;
}

// Starts argv in the scratch directory on one thread, standard input and
// error on /dev/null; `inChild` then changes what it needs in the child.
pid_t start(const ScratchDir& dir, std::vector<std::string> argv, const std::function<void()>& inChild = {}) {
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 2);
        setenv("STRAIN_THREADS", "1", 1);
        if (inChild) inChild();
        execv(raw[0], raw.data());
        _exit(127);
    }
    return pid;
}

// Waits until a temporary file of the run is in the directory: the run is
// then between opening its output and committing it.
bool temporaryAppears(const ScratchDir& dir, const std::string& keep) {
    for (int i = 0; i < 3000; ++i) {
        if (!entriesBesides(dir.path(), {keep}).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// For a result and for a figure alike (the figure's temporary file was once
// left behind, empty, by SIGTERM).
TEST(StrainOutputFile, ASignalInTheMiddleLeavesTheEarlierFile) {
    for (const std::string command : {"fit", "plot"}) {
        const std::string name = command == "fit" ? "result.json" : "figure.png";
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
            SCOPED_TRACE(command + " " + std::to_string(signal));
            const ScratchDir dir;
            writeFile(dir.path() / name, earlier);
            const pid_t pid = start(dir, slowRun(command, name));
            ASSERT_TRUE(temporaryAppears(dir, name));
            kill(pid, signal);
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
            EXPECT_EQ(readFile(dir.path() / name), earlier);
            // Only SIGKILL cannot be caught to remove the temporary file.
            if (signal != SIGKILL) {
                EXPECT_EQ(entriesBesides(dir.path(), {name}), std::vector<std::string>{});
            }
        }
    }
}

TEST(StrainOutputFile, TwoRunsOnOneOutputLeaveOneWholeDocument) {
    const ScratchDir dir;
    RunOptions options;
    options.arguments = args({"fit", "--format", "json", example});
    const std::string json = runProgram(strainExe, dir, "", options).console;
    options.arguments = args({"fit", "--format", "csv", example});
    const std::string csv = runProgram(strainExe, dir, "", options).console;
    for (int round = 0; round < 5; ++round) {
        const pid_t a = start(dir, {strainExe, "fit", "--format", "json", "-o", "both", example});
        const pid_t b = start(dir, {strainExe, "fit", "--format", "csv", "-o", "both", example});
        int status = 0;
        waitpid(a, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        waitpid(b, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string both = readFile(dir.path() / "both");
        EXPECT_TRUE(both == json || both == csv) << both;
    }
    EXPECT_EQ(entriesBesides(dir.path(), {"both"}), std::vector<std::string>{});
}

TEST(StrainOutputFile, ALongestNameALinkAndPermissionBits) {
    const ScratchDir dir;
    // A name as long as a directory entry may be, for every command that
    // writes a file (its temporary name is cut to fit).
    RunOptions options;
    const std::string longest(251, 'n');
    for (const std::string& command : {std::string("fit"), std::string("cut"), std::string("plot")}) {
        const std::string name = longest + ".svg";
        ASSERT_EQ(name.size(), 255U);
        if (command == "fit") options.arguments = args({"fit", "-o", name, example});
        if (command == "cut") {
            options.arguments =
                args({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "5", "-o", name});
        }
        if (command == "plot") options.arguments = args({"plot", "stereonet", "-o", name, example});
        EXPECT_EQ(runProgram(strainExe, dir, "", options).exitStatus, 0) << command;
        EXPECT_FALSE(readFile(dir.path() / name).empty()) << command;
        EXPECT_EQ(entriesBesides(dir.path(), {name}), std::vector<std::string>{}) << command;
        fs::remove(dir.path() / name);
    }

    // A file replaced keeps its permission bits; a link as -o stays a link,
    // and the file it names is replaced, for every command that writes one.
    for (const std::string& command : {std::string("fit"), std::string("cut"), std::string("plot")}) {
        writeFile(dir.path() / "figure.svg", earlier);
        fs::permissions(dir.path() / "figure.svg", fs::perms::owner_read | fs::perms::owner_write);
        fs::create_symlink("figure.svg", dir.path() / "link.svg");
        if (command == "fit") options.arguments = args({"fit", "-o", "link.svg", example});
        if (command == "cut") {
            options.arguments = args({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes",
                                      "5", "-o", "link.svg"});
        }
        if (command == "plot") options.arguments = args({"plot", "stereonet", "-o", "link.svg", example});
        EXPECT_EQ(runProgram(strainExe, dir, "", options).exitStatus, 0) << command;
        EXPECT_TRUE(fs::is_symlink(dir.path() / "link.svg")) << command;
        EXPECT_NE(readFile(dir.path() / "figure.svg"), earlier) << command;
        EXPECT_EQ(fs::status(dir.path() / "figure.svg").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << command;
        fs::remove(dir.path() / "link.svg");
        fs::remove(dir.path() / "figure.svg");
    }
}

// A name of something that is no regular file is written in place, for
// every command that writes a file: a named pipe (read while the run writes
// it) and a character device stay what they are, and /dev/stdout onto a
// pipe is the pipe, not a name to resolve. Renaming a finished file over
// such a name put a regular file where /dev/null had been.
TEST(StrainOutputFile, ANameThatIsNoRegularFileIsWrittenInPlace) {
    const ScratchDir dir;
    struct Command {
        std::string name;       // of the output, its extension choosing the format
        std::string arguments;  // before -o
    };
    const std::vector<Command> commands = {
        {"out.json", "fit " + example},
        {"out.sfd", "cut --ellipsoid 3:2:1 --attitude 120/40/25 --random-planes 5"},
        {"out.svg", "plot stereonet " + example},
    };
    // /dev/null of the scratch directory's own (a device made there needs
    // the right to make devices; without it that target is left out).
    const bool devices = ::mknod((dir.path() / "probe").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    for (const Command& c : commands) {
        const std::string shell = "cd '" + dir.path().string() + "' && ";
        RunOptions options;
        options.arguments = {"-c", shell + "\"" + strainExe + "\" " + c.arguments + " -o whole." + c.name};
        ASSERT_EQ(runProgram("/bin/sh", dir, "", options).exitStatus, 0) << c.name;
        const std::string whole = readFile(dir.path() / ("whole." + c.name));
        ASSERT_FALSE(whole.empty()) << c.name;

        ASSERT_EQ(::mkfifo((dir.path() / c.name).c_str(), 0600), 0);
        options.arguments = {"-c", shell + "timeout 60 cat " + c.name + " > got & \"" + strainExe + "\" " +
                                       c.arguments + " -o " + c.name + "; s=$?; wait; exit $s"};
        EXPECT_EQ(runProgram("/bin/sh", dir, "", options).exitStatus, 0) << c.name;
        EXPECT_TRUE(fs::is_fifo(dir.path() / c.name)) << c.name;
        EXPECT_EQ(readFile(dir.path() / "got"), whole) << c.name;
        fs::remove(dir.path() / c.name);

        // /dev/stdout has no extension: a link named for the format leads to it.
        const std::string link = "stdout" + c.name.substr(c.name.find('.'));
        fs::create_symlink("/dev/stdout", dir.path() / link);
        options.arguments = {"-c", shell + "set -o pipefail; \"" + strainExe + "\" " + c.arguments + " -o " + link +
                                       " | cat > got"};
        EXPECT_EQ(runProgram("/bin/bash", dir, "", options).exitStatus, 0) << c.name;
        EXPECT_EQ(readFile(dir.path() / "got"), whole) << c.name;
        EXPECT_TRUE(fs::is_symlink(dir.path() / link)) << c.name;

        if (devices) {
            ASSERT_EQ(::mknod((dir.path() / c.name).c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
            options.arguments = {"-c", shell + "\"" + strainExe + "\" " + c.arguments + " -o " + c.name};
            EXPECT_EQ(runProgram("/bin/sh", dir, "", options).exitStatus, 0) << c.name;
            EXPECT_TRUE(fs::is_character_file(dir.path() / c.name)) << c.name;
            fs::remove(dir.path() / c.name);
        }
        fs::remove(dir.path() / "got");
    }
    EXPECT_EQ(entriesBesides(dir.path(), {"probe", "whole.out.json", "whole.out.sfd", "whole.out.svg",
                                          "stdout.json", "stdout.sfd", "stdout.svg"}),
              std::vector<std::string>{});
}

// A file that its user may not write is not replaced by -o, though its
// directory would let a new one be renamed over it: the run is refused as a
// write into it would be, for every command that writes a file.
TEST(StrainOutputFile, AFileThatMayNotBeWrittenIsNotReplaced) {
    const ScratchDir dir;
    dir.allowOthers();
    const std::string strain = testsupport::copyRunnableByOthers(strainExe, dir);
    // A directory that anyone may write: a new file could be renamed into it.
    fs::permissions(dir.path(), fs::perms::all);
    const std::string data = (dir.path() / "data.sfd").string();
    writeFile(data, readFile(example));
    fs::permissions(data, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        std::string name;
        std::vector<std::string> arguments;  // before -o
    };
    const std::vector<Case> cases = {
        {"kept.json", {"fit", "data.sfd"}},
        {"kept.sfd", {"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "5"}},
        {"kept.svg", {"plot", "stereonet", "data.sfd"}},
    };
    for (const Case& c : cases) {
        const fs::path kept = dir.path() / c.name;
        writeFile(kept, earlier);
        fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        RunOptions options;
        options.dropRoot = true;
        options.arguments = c.arguments;
        options.arguments.insert(options.arguments.end(), {"-o", c.name});
        const RunResult r = runProgram(strain, dir, "", options);
        if (r.exitStatus >= 125 && r.exitStatus <= 127) {
            GTEST_SKIP() << "cannot run the program as an unprivileged user here (status " << r.exitStatus << ")";
        }
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.errorOutput, "strain: " + c.name + ": cannot be written: Permission denied\n") << c.name;
        EXPECT_EQ(readFile(kept), earlier) << c.name;
    }
    EXPECT_EQ(entriesBesides(dir.path(), {fs::path(strain).filename().string(), "data.sfd", "kept.json",
                                          "kept.sfd", "kept.svg"}),
              std::vector<std::string>{});
}

TEST(StrainOutputFile, AnInputIsNeverTheOutput) {
    const ScratchDir dir;
    const std::string data = readFile(example);
    writeFile(dir.path() / "data.sfd", data);
    fs::create_symlink("data.sfd", dir.path() / "alias.sfd");
    struct Case {
        std::string shell;  // the command, run by sh in the scratch directory
    };
    const std::vector<Case> cases = {
        {"\"$0\" fit - -o data.sfd < data.sfd"},
        {"\"$0\" fit data.sfd -o data.sfd"},
        {"\"$0\" fit alias.sfd -o data.sfd"},
        {"\"$0\" fit data.sfd -o alias.sfd"},
        {"\"$0\" plot stereonet - -o data.sfd < data.sfd"},
    };
    for (const Case& c : cases) {
        const std::string command =
            "cd '" + dir.path().string() + "' && sh -c '" + c.shell + "' " + strainExe + " 2>/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.shell;
        EXPECT_EQ(readFile(dir.path() / "data.sfd"), data) << c.shell;
    }
}

// --- too little memory ---------------------------------------------------------

struct LimitedRun {
    int status = -1;  // -1: ended by a signal
    std::string output;
    std::string errors;
};

// Runs strain with `threads` as STRAIN_THREADS under a limit of `megabytes`
// on its address space (0: none), standard output and error into files.
LimitedRun runLimited(const ScratchDir& dir, std::vector<std::string> argv, rlim_t megabytes, const char* threads) {
    const std::string out = (dir.path() / "stdout.txt").string();
    const std::string err = (dir.path() / "stderr.txt").string();
    argv.insert(argv.begin(), strainExe);
    const pid_t pid = start(dir, argv, [&] {
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        setenv("STRAIN_THREADS", threads, 1);
        if (megabytes > 0) {
            const rlimit limit{megabytes << 20U, megabytes << 20U};
            setrlimit(RLIMIT_AS, &limit);
        }
    });
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

// The address sanitizer reserves more address space than any limit here.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// Short of memory, a run does its work, or says in one line that memory ran
// out and in which work (where it was reading, the file it read); never a library's
// exception text: a thread the system would not start was once "strain:
// Resource temporarily unavailable". The limits and thread counts leave a
// different part of the run without memory: the pool's threads, the
// writer's thread, the reading, the analysis.
TEST(StrainMemory, ARunShortOfMemoryDoesItsWorkOrSaysSo) {
    if (addressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space than the limits give";
    const ScratchDir dir;
    writeFile(dir.path() / "data.sfd", readFile(example));
    const std::vector<std::vector<std::string>> commands = {
        {"fit", "data.sfd"},
        {"fit", "--format", "json", "data.sfd"},
        {"fit", "--errors", "trials", "--format", "csv", "data.sfd"},
        {"check", "data.sfd"},
        {"plot", "stereonet", "data.sfd"},
        {"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "20", "--sets", "50"},
    };
    const std::map<std::string, std::string> work = {{"fit", "analysing the data sets"},
                                                     {"check", "checking the files"},
                                                     {"plot", "drawing the figure"},
                                                     {"cut", "cutting the sections"}};
    for (const std::vector<std::string>& command : commands) {
        const std::regex outOfMemory("strain: (data\\.sfd: out of memory while reading the file|out of memory while " +
                                     work.at(command[0]) + ")\n");
        const LimitedRun normal = runLimited(dir, command, 0, "1");
        ASSERT_EQ(normal.status, 0) << command[0] << normal.errors;
        for (const char* threads : {"1", "15", "64"}) {
            for (const rlim_t megabytes : {30, 40, 50, 60, 80, 100, 150, 200}) {
                SCOPED_TRACE(command[0] + " " + command[1] + ", " + threads + " threads, " +
                             std::to_string(megabytes) + " MB");
                const LimitedRun r = runLimited(dir, command, megabytes, threads);
                if (r.status == 0) {
                    EXPECT_EQ(r.output, normal.output);
                    EXPECT_EQ(r.errors, "");
                } else {
                    EXPECT_EQ(r.status, 1);
                    EXPECT_TRUE(std::regex_match(r.errors, outOfMemory)) << r.errors;
                }
            }
        }
    }
    // An input too large to be held: the file is named.
    std::string rows = "dip,dip_direction,ratio,ratio_error,rake,rake_error\n";
    for (int i = 0; i < 1000000; ++i) rows += "30,40,2.2,0.1,110.5,5\n";
    writeFile(dir.path() / "large.csv", rows);
    const LimitedRun large = runLimited(dir, {"fit", "large.csv"}, 60, "1");
    EXPECT_EQ(large.status, 1);
    EXPECT_EQ(large.errors, "strain: large.csv: out of memory while reading the file\n");
}

// --- the format of the output ----------------------------------------------------

TEST(StrainOutputFile, TheFormatFollowsTheExtensionUnlessNamed) {
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
        std::string begins;
    };
    const std::vector<Case> cases = {
        {{"fit", example, "-o", "r.csv"}, "r.csv", "file,set,"},
        {{"fit", example, "-o", "r.JSON"}, "r.JSON", "{\n"},
        {{"fit", example, "-o", "r.txt"}, "r.txt", example},
        {{"fit", example, "-o", "r.out"}, "r.out", example},
        {{"fit", example, "--format", "text", "-o", "r.json"}, "r.json", example},
        {{"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "3", "-o", "c.csv"},
         "c.csv",
         "set,"},
        {{"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "3", "-o", "c.sfd"},
         "c.sfd",
         "  1\r\n"},
    };
    for (const Case& c : cases) {
        const ScratchDir dir;
        RunOptions options;
        options.arguments = c.arguments;
        EXPECT_EQ(runProgram(strainExe, dir, "", options).exitStatus, 0) << c.output;
        EXPECT_EQ(readFile(dir.path() / c.output).substr(0, c.begins.size()), c.begins) << c.output;
    }
}

// --- command lines that are wrong ----------------------------------------------

// A usage error is one message and the pointer to --help, with status 2;
// a file that cannot be read is one message, with status 1, whatever data
// set was asked of it.
TEST(StrainUsage, AWrongWordIsAnsweredWithTheNearestRightOne) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;  // the first line of standard error
        int status = 2;
    };
    const std::string notThere = ": cannot be read: No such file or directory";
    const std::vector<Case> cases = {
        {{"frobnicate"}, "strain: 'frobnicate' is not a command of strain; the commands are fit, check, cut, plot"},
        {{"fti", example}, "strain: 'fti' is not a command of strain; did you mean 'fit'?"},
        {{"plot", "stereo", example}, "strain: 'stereo' is not a command of strain plot; did you mean 'stereonet'?"},
        {{"fit", "--error", "trials", example},
         "strain: The following argument was not expected: --error; did you mean --errors?"},
        {{"fit", "--formt=json", example},
         "strain: The following argument was not expected: --formt=json; did you mean --format?"},
        // A value that is none of its option's choices: the nearest one.
        {{"fit", "--errors", "trial", example},
         "strain: --errors: trial not in {monte-carlo,none,trials}; did you mean trials?"},
        {{"plot", "flinn", "--labels", "non", example}, "strain: --labels: non not in {auto,all,none}; did you mean none?"},
        {{"fit", "--delimiter", "semi", example},
         "strain: --delimiter: semi not in {auto,comma,semicolon,tab}; did you mean semicolon?"},
        {{"fit", "--format", "xml", example}, "strain: --format: xml not in {csv,json,text}"},
        {{"fit", "--errors", "monte-carlo", "--samples", "0x10", example},
         "strain: --samples: 0x10 is not a whole number from 1 to 1000000"},
        {{"fit", "--errors", "monte-carlo", "--samples", "1e3", example},
         "strain: --samples: 1e3 is not a whole number from 1 to 1000000"},
        {{"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "5", "--sets", "+2"},
         "strain: --sets: +2 is not a whole number from 1 to 999"},
        {{"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "5", "--noise", "ratio=1e10"},
         "strain: --noise: ratio 10000000000 is outside 0-1"},
        {{"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "5", "--noise", "rake=91"},
         "strain: --noise: rake 91 is outside 0-90"},
        {{"fit", "-", "-"}, "strain: FILE: - (standard input) is given twice: it can be read once"},
        // An option of one value given again is said as such, not in the
        // parser's words ("At Most 1 required but received 2").
        {{"fit", "--format", "json", "-o", "a.json", "-o", "b.json", example},
         "strain: --output: given 2 times: give it once"},
        {{"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "5", "--random-planes", "6",
          "--random-planes", "7"},
         "strain: --random-planes: given 3 times: give it once"},
        {{"plot", "stereonet", example, example},
         "strain: FILE: 2 files given: strain plot stereonet draws one data set of one file"},
        {{}, "strain: a command is required: fit, check, cut, plot"},
        {{"plot"}, "strain: a command is required: stereonet, flinn, nadai"},
        {{"plot", "flinn", "-", example, "-"}, "strain: FILE: - (standard input) is given twice: it can be read once"},
        // An unknown option is named even where a required one is missing
        // after it.
        {{"cut", "--ellipsoid", "3:2:1", "--atitude", "120/40/25", "--random-planes", "5"},
         "strain: The following argument was not expected: --atitude; did you mean --attitude?"},
        {{"cut", "--plane", "30/40"}, "strain: The following argument was not expected: --plane; did you mean --planes?"},
        {{"plot", "flinn", "--lables", "none", example},
         "strain: The following argument was not expected: --lables; did you mean --labels?"},
        {{"plot", "nadai", "--dip", "300", example},
         "strain: The following argument was not expected: --dip; did you mean --dpi?"},
        {{"check", "--zzzzzz", example}, "strain: The following argument was not expected: --zzzzzz"},
        {{"fit", "missing.sfd"}, "strain: missing.sfd" + notThere, 1},
        {{"check", "missing.sfd"}, "strain: missing.sfd" + notThere, 1},
        {{"fit", "--format", "json", "missing.csv", "-o", "out.json"}, "strain: missing.csv" + notThere, 1},
        {{"plot", "stereonet", "missing.csv"}, "strain: missing.csv" + notThere, 1},
        {{"plot", "stereonet", "missing.csv", "--set", "2"}, "strain: missing.csv" + notThere, 1},
        {{"plot", "stereonet", "missing.csv", "--set", "B3 north"}, "strain: missing.csv" + notThere, 1},
        {{"plot", "stereonet", "."}, "strain: .: cannot be read: Is a directory", 1},
    };
    for (const Case& c : cases) {
        const ScratchDir dir;
        RunOptions options;
        options.arguments = c.arguments;
        const RunResult run = runProgram(strainExe, dir, "", options);
        EXPECT_EQ(run.exitStatus, c.status) << c.message;
        const std::string first = run.errorOutput.substr(0, run.errorOutput.find('\n'));
        EXPECT_EQ(first, c.message);
        if (c.status == 2) {
            // The message, then the one line that points to --help.
            EXPECT_EQ(run.errorOutput.find("\nRun 'strain "), first.size()) << run.errorOutput;
            EXPECT_EQ(std::count(run.errorOutput.begin(), run.errorOutput.end(), '\n'), 2) << run.errorOutput;
            EXPECT_TRUE(run.console.empty()) << c.message;
        } else {
            EXPECT_EQ(run.errorOutput, c.message + "\n");
        }
    }
}

}  // namespace
