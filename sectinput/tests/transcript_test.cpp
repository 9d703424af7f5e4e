// Whole runs of sectinput: the exact console bytes, the exact bytes of the
// data file and of its backup, and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/transcript.hpp"

namespace {

using testsupport::rightJustified;
using testsupport::ScratchDir;
using testsupport::showBytes;

const std::string program = SECTINPUT_EXE;
constexpr std::string_view dataFile = "data_for.sfd";
constexpr std::string_view firstBackup = "data_for.sfd.~1~";

// A section record as both the file and the echo hold it: six fields of
// twelve columns, given as their characters without the leading blanks.
std::string sectionRecord(std::initializer_list<std::string_view> fields) {
    std::string record;
    for (const std::string_view field : fields) record += rightJustified(field, 12);
    return record;
}

// The data file: every record followed by CR LF.
class DataFile {
public:
    DataFile& count(int n) { return record(rightJustified(n, 3)); }
    DataFile& section(std::string_view record_) { return record(record_); }
    [[nodiscard]] const std::string& bytes() const { return bytes_; }

private:
    DataFile& record(std::string_view text) {
        bytes_ += text;
        bytes_ += "\r\n";
        return *this;
    }
    std::string bytes_;
};

// What the console shows, step by step through the dialogue. A list-directed
// line shows without its leading blank; a formatted record's first character
// is carriage control ("1" a new page, "0" an empty line first, anything
// else a new line) and is not shown. Every line is complete before the next
// answer is read, so each one ends with its line end.
class Console {
public:
    Console& line(std::string_view text) {
        bytes_ += text;
        bytes_ += '\n';
        return *this;
    }
    Console& lineWithInteger(std::string_view text, int n) { return line(std::string(text) + rightJustified(n, 13)); }
    Console& formatted(std::string_view record) {
        if (record.front() == '1') bytes_ += '\f';
        if (record.front() == '0') bytes_ += '\n';
        return line(record.substr(1));
    }
    Console& failure(std::string_view line1, std::string_view line2) {
        bytes_ += '\n';
        return line(line1).line(line2);
    }

    Console& banner() {
        return line("%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%")
            .line("%% Data entry for SECTFIT and QUADRIX %%")
            .line("%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%")
            .line("")
            .line("%% Angles need to be entered in degrees  %%")
            .line("");
    }
    Console& setCountQuestion() { return line("Please enter the number of sets of data").line("which are to be entered."); }
    Console& explanation() {
        return line("")
            .line("The entry format for the data is :")
            .line("dip,dip direction,ratio of long/short axes,error")
            .line("in ratio,rake angle,error in rake angle")
            .line("")
            .line(" Please ensure that the values are separated")
            .line("by comma`s and real variables have decimal values.");
    }
    // Banner, set count question and, once the count is read, the explanation.
    Console& opening() { return banner().setCountQuestion().explanation(); }
    Console& dataSet(int k) {
        return lineWithInteger("Data set number => ", k).line("The number of plane sections used ( > or = 3 )");
    }
    Console& sectionQuestion(int j) {
        return lineWithInteger(" plane section number => ", j).line("dip,direction,e ratio,error,rake,error");
    }
    Console& echo(std::string_view record) { return line(" The entered data were read as ...").formatted(record).line(""); }
    Console& section(int j, std::string_view record) { return sectionQuestion(j).echo(record); }
    Console& closing() { return line(" This is the end of the data entry procedure"); }

    [[nodiscard]] const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

constexpr std::string_view endOfInput1 = "? Error: Operation error in file USER";
constexpr std::string_view endOfInput2 = "  Error Code 1298, Status  0003";

void expectBytes(const std::string& actual, const std::string& expected, std::string_view what) {
    EXPECT_EQ(actual, expected) << what << " was:\n" << showBytes(actual) << "\nexpected:\n" << showBytes(expected);
}

void expectNormalEnd(const testsupport::RunResult& run) {
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.errorOutput, "");
}

// ---------------------------------------------------------------------------
// Complete dialogues.

TEST(DataEntryRun, TwoSetsOfThreeSectionsWriteNineRecords) {
    ScratchDir dir;
    const std::string input =
        "2\n"
        "3\n"
        "30.,120.,2.5,.1,45.,5.\n"
        "45.,210.,1.8,0.05,-30.,10.\n"
        "80.,300.,3.2,.2,120.,4.\n"
        " 3 \n"
        "12.5,15.,1.25,.02,90.,2.5\n"
        "60.,95.,4.,.3,170.,8.\n"
        "33.3,275.,2.05,.15,10.,3.\n";
    const std::string s1 = sectionRecord({"30.000000", "120.000000", "2.500000", ".100000", "45.000000", "5.000000"});
    const std::string s2 = sectionRecord({"45.000000", "210.000000", "1.800000", ".050000", "-30.000000", "10.000000"});
    const std::string s3 = sectionRecord({"80.000000", "300.000000", "3.200000", ".200000", "120.000000", "4.000000"});
    const std::string s4 = sectionRecord({"12.500000", "15.000000", "1.250000", ".020000", "90.000000", "2.500000"});
    const std::string s5 = sectionRecord({"60.000000", "95.000000", "4.000000", ".300000", "170.000000", "8.000000"});
    const std::string s6 = sectionRecord({"33.300000", "275.000000", "2.050000", ".150000", "10.000000", "3.000000"});

    const auto run = testsupport::runProgram(program, dir, input);

    expectNormalEnd(run);
    Console expected;
    expected.opening();
    expected.dataSet(1).section(1, s1).section(2, s2).section(3, s3);
    expected.dataSet(2).section(1, s4).section(2, s5).section(3, s6);
    expected.closing();
    expectBytes(run.console, expected.bytes(), "console");
    DataFile file;
    file.count(2).count(3).section(s1).section(s2).section(s3).count(3).section(s4).section(s5).section(s6);
    expectBytes(dir.readFile(dataFile), file.bytes(), "data file");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{std::string(dataFile)});
}

TEST(DataEntryRun, SetCountZeroWritesOnlyTheCount) {
    ScratchDir dir;
    const auto run = testsupport::runProgram(program, dir, "0\n");
    expectNormalEnd(run);
    expectBytes(run.console, Console().opening().closing().bytes(), "console");
    expectBytes(dir.readFile(dataFile), DataFile().count(0).bytes(), "data file");
}

// Counts are written as typed, without a check against the three sections
// the prompt asks for; a set of no sections is only its count record.
TEST(DataEntryRun, SectionCountsOfZeroAndTwoAreAccepted) {
    ScratchDir dir;
    const std::string s1 = sectionRecord({"30.000000", "120.000000", "2.500000", ".100000", "45.000000", "5.000000"});
    const std::string s2 = sectionRecord({"45.000000", "210.000000", "1.800000", ".050000", "-30.000000", "10.000000"});
    const auto run = testsupport::runProgram(program, dir,
                                             "3\n"
                                             "0\n"
                                             "2,\n"
                                             "30.,120.,2.5,.1,45.,5.\n"
                                             "45.,210.,1.8,0.05,-30.,10.\n"
                                             "-1\n");
    expectNormalEnd(run);
    Console expected;
    expected.opening().dataSet(1).dataSet(2).section(1, s1).section(2, s2).dataSet(3).closing();
    expectBytes(run.console, expected.bytes(), "console");
    expectBytes(dir.readFile(dataFile), DataFile().count(3).count(0).count(2).section(s1).section(s2).count(-1).bytes(),
                "data file");
}

// A count is read from the first three columns of its answer.
TEST(DataEntryRun, CountIsReadFromTheFirstThreeColumns) {
    ScratchDir dir;
    const auto run = testsupport::runProgram(program, dir, "  0123\n");
    expectNormalEnd(run);
    expectBytes(dir.readFile(dataFile), DataFile().count(0).bytes(), "data file");
}

// ---------------------------------------------------------------------------
// How a typed section line is read, echoed and stored: one section in one
// set, the echo and the file record built from the same expected record.

struct SectionCase {
    const char* name;
    std::string typed;
    std::string record;
    friend void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }
};

class SectionLine : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionLine, IsEchoedAndStoredAsTheSameRecord) {
    const SectionCase& c = GetParam();
    ScratchDir dir;
    const auto run = testsupport::runProgram(program, dir, "1\n1\n" + c.typed + "\n");
    expectNormalEnd(run);
    expectBytes(run.console, Console().opening().dataSet(1).section(1, c.record).closing().bytes(), "console");
    expectBytes(dir.readFile(dataFile), DataFile().count(1).count(1).section(c.record).bytes(), "data file");
}

INSTANTIATE_TEST_SUITE_P(
    Values, SectionLine,
    ::testing::Values(
        // Without a decimal point the last six digits are decimals.
        SectionCase{"WithoutDecimalPoints", "30,45,2,1,20,5",
                    sectionRecord({".000030", ".000045", ".000002", ".000001", ".000020", ".000005"})},
        // 32-bit values print from at most seven significant digits; no zero
        // before the point below 1.
        SectionCase{"SevenSignificantDigits", "1.23456789,30.123456,123.456789,0.05,-0.25,.0000004",
                    sectionRecord({"1.234568", "30.123460", "123.456800", ".050000", "-.250000", ".000000"})},
        // 100000 and -10000 need thirteen columns; the echo loses the first
        // asterisk to carriage control, the file keeps all twelve.
        SectionCase{"TooWideForItsField", "100000.,-10000.,99999.99,-9999.99,1.e5,.5",
                    sectionRecord({"************", "************", "99999.990000", "-9999.990000", "************",
                                   ".500000"})},
        // A first field of twelve characters has no blank in front: its "1"
        // is taken as a new page on the console.
        SectionCase{"FirstFieldOneIsNewPage", "12345.5,1.,1.,1.,1.,1.",
                    sectionRecord({"12345.500000", "1.000000", "1.000000", "1.000000", "1.000000", "1.000000"})},
        // Any other first character is a new line and is not shown: the
        // echo of -1234.5 shows no sign.
        SectionCase{"FirstFieldSignNotShown", "-1234.5,2.,3.,.4,5.,6.",
                    sectionRecord({"-1234.500000", "2.000000", "3.000000", ".400000", "5.000000", "6.000000"})},
        // Values typed in their twelve-column fields need no commas.
        SectionCase{"InTheirColumnsWithoutCommas",
                    "   30.000000  120.000000    2.500000     .100000   45.000000    5.000000",
                    sectionRecord({"30.000000", "120.000000", "2.500000", ".100000", "45.000000", "5.000000"})},
        // Blanks do not separate values: they run together in the first field.
        SectionCase{"BlankSeparatedValuesRunTogether", "30 45 2.5",
                    sectionRecord({"30452.500000", ".000000", ".000000", ".000000", ".000000", ".000000"})},
        SectionCase{"ShortLineGivesZeros", "30.,45.",
                    sectionRecord({"30.000000", "45.000000", ".000000", ".000000", ".000000", ".000000"})},
        // The longest line that may be typed.
        SectionCase{"LineOf132Characters", "30.,120.,2.5,.1,45.,5." + std::string(110, ' '),
                    sectionRecord({"30.000000", "120.000000", "2.500000", ".100000", "45.000000", "5.000000"})}),
    [](const ::testing::TestParamInfo<SectionCase>& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------------------
// Runs that end early: the report, exit status 1, and a data file holding
// every record written before, each complete with CR LF.

const std::string firstSection =
    sectionRecord({"30.000000", "120.000000", "2.500000", ".100000", "45.000000", "5.000000"});

struct EarlyEndCase {
    const char* name;
    std::string input;
    std::string console;  // the dialogue up to the failing read, then the report
    std::string file;
    friend void PrintTo(const EarlyEndCase& c, std::ostream* os) { *os << c.name; }
};

class EarlyEnd : public ::testing::TestWithParam<EarlyEndCase> {};

TEST_P(EarlyEnd, ReportsAndKeepsTheRecordsWritten) {
    const EarlyEndCase& c = GetParam();
    ScratchDir dir;
    const auto run = testsupport::runProgram(program, dir, c.input);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errorOutput, "");
    expectBytes(run.console, c.console, "console");
    expectBytes(dir.readFile(dataFile), c.file, "data file");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, EarlyEnd,
    ::testing::Values(
        EarlyEndCase{"EndOfInputAtOnce", "",
                     Console().banner().setCountQuestion().failure(endOfInput1, endOfInput2).bytes(), ""},
        EarlyEndCase{"EndOfInputBetweenSections", "1\n3\n30.,120.,2.5,.1,45.,5.\n",
                     Console()
                         .opening()
                         .dataSet(1)
                         .section(1, firstSection)
                         .sectionQuestion(2)
                         .failure(endOfInput1, endOfInput2)
                         .bytes(),
                     DataFile().count(1).count(3).section(firstSection).bytes()},
        // A last answer without its line end is still read.
        EarlyEndCase{"EndOfInputAfterUnterminatedAnswer", "2\n1",
                     Console().opening().dataSet(1).sectionQuestion(1).failure(endOfInput1, endOfInput2).bytes(),
                     DataFile().count(2).count(1).bytes()},
        EarlyEndCase{"BadIntegerAnswer", "1\nthree\n",
                     Console()
                         .opening()
                         .dataSet(1)
                         .failure("? Error: Data format error in file USER", "  Error Code 1274, Status  000E")
                         .bytes(),
                     DataFile().count(1).bytes()},
        EarlyEndCase{"BadRealValue", "1\n2\n30.,120.,2.5,.1,45.,5.\n30.,east,2.5,.1,45.,5.\n",
                     Console()
                         .opening()
                         .dataSet(1)
                         .section(1, firstSection)
                         .sectionQuestion(2)
                         .failure("? Error: Data format error in file USER", "  Error Code 1236, Status  000E")
                         .bytes(),
                     DataFile().count(1).count(2).section(firstSection).bytes()},
        EarlyEndCase{"LineOver132Characters", "1\n1\n30.,120.,2.5,.1,45.,5." + std::string(111, ' ') + "\n",
                     Console()
                         .opening()
                         .dataSet(1)
                         .sectionQuestion(1)
                         .failure("? Error: Data format error in file USER", "  Error Code 1273, Status  000E")
                         .bytes(),
                     DataFile().count(1).count(1).bytes()}),
    [](const ::testing::TestParamInfo<EarlyEndCase>& testCase) { return std::string(testCase.param.name); });

TEST(DataEntryRun, KilledBetweenTwoAnswersLeavesCompleteRecords) {
    ScratchDir dir;
    Console shown;
    shown.opening().dataSet(1).section(1, firstSection).sectionQuestion(2);
    testsupport::RunOptions options;
    options.signalNumber = SIGTERM;
    options.signalAfterOutput = shown.bytes();

    const auto run = testsupport::runProgram(program, dir, "1\n2\n30.,120.,2.5,.1,45.,5.\n", options);

    EXPECT_EQ(run.signal, SIGTERM);
    expectBytes(run.console, shown.bytes(), "console");
    expectBytes(dir.readFile(dataFile), DataFile().count(1).count(2).section(firstSection).bytes(), "data file");
}

// ---------------------------------------------------------------------------
// A data file left by an earlier run. Faults guarded: creating the new data
// file used to empty the old one before anything was shown, so a program
// started by mistake destroyed the previous measurements; and a single
// backup name let the second of two mistaken starts replace the good backup
// with the few bytes the first one had written.

const std::string previousData = DataFile().count(1).count(1).section(firstSection).bytes();
const std::string olderBackup = DataFile().count(0).bytes();

class PreviousDataFile : public ::testing::Test {
protected:
    // A complete run of no data sets: the dialogue is the same with or
    // without a previous file, and nothing is said about the backup.
    void runToTheEnd() {
        const auto run = testsupport::runProgram(program, dir_, "0\n");
        expectNormalEnd(run);
        expectBytes(run.console, Console().opening().closing().bytes(), "console");
        expectBytes(dir_.readFile(dataFile), DataFile().count(0).bytes(), "data file");
    }
    std::vector<std::string> entries() const { return dir_.entries(); }

    ScratchDir dir_;
};

TEST_F(PreviousDataFile, AbandonedRunKeepsItAsBackup) {
    dir_.writeFile(dataFile, previousData);
    const auto run = testsupport::runProgram(program, dir_, "");
    EXPECT_EQ(run.exitStatus, 1);
    expectBytes(run.console, Console().banner().setCountQuestion().failure(endOfInput1, endOfInput2).bytes(),
                "console");
    expectBytes(dir_.readFile(firstBackup), previousData, "backup");
    expectBytes(dir_.readFile(dataFile), "", "data file");
}

// Two starts cut short after the set count: each leaves the count's five
// bytes, and the measurements stay in the first backup.
TEST_F(PreviousDataFile, TwoMistakenStartsKeepTheMeasurements) {
    dir_.writeFile(dataFile, previousData);
    const std::string countOnly = DataFile().count(1).bytes();
    for (int start = 1; start <= 2; ++start) {
        const auto run = testsupport::runProgram(program, dir_, "1\n");
        EXPECT_EQ(run.exitStatus, 1) << "start " << start;
        expectBytes(dir_.readFile(dataFile), countOnly, "data file");
    }
    expectBytes(dir_.readFile("data_for.sfd.~1~"), previousData, "first backup");
    expectBytes(dir_.readFile("data_for.sfd.~2~"), countOnly, "second backup");
    EXPECT_EQ(entries(), (std::vector<std::string>{"data_for.sfd", "data_for.sfd.~1~", "data_for.sfd.~2~"}));
}

// Which name the backup takes, beside entries left by earlier runs or by
// hand. Every entry is left as it was: a file keeps its bytes, a directory
// its contents, a link its target, which is not written.
enum class Kind { file, directory, link };

struct Entry {
    std::string name;
    Kind kind = Kind::file;
};

struct NextBackupCase {
    const char* name;
    std::vector<Entry> present;
    std::string backup;
    friend void PrintTo(const NextBackupCase& c, std::ostream* os) { *os << c.name; }
};

class NextBackup : public ::testing::TestWithParam<NextBackupCase> {};

TEST_P(NextBackup, TakesTheNameAfterTheHighestNumber) {
    const NextBackupCase& c = GetParam();
    ScratchDir dir;
    ScratchDir elsewhere;
    std::vector<std::string> expectedEntries{std::string(dataFile), c.backup};
    for (const Entry& e : c.present) {
        const std::string contents = "kept " + e.name;
        switch (e.kind) {
            case Kind::file:
                dir.writeFile(e.name, contents);
                break;
            case Kind::directory:
                std::filesystem::create_directory(dir.path() / e.name);
                dir.writeFile(e.name + "/inside", contents);
                break;
            case Kind::link:
                elsewhere.writeFile(e.name, contents);
                std::filesystem::create_symlink(elsewhere.path() / e.name, dir.path() / e.name);
                break;
        }
        expectedEntries.push_back(e.name);
    }
    std::ranges::sort(expectedEntries);
    dir.writeFile(dataFile, previousData);

    const auto run = testsupport::runProgram(program, dir, "0\n");

    expectNormalEnd(run);
    expectBytes(run.console, Console().opening().closing().bytes(), "console");
    expectBytes(dir.readFile(c.backup), previousData, "backup");
    EXPECT_EQ(dir.entries(), expectedEntries);
    for (const Entry& e : c.present) {
        const std::string contents = "kept " + e.name;
        switch (e.kind) {
            case Kind::file:
                expectBytes(dir.readFile(e.name), contents, e.name);
                break;
            case Kind::directory:
                expectBytes(dir.readFile(e.name + "/inside"), contents, e.name);
                break;
            case Kind::link:
                EXPECT_EQ(std::filesystem::read_symlink(dir.path() / e.name), elsewhere.path() / e.name);
                expectBytes(elsewhere.readFile(e.name), contents, e.name);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NextBackup,
    ::testing::Values(NextBackupCase{"FirstIsOne", {}, "data_for.sfd.~1~"},
                      NextBackupCase{"AfterTheHighestAcrossAGap",
                                     {{"data_for.sfd.~1~"}, {"data_for.sfd.~7~"}},
                                     "data_for.sfd.~8~"},
                      NextBackupCase{"LeadingZerosCount", {{"data_for.sfd.~007~"}}, "data_for.sfd.~8~"},
                      NextBackupCase{"ComparedAsNumbers",
                                     {{"data_for.sfd.~9~"}, {"data_for.sfd.~10~"}},
                                     "data_for.sfd.~11~"},
                      NextBackupCase{"OtherNamesAreLeftAlone",
                                     {{"data_for.sfd.bak"}, {"data_for.sfd.~x~"}, {"data_for.sfd.~~"},
                                      {"data_for.sfd~2~"}, {"data_for.sfd.~3~.old"}},
                                     "data_for.sfd.~1~"},
                      NextBackupCase{"DirectoryCounts",
                                     {{"data_for.sfd.~1~", Kind::directory}},
                                     "data_for.sfd.~2~"},
                      NextBackupCase{"LinkCountsAndIsNotFollowed",
                                     {{"data_for.sfd.~1~", Kind::link}, {"data_for.sfd.~4~", Kind::link}},
                                     "data_for.sfd.~5~"}),
    [](const ::testing::TestParamInfo<NextBackupCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PreviousDataFile, EmptyOneIsReplacedWithoutBackup) {
    dir_.writeFile(dataFile, "");
    runToTheEnd();
    EXPECT_EQ(entries(), std::vector<std::string>{std::string(dataFile)});
}

TEST_F(PreviousDataFile, EmptyOneLeavesAnOlderBackupAlone) {
    dir_.writeFile(dataFile, "");
    dir_.writeFile(firstBackup, olderBackup);
    runToTheEnd();
    expectBytes(dir_.readFile(firstBackup), olderBackup, "backup");
    EXPECT_EQ(entries(), (std::vector<std::string>{std::string(dataFile), std::string(firstBackup)}));
}

// A data file that is a link to measurements elsewhere: the link becomes
// the backup and the measurements are not emptied.
TEST_F(PreviousDataFile, DataFileLinkBecomesTheBackup) {
    ScratchDir elsewhere;
    elsewhere.writeFile("measurements", previousData);
    std::filesystem::create_symlink(elsewhere.path() / "measurements", dir_.path() / dataFile);
    runToTheEnd();
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.path() / firstBackup));
    EXPECT_FALSE(std::filesystem::is_symlink(dir_.path() / dataFile));
    expectBytes(elsewhere.readFile("measurements"), previousData, "link target");
}

// The program runs as an unprivileged user (when the tests run as root), so
// that file modes refuse it as they would refuse a user:
// - a directory it may not write in refuses the rename;
// - a directory it may write in but not read hides the numbers already
//   taken, so no backup number can be chosen: refused too, the file kept;
// - a data file it may not write is refused rather than moved aside (fault
//   guarded: such a file was kept as the backup, which the next run then
//   replaced).
TEST_F(PreviousDataFile, RefusedBackupEndsBeforeTheBannerAndKeepsTheFile) {
    using std::filesystem::perms;
    const perms readOnly = perms::owner_read | perms::group_read | perms::others_read;
    const perms enterable = perms::owner_exec | perms::group_exec | perms::others_exec;
    const struct {
        const char* name;
        perms directoryRights;
        perms fileRights;
    } cases[] = {
        {"directory not writable", readOnly | enterable, perms::all & ~(perms::owner_exec | perms::group_exec | perms::others_exec)},
        {"data file not writable by the user", perms::all, readOnly | perms::owner_write},
        {"directory not readable", perms::all & ~(perms::owner_read | perms::group_read | perms::others_read),
         perms::all & ~(perms::owner_exec | perms::group_exec | perms::others_exec)},
    };
    testsupport::ScratchDir programs;
    const std::string runnable = testsupport::copyRunnableByOthers(program, programs);
    for (const auto& c : cases) {
        testsupport::ScratchDir dir;
        dir.writeFile(dataFile, previousData);  // owned by another user than the program's
        std::filesystem::permissions(dir.path() / dataFile, c.fileRights);
        std::filesystem::permissions(dir.path(), c.directoryRights);
        testsupport::RunOptions unprivileged;
        unprivileged.dropRoot = true;
        const auto run = testsupport::runProgram(runnable, dir, "0\n", unprivileged);
        std::filesystem::permissions(dir.path(), perms::owner_all, std::filesystem::perm_options::add);
        EXPECT_EQ(run.exitStatus, 1) << c.name;
        expectBytes(
            run.console,
            Console().failure("? Error: Protected file error in file data_for.sfd", "  Error Code 1035, Status  000B").bytes(),
            c.name);
        expectBytes(dir.readFile(dataFile), previousData, c.name);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{std::string(dataFile)}) << c.name;
    }
}

// Command-line options answer without touching the data file.
TEST_F(PreviousDataFile, CommandLineOptionsLeaveItAlone) {
    dir_.writeFile(dataFile, previousData);
    struct OptionCase {
        const char* argument;
        int exitStatus;
    };
    for (const OptionCase c : {OptionCase{"--help", 0}, OptionCase{"--version", 0}, OptionCase{"data.txt", 2}}) {
        SCOPED_TRACE(c.argument);
        testsupport::RunOptions options;
        options.arguments = {c.argument};
        const auto run = testsupport::runProgram(program, dir_, "0\n", options);
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        EXPECT_EQ(run.console.find("Data entry"), std::string::npos);
    }
    expectBytes(dir_.readFile(dataFile), previousData, "data file");
    EXPECT_EQ(entries(), std::vector<std::string>{std::string(dataFile)});
}

}  // namespace
