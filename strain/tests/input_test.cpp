// The readers of the sectional data file and of CSV: what they read, every
// problem they report, and which data sets they leave fit for analysis.
#include "strain/model/input.hpp"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <string>
#include <vector>

namespace strain {
namespace {

// A section record in fixed columns, "(6f12.6)", ended by CR LF.
std::string record(double dip, double dipDirection, double ratio, double ratioError, double rake, double rakeError) {
    return fmt::format("{:12.6f}{:12.6f}{:12.6f}{:12.6f}{:12.6f}{:12.6f}\r\n", dip, dipDirection, ratio, ratioError,
                       rake, rakeError);
}

std::string count(int n) { return fmt::format("{:3}\r\n", n); }

// Three sound sections.
const std::string sound = record(30, 40, 2.2, 0.1, 110.5, 5) + record(70, 200, 1.9, 0.1, 41.5, 5) +
                          record(55, 310, 2.8, 0.1, 173.4, 5);

std::vector<std::string> messages(const ReadResult& r) {
    std::vector<std::string> out;
    for (const Problem& p : r.problems) out.push_back(problemMessage(p));
    return out;
}

// Per data set: true when it may be analysed.
std::vector<bool> analysable(const ReadResult& r) {
    std::vector<bool> out;
    for (const InputDataSet& s : r.dataSets) out.push_back(s.readError.empty());
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> messages;
    std::vector<bool> analysable;  // one per data set located
};

void expectCase(const Case& c, const ReadResult& r) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(messages(r), c.messages);
    EXPECT_EQ(analysable(r), c.analysable);
}

TEST(SectionalDataReader, ReadsTheValuesAsSectfitDoes) {
    // Fixed columns, values ended by commas, a count typed at the start of
    // its line, blanks read as 0, a line end of LF alone.
    const std::string bytes = "2\n  3\r\n" + record(30, 40, 2.197918, 0, 110.478222, 0) +
                              "70.,200.,1.939488,.05,41.484309,2.5\r\n" + record(55, 310, 2.848029, 0, 173.37138, 0) +
                              "3  \r\n" + sound;
    const ReadResult r = readSectionalData("f.sfd", bytes);
    EXPECT_TRUE(r.problems.empty()) << messages(r).front();
    ASSERT_EQ(r.dataSets.size(), 2U);
    const InputDataSet& first = r.dataSets[0];
    EXPECT_EQ(first.file, "f.sfd");
    EXPECT_EQ(first.set, 1);
    EXPECT_EQ(first.line, 2);
    EXPECT_EQ(first.sectionLines, (std::vector<int>{3, 4, 5}));
    ASSERT_EQ(first.sections.size(), 3U);
    const Section& s = first.sections[1];
    EXPECT_EQ(s.dip, 70.0);
    EXPECT_EQ(s.dipDirection, 200.0);
    EXPECT_EQ(s.eRatio, 1.939488);
    EXPECT_EQ(s.ratioError, 0.05);
    EXPECT_EQ(s.rake, 41.484309);
    EXPECT_EQ(s.rakeError, 2.5);
    EXPECT_EQ(r.dataSets[1].line, 6);
    EXPECT_EQ(r.dataSets[1].set, 2);
}

TEST(SectionalDataReader, ReportsEveryProblemWithItsLine) {
    const Case cases[] = {
        {"sound", count(1) + count(3) + sound, {}, {true}},
        {"no decimal point: six implied decimals",
         count(1) + count(3) + "30.,120,2.5,.1,45.,5.\r\n" + record(70, 200, 1.9, 0.1, 41.5, 5) +
             record(55, 310, 2.8, 0.1, 173.4, 5),
         {"strain: f.sfd:3: dip direction '120' has no decimal point: it reads as 0.00012 (six implied decimals)"},
         {true}},
        {"ratio below 1", count(1) + count(3) + record(30, 40, 0.5, 0.1, 110.5, 5) + record(70, 200, 1.9, 0.1, 41.5, 5) +
                              record(55, 310, 2.8, 0.1, 173.4, 5),
         {"strain: f.sfd:3: ratio 0.5 is below 1: long axis over short axis expected"},
         {true}},
        {"ratio 0", count(1) + count(3) + sound.substr(0, 148) + record(55, 310, 0, 0.1, 173.4, 5),
         {"strain: f.sfd:5: ratio 0: the section has no ellipse; long axis over short axis expected"},
         {false}},
        {"dips outside 0-90",
         count(1) + count(3) + record(95, 40, 2.2, 0.1, 110.5, 5) + record(-5, 200, 1.9, 0.1, 41.5, 5) +
             record(55, 310, 2.8, 0.1, 173.4, 5),
         {"strain: f.sfd:3: dip 95 is outside 0-90", "strain: f.sfd:4: dip -5 is outside 0-90"},
         {true}},
        {"errors below 0",
         count(1) + count(3) + record(30, 40, 2.2, -0.1, 110.5, -5) + record(70, 200, 1.9, 0.1, 41.5, 5) +
             record(55, 310, 2.8, 0.1, 173.4, 5),
         {"strain: f.sfd:3: ratio error -0.1 is below 0: an error of 0 or more expected",
          "strain: f.sfd:3: rake error -5 is below 0: an error of 0 or more expected"},
         {true}},
        {"fewer than 3 sections, then a sound data set",
         count(2) + count(2) + sound.substr(0, 148) + count(3) + sound,
         {"strain: f.sfd:2: data set 1 has 2 sections: at least 3 expected"},
         {false, true}},
        {"no sections", count(1) + count(0), {"strain: f.sfd:2: data set 1 has 0 sections: at least 3 expected"}, {false}},
        {"more sections than sectfit takes, and as many as the count holds", count(2) + count(21) + [] {
             std::string s;
             for (int i = 0; i < 21; ++i) s += record(30 + i, 40, 2.2, 0.1, 110.5, 5);
             s += count(999);
             for (int i = 0; i < 999; ++i) s += record(i % 90, i % 360, 2.2, 0.1, 110.5, 5);
             return s;
         }(),
         {},
         {true, true}},
        {"a section count larger than the lines that follow", count(2) + count(4) + sound + count(3) + sound,
         {"strain: f.sfd:6: a count where section 4 of the 4 announced at line 2 was expected: the counts do not "
          "match the lines that follow"},
         {false}},
        {"a section count smaller than the lines that follow", count(2) + count(2) + sound + count(3) + sound,
         {"strain: f.sfd:2: data set 1 has 2 sections: at least 3 expected",
          "strain: f.sfd:5: the section count of data set 2 expected in columns 1-3, found a longer record: the "
          "counts do not match the lines that follow"},
         {false}},
        {"lines after the last data set", count(1) + count(3) + sound + "\r\n" + count(3),
         {"strain: f.sfd:6: 2 lines after the last of the 1 data sets announced at line 1: not read"},
         {true}},
        {"the file ends within a data set", count(1) + count(3) + sound.substr(0, 148),
         {"strain: f.sfd:4: the file ends after section 2 of the 3 announced at line 2"},
         {false}},
        {"the file ends before a data set", count(2) + count(3) + sound,
         {"strain: f.sfd:5: the file ends after data set 1 of the 2 announced at line 1"},
         {true}},
        {"a value that is not a number",
         count(1) + count(3) + "30.,40.,2.2x,.1,110.5,5.\r\n" + sound.substr(74),
         {"strain: f.sfd:3: ratio '2.2x' is not a number: a decimal number expected"},
         {false}},
        {"asterisks of a value too wide", count(1) + count(3) + "************" + sound.substr(12),
         {"strain: f.sfd:3: dip '************' is not a number: a decimal number expected"},
         {false}},
        {"a value too large for a double", count(1) + count(3) + "1.e999,40.,2.2,.1,110.5,5.\r\n" + sound.substr(74),
         {"strain: f.sfd:3: dip '1.e999' is too large"},
         {false}},
        {"a short record", count(1) + count(3) + "30.,40.,2.2\r\n" + sound.substr(74),
         {"strain: f.sfd:3: 3 of the 6 values of a section: the missing ones read as 0"},
         {true}},
        {"a line too long", count(1) + count(3) + std::string(133, ' ') + "\r\n" + sound.substr(74),
         {"strain: f.sfd:3: a line of 133 characters: at most 132 expected"},
         {false}},
        {"an empty file", "", {"strain: f.sfd: the file is empty: a set count expected"}, {}},
        {"a set count that is not a number", "x\r\n",
         {"strain: f.sfd:1: the set count 'x' is not a whole number: a count expected in columns 1-3"},
         {}},
        {"a negative set count", count(-1), {"strain: f.sfd:1: the set count is -1: a count of 0 or more expected"}, {}},
        {"a set count of 0", count(0), {"strain: f.sfd:1: the set count is 0: the file holds no data set"}, {}},
        {"a section count that is not a number", count(1) + "3.\r\n" + sound,
         {"strain: f.sfd:2: the section count of data set 1 '3.' is not a whole number: a count expected in "
          "columns 1-3"},
         {}},
        {"the file ends at a Ctrl-Z", count(1) + count(3) + sound + "\x1a" + "anything", {}, {true}},
    };
    for (const Case& c : cases) expectCase(c, readSectionalData("f.sfd", c.bytes));
}

// The sections of the sound fixed-column data, as CSV.
const std::string soundCsv =
    "dip,dip_direction,ratio,ratio_error,rake,rake_error\r\n30,40,2.2,0.1,110.5,5\r\n70,200,1.9,0.1,41.5,5\r\n"
    "55,310,2.8,0.1,173.4,5\r\n";

TEST(CsvReader, ReadsColumnsInAnyOrderAndDataSetsInOrderOfFirstAppearance) {
    const std::string bytes =
        "\xEF\xBB\xBF# measured in 2025\n"
        "Rake, set ,dip,dip_direction,ratio,ratio_error,rake_error\n"
        "\n"
        "110.5,B,30,40,2.2,0.1,5\n"
        "41.5,\"A\",70,200,1.9,.1,5\n"
        "  # a comment\n"
        "173.4,B,55,310,2.8,0.1,+5\n"
        "1.5e2,A,5.5e1,-10,2.8,0.1,5\n";
    const ReadResult r = readCsv("f.csv", bytes);
    std::vector<std::string> expected = {"strain: f.csv:4: data set 'B' has 2 sections: at least 3 expected",
                                         "strain: f.csv:5: data set 'A' has 2 sections: at least 3 expected"};
    EXPECT_EQ(messages(r), expected);
    ASSERT_EQ(r.dataSets.size(), 2U);
    EXPECT_EQ(r.dataSets[0].label, "B");
    EXPECT_EQ(r.dataSets[0].set, 1);
    EXPECT_EQ(r.dataSets[0].line, 4);
    EXPECT_EQ(r.dataSets[0].sectionLines, (std::vector<int>{4, 7}));
    EXPECT_EQ(r.dataSets[1].label, "A");
    ASSERT_EQ(r.dataSets[1].sections.size(), 2U);
    const Section& s = r.dataSets[1].sections[1];
    EXPECT_EQ(s.dip, 55.0);
    EXPECT_EQ(s.dipDirection, -10.0);
    EXPECT_EQ(s.eRatio, 2.8);
    EXPECT_EQ(s.ratioError, 0.1);
    EXPECT_EQ(s.rake, 150.0);
    EXPECT_EQ(s.rakeError, 5.0);
}

TEST(CsvReader, ReportsEveryProblemWithItsLine) {
    const std::string header = "dip,dip_direction,ratio,ratio_error,rake,rake_error\n";
    const std::string rows = soundCsv.substr(soundCsv.find('\n') + 1);
    const Case cases[] = {
        {"sound", soundCsv, {}, {true}},
        {"no header", "# nothing\n\n",
         {"strain: f.csv: the file has no header row: the columns dip, dip_direction, ratio, ratio_error, rake, "
          "rake_error (and optionally set) expected"},
         {}},
        {"a column missing", "dip,dip_direction,ratio,ratio_error,rake\n",
         {"strain: f.csv:1: the header has no column rake_error: the columns dip, dip_direction, ratio, ratio_error, "
          "rake, rake_error (and optionally set) expected"},
         {}},
        {"a column twice", "dip,dip_direction,ratio,ratio_error,rake,rake_error,dip\n",
         {"strain: f.csv:1: the column dip appears twice"},
         {}},
        {"an unknown column", "dip,dip_direction,ratio,ratio_error,rake,rake_error,note\n" +
                                  std::string("30,40,2.2,0.1,110.5,5,x\n70,200,1.9,0.1,41.5,5,\n55,310,2.8,0.1,173.4,5,\n"),
         {"strain: f.csv:1: the column 'note' is not known and is ignored"},
         {true}},
        {"a header only", header, {"strain: f.csv:1: the file has no section rows after its header"}, {}},
        {"a row of too few fields", header + "30,40,2.2,0.1,110.5\n" + rows.substr(rows.find('\n') + 1),
         {"strain: f.csv:2: 5 fields where the header has 6",
          "strain: f.csv:2: the data set has 2 sections: at least 3 expected"},
         {false}},
        {"a decimal comma", header + "30,40,2,2,0.1,110.5,5\n" + rows,
         {"strain: f.csv:2: 7 fields where the header has 6"},
         {false}},
        {"a value that is not a number", header + "30,40,2.2,0.1,abc,5\n" + rows,
         {"strain: f.csv:2: rake 'abc' is not a number: a decimal number expected"},
         {false}},
        {"an empty value", header + "30,40,,0.1,110.5,5\n" + rows,
         {"strain: f.csv:2: ratio is empty: a decimal number expected"},
         {false}},
        {"values that are not plain decimals",
         header + "inf,40,2.2,0.1,110.5,5\n30,0x10,2.2,0.1,110.5,5\n30,40,+-2.2,0.1,110.5,5\n" + rows,
         {"strain: f.csv:2: dip 'inf' is not a number: a decimal number expected",
          "strain: f.csv:3: dip_direction '0x10' is not a number: a decimal number expected",
          "strain: f.csv:4: ratio '+-2.2' is not a number: a decimal number expected"},
         {false}},
        {"an unterminated quote", header + "\"30,40,2.2,0.1,110.5,5\n" + rows,
         {"strain: f.csv:2: an unterminated quote"},
         {false}},
        {"a row whose data set cannot be told",
         "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n\"A,30,40,2.2,0.1,110.5,5\nA,30,40,2.2,0.1,110.5,5\n"
         "A,70,200,1.9,0.1,41.5,5\nA,55,310,2.8,0.1,173.4,5\n",
         {"strain: f.csv:2: an unterminated quote"},
         {false}},
        {"the same checks as the data file", header + "95,40,0.5,-0.1,110.5,-5\n" + rows,
         {"strain: f.csv:2: ratio 0.5 is below 1: long axis over short axis expected",
          "strain: f.csv:2: dip 95 is outside 0-90",
          "strain: f.csv:2: ratio error -0.1 is below 0: an error of 0 or more expected",
          "strain: f.csv:2: rake error -5 is below 0: an error of 0 or more expected"},
         {true}},
    };
    for (const Case& c : cases) expectCase(c, readCsv("f.csv", c.bytes));
}

TEST(Input, CsvReadAsTheSectionalDataFileSaysWhatToGive) {
    const std::string header = "set,Dip,dip_direction,ratio,ratio_error,rake,rake_error\n1,30,40,2,0.1,110,5\n1,70,200,1.9,0.1,41,5\n1,55,310,2.8,0.1,173,5\n";
    const std::string hint = "; the file reads as CSV: give --input csv";
    for (const std::string& bytes : {header, "# from the field book\n\n" + header}) {
        const ReadResult read = readData("-", bytes, InputFormat::automatic);
        ASSERT_FALSE(read.problems.empty());
        EXPECT_TRUE(read.problems.front().what.ends_with(hint)) << read.problems.front().what;
        EXPECT_TRUE(readData("-", bytes, InputFormat::csv).problems.empty());
    }
    // Neither a sectional data file nor CSV: no hint.
    const ReadResult other = readData("-", "x\n", InputFormat::automatic);
    ASSERT_EQ(other.problems.size(), 1U);
    EXPECT_FALSE(other.problems.front().what.ends_with(hint));
}

TEST(Input, ChoosesTheReaderByTheNameOrAsAskedAndReportsAFileThatCannotBeRead) {
    const ReadResult missing = readInput("/nonexistent/f.sfd", InputFormat::automatic);
    EXPECT_EQ(messages(missing),
              std::vector<std::string>{"strain: /nonexistent/f.sfd: cannot be read: No such file or directory"});
    const ReadResult directory = readInput("/", InputFormat::csv);
    EXPECT_EQ(messages(directory), std::vector<std::string>{"strain: /: cannot be read: Is a directory"});
}

}  // namespace
}  // namespace strain
