// The one output policy of every subcommand, in whole runs: the file named
// by -o is the complete output or what it was before (a run that fails
// before it has anything to write, a write that fails midway, a target that
// cannot be replaced), no temporary file stays behind, and without -o the
// output goes to standard output.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "strain/cli/output_file.hpp"
#include "strain/tests/example_file.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

// Runs the built program as a child process in a scratch directory and judges it from outside by
// exit status, standard output, standard error, the bytes of the target and the directory listing.
// The target is filled with known text ahead of a run, so that a failure can be told from a
// partial write and a success from no write. The first two tests empty the directory for each
// case, while the third keeps one directory whose contents its cases must leave unchanged. The
// last test calls writeWholeFile in its own process, because permissions, links and signal
// handlers are looked at there directly.
const std::string example = fixtures::exampleFile();
const std::string before = "the file as it was\n";

// GoogleTest builds a new fixture for each test, so tests share no files; cases looped over inside
// one test do share dir.
class OutputPolicy : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;

    // The default limit of 0 has to leave writing unrestricted, since the runs that must succeed
    // pass no limit.
    testsupport::RunResult strain(std::vector<std::string> arguments, long fileSizeLimit = 0) {
        testsupport::RunOptions options;
        options.arguments = std::move(arguments);
        options.fileSizeLimit = fileSizeLimit;
        return testsupport::runProgram(STRAIN_EXE, dir, "", options);
    }
};

TEST_F(OutputPolicy, AFailedRunLeavesTheFileAsItWasAndNoTemporaryFile) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // each writes to "out"
        int exitStatus;
        // Compared for exit status 1 alone; the usage errors, status 2, leave it empty and their
        // text goes unchecked.
        std::string errorOutput;
        long fileSizeLimit = 0;
    };
    const std::string tooLarge = "strain: out: cannot be written: File too large\n";
    // A limit of 2000 bytes makes a write fail midway only if the output is longer. The cut case
    // therefore asks for 20 planes in 9 sets, 180 sections in all.
    const Case cases[] = {
        {"fit: nothing read", {"fit", "--format", "json", "-o", "out", "missing.sfd"}, 1,
         "strain: missing.sfd: cannot be read: No such file or directory\n"},
        {"fit: a usage error", {"fit", "--format", "xml", "-o", "out", "example.sfd"}, 2, ""},
        {"fit: the write fails midway", {"fit", "--format", "json", "-o", "out", "example.sfd"}, 1, tooLarge, 2000},
        {"cut: the write fails midway",
         {"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", "20", "--sets", "9", "-o", "out"},
         1, tooLarge, 2000},
        {"cut: a usage error", {"cut", "--ellipsoid", "3:2", "--attitude", "120/40/65", "--planes", "30/40", "-o", "out"},
         2, ""},
        {"plot: nothing read", {"plot", "flinn", "missing.sfd", "-o", "out.svg"}, 1,
         "strain: missing.sfd: cannot be read: No such file or directory\nstrain: no plot was made\n"},
        {"plot: no such data set", {"plot", "stereonet", "example.sfd", "--set", "3", "-o", "out.svg"}, 1,
         "strain: example.sfd: there is no data set 3: the file holds 2 data sets\n"},
        {"plot: the write fails midway", {"plot", "nadai", "example.sfd", "-o", "out.svg"}, 1,
         "strain: out.svg: cannot be written: File too large\n", 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a file left by one case would show up in the listing of the next.
        dir.clear();
        dir.writeFile("example.sfd", example);
        // Plot takes its format from the file name and so needs .svg; this name has to agree with
        // the one after -o in the case's arguments.
        const std::string target = c.arguments[0] == "plot" ? "out.svg" : "out";
        dir.writeFile(target, before);
        const testsupport::RunResult r = strain(c.arguments, c.fileSizeLimit);
        EXPECT_EQ(r.exitStatus, c.exitStatus);
        if (c.exitStatus == 1) {
            EXPECT_EQ(r.errorOutput, c.errorOutput);
        }
        EXPECT_EQ(r.console, "");
        EXPECT_EQ(dir.readFile(target), before);
        // The whole listing is compared, in sorted order, so a leftover temporary file under any
        // name fails the case.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"example.sfd", target}));
    }
}

// Each command runs twice, first to standard output and then with -o, and the two results must be
// the same bytes. That holds for the random planes of cut only because a run without a seed
// repeats itself.
TEST_F(OutputPolicy, TheFileIsReplacedByTheWholeOutputWhichWithoutOIsOnStandardOutput) {
    const std::vector<std::vector<std::string>> commands = {
        {"fit", "--format", "csv", "example.sfd"},
        {"fit", "--errors", "trials", "example.sfd"},
        {"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", "6", "--format", "csv"},
        {"plot", "stereonet", "example.sfd", "--set", "2"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        dir.clear();
        dir.writeFile("example.sfd", example);
        dir.writeFile("out.svg", before);
        const testsupport::RunResult shown = strain(command);
        // The output of this run is the reference for the second one, so the test stops here if it
        // failed.
        ASSERT_EQ(shown.exitStatus, 0) << shown.errorOutput;
        // Two empty outputs would compare equal below, so the reference must hold something.
        EXPECT_NE(shown.console, "");
        std::vector<std::string> toFile = command;
        toFile.insert(toFile.end(), {"-o", "out.svg"});
        const testsupport::RunResult written = strain(toFile);
        EXPECT_EQ(written.exitStatus, 0) << written.errorOutput;
        EXPECT_EQ(written.console, "");
        EXPECT_EQ(dir.readFile("out.svg"), shown.console);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"example.sfd", "out.svg"}));
    }
}

// The directory is set up once: a refused write changes nothing, and the checks at the end of each
// case confirm this before the next one starts.
TEST_F(OutputPolicy, WhatCannotBeWrittenIsStatus1WithItsReason) {
    dir.writeFile("example.sfd", example);
    std::filesystem::create_directory(dir.path() / "a directory");
    // A directory with the .svg ending gets past plot's check of the name and reaches the write
    // itself.
    std::filesystem::create_directory(dir.path() / "a.svg");
    struct Case {
        std::vector<std::string> arguments;
        std::string errorOutput;
    };
    const Case cases[] = {
        {{"fit", "-o", "no/such/dir/out.txt", "example.sfd"},
         "strain: no/such/dir/out.txt: cannot be written: No such file or directory\n"},
        {{"fit", "-o", "a directory", "example.sfd"}, "strain: a directory: cannot be written: Is a directory\n"},
        {{"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--planes", "30/40", "-o", "no/such/dir/out.sfd"},
         "strain: no/such/dir/out.sfd: cannot be written: No such file or directory\n"},
        {{"plot", "flinn", "example.sfd", "-o", "a.svg"}, "strain: a.svg: cannot be written: Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const testsupport::RunResult r = strain(c.arguments);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.console, "");
        EXPECT_EQ(r.errorOutput, c.errorOutput);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a directory", "a.svg", "example.sfd"}));
        // The listing above names the directories but does not show what is in them, so a file
        // written inside is looked for separately.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "a directory"));
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "a.svg"));
    }
    // Standard output that cannot take the output.
    for (const char* command : {"check example.sfd", "fit example.sfd", "plot nadai example.sfd"}) {
        SCOPED_TRACE(command);
        testsupport::RunOptions shell;
        // With exec the program takes the shell's place, so the status seen is its own. On Linux
        // /dev/full refuses writes with "No space left on device".
        shell.arguments = {"-c", std::string("exec '") + STRAIN_EXE + "' " + command + " > /dev/full"};
        const testsupport::RunResult r = testsupport::runProgram("/bin/sh", dir, "", shell);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.errorOutput, "strain: standard output: cannot be written: No space left on device\n");
    }
}

// The same rules for a program that embeds the library: through a link
// the file it names is replaced, a file replaced keeps its permissions, a
// failure is the message strain prints and changes nothing; no signal
// handler is installed.
TEST(WholeFile, IsWrittenByTheRulesOfOWithoutSignalHandlers) {
    namespace fs = std::filesystem;
    const testsupport::ScratchDir dir;
    struct sigaction previous {};
    ::sigaction(SIGINT, nullptr, &previous);

    dir.writeFile("target", before);
    // Mode 0640 differs from the usual 0644 of a new file, so a replacement that did not carry the
    // permissions over would show.
    fs::permissions(dir.path() / "target", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("target", dir.path() / "link");
    EXPECT_EQ(writeWholeFile((dir.path() / "link").string(), "new\n"), std::nullopt);
    // Renaming a new file onto the link's own name would turn the link into a plain file and leave
    // the target old.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link"));
    EXPECT_EQ(dir.readFile("target"), "new\n");
    EXPECT_EQ(fs::status(dir.path() / "target").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const std::string missing = (dir.path() / "nowhere" / "out").string();
    EXPECT_EQ(writeWholeFile(missing, "x"), "strain: " + missing + ": cannot be written: No such file or directory");
    // Here "-" is refused as a name, whereas on the command line it stands for standard output.
    EXPECT_EQ(writeWholeFile("-", "x"), "strain: -: a file name expected");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link", "target"}));

    struct sigaction after {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, previous.sa_handler);
}

}  // namespace
}  // namespace strain
