// Format texts are parsed once, at compile time; these check that the texts
// the programs use, with their odd spacing, come out as the intended items.
#include "recio/format.hpp"

#include <gtest/gtest.h>

#include <string>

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

constexpr Format answer{"(A1)"};
constexpr Format count{"(i3)"};
constexpr Format sectionIn{" (6f12.6)"};
constexpr Format header{
    "(/'  side  ','  Dip  ','    direction',                   '     e Ratio','      error','      Rake','          error'  )"};
constexpr Format echo{"(i4,6f12.6)"};
constexpr Format axesHeader{"(//'  axis  length     +error    -error                   direction cosines')"};
constexpr Format axisRow{"(i5,6f10.5)"};
constexpr Format strikeLine{"(' Strike (principle plane) = ',f9.4,' degrees (',    f9.4,' , ',f9.4,'  )')"};
constexpr Format dipDirection{"(' or Dip Direction ',f11.5,' degrees')"};
constexpr Format dipLine{"(/' Dip (principle plane) =    ',f9.4,' degrees (',   f9.4,' , 'f9.4,'  )')"};
constexpr Format rakeLine{"(/' Rake (long axis) =         ',f9.4,' degrees (',   f9.4,' , ',f9.4,'  )')"};
constexpr Format sample{"(2i2)"};
constexpr Format row{"('   ',i2,4f12.6)"};

TEST(FormatText, TheProgramsFormatsParseIntoTheirItems) {
    EXPECT_EQ(describe(answer), "A1");
    EXPECT_EQ(describe(count), "I3");
    EXPECT_EQ(describe(sectionIn), "F12.6 F12.6 F12.6 F12.6 F12.6 F12.6");
    EXPECT_EQ(describe(header),
              "/ '  side  ' '  Dip  ' '    direction' '     e Ratio' '      error' '      Rake' '          error'");
    EXPECT_EQ(describe(echo), "I4 F12.6 F12.6 F12.6 F12.6 F12.6 F12.6");
    EXPECT_EQ(describe(axesHeader), "/ / '  axis  length     +error    -error                   direction cosines'");
    EXPECT_EQ(describe(axisRow), "I5 F10.5 F10.5 F10.5 F10.5 F10.5 F10.5");
    EXPECT_EQ(describe(strikeLine), "' Strike (principle plane) = ' F9.4 ' degrees (' F9.4 ' , ' F9.4 '  )'");
    EXPECT_EQ(describe(dipDirection), "' or Dip Direction ' F11.5 ' degrees'");
    // The comma after the literal ' , ' is missing in this text.
    EXPECT_EQ(describe(dipLine), "/ ' Dip (principle plane) =    ' F9.4 ' degrees (' F9.4 ' , ' F9.4 '  )'");
    EXPECT_EQ(describe(rakeLine), "/ ' Rake (long axis) =         ' F9.4 ' degrees (' F9.4 ' , ' F9.4 '  )'");
    EXPECT_EQ(describe(sample), "I2 I2");
    EXPECT_EQ(describe(row), "'   ' I2 F12.6 F12.6 F12.6 F12.6");
}

TEST(FormatText, CaseBlanksDoubledApostrophesAndTrailingText) {
    constexpr Format mixed{"  ( I 3 , F 8 . 2 / 2A1, 'it''s' / ) ignored after the parenthesis"};
    EXPECT_EQ(describe(mixed), "I3 F8.2 / A1 A1 'it''s' /");
    constexpr Format slashes{"(i2//i3)"};
    EXPECT_EQ(describe(slashes), "I2 / / I3");
}

// Every format's records must fit the record buffer; this is checked when
// the format is parsed, so these compile only because they fit.
static_assert(header.size() == 8);
static_assert(Format{"(6f12.6)"}.size() == 6);

}  // namespace
}  // namespace recio
