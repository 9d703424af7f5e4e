// What the three plots share: the page, the palette and the markers, the
// title, the legend, and labels placed where they hide nothing.
//
// A user unit is a quarter of a millimetre: a figure is drawn at the size it
// is printed, one journal column (84 mm) wide, with 7 pt text and lines of
// at least 0.25 mm.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/angles.hpp"
#include "strain/plot/svg.hpp"

namespace strain::figure {

inline constexpr double degree = core::radiansPerDegree;
inline constexpr double millimetresPerUnit = 0.25;
inline constexpr double pageWidth = 336.0;  // 84 mm
inline constexpr double textSize = 10.0;    // 2.5 mm, about 7 pt
inline constexpr double smallTextSize = 9.0;
inline constexpr double titleSize = 11.0;
inline constexpr std::string_view fontFamily = "DejaVu Sans, Helvetica, Arial, sans-serif";

// The colour-blind-safe palette of Okabe and Ito; the markers also differ
// in shape and in how dark they print in grey.
namespace colour {
inline constexpr std::string_view black = "#000000";
inline constexpr std::string_view orange = "#E69F00";
inline constexpr std::string_view skyBlue = "#56B4E9";
inline constexpr std::string_view bluishGreen = "#009E73";
inline constexpr std::string_view blue = "#0072B2";
inline constexpr std::string_view vermillion = "#D55E00";
inline constexpr std::string_view reddishPurple = "#CC79A7";
inline constexpr std::string_view grey = "#999999";
inline constexpr std::string_view lightGrey = "#D9D9D9";
}  // namespace colour

enum class MarkerShape { circle, square, triangle, diamond };

// The look of a marker; the fill, stroke and size may also be left to the
// enclosing group.
struct MarkerStyle {
    MarkerShape shape = MarkerShape::circle;
    double size = 6.0;  // the width of the marker
};

// One marker whose centre is `at` (for a triangle, its centroid), carrying
// `attributes` (class, data-*), as <circle>, <rect> or <polygon>.
void marker(svg::Document& document, const MarkerStyle& style, svg::Point at, svg::Attributes attributes);

// A white page, the title and, below it, a subtitle.
svg::Document page(double height, std::string_view title, std::string_view subtitle);

// Opens <g id="..."> for labels drawn over lines: text of `fontSize` and
// `colour` with a white halo `halo` wide that keeps it legible.
void openLabelGroup(svg::Document& document, std::string_view id, double fontSize, std::string_view colour, double halo,
                    bool bold = false);

// One entry of a legend: a marker, or a line sample when `line` is set.
struct LegendEntry {
    std::string text;
    svg::Attributes sampleStyle;  // fill, stroke, stroke-width, stroke-dasharray
    MarkerStyle markerStyle;
    bool line = false;
};

// <g id="legend"> with the entries in columns of `rows`, starting at `topLeft`.
void legend(svg::Document& document, svg::Point topLeft, double columnWidth, std::size_t rows,
            const std::vector<LegendEntry>& entries);

// The height of a legend of `rows` rows.
[[nodiscard]] double legendHeight(std::size_t rows);

// Places text labels beside points so that no label covers another label,
// a point registered as an obstacle, or leaves the frame.
class LabelPlacer {
public:
    struct Box {
        double left, top, right, bottom;
    };
    explicit LabelPlacer(Box frame) : frame_(frame) {}
    void addObstacle(Box box) { taken_.push_back(box); }
    void addPoint(svg::Point p, double radius) { addObstacle({p.x - radius, p.y - radius, p.x + radius, p.y + radius}); }
    // A straight line, as boxes along it.
    void addSegment(svg::Point from, svg::Point to, double halfWidth);

    // Where the text's baseline starts, for a label of `text` beside a
    // marker of radius `radius` at `anchor`, at `fontSize`. The first free
    // place of eight around the marker is taken; if none is free, the one
    // that covers least.
    svg::Point place(svg::Point anchor, double radius, std::string_view text, double fontSize);

private:
    Box frame_;
    std::vector<Box> taken_;
};

// `value` rounded half-up to `decimals` decimals, with a leading zero and
// without a trailing point: "0.5", "46".
[[nodiscard]] std::string rounded(double value, int decimals);

// A line as a legend gives it: trend/plunge in whole degrees, "046/30".
[[nodiscard]] std::string trendAndPlunge(double trend, double plunge);

// A data file as a plot names it: its name without the directories, or
// "standard input" for "-".
[[nodiscard]] std::string shownName(const std::string& file);

// The width of `text` at `fontSize`, estimated for a sans-serif font.
[[nodiscard]] double textWidth(std::string_view text, double fontSize);

}  // namespace strain::figure
