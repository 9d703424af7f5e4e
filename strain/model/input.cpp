#include "strain/model/input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/angles.hpp"
#include "core/work_pool.hpp"
#include "recio/fields.hpp"
#include "recio/units.hpp"
#include "strain/model/printable.hpp"

namespace strain {

namespace {

constexpr std::size_t valueCount = 6;

// The six values of a section, as messages name them and as CSV headers do.
constexpr std::array<std::string_view, valueCount> valueNames = {"dip",  "dip direction", "ratio",
                                                               "ratio error", "rake", "rake error"};
constexpr const std::array<std::string_view, valueCount>& csvColumns = csvValueColumns;
constexpr std::string_view csvColumnList =
    "the columns dip, dip_direction, ratio, ratio_error, rake, rake_error (and optionally set) expected";

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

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

std::string lowercase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// A field's text for a message: quoted, printable, with its own quotes and
// backslashes escaped, and cut short (at a character's end) when long.
std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 40;
    std::size_t kept = 0;
    while (kept < text.size() && kept < longest) {
        const std::optional<CodePoint> c = decodeUtf8(text.substr(kept));
        const std::size_t length = c ? c->length : 1;
        if (kept + length > longest) break;
        kept += length;
    }
    std::string out = "'";
    for (char c : printable(text.substr(0, kept))) {
        if (c == '\'') {
            out += "\\x27";
        } else {
            out += c;
        }
    }
    if (kept < text.size()) out += "...";
    out += "'";
    return out;
}

std::string plural(std::size_t n, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

// ---------------------------------------------------------------------------
// Problems as found, before they are given to their data set or the file.

struct Issue {
    Severity severity = Severity::error;
    std::string what;
    std::string reason;  // how the data set's readError says it, when not `what`
};

Issue warning(std::string what) { return {Severity::warning, std::move(what), {}}; }
Issue error(std::string what, std::string reason = {}) { return {Severity::error, std::move(what), std::move(reason)}; }

constexpr std::size_t noSet = static_cast<std::size_t>(-1);

// Gives problems to their data set or to the file.
class Builder {
public:
    Builder(std::string_view file, ReadResult& result) : file_(file), result_(result) {}

    std::size_t addSet(int number, std::string label, int line) {
        InputDataSet set;
        set.file = std::string(file_);
        set.set = number;
        set.label = std::move(label);
        set.line = line;
        result_.dataSets.push_back(std::move(set));
        return count() - 1;
    }

    // The data sets made so far, those handed on included.
    std::size_t count() const { return handedOn_ + result_.dataSets.size(); }
    std::size_t handedOn() const { return handedOn_; }
    InputDataSet& dataSet(std::size_t set) { return result_.dataSets[set - handedOn_]; }

    // The first `n` data sets held, now complete, with their problems in
    // line order; the indices of the others stay as they were.
    std::vector<InputDataSet> handOn(std::size_t n) {
        std::vector<InputDataSet>& sets = result_.dataSets;
        std::vector<InputDataSet> done(std::make_move_iterator(sets.begin()),
                                       std::make_move_iterator(sets.begin() + static_cast<std::ptrdiff_t>(n)));
        sets.erase(sets.begin(), sets.begin() + static_cast<std::ptrdiff_t>(n));
        handedOn_ += n;
        for (InputDataSet& s : done) s.problems = inLineOrder(std::move(s.problems));
        return done;
    }

    void add(std::size_t set, int line, Issue issue) {
        Problem problem{std::string(file_), line, issue.severity, std::move(issue.what)};
        if (set != noSet) problem.set = dataSet(set).set;
        if (set == noSet) {
            result_.problems.push_back(std::move(problem));
            return;
        }
        InputDataSet& s = dataSet(set);
        if (issue.severity == Severity::error && s.readError.empty()) {
            s.readError = issue.reason.empty() ? problem.what : std::move(issue.reason);
        }
        s.problems.push_back(std::move(problem));
    }

    // A problem after which the rest of the file is not read.
    void stop(std::size_t set, int line, std::string what) {
        if (result_.readError.empty()) result_.readError = what;
        add(set, line, error(std::move(what)));
    }

    // Every data set's problems, and the file's, in line order.
    void finish() {
        result_.problems = inLineOrder(std::move(result_.problems));
        for (InputDataSet& s : result_.dataSets) s.problems = inLineOrder(std::move(s.problems));
    }

    ReadResult& result() { return result_; }
    const ReadResult& result() const { return result_; }

private:
    std::string_view file_;
    ReadResult& result_;
    std::size_t handedOn_ = 0;
};

// ---------------------------------------------------------------------------
// The stream: blocks of bytes handed to a consumer, which takes the complete
// lines at their start and leaves the rest for the next block.

constexpr std::size_t stopReading = static_cast<std::size_t>(-1);

class Consumer {
public:
    virtual ~Consumer() = default;
    // Takes what it can from the start of `bytes` and returns how many bytes
    // it took (0 when it needs more before it can take any), or stopReading.
    // With atEnd, `bytes` is all that is left and it takes everything.
    virtual std::size_t consume(std::string_view bytes, bool atEnd) = 0;
};

// The bytes of a source handed to a consumer one block at a time.
class Pump {
public:
    Pump(ByteSource& source, std::size_t blockBytes) : source_(source), blockBytes_(std::max<std::size_t>(blockBytes, 1)) {}

    // Hands the consumer the next block; false once it has taken the last.
    bool step(Consumer& consumer) {
        if (ended_) return false;
        const std::size_t wanted = size_ + blockBytes_;
        if (capacity_ < wanted) {
            const std::size_t grown = std::max(wanted, capacity_ * 2);
            std::unique_ptr<char[]> larger(new char[grown]);
            if (size_ > 0) std::memcpy(larger.get(), buffer_.get(), size_);
            buffer_ = std::move(larger);
            capacity_ = grown;
        }
        while (!atEnd_ && size_ < wanted) {
            const std::size_t n = source_.read(std::span<char>(buffer_.get() + size_, wanted - size_));
            size_ += n;
            atEnd_ = n == 0;
        }
        const std::size_t used = consumer.consume(std::string_view(buffer_.get(), size_), atEnd_);
        if (used == stopReading || atEnd_) {
            ended_ = true;
            return false;
        }
        std::memmove(buffer_.get(), buffer_.get() + used, size_ - used);
        size_ -= used;
        return true;
    }

private:
    ByteSource& source_;
    std::size_t blockBytes_;
    // Not initialised: a small file touches only the first pages of a block.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    bool atEnd_ = false;
    bool ended_ = false;
};

void pump(ByteSource& source, std::size_t blockBytes, Consumer& consumer) {
    Pump p(source, blockBytes);
    while (p.step(consumer)) {
    }
}

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read(std::span<char> buffer) override {
        const std::size_t n = std::min(buffer.size(), bytes_.size());
        std::memcpy(buffer.data(), bytes_.data(), n);
        bytes_.remove_prefix(n);
        return n;
    }

private:
    std::string_view bytes_;
};

class DescriptorSource : public ByteSource {
public:
    explicit DescriptorSource(int descriptor) : descriptor_(descriptor) {}
    std::size_t read(std::span<char> buffer) override {
        for (;;) {
            const ssize_t n = ::read(descriptor_, buffer.data(), buffer.size());
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw ReadFailure{errno};
        }
    }

private:
    int descriptor_;
};

// The line that begins at `position`: its text without the line end and
// where the next one begins. Nothing when its end is not in `bytes` yet
// (a CR at the very end may be the start of CR LF).
struct LineSpan {
    std::string_view text;
    std::size_t next = 0;
};

std::size_t lineEndAt(std::string_view bytes, std::size_t position) {
    const char* const from = bytes.data() + position;
    const std::size_t length = bytes.size() - position;
    const void* lf = std::memchr(from, '\n', length);
    const std::size_t beforeLf = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : length;
    const void* cr = std::memchr(from, '\r', beforeLf);
    if (cr) return position + static_cast<std::size_t>(static_cast<const char*>(cr) - from);
    return lf ? position + beforeLf : std::string_view::npos;
}

std::optional<LineSpan> lineAt(std::string_view bytes, std::size_t position, bool atEnd) {
    const std::size_t end = lineEndAt(bytes, position);
    if (end == std::string_view::npos) {
        if (!atEnd || position >= bytes.size()) return std::nullopt;
        return LineSpan{bytes.substr(position), bytes.size()};
    }
    if (bytes[end] == '\r' && end + 1 == bytes.size() && !atEnd) return std::nullopt;
    const std::size_t next = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2 : end + 1;
    return LineSpan{bytes.substr(position, end - position), next};
}

std::string tooLongMessage() {
    return fmt::format("line longer than {} bytes: the rest of the file is not read", maxLineBytes);
}

// Whether the first bytes are UTF-16: its byte-order mark, or ASCII
// characters each with a zero byte.
bool looksUtf16(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
    if (bytes.size() < 4) return false;
    const auto isAscii = [](char c) { return c != 0 && static_cast<unsigned char>(c) < 0x80; };
    return (isAscii(bytes[0]) && bytes[1] == 0 && isAscii(bytes[2]) && bytes[3] == 0) ||
           (bytes[0] == 0 && isAscii(bytes[1]) && bytes[2] == 0 && isAscii(bytes[3]));
}

constexpr std::string_view utf16Message = "the file is UTF-16 text, which is not read: save it as UTF-8";

// Parses items on the pool (or here) into outcomes, in pieces of several
// items each.
template <class Item, class Outcome, class Parse>
void parseAll(const std::vector<Item>& items, std::vector<Outcome>& outcomes, core::WorkPool* pool, Parse parse) {
    outcomes.clear();
    outcomes.resize(items.size());
    const std::size_t workers = pool ? pool->size() : 1;
    if (workers <= 1 || items.size() <= 1) {
        for (std::size_t i = 0; i < items.size(); ++i) outcomes[i] = parse(items[i]);
        return;
    }
    const std::size_t grain = std::clamp<std::size_t>(items.size() / (4 * workers), 1, 512);
    const std::size_t pieces = (items.size() + grain - 1) / grain;
    pool->forEach(pieces, [&](std::size_t piece, std::size_t) {
        const std::size_t end = std::min(items.size(), (piece + 1) * grain);
        for (std::size_t i = piece * grain; i < end; ++i) outcomes[i] = parse(items[i]);
    });
}

// The checks both readers make of a section's values; a dip direction
// outside [0, 360) and a rake outside [0, 180) are reduced into them.
void checkValues(Section& s, std::vector<Issue>& issues) {
    if (s.eRatio == 0.0) {
        issues.push_back(error("ratio 0: the section has no ellipse; long axis over short axis expected"));
    } else if (s.eRatio < 1.0) {
        issues.push_back(warning(fmt::format("ratio {} is below 1: long axis over short axis expected", s.eRatio)));
    }
    if (s.dip < 0.0 || s.dip > 90.0) {
        issues.push_back(warning(fmt::format("dip {} is outside 0-90", s.dip)));
    }
    if (!(s.dipDirection >= 0.0 && s.dipDirection < 360.0)) {
        const double reduced = core::wrap360(s.dipDirection);
        issues.push_back(warning(fmt::format("dip direction {} is outside 0-360: read as {}", s.dipDirection, reduced)));
        s.dipDirection = reduced;
    }
    if (!(s.rake >= 0.0 && s.rake < 180.0)) {
        const double reduced = core::wrap180(s.rake);
        issues.push_back(
            warning(fmt::format("rake {} is outside 0-180: read as {}, the same line", s.rake, reduced)));
        s.rake = reduced;
    }
    if (s.ratioError < 0.0) {
        issues.push_back(warning(fmt::format("ratio error {} is below 0: an error of 0 or more expected", s.ratioError)));
    }
    if (s.rakeError < 0.0) {
        issues.push_back(warning(fmt::format("rake error {} is below 0: an error of 0 or more expected", s.rakeError)));
    }
}

// The problem of a data set of `count` sections, if it has one; `name`
// names the data set in the message.
std::optional<Issue> sectionCountIssue(std::string_view name, long count) {
    if (count >= minSections) {
        return std::nullopt;
    }
    const std::string reason =
        fmt::format("{} section{}: at least {} expected", count, count == 1 ? "" : "s", minSections);
    return error(fmt::format("{} has {}", name, reason), reason);
}

// ---------------------------------------------------------------------------
// The sectional data file.

bool recordTooLong(std::string_view line) { return line.size() > recio::maxInputRecordLength; }

std::string recordTooLongMessage(std::string_view line) {
    return fmt::format("a line of {} characters: at most {} expected", line.size(), recio::maxInputRecordLength);
}

// A count record: "(i3)". `what` names the count in messages.
std::optional<int> readCountRecord(std::string_view line, std::string_view what, std::string& problem) {
    if (recordTooLong(line)) {
        problem = recordTooLongMessage(line);
        return std::nullopt;
    }
    const recio::InputField field = recio::takeNumericField(line, 0, 3);
    std::int16_t count = 0;
    if (recio::parseInteger(field.text, count) != recio::FieldResult::ok) {
        problem = fmt::format("{} {} is not a whole number: a count expected in columns 1-3", what, quoted(field.text));
        return std::nullopt;
    }
    if (!allBlank(line.substr(std::min(field.next, line.size())))) {
        problem = fmt::format(
            "{} expected in columns 1-3, found a longer record: the counts do not match the lines that follow", what);
        return std::nullopt;
    }
    return count;
}

// A record that holds nothing but a whole number of at most three
// characters: a count, where a section was expected.
bool looksLikeCount(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::int16_t count = 0;
    return !allBlank(text) && text.size() <= 3 && recio::parseInteger(text, count) == recio::FieldResult::ok;
}

// The field's text as it should be typed: a decimal point after the digits.
std::string withDecimalPoint(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) != 0 || isBlank(text[at]))) ++at;
    while (at > 0 && isBlank(text[at - 1])) --at;
    return fmt::format("{}.{}", text.substr(0, at), text.substr(at));
}

struct ParsedSection {
    Section section;
    std::vector<Issue> issues;
};

// A section record: " (6f12.6)", and the checks of its values.
ParsedSection readSectionRecord(std::string_view line, bool impliedDecimals) {
    ParsedSection out;
    bool sound = true;
    std::size_t position = 0;
    std::size_t present = 0;
    for (std::size_t k = 0; k < valueCount; ++k) {
        if (position < line.size()) ++present;
        const recio::InputField field = recio::takeNumericField(line, position, 12);
        position = field.next;
        double& value = valueOf(out.section, k);
        const std::string_view text = trimmed(field.text);
        if (recio::parseReal(field.text, 6, value) != recio::FieldResult::ok) {
            out.issues.push_back(
                error(fmt::format("{} {} is not a number: a decimal number expected", valueNames[k], quoted(text))));
            sound = false;
        } else if (!std::isfinite(value)) {
            out.issues.push_back(error(fmt::format("{} {} is too large", valueNames[k], quoted(text))));
            sound = false;
        } else if (!impliedDecimals && value != 0.0 && field.text.find('.') == std::string_view::npos) {
            out.issues.push_back(error(
                fmt::format("{} {} has no decimal point, which the file format reads as {}: write {} (or give "
                            "--implied-decimals for a file that means it)",
                            valueNames[k], quoted(text),
                            std::abs(value) >= 1e-6 ? fmt::format("{:f}", value) : fmt::format("{}", value),
                            printable(withDecimalPoint(text))),
                fmt::format("{} {} has no decimal point", valueNames[k], quoted(text))));
            sound = false;
        }
    }
    if (present < valueCount) {
        out.issues.push_back(
            warning(fmt::format("{} of the {} values of a section: the missing ones read as 0", present, valueCount)));
    }
    if (sound) checkValues(out.section, out.issues);
    return out;
}

std::string dataSetName(int set) { return fmt::format("data set {}", set); }

// Whether the first line that is neither blank nor a # comment, within
// `bytes`, reads as a CSV header.
bool startsLikeCsv(std::string_view bytes) {
    for (std::size_t position = 0; position < bytes.size();) {
        const std::optional<LineSpan> line = lineAt(bytes, position, true);
        if (!line) break;
        const std::string_view t = trimmed(line->text);
        if (!t.empty() && t.front() != '#') {
            return t.find_first_of(",;\t") != std::string_view::npos && lowercase(t).find("dip") != std::string::npos;
        }
        position = line->next;
    }
    return false;
}

// The first bytes every reader waits for before it decides on the file as
// a whole (its encoding, its kind): the same, however it is read in blocks.
constexpr std::size_t startBytes = maxLineBytes;

// Whether the bytes from `position` on, which hold no complete line (or
// record), already make one longer than maxLineBytes: one byte more may be
// the CR of a CR LF.
bool runsTooLong(std::string_view bytes, std::size_t position) { return bytes.size() - position > maxLineBytes + 1; }

// How a file begins, once its first startBytes + 2 bytes (or the whole of a
// shorter file) are in: too soon to say, UTF-16 (which is not read), or
// UTF-8 text, after a byte-order mark or straight away.
enum class Opening { tooSoon, utf16, byteOrderMark, text };

Opening openingOf(std::string_view bytes, bool atEnd) {
    if (!atEnd && bytes.size() < startBytes + 2) return Opening::tooSoon;
    if (looksUtf16(bytes)) return Opening::utf16;
    return bytes.starts_with(utf8ByteOrderMark) ? Opening::byteOrderMark : Opening::text;
}

class SectionalReader : public Consumer {
public:
    SectionalReader(std::string_view file, ReadResult& result, const ReadOptions& options, bool hintCsv)
        : builder_(file, result), options_(options), hintCsv_(hintCsv) {}

    std::size_t consume(std::string_view bytes, bool atEnd) override {
        std::size_t position = 0;
        if (stage_ == Stage::start) {
            // The first line, if it is not too long, is complete.
            const Opening opening = openingOf(bytes, atEnd);
            if (opening == Opening::tooSoon) return 0;
            if (opening == Opening::utf16) {
                builder_.stop(noSet, 0, std::string(utf16Message));
                return stopReading;
            }
            if (opening == Opening::byteOrderMark) {
                position = utf8ByteOrderMark.size();
                builder_.add(noSet, 1, warning("a UTF-8 byte-order mark, which sectfit cannot read: skipped"));
            }
            prefix_ = bytes.substr(position, startBytes);
            stage_ = Stage::setCount;
        }
        // The file ends at a Ctrl-Z.
        if (const std::size_t mark = bytes.find(recio::endOfFileMark, position); mark != std::string_view::npos) {
            bytes = bytes.substr(0, mark);
            atEnd = true;
        }
        steps_.clear();
        work_.clear();
        bool stopped = false;
        while (!stopped) {
            const std::optional<LineSpan> line = lineAt(bytes, position, atEnd);
            if (!line) {
                if (!atEnd && runsTooLong(bytes, position)) {
                    step(stage_ == Stage::section ? set_ : noSet, line_ + 1, error(tooLongMessage()), true);
                    stopped = true;
                }
                break;
            }
            if (line->text.size() > maxLineBytes) {
                step(stage_ == Stage::section ? set_ : noSet, line_ + 1, error(tooLongMessage()), true);
                stopped = true;
                break;
            }
            ++line_;
            stopped = !take(line->text);
            position = line->next;
        }
        prefix_ = {};
        // The sections of this block, parsed, then everything in line order.
        parseAll(work_, parsed_, options_.pool,
                 [this](const Work& w) { return readSectionRecord(w.text, options_.impliedDecimals); });
        for (Step& s : steps_) {
            if (s.work == noWork) {
                if (s.stops) {
                    builder_.stop(s.set, s.line, std::move(s.issue.what));
                } else {
                    builder_.add(s.set, s.line, std::move(s.issue));
                }
                continue;
            }
            const Work& w = work_[s.work];
            ParsedSection& p = parsed_[s.work];
            builder_.result().dataSets[w.set].sections[w.section] = p.section;
            for (Issue& issue : p.issues) builder_.add(w.set, w.line, std::move(issue));
        }
        if (stopped || atEnd) {
            if (!stopped) finish();
            builder_.finish();
            return stopReading;
        }
        return position;
    }

private:
    enum class Stage { start, setCount, sectionCount, section, after };
    static constexpr std::size_t noWork = static_cast<std::size_t>(-1);

    struct Step {
        std::size_t set = noSet;
        int line = 0;
        Issue issue;
        bool stops = false;
        std::size_t work = noWork;
    };
    struct Work {
        std::string_view text;
        std::size_t set = 0;
        std::size_t section = 0;
        int line = 0;
    };

    void step(std::size_t set, int line, Issue issue, bool stops = false) {
        steps_.push_back(Step{set, line, std::move(issue), stops, noWork});
    }

    // One line; false when the reading stops at it.
    bool take(std::string_view text) {
        std::string problem;
        switch (stage_) {
            case Stage::start: break;
            case Stage::setCount: {
                const std::optional<int> count = readCountRecord(text, "the set count", problem);
                if (!count) {
                    if (hintCsv_ && startsLikeCsv(prefix_)) problem += "; the file reads as CSV: give --input csv";
                    step(noSet, line_, error(std::move(problem)), true);
                    return false;
                }
                if (*count < 0) {
                    step(noSet, line_,
                         error(fmt::format("the set count is {}: a count of 0 or more expected", *count)), true);
                    return false;
                }
                if (*count == 0) step(noSet, line_, warning("the set count is 0: the file holds no data set"));
                setCount_ = *count;
                nextSet();
                return true;
            }
            case Stage::sectionCount: {
                const std::optional<int> count =
                    readCountRecord(text, fmt::format("the section count of data set {}", setNumber_), problem);
                if (!count) {
                    step(noSet, line_, error(std::move(problem)), true);
                    return false;
                }
                set_ = builder_.addSet(setNumber_, {}, line_);
                setLine_ = line_;
                if (std::optional<Issue> issue = sectionCountIssue(dataSetName(setNumber_), *count)) {
                    step(set_, line_, std::move(*issue));
                }
                announced_ = static_cast<std::size_t>(std::max(*count, 0));
                sections_ = 0;
                if (announced_ == 0) {
                    nextSet();
                } else {
                    stage_ = Stage::section;
                }
                return true;
            }
            case Stage::section: {
                InputDataSet& set = builder_.result().dataSets[set_];
                if (looksLikeCount(text)) {
                    step(set_, line_,
                         error(fmt::format("a count where section {} of the {} announced at line {} was expected: "
                                           "the counts do not match the lines that follow",
                                           sections_ + 1, announced_, setLine_)),
                         true);
                    return false;
                }
                set.sections.emplace_back();
                set.sectionLines.push_back(line_);
                if (recordTooLong(text)) {
                    step(set_, line_, error(recordTooLongMessage(text)));
                } else {
                    steps_.push_back(Step{set_, line_, {}, false, work_.size()});
                    work_.push_back(Work{text, set_, sections_, line_});
                }
                if (++sections_ == announced_) nextSet();
                return true;
            }
            case Stage::after:
                if (extra_ == 0) firstExtra_ = line_;
                ++extra_;
                return true;
        }
        return true;
    }

    void nextSet() {
        ++setNumber_;
        stage_ = setNumber_ <= setCount_ ? Stage::sectionCount : Stage::after;
    }

    void finish() {
        switch (stage_) {
            case Stage::start:
            case Stage::setCount: builder_.stop(noSet, 0, "the file is empty: a set count expected"); break;
            case Stage::sectionCount:
                builder_.stop(noSet, line_,
                              fmt::format("the file ends after data set {} of the {} announced at line 1",
                                          setNumber_ - 1, setCount_));
                break;
            case Stage::section:
                builder_.stop(set_, line_,
                              fmt::format("the file ends after section {} of the {} announced at line {}", sections_,
                                          announced_, setLine_));
                break;
            case Stage::after:
                if (extra_ > 0) {
                    builder_.add(noSet, firstExtra_,
                                 warning(fmt::format("{} after {} announced at line 1: not read",
                                                     plural(extra_, "line", "lines"),
                                                     setCount_ == 1 ? std::string("the 1 data set")
                                                                    : fmt::format("the last of the {} data sets",
                                                                                  setCount_))));
                }
                break;
        }
    }

    Builder builder_;
    const ReadOptions& options_;
    bool hintCsv_;
    Stage stage_ = Stage::start;
    std::string_view prefix_;  // the start of the file, while its first block is read
    int line_ = 0;             // the last line taken
    int setCount_ = 0;
    int setNumber_ = 0;        // of the data set being read, from 1
    std::size_t set_ = noSet;  // its index
    int setLine_ = 0;
    std::size_t announced_ = 0;
    std::size_t sections_ = 0;  // its sections taken
    std::size_t extra_ = 0;     // lines after the last data set
    int firstExtra_ = 0;
    std::vector<Step> steps_;
    std::vector<Work> work_;
    std::vector<ParsedSection> parsed_;
};

// ---------------------------------------------------------------------------
// CSV.

// How a CSV record ends, from where it begins.
struct RecordSpan {
    enum class End { complete, incomplete, unterminated } end = End::complete;
    std::size_t length = 0;  // of the record's text, without its line end
    std::size_t next = 0;    // where the next record begins
    int lineBreaks = 0;      // within its quoted fields
};

// The fields of a record: views into the record's text, or, for quoted
// fields, into `storage`, which is reserved so that they stay valid.
struct CsvFields {
    std::vector<std::string_view> fields;
    std::string storage;
};

// Walks the record that begins at `position`: fields separated by
// `delimiter`; a field that begins (after blanks) with a quote is quoted up
// to the next lone quote, a doubled quote within it standing for one, and
// may hold delimiters and line breaks; characters after its closing quote
// belong to it. A line end outside quotes ends the record. Without
// atEnd, a record whose end is not within `bytes` is incomplete. When
// `out` is given, it gets the fields' text.
RecordSpan walkRecord(std::string_view bytes, std::size_t position, char delimiter, bool atEnd, CsvFields* out) {
    RecordSpan span;
    bool inQuotes = false;
    bool wasQuoted = false;
    bool fieldBlank = true;
    // The field being walked: from `begin` of the bytes while it is plain,
    // from `begin` of the storage once it has been quoted.
    std::size_t begin = position;
    if (out) {
        out->fields.clear();
        out->storage.clear();
        out->storage.reserve(bytes.size() - position);
    }
    const auto endField = [&](std::size_t i) {
        if (!out) return;
        out->fields.push_back(wasQuoted ? std::string_view(out->storage).substr(begin) : bytes.substr(begin, i - begin));
    };
    const auto append = [&](char c) {
        if (out && wasQuoted) out->storage += c;
    };
    for (std::size_t i = position; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool last = i + 1 == bytes.size();
        if (inQuotes) {
            if (c == '"') {
                if (last && !atEnd) return {RecordSpan::End::incomplete};
                if (!last && bytes[i + 1] == '"') {
                    append('"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n' || (c == '\r' && (last || bytes[i + 1] != '\n'))) ++span.lineBreaks;
                append(c);
            }
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && last && !atEnd) return {RecordSpan::End::incomplete};
            endField(i);
            span.length = i - position;
            span.next = c == '\r' && !last && bytes[i + 1] == '\n' ? i + 2 : i + 1;
            return span;
        } else if (c == delimiter) {
            endField(i);
            wasQuoted = false;
            fieldBlank = true;
            begin = i + 1;
        } else if (c == '"' && !wasQuoted && fieldBlank) {
            inQuotes = true;
            wasQuoted = true;
            if (out) begin = out->storage.size();
        } else {
            fieldBlank = fieldBlank && isBlank(c);
            append(c);
        }
    }
    if (!atEnd) return {RecordSpan::End::incomplete};
    endField(bytes.size());
    span.end = inQuotes ? RecordSpan::End::unterminated : RecordSpan::End::complete;
    span.length = bytes.size() - position;
    span.next = bytes.size();
    return span;
}

// A plain decimal number: optional sign, digits with an optional decimal
// point or decimal comma, optional exponent. Nothing else.
std::optional<double> parseDecimal(std::string_view text) {
    std::string pointed;
    if (const std::size_t comma = text.find(','); comma != std::string_view::npos) {
        if (text.find_first_of(",.", comma + 1) != std::string_view::npos || text.find('.') != std::string_view::npos) {
            return std::nullopt;
        }
        pointed = std::string(text);
        pointed[comma] = '.';
        text = pointed;
    }
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) != 0 || text.front() == '.' ||
                          (text.front() == '-' && !plus))) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value,
                                                std::chars_format::general);
    if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

char delimiterChar(Delimiter d) {
    switch (d) {
        case Delimiter::semicolon: return ';';
        case Delimiter::tab: return '\t';
        default: return ',';
    }
}

struct CsvHeader {
    char delimiter = ',';
    std::array<std::size_t, valueCount> column{};
    std::optional<std::size_t> setColumn;
    std::size_t fieldCount = 0;
    std::size_t lastNeeded = 0;  // the highest column a row needs
};

std::size_t knownColumns(const std::vector<std::string_view>& fields) {
    return static_cast<std::size_t>(std::count_if(fields.begin(), fields.end(), [](std::string_view f) {
        const std::string name = lowercase(trimmed(f));
        return name == csvSetColumn || std::find(csvColumns.begin(), csvColumns.end(), name) != csvColumns.end();
    }));
}

// The header row: its separator (as given, or the one of comma, semicolon
// and tab that makes the most known columns) and where each column is.
std::optional<CsvHeader> readCsvHeader(std::string_view line, Delimiter given, std::vector<Issue>& issues) {
    CsvHeader header;
    CsvFields split;
    if (given != Delimiter::automatic) {
        header.delimiter = delimiterChar(given);
    } else {
        std::size_t best = 0;
        for (const char candidate : {',', ';', '\t'}) {
            walkRecord(line, 0, candidate, true, &split);
            const std::size_t known = knownColumns(split.fields);
            if (candidate == ',' || known > best) {
                best = known;
                header.delimiter = candidate;
            }
        }
    }
    walkRecord(line, 0, header.delimiter, true, &split);
    const std::vector<std::string_view>& fields = split.fields;
    if (walkRecord(line, 0, header.delimiter, true, nullptr).end == RecordSpan::End::unterminated) {
        issues.push_back(error("the header has an unterminated quote"));
        return std::nullopt;
    }
    if (knownColumns(fields) == 0) {
        issues.push_back(error(fmt::format("the first row {} is not a header: a header row naming the columns dip, "
                                           "dip_direction, ratio, ratio_error, rake and rake_error (and optionally "
                                           "set) expected",
                                           quoted(line))));
        return std::nullopt;
    }
    header.fieldCount = fields.size();
    std::array<bool, valueCount> seen{};
    std::vector<Issue> unknown;
    bool sound = true;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        const std::string name = lowercase(trimmed(fields[c]));
        const auto known = std::find(csvColumns.begin(), csvColumns.end(), name);
        if (known != csvColumns.end()) {
            const auto k = static_cast<std::size_t>(known - csvColumns.begin());
            if (seen[k]) {
                issues.push_back(error(fmt::format("the column {} appears twice", name)));
                sound = false;
            }
            seen[k] = true;
            header.column[k] = c;
            header.lastNeeded = std::max(header.lastNeeded, c);
        } else if (name == csvSetColumn) {
            if (header.setColumn) {
                issues.push_back(error("the column set appears twice"));
                sound = false;
            }
            header.setColumn = c;
            header.lastNeeded = std::max(header.lastNeeded, c);
        } else if (!name.empty()) {
            unknown.push_back(warning(fmt::format("the column {} is not known and is ignored", quoted(name))));
        }
    }
    std::vector<std::string_view> missing;
    for (std::size_t k = 0; k < valueCount; ++k) {
        if (!seen[k]) missing.push_back(csvColumns[k]);
    }
    if (!missing.empty()) {
        std::string names;
        for (std::size_t i = 0; i < missing.size(); ++i) {
            names += i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ";
            names += missing[i];
        }
        issues.push_back(error(fmt::format("the header has no column{} {}: {}", missing.size() == 1 ? "" : "s", names,
                                           csvColumnList)));
        sound = false;
    }
    if (!sound) return std::nullopt;
    issues.insert(issues.end(), std::make_move_iterator(unknown.begin()), std::make_move_iterator(unknown.end()));
    return header;
}

// One CSV row, parsed.
struct ParsedRow {
    bool skipped = false;              // every field empty
    std::optional<std::string> label;  // its set value ("" without a set column); nothing if it cannot be told
    bool counted = false;              // a section of its data set, sound or not
    Section section;
    std::vector<Issue> issues;
};

// A row's fields, whether it is skipped and its label, as ParsedRow has
// them; the rest of `row` is left as it is.
const std::vector<std::string_view>& readRowLabel(std::string_view text, bool unterminated, const CsvHeader& header,
                                                  ParsedRow& row) {
    thread_local CsvFields split;
    walkRecord(text, 0, header.delimiter, true, &split);
    const std::vector<std::string_view>& fields = split.fields;
    if (!unterminated && std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return allBlank(f); })) {
        row.skipped = true;
        return fields;
    }
    const bool labelKnown = !header.setColumn || (!unterminated && *header.setColumn < fields.size());
    if (labelKnown) row.label = header.setColumn ? std::string(trimmed(fields[*header.setColumn])) : std::string();
    return fields;
}

ParsedRow readCsvRow(std::string_view text, int line, int lineBreaks, bool unterminated, const CsvHeader& header) {
    ParsedRow row;
    const std::vector<std::string_view>& fields = readRowLabel(text, unterminated, header, row);
    if (row.skipped) return row;
    // Fields beyond the header's may be present if they are empty, and
    // missing if no column a row needs is among them.
    const bool usable =
        !unterminated && fields.size() > header.lastNeeded &&
        std::all_of(fields.begin() + static_cast<std::ptrdiff_t>(std::min(fields.size(), header.fieldCount)),
                    fields.end(), [](std::string_view f) { return allBlank(f); });
    if (!usable) {
        std::string what;
        if (unterminated) {
            what = lineBreaks > 0 ? fmt::format("an unterminated quote: the quoted field runs from line {} to the end "
                                                "of the file",
                                                line)
                                  : std::string("an unterminated quote");
        } else {
            what = fmt::format("{} where the header has {}", plural(fields.size(), "field", "fields"),
                               header.fieldCount);
            if (fields.size() > header.fieldCount && header.delimiter == ',') {
                what += " (a decimal comma? in a file separated by commas a number is written 2.5, not 2,5)";
            }
            if (lineBreaks > 0) what += fmt::format(" (a quoted field runs from line {} to line {})", line, line + lineBreaks);
        }
        row.issues.push_back(error(std::move(what)));
        return row;
    }
    row.counted = true;
    bool sound = true;
    for (std::size_t k = 0; k < valueCount; ++k) {
        const std::string_view value = trimmed(fields[header.column[k]]);
        const std::optional<double> number = parseDecimal(value);
        if (!number) {
            row.issues.push_back(
                error(value.empty() ? fmt::format("{} is empty: a decimal number expected", csvColumns[k])
                                    : fmt::format("{} {} is not a number: a decimal number expected", csvColumns[k],
                                                  quoted(value))));
            sound = false;
            continue;
        }
        valueOf(row.section, k) = *number;
    }
    if (sound) checkValues(row.section, row.issues);
    return row;
}

bool skippedLine(std::string_view line) {
    const std::string_view t = trimmed(line);
    return t.empty() || t.front() == '#';
}

// A data set of a CSV file by its label: its index once it has been made,
// and the line of its last row as a first pass found it (0: not known, so
// not complete before the end of the file).
struct SetEntry {
    std::size_t index = noSet;
    int lastLine = 0;
};
using SetEntries = std::unordered_map<std::string, SetEntry>;

// How a CSV reader reads: the whole file at once; only each label's last
// line (a first pass, its data sets not made); or handing on each data set
// once the line its first pass found last has been read.
enum class CsvPass { whole, labels, streamed };

class CsvReader : public Consumer {
public:
    CsvReader(std::string_view file, ReadResult& result, const ReadOptions& options, CsvPass pass = CsvPass::whole,
              SetEntries entries = {})
        : builder_(file, result), options_(options), pass_(pass), sets_(std::move(entries)) {}

    // After a first pass: whether a streamed pass reads the file as the
    // whole reader does, as when its every row names its data set and it
    // is read to its end; then the last line of every label.
    [[nodiscard]] bool streamable() const {
        return header_ && !unassigned_ && !pendingStop_ && builder_.count() == 0 &&
               builder_.result().readError.empty() && !sets_.empty();
    }
    [[nodiscard]] SetEntries takeEntries() { return std::move(sets_); }

    // A streamed pass: the data sets handed on since the last call.
    [[nodiscard]] std::vector<InputDataSet> takeHandedOn() { return std::exchange(handed_, {}); }

    std::size_t consume(std::string_view bytes, bool atEnd) override {
        std::size_t position = 0;
        if (stage_ == Stage::start) {
            switch (openingOf(bytes, atEnd)) {
                case Opening::tooSoon: return 0;
                case Opening::utf16: builder_.stop(noSet, 0, std::string(utf16Message)); return stopReading;
                case Opening::byteOrderMark: position = utf8ByteOrderMark.size(); break;
                case Opening::text: break;
            }
            stage_ = Stage::header;
        }
        rows_.clear();
        bool stopped = false;
        while (!stopped) {
            const std::optional<LineSpan> line = lineAt(bytes, position, atEnd);
            if (!line) {
                if (!atEnd && runsTooLong(bytes, position)) stopped = stopAt(line_ + 1, tooLongMessage());
                break;
            }
            if (line->text.size() > maxLineBytes) {
                stopped = stopAt(line_ + 1, tooLongMessage());
                break;
            }
            if (skippedLine(line->text)) {
                ++line_;
                position = line->next;
                continue;
            }
            if (stage_ == Stage::header) {
                ++line_;
                headerLine_ = line_;
                std::vector<Issue> issues;
                header_ = readCsvHeader(line->text, options_.delimiter, issues);
                if (!header_) {
                    const auto failed = std::find_if(issues.begin(), issues.end(),
                                                     [](const Issue& i) { return i.severity == Severity::error; });
                    builder_.result().readError = failed->what;
                    for (Issue& issue : issues) builder_.add(noSet, line_, std::move(issue));
                    stopped = true;
                    break;
                }
                for (Issue& issue : issues) builder_.add(noSet, line_, std::move(issue));
                stage_ = Stage::rows;
                position = line->next;
                continue;
            }
            // A row: the line, or more when a quoted field holds line breaks.
            RecordSpan record{RecordSpan::End::complete, line->text.size(), line->next, 0};
            if (line->text.find('"') != std::string_view::npos) {
                record = walkRecord(bytes, position, header_->delimiter, atEnd, nullptr);
                if (record.end == RecordSpan::End::incomplete) {
                    if (runsTooLong(bytes, position)) stopped = stopAt(line_ + 1, runsOnMessage());
                    break;
                }
                if (record.length > maxLineBytes) {
                    stopped = stopAt(line_ + 1, runsOnMessage());
                    break;
                }
            }
            ++line_;
            rows_.push_back(Row{bytes.substr(position, record.length), line_, record.lineBreaks,
                                record.end == RecordSpan::End::unterminated});
            line_ += record.lineBreaks;
            position = record.next;
        }
        if (pass_ == CsvPass::labels) {
            parseAll(rows_, parsed_, options_.pool, [this](const Row& r) {
                ParsedRow row;
                readRowLabel(r.text, r.unterminated, *header_, row);
                return row;
            });
            takeLabels();
        } else {
            parseAll(rows_, parsed_, options_.pool, [this](const Row& r) {
                return readCsvRow(r.text, r.line, r.lineBreaks, r.unterminated, *header_);
            });
            takeAll();
            if (pass_ == CsvPass::streamed) handOnComplete();
        }
        if (stopped || atEnd) {
            finish();
            return stopReading;
        }
        return position;
    }

private:
    enum class Stage { start, header, rows };

    struct Row {
        std::string_view text;
        int line = 0;
        int lineBreaks = 0;
        bool unterminated = false;
    };

    static std::string runsOnMessage() {
        return fmt::format("a quoted field that opens on this line runs on for more than {} bytes: the rest of the "
                           "file is not read",
                           maxLineBytes);
    }

    // Stops at `line`; true.
    bool stopAt(int line, std::string what) {
        stopLine_ = line;
        pendingStop_ = std::move(what);
        return true;
    }

    // The data set of a row, made at its first; complete at the line its
    // first pass found last, when its entry goes.
    std::size_t dataSetOf(const std::string& label, int line) {
        // Rows of one data set mostly follow one another.
        if (last_ == noSet || builder_.dataSet(last_).label != label) {
            lastEntry_ = sets_.try_emplace(label).first;
            SetEntry& entry = lastEntry_->second;
            if (entry.index == noSet) {
                entry.index = builder_.count();
                builder_.addSet(static_cast<int>(builder_.count()) + 1, label, line);
                complete_.push_back(0);
            }
            last_ = entry.index;
        }
        const std::size_t set = last_;
        if (line == lastEntry_->second.lastLine) {
            complete_[set - builder_.handedOn()] = 1;
            sets_.erase(lastEntry_);
            last_ = noSet;
        }
        return set;
    }

    // A first pass: each label's last line so far.
    void takeLabels() {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const ParsedRow& row = parsed_[i];
            if (row.skipped) continue;
            if (!row.label) {
                if (!unassigned_) unassigned_ = rows_[i].line;
                continue;
            }
            if (!labelled_ || lastEntry_->first != *row.label) lastEntry_ = sets_.try_emplace(*row.label).first;
            labelled_ = true;
            lastEntry_->second.lastLine = rows_[i].line;
        }
    }

    // The problem of a data set of too few sections, once all its rows are in.
    void countIssue(std::size_t set) {
        const InputDataSet& s = builder_.dataSet(set);
        const std::string name = header_->setColumn ? fmt::format("data set {}", quoted(s.label)) : "the data set";
        if (std::optional<Issue> issue = sectionCountIssue(name, static_cast<long>(s.sections.size()))) {
            builder_.add(set, s.line, std::move(*issue));
        }
    }

    // A streamed pass: the complete data sets before the first still open,
    // handed on.
    void handOnComplete() {
        std::size_t n = 0;
        for (; n < complete_.size() && complete_[n] != 0; ++n) countIssue(builder_.handedOn() + n);
        if (n > 0) handOn(n);
    }

    void handOn(std::size_t n) {
        complete_.erase(complete_.begin(), complete_.begin() + static_cast<std::ptrdiff_t>(n));
        std::vector<InputDataSet> done = builder_.handOn(n);
        if (handed_.empty()) {
            handed_ = std::move(done);
        } else {
            handed_.insert(handed_.end(), std::make_move_iterator(done.begin()), std::make_move_iterator(done.end()));
        }
    }

    // The parsed rows of a block, in order, to their data sets: first each
    // row's data set (creating them in order of first appearance) and room
    // for all the block's sections of each, then the sections and problems.
    void takeAll() {
        setOfRow_.assign(rows_.size(), noSet);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (!parsed_[i].skipped && parsed_[i].label) setOfRow_[i] = dataSetOf(*parsed_[i].label, rows_[i].line);
        }
        // By the index among the data sets held.
        const std::size_t first = builder_.handedOn();
        added_.resize(builder_.count() - first);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (setOfRow_[i] != noSet && parsed_[i].counted) ++added_[setOfRow_[i] - first];
        }
        for (const std::size_t set : setOfRow_) {
            if (set == noSet || added_[set - first] == 0) continue;
            InputDataSet& s = builder_.dataSet(set);
            s.sections.reserve(s.sections.size() + added_[set - first]);
            s.sectionLines.reserve(s.sectionLines.size() + added_[set - first]);
            added_[set - first] = 0;
        }
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            ParsedRow& row = parsed_[i];
            const int line = rows_[i].line;
            if (row.skipped) continue;
            const std::size_t set = setOfRow_[i];
            for (Issue& issue : row.issues) builder_.add(set, line, std::move(issue));
            if (set == noSet) {
                if (!unassigned_) unassigned_ = line;
            } else if (row.counted) {
                InputDataSet& s = builder_.dataSet(set);
                s.sections.push_back(row.section);
                s.sectionLines.push_back(line);
            }
        }
    }

    void finish() {
        if (pass_ == CsvPass::labels) return;
        ReadResult& result = builder_.result();
        if (header_) {
            if (builder_.count() == 0 && !unassigned_ && !pendingStop_) {
                builder_.add(noSet, headerLine_, warning("the file has no section rows after its header"));
            }
            for (std::size_t i = builder_.handedOn(); i < builder_.count(); ++i) countIssue(i);
        } else if (stage_ != Stage::rows && !pendingStop_ && result.readError.empty()) {
            builder_.stop(noSet, 0, fmt::format("the file has no header row: {}", csvColumnList));
        }
        if (pendingStop_) builder_.stop(noSet, stopLine_, std::move(*pendingStop_));
        // A row whose data set cannot be told, or rows not read, spoil every
        // data set of the file.
        for (InputDataSet& set : result.dataSets) {
            if (!set.readError.empty()) continue;
            if (unassigned_) {
                set.readError = fmt::format("line {} cannot be assigned to a data set", *unassigned_);
            } else if (pendingStop_) {
                set.readError = fmt::format("the file is not read from line {} on", stopLine_);
            }
        }
        builder_.finish();
        if (pass_ == CsvPass::streamed) handOn(result.dataSets.size());
    }

    Builder builder_;
    const ReadOptions& options_;
    CsvPass pass_;
    Stage stage_ = Stage::start;
    int line_ = 0;
    int headerLine_ = 0;
    std::optional<CsvHeader> header_;
    // The data sets open, or (a first pass) every label; a streamed pass
    // begins with the first pass's.
    SetEntries sets_;
    std::size_t last_ = noSet;       // the data set of the last row
    SetEntries::iterator lastEntry_;  // its entry (a first pass: of the last label, once labelled_)
    bool labelled_ = false;
    std::vector<char> complete_;  // of each data set held
    std::vector<InputDataSet> handed_;
    std::optional<int> unassigned_;
    std::optional<std::string> pendingStop_;
    int stopLine_ = 0;
    std::vector<Row> rows_;
    std::vector<ParsedRow> parsed_;
    std::vector<std::size_t> setOfRow_;
    std::vector<std::size_t> added_;  // per data set, sections of the block
};

bool endsWithCsv(std::string_view name) {
    return name.size() >= 4 && lowercase(name.substr(name.size() - 4)) == ".csv";
}

bool readsAsCsv(std::string_view file, InputFormat format) {
    return format == InputFormat::csv || (format == InputFormat::automatic && endsWithCsv(file));
}

ReadResult unreadable(std::string_view file, std::string what) {
    ReadResult result;
    result.readError = what;
    result.problems.push_back(Problem{std::string(file), 0, Severity::error, std::move(what)});
    return result;
}

// Runs a reader, turning a failure to read and a lack of memory into the
// file's one problem.
template <class Reader>
ReadResult guarded(std::string_view file, Reader reader) {
    try {
        ReadResult result;
        reader(result);
        return result;
    } catch (const ReadFailure& failure) {
        return unreadable(file, fmt::format("cannot be read: {}", std::strerror(failure.error)));
    } catch (const std::bad_alloc&) {
        return unreadable(file, "out of memory while reading the file");
    }
}

ReadResult readSectionalStream(std::string_view file, ByteSource& source, const ReadOptions& options, bool hintCsv) {
    return guarded(file, [&](ReadResult& result) {
        SectionalReader reader(file, result, options, hintCsv);
        pump(source, options.blockBytes, reader);
    });
}

}  // namespace

std::string problemMessage(const Problem& problem) {
    const std::string what = problem.severity == Severity::warning ? "warning: " + problem.what : problem.what;
    if (problem.line == 0) {
        return fmt::format("strain: {}: {}", printable(problem.file), what);
    }
    return fmt::format("strain: {}:{}: {}", printable(problem.file), problem.line, what);
}

std::vector<Problem> inLineOrder(std::vector<Problem> problems) {
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return problems;
}

ReadResult readSectionalData(std::string_view file, ByteSource& source, const ReadOptions& options) {
    return readSectionalStream(file, source, options, false);
}

ReadResult readCsv(std::string_view file, ByteSource& source, const ReadOptions& options) {
    return guarded(file, [&](ReadResult& result) {
        CsvReader reader(file, result, options);
        pump(source, options.blockBytes, reader);
    });
}

ReadResult readSectionalData(std::string_view file, std::string_view bytes, const ReadOptions& options) {
    MemorySource source(bytes);
    return readSectionalData(file, source, options);
}

ReadResult readCsv(std::string_view file, std::string_view bytes, const ReadOptions& options) {
    MemorySource source(bytes);
    return readCsv(file, source, options);
}

ReadResult readData(std::string_view file, ByteSource& source, const ReadOptions& options) {
    if (readsAsCsv(file, options.format)) return readCsv(file, source, options);
    return readSectionalStream(file, source, options, options.format == InputFormat::automatic);
}

ReadResult readData(std::string_view file, std::string_view bytes, const ReadOptions& options) {
    MemorySource source(bytes);
    return readData(file, source, options);
}

ReadResult readInput(const std::string& file, const ReadOptions& options) {
    if (file == "-") {
        DescriptorSource source(STDIN_FILENO);
        return readData(file, source, options);
    }
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return unreadable(file, fmt::format("cannot be read: {}", std::strerror(errno)));
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    DescriptorSource source(descriptor);
    return readData(file, source, options);
}

struct CsvDataSetStream::State {
    State(const std::string& name, const ReadOptions& given)
        : file(name), options(given), descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC)), source(descriptor) {}
    ~State() {
        if (descriptor >= 0) ::close(descriptor);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    std::string file;
    ReadOptions options;
    int descriptor;
    DescriptorSource source;
    ReadResult held;  // the data sets still open, and the file's problems not yet handed on
    std::optional<CsvReader> reader;
    std::optional<Pump> pump;
    bool ended = false;
};

CsvDataSetStream::CsvDataSetStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
CsvDataSetStream::~CsvDataSetStream() = default;

std::unique_ptr<CsvDataSetStream> CsvDataSetStream::open(const std::string& file, const ReadOptions& options) {
    if (file == "-" || !readsAsCsv(file, options.format)) return nullptr;
    auto state = std::make_unique<State>(file, options);
    struct stat status {};
    if (state->descriptor < 0 || ::fstat(state->descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    SetEntries entries;
    guarded(state->file, [&](ReadResult& result) {
        CsvReader labels(state->file, result, state->options, CsvPass::labels);
        pump(state->source, options.blockBytes, labels);
        if (labels.streamable()) entries = labels.takeEntries();
    });
    if (entries.empty() || ::lseek(state->descriptor, 0, SEEK_SET) != 0) return nullptr;
    state->reader.emplace(state->file, state->held, state->options, CsvPass::streamed, std::move(entries));
    state->pump.emplace(state->source, options.blockBytes);
    return std::unique_ptr<CsvDataSetStream>(new CsvDataSetStream(std::move(state)));
}

ReadResult CsvDataSetStream::next() {
    State& s = *state_;
    if (s.ended) return {};
    ReadResult piece = guarded(s.file, [&s](ReadResult& part) {
        s.ended = !s.pump->step(*s.reader);
        part.dataSets = s.reader->takeHandedOn();
        part.problems = std::exchange(s.held.problems, {});
        if (s.ended) part.readError = s.held.readError;
    });
    // A read that failed ends the file with its problem.
    if (!piece.readError.empty()) s.ended = true;
    return piece;
}

bool CsvDataSetStream::ended() const { return state_->ended; }

std::vector<Problem> allProblems(const ReadResult& read) {
    std::vector<Problem> all = read.problems;
    for (const InputDataSet& set : read.dataSets) all.insert(all.end(), set.problems.begin(), set.problems.end());
    return inLineOrder(std::move(all));
}

std::size_t problemCount(const ReadResult& read, Severity severity) {
    const auto count = [severity](const std::vector<Problem>& problems) {
        return static_cast<std::size_t>(std::count_if(problems.begin(), problems.end(),
                                                      [severity](const Problem& p) { return p.severity == severity; }));
    };
    std::size_t n = count(read.problems);
    for (const InputDataSet& set : read.dataSets) n += count(set.problems);
    return n;
}

std::optional<std::size_t> findDataSet(const ReadResult& read, std::string_view name) {
    for (std::size_t i = 0; i < read.dataSets.size(); ++i) {
        if (!read.dataSets[i].label.empty() && read.dataSets[i].label == name) return i;
    }
    std::size_t number = 0;
    const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (failure == std::errc() && end == name.data() + name.size() && number >= 1 && number <= read.dataSets.size()) {
        return number - 1;
    }
    return std::nullopt;
}

std::string noSuchDataSet(const ReadResult& read, std::string_view name) {
    if (read.dataSets.empty() && !read.readError.empty()) return {};
    const bool number = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    return fmt::format("there is no data set {}: the file holds {}", number ? std::string(name) : quoted(name),
                       plural(read.dataSets.size(), "data set", "data sets"));
}

}  // namespace strain
