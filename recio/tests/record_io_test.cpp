// Records through the units: carriage control and the owed line break on
// the console, CR LF records in files, the one line reader of both, the
// failure report, the stop, and the command line of a program.
#include "recio/record_io.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "recio/sectional_data.hpp"
#include "testsupport/in_process_run.hpp"
#include "testsupport/transcript.hpp"

namespace recio {
namespace {

using testsupport::runInProcess;
using testsupport::showBytes;

// Reads one column, so the typed line "yes" would give the single character y.
constexpr Format answerFormat{"(A1)"};

// Each test runs in its own scratch directory.
class Units : public ::testing::Test {
protected:
    // Must stay declared before inDir_, which is initialised from its path. Members are destroyed
    // in reverse order, so the directory object outlives the one that was built on it.
    testsupport::ScratchDir dir_;
    // Makes the scratch directory the current one, which is why tests can open "out.txt" by its
    // bare name and then look at the same file through dir_.
    testsupport::WorkingDirectory inDir_{dir_.path()};
};

// ---------------------------------------------------------------------------
// The console.

TEST_F(Units, CarriageControlOfEachFirstCharacter) {
    // The formats are static so that the lambda below, which captures nothing, can still pass them
    // on.
    static constexpr Format doubleSpace{"('0double')"};
    static constexpr Format newPage{"('1page')"};
    static constexpr Format overprint{"('+over')"};
    static constexpr Format plain{"(' plain')"};
    static constexpr Format other{"('xfirst lost')"};
    // The slash ends one record and the end of the format ends another, and neither holds a
    // character, not even one for carriage control.
    static constexpr Format twoEmpty{"(/)"};
    const auto r = runInProcess("", [] {
        writeFormatted(consoleUnit, doubleSpace);
        writeFormatted(consoleUnit, newPage);
        writeFormatted(consoleUnit, overprint);
        writeFormatted(consoleUnit, plain);
        writeFormatted(consoleUnit, other);
        writeFormatted(consoleUnit, twoEmpty);  // two empty records
    });
    EXPECT_EQ(r.exitStatus, 0);
    // A record does not end its own line; the next one decides how to advance. The leading 0 gives
    // one line feed here because no break is owed yet. The 1 turns the owed break into a line feed
    // and a form feed, the + replaces it with a carriage return, and a blank gives a plain line
    // feed. An unknown character such as x acts like a blank and is dropped. The last three line
    // feeds are the advances of the two empty records and the break still owed at the end.
    EXPECT_EQ(r.console, "\ndouble\n\fpage\rover\nplain\nfirst lost\n\n\n") << showBytes(r.console);
}

TEST_F(Units, FirstRecordOfTheProgramStartsWithoutAnAdvance) {
    static constexpr Format overprint{"('+x')"};
    // List-directed output puts its own blank in front, and that blank is consumed as carriage
    // control. The blank inside the text therefore survives, and the closing line feed comes from
    // the break owed at the end.
    EXPECT_EQ(runInProcess("", [] { writeListed(consoleUnit, " Analysis"); }).console, " Analysis\n");
    EXPECT_EQ(runInProcess("", [] { writeFormatted(consoleUnit, overprint); }).console, "x\n")
        << "no break was owed, so no carriage return";
}

TEST_F(Units, OwedBreakIsEmittedBeforeEveryRead) {
    // The captured console holds only what the program writes; the typed line is not echoed into
    // it.
    const auto r = runInProcess("yes\n", [] {
        writeListed(consoleUnit, "Question");
        char answer = 0;
        // This read makes the line feed after Question appear. Afterwards no break is owed,
        // because the typed line has already ended the line, so the next record starts without an
        // advance and no empty line shows up.
        readFormatted(consoleUnit, answerFormat, answer);
        // A lone char has no terminating null, so it is passed as a view of length one rather than
        // as a pointer to text.
        writeListed(consoleUnit, "Got ", std::string_view(&answer, 1));
    });
    EXPECT_EQ(r.console, "Question\nGot y\n");
}

TEST_F(Units, StopMessageAndExitStatus) {
    // The break owed by "last" has to come out before the stop message, or the two would share a
    // line.
    const auto r = runInProcess("", [] {
        writeListed(consoleUnit, "last");
        stopProgram();
    });
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.console, "last\nStop - Program terminated.\n");
    // The message is the same for a non-zero status. With nothing written before it, there is no
    // owed break and so no empty line in front.
    const auto refused = runInProcess("", [] { stopProgram(1); });
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.console, "Stop - Program terminated.\n");
}

// ---------------------------------------------------------------------------
// Files: every record stored with CR LF, its first character kept.

TEST_F(Units, RecordsInAFileEndWithCrLf) {
    // With the values 1 and 2 this makes three records: " 1" in two columns, an empty one between
    // the slashes, and "  2" in three columns.
    static constexpr Format slashes{"(i2//i3)"};
    runInProcess("", [] {
        openUnit(2, "out.txt", OpenMode::createOrReplace);
        writeListed(2, "  DATA SET Number ", 1);
        // Even without items, list-directed output writes its leading blank, so the file gets a
        // record of one blank and not an empty one.
        writeListed(2);
        writeFormatted(2, slashes, 1, 2);
        closeUnit(2);
    });
    // Files have no carriage control, so the blank added by list-directed output is kept: the text
    // begins with three blanks, one added and two of its own. The integer takes 13 columns, here
    // twelve blanks and the digit.
    EXPECT_EQ(dir_.readFile("out.txt"),
              "   DATA SET Number " + std::string(12, ' ') + "1\r\n \r\n 1\r\n\r\n  2\r\n");
}

TEST_F(Units, AFileBuiltInMemoryIsTheFileWrittenThroughAUnit) {
    // The two leading slashes give two empty records before the text, seen below as two bare CR LF
    // pairs after the end of the value record.
    static constexpr Format heading{"(//' Dip (principle plane) =    ',f9.4,' degrees')"};
    // A format is checked against the values where it is called, so each
    // call is written out for the unit and for memory.
    runInProcess("", [] {
        openUnit(2, "out.txt", OpenMode::createOrReplace);
        writeFormatted(2, countFormat, 2);
        writeFormatted(2, sectionWriteFormat, 30.123456F, -0.25F, 1.23456789F, 0.05F, 179.9999F, 0.0F);
        writeFormatted(2, heading, -45.0);
        closeUnit(2);
    });
    // Starts with text in it to show that appending leaves what is already there alone.
    std::string memory = "kept";
    appendFormatted(memory, countFormat, 2);
    appendFormatted(memory, sectionWriteFormat, 30.123456F, -0.25F, 1.23456789F, 0.05F, 179.9999F, 0.0F);
    appendFormatted(memory, heading, -45.0);
    EXPECT_EQ(memory, "kept" + dir_.readFile("out.txt"));
    // Comparing the two results with each other would miss an error they share, so the bytes are
    // also spelled out. A float keeps seven significant digits and is then filled with zeros:
    // 30.123456F prints as 30.123460. A value below one has no zero before its point, as in
    // -.250000.
    EXPECT_EQ(memory,
              "kept  2\r\n   30.123460    -.250000    1.234568     .050000  179.999900     .000000\r\n\r\n\r\n"
              " Dip (principle plane) =     -45.0000 degrees\r\n");
}

TEST_F(Units, CreateOrReplaceEmptiesTheFileAndRecordsAreOnDiskAtOnce) {
    // Longer than the record written later, so any old bytes left behind would show up in the
    // comparisons.
    dir_.writeFile("out.txt", "old contents\r\n");
    const auto r = runInProcess("", [this] {
        openUnit(2, "out.txt", OpenMode::createOrReplace);
        // The old contents must be gone as soon as the unit is opened, before a first record is
        // written.
        EXPECT_EQ(dir_.readFile("out.txt"), "");
        writeFormatted(2, countFormat, 7);
        EXPECT_EQ(dir_.readFile("out.txt"), "  7\r\n") << "the record is with the system before the close";
        // Ended by a failure with the unit still open: what was written stays.
        std::int16_t n = 0;
        // The console input is empty, so this read fails and ends the procedure with status 1. No
        // closeUnit is reached, which is the situation under test.
        readFormatted(consoleUnit, countFormat, n);
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(dir_.readFile("out.txt"), "  7\r\n");
}

// ---------------------------------------------------------------------------
// Reading lines, from the console and from files.

TEST_F(Units, ConsoleLinesOf132CharactersAreReadAnd133AreRefused) {
    // The report starts on a fresh line after an empty one; with no break owed, that leaves a
    // single line feed in front. The console is named USER where a file would give its name.
    const std::string tooLong = "\n? Error: Data format error in file USER\n  Error Code 1273, Status  000E\n";
    // The text "  7" and 129 more characters make exactly 132, the longest line accepted; 130 more
    // make 133. The line end does not count towards the length.
    const struct {
        std::string input;
        int status;
    } cases[] = {
        {"  7" + std::string(129, 'x') + "\n", 0},
        {"  7" + std::string(129, 'x') + "\r\n", 0},  // the CR before LF is not counted
        {"  7" + std::string(129, 'x'), 0},           // last line without a line end
        {"  7" + std::string(130, 'x') + "\n", 1},
        {"  7" + std::string(129, 'x') + "\r", 1},  // a CR not before LF is a character
        {"  7" + std::string(5000, 'x') + "\n", 1},
        {"  7\x1a\n", 0},  // Ctrl-Z ends a file, not the console
    };
    for (const auto& c : cases) {
        std::int16_t n = 0;
        // The count format looks at the first three columns only, so the x characters after them
        // are skipped and cannot fail the conversion. A refusal can thus come only from the length
        // of the line.
        const auto r = runInProcess(c.input, [&n] { readFormatted(consoleUnit, countFormat, n); });
        EXPECT_EQ(r.exitStatus, c.status) << c.input.size();
        if (c.status == 0) {
            EXPECT_EQ(n, 7);
        } else {
            EXPECT_EQ(r.console, tooLong);
        }
    }
}

// File records end at LF with an optional CR before it; Ctrl-Z or the
// physical end ends the file; a last line without a line end counts.
TEST_F(Units, FileLineEnds) {
    // Each file is read three times, and a zero in the expected values marks a read that failed or
    // was never reached. With Ctrl-Z at the start of the third record, two reads succeed and the
    // third is past the end. With bare CRs the whole text is one record: the first read takes "
    // 1" and skips the rest, and the second finds the end. The last two rows hold first lines of
    // 132 and 133 characters.
    const struct {
        std::string file;
        int status;
        std::array<std::int16_t, 3> expected;
    } cases[] = {
        {"  1\r\n  2\r\n  3\r\n", 0, {1, 2, 3}},
        {"  1\n  2\n  3\n", 0, {1, 2, 3}},
        {"  1\r\n  2\n  3", 0, {1, 2, 3}},
        {"  1\r\n  2\r\n  3\x1a  4\r\n", 0, {1, 2, 3}},
        {"  1\r\n  2\r\n\x1a  3\r\n", 1, {1, 2, 0}},
        {"  1\r  2\r  3\r\n", 1, {1, 0, 0}},  // CR alone does not end a record
        {"  1" + std::string(129, ' ') + "\r\n  2\r\n  3\r\n", 0, {1, 2, 3}},
        {"  1" + std::string(130, ' ') + "\r\n  2\r\n  3\r\n", 1, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        dir_.writeFile("in.txt", c.file);
        // Starts at zero, a value no record holds, so that targets the failing read did not set
        // can be told apart.
        std::array<std::int16_t, 3> counts{};
        const auto r = runInProcess("", [&counts] {
            openUnit(1, "in.txt", OpenMode::mustExist);
            for (auto& n : counts) readFormatted(1, countFormat, n);
        });
        EXPECT_EQ(r.exitStatus, c.status) << showBytes(c.file.substr(0, 40));
        EXPECT_EQ(counts, c.expected) << showBytes(c.file.substr(0, 40));
    }
}

// A file is read through a buffer of a few kilobytes: records that cross a
// refill of it read whole.
TEST_F(Units, RecordsAcrossTheRefillsOfTheReadBuffer) {
    std::string file;
    // Records take five bytes with CR LF and four with a bare LF, about 14,500 bytes in all.
    // Mixing the two lengths shifts where records fall against the ends of the buffer. The
    // remainder by 1000 keeps every number within its three columns.
    for (long i = 0; i < 3000; ++i) file += testsupport::rightJustified(i % 1000, 3) + (i % 7 == 0 ? "\n" : "\r\n");
    dir_.writeFile("in.txt", file);
    // Filled with -1, which no record contains, so a count that was never read is noticed.
    std::vector<std::int16_t> counts(3000, -1);
    const auto r = runInProcess("", [&counts] {
        openUnit(1, "in.txt", OpenMode::mustExist);
        for (auto& n : counts) readFormatted(1, countFormat, n);
    });
    ASSERT_EQ(r.exitStatus, 0) << r.console;
    // Stops at the first difference, since one lost or split record would put all the later ones
    // out of step.
    for (std::size_t i = 0; i < counts.size(); ++i) ASSERT_EQ(counts[i], static_cast<std::int16_t>(i % 1000)) << i;
}

// ---------------------------------------------------------------------------
// Failures: the report's exact bytes and the exit status.

TEST_F(Units, FailureReports) {
    // Lambdas without captures convert to plain function pointers, which lets several rows of the
    // table below share one procedure.
    void (*const countFromFile)() = [] {
        openUnit(1, "in.txt", OpenMode::mustExist);
        std::int16_t n = 0;
        readFormatted(1, countFormat, n);
    };
    void (*const sectionFromFile)() = [] {
        openUnit(1, "in.txt", OpenMode::mustExist);
        std::array<double, 6> v{};
        readFormatted(1, sectionReadFormat, v[0], v[1], v[2], v[3], v[4], v[5]);
    };
    void (*const countFromConsole)() = [] {
        // Leaves a break owed, so the rows using this procedure also show that the report follows
        // a pending prompt with an empty line between them.
        writeListed(consoleUnit, "Please enter");
        std::int16_t n = 0;
        readFormatted(consoleUnit, countFormat, n);
    };
    void (*const sectionFromConsole)() = [] {
        std::array<float, 6> v{};
        // The format named for writing serves for reading too: it holds only field items, and
        // literals are what an input format may not have.
        readFormatted(consoleUnit, sectionWriteFormat, v[0], v[1], v[2], v[3], v[4], v[5]);
    };
    // The same conversion failure has code 1274 in an integer field and 1236 in a real one, both
    // in the data format class. Code 1298 is a read past the end, whether of an empty file, at a
    // leading Ctrl-Z or on the console. The row with a NUL gives its length of 4 explicitly,
    // because a string built from the bare literal would stop at that byte.
    const struct {
        const char* name;
        void (*procedure)();
        const char* input;
        // No value means that the file does not exist, while an empty string means that it exists
        // with nothing in it; the two lead to different reports.
        std::optional<std::string> file;  // contents of "in.txt", if there is one
        const char* report;
    } cases[] = {
        {"missing file", countFromFile, "", std::nullopt,
         "\n? Error: File not found error in file in.txt\n  Error Code 1032, Status  000A\n"},
        {"empty file", countFromFile, "", "",
         "\n? Error: Operation error in file in.txt\n  Error Code 1298, Status  0003\n"},
        {"Ctrl-Z before the first record", countFromFile, "", "\x1a  3\r\n",
         "\n? Error: Operation error in file in.txt\n  Error Code 1298, Status  0003\n"},
        {"asterisks in a count", countFromFile, "", "***\r\n",
         "\n? Error: Data format error in file in.txt\n  Error Code 1274, Status  000E\n"},
        {"asterisks in a value", sectionFromFile, "", "************\r\n",
         "\n? Error: Data format error in file in.txt\n  Error Code 1236, Status  000E\n"},
        {"NUL byte in a value", sectionFromFile, "", std::string("1\0\r\n", 4),
         "\n? Error: Data format error in file in.txt\n  Error Code 1236, Status  000E\n"},
        {"line of 133 characters", countFromFile, "", "  1" + std::string(130, ' ') + "\r\n",
         "\n? Error: Data format error in file in.txt\n  Error Code 1273, Status  000E\n"},
        {"end of console input", countFromConsole, "", std::nullopt,
         "Please enter\n\n? Error: Operation error in file USER\n  Error Code 1298, Status  0003\n"},
        {"bad integer answer", countFromConsole, "3x\n", std::nullopt,
         "Please enter\n\n? Error: Data format error in file USER\n  Error Code 1274, Status  000E\n"},
        {"bad real answer", sectionFromConsole, "3.0.1\n", std::nullopt,
         "\n? Error: Data format error in file USER\n  Error Code 1236, Status  000E\n"},
    };
    for (const auto& c : cases) {
        // Clears the file of the row before, so that a row without contents really finds none.
        // Removing a file that is not there is no error.
        std::filesystem::remove("in.txt");
        if (c.file) dir_.writeFile("in.txt", *c.file);
        const auto r = runInProcess(c.input, c.procedure);
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.console, c.report) << c.name << "\n" << showBytes(r.console);
    }
}

TEST_F(Units, SystemFailuresHaveTheirClasses) {
    std::filesystem::create_directory("adir");
    // Opening this Linux device succeeds but each write to it fails for lack of space. The link
    // gives it a name inside the scratch directory, and that name is the one reported.
    std::filesystem::create_symlink("/dev/full", "full.txt");
    // Failures tied to an open file report its name; those with no file behind the unit number
    // report UNIT. A missing directory is a hard data error when creating, although the same
    // system error on opening for reading would be a file not found.
    const struct {
        const char* name;
        void (*procedure)();
        const char* report;
    } cases[] = {
        {"a directory to read", [] { openUnit(1, "adir", OpenMode::mustExist); },
         "\n? Error: Hard data error in file adir\n  Error Code 1100, Status  0001\n"},
        {"a directory to write", [] { openUnit(2, "adir", OpenMode::createOrReplace); },
         "\n? Error: Hard data error in file adir\n  Error Code 1100, Status  0001\n"},
        {"a full device",
         [] {
             openUnit(2, "full.txt", OpenMode::createOrReplace);
             // The open succeeds, so the failure has to surface here, at the write itself, and not
             // at a later close.
             writeListed(2, "x");
         },
         "\n? Error: Device full error in file full.txt\n  Error Code 1108, Status  0008\n"},
        {"a missing directory", [] { openUnit(2, "no/such/dir.txt", OpenMode::createOrReplace); },
         "\n? Error: Hard data error in file no/such/dir.txt\n  Error Code 1100, Status  0001\n"},
        {"a unit that is not connected", [] { closeUnit(1); },
         "\n? Error: File not open error in file UNIT\n  Error Code 1100, Status  000D\n"},
        {"a unit that does not exist", [] { writeListed(3, "x"); },
         "\n? Error: Unknown device error in file UNIT\n  Error Code 1100, Status  0009\n"},
        {"reading a unit opened for writing",
         [] {
             openUnit(2, "out.txt", OpenMode::createOrReplace);
             std::int16_t n = 0;
             readFormatted(2, countFormat, n);
         },
         "\n? Error: Operation error in file out.txt\n  Error Code 1100, Status  0003\n"},
    };
    for (const auto& c : cases) {
        const auto r = runInProcess("", c.procedure);
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.console, c.report) << c.name;
    }
}

TEST_F(Units, RefusedAccessIsAProtectedFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: file modes do not refuse access";
    dir_.writeFile("locked.txt", "  1\r\n");
    // Takes away every permission, the owner's included, so that the open is refused although this
    // process created the file.
    std::filesystem::permissions("locked.txt", std::filesystem::perms::none);
    const auto r = runInProcess("", [] { openUnit(1, "locked.txt", OpenMode::mustExist); });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.console, "\n? Error: Protected file error in file locked.txt\n  Error Code 1035, Status  000B\n");
}

// Whatever else ends a main procedure is said on standard error, never left
// as a bare status 1.
TEST_F(Units, AnEndByAnythingElseIsSaid) {
    // The three rows cover the three ways out: exhausted memory has its own wording, another
    // standard exception adds its what() text, and a thrown value of no exception type leaves only
    // the general sentence.
    const struct {
        void (*procedure)();
        const char* message;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, "out of memory\n"},
        {[] { throw std::length_error("vector::reserve"); }, "stopped by an unexpected failure: vector::reserve\n"},
        {[] { throw 42; }, "stopped by an unexpected failure\n"},
    };
    for (const auto& c : cases) {
        std::FILE* errors = std::tmpfile();
        ASSERT_NE(errors, nullptr);
        // Text buffered earlier must go to the real standard error before the descriptor is
        // redirected, or it would end up in the captured file.
        std::fflush(stderr);
        // Keeps a second descriptor for the real standard error, so that it can be put back after
        // the run.
        const int savedError = ::dup(STDERR_FILENO);
        ::dup2(::fileno(errors), STDERR_FILENO);
        const auto r = runInProcess("", c.procedure);
        // Pushes out what the run wrote while the descriptor still points at the temporary file;
        // after the switch back it would be missing from the capture.
        std::fflush(stderr);
        ::dup2(savedError, STDERR_FILENO);
        ::close(savedError);
        // The redirected descriptor shares its file position with this stream, so the position is
        // at the end of the message and must go back before reading.
        std::rewind(errors);
        std::array<char, 256> buffer{};
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), errors);
        std::fclose(errors);
        EXPECT_EQ(r.exitStatus, 1) << c.message;
        EXPECT_EQ(std::string(buffer.data(), n), c.message);
    }
}

// ---------------------------------------------------------------------------
// The command line.

TEST_F(Units, CommandLineHelpVersionAndUnexpectedArguments) {
    static const ProgramInfo info{"probe", "Usage: probe\n"};
    // Help and version end with status 0, and only when given alone; any other argument, even one
    // after --help, gives status 2 and nothing on the console. A null console text marks the
    // version row, whose line is built from suiteVersion() further down.
    const struct {
        std::vector<const char*> argv;
        int status;
        const char* console;
    } cases[] = {
        {{"probe", "--help"}, 0, "Usage: probe\n"},
        {{"probe", "--version"}, 0, nullptr},
        {{"probe", "-x"}, 2, ""},
        {{"probe", "--help", "more"}, 2, ""},
        {{"probe", "data_for.sfd"}, 2, ""},
    };
    for (const auto& c : cases) {
        std::FILE* out = std::tmpfile();
        // Here runProgram is called directly, so the test attaches its own console output. There
        // is no input to attach, as no row gets as far as reading.
        attachConsole(nullptr, out);
        // The procedure would create a file, which makes it visible if it ever ran. The argument
        // vector has no null pointer after its last entry, unlike that of a real main, so only the
        // count bounds it.
        const int status = runProgram(static_cast<int>(c.argv.size()), c.argv.data(), info,
                                      [] { openUnit(2, "touched", OpenMode::createOrReplace); });
        // Detach before the stream is closed below, so that the console does not keep a pointer to
        // a closed file.
        attachConsole(nullptr, nullptr);
        std::rewind(out);
        std::array<char, 256> buffer{};
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), out);
        std::fclose(out);
        const std::string console(buffer.data(), n);
        EXPECT_EQ(status, c.status) << c.argv[1];
        if (c.console != nullptr) {
            EXPECT_EQ(console, c.console) << c.argv[1];
        } else {
            EXPECT_EQ(console, "probe " + std::string(suiteVersion()) + "\n");
        }
        EXPECT_FALSE(dir_.exists("touched")) << "no file is touched with arguments";
    }
}

TEST(FailureReport, TheTwoLinesAndLineTwoWithoutAStatusForClassZero) {
    // The cast makes a class of value zero, for which the status part is left out. The code is
    // right-justified to four places, so 42 gets two extra blanks.
    EXPECT_EQ(IoFailure(static_cast<FailureClass>(0), 42, "X").reportLine2(), "  Error Code   42");
    EXPECT_EQ(IoFailure(FailureClass::fileNotFound, 1032, "data_for.sfd").reportLine1(),
              "? Error: File not found error in file data_for.sfd");
    // The status is the class in four hexadecimal digits, upper case and filled with zeros, which
    // is how letters such as the A here come about.
    EXPECT_EQ(IoFailure(FailureClass::fileNotFound, 1032, "data_for.sfd").reportLine2(),
              "  Error Code 1032, Status  000A");
    EXPECT_EQ(IoFailure(FailureClass::blocking, 1100, "f").reportLine2(), "  Error Code 1100, Status  0012");
}

// The one table from what the system refused to the failure, for every
// errno it names and one it does not.
TEST(FailureReport, SystemFailuresByRequestAndErrno) {
    using enum FailureClass;
    using enum SystemRequest;
    // The request matters as much as the error. ENOENT is a missing file only when opening to
    // read; EACCES gives 1035 on an open, 1111 on a write and a hard data error on a read;
    // EWOULDBLOCK means a file in use only on create. Hard data with 1100 is the result for the
    // remaining pairs. Inside this test, read and write are enumerators that hide the functions of
    // those names from unistd.h.
    const struct {
        SystemRequest request;
        int error;
        FailureClass failureClass;
        int code;
    } cases[] = {
        {openToRead, ENOENT, fileNotFound, 1032}, {create, ENOENT, hardData, 1100},
        {write, ENOENT, hardData, 1100},          {openToRead, EACCES, protectedFile, 1035},
        {create, EPERM, protectedFile, 1035},     {create, EROFS, protectedFile, 1035},
        {write, EACCES, protectedFile, 1111},     {write, EBADF, protectedFile, 1111},
        {openToRead, EMFILE, fileSystem, 1034},   {create, ENFILE, fileSystem, 1034},
        {create, ENOSPC, deviceFull, 1108},       {write, EDQUOT, deviceFull, 1108},
        {write, EFBIG, deviceFull, 1108},         {openToRead, EISDIR, hardData, 1100},
        {read, EIO, hardData, 1100},              {read, EACCES, hardData, 1100},
        {create, EWOULDBLOCK, fileInUse, 1112},   {openToRead, EWOULDBLOCK, hardData, 1100},
    };
    for (const auto& c : cases) {
        // The error number is passed in directly, so conditions that are hard to provoke, such as
        // an exhausted file table, can be checked without causing them.
        const IoFailure failure = systemFailure(c.request, c.error, "f.txt");
        EXPECT_EQ(failure.failureClass(), c.failureClass) << static_cast<int>(c.request) << " " << c.error;
        EXPECT_EQ(failure.code(), c.code) << static_cast<int>(c.request) << " " << c.error;
        EXPECT_EQ(failure.fileName(), "f.txt");
    }
}

}  // namespace
}  // namespace recio
