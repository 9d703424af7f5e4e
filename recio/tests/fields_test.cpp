// Field texts out and in: the Iw and Fw.d rules, from tables of cases.
#include "recio/fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace recio {
namespace {

enum class Precision { single, double_, either };

// Returns the field that formatFixed builds. The string's length sets the width, and its '?'
// filler makes a column left unwritten show up in the comparison.
std::string fixed(double value, Precision precision, int width, int decimals) {
    std::string out(static_cast<std::size_t>(width), '?');
    // Widening a float back to double is exact, so formatFixed sees what a float variable would
    // hold. 123.456789 then prints as 123.456800: seven digits, then zeros.
    const double v = precision == Precision::single ? static_cast<double>(static_cast<float>(value)) : value;
    formatFixed(out, decimals, v, precision == Precision::single ? singleDigits : doubleDigits);
    return out;
}

struct FixedCase {
    double value;
    Precision precision;  // either: the same text from both precisions
    int width;
    int decimals;
    const char* expected;
};

void expectFixed(const FixedCase& c) {
    for (const Precision p : {Precision::single, Precision::double_}) {
        if (c.precision != Precision::either && c.precision != p) continue;
        EXPECT_EQ(fixed(c.value, p, c.width, c.decimals), c.expected)
            << "value " << c.value << " in f" << c.width << "." << c.decimals
            << (p == Precision::single ? " (single)" : " (double)");
    }
}

// The documented examples; "either" precision rows are checked with both.
TEST(FixedOutput, DocumentedExamples) {
    const FixedCase cases[] = {
        {30.5, Precision::either, 12, 6, "   30.500000"},
        {0.5, Precision::either, 12, 6, "     .500000"},
        {-0.25, Precision::either, 12, 6, "    -.250000"},
        {0.0, Precision::either, 12, 6, "     .000000"},
        {-0.0000001, Precision::double_, 12, 6, "     .000000"},
        {0.0000006, Precision::double_, 12, 6, "     .000001"},
        {123.456789, Precision::single, 12, 6, "  123.456800"},
        {123.456789, Precision::double_, 12, 6, "  123.456789"},
        {30.123456, Precision::single, 12, 6, "   30.123460"},
        {99999.9999994, Precision::double_, 12, 6, "99999.999999"},
        {100000.0, Precision::either, 12, 6, "************"},
        {0.0, Precision::single, 10, 5, "    .00000"},
        {2.718281828, Precision::double_, 10, 5, "   2.71828"},
        {-123.4567, Precision::double_, 9, 4, "-123.4567"},
        {-1000.0, Precision::double_, 9, 4, "*********"},
        {-135.123456, Precision::double_, 11, 5, " -135.12346"},
    };
    for (const FixedCase& c : cases) expectFixed(c);
}

// Rounding starts from the exact binary value and goes half-up: a double
// that prints as ...5 in 17 digits may lie just below the half.
TEST(FixedOutput, RoundsTheExactValueHalfUp) {
    const FixedCase cases[] = {
        {0.125, Precision::double_, 6, 2, "   .13"},       // exact half: up, not to even
        {0.375, Precision::double_, 6, 2, "   .38"},
        {-0.125, Precision::double_, 6, 2, "  -.13"},      // up in magnitude
        {2.675, Precision::double_, 6, 2, "  2.67"},       // held as 2.67499999...
        {0.0000005, Precision::double_, 12, 6, "     .000000"},  // held just below 5e-7
        {0.00000051, Precision::double_, 12, 6, "     .000001"},
        {-0.0000004, Precision::double_, 12, 6, "     .000000"},  // rounds to zero: no sign
        {9.9999996, Precision::double_, 12, 6, "   10.000000"},  // carry out of the first digit
        {9.9999995, Precision::double_, 12, 6, "    9.999999"},   // held just below the half
        {99999.9999996, Precision::double_, 12, 6, "************"},  // carry makes it too wide
        {-9999.9999996, Precision::double_, 12, 6, "************"},
        {-9999.999999, Precision::double_, 12, 6, "-9999.999999"},
        {1.0 / 3.0, Precision::double_, 12, 6, "     .333333"},
        {2.0 / 3.0, Precision::double_, 12, 6, "     .666667"},
        {1.23456789, Precision::single, 12, 6, "    1.234568"},
        {0.05, Precision::single, 12, 6, "     .050000"},
        {1234567.0, Precision::single, 12, 2, "  1234567.00"},
        {12345678.0, Precision::single, 12, 2, " 12345680.00"},  // 7 digits, zeros after
        {1.0e15, Precision::double_, 20, 2, " 1000000000000000.00"},
        {123456789.123456789, Precision::double_, 20, 9, " 123456789.123456800"},  // 16 digits
        {5.0e-324, Precision::double_, 12, 6, "     .000000"},  // smallest subnormal
        {1.0e300, Precision::double_, 12, 6, "************"},
        {1.5, Precision::double_, 3, 1, "1.5"},           // field exactly full
        {-1.5, Precision::double_, 3, 1, "***"},
    };
    for (const FixedCase& c : cases) expectFixed(c);
}

// Guards a fault where the characters were built in a fixed buffer shorter
// than the widest field a caller may pass.
TEST(FixedOutput, FieldsWiderThanAnyRecord) {
    // The number takes 309 digits, a point and two decimals, 312 characters in all, which leaves
    // 88 leading blanks.
    const std::string expected = std::string(400 - 312, ' ') + "1" + std::string(308, '0') + ".00";
    const std::string out = fixed(1.0e308, Precision::double_, 400, 2);
    // 1e308 is held as 1000000000000000010979...: 309 digits, of which the
    // first 16 are printed and the rest as zeros.
    EXPECT_EQ(out, expected);
}

TEST(FixedOutput, NonFiniteValuesFillTheFieldWithAsterisks) {
    // The sign of an infinity is not shown. Conversion to float in fixed() keeps these values
    // non-finite, so both precisions can be checked.
    const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (const double v : values) {
        EXPECT_EQ(fixed(v, Precision::double_, 9, 4), "*********");
        EXPECT_EQ(fixed(v, Precision::single, 12, 6), "************");
    }
}

TEST(IntegerOutput, RightJustifiedOrAsterisks) {
    // A minus sign counts toward the width: -99 fills three columns, -100 needs four. The smallest
    // 64-bit long has no positive counterpart, so negating it to get its digits would overflow;
    // its 20 characters fill the field exactly.
    const struct {
        long value;
        int width;
        const char* expected;
    } cases[] = {
        {3, 3, "  3"},   {12, 4, "  12"},  {1000, 3, "***"}, {999, 3, "999"}, {-99, 3, "-99"},
        {-100, 3, "***"}, {0, 2, " 0"},    {-5, 13, "           -5"},
        {std::numeric_limits<long>::min(), 20, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        std::string out(static_cast<std::size_t>(c.width), '?');
        formatInteger(out, c.value);
        EXPECT_EQ(out, c.expected) << c.value;
    }
}

TEST(IntegerInput, SignsDigitsAndBlanks) {
    // Blanks are skipped wherever they stand, so "1 2" reads as 12, and a blank or empty field
    // reads as 0. A tab counts as a blank.
    const struct {
        const char* field;
        std::int16_t expected;
    } cases[] = {
        {"3", 3}, {"  3", 3}, {"3  ", 3}, {" 3 ", 3}, {"", 0}, {"   ", 0}, {"\t3", 3},
        {"-12", -12}, {"+7", 7}, {"1 2", 12}, {"32767", 32767}, {"-32768", -32768},
    };
    for (const auto& c : cases) {
        // No row expects 99, so a call that reports ok without storing a result fails the
        // comparison, even for fields that read as 0.
        std::int16_t value = 99;
        ASSERT_EQ(parseInteger(c.field, value), FieldResult::ok) << '"' << c.field << '"';
        EXPECT_EQ(value, c.expected) << '"' << c.field << '"';
    }
    // A sign needs digits after it and may stand only once, in front. The range is uneven: 32768
    // is refused although -32768 is accepted above, so the limit depends on the sign.
    const char* invalid[] = {"3.", "a", "***", "-", "+", "1-", "--1", "32768"};
    for (const char* field : invalid) {
        std::int16_t value = 0;
        EXPECT_EQ(parseInteger(field, value), FieldResult::invalid) << '"' << field << '"';
    }
    std::int16_t value = 0;
    // The length is given because a view made from the bare literal would end at the NUL and hold
    // only "1", a valid number.
    EXPECT_EQ(parseInteger(std::string_view("1\0", 2), value), FieldResult::invalid) << "NUL byte";
}

TEST(RealInput, DecimalPointsImpliedDecimalsAndExponents) {
    // Without a point the implied decimals apply: "45" with 6 is 45 / 10^6 = 0.000045. A written
    // point overrides them. The exponent works on the scaled value, so "15e2" is 0.000015 * 100 =
    // 0.0015, and it may start with e, d or just a sign.
    const struct {
        const char* field;
        int decimals;
        double expected;
    } cases[] = {
        {"30.", 6, 30.0},         {".1", 6, 0.1},           {"2.5", 6, 2.5},        {"45", 6, 0.000045},
        {"30", 6, 0.00003},       {"", 6, 0.0},             {"    ", 6, 0.0},       {"1.5-3", 6, 0.0015},
        {"1.5e-3", 6, 0.0015},    {"1.5E+3", 6, 1500.0},    {"1.5d2", 6, 150.0},    {"1.5D2", 6, 150.0},
        {"-2.5", 6, -2.5},        {"+2.5", 6, 2.5},         {" 2 . 5 ", 6, 2.5},    {"30452.5", 6, 30452.5},
        {"15e2", 6, 0.0015},      {"0.05", 6, 0.05},        {"007", 6, 0.000007},   {"1.5+3", 6, 1500.0},
        {"123456789012", 6, 123456.789012}, {"5.", 0, 5.0}, {"5", 0, 5.0},
    };
    for (const auto& c : cases) {
        double value = 99.0;
        ASSERT_EQ(parseReal(c.field, c.decimals, value), FieldResult::ok) << '"' << c.field << '"';
        // The result must be the very double the compiler makes of the literal; scaling by an
        // inexact power of ten could miss it by the last bit.
        EXPECT_EQ(value, c.expected) << '"' << c.field << '"';
    }
}

TEST(RealInput, RejectsWhatCannotBePartOfANumber) {
    // Digits are needed both before an exponent and in it, and the exponent takes no point. The
    // asterisks that formatFixed writes for a value too wide cannot be read back. A comma is
    // refused here, so whoever cuts a record into fields must leave it out.
    const char* invalid[] = {"************", "abc", "1.2.3", "1.5e", "e5", "-", ".", "1,5", "1.5e3.", "--1", "1x"};
    for (const char* field : invalid) {
        double d = 0.0;
        float f = 0.0F;
        EXPECT_EQ(parseReal(field, 6, d), FieldResult::invalid) << '"' << field << '"';
        EXPECT_EQ(parseReal(field, 6, f), FieldResult::invalid) << '"' << field << '"';
    }
    double d = 0.0;
    EXPECT_EQ(parseReal(std::string_view("1\0", 2), 6, d), FieldResult::invalid) << "NUL byte";
}

// The text is rounded once, straight to the target: a float read of a
// decimal must not go through double first.
TEST(RealInput, RoundsOnceToTheTargetPrecision) {
    float f = 0.0F;
    ASSERT_EQ(parseReal("30.123456", 6, f), FieldResult::ok);
    EXPECT_EQ(f, 30.123456F);
    // 1 + 2^-24 + 2^-60: through double it would round to 1 + 2^-24, a tie,
    // and then to 1.0f; straight to float it is above the tie.
    ASSERT_EQ(parseReal("1.000000059604644776257986737988403547205962240695953369140625", 6, f),
              FieldResult::ok);
    // Floats just above 1 are 2^-23 apart, so anything over the halfway point 1 + 2^-24 belongs to
    // the next one.
    EXPECT_EQ(f, std::nextafter(1.0F, 2.0F));
    double d = 0.0;
    ASSERT_EQ(parseReal("0.1", 6, d), FieldResult::ok);
    EXPECT_EQ(d, 0.1);
}

TEST(RealInput, HugeExponentsOverflowToInfinityAndUnderflowToZero) {
    // Out-of-range reals still give ok, unlike integers, where 32768 is invalid. The longest
    // exponents here exceed a 32-bit int and must not wrap.
    double d = 0.0;
    ASSERT_EQ(parseReal("1.e999999999999999999", 6, d), FieldResult::ok);
    EXPECT_TRUE(std::isinf(d) && d > 0);
    // With no point the six implied decimals apply, giving -1e394, still far beyond the double
    // range.
    ASSERT_EQ(parseReal("-1e400", 6, d), FieldResult::ok);
    EXPECT_TRUE(std::isinf(d) && d < 0);
    ASSERT_EQ(parseReal("1e-999999999999", 6, d), FieldResult::ok);
    EXPECT_EQ(d, 0.0);
    float f = 0.0F;
    // The point matters: "1e39" would be scaled to 1e33, which a float can hold.
    ASSERT_EQ(parseReal("1.e39", 6, f), FieldResult::ok);
    EXPECT_TRUE(std::isinf(f));
    // Scaled by six implied decimals, 130 nines are about 1e124: infinite as a float, finite as a
    // double.
    ASSERT_EQ(parseReal(std::string(130, '9'), 6, f), FieldResult::ok);
    EXPECT_TRUE(std::isinf(f));
    ASSERT_EQ(parseReal(std::string(130, '9'), 6, d), FieldResult::ok);
    EXPECT_NEAR(d, 1e124, 1e110);
}

}  // namespace
}  // namespace recio
