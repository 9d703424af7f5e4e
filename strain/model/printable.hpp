// Text from files and command lines (file names, set labels, field values)
// as it may be shown in a message or a text report: one line, nothing that
// a terminal takes as a command. Control characters become \n, \r, \t or
// \xNN; bytes that are not valid UTF-8 become \xNN, one per byte; the
// Unicode line and paragraph separators and the direction overrides become
// \u{XXXX}. Everything else, valid UTF-8 included, is kept as it is.
//
// The decoder is shared with writers that must replace what their format
// forbids (XML, CSV) rather than escape it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace strain {

struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;  // bytes of its UTF-8 sequence, 1 to 4
};

// The UTF-8 sequence that begins a non-empty `text`: a character, or an
// ill-formed part (a byte that cannot begin a sequence, a truncated
// sequence, an overlong form, a surrogate, a value above U+10FFFF) as long
// as its longest start that could still have become a character, at least
// one byte. Each ill-formed part is one U+FFFD where a writer replaces
// them, as decoders that follow Unicode's practice count them.
struct Utf8Sequence {
    std::optional<CodePoint> character;  // nothing: ill-formed
    std::size_t length = 1;              // bytes taken
};

[[nodiscard]] inline Utf8Sequence utf8SequenceAt(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {CodePoint{lead, 1}, 1};
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0FU;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07U;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool fits = i < text.size() && byte(i) >= (i == 1 ? low : 0x80) && byte(i) <= (i == 1 ? high : 0xBF);
        if (!fits) return {std::nullopt, i};
        value = (value << 6U) | (byte(i) & 0x3FU);
    }
    return {CodePoint{value, length}, length};
}

// The character whose valid UTF-8 sequence begins `text`; nothing for an
// empty text or an ill-formed sequence.
[[nodiscard]] inline std::optional<CodePoint> decodeUtf8(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return utf8SequenceAt(text).character;
}

// Whether a code point is escaped in printable text.
[[nodiscard]] inline bool escapedInPrintable(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

[[nodiscard]] inline std::string printable(std::string_view text) {
    constexpr std::string_view hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    const auto escapeByte = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4U];
        out += hex[c & 0xFU];
    };
    while (!text.empty()) {
        const std::optional<CodePoint> c = decodeUtf8(text);
        if (!c) {
            escapeByte(static_cast<unsigned char>(text.front()));
            text.remove_prefix(1);
            continue;
        }
        if (!escapedInPrintable(c->value)) {
            out.append(text.substr(0, c->length));
        } else if (c->value == '\n') {
            out += "\\n";
        } else if (c->value == '\r') {
            out += "\\r";
        } else if (c->value == '\t') {
            out += "\\t";
        } else if (c->value < 0x80) {
            escapeByte(static_cast<unsigned char>(c->value));
        } else {
            out += "\\u{";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c->value >> static_cast<unsigned>(shift)) & 0xFU];
            out += '}';
        }
        text.remove_prefix(c->length);
    }
    return out;
}

}  // namespace strain
