#include "strain/model/input.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "recio/fields.hpp"
#include "recio/units.hpp"

namespace strain {

namespace {

constexpr std::size_t valueCount = 6;

// The six values of a section, as messages name them and as CSV headers do.
constexpr std::array<std::string_view, valueCount> valueNames = {"dip",  "dip direction", "ratio",
                                                               "ratio error", "rake", "rake error"};
constexpr std::array<std::string_view, valueCount> csvColumns = {"dip",  "dip_direction", "ratio",
                                                               "ratio_error", "rake", "rake_error"};
constexpr std::string_view csvSetColumn = "set";

double& valueOf(Section& s, std::size_t k) {
    switch (k) {
        case 0: return s.dip;
        case 1: return s.dipDirection;
        case 2: return s.eRatio;
        case 3: return s.ratioError;
        case 4: return s.rake;
        default: return s.rakeError;
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool allBlank(std::string_view s) { return trimmed(s).empty(); }

// A field's text for a message: quoted, with control characters and bytes
// outside ASCII escaped, and cut short when long.
std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 40;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7F || c == '\'' || c == '\\') {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > longest) out += "...";
    out += "'";
    return out;
}

// One line of the input, without its line end.
struct Line {
    std::string_view text;
    int number = 0;
};

// Splits bytes into lines at LF; a CR right before the LF belongs to the
// line end. The sectional data file also ends at a Ctrl-Z, as the record
// I/O reads it.
class Lines {
public:
    Lines(std::string_view bytes, bool endAtMark) : bytes_(bytes) {
        if (endAtMark) {
            bytes_ = bytes_.substr(0, bytes_.find(recio::endOfFileMark));
        }
    }

    std::optional<Line> next() {
        if (position_ >= bytes_.size()) return std::nullopt;
        const std::size_t end = bytes_.find('\n', position_);
        std::string_view text = bytes_.substr(position_, end == std::string_view::npos ? end : end - position_);
        position_ = end == std::string_view::npos ? bytes_.size() : end + 1;
        if (end != std::string_view::npos && !text.empty() && text.back() == '\r') text.remove_suffix(1);
        return Line{text, ++number_};
    }

    // The number of the last line handed out.
    [[nodiscard]] int lastNumber() const { return number_; }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
    int number_ = 0;
};

class Reporter {
public:
    explicit Reporter(std::string_view file, ReadResult& result) : file_(file), result_(result) {}

    void warning(int line, std::string what) { add(line, Severity::warning, std::move(what)); }
    void error(int line, std::string what) { add(line, Severity::error, std::move(what)); }
    // An error that makes the data set unfit for analysis; `reason`, when
    // given, is how the data set's result says it.
    void refuse(InputDataSet& set, int line, std::string what, std::string reason = {}) {
        if (set.readError.empty()) set.readError = reason.empty() ? what : std::move(reason);
        error(line, std::move(what));
    }

private:
    void add(int line, Severity severity, std::string what) {
        result_.problems.push_back(Problem{std::string(file_), line, severity, std::move(what)});
    }

    std::string_view file_;
    ReadResult& result_;
};

// The checks both readers make of a section's values.
void checkValues(const Section& s, int line, Reporter& report, InputDataSet& set) {
    if (s.eRatio == 0.0) {
        report.refuse(set, line, "ratio 0: the section has no ellipse; long axis over short axis expected");
    } else if (s.eRatio < 1.0) {
        report.warning(line, fmt::format("ratio {} is below 1: long axis over short axis expected", s.eRatio));
    }
    if (s.dip < 0.0 || s.dip > 90.0) {
        report.warning(line, fmt::format("dip {} is outside 0-90", s.dip));
    }
    if (s.ratioError < 0.0) {
        report.warning(line, fmt::format("ratio error {} is below 0: an error of 0 or more expected", s.ratioError));
    }
    if (s.rakeError < 0.0) {
        report.warning(line, fmt::format("rake error {} is below 0: an error of 0 or more expected", s.rakeError));
    }
}

void checkSectionCount(InputDataSet& set, std::string_view name, std::size_t count, Reporter& report) {
    if (count >= static_cast<std::size_t>(minSections)) {
        return;
    }
    const std::string reason =
        fmt::format("{} section{}: at least {} expected", count, count == 1 ? "" : "s", minSections);
    report.refuse(set, set.line, fmt::format("{} has {}", name, reason), reason);
}

// ---------------------------------------------------------------------------
// The sectional data file.

bool tooLong(const Line& line) { return line.text.size() > recio::maxInputRecordLength; }

std::string tooLongMessage(const Line& line) {
    return fmt::format("a line of {} characters: at most {} expected", line.text.size(),
                       recio::maxInputRecordLength);
}

// A count record: "(i3)". `what` names the count in messages. Reports and
// returns nothing when the record is not a count.
std::optional<int> readCountRecord(const Line& line, std::string_view what, Reporter& report) {
    if (tooLong(line)) {
        report.error(line.number, tooLongMessage(line));
        return std::nullopt;
    }
    const recio::InputField field = recio::takeNumericField(line.text, 0, 3);
    std::int16_t count = 0;
    if (recio::parseInteger(field.text, count) != recio::FieldResult::ok) {
        report.error(line.number, fmt::format("{} {} is not a whole number: a count expected in columns 1-3", what,
                                              quoted(field.text)));
        return std::nullopt;
    }
    if (!allBlank(line.text.substr(std::min(field.next, line.text.size())))) {
        report.error(line.number,
                     fmt::format("{} expected in columns 1-3, found a longer record: the counts do not match the "
                                 "lines that follow",
                                 what));
        return std::nullopt;
    }
    return count;
}

// A record that holds nothing but a whole number of at most three
// characters: a count, where a section was expected.
bool looksLikeCount(const Line& line) {
    std::string_view text = line.text;
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::int16_t count = 0;
    return !allBlank(text) && text.size() <= 3 && recio::parseInteger(text, count) == recio::FieldResult::ok;
}

// A section record: " (6f12.6)". Nothing when a value cannot be read.
std::optional<Section> readSectionRecord(const Line& line, Reporter& report, InputDataSet& set) {
    Section s;
    bool sound = true;
    std::size_t position = 0;
    std::size_t present = 0;
    for (std::size_t k = 0; k < valueCount; ++k) {
        if (position < line.text.size()) ++present;
        const recio::InputField field = recio::takeNumericField(line.text, position, 12);
        position = field.next;
        double& value = valueOf(s, k);
        if (recio::parseReal(field.text, 6, value) != recio::FieldResult::ok) {
            report.refuse(set, line.number,
                          fmt::format("{} {} is not a number: a decimal number expected", valueNames[k],
                                      quoted(trimmed(field.text))));
            sound = false;
            continue;
        }
        if (!std::isfinite(value)) {
            report.refuse(set, line.number,
                          fmt::format("{} {} is too large", valueNames[k], quoted(trimmed(field.text))));
            sound = false;
            continue;
        }
        if (!allBlank(field.text) && field.text.find('.') == std::string_view::npos) {
            report.warning(line.number,
                           fmt::format("{} {} has no decimal point: it reads as {} (six implied decimals)",
                                       valueNames[k], quoted(trimmed(field.text)), value));
        }
    }
    if (present < valueCount) {
        report.warning(line.number, fmt::format("{} of the {} values of a section: the missing ones read as 0",
                                                present, valueCount));
    }
    if (!sound) return std::nullopt;
    return s;
}

std::string dataSetName(int set) { return fmt::format("data set {}", set); }

}  // namespace

std::string problemMessage(const Problem& problem) {
    if (problem.line == 0) {
        return fmt::format("strain: {}: {}", problem.file, problem.what);
    }
    return fmt::format("strain: {}:{}: {}", problem.file, problem.line, problem.what);
}

ReadResult readSectionalData(std::string_view file, std::string_view bytes) {
    ReadResult result;
    Reporter report(file, result);
    Lines lines(bytes, true);

    const std::optional<Line> first = lines.next();
    if (!first) {
        report.error(0, "the file is empty: a set count expected");
        return result;
    }
    const std::optional<int> setCount = readCountRecord(*first, "the set count", report);
    if (!setCount) return result;
    if (*setCount < 0) {
        report.error(first->number, fmt::format("the set count is {}: a count of 0 or more expected", *setCount));
        return result;
    }
    if (*setCount == 0) {
        report.warning(first->number, "the set count is 0: the file holds no data set");
    }

    for (int k = 1; k <= *setCount; ++k) {
        const std::optional<Line> countLine = lines.next();
        if (!countLine) {
            report.error(lines.lastNumber(), fmt::format("the file ends after data set {} of the {} announced at line 1",
                                                         k - 1, *setCount));
            return result;
        }
        const std::optional<int> sectionCount =
            readCountRecord(*countLine, fmt::format("the section count of data set {}", k), report);
        if (!sectionCount) return result;

        InputDataSet set;
        set.file = std::string(file);
        set.set = k;
        set.line = countLine->number;
        const auto announced = static_cast<std::size_t>(std::max(*sectionCount, 0));
        checkSectionCount(set, dataSetName(k), announced, report);
        for (std::size_t i = 1; i <= announced; ++i) {
            const std::optional<Line> line = lines.next();
            if (!line) {
                report.refuse(set, lines.lastNumber(),
                              fmt::format("the file ends after section {} of the {} announced at line {}", i - 1,
                                          announced, set.line));
                result.dataSets.push_back(std::move(set));
                return result;
            }
            if (looksLikeCount(*line)) {
                report.refuse(set, line->number,
                              fmt::format("a count where section {} of the {} announced at line {} was expected: "
                                          "the counts do not match the lines that follow",
                                          i, announced, set.line));
                result.dataSets.push_back(std::move(set));
                return result;
            }
            std::optional<Section> s;
            if (tooLong(*line)) {
                report.refuse(set, line->number, tooLongMessage(*line));
            } else if ((s = readSectionRecord(*line, report, set))) {
                checkValues(*s, line->number, report, set);
            }
            set.sections.push_back(s.value_or(Section{}));
            set.sectionLines.push_back(line->number);
        }
        result.dataSets.push_back(std::move(set));
    }

    if (const std::optional<Line> extra = lines.next()) {
        int count = 1;
        while (lines.next()) ++count;
        report.warning(extra->number,
                       fmt::format("{} line{} after the last of the {} data sets announced at line 1: not read", count,
                                   count == 1 ? "" : "s", *setCount));
    }
    return result;
}

// ---------------------------------------------------------------------------
// CSV.

namespace {

// The fields of a CSV row; a field may be quoted ("a ""b"", c"). Returns
// nothing for an unterminated quote.
std::optional<std::vector<std::string>> splitCsv(std::string_view row) {
    std::vector<std::string> fields(1);
    bool inQuotes = false;
    bool wasQuoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        std::string& field = fields.back();
        if (inQuotes) {
            if (c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == ',') {
            fields.emplace_back();
            wasQuoted = false;
        } else if (c == '"' && !wasQuoted && allBlank(field)) {
            field.clear();
            inQuotes = true;
            wasQuoted = true;
        } else {
            field += c;
        }
    }
    if (inQuotes) return std::nullopt;
    return fields;
}

std::string lowercase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// A plain decimal number in the C locale: optional sign, digits with an
// optional decimal point, optional exponent. Nothing else.
std::optional<double> parseDecimal(std::string_view text) {
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) != 0 || text.front() == '.' ||
                          (text.front() == '-' && !plus))) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                              std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

struct CsvHeader {
    std::array<std::size_t, valueCount> column{};
    std::optional<std::size_t> setColumn;
    std::size_t fieldCount = 0;
};

std::optional<CsvHeader> readCsvHeader(const Line& line, Reporter& report) {
    const auto fields = splitCsv(line.text);
    if (!fields) {
        report.error(line.number, "the header has an unterminated quote");
        return std::nullopt;
    }
    CsvHeader header;
    header.fieldCount = fields->size();
    std::array<bool, valueCount> seen{};
    bool sound = true;
    for (std::size_t c = 0; c < fields->size(); ++c) {
        const std::string name = lowercase(trimmed((*fields)[c]));
        const auto known = std::find(csvColumns.begin(), csvColumns.end(), name);
        if (known != csvColumns.end()) {
            const auto k = static_cast<std::size_t>(known - csvColumns.begin());
            if (seen[k]) {
                report.error(line.number, fmt::format("the column {} appears twice", name));
                sound = false;
            }
            seen[k] = true;
            header.column[k] = c;
        } else if (name == csvSetColumn) {
            if (header.setColumn) {
                report.error(line.number, "the column set appears twice");
                sound = false;
            }
            header.setColumn = c;
        } else {
            report.warning(line.number, fmt::format("the column {} is not known and is ignored", quoted(name)));
        }
    }
    for (std::size_t k = 0; k < valueCount; ++k) {
        if (!seen[k]) {
            report.error(line.number,
                         fmt::format("the header has no column {}: the columns dip, dip_direction, ratio, "
                                     "ratio_error, rake, rake_error (and optionally set) expected",
                                     csvColumns[k]));
            sound = false;
        }
    }
    if (!sound) return std::nullopt;
    return header;
}

bool skipped(const Line& line) {
    const std::string_view t = trimmed(line.text);
    return t.empty() || t.front() == '#';
}

}  // namespace

ReadResult readCsv(std::string_view file, std::string_view bytes) {
    ReadResult result;
    Reporter report(file, result);
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark) bytes.remove_prefix(byteOrderMark.size());
    Lines lines(bytes, false);

    std::optional<Line> headerLine;
    while ((headerLine = lines.next()) && skipped(*headerLine)) {
    }
    if (!headerLine) {
        report.error(0, "the file has no header row: the columns dip, dip_direction, ratio, ratio_error, rake, "
                        "rake_error (and optionally set) expected");
        return result;
    }
    const std::optional<CsvHeader> header = readCsvHeader(*headerLine, report);
    if (!header) return result;

    std::unordered_map<std::string, std::size_t> setIndex;
    const auto dataSetOf = [&](const std::string& label, int line) -> InputDataSet& {
        const auto [it, added] = setIndex.try_emplace(label, result.dataSets.size());
        if (added) {
            InputDataSet set;
            set.file = std::string(file);
            set.set = static_cast<int>(result.dataSets.size()) + 1;
            set.label = label;
            set.line = line;
            result.dataSets.push_back(std::move(set));
        }
        return result.dataSets[it->second];
    };
    // A row whose data set cannot be told spoils every data set of the file.
    std::optional<int> unassigned;

    while (const std::optional<Line> line = lines.next()) {
        if (skipped(*line)) continue;
        const auto fields = splitCsv(line->text);
        if (!fields || fields->size() != header->fieldCount) {
            const std::string what =
                fields ? fmt::format("{} field{} where the header has {}", fields->size(),
                                     fields->size() == 1 ? "" : "s", header->fieldCount)
                       : std::string("an unterminated quote");
            const bool setKnown = !header->setColumn || (fields && *header->setColumn < fields->size());
            if (setKnown) {
                InputDataSet& set =
                    dataSetOf(header->setColumn ? std::string(trimmed((*fields)[*header->setColumn])) : "",
                              line->number);
                report.refuse(set, line->number, what);
            } else {
                report.error(line->number, what);
                if (!unassigned) unassigned = line->number;
            }
            continue;
        }
        InputDataSet& set =
            dataSetOf(header->setColumn ? std::string(trimmed((*fields)[*header->setColumn])) : "", line->number);
        Section s;
        bool sound = true;
        for (std::size_t k = 0; k < valueCount; ++k) {
            const std::string_view text = trimmed((*fields)[header->column[k]]);
            const std::optional<double> value = parseDecimal(text);
            if (!value) {
                report.refuse(set, line->number,
                              text.empty() ? fmt::format("{} is empty: a decimal number expected", csvColumns[k])
                                           : fmt::format("{} {} is not a number: a decimal number expected",
                                                         csvColumns[k], quoted(text)));
                sound = false;
                continue;
            }
            valueOf(s, k) = *value;
        }
        if (sound) checkValues(s, line->number, report, set);
        set.sections.push_back(s);
        set.sectionLines.push_back(line->number);
    }

    if (result.dataSets.empty() && !unassigned) {
        report.warning(headerLine->number, "the file has no section rows after its header");
    }
    for (InputDataSet& set : result.dataSets) {
        const std::string name = header->setColumn ? fmt::format("data set {}", quoted(set.label)) : "the data set";
        checkSectionCount(set, name, set.sections.size(), report);
        if (unassigned && set.readError.empty()) {
            set.readError = fmt::format("line {} cannot be assigned to a data set", *unassigned);
        }
    }
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return result;
}

namespace {

bool endsWithCsv(std::string_view name) {
    return name.size() >= 4 && lowercase(name.substr(name.size() - 4)) == ".csv";
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole of a file, or the reason it cannot be read.
std::optional<std::string> readWhole(std::FILE* f) {
    std::string bytes;
    std::array<char, 65536> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) bytes.append(buffer.data(), n);
    if (std::ferror(f) != 0) return std::nullopt;
    return bytes;
}

}  // namespace

ReadResult readInput(const std::string& file, InputFormat format) {
    std::optional<std::string> bytes;
    int error = 0;
    if (file == "-") {
        bytes = readWhole(stdin);
        error = errno;
    } else {
        const std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
        if (f) {
            bytes = readWhole(f.get());
        }
        error = errno;
    }
    if (!bytes) {
        ReadResult result;
        result.problems.push_back(
            Problem{file, 0, Severity::error, fmt::format("cannot be read: {}", std::strerror(error))});
        return result;
    }
    return readData(file, *bytes, format);
}

ReadResult readData(std::string_view file, std::string_view bytes, InputFormat format) {
    if (format == InputFormat::csv || (format == InputFormat::automatic && endsWithCsv(file))) {
        return readCsv(file, bytes);
    }
    ReadResult result = readSectionalData(file, bytes);
    // A CSV header where the set count should be: CSV on standard input, or
    // in a file not named .csv.
    std::string_view rest = bytes;
    std::string_view first;
    while (!rest.empty() && (allBlank(first) || trimmed(first).front() == '#')) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        first = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    if (format == InputFormat::automatic && !result.problems.empty() && result.problems.front().line == 1 &&
        first.find(',') != std::string_view::npos && lowercase(first).find("dip") != std::string::npos) {
        result.problems.front().what += "; the file reads as CSV: give --input csv";
    }
    return result;
}

}  // namespace strain
