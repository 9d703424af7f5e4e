// The record editor in memory: records built from formats and list items,
// and typed lines read back into variables, without a unit or a file.
#include "recio/record_editor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "recio/failure.hpp"
#include "recio/sectional_data.hpp"
#include "sectfit/driver.hpp"
#include "testsupport/transcript.hpp"

namespace recio {
namespace {

using Records = std::vector<std::string>;

Records formatted(const Format& format, const std::vector<OutputValue>& values) {
    Records records;
    editor::writeFormatted(format, values, [&records](std::string_view r) { records.emplace_back(r); });
    return records;
}

Records listed(const std::vector<ListItem>& items) {
    Records records;
    editor::writeListed(items, [&records](std::string_view r) { records.emplace_back(r); });
    return records;
}

constexpr std::string_view sourceName = "typed.txt";

// Reads the targets from `records`, as `format` says; past the last record
// the read fails as a file's does.
void read(const Format& format, const Records& records, const std::vector<InputTarget>& targets) {
    std::size_t next = 0;
    editor::readFormatted(
        format, targets,
        [&]() -> std::string_view {
            if (next == records.size()) throw IoFailure(FailureClass::operation, code::pastEnd, "");
            return records[next++];
        },
        sourceName);
}

// ---------------------------------------------------------------------------
// Formatted output.

TEST(FormattedOutput, TheReportRecordsOfTheAnalysis) {
    const std::string header = "  side    Dip      direction     e Ratio      error      Rake          error";
    const std::string axes = "  axis  length     +error    -error                   direction cosines";
    ASSERT_EQ(header.size(), 76U);
    ASSERT_EQ(axes.size(), 71U);
    // A leading slash writes an empty record first, two slashes two.
    EXPECT_EQ(formatted(sectfit::sectionTableHeader, {}), (Records{"", header}));
    EXPECT_EQ(formatted(sectfit::axesTableHeader, {}), (Records{"", "", axes}));
    // The trailing literal is written after the last value.
    EXPECT_EQ(formatted(sectfit::dipDirectionLineFormat, {-45.0}), Records{" or Dip Direction   -45.00000 degrees"});
    EXPECT_EQ(formatted(sectfit::dipLineFormat, {30.0, 0.0, 0.0}),
              (Records{"", " Dip (principle plane) =      30.0000 degrees (    .0000 ,     .0000  )"}));
    EXPECT_EQ(formatted(sectfit::sectionEchoFormat, {1L, 30.0, 120.0, 2.5, 0.1, 45.0, 5.0}),
              Records{"   1   30.000000  120.000000    2.500000     .100000   45.000000    5.000000"});
}

TEST(FormattedOutput, EachValuePrintsWithItsOwnPrecision) {
    constexpr Format row{"('   ',i2,4f12.6)"};
    EXPECT_EQ(formatted(row, {3L, -30.0F, 2.0F, 1.0F, 3.14159274F}),
              Records{"    3  -30.000000    2.000000    1.000000    3.141593"});
    // A float keeps 7 significant digits, a double 16; a value too wide for
    // its field fills it with asterisks; -0 prints without a sign.
    EXPECT_EQ(formatted(sectionWriteFormat, {123.456789F, 123.456789, 1000.0F, 99999.9999994, 100000.0, -0.0}),
              Records{"  123.456800  123.456789 1000.00000099999.999999************     .000000"});
    constexpr Format narrow{"(i3,f9.4)"};
    EXPECT_EQ(formatted(narrow, {1000L, -1000.0}), Records{std::string(12, '*')});
}

TEST(FormattedOutput, ADoubledApostropheInALiteralPrintsAsOne) {
    constexpr Format format{"('it''s ',i1,' o''''clock''')"};
    EXPECT_EQ(formatted(format, {5L}), Records{"it's 5 o''clock'"});
}

// The values run out before the field items: the format goes on, performing
// literals and slashes, up to its next field item.
TEST(FormattedOutput, FewerValuesThanFieldItemsEndAtTheNextField) {
    constexpr Format format{"(' a',i2,' b'/' c',i2,' d')"};
    EXPECT_EQ(formatted(format, {7L}), (Records{" a 7 b", " c"}));
    EXPECT_EQ(formatted(format, {}), Records{" a"});
}

// The checked calls of recio/record_io.hpp never give an item a value of
// another kind; the editor itself still prints something for it.
TEST(FormattedOutput, AValueOfAnotherKindThanItsItem) {
    constexpr Format format{"(i3,f6.2,a2,i3)"};
    EXPECT_EQ(formatted(format, {2.5, 7L, 1L, 4.0F}), Records{"***  7.00  ***"});
}

// ---------------------------------------------------------------------------
// List-directed output.

TEST(ListedOutput, LeadingBlankIntegersIn13ColumnsAndRecordsOf80) {
    const std::string a100(100, 'a');
    const std::string b70(70, 'b');
    const std::string c79(79, 'c');
    const struct {
        const char* name;
        std::vector<ListItem> items;
        Records expected;
    } cases[] = {
        {"text and integer", {"  DATA SET Number ", 1L}, {"   DATA SET Number " + std::string(12, ' ') + "1"}},
        {"integer between texts",
         {"  The data file contains ", 3L, " sets of data"},
         {"   The data file contains " + std::string(12, ' ') + "3 sets of data"}},
        {"no items", {}, {" "}},
        {"negative integer", {-42L}, {std::string(11, ' ') + "-42"}},
        {"a text split at column 80", {a100}, {" " + std::string(79, 'a'), " " + std::string(21, 'a')}},
        {"an integer that does not fit starts a record",
         {b70, 5L},
         {" " + b70, " " + std::string(12, ' ') + "5"}},
        {"an empty text after a full record", {c79, ""}, {" " + c79}},
    };
    for (const auto& c : cases) EXPECT_EQ(listed(c.items), c.expected) << c.name;
    EXPECT_EQ(listed({"  DATA SET Number ", 1L}).front().size(), 32U) << "the documented 32-character line";
}

// ---------------------------------------------------------------------------
// Formatted input.

TEST(FormattedInput, CountFieldReadsTheFirstThreeColumns) {
    const struct {
        const char* line;
        std::int16_t expected;
    } cases[] = {{"3", 3}, {"  3", 3}, {" 3 ", 3}, {"3,", 3}, {"12345", 123}, {"", 0}, {"-5", -5}, {"\t3\t", 3}};
    for (const auto& c : cases) {
        std::int16_t count = -1;
        read(countFormat, {c.line}, {&count});
        EXPECT_EQ(count, c.expected) << testsupport::showBytes(c.line);
    }
}

TEST(FormattedInput, SectionFieldsWithCommasBlanksAndShortLines) {
    const struct {
        const char* line;
        std::array<double, 6> expected;
    } cases[] = {
        {"30.,45.,2.5,.1,20.,5.", {30, 45, 2.5, 0.1, 20, 5}},
        {"30,45", {0.00003, 0.000045, 0, 0, 0, 0}},
        {"30 45 2.5", {30452.5, 0, 0, 0, 0, 0}},
        // A full 12-column number and then a comma: the comma starts the next
        // field, which is empty, and later values move one field right.
        {"   30.000000,45.,2.5", {30, 0, 45, 2.5, 0, 0}},
        {"   30.000000  120.000000    2.500000     .100000   45.000000    5.000000", {30, 120, 2.5, 0.1, 45, 5}},
        // A sign after digits starts the exponent; without a decimal point the
        // implied decimals apply before the exponent.
        {"1.5-3,2e2,2.e2,-.5d1", {0.0015, 0.0002, 200, -5, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::array<double, 6> s{};
        s.fill(-1.0);
        read(sectionReadFormat, {c.line}, {&s[0], &s[1], &s[2], &s[3], &s[4], &s[5]});
        EXPECT_EQ(s, c.expected) << c.line;
    }
}

TEST(FormattedInput, FloatTargetsAreRoundedOnceFromTheText) {
    std::array<float, 6> s{};
    read(sectionWriteFormat, {"30.123456,0.1,16777217.,1.23456789"}, {&s[0], &s[1], &s[2], &s[3], &s[4], &s[5]});
    EXPECT_EQ(s, (std::array<float, 6>{30.123456F, 0.1F, 16777216.0F, 1.23456789F, 0.0F, 0.0F}));
}

TEST(FormattedInput, SingleCharacterAnswer) {
    constexpr Format answer{"(A1)"};
    const struct {
        const char* line;
        char expected;
    } cases[] = {{"", ' '}, {"yes", 'y'}, {"N", 'N'}, {" y", ' '}};
    for (const auto& c : cases) {
        char got = '?';
        read(answer, {c.line}, {&got});
        EXPECT_EQ(got, c.expected) << c.line;
    }
}

TEST(FormattedInput, ASlashReadsTheNextRecordAndTheRestOfARecordIsSkipped) {
    constexpr Format twoRecords{"(i3/i3)"};
    std::int16_t first = 0;
    std::int16_t second = 0;
    read(twoRecords, {"  1  9", "  2"}, {&first, &second});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST(FormattedInput, AFieldThatIsNoNumberFailsNamingTheSource) {
    const struct {
        const char* line;
        const Format& format;
        int code;
    } cases[] = {
        {"***", countFormat, code::integerField},
        {"3x", countFormat, code::integerField},
        {"+", countFormat, code::integerField},
        {"************", sectionReadFormat, code::realField},
        {"3.0.1", sectionReadFormat, code::realField},
        {"1e", sectionReadFormat, code::realField},
    };
    for (const auto& c : cases) {
        std::array<double, 6> s{};
        std::int16_t n = 0;
        const std::vector<InputTarget> targets =
            c.format.size() == 1 ? std::vector<InputTarget>{&n}
                                 : std::vector<InputTarget>{&s[0], &s[1], &s[2], &s[3], &s[4], &s[5]};
        try {
            read(c.format, {c.line}, targets);
            ADD_FAILURE() << c.line << " was read";
        } catch (const IoFailure& failure) {
            EXPECT_EQ(failure.failureClass(), FailureClass::dataFormat) << c.line;
            EXPECT_EQ(failure.code(), c.code) << c.line;
            EXPECT_EQ(failure.fileName(), sourceName) << c.line;
        }
    }
}

}  // namespace
}  // namespace recio
