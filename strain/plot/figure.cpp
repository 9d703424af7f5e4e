/*
 * Draws the parts that figures share (page, title, markers, legend, label groups) into an SVG
 * document, and finds places for labels. Text is measured from built-in width tables, because no
 * font is consulted; these widths shorten long texts and give the placer its label boxes. The
 * placer keeps a list of obstacles and a grid of cells that point into it. Markers, lines and
 * fixed text should be added before labels are placed, since each label avoids only what is
 * already there and then becomes an obstacle itself. Coordinates have y pointing down throughout.
 */
#include "strain/plot/figure.hpp"

#include "recio/fields.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <span>

namespace strain::figure {

using svg::number;
using svg::Point;

namespace {

// legend() starts an entry's text 5 units to the right of this width.
constexpr double legendSampleWidth = 22.0;

// Advance widths of DejaVu Sans, in thousandths of the font size, of the
// characters from space to tilde.
constexpr std::array<unsigned short, 95> regularWidths{
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,   //  !"#$%&'()*+,-./
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,   // 0-9 :;<=>?
    1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,  // @A-O
    603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,   // P-Z [\]^_
    500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,   // `a-o
    635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};       // p-z {|}~
// The bold widths, in the same order as the regular ones: characterWidth indexes both tables by
// the character's code minus 0x20.
constexpr std::array<unsigned short, 95> boldWidths{
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365,
    696, 696, 696, 696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580,
    1000, 774, 762, 734, 830, 683, 683, 821, 837, 372, 372, 775, 637, 995, 837, 850,
    733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457, 365, 457, 838, 500,
    500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,
    716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838};

// The characters of well-formed UTF-8 text, one at a time.
char32_t nextCharacter(std::string_view& text) {
    // The text must not be empty. The character is removed from the front of the caller's view, so
    // repeated calls walk through the text.
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead < 0x80U ? 1 : lead < 0xE0U ? 2 : lead < 0xF0U ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For the degree sign, C2 B0, this gives 2, and the loop then makes (2 << 6) | 0x30
    // = 0xB0.
    char32_t c = length == 1 ? lead : lead & (0x7FU >> length);
    // The size checks here and in remove_prefix keep a sequence cut short from being read past its
    // end.
    for (std::size_t i = 1; i < length && i < text.size(); ++i) {
        c = (c << 6U) | (static_cast<unsigned char>(text[i]) & 0x3FU);
    }
    text.remove_prefix(std::min(length, text.size()));
    return c;
}

// The width in ems, to be multiplied by the font size. "A" is 0x41, so entry 33: 0.684 regular and
// 0.774 bold.
double characterWidth(char32_t c, bool bold) {
    if (c >= 0x20 && c < 0x7F) {
        return (bold ? boldWidths : regularWidths)[c - 0x20] / 1000.0;
    }
    switch (c) {
        case U'\u03bd': return bold ? 0.681 : 0.559;  // ν
        case U'\u03b5': return bold ? 0.557 : 0.541;  // ε
        case U'\u2212':                               // −
        case U'\u00d7': return 0.838;                 // ×
        case U'\u00b0': return 0.5;                   // °
        case U'\u2026': return 1.0;                   // …
        case U'\ufffd': return bold ? 1.113 : 1.025;
        default: return c >= 0x2E80 ? 1.0 : 0.75;     // wide scripts; others about as wide as a capital
    }
}

// Gives the form that the SVG points attribute takes, "x,y x,y", with no space at either end.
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

// Appends without looking for duplicates, so the two lists must not name the same attribute.
svg::Attributes withAttributes(svg::Attributes first, const svg::Attributes& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// A triangle a little larger than the square, so that it looks as large.
constexpr double triangleSide = 1.25;
// Half the diagonal as a part of the marker size: a diamond of size 10 has its corners 6.5 from
// the centre. markerBox uses the same factor.
constexpr double diamondHalf = 0.65;

// --- geometry of the placer ----------------------------------------------------

// Whether the segment from a to b enters the inside of `box`.
bool segmentMeetsBox(Point a, Point b, const Box& box) {
    // Clips the segment, taken as a + t (b - a), against one edge after another; t0 to t1 is the
    // part still inside. From (0, 5) to (10, 5) with a box from (2, 4) to (6, 8), the left edge
    // raises t0 to 0.2 and the right edge lowers t1 to 0.6, so the segment enters.
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const std::array<std::pair<double, double>, 4> edges{{
        {-dx, a.x - box.left},
        {dx, box.right - a.x},
        {-dy, a.y - box.top},
        {dy, box.bottom - a.y},
    }};
    for (const auto& [p, q] : edges) {
        // Parallel to this edge, so there is no crossing to compute and a division by zero is
        // avoided. On the edge or beyond it, the segment cannot reach the inside.
        if (p == 0.0) {
            if (q <= 0.0) {
                return false;
            }
            continue;
        }
        const double t = q / p;
        if (p < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        // Equality counts as outside: a segment that only touches a corner does not enter the box.
        if (t0 >= t1) {
            return false;
        }
    }
    return true;
}

double pointToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular, clamped so that beyond either end the distance is to
    // that end. A segment of length 0 is taken as its point, which avoids 0 / 0.
    const double t = length2 == 0.0 ? 0.0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The sign tells on which side of the line from o to a the point b lies; 0 means that all three
// are in line.
double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double segmentToSegment(Point a, Point b, Point c, Point d) {
    const double d1 = cross(c, d, a);
    const double d2 = cross(c, d, b);
    const double d3 = cross(a, b, c);
    const double d4 = cross(a, b, d);
    // The segments cross when each has its ends strictly on opposite sides of the other. Touching
    // and collinear segments fall through to the distances below.
    if (((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) && ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0))) {
        return 0.0;
    }
    // For segments that do not cross, the shortest distance always starts at one of the four ends.
    return std::min({pointToSegment(a, c, d), pointToSegment(b, c, d), pointToSegment(c, a, b), pointToSegment(d, a, b)});
}

// A negative `by` shrinks the box, which is how take() removes the padding.
Box grown(const Box& b, double by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

// The ends may come in any order. The half width is added on all four sides, so the box holds the
// whole thick segment.
Box boundsOf(Point a, Point b, double halfWidth) {
    return {std::min(a.x, b.x) - halfWidth, std::min(a.y, b.y) - halfWidth, std::max(a.x, b.x) + halfWidth,
            std::max(a.y, b.y) + halfWidth};
}

constexpr double labelGap = 0.5;   // between a marker and its label's box
constexpr double labelPad = 1.0;   // around a label's text, for its halo
// The thickness at which leaders are tested against obstacles and then stored as obstacles.
constexpr double leaderHalfWidth = 0.5;

// Directions in the order they are tried, in degrees clockwise from east
// (y is down): beside the marker first, then the diagonals, above and
// below last, where a label reads least clearly as its point's.
constexpr std::array<double, 8> nearDirections{0.0, 180.0, -45.0, 45.0, -135.0, 135.0, -90.0, 90.0};
constexpr std::array<double, 32> farDirections = [] {
    // Every 11.25 degrees, those nearer the horizontal first.
    std::array<double, 32> d{};
    std::size_t n = 0;
    // Two directions for k = 0, four for each k from 1 to 7 and two for k = 8 make 32 and fill the
    // array exactly. Another step needs another array size.
    for (int k = 0; k <= 8; ++k) {
        for (const double base : {0.0, 180.0}) {
            for (const double sign : {-1.0, 1.0}) {
                // The upper direction comes before the lower one on both sides: k = 1 gives
                // -11.25, 11.25, 191.25 and 168.75.
                const double a = base + sign * (base == 0.0 ? 1.0 : -1.0) * 11.25 * k;
                if ((k == 0 && sign > 0.0) || (k == 8 && base == 180.0)) {
                    continue;  // 0 and 180 once; -90 and 90 once
                }
                d[n++] = a;
            }
        }
    }
    return d;
}();

}  // namespace

// The comparisons are strict, so boxes that only share an edge do not overlap and labels may
// touch.
bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

svg::Attributes Paint::attributes() const {
    svg::Attributes a{{"fill", fill}, {"stroke", stroke}};
    // Without a stroke the width would have no effect, so it is left out.
    if (stroke != "none") {
        a.push_back({"stroke-width", number(strokeWidth, 1)});
    }
    if (!dashes.empty()) {
        a.push_back({"stroke-dasharray", dashes});
    }
    return a;
}

void marker(svg::Document& document, const MarkerStyle& style, Point at, svg::Attributes attributes, bool withPaint) {
    // Without `withPaint` the paint has to come from `attributes` or, by inheritance, from a group
    // around the marker.
    if (withPaint) {
        attributes = withAttributes(std::move(attributes), style.paint.attributes());
    }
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
            // Equilateral, pointing up, its centroid at `at`.
            const double side = triangleSide * style.size;
            // A size of 4 gives a side of 5 and a height of 4.33, with the apex 2.89 above the
            // point and the base 1.44 below it. markerBox repeats this calculation, so change both
            // together.
            const double height = side * std::sqrt(3.0) / 2.0;
            document.element("polygon", withAttributes({{"points", polygonPoints({{at.x, at.y - 2.0 * height / 3.0},
                                                                                  {at.x + side / 2.0, at.y + height / 3.0},
                                                                                  {at.x - side / 2.0, at.y + height / 3.0}})}},
                                                       attributes));
            break;
        }
        case MarkerShape::diamond: {
            const double d = diamondHalf * style.size;
            document.element("polygon",
                             withAttributes({{"points", polygonPoints({{at.x, at.y - d}, {at.x + d, at.y}, {at.x, at.y + d}, {at.x - d, at.y}})}},
                                            attributes));
            break;
        }
        case MarkerShape::cross: {
            // A diagonal cross, × : the centre is the point.
            svg::PathData d;
            // Two separate strokes: the second moveTo lifts the pen, so that no line joins them.
            d.moveTo({at.x - h, at.y - h});
            d.lineTo({at.x + h, at.y + h});
            d.moveTo({at.x - h, at.y + h});
            d.lineTo({at.x + h, at.y - h});
            document.element("path", withAttributes({{"d", d.str()}}, attributes));
            break;
        }
    }
}

Box markerBox(const MarkerStyle& style, Point at) {
    // A stroke lies half inside and half outside the shape, so only half its width adds to the
    // box.
    const double outline = style.paint.stroke == "none" ? 0.0 : style.paint.strokeWidth / 2.0;
    double left = 0.5 * style.size;
    double up = left;
    double down = left;
    if (style.shape == MarkerShape::triangle) {
        const double side = triangleSide * style.size;
        const double height = side * std::sqrt(3.0) / 2.0;
        left = side / 2.0;
        up = 2.0 * height / 3.0;
        down = height / 3.0;
    } else if (style.shape == MarkerShape::diamond) {
        left = up = down = diamondHalf * style.size;
    }
    // A mitred corner reaches beyond the outline's half width; a circle's
    // round outline does not.
    const double corner = style.shape == MarkerShape::circle ? outline : 2.0 * outline;
    return {at.x - left - corner, at.y - up - corner, at.x + left + corner, at.y + down + corner};
}

svg::Document page(double height, std::string_view title, std::string_view subtitle) {
    svg::Document document(pageWidth, height, millimetresPerUnit, title,
                           {{"font-family", std::string(fontFamily)}, {"font-size", number(textSize)}});
    // SVG paints in document order, so the background must be the first element or it would cover
    // the others.
    document.element("rect", {{"id", "background"},
                              {"width", number(pageWidth)},
                              {"height", number(height)},
                              {"fill", std::string(colour::white)}});
    document.open("g", {{"id", "title"}, {"text-anchor", "middle"}});
    document.element("text", {{"id", "title-text"},
                              {"x", number(pageWidth / 2.0)},
                              {"y", number(15.0)},
                              {"font-size", number(titleSize)},
                              {"font-weight", "bold"}},
                     fitted(title, pageWidth - 8.0, titleSize));
    document.element("text", {{"id", "subtitle"},
                              {"x", number(pageWidth / 2.0)},
                              {"y", number(28.0)},
                              {"font-size", number(smallTextSize)}},
                     fitted(subtitle, pageWidth - 8.0, smallTextSize));
    document.close();
    return document;
}

// Leaves the group open: the caller writes the labels and then closes it. The parameter `colour`
// does not get in the way of `colour::white`, because a name before :: is looked up only among
// namespaces and types.
void openLabelGroup(svg::Document& document, std::string_view id, double fontSize, std::string_view colour, double halo,
                    bool bold) {
    // The white stroke is the halo. The paint order puts it beneath the fill, so it does not eat
    // into the letters, and only its outer half shows around them.
    svg::Attributes attributes{{"id", std::string(id)},
                               {"font-size", number(fontSize)},
                               {"fill", std::string(colour)},
                               {"stroke", std::string(colour::white)},
                               {"stroke-width", number(halo, 1)},
                               {"stroke-linejoin", "round"},
                               {"paint-order", "stroke"}};
    if (bold) {
        attributes.push_back({"font-weight", "bold"});
    }
    document.open("g", attributes);
}

// Counts only the rows given. legend() sets its notes below the entry rows, so a caller with notes
// has to count them as rows to make room.
double legendHeight(std::size_t rows) { return static_cast<double>(rows) * legendRowHeight; }

void legend(svg::Document& document, Point topLeft, const std::vector<double>& columnWidths, std::size_t rows,
            const std::vector<LegendEntry>& entries, const std::vector<std::string>& notes) {
    document.open("g", {{"id", "legend"}, {"font-size", number(smallTextSize)}});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LegendEntry& entry = entries[i];
        if (entry.text.empty()) {
            continue;
        }
        // Entries fill the columns from top to bottom: with 3 rows, entry 4 is in column 1, row 1,
        // both counted from 0. `rows` must not be 0 when there are entries. An entry with an empty
        // text was skipped above but still uses up its place.
        const std::size_t column = i / rows;
        double left = topLeft.x;
        for (std::size_t k = 0; k < column; ++k) {
            // Columns past the end of the list take the last width, so the list must hold at least
            // one when an entry is drawn.
            left += columnWidths[std::min(k, columnWidths.size() - 1)];
        }
        const double columnWidth = columnWidths[std::min(column, columnWidths.size() - 1)];
        const double middle = topLeft.y + (static_cast<double>(i % rows) + 0.5) * legendRowHeight;
        document.open("g", {{"class", "legend-entry"}});
        const Point centre{left + legendSampleWidth / 2.0, middle};
        // The entry's own drawing function comes first, then a line sample, and otherwise the
        // marker.
        if (entry.sample) {
            entry.sample(document, centre);
        } else if (entry.line) {
            document.element("line", withAttributes({{"class", "legend-sample"},
                                                     {"x1", number(left)},
                                                     {"y1", number(middle)},
                                                     {"x2", number(left + legendSampleWidth)},
                                                     {"y2", number(middle)}},
                                                    entry.markerStyle.paint.attributes()));
        } else {
            marker(document, entry.markerStyle, centre, {{"class", "legend-sample"}}, true);
        }
        const double textLeft = left + legendSampleWidth + 5.0;
        // The text starts 27 units into the column and is allowed the column's width less 31,
        // which leaves 4 units before the next column. The 3.2 moves the baseline down so that the
        // text sits about the row's middle.
        document.element("text", {{"x", number(textLeft)}, {"y", number(middle + 3.2)}},
                         fitted(entry.text, columnWidth - legendSampleWidth - 9.0, smallTextSize));
        document.close();
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double middle = topLeft.y + (static_cast<double>(rows + i) + 0.5) * legendRowHeight;
        // A note may run across all columns, up to a right margin as wide as the left one.
        document.element("text", {{"class", "legend-note"}, {"x", number(topLeft.x)}, {"y", number(middle + 3.2)}},
                         fitted(notes[i], pageWidth - 2.0 * topLeft.x, smallTextSize));
    }
    document.close();
}

double textWidth(std::string_view text, double fontSize, bool bold) {
    // nextCharacter needs well-formed text. The string must stay alive through the loop, since
    // `rest` only views it.
    const std::string valid = svg::wellFormed(text);
    std::string_view rest = valid;
    double ems = 0.0;
    while (!rest.empty()) {
        ems += characterWidth(nextCharacter(rest), bold);
    }
    // A plain sum of the widths, without kerning: "AB" at size 10 is (0.684 + 0.686) * 10 = 13.7.
    return ems * fontSize;
}

Box textBox(Point origin, std::string_view text, double fontSize, bool bold) {
    // `origin` is the left end of the baseline. The box is exactly one font size high: at size 10
    // with the baseline at 100 it runs from 92.4 to 102.4.
    return {origin.x, origin.y - 0.76 * fontSize, origin.x + textWidth(text, fontSize, bold), origin.y + 0.24 * fontSize};
}

std::string fitted(std::string_view text, double width, double fontSize) {
    std::string valid = svg::wellFormed(text);
    if (textWidth(valid, fontSize) <= width) {
        return valid;
    }
    const std::string ellipsis = "\u2026";
    // The ellipsis is measured with the text on every pass, since it takes up room too. Each pass
    // ends at a character boundary, so the ellipsis never follows half a UTF-8 sequence. If
    // nothing fits, the ellipsis alone is returned, even where it is wider than `width`.
    while (!valid.empty() && textWidth(valid + ellipsis, fontSize) > width) {
        do {
            valid.pop_back();
        } while (!valid.empty() && (static_cast<unsigned char>(valid.back()) & 0xC0U) == 0x80U);
        if (!valid.empty() && static_cast<unsigned char>(valid.back()) >= 0xC0U) {
            valid.pop_back();  // the lead byte of the character just cut
        }
    }
    return valid + ellipsis;
}

// --- the label placer ------------------------------------------------------------

LabelPlacer::LabelPlacer(Box frame) : frame_(frame), cell_(12.0) {
    // The grid covers the frame with whole cells, the last of which may reach beyond it: a frame
    // 100 wide gets 9 columns of 12. At least one cell is kept in each direction, because cellsOf
    // clamps to columns_ - 1 and rows_ - 1.
    columns_ = std::max(1, static_cast<int>(std::ceil((frame.right - frame.left) / cell_)));
    rows_ = std::max(1, static_cast<int>(std::ceil((frame.bottom - frame.top) / cell_)));
    cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
}

template <class Visit>
void LabelPlacer::cellsOf(const Box& box, Visit visit) const {
    // Needed before the clamping below, which would otherwise put a box far outside the frame into
    // the cells at its edge.
    if (!overlap(box, frame_)) {
        return;
    }
    const auto column = [&](double x) { return std::clamp(static_cast<int>(std::floor((x - frame_.left) / cell_)), 0, columns_ - 1); };
    const auto row = [&](double y) { return std::clamp(static_cast<int>(std::floor((y - frame_.top) / cell_)), 0, rows_ - 1); };
    const int lastColumn = column(box.right);
    const int lastRow = row(box.bottom);
    for (int r = row(box.top); r <= lastRow; ++r) {
        for (int c = column(box.left); c <= lastColumn; ++c) {
            // The cells are numbered row by row, and add() takes this number apart again to find a
            // cell's corner.
            visit(static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c));
        }
    }
}

void LabelPlacer::add(const Obstacle& obstacle) {
    if (!overlap(obstacle.bounds, frame_)) {
        return;  // no label can meet it
    }
    // obstacles_ and seen_ grow together, and the cells store this index. Obstacles must therefore
    // not be removed or reordered.
    const auto index = static_cast<std::uint32_t>(obstacles_.size());
    obstacles_.push_back(obstacle);
    seen_.push_back(0);
    cellsOf(obstacle.bounds, [&](std::size_t cell) {
        if (obstacle.segment) {
            // Only the cells the thick segment passes through.
            const double x = frame_.left + static_cast<double>(cell % static_cast<std::size_t>(columns_)) * cell_;
            const double y = frame_.top + static_cast<double>(cell / static_cast<std::size_t>(columns_)) * cell_;
            // Testing the centre line against a cell grown by the half width stands in for testing
            // the thick line. Without this, a long diagonal would fill every cell of its bounding
            // box and slow down each query there.
            if (!segmentMeetsBox(obstacle.a, obstacle.b, grown({x, y, x + cell_, y + cell_}, obstacle.halfWidth))) {
                return;
            }
        }
        cells_[cell].push_back(index);
    });
}

void LabelPlacer::addObstacle(const Box& box) { add(Obstacle::box(box)); }

void LabelPlacer::addSegment(Point from, Point to, double halfWidth) {
    // The last value marks it as crossable: it costs a label 1 instead of 4, and leaders may pass
    // over it.
    add({boundsOf(from, to, halfWidth), true, from, to, halfWidth, true});
}

void LabelPlacer::addPolyline(const std::vector<Point>& points, double halfWidth) {
    // Written as i + 1 < size so that an empty list does not wrap round. Fewer than two points add
    // nothing, and the line is not closed.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        addSegment(points[i], points[i + 1], halfWidth);
    }
}

LabelPlacer::Obstacle LabelPlacer::turnedText(Point centre, std::string_view text, double fontSize, double degrees) {
    // The text's middle line, half its width to either side of the centre,
    // as thick as the text is high.
    const double half = textWidth(text, fontSize) / 2.0;
    const double c = std::cos(degrees * degree);
    const double s = std::sin(degrees * degree);
    const Point from{centre.x - half * c, centre.y - half * s};
    const Point to{centre.x + half * c, centre.y + half * s};
    // Not crossable, so leaders keep off turned text as they do off labels.
    return {boundsOf(from, to, 0.55 * fontSize), true, from, to, 0.55 * fontSize, false};
}

void LabelPlacer::addTurnedText(Point centre, std::string_view text, double fontSize, double degrees) {
    add(turnedText(centre, text, fontSize, degrees));
}

// Measures without adding anything. Counting stops once `most` is reached, so the result can pass
// it: with a limit of 5, two boxes give 8.
double LabelPlacer::coverage(const Box& box, double most) { return cost(Obstacle::box(box), most); }

double LabelPlacer::turnedTextCoverage(Point centre, std::string_view text, double fontSize, double degrees, double most) {
    return cost(turnedText(centre, text, fontSize, degrees), most);
}

bool LabelPlacer::inside(const Box& box) const {
    // The edges count as inside, so a label may touch the frame.
    return box.left >= frame_.left && box.right <= frame_.right && box.top >= frame_.top && box.bottom <= frame_.bottom;
}

double LabelPlacer::cost(const Obstacle& query, double most, const Point* leaderOf) {
    // A new number for each query makes every mark in seen_ stale at once, so the list need not be
    // cleared.
    ++query_;
    double total = 0.0;
    const auto holds = [](const Box& b, const Point* p) {
        return p->x >= b.left && p->x <= b.right && p->y >= b.top && p->y <= b.bottom;
    };
    const auto meets = [&](const Obstacle& o) {
        if (!overlap(o.bounds, query.bounds)) {
            return false;
        }
        // A leader may cross lines, and leaves its own marker (the box that
        // holds the marker's centre).
        if (leaderOf != nullptr && (o.crossable || (!o.segment && holds(o.bounds, leaderOf)))) {
            return false;
        }
        // For two boxes the overlap of the bounds, tested above, is already the whole answer.
        if (!o.segment && !query.segment) {
            return true;
        }
        if (o.segment && query.segment) {
            // Two thick lines meet when their centre lines are closer than the sum of their half
            // widths.
            return segmentToSegment(o.a, o.b, query.a, query.b) < o.halfWidth + query.halfWidth;
        }
        const Obstacle& line = o.segment ? o : query;
        const Obstacle& box = o.segment ? query : o;
        return segmentMeetsBox(line.a, line.b, grown(box.bounds, line.halfWidth));
    };
    cellsOf(query.bounds, [&](std::size_t cell) {
        for (std::size_t k = 0; total < most && k < cells_[cell].size(); ++k) {
            const std::uint32_t index = cells_[cell][k];
            if (seen_[index] == query_) {
                continue;
            }
            // An obstacle can lie in several cells. Marking it before the test means that it is
            // counted once, and that a miss is not tested again either.
            seen_[index] = query_;
            if (meets(obstacles_[index])) {
                total += obstacles_[index].crossable ? 1.0 : 4.0;
            }
        }
    });
    return total;
}

template <class Visit>
void LabelPlacer::candidates(Point anchor, double radius, double width, double height, int rings, Visit visit) const {
    // The places lie on squares around the marker, `reach` from its centre.
    for (int ring = 0; ring <= std::min(rings, farthestRing); ++ring) {
        // The callers make `height` the font size plus both pads, so each ring is 1.1 font sizes
        // further out. With a radius of 2 and a font size of 8, ring 0 is at 2.5 and ring 1 at
        // 11.3.
        const double reach = radius + labelGap + ring * 1.1 * (height - 2.0 * labelPad);
        const std::span<const double> directions = ring == 0 ? std::span<const double>(nearDirections) : farDirections;
        for (const double direction : directions) {
            const double ux = std::cos(direction * degree);
            const double uy = std::sin(direction * degree);
            // Stretches the step so that p lies on the square and not on a circle: at 45 degrees d
            // is 1.41 times `reach`, which is the corner.
            const double d = reach / std::max(std::fabs(ux), std::fabs(uy));
            const Point p{anchor.x + d * ux, anchor.y + d * uy};
            // The label hangs from p by the part of it that faces the marker.
            const double ax = std::clamp(0.5 - 1.5 * ux, 0.0, 1.0);
            const double ay = std::clamp(0.5 - 1.5 * uy, 0.0, 1.0);
            const Box box{p.x - ax * width, p.y - ay * height, p.x - ax * width + width, p.y - ay * height + height};
            Candidate c{box, ring, {}, {}};
            if (ring > 0) {
                // The leader runs from the marker's edge to the nearest point
                // of the label.
                const Point nearest{std::clamp(anchor.x, box.left, box.right), std::clamp(anchor.y, box.top, box.bottom)};
                const double length = std::hypot(nearest.x - anchor.x, nearest.y - anchor.y);
                const Point u{(nearest.x - anchor.x) / length, (nearest.y - anchor.y) / length};
                c.from = {anchor.x + (radius + 0.5) * u.x, anchor.y + (radius + 0.5) * u.y};
                c.to = {nearest.x - 0.8 * u.x, nearest.y - 0.8 * u.y};
                // The gaps at both ends take 1.3 units beyond the radius, so a leader of 0.7 units
                // or less would remain. Such a place is skipped.
                if (length <= radius + 2.0) {
                    continue;
                }
            }
            // A visitor that returns true ends the search. Places come nearest ring first and then
            // by direction, so the first one accepted is the preferred one.
            if (visit(c)) {
                return;
            }
        }
    }
}

LabelPlacer::Label LabelPlacer::take(const Candidate& c, double ascent) {
    addObstacle(c.box);
    // `ascent` runs from the top of the padded box to the baseline and so includes the pad. The
    // box handed back is without the padding, while the obstacle keeps it.
    Label label{{c.box.left + labelPad, c.box.top + ascent}, grown(c.box, -labelPad), c.ring > 0, c.from, c.to};
    if (label.leader) {
        // No other leader crosses it.
        add({boundsOf(c.from, c.to, leaderHalfWidth), true, c.from, c.to, leaderHalfWidth, false});
    }
    return label;
}

std::optional<LabelPlacer::Label> LabelPlacer::place(Point anchor, double radius, std::string_view text, double fontSize,
                                                     bool bold, int rings) {
    // The text's box with room for its halo.
    const double width = textWidth(text, fontSize, bold) + 2.0 * labelPad;
    const double height = fontSize + 2.0 * labelPad;
    std::optional<Candidate> found;
    candidates(anchor, radius, width, height, rings, [&](const Candidate& c) {
        // With a limit of 1 the search ends at the first obstacle met, which is enough for a yes
        // or no. The frame is checked first because that is cheap.
        if (!inside(c.box) || cost(Obstacle::box(c.box), 1.0) > 0.0) {
            return false;
        }
        if (c.ring > 0 &&
            cost({boundsOf(c.from, c.to, leaderHalfWidth), true, c.from, c.to, leaderHalfWidth, true}, 1.0, &anchor) > 0.0) {
            return false;
        }
        found = c;
        return true;
    });
    // Nothing has been added to the obstacles on this path, so the caller can try again with
    // another text or size.
    if (!found) {
        return std::nullopt;
    }
    return take(*found, 0.76 * fontSize + labelPad);
}

LabelPlacer::Label LabelPlacer::placeAnyway(Point anchor, double radius, std::string_view text, double fontSize, bool bold,
                                            int fallbackRings) {
    // A free place is preferred; the ranking below is only for when there is none.
    if (std::optional<Label> label = place(anchor, radius, text, fontSize, bold)) {
        return *label;
    }
    // The place that covers least: a marker or text counts as much as four
    // lines, a leader that crosses one half as much; nearer is better.
    const double width = textWidth(text, fontSize, bold) + 2.0 * labelPad;
    const double height = fontSize + 2.0 * labelPad;
    constexpr double enough = 64.0;  // to rank the places
    std::optional<Candidate> best;
    double least = std::numeric_limits<double>::infinity();
    candidates(anchor, radius, width, height, fallbackRings, [&](const Candidate& c) {
        // A place on ring 2 that covers one line, with a leader across one label, costs 0.5 + 1 +
        // 0.5 * 4 = 3.5 and beats a place on ring 0 that covers a marker, at 4. Being outside the
        // frame adds 64, so such a place wins only when the others are very crowded.
        double total = 0.25 * c.ring + (inside(c.box) ? 0.0 : enough);
        total += cost(Obstacle::box(c.box), enough);
        if (c.ring > 0) {
            total += 0.5 * cost({boundsOf(c.from, c.to, leaderHalfWidth), true, c.from, c.to, leaderHalfWidth, true}, enough,
                                &anchor);
        }
        // Strictly less, so among equal places the earlier and thus preferred one stays.
        if (total < least) {
            least = total;
            best = c;
        }
        // Never ends the search, since every place has to be compared.
        return false;
    });
    // `best` is set here: ring 0 has no skipped places and their totals are finite. This relies on
    // fallbackRings not being negative.
    return take(*best, 0.76 * fontSize + labelPad);
}

// --- numbers and names -------------------------------------------------------------

std::string rounded(double value, int decimals) {
    std::array<char, 32> field{};
    recio::formatFixed(field, decimals, value, recio::doubleDigits);
    std::string text(field.data(), field.size());
    // The number may be padded with blanks on the left. The steps after this turn "12." into "12"
    // and ".5" into "0.5".
    text.erase(0, text.find_first_not_of(' '));
    if (text.back() == '.') {
        text.pop_back();
    }
    // The position after the sign, so that "-.5" becomes "-0.5". A lone "-" becomes "-0", which
    // the last step turns into "0"; the zero must therefore be put in before the sign is judged.
    const std::size_t digits = text.front() == '-' ? 1 : 0;
    if (digits >= text.size() || text[digits] == '.') {
        text.insert(digits, "0");
    }
    if (text.front() == '-' && text.find_first_not_of("0.", 1) == std::string::npos) {
        text.erase(0, 1);  // -0.00
    }
    return text;
}

// The fewest decimals, at most 4, that show all the values: 1, 2.5 and 0.25 need 2, and an empty
// list needs 0. The tolerance takes up binary rounding, without which a value such as 0.29 could
// seem to need more.
int decimalsFor(const std::vector<double>& values) {
    int most = 0;
    for (const double value : values) {
        int decimals = 0;
        while (decimals < 4 &&
               std::fabs(value * std::pow(10.0, decimals) - std::round(value * std::pow(10.0, decimals))) > 1e-6) {
            ++decimals;
        }
        most = std::max(most, decimals);
    }
    return most;
}

std::string trendAndPlunge(double trend, double plunge) {
    std::string t = rounded(trend, 0);
    // Checked after rounding: 359.6 gives "360" and is shown as 000. A trend of 4.6 with a plunge
    // of 7.2 gives "005/07".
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
    // A path that ends in a separator has no file name, so it is shown whole and not as an empty
    // text.
    return name.empty() ? file : name;
}

}  // namespace strain::figure
