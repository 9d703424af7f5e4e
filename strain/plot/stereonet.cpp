#include "strain/plot/stereonet.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "strain/plot/figure.hpp"

namespace strain {

using svg::exact;
using svg::number;
using svg::Point;

namespace {

using figure::degree;

// The net on the page.
constexpr double netRadius = 120.0;  // 60 mm across
constexpr Point netCentre{figure::pageWidth / 2.0, 172.0};
constexpr double tickLength = 6.0;

constexpr std::array<std::string_view, 3> axisNames{"X", "Y", "Z"};
constexpr std::array<std::string_view, 3> axisColours{figure::colour::orange, figure::colour::bluishGreen,
                                                      figure::colour::reddishPurple};
constexpr std::array<figure::MarkerShape, 3> axisShapes{figure::MarkerShape::square, figure::MarkerShape::triangle,
                                                        figure::MarkerShape::circle};
constexpr double axisMarkerSize = 11.0;
constexpr double dataMarkerSize = 6.0;
constexpr double sectionNumberSize = 8.0;
constexpr double misfitMarkerSize = 8.5;

// A measured long axis whose residual exceeds 3 times its stated error:
// larger, with a heavy outline.
svg::Attributes misfitStyle() {
    return {{"fill", std::string(figure::colour::vermillion)}, {"stroke", std::string(figure::colour::black)}, {"stroke-width", "1.6"}};
}

Point onPage(const Vector3& line) {
    const Point p = equalAreaProjection(line);
    return {netCentre.x + netRadius * p.x, netCentre.y - netRadius * p.y};
}

// The great circle of a plane: its lines from one end of the strike (rake
// 0) through the dip line (rake 90) to the other end.
std::vector<Point> greatCircle(double dip, double dipDirection) {
    std::vector<Point> points;
    for (int rake = 0; rake <= 180; rake += 2) {
        points.push_back(onPage(lineAtRake(dip, dipDirection, rake)));
    }
    return points;
}

// The small circle of the lines at `halfAngle` from `axis`, as the pieces
// into which the primitive circle cuts it: a piece that leaves the lower
// hemisphere comes back at the opposite point of the primitive.
std::vector<std::vector<Point>> smallCircle(const Vector3& axis, double halfAngle) {
    const Vector3 a = normalised(axis);
    const Vector3 helper = std::fabs(a[2]) < 0.9 ? Vector3{0.0, 0.0, 1.0} : Vector3{1.0, 0.0, 0.0};
    const Vector3 u = normalised(cross(a, helper));
    const Vector3 w = cross(a, u);
    const double c = std::cos(halfAngle * degree);
    const double s = std::sin(halfAngle * degree);
    const auto at = [&](double phi) {
        const double cp = std::cos(phi * degree);
        const double sp = std::sin(phi * degree);
        return Vector3{c * a[0] + s * (cp * u[0] + sp * w[0]), c * a[1] + s * (cp * u[1] + sp * w[1]),
                       c * a[2] + s * (cp * u[2] + sp * w[2])};
    };
    const auto pointing = [](const Vector3& v, bool up) { return up ? Vector3{-v[0], -v[1], -v[2]} : v; };

    std::vector<std::vector<Point>> pieces(1);
    constexpr int steps = 180;
    double previousPhi = 0.0;
    bool up = at(0.0)[2] > 0.0;
    for (int i = 0; i <= steps; ++i) {
        const double phi = 360.0 * i / steps;
        const Vector3 v = at(phi);
        if ((v[2] > 0.0) != up) {
            // Where the circle crosses the horizontal: end this piece on the
            // primitive and start the next at the opposite point.
            double low = previousPhi;
            double high = phi;
            for (int k = 0; k < 50; ++k) {
                const double mid = 0.5 * (low + high);
                ((at(mid)[2] > 0.0) == up ? low : high) = mid;
            }
            Vector3 crossing = at(0.5 * (low + high));
            crossing[2] = 0.0;
            pieces.back().push_back(onPage(pointing(crossing, up)));
            up = !up;
            pieces.emplace_back();
            pieces.back().push_back(onPage(pointing(crossing, up)));
        }
        pieces.back().push_back(onPage(pointing(v, up)));
        previousPhi = phi;
    }
    // A circle that crossed the primitive began in the middle of its last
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

std::string pathOf(const std::vector<std::vector<Point>>& pieces) {
    svg::PathData d;
    for (const auto& piece : pieces) {
        d.polyline(piece);
    }
    return d.str();
}

void drawNet(svg::Document& doc, bool grid) {
    doc.open("g", {{"id", "net"}, {"fill", "none"}, {"stroke", std::string(figure::colour::black)}});
    if (grid) {
        doc.open("g", {{"id", "grid"}, {"stroke", std::string(figure::colour::lightGrey)}, {"stroke-width", "0.8"}});
        for (int dip = 10; dip < 90; dip += 10) {
            for (const double dipDirection : {90.0, 270.0}) {
                doc.element("path", {{"class", "grid-great-circle"},
                                     {"data-dip", exact(dip)},
                                     {"data-dip-direction", exact(dipDirection)},
                                     {"d", pathOf(greatCircle(dip, dipDirection))}});
            }
        }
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
                                 {"d", pathOf(smallCircle({0.0, 1.0, 0.0}, angle))}});
        }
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
    doc.open("g", {{"id", "cardinal-marks"}, {"stroke-width", "1.6"}});
    constexpr std::array<std::string_view, 4> names{"N", "E", "S", "W"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double a = 90.0 * static_cast<double>(i) * degree;
        const double sx = std::sin(a);
        const double sy = -std::cos(a);
        doc.element("line", {{"class", "cardinal-tick"},
                             {"data-trend", exact(90.0 * static_cast<double>(i))},
                             {"x1", number(netCentre.x + netRadius * sx)},
                             {"y1", number(netCentre.y + netRadius * sy)},
                             {"x2", number(netCentre.x + (netRadius + tickLength) * sx)},
                             {"y2", number(netCentre.y + (netRadius + tickLength) * sy)}});
    }
    doc.close();
    doc.open("g", {{"id", "cardinal-labels"},
                   {"fill", std::string(figure::colour::black)},
                   {"stroke", "none"},
                   {"font-size", number(figure::textSize)},
                   {"font-weight", "bold"},
                   {"text-anchor", "middle"}});
    const double out = netRadius + tickLength + 3.0;
    const double half = 0.36 * figure::textSize;  // half the height of a capital
    doc.element("text", {{"x", number(netCentre.x)}, {"y", number(netCentre.y - out)}}, "N");
    doc.element("text", {{"x", number(netCentre.x + out + 4.0)}, {"y", number(netCentre.y + half)}}, "E");
    doc.element("text", {{"x", number(netCentre.x)}, {"y", number(netCentre.y + out + 2.0 * half)}}, "S");
    doc.element("text", {{"x", number(netCentre.x - out - 4.5)}, {"y", number(netCentre.y + half)}}, "W");
    doc.close();
    doc.close();
}

svg::Attributes sectionAttributes(const Section& s, std::size_t index) {
    return {{"data-section", std::to_string(index + 1)},
            {"data-dip", exact(s.dip)},
            {"data-dip-direction", exact(s.dipDirection)}};
}

svg::Attributes lineAttributes(std::string_view cls, const LineAttitude& line) {
    return {{"class", std::string(cls)}, {"data-trend", exact(line.trend)}, {"data-plunge", exact(line.plunge)}};
}

svg::Attributes joined(svg::Attributes a, const svg::Attributes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The cones to draw: half-angles around X, Y, Z and what they are.
struct Cones {
    std::array<double, 3> halfAngles{};
    std::string kind;     // class of the cone elements
    std::string legend;   // legend text
    double confidence = 0.0;
};

std::optional<Cones> conesOf(const std::optional<ErrorEstimate>& errors) {
    if (!errors) {
        return std::nullopt;
    }
    return Cones{errors->view.cones, errors->words.coneClass, errors->words.coneLegend, errors->view.level.value_or(0.0)};
}

// The legend: the data in the first column, the fitted axes and their
// cones in the second.
std::vector<figure::LegendEntry> legendEntries(const DataSetResult& result, const std::optional<Cones>& cones, bool misfits) {
    std::vector<figure::LegendEntry> entries{
        {"section plane", {{"stroke", std::string(figure::colour::skyBlue)}, {"stroke-width", "1.2"}}, {}, true},
        {"pole of a section, numbered",
         {{"fill", "#FFFFFF"}, {"stroke", std::string(figure::colour::blue)}, {"stroke-width", "1.3"}},
         {figure::MarkerShape::circle, dataMarkerSize}},
        {"measured long axis",
         {{"fill", std::string(figure::colour::vermillion)}, {"stroke", std::string(figure::colour::black)}, {"stroke-width", "0.6"}},
         {figure::MarkerShape::diamond, dataMarkerSize}},
    };
    if (misfits) {
        entries.push_back({"long axis, misfit above 3 errors", misfitStyle(), {figure::MarkerShape::diamond, misfitMarkerSize}});
    }
    entries.push_back(
        {"principal plane XY",
         {{"stroke", std::string(figure::colour::black)}, {"stroke-width", "2"}, {"stroke-dasharray", "9 4"}}, {}, true});
    for (std::size_t k = 0; k < 3; ++k) {
        entries.push_back({fmt::format("{}  {}", axisNames[k], figure::trendAndPlunge(result.axes[k].line.trend,
                                                                                         result.axes[k].line.plunge)),
                           {{"fill", std::string(axisColours[k])}, {"stroke", std::string(figure::colour::black)}, {"stroke-width", "1.2"}},
                           {axisShapes[k], 0.8 * axisMarkerSize}});
    }
    if (cones) {
        entries.push_back({cones->legend,
                           {{"fill", "none"}, {"stroke", std::string(figure::colour::black)}, {"stroke-width", "1.2"}},
                           {figure::MarkerShape::circle, 0.8 * axisMarkerSize}});
    }
    return entries;
}

}  // namespace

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

std::string stereonetSvg(const DataSetResult& result, const StereonetOptions& options) {
    const auto& sections = result.input.sections;
    const std::optional<Cones> cones = conesOf(result.errors);

    const bool misfits = std::any_of(result.misfit.begin(), result.misfit.end(), [](const SectionMisfit& m) { return m.flagged; });
    const std::vector<figure::LegendEntry> entries = legendEntries(result, cones, misfits);
    const std::size_t legendRows = misfits ? 5 : 4;
    const double legendTop = netCentre.y + netRadius + 26.0;
    const double height = legendTop + figure::legendHeight(legendRows) + 8.0;
    const std::string title = fmt::format("{}, data set {}", figure::shownName(result.input.file), result.input.set);
    std::string subtitle =
        fmt::format("Equal-area, lower hemisphere; {} section{}", sections.size(), sections.size() == 1 ? "" : "s");
    if (result.errors && !result.errors->words.sampleNote.empty()) {
        subtitle += "; " + result.errors->words.sampleNote;
    }
    svg::Document doc = figure::page(height, title, subtitle);

    drawNet(doc, options.grid);

    doc.open("g", {{"id", "section-planes"},
                   {"fill", "none"},
                   {"stroke", std::string(figure::colour::skyBlue)},
                   {"stroke-width", "1.2"}});
    for (std::size_t i = 0; i < sections.size(); ++i) {
        doc.element("path", joined({{"class", "section-plane"}}, joined(sectionAttributes(sections[i], i),
                                                                        {{"d", pathOf(greatCircle(sections[i].dip, sections[i].dipDirection))}})));
    }
    doc.close();

    doc.open("g", {{"id", "principal-plane"},
                   {"fill", "none"},
                   {"stroke", std::string(figure::colour::black)},
                   {"stroke-width", "2"},
                   {"stroke-dasharray", "9 4"}});
    const PlaneAttitude& plane = result.principalPlane;
    doc.element("path", {{"class", "principal-plane"},
                         {"data-strike", exact(plane.strike)},
                         {"data-dip", exact(plane.dip)},
                         {"data-dip-direction", exact(plane.dipDirection)},
                         {"d", pathOf(greatCircle(plane.dip, plane.dipDirection))}});
    doc.close();

    if (cones) {
        doc.open("g", {{"id", "cones"}, {"fill", "none"}, {"stroke-width", "1.6"}});
        for (std::size_t k = 0; k < 3; ++k) {
            const PrincipalAxis& axis = result.axes[k];
            svg::Attributes attributes = lineAttributes(cones->kind + " cone-" + std::string(axisNames[k]), axis.line);
            attributes.push_back({"data-axis", std::string(axisNames[k])});
            attributes.push_back({"data-half-angle", exact(cones->halfAngles[k])});
            if (cones->confidence > 0.0) {
                attributes.push_back({"data-confidence", exact(cones->confidence)});
            }
            attributes.push_back({"stroke", std::string(axisColours[k])});
            attributes.push_back({"d", pathOf(smallCircle(lineVector(axis.line.trend, axis.line.plunge), cones->halfAngles[k]))});
            doc.element("path", attributes);
        }
        doc.close();
    }

    doc.open("g", {{"id", "poles"},
                   {"fill", "#FFFFFF"},
                   {"stroke", std::string(figure::colour::blue)},
                   {"stroke-width", "1.3"}});
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Vector3 pole = planeFrame(sections[i].dip, sections[i].dipDirection).normal;
        figure::marker(doc, {figure::MarkerShape::circle, dataMarkerSize}, onPage(pole),
                       joined(lineAttributes("pole", lineAttitude(pole)), sectionAttributes(sections[i], i)));
    }
    doc.close();

    doc.open("g", {{"id", "long-axes"},
                   {"fill", std::string(figure::colour::vermillion)},
                   {"stroke", std::string(figure::colour::black)},
                   {"stroke-width", "0.6"}});
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        const Vector3 axis = lineAtRake(s.dip, s.dipDirection, s.rake);
        svg::Attributes attributes = joined(lineAttributes("long-axis", lineAttitude(axis)), sectionAttributes(s, i));
        attributes.push_back({"data-rake", exact(s.rake)});
        attributes.push_back({"data-ratio", exact(s.eRatio)});
        if (i < result.misfit.size() && result.misfit[i].flagged) {
            attributes[0].value += " misfit";
            const svg::Attributes style = misfitStyle();
            attributes.insert(attributes.end(), style.begin(), style.end());
            figure::marker(doc, {figure::MarkerShape::diamond, misfitMarkerSize}, onPage(axis), attributes);
        } else {
            figure::marker(doc, {figure::MarkerShape::diamond, dataMarkerSize}, onPage(axis), attributes);
        }
    }
    doc.close();

    doc.open("g", {{"id", "principal-axes"}, {"stroke", std::string(figure::colour::black)}, {"stroke-width", "1.2"}});
    std::array<Point, 3> axisPoints{};
    for (std::size_t k = 0; k < 3; ++k) {
        const PrincipalAxis& axis = result.axes[k];
        axisPoints[k] = onPage(lineVector(axis.line.trend, axis.line.plunge));
        svg::Attributes attributes = lineAttributes("principal-axis axis-" + std::string(axisNames[k]), axis.line);
        attributes.push_back({"data-axis", std::string(axisNames[k])});
        attributes.push_back({"data-length", exact(axis.length)});
        attributes.push_back({"fill", std::string(axisColours[k])});
        figure::marker(doc, {axisShapes[k], axisMarkerSize}, axisPoints[k], attributes);
    }
    doc.close();

    // Labels of the axes, placed clear of each other and of the markers.
    figure::LabelPlacer placer({0.0, 0.0, figure::pageWidth, legendTop});
    placer.addPoint(netCentre, 4.0);  // the centre's cross
    for (const Point& p : axisPoints) {
        placer.addPoint(p, axisMarkerSize / 2.0);
    }
    for (const Section& s : sections) {
        placer.addPoint(onPage(planeFrame(s.dip, s.dipDirection).normal), dataMarkerSize / 2.0);
        placer.addPoint(onPage(lineAtRake(s.dip, s.dipDirection, s.rake)), dataMarkerSize / 2.0);
    }
    figure::openLabelGroup(doc, "axis-labels", figure::titleSize, figure::colour::black, 3.0, true);
    for (std::size_t k = 0; k < 3; ++k) {
        const Point at = placer.place(axisPoints[k], axisMarkerSize / 2.0 + 1.0, axisNames[k], figure::titleSize);
        doc.element("text", {{"class", "axis-label"},
                             {"data-axis", std::string(axisNames[k])},
                             {"x", number(at.x)},
                             {"y", number(at.y)}},
                    axisNames[k]);
    }
    doc.close();
    // The number of each section beside its pole.
    figure::openLabelGroup(doc, "pole-labels", sectionNumberSize, figure::colour::blue, 2.0);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::string text = std::to_string(i + 1);
        const Point at = placer.place(onPage(planeFrame(sections[i].dip, sections[i].dipDirection).normal),
                                      dataMarkerSize / 2.0, text, sectionNumberSize);
        doc.element("text", {{"class", "pole-label"}, {"data-section", text}, {"x", number(at.x)}, {"y", number(at.y)}},
                    text);
    }
    doc.close();

    figure::legend(doc, {12.0, legendTop}, 170.0, legendRows, entries);
    return doc.finish();
}

}  // namespace strain
