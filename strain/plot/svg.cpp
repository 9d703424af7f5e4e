/*
 * Builds SVG text by appending to strings. Document keeps the names of the open elements on a
 * stack, whose depth sets the indentation and whose top gives the next end tag; PathData gathers
 * path commands separately, for use as an attribute value. Attribute values and element text go
 * through escaped, but tag and attribute names are written as given. finish must be the last call
 * on a Document.
 */
#include "strain/plot/svg.hpp"

#include <fmt/core.h>

#include <cmath>

#include "strain/model/printable.hpp"

namespace strain::svg {

std::string number(double value, int decimals) {
    std::string text = fmt::format("{:.{}f}", value, decimals);
    // Tested on the rounded text, since the decimals decide whether a value prints as zero: at two
    // decimals -0.001 gives "-0.00" and loses its sign, while -0.01 keeps it.
    if (text.front() == '-' && text.find_first_not_of("0.", 1) == std::string::npos) {
        text.erase(0, 1);  // -0.00
    }
    return text;
}

// Adding 0.0 turns -0.0 into 0.0 and leaves other values as they are.
std::string exact(double value) { return fmt::format("{}", value + 0.0); }

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

bool allowedInXml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

}  // namespace

std::string wellFormed(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        // The loop ends only if the length is at least 1, for invalid sequences too.
        const Utf8Sequence s = utf8SequenceAt(text);
        if (s.character && allowedInXml(s.character->value)) {
            out += text.substr(0, s.length);
        } else {
            out += replacement;
        }
        text.remove_prefix(s.length);
    }
    return out;
}

std::string escaped(std::string_view text) {
    const std::string valid = wellFormed(text);
    std::string out;
    out.reserve(valid.size());
    // Going byte by byte is enough: in valid UTF-8 the bytes of a multi-byte character are all
    // 0x80 or above, so none matches a case.
    for (const char c : valid) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

void PathData::add(char command, Point p) {
    if (!text_.empty()) {
        text_ += ' ';
    }
    text_ += command;
    text_ += number(p.x);
    text_ += ',';
    text_ += number(p.y);
}

void PathData::moveTo(Point p) { add('M', p); }
void PathData::lineTo(Point p) { add('L', p); }

void PathData::polyline(const std::vector<Point>& points) {
    if (points.size() < 2) {
        return;
    }
    moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        lineTo(points[i]);
    }
}

void PathData::close() { text_ += text_.empty() ? "Z" : " Z"; }

Document::Document(double width, double height, double millimetresPerUnit, std::string_view title,
                   const Attributes& rootAttributes) {
    text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text_ += fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"{}mm\" height=\"{}mm\" "
        "viewBox=\"0 0 {} {}\"",
        number(width * millimetresPerUnit), number(height * millimetresPerUnit), number(width), number(height));
    for (const Attribute& a : rootAttributes) {
        text_ += fmt::format(" {}=\"{}\"", a.name, escaped(a.value));
    }
    text_ += ">\n";
    // With the root on the stack, the title is indented one level and finish writes the closing
    // svg tag.
    open_.emplace_back("svg");
    element("title", {}, title);
}

void Document::startTag(std::string_view tag, const Attributes& attributes) {
    text_.append(2 * open_.size(), ' ');
    text_ += '<';
    text_ += tag;
    for (const Attribute& a : attributes) {
        text_ += fmt::format(" {}=\"{}\"", a.name, escaped(a.value));
    }
}

void Document::open(std::string_view tag, const Attributes& attributes) {
    startTag(tag, attributes);
    text_ += ">\n";
    open_.emplace_back(tag);
}

void Document::close() {
    if (open_.empty()) {
        return;
    }
    const std::string tag = std::move(open_.back());
    // Popped before indenting, so the end tag lines up with its start tag, which was indented
    // before its name was pushed.
    open_.pop_back();
    text_.append(2 * open_.size(), ' ');
    text_ += fmt::format("</{}>\n", tag);
}

void Document::element(std::string_view tag, const Attributes& attributes, std::string_view text) {
    startTag(tag, attributes);
    if (text.empty()) {
        text_ += "/>\n";
    } else {
        text_ += fmt::format(">{}</{}>\n", escaped(text), tag);
    }
}

std::string Document::finish() {
    while (!open_.empty()) {
        close();
    }
    return std::move(text_);
}

}  // namespace strain::svg
