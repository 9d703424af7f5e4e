/*
 * Builds, byte for byte, the text a run is expected to print, and compares a real report with it.
 * Screen messages end in LF, while the data set reports use CR LF, the only line end that
 * splitting recognises. An expected result comes from a known ellipsoid: the result block is cut
 * out of the real report, the signs of its printed axes are read, and the known values are turned
 * to those signs and formatted. The comparison then works line by line and allows a rounding step
 * only inside result blocks. Several functions rely on the exact line and column layout of the
 * result block, so a change to that layout has to be carried through to them.
 */
#include "sectfit/tests/expected_output.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <span>
#include <stdexcept>

#include "recio/fields.hpp"

namespace sectfit::expected {

namespace {

// A list-directed integer: right-justified in 13 columns.
std::string listed(int value) {
    std::string text(13, ' ');
    recio::formatInteger(std::span<char>(text), value);
    return text;
}

std::string integer(int value, std::size_t width) {
    std::string text(width, ' ');
    recio::formatInteger(std::span<char>(text), value);
    return text;
}

std::string fixed(double value, std::size_t width, int decimals) {
    std::string text(width, ' ');
    recio::formatFixed(std::span<char>(text), decimals, value, recio::doubleDigits);
    return text;
}

// An angle in (-180, 180].
double azimuth(double degrees) {
    // fmod keeps the sign of its argument and leaves a magnitude below 360, so one correction is
    // enough: 210 becomes -150, and -180 becomes 180.
    double a = std::fmod(degrees, 360.0);
    if (a > 180.0) a -= 360.0;
    if (a <= -180.0) a += 360.0;
    return a;
}

constexpr std::string_view crlf = "\r\n";

}  // namespace

std::string opening(int times) {
    std::string text(title);
    for (int i = 0; i < times; ++i) text += question;
    return text;
}

std::string setCountLine(int setCount) {
    return "  The data file contains " + listed(setCount) + " sets of data\n";
}

std::string beginsLine(int k) { return " Analysis of data set " + listed(k) + " begins\n"; }

std::string failure(std::string_view className, std::string_view file, int code, int classNumber) {
    char status[8];
    // The format brings its own leading blank, so two blanks follow "Status": class number 26
    // prints as "Status  001A".
    std::snprintf(status, sizeof status, " %04X", static_cast<unsigned>(classNumber));
    return "\n? Error: " + std::string(className) + " error in file " + std::string(file) + "\n  Error Code" +
           integer(code, 5) + ", Status " + status + "\n";
}

// The first line holds a single blank, so the data set number starts a CR LF line of its own
// whatever was printed before; resultBlockOf compares that whole line.
std::string heading(int k) {
    return std::string(" ") + std::string(crlf) + "   DATA SET Number " + listed(k) + std::string(crlf) +
           std::string(crlf) +
           "  side    Dip      direction     e Ratio      error      Rake          error" + std::string(crlf);
}

std::string echo(int i, const core::example::Section& s) {
    return integer(i, 4) + core::example::sectionRecord(s) + std::string(crlf);
}

std::string echoes(const std::vector<core::example::Section>& sections) {
    std::string text;
    for (std::size_t i = 0; i < sections.size(); ++i) text += echo(static_cast<int>(i + 1), sections[i]);
    return text;
}

// Yields 15 lines: two empty, two of column titles, three axis rows, then eight for the angles.
// The error arrays are ordered length 1, length 2, strike, dip, rake, hence the indices 2 to 4
// below.
std::string resultBlock(const Result& r) {
    std::string text = std::string(crlf) + std::string(crlf) +
                       "  axis  length     +error    -error                   direction cosines" +
                       std::string(crlf) + std::string(41, ' ') + "east     north   vertical" + std::string(crlf);
    for (int axis = 1; axis <= 3; ++axis) {
        const auto a = static_cast<std::size_t>(axis - 1);
        const bool ranged = axis < 3;  // axis 3 is the unit and has no range
        // Columns 0-4 hold the axis number and three fields of 10 follow, so the cosines start at
        // columns 35, 45 and 55, where signsShown reads them.
        text += integer(axis, 5) + fixed(r.length[a], 10, 5) + fixed(ranged ? r.errorPlus[a] : 0.0, 10, 5) +
                fixed(ranged ? r.errorMinus[a] : 0.0, 10, 5);
        for (const double c : r.cosine[a]) text += fixed(c, 10, 5);
        text += crlf;
    }
    text += std::string(" ") + std::string(crlf) + std::string(47, ' ') + "Error Range (+,-)" + std::string(crlf);
    text += " Strike (principle plane) = " + fixed(r.strike, 9, 4) + " degrees (" + fixed(r.errorPlus[2], 9, 4) +
            " , " + fixed(r.errorMinus[2], 9, 4) + "  )" + std::string(crlf);
    text += " or Dip Direction " + fixed(r.strike - 90.0, 11, 5) + " degrees" + std::string(crlf);
    text += std::string(crlf) + " Dip (principle plane) =    " + fixed(r.dip, 9, 4) + " degrees (" +
            fixed(r.errorPlus[3], 9, 4) + " , " + fixed(r.errorMinus[3], 9, 4) + "  )" + std::string(crlf);
    text += std::string(crlf) + " Rake (long axis) =         " + fixed(r.rake, 9, 4) + " degrees (" +
            fixed(r.errorPlus[4], 9, 4) + " , " + fixed(r.errorMinus[4], 9, 4) + "  )" + std::string(crlf);
    return text;
}

// Lengths are scaled to the short axis, and each sign turns one row of cosines. The sign of the
// middle axis affects nothing else. The error ranges are not assigned here, although resultBlock
// prints them.
Result knownResult(const core::example::EllipsoidByStrike& e, const std::array<int, 3>& signs) {
    const core::example::AxisVectors axes = core::example::axisVectors(e);
    Result r;
    r.length = {e.longAxis / e.shortAxis, e.midAxis / e.shortAxis, 1.0};
    const std::array<const core::example::Vector*, 3> vectors{&axes.longAxis, &axes.midAxis, &axes.pole};
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t c = 0; c < 3; ++c) r.cosine[k][c] = signs[k] * (*vectors[k])[c];
    }
    // A downward pole describes the same plane as (strike + 180, 180 - dip);
    // reversing the pole or the long axis turns a rake r into 180 - r.
    const bool poleUp = signs[2] > 0;
    // With strike 30, dip 40, rake 25 and only the pole reversed, the result is strike -150, dip
    // 140, rake 155. If the long axis is reversed too, the two effects on the rake cancel and it
    // stays 25.
    r.strike = azimuth(poleUp ? e.strike : e.strike + 180.0);
    r.dip = poleUp ? e.dip : 180.0 - e.dip;
    r.rake = signs[0] * signs[2] > 0 ? e.rake : 180.0 - e.rake;
    return r;
}

// The sign of an axis is that of the dot product of its printed cosines with the known vector.
// Missing or unreadable fields add nothing, and a sum of 0 counts as +1.
std::array<int, 3> signsShown(const core::example::EllipsoidByStrike& e, std::string_view block) {
    const std::vector<std::string> rows = lines(block);
    const core::example::AxisVectors axes = core::example::axisVectors(e);
    const std::array<const core::example::Vector*, 3> vectors{&axes.longAxis, &axes.midAxis, &axes.pole};
    std::array<int, 3> signs{1, 1, 1};
    for (std::size_t k = 0; k < 3 && 4 + k < rows.size(); ++k) {
        const std::string& row = rows[4 + k];
        double along = 0.0;
        for (std::size_t c = 0; c < 3; ++c) {
            if (row.size() < 45 + 10 * c) break;
            try {
                along += std::stod(row.substr(35 + 10 * c, 10)) * (*vectors[k])[c];
            } catch (const std::exception&) {
                // asterisks: the row cannot be read; the comparison shows it
            }
        }
        signs[k] = along < 0.0 ? -1 : 1;
    }
    return signs;
}

std::string dataSetReport(int k, const std::vector<core::example::Section>& sections, const std::string& block) {
    return heading(k) + echoes(sections) + block;
}

std::string resultBlockOf(std::string_view report, int k, int sectionCount) {
    const std::vector<std::string> all = lines(report);
    const std::string headingLine = "   DATA SET Number " + listed(k);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] != headingLine) continue;
        // After the heading line come an empty line, the column titles and one line per section;
        // the block begins behind them.
        const std::size_t first = i + 3 + static_cast<std::size_t>(sectionCount);
        std::string block;
        for (std::size_t j = first; j < first + 15 && j < all.size(); ++j) block += all[j] + std::string(crlf);
        return block;
    }
    // An empty string means that no heading for data set k was found; a report that ends early
    // gives a shorter block instead.
    return {};
}

namespace {

struct Token {
    // Column just past the last character. Numbers are right-justified, so this stays put when a
    // digit or minus sign is gained.
    std::size_t end;
    std::string text;
};

std::vector<Token> tokens(const std::string& line) {
    std::vector<Token> result;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < line.size() && line[i] != ' ') ++i;
        result.push_back({i, line.substr(begin, i - begin)});
    }
    return result;
}

// A printed fixed-point number: optional "-", digits, ".", decimals.
bool isNumber(const std::string& text, std::size_t& decimals) {
    // "-12.345" gives 3 decimals. Integers, asterisks and a number touching a bracket are
    // rejected, so closeEnough demands that they match exactly.
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || i == point || (i == 0 && c == '-'))) return false;
    }
    decimals = text.size() - point - 1;
    return true;
}

// Equal, or the same layout with numbers one unit of the last decimal apart.
bool closeEnough(const std::string& actual, const std::string& wanted) {
    if (actual == wanted) return true;
    if (actual.size() != wanted.size()) return false;
    const std::vector<Token> a = tokens(actual);
    const std::vector<Token> w = tokens(wanted);
    if (a.size() != w.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only the end columns must agree: "9.9999" and "10.0000" ending in the same column are
        // still compared as numbers.
        if (a[i].end != w[i].end) return false;
        if (a[i].text == w[i].text) continue;
        std::size_t decimals = 0;
        std::size_t actualDecimals = 0;
        if (!isNumber(w[i].text, decimals) || !isNumber(a[i].text, actualDecimals) || decimals != actualDecimals) {
            return false;
        }
        // With 4 decimals, 0.1235 passes against 0.1234 and 0.1236 does not. The factor 1.01
        // absorbs the binary rounding of a difference of exactly one unit.
        const double unit = std::pow(10.0, -static_cast<double>(decimals));
        if (std::fabs(std::stod(a[i].text) - std::stod(w[i].text)) > 1.01 * unit) return false;
    }
    return true;
}

}  // namespace

bool sameWithinLastDecimal(const std::string& actual, const std::string& wanted) {
    return closeEnough(actual, wanted);
}

std::string reportDifferences(std::string_view actual, std::string_view wanted) {
    const std::vector<std::string> a = lines(actual);
    const std::vector<std::string> w = lines(wanted);
    std::string differences;
    std::size_t blockLinesLeft = 0;  // lines of a result block still to come
    for (std::size_t i = 0; i < std::max(a.size(), w.size()); ++i) {
        const std::string none = "(no line)";
        const std::string& actualLine = i < a.size() ? a[i] : none;
        const std::string& wantedLine = i < w.size() ? w[i] : none;
        // Read before the counter is set below, so the title line itself is compared exactly. The
        // 12 lines after it, counted from the wanted text, get the tolerance.
        const bool inBlock = blockLinesLeft > 0;
        if (blockLinesLeft > 0) --blockLinesLeft;
        if (wantedLine.rfind("  axis  length", 0) == 0) blockLinesLeft = 12;
        if (inBlock ? closeEnough(actualLine, wantedLine) : actualLine == wantedLine) continue;
        differences += "line " + std::to_string(i + 1) + ":\n  actual: [" + actualLine + "]\n  wanted: [" +
                       wantedLine + "]\n";
    }
    // lines() gives the same result with or without a final CR LF, so that difference has to be
    // tested separately.
    if (actual.ends_with(crlf) != wanted.ends_with(crlf)) differences += "the last line end differs\n";
    return differences;
}

// An empty text gives no lines, and an empty line between two CR LF is kept. A lone LF does not
// split: it stays inside its line.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos) {
            result.emplace_back(text);
            break;
        }
        result.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return result;
}

}  // namespace sectfit::expected
