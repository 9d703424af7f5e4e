/*
 * Walks a format's items in step with a list of values or targets. On output one RecordText builds
 * the current record, which goes to the sink at each slash and once more at the end. On input a
 * FieldCursor moves through the record last obtained from the source, and a slash replaces it with
 * a cursor on the next. Both sides work on views: the sink must use its text before returning,
 * because the buffer is then refilled, and a source's text must stay valid until the next one is
 * requested.
 */
#include "recio/record_editor.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "recio/failure.hpp"
#include "recio/fields.hpp"

namespace recio::editor {

namespace {

constexpr std::size_t listRecordLength = 80;
constexpr std::size_t listIntegerWidth = 13;

// The text of a record being built. Formats are checked, when they are
// parsed, to build no record longer than this; list-directed records are
// at most 80 characters.
class RecordText {
public:
    [[nodiscard]] std::string_view view() const { return {text_.data(), length_}; }
    [[nodiscard]] std::size_t length() const { return length_; }
    void clear() { length_ = 0; }
    // Neither append checks for room: the bound comes from the callers, through the length limit
    // in Format::parse or the wrapping at 80 columns in writeListed.
    void append(std::string_view s) {
        std::memcpy(text_.data() + length_, s.data(), s.size());
        length_ += s.size();
    }
    void append(char c) { text_[length_++] = c; }
    // The next `width` characters, to be filled by a field.
    std::span<char> field(std::size_t width) {
        const std::span<char> f(text_.data() + length_, width);
        length_ += width;
        return f;
    }

private:
    std::array<char, Format::maxRecordLength> text_{};
    std::size_t length_ = 0;
};

// Appends a literal's text, two apostrophes standing for one.
void appendLiteral(RecordText& record, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        record.append(text[i]);
        // Skips the second apostrophe of a pair, so the five characters it''s give the four of
        // it's. The parser counted the doubled length, so the record can only come out shorter
        // than its limit.
        if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
    }
}

void appendField(RecordText& record, const FormatItem& item, const OutputValue& value) {
    const std::span<char> field = record.field(item.width);
    switch (item.kind) {
        case FormatItem::Kind::integer:
            if (const long* integer = std::get_if<long>(&value)) {
                formatInteger(field, *integer);
            } else {
                std::fill(field.begin(), field.end(), '*');
            }
            return;
        case FormatItem::Kind::real:
            if (const float* single = std::get_if<float>(&value)) {
                // Widening a float to double is exact; the limit of 7 digits keeps the extra
                // binary digits from being printed.
                formatFixed(field, item.decimals, static_cast<double>(*single), singleDigits);
            } else if (const double* real = std::get_if<double>(&value)) {
                formatFixed(field, item.decimals, *real, doubleDigits);
            } else {
                // Only a long is left here, so std::get cannot throw; an integer is thus accepted
                // by an Fw.d item.
                formatFixed(field, item.decimals, static_cast<double>(std::get<long>(value)), doubleDigits);
            }
            return;
        default:
            std::fill(field.begin(), field.end(), ' ');  // Aw is not used for output
            return;
    }
}

// The fields of a record being read, from left to right.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view record) : record_(record) {}

    // The next Iw or Fw.d field (takeNumericField).
    std::string_view numericField(std::size_t width) {
        const InputField field = takeNumericField(record_, position_, width);
        position_ = field.next;
        return field.text;
    }

    // The rightmost character of the next w-character field; missing
    // characters are blanks.
    char characterField(std::size_t width) {
        const std::size_t start = std::min(position_, record_.size());
        // A parsed width is at least 1, so the subtraction cannot wrap. With width 4 at position
        // 10 of a 12-character record, last is 13, the result is a blank and the position stops at
        // 12.
        const std::size_t last = start + width - 1;
        position_ = std::min(start + width, record_.size());
        return last < record_.size() ? record_[last] : ' ';
    }

private:
    std::string_view record_;
    std::size_t position_ = 0;
};

void readField(FieldCursor& cursor, const FormatItem& item, const InputTarget& target, std::string_view name) {
    switch (item.kind) {
        case FormatItem::Kind::integer: {
            std::int16_t value = 0;
            if (parseInteger(cursor.numericField(item.width), value) != FieldResult::ok) {
                throw IoFailure(FailureClass::dataFormat, code::integerField, std::string(name));
            }
            // Assigned only after a successful parse, so a bad field throws with the variable
            // unchanged.
            if (std::int16_t* const* integer = std::get_if<std::int16_t*>(&target)) **integer = value;
            return;
        }
        case FormatItem::Kind::real: {
            const std::string_view field = cursor.numericField(item.width);
            bool ok = false;
            if (float* const* single = std::get_if<float*>(&target)) {
                // Parsed straight into the float: going through a double would round the text
                // twice.
                ok = parseReal(field, item.decimals, **single) == FieldResult::ok;
            } else {
                // A local value lets the field be checked even when the target is no double, and
                // leaves a double target untouched on failure.
                double value = 0.0;
                ok = parseReal(field, item.decimals, value) == FieldResult::ok;
                if (double* const* real = std::get_if<double*>(&target); ok && real != nullptr) **real = value;
            }
            if (!ok) throw IoFailure(FailureClass::dataFormat, code::realField, std::string(name));
            return;
        }
        case FormatItem::Kind::character: {
            const char c = cursor.characterField(item.width);
            if (char* const* character = std::get_if<char*>(&target)) **character = c;
            return;
        }
        case FormatItem::Kind::literal:
        case FormatItem::Kind::slash:
            return;
    }
}

}  // namespace

void writeFormatted(const Format& format, std::span<const OutputValue> values, RecordSink sink) {
    RecordText record;
    auto value = values.begin();
    for (const FormatItem& item : format) {
        if (item.isField()) {
            // Stops only at a field, so literals before it still print: (i4,' m',i4) with the
            // single value 7 gives "   7 m".
            if (value == values.end()) break;
            appendField(record, item, *value);
            ++value;
        } else if (item.kind == FormatItem::Kind::literal) {
            appendLiteral(record, format.literalText(item));
        } else {
            sink(record.view());
            record.clear();
        }
    }
    // Sent even when empty, so a format ending in a slash yields a final empty record.
    sink(record.view());
}

void writeListed(std::span<const ListItem> items, RecordSink sink) {
    RecordText record;
    const auto startRecord = [&record] {
        record.clear();
        record.append(' ');
    };
    startRecord();
    for (const ListItem& item : items) {
        if (const std::string_view* text = std::get_if<std::string_view>(&item)) {
            std::string_view rest = *text;
            // Text is split at column 80: after the leading blank, 100 characters put 79 in the
            // first record and 21 in the second. Exactly 79 fit without a split.
            while (record.length() + rest.size() > listRecordLength) {
                const std::size_t fits = listRecordLength - record.length();
                record.append(rest.substr(0, fits));
                rest.remove_prefix(fits);
                sink(record.view());
                startRecord();
            }
            record.append(rest);
        } else {
            // An integer is never split across records. Six fill columns 2 to 79, and a seventh
            // starts a new record.
            if (listRecordLength - record.length() < listIntegerWidth) {
                sink(record.view());
                startRecord();
            }
            formatInteger(record.field(listIntegerWidth), std::get<long>(item));
        }
    }
    sink(record.view());
}

void readFormatted(const Format& format, std::span<const InputTarget> targets, RecordSource source,
                   std::string_view sourceName) {
    FieldCursor cursor(source());
    auto target = targets.begin();
    for (const FormatItem& item : format) {
        // Tested before the targets run out, so a slash after the last target still consumes a
        // record.
        if (item.kind == FormatItem::Kind::slash) {
            cursor = FieldCursor(source());
            continue;
        }
        // Literals take no characters from the input; the cursor stays where it is.
        if (!item.isField()) continue;
        if (target == targets.end()) break;
        readField(cursor, item, *target, sourceName);
        ++target;
    }
}

}  // namespace recio::editor
