// Records on the console and in files: carriage control, list-directed
// layout, reading fields from typed lines, line ends, and the failure report.
#include "recio/record_io.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/transcript.hpp"

namespace recio {
namespace {

// Runs a procedure as a program's main, with `input` as its console input,
// in a scratch directory; returns the console bytes and the exit status.
class ProgramRun : public ::testing::Test {
protected:
    void TearDown() override { attachConsole(nullptr, nullptr); }

    struct Result {
        std::string console;
        int status;
    };

    Result run(void (*procedure)(), const std::string& input = "") {
        std::FILE* in = std::tmpfile();
        std::FILE* out = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
        attachConsole(in, out);
        Result result{"", runProgram(procedure)};
        std::rewind(out);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) result.console.append(buffer, n);
        std::fclose(in);
        std::fclose(out);
        attachConsole(nullptr, nullptr);
        return result;
    }

    testsupport::ScratchDir dir_;
    testsupport::WorkingDirectory inDir_{dir_.path()};
};

// ---------------------------------------------------------------------------
// Console output.

TEST_F(ProgramRun, CarriageControlOfEachFirstCharacter) {
    const auto r = run([] {
        writeFormatted(consoleUnit, Format{"('0double')"}, {});
        writeFormatted(consoleUnit, Format{"('1page')"}, {});
        writeFormatted(consoleUnit, Format{"('+over')"}, {});
        writeFormatted(consoleUnit, Format{"(' plain')"}, {});
        writeFormatted(consoleUnit, Format{"('xfirst lost')"}, {});
        writeFormatted(consoleUnit, Format{"(/)"}, {});  // two empty records
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, "\ndouble\n\fpage\rover\nplain\nfirst lost\n\n\n")
        << testsupport::showBytes(r.console);
}

TEST_F(ProgramRun, FirstRecordOfTheProgramStartsWithoutAnAdvance) {
    const auto r = run([] { writeListed(consoleUnit, {" Analysis"}); });
    EXPECT_EQ(r.console, " Analysis\n");
    const auto plus = run([] { writeFormatted(consoleUnit, Format{"('+x')"}, {}); });
    EXPECT_EQ(plus.console, "x\n") << "no break was owed, so no carriage return";
}

TEST_F(ProgramRun, OwedBreakIsEmittedBeforeEveryRead) {
    const auto r = run(
        [] {
            writeListed(consoleUnit, {"Question"});
            char answer = 0;
            readFormatted(consoleUnit, Format{"(A1)"}, {answer});
            writeListed(consoleUnit, {"Got ", std::string_view(&answer, 1)});
        },
        "yes\n");
    EXPECT_EQ(r.console, "Question\nGot y\n");
}

TEST_F(ProgramRun, StopMessageAndExitStatus) {
    const auto r = run([] {
        writeListed(consoleUnit, {"last"});
        stopProgram();
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, "last\nStop - Program terminated.\n");
    const auto refused = run([] { stopProgram(1); });
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.console, "Stop - Program terminated.\n");
}

// ---------------------------------------------------------------------------
// List-directed records, seen in a file where the first blank is kept.

TEST_F(ProgramRun, ListDirectedLayout) {
    run([] {
        openUnit(2, "list.txt", OpenMode::createOrReplace);
        writeListed(2, {"  DATA SET Number ", 1});
        writeListed(2, {"  The data file contains ", 3, " sets of data"});
        writeListed(2, {});
        writeListed(2, {-42});
        writeListed(2, {std::string_view(std::string(100, 'a'))});
        writeListed(2, {std::string_view(std::string(70, 'b')), 5});
        writeListed(2, {std::string_view(std::string(79, 'c')), ""});
        closeUnit(2);
    });
    const std::string expected = std::string(" ") + "  DATA SET Number " + std::string(12, ' ') + "1\r\n" +
                                 " " + "  The data file contains " + std::string(12, ' ') + "3" +
                                 " sets of data\r\n" + " \r\n" + std::string(11, ' ') + "-42\r\n" + " " +
                                 std::string(79, 'a') + "\r\n" + " " + std::string(21, 'a') + "\r\n" + " " +
                                 std::string(70, 'b') + "\r\n" + " " + std::string(12, ' ') + "5\r\n" + " " +
                                 std::string(79, 'c') + "\r\n";
    EXPECT_EQ(dir_.readFile("list.txt"), expected);
    EXPECT_EQ(expected.find("\r\n"), 32U) << "the documented 32-character line";
}

// Records of every kind of item, through write(format, values).
template <class Write>
void sampleRecords(Write write) {
    write(Format{"(/'  side  ','  Dip  ','    direction',                   '     e Ratio','      "
                 "error','      Rake','          error'  )"},
          {});
    write(Format{"(//'  axis  length     +error    -error                   direction cosines')"}, {});
    write(Format{"(' or Dip Direction ',f11.5,' degrees')"}, {-45.0});
    write(Format{"(/' Dip (principle plane) =    ',f9.4,' degrees (',   f9.4,' , 'f9.4,'  )')"}, {30.0, 0.0, 0.0});
    write(Format{"(i4,6f12.6)"}, {1, 30.0, 120.0, 2.5, 0.1, 45.0, 5.0});
    write(Format{"('   ',i2,4f12.6)"}, {3, -30.0F, 2.0F, 1.0F, 3.14159274F});
}

TEST_F(ProgramRun, FormattedRecordsInAFileAndInMemory) {
    run([] {
        openUnit(2, "report.txt", OpenMode::createOrReplace);
        sampleRecords([](const Format& format, std::initializer_list<OutputValue> values) {
            writeFormatted(2, format, values);
        });
        closeUnit(2);
    });
    const std::string header =
        "  side    Dip      direction     e Ratio      error      Rake          error";
    const std::string axes = "  axis  length     +error    -error                   direction cosines";
    ASSERT_EQ(header.size(), 76U);
    ASSERT_EQ(axes.size(), 71U);
    const std::string expected = "\r\n" + header + "\r\n" + "\r\n\r\n" + axes + "\r\n" +
                                 " or Dip Direction   -45.00000 degrees\r\n" + "\r\n" +
                                 " Dip (principle plane) =      30.0000 degrees (    .0000 ,     .0000  )\r\n" +
                                 "   1   30.000000  120.000000    2.500000     .100000   45.000000    5.000000\r\n" +
                                 "    3  -30.000000    2.000000    1.000000    3.141593\r\n";
    EXPECT_EQ(dir_.readFile("report.txt"), expected) << testsupport::showBytes(dir_.readFile("report.txt"));

    std::string memory = "kept";
    sampleRecords([&memory](const Format& format, std::initializer_list<OutputValue> values) {
        appendFormatted(memory, format, values);
    });
    EXPECT_EQ(memory, "kept" + expected) << testsupport::showBytes(memory);
}

// ---------------------------------------------------------------------------
// Reading typed lines.

std::int16_t countRead;
std::array<double, 6> sectionRead;
char answerRead;

TEST_F(ProgramRun, CountFieldReadsTheFirstThreeColumns) {
    const struct {
        const char* line;
        std::int16_t expected;
    } cases[] = {{"3\n", 3}, {"  3\n", 3}, {" 3 \n", 3}, {"3,\n", 3}, {"12345\n", 123}, {"\n", 0},
                 {"-5\n", -5}, {"3\r\n", 3}, {"3", 3}};
    for (const auto& c : cases) {
        countRead = -1;
        const auto r = run([] { readFormatted(consoleUnit, Format{"(i3)"}, {countRead}); }, c.line);
        EXPECT_EQ(r.status, 0) << c.line;
        EXPECT_EQ(countRead, c.expected) << testsupport::showBytes(c.line);
    }
}

TEST_F(ProgramRun, SectionFieldsWithCommasBlanksAndShortLines) {
    const struct {
        const char* line;
        std::array<double, 6> expected;
    } cases[] = {
        {"30.,45.,2.5,.1,20.,5.\n", {30, 45, 2.5, 0.1, 20, 5}},
        {"30,45\n", {0.00003, 0.000045, 0, 0, 0, 0}},
        {"30 45 2.5\n", {30452.5, 0, 0, 0, 0, 0}},
        // A full 12-column number and then a comma: the comma starts the next
        // field, which is empty, and later values move one field right.
        {"   30.000000,45.,2.5\n", {30, 0, 45, 2.5, 0, 0}},
        {"   30.000000  120.000000    2.500000     .100000   45.000000    5.000000\n",
         {30, 120, 2.5, 0.1, 45, 5}},
        {"\n", {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        sectionRead.fill(-1.0);
        const auto r = run(
            [] {
                auto& s = sectionRead;
                readFormatted(consoleUnit, Format{"(6f12.6)"}, {s[0], s[1], s[2], s[3], s[4], s[5]});
            },
            c.line);
        EXPECT_EQ(r.status, 0) << c.line;
        for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(sectionRead[i], c.expected[i]) << c.line << " field " << i;
    }
}

TEST_F(ProgramRun, SingleCharacterAnswer) {
    const struct {
        const char* line;
        char expected;
    } cases[] = {{"\n", ' '}, {"yes\n", 'y'}, {"N\n", 'N'}, {" y\n", ' '}, {"\r\n", ' '}};
    for (const auto& c : cases) {
        answerRead = '?';
        run([] { readFormatted(consoleUnit, Format{"(A1)"}, {answerRead}); }, c.line);
        EXPECT_EQ(answerRead, c.expected) << testsupport::showBytes(c.line);
    }
}

// ---------------------------------------------------------------------------
// Failures: the report's exact bytes and the exit status.

struct FailureCase {
    const char* name;
    void (*procedure)();
    const char* input;
    std::optional<std::string> file;  // contents of "in.txt", if there is one
    const char* report;
};

void readCountFromFile() {
    openUnit(1, "in.txt", OpenMode::mustExist);
    std::int16_t n = 0;
    readFormatted(1, Format{"(i3)"}, {n});
}

void readSectionFromFile() {
    openUnit(1, "in.txt", OpenMode::mustExist);
    double v = 0.0;
    readFormatted(1, Format{" (6f12.6)"}, {v});
}

void readCountFromConsole() {
    writeListed(consoleUnit, {"Please enter"});
    std::int16_t n = 0;
    readFormatted(consoleUnit, Format{"(i3)"}, {n});
}

void readSectionFromConsole() {
    float v = 0.0F;
    readFormatted(consoleUnit, Format{"(6f12.6)"}, {v});
}

TEST_F(ProgramRun, FailureReports) {
    const FailureCase cases[] = {
        {"missing file", readCountFromFile, "", std::nullopt,
         "\n? Error: File not found error in file in.txt\n  Error Code 1032, Status  000A\n"},
        {"empty file", readCountFromFile, "", "",
         "\n? Error: Operation error in file in.txt\n  Error Code 1298, Status  0003\n"},
        {"Ctrl-Z before the first record", readCountFromFile, "", "\x1a  3\r\n",
         "\n? Error: Operation error in file in.txt\n  Error Code 1298, Status  0003\n"},
        {"asterisks in a count", readCountFromFile, "", "***\r\n",
         "\n? Error: Data format error in file in.txt\n  Error Code 1274, Status  000E\n"},
        {"asterisks in a value", readSectionFromFile, "", "************\r\n",
         "\n? Error: Data format error in file in.txt\n  Error Code 1236, Status  000E\n"},
        {"NUL byte in a value", readSectionFromFile, "", std::string("1\0\r\n", 4),
         "\n? Error: Data format error in file in.txt\n  Error Code 1236, Status  000E\n"},
        {"end of console input", readCountFromConsole, "", std::nullopt,
         "Please enter\n\n? Error: Operation error in file USER\n  Error Code 1298, Status  0003\n"},
        {"bad integer answer", readCountFromConsole, "3x\n", std::nullopt,
         "Please enter\n\n? Error: Data format error in file USER\n  Error Code 1274, Status  000E\n"},
        {"bad real answer", readSectionFromConsole, "3.0.1\n", std::nullopt,
         "\n? Error: Data format error in file USER\n  Error Code 1236, Status  000E\n"},
    };
    for (const FailureCase& c : cases) {
        std::filesystem::remove("in.txt");
        if (c.file) dir_.writeFile("in.txt", *c.file);
        const auto r = run(c.procedure, c.input);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.console, c.report) << c.name << "\n" << testsupport::showBytes(r.console);
    }
}

TEST_F(ProgramRun, LinesOf132CharactersAreReadAnd133AreRefused) {
    const std::string tooLong = "\n? Error: Data format error in file USER\n  Error Code 1273, Status  000E\n";
    const struct {
        std::string input;
        int status;
    } cases[] = {
        {"  7" + std::string(129, 'x') + "\n", 0},
        {"  7" + std::string(129, 'x') + "\r\n", 0},       // the CR before LF is not counted
        {"  7" + std::string(129, 'x'), 0},                 // last line without a line end
        {"  7" + std::string(130, 'x') + "\n", 1},
        {"  7" + std::string(129, 'x') + "\r", 1},          // a CR not before LF is a character
        {"  7" + std::string(5000, 'x') + "\n", 1},
    };
    for (const auto& c : cases) {
        countRead = 0;
        const auto r = run([] { readFormatted(consoleUnit, Format{"(i3)"}, {countRead}); }, c.input);
        EXPECT_EQ(r.status, c.status) << c.input.size();
        if (c.status == 0) {
            EXPECT_EQ(countRead, 7);
        } else {
            EXPECT_EQ(r.console, tooLong);
        }
    }
}

// File records end at LF with an optional CR before it; Ctrl-Z or the
// physical end ends the file; a last line without a line end counts.
std::array<std::int16_t, 3> countsRead;

TEST_F(ProgramRun, FileLineEnds) {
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
    };
    for (const auto& c : cases) {
        dir_.writeFile("in.txt", c.file);
        countsRead = {0, 0, 0};
        const auto r = run([] {
            openUnit(1, "in.txt", OpenMode::mustExist);
            for (auto& n : countsRead) readFormatted(1, Format{"(i3)"}, {n});
        });
        EXPECT_EQ(r.status, c.status) << testsupport::showBytes(c.file);
        EXPECT_EQ(countsRead, c.expected) << testsupport::showBytes(c.file);
    }
}

TEST_F(ProgramRun, FileLineOf133CharactersIsRefused) {
    dir_.writeFile("in.txt", "  1" + std::string(130, ' ') + "\r\n");
    const auto r = run(readCountFromFile);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, "\n? Error: Data format error in file in.txt\n  Error Code 1273, Status  000E\n");
}

// ---------------------------------------------------------------------------
// Files: creation, write-through, and the system's failures.

TEST_F(ProgramRun, CreateOrReplaceEmptiesTheFileAndRecordsAreOnDiskAtOnce) {
    dir_.writeFile("out.txt", "old contents\r\n");
    static const testsupport::ScratchDir* dir = nullptr;
    dir = &dir_;
    const auto r = run([] {
        openUnit(2, "out.txt", OpenMode::createOrReplace);
        EXPECT_EQ(dir->readFile("out.txt"), "");
        writeFormatted(2, Format{"(i3)"}, {7});
        EXPECT_EQ(dir->readFile("out.txt"), "  7\r\n") << "the record is with the system before the close";
        // Ended by a failure with the unit still open: what was written stays.
        readFormatted(consoleUnit, Format{"(i3)"}, {countRead});
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir_.readFile("out.txt"), "  7\r\n");
}

TEST_F(ProgramRun, SystemFailuresHaveTheirClasses) {
    std::filesystem::create_directory("adir");
    std::filesystem::create_symlink("/dev/full", "full.txt");
    const struct {
        const char* name;
        void (*procedure)();
        const char* report;
    } cases[] = {
        {"a directory to read",
         [] { openUnit(1, "adir", OpenMode::mustExist); },
         "\n? Error: Hard data error in file adir\n  Error Code 1100, Status  0001\n"},
        {"a directory to write",
         [] { openUnit(2, "adir", OpenMode::createOrReplace); },
         "\n? Error: Hard data error in file adir\n  Error Code 1100, Status  0001\n"},
        {"a full device",
         [] {
             openUnit(2, "full.txt", OpenMode::createOrReplace);
             writeListed(2, {"x"});
         },
         "\n? Error: Device full error in file full.txt\n  Error Code 1108, Status  0008\n"},
        {"a missing directory",
         [] { openUnit(2, "no/such/dir.txt", OpenMode::createOrReplace); },
         "\n? Error: Hard data error in file no/such/dir.txt\n  Error Code 1100, Status  0001\n"},
    };
    for (const auto& c : cases) {
        const auto r = run(c.procedure);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.console, c.report) << c.name;
    }
}

TEST_F(ProgramRun, RefusedAccessIsAProtectedFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: file modes do not refuse access";
    dir_.writeFile("locked.txt", "  1\r\n");
    std::filesystem::permissions("locked.txt", std::filesystem::perms::none);
    const auto r = run([] { openUnit(1, "locked.txt", OpenMode::mustExist); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, "\n? Error: Protected file error in file locked.txt\n  Error Code 1035, Status  000B\n");
}

TEST_F(ProgramRun, CommandLineHelpVersionAndUnexpectedArguments) {
    static const ProgramInfo info{"probe", "Usage: probe\n"};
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
        attachConsole(nullptr, out);
        const int status = runProgram(static_cast<int>(c.argv.size()), c.argv.data(), info,
                                      [] { openUnit(2, "touched", OpenMode::createOrReplace); });
        std::rewind(out);
        char buffer[256] = {};
        const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
        std::fclose(out);
        attachConsole(nullptr, nullptr);
        EXPECT_EQ(status, c.status) << c.argv[1];
        if (c.console != nullptr) {
            EXPECT_EQ(std::string(buffer, n), c.console) << c.argv[1];
        } else {
            EXPECT_EQ(std::string(buffer, n), "probe " + std::string(suiteVersion()) + "\n");
        }
        EXPECT_FALSE(dir_.exists("touched")) << "no file is touched with arguments";
    }
}

TEST(FailureReport, LineTwoOmitsTheStatusForClassZero) {
    const IoFailure failure(static_cast<FailureClass>(0), 42, "X");
    EXPECT_EQ(failure.reportLine2(), "  Error Code   42");
    EXPECT_EQ(IoFailure(FailureClass::fileNotFound, 1032, "data_for.sfd").reportLine1(),
              "? Error: File not found error in file data_for.sfd");
    EXPECT_EQ(IoFailure(FailureClass::fileNotFound, 1032, "data_for.sfd").reportLine2(),
              "  Error Code 1032, Status  000A");
}

}  // namespace
}  // namespace recio
