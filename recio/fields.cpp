#include "recio/fields.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace recio {

namespace {

// ---------------------------------------------------------------------------
// Exact decimal expansion of a double.
//
// A finite positive double is m * 2^k with m < 2^53. Its decimal expansion
// is that of the integer N = m * 2^k (k >= 0) or N = m * 5^-k shifted by k
// decimal places (k < 0). N has at most 2547 bits (the smallest subnormal),
// so a fixed array of 32-bit limbs holds it.

class BigInteger {
public:
    explicit BigInteger(std::uint64_t value) {
        while (value != 0) {
            limbs_[size_++] = static_cast<std::uint32_t>(value);
            value >>= 32;
        }
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }

    void shiftLeft(int bits) {
        for (; bits >= 31; bits -= 31) multiply(std::uint32_t{1} << 31);
        if (bits > 0) multiply(std::uint32_t{1} << bits);
    }

    [[nodiscard]] bool isZero() const { return size_ == 0; }

    // Divides by `divisor` in place and returns the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (std::size_t i = size_; i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
        return static_cast<std::uint32_t>(remainder);
    }

private:
    std::array<std::uint32_t, 84> limbs_{};
    std::size_t size_ = 0;
};

// The significant digits of a value: value = 0.D1 D2 ... Dcount * 10^exponent.
struct DecimalDigits {
    std::array<char, 800> digit{};  // digit values 0..9, not characters
    int count = 0;
    int exponent = 0;
};

void exactDecimal(double magnitude, DecimalDigits& out) {
    out.count = 0;
    out.exponent = 0;
    if (magnitude == 0.0) return;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int binaryExponent = 0;
    if (biased == 0) {
        binaryExponent = -1074;
    } else {
        mantissa |= std::uint64_t{1} << 52;
        binaryExponent = biased - 1075;
    }
    BigInteger n(mantissa);
    int decimalShift = 0;
    if (binaryExponent >= 0) {
        n.shiftLeft(binaryExponent);
    } else {
        // m * 2^k = m * 5^-k / 10^-k
        int fives = -binaryExponent;
        decimalShift = binaryExponent;
        for (; fives >= 13; fives -= 13) n.multiply(1220703125U);  // 5^13
        for (; fives > 0; --fives) n.multiply(5U);
    }
    // Digits of N, least significant first, nine at a time.
    std::array<char, 800> reversed{};
    int length = 0;
    while (!n.isZero()) {
        std::uint32_t chunk = n.divide(1000000000U);
        const bool last = n.isZero();
        for (int i = 0; i < 9 && (!last || chunk != 0); ++i) {
            reversed[static_cast<std::size_t>(length++)] = static_cast<char>(chunk % 10);
            chunk /= 10;
        }
    }
    out.count = length;
    for (int i = 0; i < length; ++i) {
        out.digit[static_cast<std::size_t>(i)] = reversed[static_cast<std::size_t>(length - 1 - i)];
    }
    out.exponent = length + decimalShift;
    while (out.count > 0 && out.digit[static_cast<std::size_t>(out.count - 1)] == 0) --out.count;
}

void fillAsterisks(std::span<char> out) { std::fill(out.begin(), out.end(), '*'); }

// Right-justifies `text` in `out`, or fills `out` with asterisks.
void rightJustify(std::span<char> out, const char* text, std::size_t length) {
    if (length > out.size()) {
        fillAsterisks(out);
        return;
    }
    const std::size_t blanks = out.size() - length;
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(blanks), ' ');
    std::memcpy(out.data() + blanks, text, length);
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void formatInteger(std::span<char> out, long value) {
    std::array<char, 24> text{};
    std::size_t length = 0;
    // Digits from the right, working on the negative value so that the most
    // negative long has a magnitude too.
    long rest = value < 0 ? value : -value;
    std::array<char, 24> reversed{};
    std::size_t digits = 0;
    do {
        reversed[digits++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) text[length++] = '-';
    while (digits > 0) text[length++] = reversed[--digits];
    rightJustify(out, text.data(), length);
}

void formatFixed(std::span<char> out, int decimals, double value, int significantDigits) {
    if (!std::isfinite(value)) {
        fillAsterisks(out);
        return;
    }
    DecimalDigits d;
    exactDecimal(std::fabs(value), d);

    // Keep n = min(decimals + e, L) significant digits, rounding half-up on
    // the first dropped digit.
    int kept = std::min(decimals + d.exponent, significantDigits);
    if (d.count == 0 || kept < 0) {
        kept = 0;
        d.count = 0;
    } else {
        const bool roundUp = kept < d.count && d.digit[static_cast<std::size_t>(kept)] >= 5;
        d.count = std::min(d.count, kept);
        if (roundUp) {
            int i = d.count - 1;
            while (i >= 0 && d.digit[static_cast<std::size_t>(i)] == 9) {
                d.digit[static_cast<std::size_t>(i)] = 0;
                --i;
            }
            if (i >= 0) {
                ++d.digit[static_cast<std::size_t>(i)];
            } else {
                // Carry out of the first digit (this includes rounding a value
                // below the last decimal place up to one unit of it).
                d.digit[0] = 1;
                d.count = 1;
                ++d.exponent;
            }
        }
        while (d.count > 0 && d.digit[static_cast<std::size_t>(d.count - 1)] == 0) --d.count;
    }
    const bool isZero = d.count == 0;
    const bool negative = value < 0 && !isZero;
    const int integerDigits = isZero ? 0 : std::max(d.exponent, 0);
    const std::size_t length = static_cast<std::size_t>((negative ? 1 : 0) + integerDigits + 1 + decimals);
    if (length > out.size()) {
        fillAsterisks(out);
        return;
    }
    // Right-justified: the blanks, then the characters, straight into the field.
    const std::size_t blanks = out.size() - length;
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(blanks), ' ');
    std::size_t p = blanks;
    if (negative) out[p++] = '-';
    // Digit at decimal position `k` (1-based from the first significant one).
    const auto digitAt = [&d](int k) -> char {
        if (k < 1 || k > d.count) return '0';
        return static_cast<char>('0' + d.digit[static_cast<std::size_t>(k - 1)]);
    };
    for (int k = 1; k <= integerDigits; ++k) out[p++] = digitAt(k);
    out[p++] = '.';
    const int firstDecimal = isZero ? 1 : d.exponent + 1;
    for (int k = 0; k < decimals; ++k) out[p++] = isZero ? '0' : digitAt(firstDecimal + k);
}

InputField takeNumericField(std::string_view record, std::size_t position, std::size_t width) {
    const std::size_t start = std::min(position, record.size());
    const std::string_view window = record.substr(start, width);
    const std::size_t comma = window.find(',');
    if (comma != std::string_view::npos) {
        return {window.substr(0, comma), start + comma + 1};
    }
    return {window, start + window.size()};
}

FieldResult parseInteger(std::string_view field, std::int16_t& value) {
    long result = 0;
    bool negative = false;
    bool sawSign = false;
    bool sawDigit = false;
    for (const char c : field) {
        if (isBlankOrTab(c)) continue;
        if ((c == '+' || c == '-') && !sawSign && !sawDigit) {
            sawSign = true;
            negative = c == '-';
            continue;
        }
        if (!isDigit(c)) return FieldResult::invalid;
        sawDigit = true;
        result = result * 10 + (c - '0');
        if (result > 32768) return FieldResult::invalid;
    }
    if (sawSign && !sawDigit) return FieldResult::invalid;
    if (negative) result = -result;
    if (result > 32767) return FieldResult::invalid;
    value = static_cast<std::int16_t>(result);
    return FieldResult::ok;
}

namespace {

// The field in canonical form for the C library's correctly rounded
// conversion: "[-]DIGITSe[-]EXP", with no decimal point, so that it does not
// depend on the locale.
FieldResult canonicalReal(std::string_view field, int decimals, std::array<char, 160>& text, bool& isZeroField) {
    std::size_t p = 0;
    isZeroField = false;
    std::size_t i = 0;
    const auto skip = [&] {
        while (i < field.size() && isBlankOrTab(field[i])) ++i;
    };
    skip();
    if (i == field.size()) {
        isZeroField = true;
        return FieldResult::ok;
    }
    if (field[i] == '+' || field[i] == '-') {
        if (field[i] == '-') text[p++] = '-';
        ++i;
    }
    int mantissaDigits = 0;
    int fractionDigits = 0;
    bool sawPoint = false;
    for (skip(); i < field.size(); ++i, skip()) {
        const char c = field[i];
        if (isDigit(c)) {
            // Leading zeros carry no information; dropping them keeps the
            // text within its buffer for any field the record can hold.
            if (!(mantissaDigits == 0 && c == '0')) {
                text[p++] = c;
                ++mantissaDigits;
            }
            if (sawPoint) ++fractionDigits;
            continue;
        }
        if (c == '.' && !sawPoint) {
            sawPoint = true;
            continue;
        }
        break;
    }
    // A mantissa needs at least one digit; zeros that were dropped count.
    bool anyDigit = mantissaDigits > 0;
    for (std::size_t k = 0; k < i && !anyDigit; ++k) anyDigit = isDigit(field[k]);
    if (!anyDigit) return FieldResult::invalid;

    long exponent = 0;
    if (i < field.size()) {
        char c = field[i];
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
            ++i;
            skip();
            if (i == field.size()) return FieldResult::invalid;
            c = field[i];
        }
        bool negativeExponent = false;
        if (c == '+' || c == '-') {
            negativeExponent = c == '-';
            ++i;
        }
        bool exponentDigit = false;
        for (skip(); i < field.size(); ++i, skip()) {
            if (!isDigit(field[i])) return FieldResult::invalid;
            exponentDigit = true;
            // Saturate: beyond this the value is infinite or zero anyway.
            exponent = std::min(exponent * 10 + (field[i] - '0'), 100000L);
        }
        if (!exponentDigit) return FieldResult::invalid;
        if (negativeExponent) exponent = -exponent;
    }
    if (mantissaDigits == 0) text[p++] = '0';  // all digits zero; the sign stays
    const long scale = sawPoint ? fractionDigits : decimals;
    exponent -= scale;
    text[p++] = 'e';
    if (exponent < 0) {
        text[p++] = '-';
        exponent = -exponent;
    }
    std::array<char, 12> reversed{};
    std::size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + exponent % 10);
        exponent /= 10;
    } while (exponent != 0);
    while (n > 0) text[p++] = reversed[--n];
    text[p] = '\0';
    return FieldResult::ok;
}

}  // namespace

namespace {

template <class Real, Real (*convert)(const char*, char**)>
FieldResult parseRealAs(std::string_view field, int decimals, Real& value) {
    std::array<char, 160> text{};
    bool blank = false;
    if (field.size() > 132 || canonicalReal(field, decimals, text, blank) != FieldResult::ok) {
        return FieldResult::invalid;
    }
    value = blank ? Real{0} : convert(text.data(), nullptr);
    return FieldResult::ok;
}

}  // namespace

FieldResult parseReal(std::string_view field, int decimals, float& value) {
    return parseRealAs<float, std::strtof>(field, decimals, value);
}

FieldResult parseReal(std::string_view field, int decimals, double& value) {
    return parseRealAs<double, std::strtod>(field, decimals, value);
}

}  // namespace recio
