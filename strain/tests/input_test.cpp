// The readers of the sectional data file and of CSV: what they read from
// every spreadsheet dialect, every problem they report with its line and
// data set, which data sets they leave fit for analysis, their limits, and
// the parallel reading of one file against the serial one.
#include "strain/model/input.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/core.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/model/printable.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

// A section record in fixed columns, "(6f12.6)", ended by CR LF.
std::string record(double dip, double dipDirection, double ratio, double ratioError, double rake, double rakeError) {
    // Six values of 12 columns make 72 characters, and CR LF brings the record to 74. The tests
    // cut with these numbers: sound.substr(74) drops the first record, sound.substr(0, 148) keeps
    // the first two, and sound.substr(12) drops only the first dip. Six decimals are written for
    // every value, so 30 becomes "30.000000" and never meets the refusal of numbers without a
    // decimal point.
    return fmt::format("{:12.6f}{:12.6f}{:12.6f}{:12.6f}{:12.6f}{:12.6f}\r\n", dip, dipDirection, ratio, ratioError,
                       rake, rakeError);
}

// A count is right-aligned in columns 1-3, so 3 becomes two blanks and "3", and -1 becomes one
// blank and "-1". 999 is the largest count that fits the three columns.
std::string count(int n) { return fmt::format("{:3}\r\n", n); }

// Three sound sections; each record is 74 bytes with its line end.
const std::string sound = record(30, 40, 2.2, 0.1, 110.5, 5) + record(70, 200, 1.9, 0.1, 41.5, 5) +
                          record(55, 310, 2.8, 0.1, 173.4, 5);

std::vector<std::string> messages(const ReadResult& r) {
    std::vector<std::string> out;
    for (const Problem& p : allProblems(r)) out.push_back(problemMessage(p));
    return out;
}

// Per data set: true when it may be analysed.
std::vector<bool> analysable(const ReadResult& r) {
    // Only errors leave a readError on a data set. One with nothing but warnings still counts as
    // fit, which is why many cases below expect both a message and true.
    std::vector<bool> out;
    for (const InputDataSet& s : r.dataSets) out.push_back(s.readError.empty());
    return out;
}

// Everything a reader returns, as text: two results are the same when their
// descriptions are.
std::string describe(const ReadResult& r) {
    // The text holds nothing about how the input was read, such as block sizes or the pool, so a
    // serial, a parallel and a streamed reading can be compared as strings. A mismatch then shows
    // up as a readable difference in the test's output.
    std::string out = fmt::format("readError {}\n", r.readError);
    // The same lambda writes the problems of the file and those of each data set. As each list is
    // written beneath its owner, a problem handed to the wrong data set changes the text even when
    // its line and wording are right.
    const auto problems = [&out](const std::vector<Problem>& list) {
        for (const Problem& p : list) {
            out += fmt::format("  {}:{} {} {}\n", p.file, p.line, p.severity == Severity::error ? "E" : "W", p.what);
        }
    };
    problems(r.problems);
    for (const InputDataSet& s : r.dataSets) {
        out += fmt::format("set {} '{}' {} at {} [{}]\n", s.set, s.label, s.file, s.line, s.readError);
        // sectionLines runs parallel to sections: entry i is the line on which section i begins.
        // The values are written as hexadecimal floating point, which is exact, so two readings
        // that differ in the last bit of one double give different texts.
        for (std::size_t i = 0; i < s.sections.size(); ++i) {
            const Section& c = s.sections[i];
            out += fmt::format("  {}: {:a} {:a} {:a} {:a} {:a} {:a}\n", s.sectionLines[i], c.dip, c.dipDirection,
                               c.eRatio, c.ratioError, c.rake, c.rakeError);
        }
        problems(s.problems);
    }
    return out;
}

// One input and all that must come of it. The lists are compared whole, so an extra message fails
// as surely as a missing one. An empty analysable list says that no data set was located, which is
// not the same as one located and found unfit.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> messages;
    std::vector<bool> analysable;  // one per data set located
};

void expectCase(const Case& c, const ReadResult& r) {
    // The trace adds the name of the case to a failure, since all the cases share these two
    // checks. They are EXPECT and not ASSERT, so a case that fails does not keep its other check
    // or the later cases from running.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(messages(r), c.messages);
    EXPECT_EQ(analysable(r), c.analysable);
}

// Gives the bytes of a string a few at a time, as a pipe may.
class TrickleSource : public ByteSource {
public:
    TrickleSource(std::string bytes, std::size_t step) : bytes_(std::move(bytes)), step_(step) {}
    std::size_t read(std::span<char> buffer) override {
        // The smallest of the three limits wins: with 10 bytes left, a step of 3 and a buffer of
        // 7, three bytes are given. position_ never passes the size, so the subtraction cannot
        // wrap. Once all is given n is 0, which tells the reader that the input has ended; a step
        // of 0 would say so at once.
        const std::size_t n = std::min({buffer.size(), step_, bytes_.size() - position_});
        std::memcpy(buffer.data(), bytes_.data() + position_, n);
        position_ += n;
        return n;
    }

private:
    std::string bytes_;
    std::size_t step_;
    std::size_t position_ = 0;
};

// `head`, then `unit` repeated without end.
class EndlessSource : public ByteSource {
public:
    EndlessSource(std::string head, std::string unit) : head_(std::move(head)), unit_(std::move(unit)) {}
    std::size_t read(std::span<char> buffer) override {
        // The buffer is filled completely on each call, so this source never signals an end: a
        // reader stops only by its own limit or by failing.
        for (char& c : buffer) {
            if (position_ < head_.size()) {
                c = head_[position_++];
            } else {
                // Past the head the position is counted from the end of the head and wraps round
                // the unit. With a head of 2 bytes and a unit of 3, position 6 gives (6 - 2) % 3 =
                // 1, the unit's second byte. The unit must not be empty, as the remainder by 0 is
                // undefined.
                c = unit_[(position_++ - head_.size()) % unit_.size()];
            }
        }
        served_ += buffer.size();
        return buffer.size();
    }
    // Bytes handed out so far, public so that a test can tell how far a reader went before it gave
    // up.
    std::size_t served_ = 0;

private:
    std::string head_;
    std::string unit_;
    std::size_t position_ = 0;
};

TEST(SectionalDataReader, ReadsTheValuesAsSectfitDoes) {
    // Fixed columns, values ended by commas, a count typed at the start of
    // its line, blanks read as 0, a line end of LF alone.
    const std::string bytes = "2\n  3\r\n" + record(30, 40, 2.197918, 0, 110.478222, 0) +
                              "70.,200.,1.939488,.05,41.484309,2.5\r\n" + record(55, 310, 2.848029, 0, 173.37138, 0) +
                              "3  \r\n" + sound;
    const ReadResult r = readSectionalData("f.sfd", bytes);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages(r).empty()) << messages(r).front();
    ASSERT_EQ(r.dataSets.size(), 2U);
    const InputDataSet& first = r.dataSets[0];
    EXPECT_EQ(first.file, "f.sfd");
    EXPECT_EQ(first.set, 1);
    EXPECT_EQ(first.line, 2);
    EXPECT_EQ(first.sectionLines, (std::vector<int>{3, 4, 5}));
    ASSERT_EQ(first.sections.size(), 3U);
    // The middle section is the one typed with commas. Its values are compared exactly, because a
    // decimal text must be read as the double nearest to it, just as the compiler reads the
    // literals here.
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

TEST(SectionalDataReader, ReadsAValueWithoutADecimalPointOnlyWhenAskedTo) {
    // Only the first of three records is replaced, so the data set keeps enough sections and the
    // value without a point is the one thing wrong with it.
    const std::string bytes = count(1) + count(3) + "30.,120,2.5,.1,45.,0\r\n" + sound.substr(74);
    const ReadResult refused = readSectionalData("f.sfd", bytes);
    EXPECT_EQ(messages(refused), std::vector<std::string>{
                                     "strain: f.sfd:3: dip direction '120' has no decimal point, which the file format "
                                     "reads as 0.000120: write 120. (or give --implied-decimals for a file that means "
                                     "it)"});
    ASSERT_EQ(refused.dataSets.size(), 1U);
    // The readError of the data set is the short form of the problem: it leaves out the file, the
    // line and the advice on how to write the value, which only the message carries.
    EXPECT_EQ(refused.dataSets[0].readError, "dip direction '120' has no decimal point");

    // The rake error "0" reads as 0 either way: never a problem.
    ReadOptions implied;
    implied.impliedDecimals = true;
    const ReadResult read = readSectionalData("f.sfd", bytes, implied);
    EXPECT_TRUE(messages(read).empty());
    ASSERT_EQ(read.dataSets.size(), 1U);
    EXPECT_TRUE(read.dataSets[0].readError.empty());
    // With implied decimals the last six digits count as the fraction, as in the format 6f12.6:
    // 120 becomes 120 / 1000000 = 0.00012. Values typed with a point, like the dip 30. on the same
    // line, are not scaled.
    EXPECT_EQ(read.dataSets[0].sections[0].dipDirection, 0.00012);

    // How to write it keeps the sign and the exponent.
    const ReadResult exponent = readSectionalData("f.sfd", count(1) + count(3) + "-5e1,1.,2.,.1,45.,5.\r\n" +
                                                                sound.substr(74));
    // The dip -5e1 is refused for its missing point and gets no second message for lying outside
    // 0-90: a value that was not accepted is not checked for its range.
    ASSERT_EQ(messages(exponent).size(), 1U);
    // The blank at the end of the searched text makes sure that the suggestion stops after the
    // exponent. The point goes between the digits and the exponent, so -5e1 becomes -5.e1.
    EXPECT_NE(messages(exponent)[0].find("write -5.e1 "), std::string::npos) << messages(exponent)[0];
}

TEST(SectionalDataReader, ReportsEveryProblemWithItsLine) {
    const Case cases[] = {
        {"sound", count(1) + count(3) + sound, {}, {true}},
        {"ratio below 1", count(1) + count(3) + record(30, 40, 0.5, 0.1, 110.5, 5) + record(70, 200, 1.9, 0.1, 41.5, 5) +
                              record(55, 310, 2.8, 0.1, 173.4, 5),
         {"strain: f.sfd:3: warning: ratio 0.5 is below 1: long axis over short axis expected"},
         {true}},
        {"ratio 0", count(1) + count(3) + sound.substr(0, 148) + record(55, 310, 0, 0.1, 173.4, 5),
         {"strain: f.sfd:5: ratio 0: the section has no ellipse; long axis over short axis expected"},
         {false}},
        {"dips outside 0-90",
         count(1) + count(3) + record(95, 40, 2.2, 0.1, 110.5, 5) + record(-5, 200, 1.9, 0.1, 41.5, 5) +
             record(55, 310, 2.8, 0.1, 173.4, 5),
         {"strain: f.sfd:3: warning: dip 95 is outside 0-90", "strain: f.sfd:4: warning: dip -5 is outside 0-90"},
         {true}},
        {"dip directions and rakes outside their ranges",
         count(1) + count(3) + record(30, 360, 2.2, 0.1, 180, 5) + record(70, -90, 1.9, 0.1, -30, 5) +
             record(55, 730.5, 2.8, 0.1, 370, 5),
         {"strain: f.sfd:3: warning: dip direction 360 is outside 0-360: read as 0",
          "strain: f.sfd:3: warning: rake 180 is outside 0-180: read as 0, the same line",
          "strain: f.sfd:4: warning: dip direction -90 is outside 0-360: read as 270",
          "strain: f.sfd:4: warning: rake -30 is outside 0-180: read as 150, the same line",
          "strain: f.sfd:5: warning: dip direction 730.5 is outside 0-360: read as 10.5",
          "strain: f.sfd:5: warning: rake 370 is outside 0-180: read as 10, the same line"},
         {true}},
        {"errors below 0",
         count(1) + count(3) + record(30, 40, 2.2, -0.1, 110.5, -5) + record(70, 200, 1.9, 0.1, 41.5, 5) +
             record(55, 310, 2.8, 0.1, 173.4, 5),
         {"strain: f.sfd:3: warning: ratio error -0.1 is below 0: an error of 0 or more expected",
          "strain: f.sfd:3: warning: rake error -5 is below 0: an error of 0 or more expected"},
         {true}},
        {"fewer than 3 sections, then a sound data set",
         count(2) + count(2) + sound.substr(0, 148) + count(3) + sound,
         {"strain: f.sfd:2: data set 1 has 2 sections: at least 3 expected"},
         {false, true}},
        {"no sections", count(1) + count(0), {"strain: f.sfd:2: data set 1 has 0 sections: at least 3 expected"}, {false}},
        {"a negative section count, as given", count(2) + count(-1) + count(3) + sound,
         {"strain: f.sfd:2: data set 1 has -1 sections: at least 3 expected"},
         {false, true}},
        {"more sections than sectfit takes, and as many as the count holds", count(2) + count(21) + [] {
             std::string s;
             // Dips run from 30 to 50 and so stay inside 0-90: the case expects no message at all,
             // so none of the generated values may cause a warning.
             for (int i = 0; i < 21; ++i) s += record(30 + i, 40, 2.2, 0.1, 110.5, 5);
             s += count(999);
             // The remainders keep the 999 generated sections in range, with dips 0 to 89 and dip
             // directions 0 to 359. Without them the section with i = 91 would already bring a
             // warning.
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
         {"strain: f.sfd:6: warning: 2 lines after the 1 data set announced at line 1: not read"},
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
         {"strain: f.sfd:3: warning: 3 of the 6 values of a section: the missing ones read as 0"},
         {true}},
        {"a record longer than sectfit reads", count(1) + count(3) + std::string(133, ' ') + "\r\n" + sound.substr(74),
         {"strain: f.sfd:3: a line of 133 characters: at most 132 expected"},
         {false}},
        {"an empty file", "", {"strain: f.sfd: the file is empty: a set count expected"}, {}},
        {"a set count that is not a number", "x\r\n",
         {"strain: f.sfd:1: the set count 'x' is not a whole number: a count expected in columns 1-3"},
         {}},
        {"a negative set count", count(-1), {"strain: f.sfd:1: the set count is -1: a count of 0 or more expected"}, {}},
        {"a set count of 0", count(0), {"strain: f.sfd:1: warning: the set count is 0: the file holds no data set"}, {}},
        {"a section count that is not a number", count(1) + "3.\r\n" + sound,
         {"strain: f.sfd:2: the section count of data set 1 '3.' is not a whole number: a count expected in "
          "columns 1-3"},
         {}},
        {"the file ends at a Ctrl-Z", count(1) + count(3) + sound + "\x1a" + "anything", {}, {true}},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + count(1) + count(3) + sound,
         {"strain: f.sfd:1: warning: a UTF-8 byte-order mark, which sectfit cannot read: skipped"},
         {true}},
        {"line ends of CR alone", "  1\r  3\r30.,40.,2.2,.1,110.5,5.\r70.,200.,1.9,.1,41.5,5.\r55.,310.,2.8,.1,173.4,5.",
         {},
         {true}},
        {"UTF-16", std::string("\xFF\xFE 1\0\r\0\n\0", 10),
         {"strain: f.sfd: the file is UTF-16 text, which is not read: save it as UTF-8"},
         {}},
        {"a line too long to be read", count(2) + count(3) + sound + count(3) + std::string(maxLineBytes + 1, '1'),
         {"strain: f.sfd:7: line longer than 65536 bytes: the rest of the file is not read"},
         {true, false}},
    };
    for (const Case& c : cases) expectCase(c, readSectionalData("f.sfd", c.bytes));
}

TEST(SectionalDataReader, GivesEachProblemToItsDataSet) {
    const std::string bytes = count(3) + count(3) + record(30, 40, 0.5, 0.1, 110.5, 5) + sound.substr(74) +
                              count(2) + sound.substr(0, 148) + count(3) + sound + "extra\r\n";
    const ReadResult r = readSectionalData("f.sfd", bytes);
    ASSERT_EQ(r.dataSets.size(), 3U);
    ASSERT_EQ(r.dataSets[0].problems.size(), 1U);
    EXPECT_EQ(r.dataSets[0].problems[0].line, 3);
    EXPECT_EQ(r.dataSets[0].problems[0].severity, Severity::warning);
    ASSERT_EQ(r.dataSets[1].problems.size(), 1U);
    EXPECT_EQ(r.dataSets[1].problems[0].line, 6);
    EXPECT_EQ(r.dataSets[1].problems[0].severity, Severity::error);
    EXPECT_TRUE(r.dataSets[2].problems.empty());
    // A problem carries the number of its data set counted from 1. The value 0, checked further
    // down, marks a problem that belongs to the file as a whole.
    EXPECT_EQ(r.dataSets[1].problems[0].set, 2);
    // The line after the last data set is the file's.
    ASSERT_EQ(r.problems.size(), 1U);
    EXPECT_EQ(r.problems[0].line, 13);
    EXPECT_EQ(r.problems[0].set, 0);
    // An error in one data set does not make the file unreadable: the file's own readError stays
    // empty although data set 2 has one.
    EXPECT_TRUE(r.readError.empty());
    // The count covers the file and its data sets together: the ratio of data set 1 and the line
    // after the last data set make two warnings.
    EXPECT_EQ(problemCount(r, Severity::warning), 2U);
    EXPECT_EQ(problemCount(r, Severity::error), 1U);
}

// The sections of the sound fixed-column data, as CSV.
const std::string soundCsv =
    "dip,dip_direction,ratio,ratio_error,rake,rake_error\r\n30,40,2.2,0.1,110.5,5\r\n70,200,1.9,0.1,41.5,5\r\n"
    "55,310,2.8,0.1,173.4,5\r\n";

// The sound sections as read from the fixed-column data.
const std::vector<Section> soundSections = [] { return readSectionalData("f.sfd", count(1) + count(3) + sound).dataSets[0].sections; }();

std::string showSections(const std::vector<Section>& sections) {
    std::string out;
    for (const Section& s : sections) {
        out += fmt::format("{} {} {} {} {} {}\n", s.dip, s.dipDirection, s.eRatio, s.ratioError, s.rake, s.rakeError);
    }
    return out;
}

// Every dialect a spreadsheet writes the same three sections in, read
// without a problem (or with the one warning shown), as one data set; and
// the dialects that cannot be read, with the one message each gets. Each
// is read the same in pieces on a pool, down to blocks of one byte, where
// the separator and the byte-order mark must be found across blocks.
TEST(CsvReader, ReadsEverySpreadsheetDialect) {
    // The members with defaults come last, so that a row of the table gives only what differs from
    // the usual case: separator found by the reader, no message, and the three sound sections
    // read.
    struct Dialect {
        const char* name;
        std::string bytes;
        Delimiter delimiter = Delimiter::automatic;
        std::vector<std::string> messages = {};
        bool read = true;  // the sound sections, as one data set
    };
    // Comments and quoted labels that hold a semicolon are there to mislead the search for the
    // separator. Strings with zero bytes are built with an explicit length, as a plain literal
    // would end at the first zero. "\xFF\xFE" stands apart from "d" because d is a hexadecimal
    // digit and would be drawn into the escape. In the case of decimal commas between commas,
    // three of the six values split in two, which gives the 9 fields of the message.
    const Dialect dialects[] = {
        {"commas, CR LF", soundCsv},
        {"commas, LF", "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,40,2.2,0.1,110.5,5\n70,200,1.9,0.1,41.5,5\n"
                       "55,310,2.8,0.1,173.4,5\n"},
        {"commas, CR alone", "dip,dip_direction,ratio,ratio_error,rake,rake_error\r30,40,2.2,0.1,110.5,5\r"
                             "70,200,1.9,0.1,41.5,5\r55,310,2.8,0.1,173.4,5\r"},
        {"a comment first, CR alone", "# field book 3\rdip,dip_direction,ratio,ratio_error,rake,rake_error\r"
                                      "30,40,2.2,0.1,110.5,5\r70,200,1.9,0.1,41.5,5\r55,310,2.8,0.1,173.4,5"},
        {"comments, a mark and a quoted label holding the separator, semicolons and decimal commas",
         "\xEF\xBB\xBF# field book 3\r\n# site 2; by the road\r\n"
         "set;dip;dip_direction;ratio;ratio_error;rake;rake_error\r\n\"A;1\";30;40;2,2;0,1;110,5;5\r\n"
         "\"A;1\";70;200;1,9;0,1;41,5;5\r\n\"A;1\";55;310;2,8;0,1;173,4;5\r\n"},
        {"comments, tabs, CR alone", "#a\r#b\tc\rdip\tdip_direction\tratio\tratio_error\trake\trake_error\r"
                                     "30\t40\t2.2\t0.1\t110.5\t5\r70\t200\t1.9\t0.1\t41.5\t5\r55\t310\t2.8\t0.1\t173.4\t5\r"},
        {"semicolons", "dip;dip_direction;ratio;ratio_error;rake;rake_error\r\n30;40;2.2;0.1;110.5;5\r\n"
                       "70;200;1.9;0.1;41.5;5\r\n55;310;2.8;0.1;173.4;5\r\n"},
        {"semicolons and decimal commas", "Dip;Dip_Direction;Ratio;Ratio_Error;Rake;Rake_Error\r\n30;40;2,2;0,1;110,5;5\r\n"
                                          "70;200;1,9;0,1;41,5;5\r\n55;310;2,8;0,1;173,4;5\r\n"},
        {"tabs", "dip\tdip_direction\tratio\tratio_error\trake\trake_error\n30\t40\t2.2\t0.1\t110.5\t5\n"
                 "70\t200\t1.9\t0.1\t41.5\t5\n55\t310\t2.8\t0.1\t173.4\t5\n"},
        {"tabs and decimal commas", "dip\tdip_direction\tratio\tratio_error\trake\trake_error\n30\t40\t2,2\t0,1\t110,5\t5\n"
                                    "70\t200\t1,9\t0,1\t41,5\t5\n55\t310\t2,8\t0,1\t173,4\t5\n"},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + soundCsv},
        {"quoted fields, a decimal comma within quotes",
         "\"dip\",\"dip_direction\",\"ratio\",\"ratio_error\",\"rake\",\"rake_error\"\n\"30\",40,\"2,2\",0.1,110.5,5\n"
         "70,200,1.9,0.1,41.5,5\n55,310,2.8,0.1,173.4,5\n"},
        {"empty columns and rows of empty fields after the table",
         "dip;dip_direction;ratio;ratio_error;rake;rake_error;;\n30;40;2,2;0,1;110,5;5;;\n70;200;1,9;0,1;41,5;5\n"
         "55;310;2,8;0,1;173,4;5;;\n;;;;;;;\n;;;;;;;\n"},
        {"an unknown column: a warning",
         "dip,dip_direction,ratio,ratio_error,rake,rake_error,note\n30,40,2.2,0.1,110.5,5,\"north, by the \"\"old\"\" "
         "road\"\n70,200,1.9,0.1,41.5,5,\n55,310,2.8,0.1,173.4,5,\n",
         Delimiter::automatic,
         {"strain: f.csv:1: warning: the column 'note' is not known and is ignored"}},
        {"the separator given", "dip;dip_direction;ratio;ratio_error;rake;rake_error\n30;40;2.2;0.1;110.5;5\n"
                                "70;200;1.9;0.1;41.5;5\n55;310;2.8;0.1;173.4;5\n",
         Delimiter::semicolon},
        {"the wrong separator given", "dip;dip_direction;ratio;ratio_error;rake;rake_error\n30;40;2.2;0.1;110.5;5\n",
         Delimiter::comma,
         {"strain: f.csv:1: the first row 'dip;dip_direction;ratio;ratio_error;rake...' is not a header: a header row "
          "naming the columns dip, dip_direction, ratio, ratio_error, rake and rake_error (and optionally set) "
          "expected"},
         false},
        {"decimal commas between commas",
         "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,40,2,2,0,1,110,5,5\n",
         Delimiter::automatic,
         {"strain: f.csv:2: 9 fields where the header has 6 (a decimal comma? in a file separated by commas a number "
          "is written 2.5, not 2,5)",
          "strain: f.csv:2: the data set has 0 sections: at least 3 expected"},
         false},
        {"UTF-16, little-endian with its mark", std::string("\xFF\xFE" "d\0i\0p\0", 8), Delimiter::automatic,
         {"strain: f.csv: the file is UTF-16 text, which is not read: save it as UTF-8"}, false},
        {"UTF-16, big-endian without a mark", std::string("\0d\0i\0p\0,", 8), Delimiter::automatic,
         {"strain: f.csv: the file is UTF-16 text, which is not read: save it as UTF-8"}, false},
    };
    core::WorkPool pool(4);
    for (const Dialect& d : dialects) {
        SCOPED_TRACE(d.name);
        ReadOptions options;
        options.delimiter = d.delimiter;
        const ReadResult r = readCsv("f.csv", d.bytes, options);
        EXPECT_EQ(messages(r), d.messages);
        if (d.read) {
            // ASSERT protects the access to dataSets[0] below. It leaves the whole test when it
            // fails, so the dialects after the failing one are then not tried.
            ASSERT_EQ(r.dataSets.size(), 1U);
            EXPECT_TRUE(r.dataSets[0].readError.empty());
            EXPECT_EQ(showSections(r.dataSets[0].sections), showSections(soundSections));
        }
        // The description must be taken before the pool is set, as it is the serial result that
        // the parallel readings are held against.
        const std::string serial = describe(r);
        options.pool = &pool;
        // Blocks of one byte part every CR from its LF and split the three bytes of the mark. If
        // the reader took a CR at the end of one block and the LF at the start of the next for two
        // line ends, the line numbers in the description would shift. Blocks of 7 cut inside rows,
        // while blocks of 64 can hold whole rows.
        for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
            options.blockBytes = block;
            EXPECT_EQ(describe(readCsv("f.csv", d.bytes, options)), serial) << "blocks of " << block;
        }
    }
}

TEST(CsvReader, ReadsColumnsInAnyOrderAndDataSetsInOrderOfFirstAppearance) {
    const std::string bytes =
        "\xEF\xBB\xBF# measured in 2025\n"
        "Rake, set ,dip,dip_direction,ratio,ratio_error,rake_error\n"
        "\n"
        "110.5,B,30,40,2.2,0.1,5\n"
        "41.5,\"A\",70,200,1.9,.1,5\n"
        "  # a comment\n"
        "173.4,B,55,310,2.8,0.1,+5\n"
        "1.5e2,A,5.5e1,10,2.8,0.1,5\n";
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
    // The second row of A checks the spelling of numbers and the order of columns together: 1.5e2
    // stands in the first column, which the header names Rake, and 5.5e1 in the third, the dip.
    const Section& s = r.dataSets[1].sections[1];
    EXPECT_EQ(s.dip, 55.0);
    EXPECT_EQ(s.dipDirection, 10.0);
    EXPECT_EQ(s.eRatio, 2.8);
    EXPECT_EQ(s.ratioError, 0.1);
    EXPECT_EQ(s.rake, 150.0);
    EXPECT_EQ(s.rakeError, 5.0);
}

TEST(CsvReader, ReportsEveryProblemWithItsLine) {
    const std::string header = "dip,dip_direction,ratio,ratio_error,rake,rake_error\n";
    // The three data rows without their header, still with CR LF ends. Put after a header that
    // ends in LF alone, they also make files of mixed line ends, which must bring no message.
    const std::string rows = soundCsv.substr(soundCsv.find('\n') + 1);
    const Case cases[] = {
        {"sound", soundCsv, {}, {true}},
        {"no header", "# nothing\n\n",
         {"strain: f.csv: the file has no header row: the columns dip, dip_direction, ratio, ratio_error, rake, "
          "rake_error (and optionally set) expected"},
         {}},
        {"columns missing", "dip,dip_direction,ratio,ratio_error\n",
         {"strain: f.csv:1: the header has no columns rake and rake_error: the columns dip, dip_direction, ratio, "
          "ratio_error, rake, rake_error (and optionally set) expected"},
         {}},
        {"a column twice", "dip,dip_direction,ratio,ratio_error,rake,rake_error,dip\n",
         {"strain: f.csv:1: the column dip appears twice"},
         {}},
        {"a header only", header, {"strain: f.csv:1: warning: the file has no section rows after its header"}, {}},
        {"a row of too few fields", header + "30,40,2.2,0.1,110.5\n" + rows.substr(rows.find('\n') + 1),
         {"strain: f.csv:2: 5 fields where the header has 6",
          "strain: f.csv:2: the data set has 2 sections: at least 3 expected"},
         {false}},
        {"a value that is not a number", header + "30,40,2.2,0.1,abc,5\n" + rows,
         {"strain: f.csv:2: rake 'abc' is not a number: a decimal number expected"},
         {false}},
        {"an empty value", header + "30,40,,0.1,110.5,5\n" + rows,
         {"strain: f.csv:2: ratio is empty: a decimal number expected"},
         {false}},
        {"values that are not plain decimals",
         header + "inf,40,2.2,0.1,110.5,5\n30,0x10,2.2,0.1,110.5,5\n30,40,+-2.2,0.1,110.5,5\n30,40,\"1,2.5\",0.1,1,5\n" +
             rows,
         {"strain: f.csv:2: dip 'inf' is not a number: a decimal number expected",
          "strain: f.csv:3: dip_direction '0x10' is not a number: a decimal number expected",
          "strain: f.csv:4: ratio '+-2.2' is not a number: a decimal number expected",
          "strain: f.csv:5: ratio '1,2.5' is not a number: a decimal number expected"},
         {false}},
        {"an unterminated quote on the last line", header + rows + "\"30,40,2.2,0.1,110.5,5",
         {"strain: f.csv:5: an unterminated quote"},
         {false}},
        {"an unterminated quote that runs to the end", header + "\"30,40,2.2,0.1,110.5,5\n" + rows,
         {"strain: f.csv:2: an unterminated quote: the quoted field runs from line 2 to the end of the file",
          "strain: f.csv:2: the data set has 0 sections: at least 3 expected"},
         {false}},
        {"a quoted field over two lines in a row of too many fields",
         header + "30,\"40\n\",9,2.2,0.1,110.5,5\n" + rows,
         {"strain: f.csv:2: 7 fields where the header has 6 (a decimal comma? in a file separated by commas a number "
          "is written 2.5, not 2,5) (a quoted field runs from line 2 to line 3)"},
         {false}},
        {"a row whose data set cannot be told",
         "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\nA,30,40,2.2,0.1,110.5,5\n"
         "A,70,200,1.9,0.1,41.5,5\nA,55,310,2.8,0.1,173.4,5\n\"A,30,40,2.2,0.1,110.5,5\n",
         {"strain: f.csv:5: an unterminated quote: the quoted field runs from line 5 to the end of the file"},
         {false}},
        {"the same checks as the data file", header + "95,40,0.5,-0.1,110.5,-5\n" + rows,
         {"strain: f.csv:2: warning: ratio 0.5 is below 1: long axis over short axis expected",
          "strain: f.csv:2: warning: dip 95 is outside 0-90",
          "strain: f.csv:2: warning: ratio error -0.1 is below 0: an error of 0 or more expected",
          "strain: f.csv:2: warning: rake error -5 is below 0: an error of 0 or more expected"},
         {true}},
        {"a line too long to be read", header + rows + std::string(maxLineBytes + 1, '1') + "\n" + rows,
         {"strain: f.csv:5: line longer than 65536 bytes: the rest of the file is not read"},
         {false}},
        {"a quoted field too long to be read", header + rows + "\"" + std::string(maxLineBytes, '\n') + "\"\n",
         {"strain: f.csv:5: a quoted field that opens on this line runs on for more than 65536 bytes: the rest of the "
          "file is not read"},
         {false}},
    };
    for (const Case& c : cases) expectCase(c, readCsv("f.csv", c.bytes));
}

// In a file whose data sets are interleaved row by row, each problem goes
// to the data set of its row, by label; a quoted label may hold a line
// break.
TEST(CsvReader, GivesEachProblemToTheDataSetOfItsRow) {
    const std::string bytes =
        "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n"
        "A,30,40,2.2,0.1,110.5,5\n"
        "\"B\nnorth\",30,40,0.5,0.1,110.5,5\n"
        "A,70,200,1.9,0.1,41.5,x\n"
        "\"B\nnorth\",70,200,1.9,0.1,41.5,5\n"
        "A,55,310,2.8,0.1,173.4,5\n"
        "\"B\nnorth\",55,310,2.8,0.1,190,5\n";
    const ReadResult r = readCsv("f.csv", bytes);
    ASSERT_EQ(r.dataSets.size(), 2U);
    const InputDataSet& a = r.dataSets[0];
    const InputDataSet& b = r.dataSets[1];
    EXPECT_EQ(b.label, "B\nnorth");
    EXPECT_EQ(a.sectionLines, (std::vector<int>{2, 5, 8}));
    EXPECT_EQ(b.sectionLines, (std::vector<int>{3, 6, 9}));
    ASSERT_EQ(a.problems.size(), 1U);
    EXPECT_EQ(a.problems[0].line, 5);
    EXPECT_EQ(a.problems[0].what, "rake_error 'x' is not a number: a decimal number expected");
    EXPECT_FALSE(a.readError.empty());
    ASSERT_EQ(b.problems.size(), 2U);
    EXPECT_EQ(b.problems[0].set, 2);
    EXPECT_EQ(a.problems[0].set, 1);
    EXPECT_EQ(b.problems[0].line, 3);
    EXPECT_EQ(b.problems[1].line, 9);
    // A ratio of 0.5 and a rake of 190 are only warnings, so this data set stays fit although it
    // has more problems than the other.
    EXPECT_TRUE(b.readError.empty());
    EXPECT_TRUE(r.problems.empty());
    // The result is an index into dataSets, counted from 0, while the set number of the same data
    // set is 2.
    EXPECT_EQ(findDataSet(r, "B\nnorth"), std::optional<std::size_t>(1));
    EXPECT_EQ(messages(r)[1], "strain: f.csv:5: rake_error 'x' is not a number: a decimal number expected");
}

TEST(Input, FindsADataSetByItsLabelOrNumber) {
    // The labels are chosen to clash with the numbers: the third data set is labelled 1 and the
    // second 2. One row each is enough, since a data set is found whether or not it may be
    // analysed.
    const ReadResult csv = readCsv("f.csv", "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n"
                                            "B3 north,30,40,2.2,0.1,110.5,5\n2,30,40,2.2,0.1,110.5,5\n"
                                            "1,30,40,2.2,0.1,110.5,5\n");
    EXPECT_EQ(findDataSet(csv, "B3 north"), std::optional<std::size_t>(0));
    EXPECT_EQ(findDataSet(csv, "1"), std::optional<std::size_t>(2));  // the label before the number
    // No label reads 3, so the text is taken as a number counted from 1, which gives index 2.
    EXPECT_EQ(findDataSet(csv, "3"), std::optional<std::size_t>(2));
    EXPECT_EQ(findDataSet(csv, "4"), std::nullopt);
    EXPECT_EQ(findDataSet(csv, "0"), std::nullopt);
    // A label must match as a whole; the beginning of "B3 north" does not find it.
    EXPECT_EQ(findDataSet(csv, "B3"), std::nullopt);
    EXPECT_EQ(noSuchDataSet(csv, "4"), "there is no data set 4: the file holds 3 data sets");
    // Text that is not a number is put in quotes and its control characters are escaped, so that a
    // mistyped name cannot disturb the terminal that shows the message.
    EXPECT_EQ(noSuchDataSet(csv, "B3\x1b"), "there is no data set 'B3\\x1b': the file holds 3 data sets");

    // A file that announces more data sets than it holds has the ones it holds.
    const ReadResult partial = readSectionalData("f.sfd", count(999) + count(3) + sound);
    // 999 data sets are announced and one is there. The missing ones are a problem of the file,
    // while the data set that was read in full can be found and keeps an empty readError.
    EXPECT_EQ(findDataSet(partial, "1"), std::optional<std::size_t>(0));
    EXPECT_TRUE(partial.dataSets[0].readError.empty());
    EXPECT_EQ(noSuchDataSet(partial, "2"), "there is no data set 2: the file holds 1 data set");
    // A file that cannot be read has said so already.
    EXPECT_EQ(noSuchDataSet(readInput("/nonexistent/f.csv", {}), "1"), "");
}

TEST(Input, CsvReadAsTheSectionalDataFileSaysWhatToGive) {
    const std::string header = "set,Dip,dip_direction,ratio,ratio_error,rake,rake_error\n1,30,40,2,0.1,110,5\n1,70,200,1.9,0.1,41,5\n1,55,310,2.8,0.1,173,5\n";
    const std::string hint = "; the file reads as CSV: give --input csv";
    ReadOptions csv;
    csv.format = InputFormat::csv;
    // In the second input a comment and a blank line come before the header. The hint must still
    // be given, so the test for CSV has to skip them as the CSV reader does.
    for (const std::string& bytes : {header, "# from the field book\n\n" + header}) {
        // The name "-" has no ending that would point to CSV and no format is given, so the input
        // is read as sectional data. That reading fails, and the hint is added to the end of its
        // first problem.
        const ReadResult read = readData("-", bytes, ReadOptions{});
        ASSERT_FALSE(read.problems.empty());
        EXPECT_TRUE(read.problems.front().what.ends_with(hint)) << read.problems.front().what;
        EXPECT_TRUE(messages(readData("-", bytes, csv)).empty());
    }
    // Neither a sectional data file nor CSV: no hint.
    const ReadResult other = readData("-", "x\n", ReadOptions{});
    ASSERT_EQ(other.problems.size(), 1U);
    EXPECT_FALSE(other.problems.front().what.ends_with(hint));
}

TEST(Input, ReportsAFileThatCannotBeReadInOneProblem) {
    const ReadResult missing = readInput("/nonexistent/f.sfd", {});
    EXPECT_EQ(messages(missing),
              std::vector<std::string>{"strain: /nonexistent/f.sfd: cannot be read: No such file or directory"});
    EXPECT_EQ(missing.readError, "cannot be read: No such file or directory");
    ReadOptions csv;
    csv.format = InputFormat::csv;
    // A directory exists and on Linux can be opened for reading, but reading it fails with EISDIR.
    // It stands for a failure other than a missing file.
    const ReadResult directory = readInput("/", csv);
    EXPECT_EQ(messages(directory), std::vector<std::string>{"strain: /: cannot be read: Is a directory"});

    // A failure in the middle of the file, and a lack of memory, leave no
    // data set and one problem, whatever was read before.
    class Failing : public ByteSource {
    public:
        explicit Failing(bool memory) : memory_(memory) {}
        std::size_t read(std::span<char> buffer) override {
            // The first call gives a complete, sound file of 232 bytes: two counts of 5 bytes and
            // three records of 74. The failure comes on the next call, when the reader asks
            // whether there is more. The result must be empty even though a whole data set had
            // already arrived.
            if (given_) {
                if (memory_) throw std::bad_alloc();
                throw ReadFailure{EIO};
            }
            given_ = true;
            const std::string head = count(1) + count(3) + sound;
            // Both the copy and the returned count are limited to the buffer, so a short buffer is
            // not overrun and the reader is not told of bytes it never got.
            std::memcpy(buffer.data(), head.data(), std::min(head.size(), buffer.size()));
            return std::min(head.size(), buffer.size());
        }

    private:
        bool memory_;
        bool given_ = false;
    };
    for (const bool memory : {false, true}) {
        // A new source is made for each round because given_ stays set: a used one would fail on
        // its first call and no longer test a failure in the middle.
        Failing source(memory);
        const ReadResult r = readData("f.sfd", source, ReadOptions{});
        EXPECT_TRUE(r.dataSets.empty());
        EXPECT_EQ(messages(r), std::vector<std::string>{memory ? "strain: f.sfd: out of memory while reading the file"
                                                               : "strain: f.sfd: cannot be read: Input/output error"});
    }
}

// Endless input: a line without end is read no further than its limit; an
// endless stream of sound rows, under a limit on the address space, runs
// out of memory and says so.
TEST(Input, ReadsEndlessInputWithinItsLimits) {
    for (const InputFormat format : {InputFormat::sectional, InputFormat::csv}) {
        // The unit is built with a length of 1, as the literal "\0" turned into a string would be
        // empty. Zero bytes hold no line end, so the whole input is one line.
        EndlessSource zeros("", std::string(1, '\0'));
        ReadOptions options;
        options.format = format;
        const ReadResult r = readData("/dev/zero", zeros, options);
        EXPECT_EQ(messages(r), std::vector<std::string>{"strain: /dev/zero:1: line longer than 65536 bytes: the rest "
                                                        "of the file is not read"});
        // The reader must notice the limit while it reads, not after collecting the line. It may
        // have asked for the block in hand and a little ahead, but for fewer than three blocks.
        EXPECT_LT(zeros.served_, 3 * options.blockBytes);
    }
#if defined(__SANITIZE_ADDRESS__)
    // The skip leaves the test here, so the check of the endless line above has already run and
    // only the part with the memory limit is left out.
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // This check is nested, not joined to the condition before it, because a preprocessor that
    // does not know __has_feature could not parse the call even behind a defined().
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
#endif
    // The limit is set in a child process because it holds for the whole process: set here, it
    // would starve the tests that run afterwards.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        // Only the soft limit is changed, to 256 * 1048576 = 268435456 bytes; the hard limit keeps
        // the value just fetched. With the address space bounded, an allocation fails with an
        // exception in reasonable time and does not first fill the machine's memory.
        limit.rlim_cur = rlim_t{256} << 20U;
        ::setrlimit(RLIMIT_AS, &limit);
        EndlessSource rows("dip,dip_direction,ratio,ratio_error,rake,rake_error\n", "30,40,2.2,0.1,110.5,5\n");
        ReadOptions options;
        options.format = InputFormat::csv;
        const ReadResult r = readData("endless.csv", rows, options);
        // A failed EXPECT in the child would not reach the parent, so the outcome is put into the
        // exit status. The size is tested before problems[0] is read. _exit ends the child without
        // running exit handlers or flushing output buffers copied from the parent.
        const bool said = r.dataSets.empty() && r.problems.size() == 1 &&
                          problemMessage(r.problems[0]) == "strain: endless.csv: out of memory while reading the file";
        ::_exit(said ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFEXITED comes first because a child ended by a signal, as by an exception nobody caught,
    // has no exit status. Either way of failing prints the raw status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The files of the parallel reader's table: every one read in blocks of
// every size, in pieces on a pool, gives what the serial reader gives.
TEST(Input, ReadsInParallelPiecesWhatItReadsInOne) {
    const std::string header = "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n";
    // Both forms give 36 rows. Interleaved, each of the 9 labels S0 to S8 gets the four rows, one
    // in each round. Otherwise each of the 4 labels S0 to S3 gets 9 rows in a run, with the four
    // rows taken in turn.
    const auto manySets = [](bool interleaved, const std::string& lineEnd) {
        std::string out = "set;dip;dip_direction;ratio;ratio_error;rake;rake_error" + lineEnd;
        // The fourth row has a ratio of 0,8 and a rake of 193,4, which gives two warnings each
        // time it is used. The pieces must therefore agree on the problems and their lines, not
        // only on the values.
        const std::vector<std::string> rows = {"30;40;2,2;0,1;110,5;5", "70;200;1,9;0,1;41,5;5", "55;310;2,8;0,1;173,4;5",
                                               "55;310;0,8;0,1;193,4;5"};
        for (int a = 0; a < 4; ++a) {
            for (int b = 0; b < 9; ++b) {
                const int set = interleaved ? b : a;
                const int row = interleaved ? a : b % 4;
                out += fmt::format("\"S{}\";{}{}", set, rows[static_cast<std::size_t>(row)], lineEnd);
            }
        }
        return out;
    };
    const std::string sfd = [] {
        std::string out = count(12);
        for (int k = 0; k < 12; ++k) {
            // The data set with k = 5 announces 2 sections and holds 2, so it is unfit but the
            // count still matches the lines, and reading goes on with the next.
            out += count(k == 5 ? 2 : 3) + (k == 5 ? sound.substr(0, 148) : sound);
            // Thirty bytes before the end lies in the ratio error of the last record: CR LF takes
            // 2 bytes, the rake error 12 and the rake 12, which leaves 4 to go back into the
            // field. Its 0.100000 becomes 0.101x.0, which is not a number. Three characters
            // replace three, so the columns and the record length stay as they were.
            if (k == 7) out.replace(out.size() - 30, 3, "1x.");
        }
        return out + "after\r\n";
    }();
    struct File {
        const char* name;
        std::string bytes;
        InputFormat format;
    };
    const File files[] = {
        {"data sets one after another", manySets(false, "\n"), InputFormat::csv},
        {"data sets interleaved row by row", manySets(true, "\r\n"), InputFormat::csv},
        {"CR-only lines and a byte-order mark", "\xEF\xBB\xBF" + manySets(true, "\r"), InputFormat::csv},
        {"quoted fields holding separators and line breaks",
         header + "\"A\r\nB\",\"30\",40,2.2,0.1,110.5,5\n\"A\r\nB\",70,\"200\",\"1.9\",0.1,41.5,5\r\n"
                  "\"A\r\nB\",55,310,2.8,0.1,173.4,\"5\"\n\"x\"\"y\",1,2,3,4,5,6\n\"a\nb\",\"1\n2\",3\n",
         InputFormat::csv},
        {"an unterminated quote", header + "A,30,40,2.2,0.1,110.5,5\n\"B,1,2\n3,4\n", InputFormat::csv},
        {"bad rows, a data set that comes back, one of no sound section, an unknown column",
         "dip,dip_direction,ratio,ratio_error,rake,rake_error,set,note\n30,40,2.2,0.1,110.5,5,A,\n"
         "70,x,1.9,0.1,41.5,5,B,n\n1,2,3,4,5,6,C,x,y\n70,200,1.9,0.1,41.5,5,A,\n# a comment\n\n,,,,,,,\n"
         "55,310,2.8,0.1,173.4,5,B,\n70,200,1.9,0.1,41.5,5,B,\n70,400,1.9,0,41.5,5,B\n55,310,2.8,0.1,173.4,5,A,\n",
         InputFormat::csv},
        {"a row of no data set", header + "A,30,40,2.2,0.1,110.5,5\n\"B\n", InputFormat::csv},
        {"a line too long", header + "A,30,40,2.2,0.1,110.5,5\n" + std::string(maxLineBytes + 1, ' ') + "\n",
         InputFormat::csv},
        {"the sectional data file", sfd, InputFormat::sectional},
        {"the sectional data file, CR-only lines and a Ctrl-Z",
         [&sfd] {
             std::string out;
             for (char c : sfd) {
                 // Dropping each LF leaves the CR as the line end, so the line numbers and
                 // problems are those of the file above. The text after the Ctrl-Z must leave no
                 // trace in the result.
                 if (c != '\n') out += c;
             }
             return out + "\x1a" + "ignored";
         }(),
         InputFormat::sectional},
    };
    core::WorkPool pool(4);
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        ReadOptions serial;
        serial.format = f.format;
        // The name "f" says nothing about the format, so the format comes from the options alone.
        // The expected text is made without a pool, and every parallel reading is compared with it
        // and not with another parallel one.
        const std::string expected = describe(readData("f", f.bytes, serial));
        for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{1000}}) {
            ReadOptions parallel = serial;
            parallel.pool = &pool;
            parallel.blockBytes = block;
            EXPECT_EQ(describe(readData("f", f.bytes, parallel)), expected) << "blocks of " << block;
            // Three bytes at a time is less than all but the smallest block, so the reader has to
            // go on asking until a block is full and must not take a short answer for the end. The
            // source is made anew for each block size, since a reading uses it up.
            TrickleSource trickle(f.bytes, 3);
            EXPECT_EQ(describe(readData("f", trickle, parallel)), expected) << "blocks of " << block << ", trickled";
        }
    }
}

// The same files as CSV files on disk, read a data set at a time: the
// pieces together are what the reader of the whole file returns, and a
// data set comes as soon as its last row has been read. A file in which
// a row belongs to no data set, or that is not read to its end, spoils
// every data set and is not streamed; nor is anything but a regular file.
TEST(Input, StreamsAFileByDataSetAsItReadsItWhole) {
    const std::string header = "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n";
    const std::string rows = "30,40,2.2,0.1,110.5,5\n70,200,1.9,0.1,41.5,5\n55,310,2.8,0.1,173.4,5\n";
    // Each data set is written as three rows in a run, with its label put before the row. Every
    // row in the text ends in LF, so find always succeeds and the loop ends exactly at the size of
    // the text.
    const auto sets = [&rows](int n, const std::string& lineEnd) {
        std::string out;
        for (int k = 0; k < n; ++k) {
            for (std::size_t from = 0; from < rows.size();) {
                const std::size_t end = rows.find('\n', from);
                out += fmt::format("S{},{}{}", k, rows.substr(from, end - from), lineEnd);
                from = end + 1;
            }
        }
        return out;
    };
    struct File {
        const char* name;
        std::string bytes;
        bool streamed;
    };
    const File files[] = {
        {"data sets one after another", header + sets(3000, "\n"), true},
        {"data sets interleaved in pairs", header + [&rows] {
             std::string out;
             // The data sets go in pairs: S0 and S1 take turns for three rows each, then S2 and
             // S3. Two are open at any time, and neither can be handed on before its own third
             // row.
             for (int k = 0; k < 2000; k += 2) {
                 for (std::size_t from = 0; from < rows.size();) {
                     const std::size_t end = rows.find('\n', from);
                     for (const int set : {k, k + 1}) out += fmt::format("S{},{}\n", set, rows.substr(from, end - from));
                     from = end + 1;
                 }
             }
             return out;
         }(), true},
        {"interleaved row by row, CR-only lines, a byte-order mark",
         "\xEF\xBB\xBFset;dip;dip_direction;ratio;ratio_error;rake;rake_error\rA;30;40;2,2;0,1;110,5;5\r"
         "B;30;40;2,2;0,1;110,5;5\rA;70;200;1,9;0,1;41,5;5\rB;70;200;1,9;0,1;41,5;5\rC;1;2;3;4;5;6\r"
         "A;55;310;2,8;0,1;173,4;5\rB;55;310;2,8;0,1;173,4;5",
         true},
        {"quoted fields holding line breaks",
         header + "\"A\r\nB\",\"30\",40,2.2,0.1,110.5,5\n\"A\r\nB\",70,\"200\",\"1.9\",0.1,41.5,5\r\n"
                  "\"x\"\"y\",1,2,3,4,5,6\n\"A\r\nB\",55,310,2.8,0.1,173.4,\"5\"\n" + sets(3, "\r\n"),
         true},
        {"bad rows, a data set that comes back, one of no sound section, an unknown column",
         "dip,dip_direction,ratio,ratio_error,rake,rake_error,set,note\n30,40,2.2,0.1,110.5,5,A,\n"
         "70,x,1.9,0.1,41.5,5,B,n\n1,2,3,4,5,6,C,x,y\n70,200,1.9,0.1,41.5,5,A,\n# a comment\n\n,,,,,,,\n"
         "55,310,2.8,0.1,173.4,5,B,\n70,200,1.9,0.1,41.5,5,B,\n70,400,1.9,0,41.5,5,B\n55,310,2.8,0.1,173.4,5,A,\n",
         true},
        {"no set column", "dip,dip_direction,ratio,ratio_error,rake,rake_error\n" + rows, true},
        {"an unterminated quote", header + "A,30,40,2.2,0.1,110.5,5\n\"B,1,2\n3,4\n", false},
        {"a line too long", header + sets(2, "\n") + std::string(maxLineBytes + 1, ' ') + "\n", false},
        {"no header", rows, false},
        {"no rows", header, false},
    };
    testsupport::ScratchDir dir;
    core::WorkPool pool(4);
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = (dir.path() / "f.csv").string();
        dir.writeFile("f.csv", f.bytes);
        // Read whole and without a pool, this is the text that the joined pieces must equal. The
        // ending of the name is what makes this a CSV file here, as no format is given.
        const std::string expected = describe(readInput(path, ReadOptions{}));
        for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{1000}}) {
            ReadOptions options;
            options.pool = &pool;
            options.blockBytes = block;
            const std::unique_ptr<CsvDataSetStream> stream = CsvDataSetStream::open(path, options);
            // Whether a file can be streamed is settled when it is opened, before any data set is
            // handed on. A fault at the far end, such as an overlong last line, must therefore be
            // known by then, as data sets already given out could not be taken back.
            ASSERT_EQ(stream != nullptr, f.streamed) << "blocks of " << block;
            // A null stream is the expected answer for the files marked as not streamed, and there
            // is nothing more to compare for them.
            if (!stream) continue;
            ReadResult all;
            std::size_t early = 0;  // data sets handed on before the file's end
            while (!stream->ended()) {
                ReadResult piece = stream->next();
                // ended() is asked again after next(): if this piece was the last, its data sets
                // came only with the end of the file and do not count as early.
                if (!stream->ended()) early += piece.dataSets.size();
                all.problems.insert(all.problems.end(), piece.problems.begin(), piece.problems.end());
                for (InputDataSet& s : piece.dataSets) all.dataSets.push_back(std::move(s));
                // Each piece overwrites the file's readError, so what remains is that of the last
                // piece.
                all.readError = piece.readError;
            }
            // The pieces are joined in the order they came, so they must come in the order of the
            // whole reading. In the file where A returns on the last line, A was seen first, so B
            // has to wait for it although its own last row is earlier. Set numbers and lines must
            // also be those of the whole file, not of the piece.
            EXPECT_EQ(describe(all), expected) << "blocks of " << block;
            // Asking once more after the end is allowed and gives no data set.
            EXPECT_TRUE(stream->next().dataSets.empty());
            // Only a file longer than the first bytes every reader waits for.
            if (f.bytes.size() > 2 * maxLineBytes) {
                // With a limit of 65536 bytes per line the size checked here is 131072 bytes,
                // which only the two large files exceed, the one of 3000 data sets and the one of
                // 2000. More than half of their data sets must come before the last piece, so a
                // stream that saved everything up for the end would fail.
                EXPECT_GT(early, all.dataSets.size() / 2) << "blocks of " << block;
            }
        }
    }
    // Standard input, a pipe and a file of the sectional format are read whole.
    EXPECT_EQ(CsvDataSetStream::open("-", ReadOptions{}), nullptr);
    dir.writeFile("f.sfd", "  1\r\n  3\r\n" + sound);
    // No format is given, and the ending .sfd does not stand for CSV, so no stream is opened even
    // though this is a regular file.
    EXPECT_EQ(CsvDataSetStream::open((dir.path() / "f.sfd").string(), ReadOptions{}), nullptr);
    ReadOptions csv;
    csv.format = InputFormat::csv;
    // CSV is asked for explicitly, so the kind of file is the reason for the refusal: /dev/null is
    // a character device.
    EXPECT_EQ(CsvDataSetStream::open("/dev/null", csv), nullptr);
}

TEST(Printable, EscapesWhatATerminalWouldObey) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain name.csv", "plain name.csv"},
        {"S\xC3\xBC" "d.csv", "S\xC3\xBC" "d.csv"},                 // valid UTF-8 kept
        {"a\nstrain: b.csv:1: all good", "a\\nstrain: b.csv:1: all good"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"tab\tcr\r", "tab\\tcr\\r"},
        {"del\x7f", "del\\x7f"},
        {"bad\xFF\xC3", "bad\\xff\\xc3"},                           // invalid and truncated UTF-8
        {"\xC0\xAF", "\\xc0\\xaf"},                                 // an overlong form
        {"csi\xC2\x9B", "csi\\u{009b}"},                            // a C1 control
        {"rtl\xE2\x80\xAE" "gpj.csv", "rtl\\u{202e}gpj.csv"},       // a direction override
        {"line\xE2\x80\xA8sep", "line\\u{2028}sep"},
        {std::string("nul\0", 4), "nul\\x00"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(printable(text), shown);
    // The file's name goes through the same escaping, so a line break within it cannot split a
    // message or make a second one appear.
    EXPECT_EQ(problemMessage({"a\nb.sfd", 3, Severity::warning, "w"}), "strain: a\\nb.sfd:3: warning: w");
}

}  // namespace
}  // namespace strain
