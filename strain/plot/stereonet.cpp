/*
 * Draws the strain axes fitted to one data set, and the sections they were fitted to, as an SVG
 * equal-area net of the lower hemisphere. stereonetSvg first has layOut project the markers and
 * region boundaries and find places for the labels, then builds the legend, whose row count fixes
 * the page height, and only then opens the page and paints from back to front. Directions are
 * vectors with x east, y north and z up, and equalAreaProjection turns over those that point
 * upwards. Layout carries the shared positions, its vectors indexed by section and its arrays by
 * axis in the order X, Y, Z. Region angles are in degrees up to Boundary, which works in radians.
 */
#include "strain/plot/stereonet.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "strain/plot/figure.hpp"

namespace strain {

using svg::exact;
using svg::number;
using svg::Point;

namespace {

using figure::degree;
using figure::LabelPlacer;
using figure::MarkerShape;
using figure::MarkerStyle;
using figure::Paint;

// The net on the page.
constexpr double netRadius = 120.0;  // 60 mm across
constexpr Point netCentre{figure::pageWidth / 2.0, 172.0};
constexpr double tickLength = 6.0;
constexpr double tickWidth = 1.6;
// 172 + 120 + 26 = 318 page units. The legend starts here, the label area in layOut ends 4 units
// above it, and the page height is counted from it, so moving the net moves all three.
constexpr double legendTop = netCentre.y + netRadius + 26.0;

// The names, colours and shapes share one index with result.axes and the arrays of Layout, so
// their order must stay the same in all of them.
constexpr std::array<std::string_view, 3> axisNames{"X", "Y", "Z"};
constexpr std::array<std::string_view, 3> axisColours{figure::colour::orange, figure::colour::bluishGreen,
                                                      figure::colour::reddishPurple};
constexpr std::array<MarkerShape, 3> axisShapes{MarkerShape::square, MarkerShape::triangle, MarkerShape::circle};
constexpr double regionWidth = 1.6;
constexpr double labelSize = figure::smallTextSize;  // of the numbers of the sections

// How each kind of datum is drawn; the legend shows the same.
const Paint sectionPlanePaint{"none", std::string(figure::colour::skyBlue), 1.2};
const Paint principalPlanePaint{"none", std::string(figure::colour::black), 2.0, "9 4"};
const MarkerStyle poleStyle{MarkerShape::circle, 6.0, {std::string(figure::colour::white), std::string(figure::colour::blue), 1.3}};
const MarkerStyle longAxisStyle{MarkerShape::diamond, 6.0,
                                {std::string(figure::colour::vermillion), std::string(figure::colour::black), 0.6}};
// A measured long axis whose residual exceeds 3 times its stated error:
// larger, with a heavy outline.
const MarkerStyle misfitStyle{MarkerShape::diamond, 8.5,
                              {std::string(figure::colour::vermillion), std::string(figure::colour::black), 1.6}};
const MarkerStyle predictedStyle{MarkerShape::cross, 5.0, {"none", std::string(figure::colour::black), 1.2}};

// k must be below 3. The style is built on each call, so the layout, the drawing and the legend
// get the same size and outline and the space kept free fits the marker drawn.
MarkerStyle axisStyle(std::size_t k) {
    return {axisShapes[k], 11.0, {std::string(axisColours[k]), std::string(figure::colour::black), 1.2}};
}

// The y of the page grows downwards, so north is subtracted: the horizontal line to the north
// projects to (0, 1) and lands at y = 172 - 120 = 52, the top of the primitive. A line pointing
// upwards appears at its opposite, lower end.
Point onPage(const Vector3& line) {
    const Point p = equalAreaProjection(line);
    return {netCentre.x + netRadius * p.x, netCentre.y - netRadius * p.y};
}

// A line where its attitude puts it: a horizontal line at its own trend.
Point onPage(const LineAttitude& line) { return onPage(lineVector(line.trend, line.plunge)); }

// The great circle of a plane: its lines from one end of the strike (rake
// 0) through the dip line (rake 90) to the other end.
std::vector<Point> greatCircle(double dip, double dipDirection) {
    std::vector<Point> points;
    // Rakes 0, 2, ... 180 give 91 points. Both ends are included because they are the two ends of
    // the strike line, on opposite sides of the primitive.
    for (int rake = 0; rake <= 180; rake += 2) {
        points.push_back(onPage(lineAtRake(dip, dipDirection, rake)));
    }
    return points;
}

// The boundary of a region as a function of the angle round it, in degrees.
struct Boundary {
    Vector3 axis;
    Vector3 u;  // towards the major semi-axis
    Vector3 w;
    double major;  // radians
    double minor;
    Boundary(const Vector3& a, const AxisRegion& region) : axis(normalised(a)) {
        // A vector surely not parallel to the axis, so that its cross product with the axis cannot
        // vanish: the vertical, unless the axis is itself steep, then the east direction.
        const Vector3 helper = std::fabs(axis[2]) < 0.9 ? Vector3{0.0, 0.0, 1.0} : Vector3{1.0, 0.0, 0.0};
        // The part of the major direction perpendicular to the axis. Subtracting the projection
        // lets the caller pass a direction that is slightly off the perpendicular.
        const Vector3 along{region.majorDirection[0] - dot(region.majorDirection, axis) * axis[0],
                            region.majorDirection[1] - dot(region.majorDirection, axis) * axis[1],
                            region.majorDirection[2] - dot(region.majorDirection, axis) * axis[2]};
        // A cone comes with a zero major direction, which leaves nothing to normalise. Any
        // perpendicular then serves, since a circular region looks the same from every phi.
        u = std::sqrt(dot(along, along)) > 1e-9 ? normalised(along) : normalised(cross(axis, helper));
        // Already of unit length, as the cross product of two perpendicular unit vectors.
        w = cross(axis, u);
        major = region.major * degree;
        minor = region.minor * degree;
    }
    // The point lies at the angular distance rho from the axis, in the direction phi counted from
    // u towards w. With semi-axes of 20 and 10 degrees, rho is 20 at phi 0, 10 at phi 90 and 200 /
    // hypot(7.07, 14.14) = 12.6 at phi 45. Equal semi-axes skip the formula, which also avoids 0 /
    // 0 for a region of no size.
    [[nodiscard]] Vector3 at(double phi) const {
        const double cp = std::cos(phi * degree);
        const double sp = std::sin(phi * degree);
        // The radius of the ellipse in the direction phi.
        const double rho = major == minor ? major : major * minor / std::hypot(minor * cp, major * sp);
        const double c = std::cos(rho);
        const double s = std::sin(rho);
        return {c * axis[0] + s * (cp * u[0] + sp * w[0]), c * axis[1] + s * (cp * u[1] + sp * w[1]),
                c * axis[2] + s * (cp * u[2] + sp * w[2])};
    }
};

// A region's boundary as the pieces into which the primitive circle cuts
// it: a piece that leaves the lower hemisphere comes back at the opposite
// point of the primitive.
std::vector<std::vector<Point>> regionPieces(const Vector3& axis, const AxisRegion& region) {
    const Boundary boundary(axis, region);
    // Turns a vector over when the current piece lies above the horizontal. The choice follows the
    // piece and not the vector's own sign, so that a point exactly on the horizontal can be put at
    // either end of its diameter.
    const auto pointing = [](const Vector3& v, bool up) { return up ? Vector3{-v[0], -v[1], -v[2]} : v; };

    std::vector<std::vector<Point>> pieces(1);
    constexpr int steps = 180;
    double previousPhi = 0.0;
    // The side on which the current piece lies; a z of exactly 0 counts as below.
    bool up = boundary.at(0.0)[2] > 0.0;
    for (int i = 0; i <= steps; ++i) {
        const double phi = 360.0 * i / steps;
        const Vector3 v = boundary.at(phi);
        // The sampled point lies on the other side than the piece, so the boundary passed the
        // horizontal somewhere in the last 2 degrees of phi.
        if ((v[2] > 0.0) != up) {
            // Where the boundary crosses the horizontal: end this piece on
            // the primitive and start the next at the opposite point.
            double low = previousPhi;
            double high = phi;
            // Bisection: low stays on the old side and high on the new one. Fifty halvings of a 2
            // degree step reach the resolution of a double, so the piece ends on the primitive
            // without a visible gap.
            for (int k = 0; k < 50; ++k) {
                const double mid = 0.5 * (low + high);
                ((boundary.at(mid)[2] > 0.0) == up ? low : high) = mid;
            }
            Vector3 crossing = boundary.at(0.5 * (low + high));
            // The bisection leaves a tiny z of either sign. Were it positive after pointing(),
            // equalAreaProjection would turn the vector over once more and put the end on the
            // wrong side of the net; at 0 it leaves the choice to pointing().
            crossing[2] = 0.0;
            pieces.back().push_back(onPage(pointing(crossing, up)));
            // The flip must stand between the two points: the same crossing is drawn first with
            // the old side and then with the new one, which gives the two opposite points of the
            // primitive.
            up = !up;
            pieces.emplace_back();
            pieces.back().push_back(onPage(pointing(crossing, up)));
        }
        pieces.back().push_back(onPage(pointing(v, up)));
        previousPhi = phi;
    }
    // A boundary that crossed the primitive began in the middle of its last
    // piece: join the two.
    if (pieces.size() > 1) {
        pieces.front().insert(pieces.front().begin(), pieces.back().begin(), pieces.back().end() - 1);
        pieces.pop_back();
    }
    return pieces;
}

std::string pathOf(const std::vector<Point>& points) {
    svg::PathData d;
    d.polyline(points);
    return d.str();
}

// All the pieces go into one path, each as a polyline of its own, so a region stays a single SVG
// element with one set of data attributes.
std::string pathOf(const std::vector<std::vector<Point>>& pieces) {
    svg::PathData d;
    for (const auto& piece : pieces) {
        d.polyline(piece);
    }
    return d.str();
}

// The attributes of a stay in front of those of b. stereonetSvg depends on this order when it
// extends the class of a misfit marker.
svg::Attributes joined(svg::Attributes a, const svg::Attributes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The cardinal letters: where they are, to draw them and to keep labels
// off them.
struct Cardinal {
    std::string_view name;
    Point at;  // the baseline's middle
};

std::array<Cardinal, 4> cardinals() {
    // 120 + 6 + 3 = 129 units from the centre, so the letters clear the ends of the ticks.
    const double out = netRadius + tickLength + 3.0;
    const double half = 0.36 * figure::textSize;  // half the height of a capital
    // The points are baselines. N stands on its line above the net, S is lowered by a whole
    // capital so that its top clears the tick, and E and W are lowered by half of one to centre
    // them on the horizontal. E and W also move further out because the text is centred on x and
    // half of the letter reaches back towards the net.
    return {{{"N", {netCentre.x, netCentre.y - out}},
             {"E", {netCentre.x + out + 4.0, netCentre.y + half}},
             {"S", {netCentre.x, netCentre.y + out + 2.0 * half}},
             {"W", {netCentre.x - out - 4.5, netCentre.y + half}}}};
}

// The tick outside the rim at trend 90 i degrees: its inner and outer end.
std::pair<Point, Point> cardinalTick(std::size_t i) {
    // Trends run clockwise from the top of the page, hence sine for x and minus cosine for y: i =
    // 0 gives (0, -1), north, and i = 1 gives (1, 0), east. The order matches that of cardinals().
    const double a = 90.0 * static_cast<double>(i) * degree;
    const double sx = std::sin(a);
    const double sy = -std::cos(a);
    return {{netCentre.x + netRadius * sx, netCentre.y + netRadius * sy},
            {netCentre.x + (netRadius + tickLength) * sx, netCentre.y + (netRadius + tickLength) * sy}};
}

void drawNet(svg::Document& doc, bool grid) {
    doc.open("g", {{"id", "net"}, {"fill", "none"}, {"stroke", std::string(figure::colour::black)}});
    if (grid) {
        doc.open("g", {{"id", "grid"}, {"stroke", std::string(figure::colour::lightGrey)}, {"stroke-width", "0.8"}});
        for (int dip = 10; dip < 90; dip += 10) {
            // Each dip is drawn towards the east and towards the west, which gives planes with a
            // common north-south strike.
            for (const double dipDirection : {90.0, 270.0}) {
                doc.element("path", {{"class", "grid-great-circle"},
                                     {"data-dip", exact(dip)},
                                     {"data-dip-direction", exact(dipDirection)},
                                     {"d", pathOf(greatCircle(dip, dipDirection))}});
            }
        }
        // The vertical plane passes through the centre and projects to a straight diameter, so two
        // points are enough. It stands outside the loop because east and west would give the same
        // line twice.
        doc.element("line", {{"class", "grid-great-circle"},
                             {"data-dip", "90"},
                             {"data-dip-direction", "90"},
                             {"x1", number(netCentre.x)},
                             {"y1", number(netCentre.y - netRadius)},
                             {"x2", number(netCentre.x)},
                             {"y2", number(netCentre.y + netRadius)}});
        for (int angle = 10; angle < 90; angle += 10) {
            doc.element("path", {{"class", "grid-small-circle"},
                                 {"data-trend", "0"},
                                 {"data-plunge", "0"},
                                 {"data-half-angle", exact(angle)},
                                 {"d", pathOf(regionPieces({0.0, 1.0, 0.0}, {double(angle), double(angle), {}}))}});
        }
        // The lines at 90 degrees to north form the vertical east-west plane, again a straight
        // diameter.
        doc.element("line", {{"class", "grid-small-circle"},
                             {"data-trend", "0"},
                             {"data-plunge", "0"},
                             {"data-half-angle", "90"},
                             {"x1", number(netCentre.x - netRadius)},
                             {"y1", number(netCentre.y)},
                             {"x2", number(netCentre.x + netRadius)},
                             {"y2", number(netCentre.y)}});
        doc.close();
    }
    doc.element("circle", {{"id", "primitive"},
                           {"cx", number(netCentre.x)},
                           {"cy", number(netCentre.y)},
                           {"r", number(netRadius)},
                           {"stroke-width", "1.6"}});
    doc.element("path", {{"id", "centre"},
                         {"stroke-width", "1"},
                         {"d", fmt::format("M{},{} L{},{} M{},{} L{},{}", number(netCentre.x - 4), number(netCentre.y),
                                           number(netCentre.x + 4), number(netCentre.y), number(netCentre.x),
                                           number(netCentre.y - 4), number(netCentre.x), number(netCentre.y + 4))}});
    doc.open("g", {{"id", "cardinal-marks"}, {"stroke-width", number(tickWidth, 1)}});
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [from, to] = cardinalTick(i);
        doc.element("line", {{"class", "cardinal-tick"},
                             {"data-trend", exact(90.0 * static_cast<double>(i))},
                             {"x1", number(from.x)},
                             {"y1", number(from.y)},
                             {"x2", number(to.x)},
                             {"y2", number(to.y)}});
    }
    doc.close();
    doc.open("g", {{"id", "cardinal-labels"},
                   {"fill", std::string(figure::colour::black)},
                   {"stroke", "none"},
                   {"font-size", number(figure::textSize)},
                   {"font-weight", "bold"},
                   {"text-anchor", "middle"}});
    for (const Cardinal& c : cardinals()) {
        doc.element("text", {{"class", "cardinal-label"}, {"x", number(c.at.x)}, {"y", number(c.at.y)}}, c.name);
    }
    doc.close();
    doc.close();
}

// Sections count from 1 here, as in the labels and the legend's numbering, while the vectors count
// from 0.
svg::Attributes sectionAttributes(const Section& s, std::size_t index) {
    return {{"data-section", std::to_string(index + 1)},
            {"data-dip", exact(s.dip)},
            {"data-dip-direction", exact(s.dipDirection)}};
}

// The class must stay the first attribute, since a flagged long axis gets its second class
// appended to attributes[0].
svg::Attributes lineAttributes(std::string_view cls, const LineAttitude& line) {
    return {{"class", std::string(cls)}, {"data-trend", exact(line.trend)}, {"data-plunge", exact(line.plunge)}};
}

// An angle of a region in the legend: one decimal below 10 degrees.
std::string regionAngle(double degrees) { return figure::rounded(degrees, degrees < 9.95 ? 1 : 0) + "\u00b0"; }

// The sample of the regions in the legend: a ring in the colours of X, Y
// and Z, a third each, as thick as the regions are drawn; an ellipse where
// they are.
void regionSample(svg::Document& doc, Point centre, bool elliptical) {
    const double rx = elliptical ? 7.0 : 5.5;
    const double ry = elliptical ? 4.0 : 5.5;
    doc.open("g", {{"class", "legend-sample"}, {"fill", "none"}, {"stroke-width", number(regionWidth, 1)}});
    for (std::size_t k = 0; k < 3; ++k) {
        // The first third starts at -90 degrees, the top, and runs clockwise since y grows
        // downwards: X from -90 to 30, Y from 30 to 150, Z from 150 to 270. Each arc is shorter
        // than a half turn, so the large-arc flag is 0 and the sweep flag 1.
        const double from = (120.0 * static_cast<double>(k) - 90.0) * degree;
        const double to = from + 120.0 * degree;
        doc.element("path", {{"stroke", std::string(axisColours[k])},
                             {"d", fmt::format("M{},{} A{},{} 0 0 1 {},{}", number(centre.x + rx * std::cos(from)),
                                               number(centre.y + ry * std::sin(from)), number(rx), number(ry),
                                               number(centre.x + rx * std::cos(to)), number(centre.y + ry * std::sin(to)))}});
    }
    doc.close();
}

// Everything drawn where it goes, and the labels placed clear of it.
struct Layout {
    // This vector and the others by section have one entry for each section, in the order of the
    // input, so that one index serves them all.
    std::vector<LineAttitude> poles;
    std::vector<LineAttitude> longAxes;
    std::vector<std::optional<LineAttitude>> predicted;  // where the fit gives one
    std::vector<bool> flagged;
    std::array<Point, 3> axes{};
    std::array<std::vector<std::vector<Point>>, 3> regions;
    std::array<LabelPlacer::Label, 3> axisLabels{};
    std::vector<LabelPlacer::Label> poleLabels;
    std::vector<LabelPlacer::Label> longAxisLabels;
};

// Works in two phases: every marker, tick, letter and region boundary is made known to the placer
// before the first label is placed, because a label already returned is not moved again. The great
// circles are not made known to it, so a label may lie across one.
Layout layOut(const DataSetResult& result, const std::optional<AxisRegions>& regions) {
    const auto& sections = result.input.sections;
    Layout layout;
    LabelPlacer placer({2.0, 34.0, figure::pageWidth - 2.0, legendTop - 4.0});
    placer.addPoint(netCentre, 4.0);  // the centre's cross
    for (const Cardinal& c : cardinals()) {
        const double w = figure::textWidth(c.name, figure::textSize, true);
        placer.addObstacle(figure::textBox({c.at.x - w / 2.0, c.at.y}, c.name, figure::textSize, true));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [from, to] = cardinalTick(i);
        placer.addSegment(from, to, tickWidth / 2.0);
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        layout.poles.push_back(lineAttitude(planeFrame(s.dip, s.dipDirection).normal));
        layout.longAxes.push_back(lineAttitude(lineAtRake(s.dip, s.dipDirection, s.rake)));
        // The misfit list may be shorter than the list of sections, or empty, and its flag may be
        // unset; in these cases the long axis counts as not flagged.
        layout.flagged.push_back(i < result.misfit.size() && result.misfit[i].flagged.value_or(false));
        // An empty entry goes in first, so that predicted keeps the index of the section even
        // where the fit gives no line.
        layout.predicted.emplace_back();
        if (i < result.misfit.size()) {
            layout.predicted.back() = lineAttitude(lineAtRake(s.dip, s.dipDirection, result.misfit[i].predictedRake));
            placer.addMarker(predictedStyle, onPage(*layout.predicted.back()));
        }
        placer.addMarker(poleStyle, onPage(layout.poles.back()));
        placer.addMarker(layout.flagged.back() ? misfitStyle : longAxisStyle, onPage(layout.longAxes.back()));
    }
    for (std::size_t k = 0; k < 3; ++k) {
        const PrincipalAxis& axis = result.axes[k];
        layout.axes[k] = onPage(axis.line);
        placer.addMarker(axisStyle(k), layout.axes[k]);
        if (regions) {
            layout.regions[k] = regionPieces(lineVector(axis.line.trend, axis.line.plunge), regions->axes[k]);
            for (const auto& piece : layout.regions[k]) {
                placer.addPolyline(piece, regionWidth);
            }
        }
    }
    // Axis labels come first, before the numbers of the poles and those of the long axes, so the
    // most important labels choose while the net is emptiest.
    for (std::size_t k = 0; k < 3; ++k) {
        const figure::Box box = figure::markerBox(axisStyle(k), layout.axes[k]);
        // A marker's box need not be centred on its point, so the larger reach, to the right or
        // downwards, sets the distance of the label.
        const double radius = std::max(box.right - layout.axes[k].x, box.bottom - layout.axes[k].y);
        layout.axisLabels[k] = placer.placeAnyway(layout.axes[k], radius, axisNames[k], figure::titleSize, true);
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        layout.poleLabels.push_back(placer.placeAnyway(onPage(layout.poles[i]), 3.7, std::to_string(i + 1), labelSize));
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // A flagged marker is larger, so its label has to start further out; the style must be the
        // one the marker is drawn with.
        const MarkerStyle& style = layout.flagged[i] ? misfitStyle : longAxisStyle;
        const Point at = onPage(layout.longAxes[i]);
        const double radius = figure::markerBox(style, at).right - at.x;
        layout.longAxisLabels.push_back(placer.placeAnyway(at, radius, std::to_string(i + 1), labelSize));
    }
    return layout;
}

// Each text is written twice, as the content and as the value of the attribute dataName, so the
// label can be matched to its marker. The group opened by openLabelGroup is closed here.
void drawLabels(svg::Document& doc, std::string_view id, std::string_view cls, std::string_view colour, double size,
                bool bold, const std::vector<std::pair<std::string, LabelPlacer::Label>>& labels,
                std::string_view dataName) {
    figure::openLabelGroup(doc, id, size, colour, bold ? 3.0 : 2.0, bold);
    for (const auto& [text, label] : labels) {
        doc.element("text", {{"class", std::string(cls)},
                             {std::string(dataName), text},
                             {"x", number(label.origin.x)},
                             {"y", number(label.origin.y)}},
                    text);
    }
    doc.close();
}

// Entries form two columns stored one after the other: the data, then the fit. The misfit and
// prediction rows appear only if such markers are drawn. rows is an output, needed by the caller
// for the page height and for figure::legend.
std::vector<figure::LegendEntry> legendEntries(const DataSetResult& result, const std::optional<AxisRegions>& regions,
                                               bool misfits, bool predicted, std::size_t& rows) {
    std::vector<figure::LegendEntry> data{
        {"section plane", {MarkerShape::circle, 0.0, sectionPlanePaint}, true},
        {"pole of a section, numbered", poleStyle},
        {"measured long axis, numbered", longAxisStyle},
    };
    if (predicted) {
        data.push_back({"long axis of the fit", predictedStyle});
    }
    if (misfits) {
        data.push_back({"long axis, misfit above 3 errors", misfitStyle});
    }
    std::vector<figure::LegendEntry> fitted{{"principal plane XY", {MarkerShape::circle, 0.0, principalPlanePaint}, true}};
    for (std::size_t k = 0; k < 3; ++k) {
        std::string text = fmt::format("{} {}", axisNames[k], figure::trendAndPlunge(result.axes[k].line.trend,
                                                                                     result.axes[k].line.plunge));
        if (regions) {
            const AxisRegion& r = regions->axes[k];
            // One angle for a cone, two for an ellipse: semi-axes of 12.3 and 5.04 degrees add ",
            // 12° × 5.0°" to the attitude of the axis.
            text += r.circular() ? ", " + regionAngle(r.major) : ", " + regionAngle(r.major) + " \u00d7 " + regionAngle(r.minor);
        }
        fitted.push_back({text, axisStyle(k)});
    }
    if (regions) {
        figure::LegendEntry entry{regions->legend, {}};
        const bool elliptical = std::any_of(regions->axes.begin(), regions->axes.end(), [](const AxisRegion& r) { return !r.circular(); });
        // Captured by value, because the sample is drawn from figure::legend, after this function
        // has returned.
        entry.sample = [elliptical](svg::Document& doc, Point centre) { regionSample(doc, centre, elliptical); };
        fitted.push_back(entry);
    }
    rows = std::max(data.size(), fitted.size());
    // Empty entries fill up the shorter first column. With 3 data rows and 5 fitted ones rows is
    // 5, two blanks are added, and the fitted column starts at index 5.
    data.resize(rows);  // the second column starts on the first row
    data.insert(data.end(), fitted.begin(), fitted.end());
    return data;
}

}  // namespace

// The primitive has radius 1. A line plunging 45 degrees has z = -0.707, so the scale is 1 /
// sqrt(1.707) = 0.765 and its distance 0.707 * 0.765 = 0.541, or 65 units on the page. After the
// turn z is at most 0, so the root is at least 1 and the division is always defined.
Point equalAreaProjection(const Vector3& line) {
    Vector3 v = normalised(line);
    if (v[2] > 0.0) {
        v = {-v[0], -v[1], -v[2]};
    }
    // sqrt(2) sin(theta / 2) for the angle theta from the downward vertical,
    // along the line's horizontal direction.
    const double scale = 1.0 / std::sqrt(1.0 - v[2]);
    return {v[0] * scale, v[1] * scale};
}

// Nothing is returned for a result without an error estimate, and the net is then drawn without
// regions or their legend row.
std::optional<AxisRegions> regionsOf(const DataSetResult& result) {
    if (!result.errors) {
        return std::nullopt;
    }
    // The method's elliptical regions where it gives them, else its cones:
    // regions of equal semi-axes.
    const ConfidenceView& view = result.errors->view;
    std::array<AxisRegion, 3> axes{};
    for (std::size_t k = 0; k < 3; ++k) {
        if (view.regions) {
            const ConfidenceRegion& r = (*view.regions)[k];
            axes[k] = {r.major, r.minor, r.majorDirection};
        } else {
            // The empty major direction is allowed: Boundary chooses a direction itself, and the
            // drawing reads the direction only for a region that is not circular.
            axes[k] = {view.cones[k], view.cones[k], {}};
        }
    }
    // A confidence of 0 stands for a method that states no level; stereonetSvg then leaves out the
    // data-confidence attribute.
    return AxisRegions{axes, result.errors->words.coneClass, result.errors->words.coneLegend, view.level.value_or(0.0)};
}

// The lines go once round without repeating the first: 4 steps give phi 0, 90, 180 and 270. They
// are not turned into the lower hemisphere, so some may point upwards. No steps give an empty
// list.
std::vector<Vector3> regionBoundary(const Vector3& axis, const AxisRegion& region, int steps) {
    const Boundary boundary(axis, region);
    std::vector<Vector3> lines;
    for (int i = 0; i < steps; ++i) {
        lines.push_back(boundary.at(360.0 * i / steps));
    }
    return lines;
}

std::string stereonetSvg(const DataSetResult& result, const StereonetOptions& options) {
    const auto& sections = result.input.sections;
    // Regions given in the options replace those of the result altogether, in the layout, the
    // legend and the drawing.
    const std::optional<AxisRegions> regions = options.regions ? options.regions : regionsOf(result);
    const Layout layout = layOut(result, regions);

    const bool misfits = std::find(layout.flagged.begin(), layout.flagged.end(), true) != layout.flagged.end();
    const bool predicted = std::any_of(layout.predicted.begin(), layout.predicted.end(), [](const auto& p) { return p.has_value(); });
    std::size_t legendRows = 0;
    // Has to come before the height, since it sets legendRows.
    const std::vector<figure::LegendEntry> entries = legendEntries(result, regions, misfits, predicted, legendRows);
    const double height = legendTop + figure::legendHeight(legendRows) + 8.0;
    std::string title = fmt::format("{}, data set {}", figure::shownName(result.input.file), result.input.set);
    // A label that only repeats the number is dropped: set 3 labelled "3" stays "data set 3",
    // while one labelled "A7" becomes "data set 3 (set A7)".
    if (!result.input.label.empty() && result.input.label != std::to_string(result.input.set)) {
        title += fmt::format(" (set {})", result.input.label);
    }
    std::string subtitle =
        fmt::format("Equal-area, lower hemisphere; {} section{}", sections.size(), sections.size() == 1 ? "" : "s");
    if (result.errors && !result.errors->words.sampleNote.empty()) {
        subtitle += "; " + result.errors->words.sampleNote;
    }
    svg::Document doc = figure::page(height, title, subtitle);

    drawNet(doc, options.grid);

    doc.open("g", joined({{"id", "section-planes"}}, sectionPlanePaint.attributes()));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        doc.element("path", joined({{"class", "section-plane"}}, joined(sectionAttributes(sections[i], i),
                                                                        {{"d", pathOf(greatCircle(sections[i].dip, sections[i].dipDirection))}})));
    }
    doc.close();

    doc.open("g", joined({{"id", "principal-plane"}}, principalPlanePaint.attributes()));
    const PlaneAttitude& plane = result.principalPlane;
    doc.element("path", {{"class", "principal-plane"},
                         {"data-strike", exact(plane.strike)},
                         {"data-dip", exact(plane.dip)},
                         {"data-dip-direction", exact(plane.dipDirection)},
                         {"d", pathOf(greatCircle(plane.dip, plane.dipDirection))}});
    doc.close();

    // The fitted axes under the data, so that a measured long axis close
    // to X stays in sight.
    doc.open("g", {{"id", "principal-axes"}});
    for (std::size_t k = 0; k < 3; ++k) {
        const PrincipalAxis& axis = result.axes[k];
        svg::Attributes attributes = lineAttributes("principal-axis axis-" + std::string(axisNames[k]), axis.line);
        attributes.push_back({"data-axis", std::string(axisNames[k])});
        attributes.push_back({"data-length", exact(axis.length)});
        // The last argument is true where the enclosing group does not carry the marker's own
        // paint, as here and for the misfit markers below; the other markers take theirs from the
        // group.
        figure::marker(doc, axisStyle(k), layout.axes[k], attributes, true);
    }
    doc.close();

    doc.open("g", joined({{"id", "poles"}}, poleStyle.paint.attributes()));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        figure::marker(doc, poleStyle, onPage(layout.poles[i]),
                       joined(lineAttributes("pole", layout.poles[i]), sectionAttributes(sections[i], i)));
    }
    doc.close();

    if (predicted) {
        doc.open("g", joined({{"id", "predicted-long-axes"}}, predictedStyle.paint.attributes()));
        for (std::size_t i = 0; i < sections.size(); ++i) {
            // A line is present only where layOut found a misfit entry for the section, so the
            // indexing of result.misfit below stays in range.
            if (const auto& line = layout.predicted[i]) {
                svg::Attributes attributes = joined(lineAttributes("predicted-long-axis", *line), sectionAttributes(sections[i], i));
                attributes.push_back({"data-rake", exact(result.misfit[i].predictedRake)});
                attributes.push_back({"data-ratio", exact(result.misfit[i].predictedRatio)});
                figure::marker(doc, predictedStyle, onPage(*line), attributes);
            }
        }
        doc.close();
    }

    doc.open("g", joined({{"id", "long-axes"}}, longAxisStyle.paint.attributes()));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        svg::Attributes attributes = joined(lineAttributes("long-axis", layout.longAxes[i]), sectionAttributes(s, i));
        attributes.push_back({"data-rake", exact(s.rake)});
        attributes.push_back({"data-ratio", exact(s.eRatio)});
        if (layout.flagged[i]) {
            // Appends to the class, which is first in the list, so a misfit keeps the class
            // long-axis as well and is still found with the others.
            attributes[0].value += " misfit";
            figure::marker(doc, misfitStyle, onPage(layout.longAxes[i]), attributes, true);
        } else {
            figure::marker(doc, longAxisStyle, onPage(layout.longAxes[i]), attributes);
        }
    }
    doc.close();

    // The labels, with the white halo that keeps them legible over the
    // great circles, and the lines that join those set apart to their
    // markers.
    doc.open("g", {{"id", "label-leaders"}, {"stroke", std::string(figure::colour::darkGrey)}, {"stroke-width", "0.5"}});
    // Only labels that the placer set apart from their marker have a leader. The lines are drawn
    // before the texts, so a label is painted over any leader that passes under it.
    const auto leader = [&](const LabelPlacer::Label& label) {
        if (label.leader) {
            doc.element("line", {{"class", "label-leader"},
                                 {"x1", number(label.leaderFrom.x)},
                                 {"y1", number(label.leaderFrom.y)},
                                 {"x2", number(label.leaderTo.x)},
                                 {"y2", number(label.leaderTo.y)}});
        }
    };
    std::for_each(layout.axisLabels.begin(), layout.axisLabels.end(), leader);
    std::for_each(layout.poleLabels.begin(), layout.poleLabels.end(), leader);
    std::for_each(layout.longAxisLabels.begin(), layout.longAxisLabels.end(), leader);
    doc.close();
    std::vector<std::pair<std::string, LabelPlacer::Label>> labels;
    for (std::size_t k = 0; k < 3; ++k) {
        labels.emplace_back(axisNames[k], layout.axisLabels[k]);
    }
    drawLabels(doc, "axis-labels", "axis-label", figure::colour::black, figure::titleSize, true, labels, "data-axis");
    labels.clear();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        labels.emplace_back(std::to_string(i + 1), layout.poleLabels[i]);
    }
    drawLabels(doc, "pole-labels", "pole-label", figure::colour::blue, labelSize, false, labels, "data-section");
    labels.clear();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        labels.emplace_back(std::to_string(i + 1), layout.longAxisLabels[i]);
    }
    drawLabels(doc, "long-axis-labels", "long-axis-label", figure::colour::vermillion, labelSize, false, labels,
               "data-section");

    // The regions last, above the symbols and the labels' halos.
    if (regions) {
        doc.open("g", {{"id", "cones"}, {"fill", "none"}, {"stroke-width", number(regionWidth, 1)}});
        for (std::size_t k = 0; k < 3; ++k) {
            const PrincipalAxis& axis = result.axes[k];
            const AxisRegion& region = regions->axes[k];
            svg::Attributes attributes = lineAttributes(regions->kind + " cone-" + std::string(axisNames[k]), axis.line);
            attributes.push_back({"data-axis", std::string(axisNames[k])});
            if (region.circular()) {
                attributes.push_back({"data-half-angle", exact(region.major)});
            } else {
                // Read only for an elliptical region, as a cone may have a zero vector here, which
                // has no trend or plunge.
                const LineAttitude major = lineAttitude(region.majorDirection);
                attributes.push_back({"data-major-half-angle", exact(region.major)});
                attributes.push_back({"data-minor-half-angle", exact(region.minor)});
                attributes.push_back({"data-major-trend", exact(major.trend)});
                attributes.push_back({"data-major-plunge", exact(major.plunge)});
            }
            if (regions->confidence > 0.0) {
                attributes.push_back({"data-confidence", exact(regions->confidence)});
            }
            attributes.push_back({"stroke", std::string(axisColours[k])});
            attributes.push_back({"d", pathOf(layout.regions[k])});
            doc.element("path", attributes);
        }
        doc.close();
    }

    figure::legend(doc, {12.0, legendTop}, {172.0, 140.0}, legendRows, entries);
    return doc.finish();
}

}  // namespace strain
