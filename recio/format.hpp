// Format texts: "(i4,6f12.6)", "(/'  side  ','  Dip  ')" and the like.
//
// A Format is parsed once, when it is constructed; every Format of the
// programs is a constexpr object, so a malformed text is a compile error and
// no record ever parses its format again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace recio {

// One edit item after repeat counts have been expanded.
struct FormatItem {
    enum class Kind : std::uint8_t {
        integer,    // Iw
        real,       // Fw.d
        character,  // Aw
        literal,    // 'text' (two apostrophes inside stand for one)
        slash,      // /
    };
    Kind kind = Kind::slash;
    std::uint8_t width = 0;
    std::uint8_t decimals = 0;
    // For a literal: where its text (between the quotes, apostrophes still
    // doubled) lies in the format text.
    std::uint16_t textBegin = 0;
    std::uint16_t textLength = 0;

    [[nodiscard]] constexpr bool isField() const {
        return kind == Kind::integer || kind == Kind::real || kind == Kind::character;
    }
};

class Format {
public:
    static constexpr std::size_t maxItems = 32;
    // The largest repeat count, width or number of decimals, and the longest
    // format text: what the index types of FormatItem hold.
    static constexpr unsigned maxNumber = 255;
    static constexpr std::size_t maxTextLength = 4096;
    static_assert(maxNumber <= std::numeric_limits<decltype(FormatItem::width)>::max());
    static_assert(maxNumber <= std::numeric_limits<decltype(FormatItem::decimals)>::max());
    static_assert(maxTextLength <= std::numeric_limits<decltype(FormatItem::textBegin)>::max());
    static_assert(maxTextLength <= std::numeric_limits<decltype(FormatItem::textLength)>::max());
    // Longest record a format may build; checked when the format is parsed.
    static constexpr std::size_t maxRecordLength = 256;

    consteval explicit Format(std::string_view text) : text_(text) { parse(); }

    [[nodiscard]] constexpr std::string_view text() const { return text_; }
    [[nodiscard]] constexpr std::size_t size() const { return count_; }
    [[nodiscard]] constexpr const FormatItem& operator[](std::size_t i) const { return items_[i]; }
    [[nodiscard]] constexpr const FormatItem* begin() const { return items_.data(); }
    [[nodiscard]] constexpr const FormatItem* end() const { return items_.data() + count_; }
    // The literal's characters between its quotes (doubled apostrophes kept).
    [[nodiscard]] constexpr std::string_view literalText(const FormatItem& item) const {
        return text_.substr(item.textBegin, item.textLength);
    }

private:
    std::string_view text_;
    std::array<FormatItem, maxItems> items_{};
    std::size_t count_ = 0;

    // A call to this function in a constant expression is a compile error:
    // it is how a malformed format text is reported.
    static void malformedFormatText(const char*) {}

    static constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }
    static constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

    constexpr void skipBlanks(std::size_t& p) const {
        while (p < text_.size() && isBlank(text_[p])) ++p;
    }

    constexpr unsigned readNumber(std::size_t& p) const {
        skipBlanks(p);
        if (p >= text_.size() || !isDigit(text_[p])) malformedFormatText("number expected");
        unsigned value = 0;
        while (p < text_.size() && (isDigit(text_[p]) || isBlank(text_[p]))) {
            if (isDigit(text_[p])) {
                value = value * 10 + static_cast<unsigned>(text_[p] - '0');
                if (value > maxNumber) malformedFormatText("number too large");
            }
            ++p;
        }
        return value;
    }

    constexpr void add(const FormatItem& item) {
        if (count_ >= maxItems) malformedFormatText("too many items");
        items_[count_++] = item;
    }

    constexpr void parse() {
        if (text_.size() > maxTextLength) malformedFormatText("format text too long");
        std::size_t p = 0;
        skipBlanks(p);
        if (p >= text_.size() || text_[p] != '(') malformedFormatText("'(' expected");
        ++p;
        bool separated = true;  // may the next item start here without a comma?
        for (;;) {
            skipBlanks(p);
            if (p >= text_.size()) malformedFormatText("')' expected");
            const char c = text_[p];
            if (c == ')') break;
            if (c == ',') {
                ++p;
                separated = true;
                continue;
            }
            if (c == '/') {
                ++p;
                add(FormatItem{FormatItem::Kind::slash, 0, 0, 0, 0});
                separated = true;
                continue;
            }
            if (!separated) malformedFormatText("',' expected");
            if (c == '\'') {
                ++p;
                const std::size_t begin = p;
                for (;;) {
                    if (p >= text_.size()) malformedFormatText("unterminated literal");
                    if (text_[p] == '\'') {
                        if (p + 1 < text_.size() && text_[p + 1] == '\'') {
                            p += 2;
                            continue;
                        }
                        break;
                    }
                    ++p;
                }
                add(FormatItem{FormatItem::Kind::literal, 0, 0, static_cast<std::uint16_t>(begin),
                               static_cast<std::uint16_t>(p - begin)});
                ++p;
                separated = true;  // the comma after a literal may be left out
                continue;
            }
            unsigned repeat = 1;
            if (isDigit(c)) {
                repeat = readNumber(p);
                if (repeat == 0) malformedFormatText("repeat count 0");
                skipBlanks(p);
                if (p >= text_.size()) malformedFormatText("item expected");
            }
            FormatItem item{};
            switch (lower(text_[p])) {
                case 'i': item.kind = FormatItem::Kind::integer; break;
                case 'f': item.kind = FormatItem::Kind::real; break;
                case 'a': item.kind = FormatItem::Kind::character; break;
                default: malformedFormatText("unknown edit item");
            }
            ++p;
            item.width = static_cast<std::uint8_t>(readNumber(p));
            if (item.width == 0) malformedFormatText("field width 0");
            if (item.kind == FormatItem::Kind::real) {
                skipBlanks(p);
                if (p >= text_.size() || text_[p] != '.') malformedFormatText("'.' expected in Fw.d");
                ++p;
                item.decimals = static_cast<std::uint8_t>(readNumber(p));
                if (item.decimals >= item.width) malformedFormatText("d must be below w");
            }
            for (unsigned r = 0; r < repeat; ++r) add(item);
            separated = false;
        }
        // Every record the format builds must fit the record buffer.
        std::size_t length = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            const FormatItem& item = items_[i];
            if (item.kind == FormatItem::Kind::slash) {
                length = 0;
                continue;
            }
            length += item.kind == FormatItem::Kind::literal ? item.textLength : item.width;
            if (length > maxRecordLength) malformedFormatText("record too long");
        }
    }
};

}  // namespace recio
