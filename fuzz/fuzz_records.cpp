// Reads arbitrary bytes as console input and as a data file with every
// input format the programs use, and formats arbitrary values with every
// output field; checks the fields against an independent rendering.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "ovalcast/driver.hpp"
#include "recio/fields.hpp"
#include "recio/record_io.hpp"
#include "recio/sectional_data.hpp"
#include "sectfit/driver.hpp"

namespace {

// The programs' own input formats: the answers of sectfit and ovalcast, and
// the data file's records (sectinput types its answers with these too).
void readEveryFormat(int unit) {
    for (int round = 0; round < 8; ++round) {
        char c = 0;
        std::int16_t n = 0;
        float f[6] = {};
        double d[6] = {};
        recio::readFormatted(unit, sectfit::answerFormat, c);
        recio::readFormatted(unit, recio::countFormat, n);
        recio::readFormatted(unit, ovalcast::answerFormat, n);
        recio::readFormatted(unit, recio::sectionReadFormat, d[0], d[1], d[2], d[3], d[4], d[5]);
        recio::readFormatted(unit, recio::sectionWriteFormat, f[0], f[1], f[2], f[3], f[4], f[5]);
        // Echo what was read: no value may print as text other than digits,
        // signs, points, blanks or asterisks.
        recio::writeFormatted(2, sectfit::sectionEchoFormat, n, d[0], d[1], d[2], d[3], d[4], d[5]);
        recio::writeFormatted(2, recio::sectionWriteFormat, f[0], f[1], f[2], f[3], f[4], f[5]);
    }
}

// Half-up rounding of the exact expansion, done independently with the C
// library's exact digits (glibc prints every digit on request).
std::string referenceFixed(double v, int w, int d, int significant) {
    if (!std::isfinite(v)) return std::string(static_cast<std::size_t>(w), '*');
    static char buf[2000];
    std::snprintf(buf, sizeof buf, "%.1100e", std::fabs(v));
    std::string mantissa;
    mantissa += buf[0];
    const char* e = std::strchr(buf, 'e');
    mantissa.append(buf + 2, static_cast<std::size_t>(e - (buf + 2)));
    int exponent = std::atoi(e + 1) + 1;  // value = 0.DDDD * 10^exponent
    if (v == 0.0) {
        mantissa.clear();
        exponent = 0;
    }
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    int keep = std::min(d + exponent, significant);
    std::string digits;
    if (!mantissa.empty() && keep >= 0) {
        digits = mantissa.substr(0, static_cast<std::size_t>(keep));
        if (static_cast<int>(mantissa.size()) > keep && mantissa[static_cast<std::size_t>(keep)] >= '5') {
            int i = static_cast<int>(digits.size()) - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) exponent = 0;
    std::string text;
    if (v < 0 && !digits.empty()) text += '-';
    for (int k = 1; k <= exponent; ++k) text += k <= static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(k - 1)] : '0';
    text += '.';
    for (int k = 1; k <= d; ++k) {
        const int index = exponent + k;
        text += (index >= 1 && index <= static_cast<int>(digits.size())) ? digits[static_cast<std::size_t>(index - 1)] : '0';
    }
    if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

void checkFields(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return;
    double v = 0.0;
    std::memcpy(&v, data, sizeof v);
    const int w = 1 + data[8] % 24;
    const int d = data[9] % w;
    for (const bool single : {false, true}) {
        const double value = single ? static_cast<double>(static_cast<float>(v)) : v;
        std::string out(static_cast<std::size_t>(w), '?');
        recio::formatFixed(out, d, value, single ? recio::singleDigits : recio::doubleDigits);
        const std::string expected = referenceFixed(value, w, d, single ? 7 : 16);
        if (out != expected) {
            std::fprintf(stderr, "formatFixed(%.17g, f%d.%d) = [%s], expected [%s]\n", value, w, d, out.c_str(),
                         expected.c_str());
            std::abort();
        }
    }
    // Every field read must be refused or give a number; never crash.
    const std::string_view field(reinterpret_cast<const char*>(data) + 10, size - 10);
    double dv = 0.0;
    float fv = 0.0F;
    std::int16_t iv = 0;
    (void)recio::parseReal(field.substr(0, 132), 6, dv);
    (void)recio::parseReal(field.substr(0, 132), 6, fv);
    (void)recio::parseInteger(field.substr(0, 132), iv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::Scratch scratch;
    checkFields(data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // As console input.
    std::string console = fuzzsupport::runWithConsole(bytes, [] {
        recio::openUnit(2, "echo.txt", recio::OpenMode::createOrReplace);
        readEveryFormat(recio::consoleUnit);
    });
    fuzzsupport::checkPrintable(console);
    fuzzsupport::checkPrintable(scratch.dir.readFile("echo.txt"));

    // As a data file.
    scratch.dir.writeFile("in.txt", bytes);
    console = fuzzsupport::runWithConsole("", [] {
        recio::openUnit(1, "in.txt", recio::OpenMode::mustExist);
        recio::openUnit(2, "echo.txt", recio::OpenMode::createOrReplace);
        readEveryFormat(1);
    });
    fuzzsupport::checkPrintable(console);
    fuzzsupport::checkPrintable(scratch.dir.readFile("echo.txt"));
    return 0;
}
