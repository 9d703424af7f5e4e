#include "strain/plot/figure.hpp"

#include "recio/fields.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>

namespace strain::figure {

using svg::number;
using svg::Point;

namespace {

constexpr double legendRowHeight = 15.0;
constexpr double legendSampleWidth = 22.0;

svg::Attributes withAttributes(svg::Attributes first, const svg::Attributes& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

std::string polygonPoints(const std::vector<Point>& corners) {
    std::string text;
    for (const Point& p : corners) {
        if (!text.empty()) {
            text += ' ';
        }
        text += number(p.x) + ',' + number(p.y);
    }
    return text;
}

}  // namespace

void marker(svg::Document& document, const MarkerStyle& style, Point at, svg::Attributes attributes) {
    const double h = 0.5 * style.size;
    switch (style.shape) {
        case MarkerShape::circle:
            document.element("circle",
                             withAttributes({{"cx", number(at.x)}, {"cy", number(at.y)}, {"r", number(h)}}, attributes));
            break;
        case MarkerShape::square:
            document.element("rect", withAttributes({{"x", number(at.x - h)},
                                                     {"y", number(at.y - h)},
                                                     {"width", number(style.size)},
                                                     {"height", number(style.size)}},
                                                    attributes));
            break;
        case MarkerShape::triangle: {
            // Equilateral, pointing up, its centroid at `at`; a little larger
            // than the square so that it looks as large.
            const double side = 1.25 * style.size;
            const double height = side * std::sqrt(3.0) / 2.0;
            document.element("polygon", withAttributes({{"points", polygonPoints({{at.x, at.y - 2.0 * height / 3.0},
                                                                                  {at.x + side / 2.0, at.y + height / 3.0},
                                                                                  {at.x - side / 2.0, at.y + height / 3.0}})}},
                                                       attributes));
            break;
        }
        case MarkerShape::diamond: {
            const double d = 0.65 * style.size;
            document.element("polygon",
                             withAttributes({{"points", polygonPoints({{at.x, at.y - d}, {at.x + d, at.y}, {at.x, at.y + d}, {at.x - d, at.y}})}},
                                            attributes));
            break;
        }
    }
}

svg::Document page(double height, std::string_view title, std::string_view subtitle) {
    svg::Document document(pageWidth, height, millimetresPerUnit, title,
                           {{"font-family", std::string(fontFamily)}, {"font-size", number(textSize)}});
    document.element("rect", {{"id", "background"},
                              {"width", number(pageWidth)},
                              {"height", number(height)},
                              {"fill", "#FFFFFF"}});
    document.open("g", {{"id", "title"}, {"text-anchor", "middle"}});
    document.element("text", {{"id", "title-text"},
                              {"x", number(pageWidth / 2.0)},
                              {"y", number(15.0)},
                              {"font-size", number(titleSize)},
                              {"font-weight", "bold"}},
                     title);
    document.element("text", {{"id", "subtitle"},
                              {"x", number(pageWidth / 2.0)},
                              {"y", number(28.0)},
                              {"font-size", number(smallTextSize)}},
                     subtitle);
    document.close();
    return document;
}

void openLabelGroup(svg::Document& document, std::string_view id, double fontSize, std::string_view colour, double halo,
                    bool bold) {
    svg::Attributes attributes{{"id", std::string(id)},
                               {"font-size", number(fontSize)},
                               {"fill", std::string(colour)},
                               {"stroke", "#FFFFFF"},
                               {"stroke-width", number(halo, 1)},
                               {"stroke-linejoin", "round"},
                               {"paint-order", "stroke"}};
    if (bold) {
        attributes.push_back({"font-weight", "bold"});
    }
    document.open("g", attributes);
}

double legendHeight(std::size_t rows) { return static_cast<double>(rows) * legendRowHeight; }

void legend(svg::Document& document, Point topLeft, double columnWidth, std::size_t rows,
            const std::vector<LegendEntry>& entries) {
    document.open("g", {{"id", "legend"}, {"font-size", number(smallTextSize)}});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LegendEntry& entry = entries[i];
        const double left = topLeft.x + static_cast<double>(i / rows) * columnWidth;
        const double middle = topLeft.y + (static_cast<double>(i % rows) + 0.5) * legendRowHeight;
        document.open("g", {{"class", "legend-entry"}});
        if (entry.line) {
            document.element("line", withAttributes({{"x1", number(left)},
                                                     {"y1", number(middle)},
                                                     {"x2", number(left + legendSampleWidth)},
                                                     {"y2", number(middle)}},
                                                    entry.sampleStyle));
        } else {
            marker(document, entry.markerStyle, {left + legendSampleWidth / 2.0, middle}, entry.sampleStyle);
        }
        document.element("text", {{"x", number(left + legendSampleWidth + 5.0)}, {"y", number(middle + 3.2)}},
                         entry.text);
        document.close();
    }
    document.close();
}

std::string rounded(double value, int decimals) {
    std::array<char, 32> field{};
    recio::formatFixed(field, decimals, value, recio::doubleDigits);
    std::string text(field.data(), field.size());
    text.erase(0, text.find_first_not_of(' '));
    if (text.back() == '.') {
        text.pop_back();
    }
    const std::size_t digits = text.front() == '-' ? 1 : 0;
    if (digits >= text.size() || text[digits] == '.') {
        text.insert(digits, "0");
    }
    return text == "-0" ? "0" : text;
}

std::string trendAndPlunge(double trend, double plunge) {
    std::string t = rounded(trend, 0);
    if (t == "360") {
        t = "0";
    }
    return fmt::format("{:0>3}/{:0>2}", t, rounded(plunge, 0));
}

std::string shownName(const std::string& file) {
    if (file == "-") {
        return "standard input";
    }
    const std::string name = std::filesystem::path(file).filename().string();
    return name.empty() ? file : name;
}

double textWidth(std::string_view text, double fontSize) {
    std::size_t characters = 0;
    for (const char c : text) {
        characters += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;  // not a UTF-8 continuation byte
    }
    return 0.6 * fontSize * static_cast<double>(characters);
}

void LabelPlacer::addSegment(Point from, Point to, double halfWidth) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / (2.0 * halfWidth + 2.0))));
    for (int i = 0; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces;
        addPoint({from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)}, halfWidth);
    }
}

Point LabelPlacer::place(Point anchor, double radius, std::string_view text, double fontSize) {
    const double width = textWidth(text, fontSize);
    const double ascent = 0.75 * fontSize;
    const double descent = 0.25 * fontSize;
    const double gap = radius + 1.5;
    // Baseline origins: right, left, the four diagonals, then above and
    // below, where a label reads least clearly as its point's.
    const std::array<Point, 8> candidates{{
        {anchor.x + gap, anchor.y + 0.35 * fontSize},
        {anchor.x - gap - width, anchor.y + 0.35 * fontSize},
        {anchor.x + 0.7 * gap, anchor.y - 0.7 * gap - descent},
        {anchor.x + 0.7 * gap, anchor.y + 0.7 * gap + ascent},
        {anchor.x - 0.7 * gap - width, anchor.y - 0.7 * gap - descent},
        {anchor.x - 0.7 * gap - width, anchor.y + 0.7 * gap + ascent},
        {anchor.x - width / 2.0, anchor.y - gap - descent},
        {anchor.x - width / 2.0, anchor.y + gap + ascent},
    }};
    const auto boxAt = [&](Point origin) {
        return Box{origin.x, origin.y - ascent, origin.x + width, origin.y + descent};
    };
    const auto covered = [&](const Box& b) {
        double area = 0.0;
        for (const Box& t : taken_) {
            const double w = std::min(b.right, t.right) - std::max(b.left, t.left);
            const double h = std::min(b.bottom, t.bottom) - std::max(b.top, t.top);
            if (w > 0.0 && h > 0.0) {
                area += w * h;
            }
        }
        const bool inside = b.left >= frame_.left && b.right <= frame_.right && b.top >= frame_.top &&
                            b.bottom <= frame_.bottom;
        return inside ? area : area + 1e6;
    };
    Point best = candidates.front();
    double least = std::numeric_limits<double>::infinity();
    for (const Point& c : candidates) {
        const double area = covered(boxAt(c));
        if (area < least) {
            least = area;
            best = c;
        }
        if (area == 0.0) {
            break;
        }
    }
    taken_.push_back(boxAt(best));
    return best;
}

}  // namespace strain::figure
