// A small writer of SVG documents meant to be opened and restyled in a
// vector editor: one element per line, indented by nesting, every value
// escaped, coordinates printed with a fixed number of decimals.
//
// Page coordinates are in user units with y down, as in SVG.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace strain::svg {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// A coordinate or length as SVG text: `decimals` decimals, and never "-0".
[[nodiscard]] std::string number(double value, int decimals = 2);

// A measured value as a data-* attribute holds it: the shortest text that
// reads back to the same double, as the JSON report prints it.
[[nodiscard]] std::string exact(double value);

// `text` as XML may hold it: each invalid UTF-8 sequence, and each
// character that XML 1.0 does not allow (control characters other than tab,
// line feed and carriage return, U+FFFE, U+FFFF), replaced by U+FFFD.
[[nodiscard]] std::string wellFormed(std::string_view text);

// wellFormed(text) with the characters XML reserves written as entities,
// and tab, line feed and carriage return as character references, so that
// an attribute value keeps them.
[[nodiscard]] std::string escaped(std::string_view text);

struct Attribute {
    std::string_view name;
    std::string value;
};
using Attributes = std::vector<Attribute>;

// The "d" attribute of a path.
class PathData {
public:
    void moveTo(Point p);
    void lineTo(Point p);
    // A polyline through the points (nothing for fewer than two).
    void polyline(const std::vector<Point>& points);
    void close();
    [[nodiscard]] bool empty() const { return text_.empty(); }
    [[nodiscard]] const std::string& str() const { return text_; }

private:
    void add(char command, Point p);
    std::string text_;
};

class Document {
public:
    // The root element: `width` x `height` user units, each `millimetresPerUnit`
    // long on paper. `title` becomes the document's <title>.
    Document(double width, double height, double millimetresPerUnit, std::string_view title,
             const Attributes& rootAttributes = {});

    // <tag attributes>, closed by the matching close().
    void open(std::string_view tag, const Attributes& attributes = {});
    void close();
    // <tag attributes/>, or <tag attributes>text</tag> when text is given.
    void element(std::string_view tag, const Attributes& attributes, std::string_view text = {});

    // Closes every open element and returns the whole document.
    [[nodiscard]] std::string finish();

private:
    void startTag(std::string_view tag, const Attributes& attributes);
    std::string text_;
    std::vector<std::string> open_;
};

}  // namespace strain::svg
