// Format texts are parsed once, at compile time; these check that the texts
// the programs use, with their odd spacing, come out as the intended items,
// and that the check of a format against the values of a call finds every
// kind of disagreement.
#include "recio/format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ovalcast/driver.hpp"
#include "recio/checked_format.hpp"
#include "recio/sectional_data.hpp"
#include "sectfit/driver.hpp"

namespace recio {
namespace {

using Kind = FormatItem::Kind;

// A compact rendering of the parsed items: I3 F12.6 A1 'text' /
std::string describe(const Format& format) {
    std::string out;
    for (const FormatItem& item : format) {
        if (!out.empty()) out += ' ';
        switch (item.kind) {
            case Kind::integer: out += "I" + std::to_string(item.width); break;
            case Kind::real: out += "F" + std::to_string(item.width) + "." + std::to_string(item.decimals); break;
            case Kind::character: out += "A" + std::to_string(item.width); break;
            case Kind::literal: out += "'" + std::string(format.literalText(item)) + "'"; break;
            case Kind::slash: out += "/"; break;
        }
    }
    return out;
}

// The programs' own formats: sectfit's report and answer, ovalcast's
// dialogue and report, and the data file's records (sectinput reads its
// answers and writes its echo with these).
TEST(FormatText, TheProgramsFormatsParseIntoTheirItems) {
    EXPECT_EQ(describe(sectfit::answerFormat), "A1");
    EXPECT_EQ(describe(countFormat), "I3");
    EXPECT_EQ(describe(sectionWriteFormat), "F12.6 F12.6 F12.6 F12.6 F12.6 F12.6");
    EXPECT_EQ(describe(sectionReadFormat), "F12.6 F12.6 F12.6 F12.6 F12.6 F12.6");
    EXPECT_EQ(describe(sectfit::sectionTableHeader),
              "/ '  side  ' '  Dip  ' '    direction' '     e Ratio' '      error' '      Rake' '          error'");
    EXPECT_EQ(describe(sectfit::sectionEchoFormat), "I4 F12.6 F12.6 F12.6 F12.6 F12.6 F12.6");
    EXPECT_EQ(describe(sectfit::axesTableHeader),
              "/ / '  axis  length     +error    -error                   direction cosines'");
    EXPECT_EQ(describe(sectfit::axisRowFormat), "I5 F10.5 F10.5 F10.5 F10.5 F10.5 F10.5");
    EXPECT_EQ(describe(sectfit::strikeLineFormat),
              "' Strike (principle plane) = ' F9.4 ' degrees (' F9.4 ' , ' F9.4 '  )'");
    EXPECT_EQ(describe(sectfit::dipDirectionLineFormat), "' or Dip Direction ' F11.5 ' degrees'");
    // The comma after the literal ' , ' is missing in this text.
    EXPECT_EQ(describe(sectfit::dipLineFormat),
              "/ ' Dip (principle plane) =    ' F9.4 ' degrees (' F9.4 ' , ' F9.4 '  )'");
    EXPECT_EQ(describe(sectfit::rakeLineFormat),
              "/ ' Rake (long axis) =         ' F9.4 ' degrees (' F9.4 ' , ' F9.4 '  )'");
    EXPECT_EQ(describe(ovalcast::answerFormat), "I2");
    EXPECT_EQ(describe(ovalcast::sampleFormat), "F12.6 F12.6 F12.6 F12.6 F12.6 F12.6");
    EXPECT_EQ(describe(ovalcast::resultRowFormat), "'   ' I2 F12.6 F12.6 F12.6 F12.6");
}

TEST(FormatText, CaseBlanksDoubledApostrophesAndTrailingText) {
    constexpr Format mixed{"  ( I 3 , F 8 . 2 / 2A1, 'it''s' / ) ignored after the parenthesis"};
    EXPECT_EQ(describe(mixed), "I3 F8.2 / A1 A1 'it''s' /");
    constexpr Format slashes{"(i2//i3)"};
    EXPECT_EQ(describe(slashes), "I2 / / I3");
}

// Every format's records must fit the record buffer; this is checked when
// the format is parsed, so these compile only because they fit.
static_assert(sectfit::sectionTableHeader.size() == 8);
static_assert(Format{"(6f12.6)"}.size() == 6);

// ---------------------------------------------------------------------------
// The check of a format against the values of a call, as the compiler runs
// it (recio/tests/format_mismatch.cpp shows that a mismatch does not compile).

// The programs' calls match.
static_assert(outputMismatch<int, double, double, double, double, double, double>(sectfit::axisRowFormat) ==
              Mismatch::none);
static_assert(outputMismatch<short, double, double, double, double, double, double>(sectfit::sectionEchoFormat) ==
              Mismatch::none);
static_assert(outputMismatch<>(sectfit::sectionTableHeader) == Mismatch::none);
static_assert(outputMismatch<int, float, float, float, float>(ovalcast::resultRowFormat) == Mismatch::none);
static_assert(outputMismatch<float, float, float, float, float, float>(sectionWriteFormat) == Mismatch::none);
static_assert(inputMismatch<char>(sectfit::answerFormat) == Mismatch::none);
static_assert(inputMismatch<std::int16_t>(ovalcast::answerFormat) == Mismatch::none);
static_assert(inputMismatch<double, double, double, double, double, double>(sectionReadFormat) == Mismatch::none);

// Counts.
static_assert(outputMismatch<double>(sectfit::dipLineFormat) == Mismatch::moreFieldItemsThanValues);
static_assert(outputMismatch<double, double>(sectfit::dipDirectionLineFormat) ==
              Mismatch::fewerFieldItemsThanValues);
static_assert(outputMismatch<int>(sectfit::axesTableHeader) == Mismatch::fewerFieldItemsThanValues);
static_assert(inputMismatch<std::int16_t, std::int16_t>(countFormat) == Mismatch::fewerFieldItemsThanValues);
static_assert(inputMismatch<double, double>(sectionReadFormat) == Mismatch::moreFieldItemsThanValues);

// Kinds, output.
static_assert(outputMismatch<double>(countFormat) == Mismatch::integerItemGivenANonIntegerValue);
static_assert(outputMismatch<float, float, float, float, float>(ovalcast::resultRowFormat) ==
              Mismatch::integerItemGivenANonIntegerValue);
static_assert(outputMismatch<int>(Format{"(f9.4)"}) == Mismatch::realItemGivenANonRealValue);
static_assert(outputMismatch<int>(Format{"(a1)"}) == Mismatch::characterItemInAnOutputFormat);

// Kinds, input.
static_assert(inputMismatch<double>(countFormat) == Mismatch::integerItemGivenANonIntegerValue);
static_assert(inputMismatch<char>(countFormat) == Mismatch::integerItemGivenANonIntegerValue);
static_assert(inputMismatch<std::int16_t>(Format{"(f12.6)"}) == Mismatch::realItemGivenANonRealValue);
static_assert(inputMismatch<float>(sectfit::answerFormat) == Mismatch::characterItemGivenANonCharacterTarget);
static_assert(inputMismatch<std::int16_t>(Format{"('n = ',i3)"}) == Mismatch::literalInAnInputFormat);

// Types that no item takes do not satisfy the value concepts at all.
static_assert(!OutputValueType<bool> && !OutputValueType<char> && !OutputValueType<unsigned> &&
              !OutputValueType<const char*>);
static_assert(!InputTargetType<int> && !InputTargetType<long> && !InputTargetType<bool>);

}  // namespace
}  // namespace recio
