// What the three plots share: the page, the palette and the markers, the
// title, the legend, and labels placed where they hide nothing.
//
// A user unit is a quarter of a millimetre: a figure is drawn at the size it
// is printed, one journal column (84 mm) wide, with text of 6.38 pt
// (2.25 mm) and more and lines of at least 0.2 mm.
#pragma once

#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/angles.hpp"
#include "strain/plot/svg.hpp"

namespace strain::figure {

inline constexpr double degree = core::radiansPerDegree;
inline constexpr double millimetresPerUnit = 0.25;
inline constexpr double millimetresPerPoint = 25.4 / 72.0;
inline constexpr double pageWidth = 336.0;  // 84 mm
inline constexpr double textSize = 10.0;    // 2.5 mm, 7.1 pt
inline constexpr double smallTextSize = 9.0;  // 6.38 pt (2.25 mm), the smallest text of any figure
inline constexpr double titleSize = 11.0;
inline constexpr std::string_view fontFamily = "DejaVu Sans, Helvetica, Arial, sans-serif";

// The colour-blind-safe palette of Okabe and Ito; the markers also differ
// in shape and in how dark they print in grey.
namespace colour {
inline constexpr std::string_view black = "#000000";
inline constexpr std::string_view white = "#FFFFFF";
inline constexpr std::string_view orange = "#E69F00";
inline constexpr std::string_view skyBlue = "#56B4E9";
inline constexpr std::string_view bluishGreen = "#009E73";
inline constexpr std::string_view blue = "#0072B2";
inline constexpr std::string_view vermillion = "#D55E00";
inline constexpr std::string_view reddishPurple = "#CC79A7";
inline constexpr std::string_view grey = "#999999";
inline constexpr std::string_view lightGrey = "#D9D9D9";
inline constexpr std::string_view darkGrey = "#555555";
}  // namespace colour

// An axis-aligned rectangle of the page, y down.
struct Box {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// Whether the insides of two boxes meet (boxes that only touch do not).
[[nodiscard]] bool overlap(const Box& a, const Box& b);

// How a shape is painted: `fill` and `stroke` as SVG colours ("none" for
// none).
struct Paint {
    Paint() = default;
    Paint(std::string fill_, std::string stroke_, double strokeWidth_, std::string dashes_ = {})
        : fill(std::move(fill_)), stroke(std::move(stroke_)), strokeWidth(strokeWidth_), dashes(std::move(dashes_)) {}
    std::string fill = "none";
    std::string stroke = "none";
    double strokeWidth = 0.0;
    std::string dashes;  // stroke-dasharray; empty: solid
    [[nodiscard]] svg::Attributes attributes() const;
};

enum class MarkerShape { circle, square, triangle, diamond, cross };

// The look of a marker: its shape, width and paint.
struct MarkerStyle {
    MarkerShape shape = MarkerShape::circle;
    double size = 6.0;  // the width of a circle, square or cross
    Paint paint;
};

// One marker whose centre is `at` (for a triangle, its centroid), carrying
// `attributes` (class, data-*), as <circle>, <rect>, <polygon> or, for a
// cross, <path>. The paint is left to the enclosing group unless
// `withPaint`.
void marker(svg::Document& document, const MarkerStyle& style, svg::Point at, svg::Attributes attributes,
            bool withPaint = false);

// The box a marker covers on the page, its outline included.
[[nodiscard]] Box markerBox(const MarkerStyle& style, svg::Point at);

// A white page, the title and, below it, a subtitle.
svg::Document page(double height, std::string_view title, std::string_view subtitle);

// Opens <g id="..."> for labels drawn over lines: text of `fontSize` and
// `colour` with a white halo `halo` wide that keeps it legible.
void openLabelGroup(svg::Document& document, std::string_view id, double fontSize, std::string_view colour, double halo,
                    bool bold = false);

// One entry of a legend: a marker, a line sample when `line` is set, or a
// sample of its own when `sample` is given. An entry without text leaves
// its place empty.
struct LegendEntry {
    LegendEntry() = default;
    LegendEntry(std::string text_, MarkerStyle style, bool line_ = false)
        : text(std::move(text_)), markerStyle(std::move(style)), line(line_) {}
    std::string text;
    MarkerStyle markerStyle;
    bool line = false;     // a line of markerStyle.paint
    // Draws a sample of its own centred on the given point.
    std::function<void(svg::Document&, svg::Point)> sample;
};

inline constexpr double legendRowHeight = 15.0;

// <g id="legend"> with the entries in columns of `rows` (column k
// `columnWidths[k]` wide, the last width for any further ones), starting
// at `topLeft`, then each note on a line of its own across the page; a
// text longer than its place is cut short with "…".
void legend(svg::Document& document, svg::Point topLeft, const std::vector<double>& columnWidths, std::size_t rows,
            const std::vector<LegendEntry>& entries, const std::vector<std::string>& notes = {});

// The height of a legend of `rows` rows.
[[nodiscard]] double legendHeight(std::size_t rows);

// The advance width of `text` at `fontSize` in the first font of the
// figures (DejaVu Sans; its widths, near enough, also fit the others).
[[nodiscard]] double textWidth(std::string_view text, double fontSize, bool bold = false);

// The box of a line of text whose baseline starts at `origin`, from its
// ascenders to its descenders.
[[nodiscard]] Box textBox(svg::Point origin, std::string_view text, double fontSize, bool bold = false);

// `text` cut short with "…" so that it is at most `width` wide.
[[nodiscard]] std::string fitted(std::string_view text, double width, double fontSize);

// Places text labels beside points so that no label covers another label,
// a registered obstacle (markers, lines, other text), or leaves the frame.
// A leader line may cross lines (segments), never a marker, text or
// another leader. The
// obstacles are kept in a grid of square cells, so that a label is
// compared only with what lies near it.
class LabelPlacer {
public:
    explicit LabelPlacer(Box frame);

    void addObstacle(const Box& box);
    void addPoint(svg::Point p, double radius) { addObstacle({p.x - radius, p.y - radius, p.x + radius, p.y + radius}); }
    void addMarker(const MarkerStyle& style, svg::Point at) { addObstacle(markerBox(style, at)); }
    // A straight line `halfWidth` to either side of its axis, which leader
    // lines may cross.
    void addSegment(svg::Point from, svg::Point to, double halfWidth);
    void addPolyline(const std::vector<svg::Point>& points, double halfWidth);
    // A line of text centred on `centre` and turned by `degrees` (clockwise),
    // which leader lines do not cross.
    void addTurnedText(svg::Point centre, std::string_view text, double fontSize, double degrees);

    struct Label {
        svg::Point origin;  // the start of the text's baseline
        Box box;
        bool leader = false;  // a line from the marker to the text
        svg::Point leaderFrom;
        svg::Point leaderTo;
    };

    // The rings of places around a marker: ring 0 beside it, the others
    // farther out, each a line of text farther.
    static constexpr int farthestRing = 4;

    // The first free place for a label of `text` beside a marker of radius
    // `radius` at `anchor`: eight places around the marker (ring 0), then
    // on rings farther out up to `rings`, joined to the marker by a leader
    // line; none if every place is taken. The place found is taken.
    std::optional<Label> place(svg::Point anchor, double radius, std::string_view text, double fontSize,
                               bool bold = false, int rings = farthestRing);
    // place(), or where none is free, the place that covers least, among
    // those on the rings up to `fallbackRings` (ring 0 alone is quick,
    // which matters for many labels).
    Label placeAnyway(svg::Point anchor, double radius, std::string_view text, double fontSize, bool bold = false,
                      int fallbackRings = farthestRing);

    // How much of what is registered a box, or a line of text centred on
    // `centre` and turned by `degrees`, would cover: 1 for each line, 4 for
    // each other obstacle, counted until `most`. For text whose place is
    // chosen among a few fixed ones.
    [[nodiscard]] double coverage(const Box& box, double most = 64.0);
    [[nodiscard]] double turnedTextCoverage(svg::Point centre, std::string_view text, double fontSize, double degrees,
                                            double most = 64.0);

    [[nodiscard]] std::size_t obstacleCount() const { return obstacles_.size(); }

private:
    struct Obstacle {
        Box bounds;
        bool segment = false;  // a thick segment from a to b, else the box
        svg::Point a{};
        svg::Point b{};
        double halfWidth = 0.0;
        bool crossable = false;  // by a leader line
        static Obstacle box(const Box& b) { return {b, false, {}, {}, 0.0, false}; }
    };
    void add(const Obstacle& obstacle);
    static Obstacle turnedText(svg::Point centre, std::string_view text, double fontSize, double degrees);
    [[nodiscard]] bool inside(const Box& box) const;
    // What lies in `query`: 1 for each line, 4 for each other obstacle,
    // counted until `most`; for the leader of the marker at `leaderOf`,
    // only what it may not cross.
    [[nodiscard]] double cost(const Obstacle& query, double most, const svg::Point* leaderOf = nullptr);
    template <class Visit>
    void cellsOf(const Box& box, Visit visit) const;
    // A place for a label: its box (with room for its halo), its ring, and
    // the ends of its leader.
    struct Candidate {
        Box box;
        int ring = 0;
        svg::Point from;
        svg::Point to;
    };
    // Each place for a box `width` x `height` around the marker, nearest
    // first, until `visit` returns true.
    template <class Visit>
    void candidates(svg::Point anchor, double radius, double width, double height, int rings, Visit visit) const;
    Label take(const Candidate& candidate, double ascent);

    Box frame_;
    double cell_;
    int columns_;
    int rows_;
    std::vector<Obstacle> obstacles_;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> seen_;  // the query that last counted each obstacle
    std::uint32_t query_ = 0;
};

// `value` rounded half-up to `decimals` decimals, all of them written,
// with a leading zero and without a trailing point: "0.50", "46".
[[nodiscard]] std::string rounded(double value, int decimals);

// The fewest decimals that write every value exactly (at most 4).
[[nodiscard]] int decimalsFor(const std::vector<double>& values);

// A line as a legend gives it: trend/plunge in whole degrees, "046/30".
[[nodiscard]] std::string trendAndPlunge(double trend, double plunge);

// A data file as a plot names it: its name without the directories, or
// "standard input" for "-".
[[nodiscard]] std::string shownName(const std::string& file);

}  // namespace strain::figure
