// The plots as documents: every datum where the projection or the axes of
// its own values put it, great circles and cones where the geometry puts
// them, the named groups a vector editor shows, and PNG and PDF drawn from
// the SVG.
#include <cairo.h>
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "strain/plot/render.hpp"
#include "strain/plot/shape_diagrams.hpp"
#include "strain/plot/stereonet.hpp"
#include "strain/plot/svg.hpp"
#include "strain/tests/plot_fixture.hpp"

namespace strain {
namespace {

using svg::Point;
constexpr double degree = std::numbers::pi / 180.0;
constexpr double tenthOfAUnit = 0.1;

pugi::xml_document parse(const std::string& text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
    EXPECT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
    return doc;
}

double attribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    EXPECT_TRUE(a) << node.name() << " has no " << name;
    return std::stod(a.value());
}

std::vector<Point> numbersToPoints(const std::string& text) {
    std::string spaced = text;
    std::replace_if(spaced.begin(), spaced.end(), [](char c) { return c == ',' || std::isalpha(static_cast<unsigned char>(c)); }, ' ');
    std::istringstream in(spaced);
    std::vector<Point> points;
    Point p;
    while (in >> p.x >> p.y) {
        points.push_back(p);
    }
    return points;
}

// The centre of a marker: a circle's centre, a square's middle, a
// polygon's mean corner (a triangle's centroid), a cross's middle.
Point centreOf(const pugi::xml_node& node) {
    const std::string name = node.name();
    if (name == "circle") {
        return {attribute(node, "cx"), attribute(node, "cy")};
    }
    if (name == "rect") {
        return {attribute(node, "x") + attribute(node, "width") / 2.0, attribute(node, "y") + attribute(node, "height") / 2.0};
    }
    // A polygon's corners, a cross's ends.
    EXPECT_TRUE(name == "polygon" || name == "path") << name;
    const std::vector<Point> corners = numbersToPoints(node.attribute(name == "path" ? "d" : "points").value());
    Point sum;
    for (const Point& c : corners) {
        sum.x += c.x / static_cast<double>(corners.size());
        sum.y += c.y / static_cast<double>(corners.size());
    }
    return sum;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

StereonetOptions withGrid(bool grid) {
    StereonetOptions options;
    options.grid = grid;
    return options;
}

ShapePlotOptions logarithmic(bool log = true) {
    ShapePlotOptions options;
    options.logarithmic = log;
    return options;
}

double distanceToPolyline(Point p, const std::vector<Point>& line) {
    double least = INFINITY;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Point a = line[i];
        const Point b = line[i + 1];
        const double length2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        const double t = length2 == 0.0 ? 0.0 : std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / length2, 0.0, 1.0);
        least = std::min(least, distance(p, {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}));
    }
    return least;
}

// The primitive circle, and the equal-area projection of a line onto it.
struct Net {
    double cx, cy, r;
    explicit Net(const pugi::xml_document& doc) {
        const pugi::xml_node primitive = doc.select_node("//circle[@id='primitive']").node();
        EXPECT_TRUE(primitive);
        cx = attribute(primitive, "cx");
        cy = attribute(primitive, "cy");
        r = attribute(primitive, "r");
    }
    [[nodiscard]] Point project(double trend, double plunge) const {
        const double s = std::sqrt(2.0) * std::sin((90.0 - plunge) / 2.0 * degree);
        return {cx + r * s * std::sin(trend * degree), cy - r * s * std::cos(trend * degree)};
    }
    // The line (pointing down) whose projection is at p.
    [[nodiscard]] Vector3 line(Point p) const {
        const double x = (p.x - cx) / r;
        const double y = (cy - p.y) / r;
        const double rho2 = x * x + y * y;
        const double z = rho2 - 1.0;
        const double h = rho2 == 0.0 ? 0.0 : std::sqrt(std::max(0.0, 1.0 - z * z) / rho2);
        return {x * h, y * h, z};
    }
};

DataSetResult twentySections() {
    DataSetResult r = fixtures::knownResult({{2.5, 1.6, 1.0}, 200.0, 70.0, 120.0}, 20, "twenty.sfd", 3);
    r.errors = fixtures::monteCarloAround(r, {8.0, 15.0, 6.0});
    return r;
}

// X horizontal, so that its cone crosses the primitive.
DataSetResult horizontalX() {
    DataSetResult r = fixtures::knownResult({{3.0, 2.0, 1.0}, 70.0, 90.0, 0.0}, 6);
    r.errors = fixtures::monteCarloAround(r, {20.0, 12.0, 30.0});
    return r;
}

TEST(Stereonet, EveryDatumLiesWhereTheProjectionOfItsOwnValuesPutsIt) {
    for (const DataSetResult& result : {fixtures::knownResult({}, 5), twentySections(), horizontalX()}) {
        for (const bool grid : {false, true}) {
            const pugi::xml_document doc = parse(stereonetSvg(result, withGrid(grid)));
            const Net net(doc);
            std::size_t markers = 0;
            for (const char* group : {"poles", "long-axes", "principal-axes"}) {
                for (const pugi::xml_node& node : doc.select_node(fmt::format("//g[@id='{}']", group).c_str()).node().children()) {
                    const Point expected = net.project(attribute(node, "data-trend"), attribute(node, "data-plunge"));
                    EXPECT_LT(distance(centreOf(node), expected), tenthOfAUnit) << group << " " << node.attribute("class").value();
                    ++markers;
                }
            }
            EXPECT_EQ(markers, 2 * result.input.sections.size() + 3);
        }
    }
}

TEST(Stereonet, TheValuesOfTheDataAreThoseOfTheResult) {
    const DataSetResult result = twentySections();
    const pugi::xml_document doc = parse(stereonetSvg(result));
    const auto nodes = [&](const char* group) {
        std::vector<pugi::xml_node> list;
        for (const pugi::xml_node& n : doc.select_node(fmt::format("//g[@id='{}']", group).c_str()).node().children()) {
            list.push_back(n);
        }
        return list;
    };
    const auto poles = nodes("poles");
    const auto longAxes = nodes("long-axes");
    const auto planes = nodes("section-planes");
    ASSERT_EQ(poles.size(), result.input.sections.size());
    ASSERT_EQ(longAxes.size(), result.input.sections.size());
    ASSERT_EQ(planes.size(), result.input.sections.size());
    for (std::size_t i = 0; i < poles.size(); ++i) {
        const Section& s = result.input.sections[i];
        for (const auto& node : {poles[i], longAxes[i], planes[i]}) {
            EXPECT_EQ(attribute(node, "data-dip"), s.dip);
            EXPECT_EQ(attribute(node, "data-dip-direction"), s.dipDirection);
            EXPECT_EQ(attribute(node, "data-section"), static_cast<double>(i + 1));
        }
        const LineAttitude pole = lineAttitude(planeFrame(s.dip, s.dipDirection).normal);
        EXPECT_EQ(attribute(poles[i], "data-trend"), pole.trend);
        EXPECT_EQ(attribute(poles[i], "data-plunge"), pole.plunge);
        EXPECT_EQ(attribute(longAxes[i], "data-rake"), s.rake);
    }
    const auto axes = nodes("principal-axes");
    ASSERT_EQ(axes.size(), 3U);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(std::string(axes[k].attribute("data-axis").value()), std::string(1, "XYZ"[k]));
        EXPECT_EQ(attribute(axes[k], "data-trend"), result.axes[k].line.trend);
        EXPECT_EQ(attribute(axes[k], "data-plunge"), result.axes[k].line.plunge);
    }
    const pugi::xml_node plane = doc.select_node("//path[@class='principal-plane']").node();
    EXPECT_EQ(attribute(plane, "data-dip"), result.principalPlane.dip);
    EXPECT_EQ(attribute(plane, "data-dip-direction"), result.principalPlane.dipDirection);
}

TEST(Stereonet, AGreatCirclePassesThroughItsStrikeEndsAndItsDipLine) {
    for (const DataSetResult& result : {twentySections(), horizontalX()}) {
        const pugi::xml_document doc = parse(stereonetSvg(result));
        const Net net(doc);
        std::size_t circles = 0;
        for (const pugi::xpath_node& found : doc.select_nodes("//path[@class='section-plane' or @class='principal-plane']")) {
            const pugi::xml_node node = found.node();
            const double dip = attribute(node, "data-dip");
            const double dipDirection = attribute(node, "data-dip-direction");
            const std::vector<Point> line = numbersToPoints(node.attribute("d").value());
            for (const Point& p : {net.project(dipDirection - 90.0, 0.0), net.project(dipDirection + 90.0, 0.0),
                                   net.project(dipDirection, dip)}) {
                EXPECT_LT(distanceToPolyline(p, line), tenthOfAUnit) << "dip " << dip << " dip direction " << dipDirection;
            }
            ++circles;
        }
        EXPECT_EQ(circles, result.input.sections.size() + 1);
    }
}

TEST(Stereonet, AConesPointsLieAtItsHalfAngleFromItsAxis) {
    for (const DataSetResult& result : {twentySections(), horizontalX()}) {
        const pugi::xml_document doc = parse(stereonetSvg(result));
        const Net net(doc);
        const pugi::xpath_node_set cones = doc.select_nodes("//g[@id='cones']/path");
        ASSERT_EQ(cones.size(), 3U);
        for (const pugi::xpath_node& found : cones) {
            const pugi::xml_node node = found.node();
            const Vector3 axis = lineVector(attribute(node, "data-trend"), attribute(node, "data-plunge"));
            const double halfAngle = attribute(node, "data-half-angle");
            const std::vector<Point> points = numbersToPoints(node.attribute("d").value());
            ASSERT_GT(points.size(), 90U);
            for (const Point& p : points) {
                EXPECT_NEAR(angleBetweenLines(net.line(p), axis), halfAngle, 0.01) << node.attribute("data-axis").value();
                EXPECT_LE(distance(p, {net.cx, net.cy}), net.r + 0.005);
            }
        }
    }
}

TEST(Stereonet, NamedGroupsForAVectorEditor) {
    const pugi::xml_document withCones = parse(stereonetSvg(twentySections(), withGrid(true)));
    for (const char* id : {"net", "grid", "section-planes", "poles", "long-axes", "principal-axes", "principal-plane", "cones",
                           "legend", "title"}) {
        EXPECT_TRUE(withCones.select_node(fmt::format("//g[@id='{}']", id).c_str())) << id;
    }
    const pugi::xml_document plain = parse(stereonetSvg(fixtures::knownResult({}, 5)));
    EXPECT_FALSE(plain.select_node("//*[@id='cones']"));
    EXPECT_FALSE(plain.select_node("//*[@id='grid']"));
    // Every id once.
    std::vector<std::string> ids;
    for (const pugi::xpath_node& n : withCones.select_nodes("//*[@id]")) {
        ids.emplace_back(n.node().attribute("id").value());
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST(Stereonet, LongAxesThatMisfitStandOut) {
    DataSetResult result = fixtures::knownResult({}, 5);
    result.misfit.resize(5);
    const pugi::xml_document fitting = parse(stereonetSvg(result));
    EXPECT_TRUE(fitting.select_nodes("//*[contains(@class, 'misfit')]").empty());
    result.misfit[3].flagged = true;
    const pugi::xml_document misfitting = parse(stereonetSvg(result));
    const pugi::xpath_node_set flagged = misfitting.select_nodes("//g[@id='long-axes']/*[@class='long-axis misfit']");
    ASSERT_EQ(flagged.size(), 1U);
    EXPECT_EQ(std::string(flagged[0].node().attribute("data-section").value()), "4");
    EXPECT_EQ(misfitting.select_nodes("//g[@id='long-axes']/*[@class='long-axis']").size(), 4U);
    EXPECT_TRUE(misfitting.select_node("//g[@id='legend']//text[starts-with(., 'long axis, misfit')]"));
}

TEST(Stereonet, TheTitleNamesTheFileAndTheDataSetWhateverTheirCharacters) {
    const std::string file = "<Ol & Pe's \"site\">.sfd";
    const pugi::xml_document doc = parse(stereonetSvg(fixtures::knownResult({}, 4, file, 7)));
    EXPECT_EQ(std::string(doc.select_node("//*[@id='title-text']").node().child_value()), file + ", data set 7");
    EXPECT_EQ(std::string(doc.select_node("/svg/title").node().child_value()), file + ", data set 7");
}

// Data sets of several shapes in two files, some with intervals.
std::vector<DataSetResult> shapes() {
    std::vector<DataSetResult> results;
    for (int i = 0; i < 8; ++i) {
        DataSetResult r = fixtures::knownResult({{1.5 + 0.4 * i, 1.1 + 0.3 * (i % 3), 1.0}, 30.0 * i, 40.0, 20.0}, 4,
                                               i < 4 ? "a.sfd" : "b.sfd", i % 4 + 1);
        if (i % 2 == 0) {
            r.errors = fixtures::monteCarloAround(r, {5.0, 5.0, 5.0});
        }
        results.push_back(r);
    }
    // A prolate and an oblate spheroid: k and the Lode parameter at their ends.
    results.push_back(fixtures::knownResult({{2.0, 1.0, 1.0}}, 4, "c.sfd", 1));
    results.push_back(fixtures::knownResult({{2.0, 2.0, 1.0}}, 4, "c.sfd", 2));
    return results;
}

// The page position of `value` on an axis whose ticks carry their values
// in `valueAttribute`, read off the two nearest ticks.
double alongTicks(const pugi::xml_document& doc, const char* axis, const char* valueAttribute, const char* coordinate,
                  double value, bool logarithmic) {
    std::vector<std::pair<double, double>> ticks;
    for (const pugi::xpath_node& n : doc.select_nodes(fmt::format("//g[@id='{}']/line", axis).c_str())) {
        ticks.emplace_back(attribute(n.node(), valueAttribute), attribute(n.node(), coordinate));
    }
    EXPECT_GE(ticks.size(), 3U);
    const auto f = [&](double v) { return logarithmic ? std::log(v) : v; };
    const auto& a = ticks.front();
    const auto& b = ticks.back();
    return a.second + (f(value) - f(a.first)) / (f(b.first) - f(a.first)) * (b.second - a.second);
}

TEST(ShapeDiagrams, FlinnPointsLieAtTheirRatiosOnTheAxes) {
    const std::vector<DataSetResult> results = shapes();
    for (const bool log : {false, true}) {
        const pugi::xml_document doc = parse(flinnSvg(results, logarithmic(log)));
        const pugi::xpath_node_set points = doc.select_nodes("//*[@class='data-set']");
        ASSERT_EQ(points.size(), results.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const pugi::xml_node node = points[i].node();
            EXPECT_EQ(attribute(node, "data-rxy"), results[i].shape.rxy);
            EXPECT_EQ(attribute(node, "data-ryz"), results[i].shape.ryz);
            EXPECT_EQ(std::string(node.attribute("data-file").value()), results[i].input.file);
            EXPECT_EQ(attribute(node, "data-set"), results[i].input.set);
            const Point at = centreOf(node);
            EXPECT_NEAR(at.x, alongTicks(doc, "x-axis", "data-ryz", "x1", attribute(node, "data-ryz"), log), tenthOfAUnit);
            EXPECT_NEAR(at.y, alongTicks(doc, "y-axis", "data-rxy", "y1", attribute(node, "data-rxy"), log), tenthOfAUnit);
        }
        // The line k = 1 is the diagonal from (1, 1).
        const pugi::xml_node k1 = doc.select_node("//*[@id='k-equals-1']").node();
        EXPECT_NEAR(attribute(k1, "x1"), alongTicks(doc, "x-axis", "data-ryz", "x1", 1.0, log), tenthOfAUnit);
        EXPECT_NEAR(attribute(k1, "y1"), alongTicks(doc, "y-axis", "data-rxy", "y1", 1.0, log), tenthOfAUnit);
        EXPECT_NEAR(attribute(k1, "x2") - attribute(k1, "x1"), attribute(k1, "y1") - attribute(k1, "y2"), tenthOfAUnit);
        // Each label names its point's data set; the points' colour and
        // marker name the file.
        for (const pugi::xpath_node& found : doc.select_nodes("//text[@class='data-set-label']")) {
            EXPECT_EQ(std::string(found.node().child_value()), found.node().attribute("data-set").value());
        }
        EXPECT_EQ(doc.select_nodes("//path[@class='error-bar']").size(), 8U);  // two for each of four
    }
}

TEST(ShapeDiagrams, HsuNadaiPointsLieAtTheirStrainAndLodeParameter) {
    const std::vector<DataSetResult> results = shapes();
    const pugi::xml_document doc = parse(nadaiSvg(results));
    // The sector's edges and middle: ν = -1, 0, +1 from the apex.
    const pugi::xml_node middle = doc.select_node("//g[@id='sector']/line[@data-lode='0']").node();
    const Point apex{attribute(middle, "x1"), attribute(middle, "y1")};
    const pugi::xml_node outer = doc.select_node("//g[@id='sector']/path[@class='es-arc']").node();
    const double esTop = attribute(outer, "data-es");
    const double radius = apex.y - attribute(middle, "y2");
    for (const double lode : {-1.0, 1.0}) {
        const pugi::xml_node edge = doc.select_node(fmt::format("//g[@id='sector']/line[@data-lode='{}']", lode).c_str()).node();
        EXPECT_NEAR(std::atan2(attribute(edge, "x2") - apex.x, apex.y - attribute(edge, "y2")) / degree, 30.0 * lode, 0.01);
    }
    const pugi::xpath_node_set points = doc.select_nodes("//*[@class='data-set']");
    ASSERT_EQ(points.size(), results.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const pugi::xml_node node = points[i].node();
        const double es = attribute(node, "data-es");
        EXPECT_EQ(es, results[i].shape.octahedralShearStrain);
        ASSERT_TRUE(node.attribute("data-lode"));
        const double lode = attribute(node, "data-lode");
        EXPECT_EQ(lode, *results[i].shape.lode);
        const Point at = centreOf(node);
        EXPECT_NEAR(distance(at, apex), es / esTop * radius, tenthOfAUnit);
        EXPECT_NEAR(std::atan2(at.x - apex.x, apex.y - at.y) / degree, 30.0 * lode, 0.05);
    }
    // The spheroids at the edges: prolate is constrictional, oblate flattening.
    EXPECT_DOUBLE_EQ(attribute(points[8].node(), "data-lode"), -1.0);
    EXPECT_DOUBLE_EQ(attribute(points[9].node(), "data-lode"), 1.0);
    for (const char* id : {"constrictional-label", "plane-strain-label", "flattening-label"}) {
        EXPECT_TRUE(doc.select_node(fmt::format("//*[@id='{}']", id).c_str())) << id;
    }
}

// Each tick label reads as the value of its tick, whatever the step of the
// scale (0.25 must not print as 0.3).
TEST(ShapeDiagrams, TickLabelsReadAsTheirValues) {
    std::vector<DataSetResult> results;
    for (const double x : {1.9, 2.4, 3.3, 7.0, 12.0}) {
        results = {fixtures::knownResult({{x, 1.1, 1.0}}, 4), fixtures::knownResult({{x, x, 1.0}}, 4)};
        std::vector<std::string> documents{flinnSvg(results), flinnSvg(results, logarithmic()), nadaiSvg(results)};
        for (const std::string& text : documents) {
            const pugi::xml_document doc = parse(text);
            const pugi::xpath_node_set labels = doc.select_nodes("//text[@class='tick-label' or @class='es-label']");
            ASSERT_GE(labels.size(), 3U);
            for (const pugi::xpath_node& found : labels) {
                const pugi::xml_node label = found.node();
                const char* attributeName = label.attribute("data-es") ? "data-es" : label.attribute("data-rxy") ? "data-rxy" : "data-ryz";
                std::string shown = label.child_value();
                shown.erase(0, shown.find_first_of("0123456789"));
                EXPECT_EQ(std::stod(shown), attribute(label, attributeName)) << label.child_value() << " largest " << x;
            }
        }
    }
}

TEST(ShapeDiagrams, ASphereHasNoLodeParameterAndSitsAtTheApex) {
    const std::vector<DataSetResult> sphere{fixtures::knownResult({{1.0, 1.0, 1.0}}, 3)};
    const pugi::xml_document doc = parse(nadaiSvg(sphere));
    const pugi::xml_node point = doc.select_node("//*[@class='data-set']").node();
    EXPECT_FALSE(point.attribute("data-lode"));
    EXPECT_FALSE(point.attribute("data-k"));
    const pugi::xml_node middle = doc.select_node("//g[@id='sector']/line[@data-lode='0']").node();
    EXPECT_NEAR(distance(centreOf(point), {attribute(middle, "x1"), attribute(middle, "y1")}), 0.0, tenthOfAUnit);
    EXPECT_TRUE(parse(flinnSvg(sphere)).select_node("//*[@class='data-set']"));
}

// --- the writer ------------------------------------------------------------------

TEST(SvgWriter, NumbersHaveFixedDecimalsAndNoNegativeZero) {
    EXPECT_EQ(svg::number(1.0), "1.00");
    EXPECT_EQ(svg::number(-0.004), "0.00");
    EXPECT_EQ(svg::number(-0.0), "0.00");
    EXPECT_EQ(svg::number(-0.005001), "-0.01");
    EXPECT_EQ(svg::number(12.3456, 3), "12.346");
    EXPECT_EQ(svg::exact(0.1), "0.1");
    EXPECT_EQ(svg::exact(-0.0), "0");
    EXPECT_EQ(std::stod(svg::exact(1.0 / 3.0)), 1.0 / 3.0);
    EXPECT_EQ(svg::escaped("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
}

TEST(SvgWriter, NestedGroupsAreClosedAndIndented) {
    svg::Document d(100.0, 50.0, 0.25, "T & t");
    d.open("g", {{"id", "a"}});
    d.element("circle", {{"cx", "1"}});
    d.open("g", {{"id", "b"}});
    d.element("text", {{"x", "0"}}, "<x>");
    const std::string text = d.finish();
    EXPECT_NE(text.find("width=\"25.00mm\" height=\"12.50mm\" viewBox=\"0 0 100.00 50.00\""), std::string::npos);
    EXPECT_NE(text.find("\n  <g id=\"a\">\n    <circle cx=\"1\"/>\n    <g id=\"b\">\n      <text x=\"0\">&lt;x&gt;</text>\n    </g>\n  </g>\n</svg>\n"),
              std::string::npos);
    EXPECT_TRUE(parse(text).select_node("//g[@id='b']/text"));
}

// --- rendering -------------------------------------------------------------------

struct PngImage {
    int width = 0;
    int height = 0;
    std::size_t darkPixels = 0;
    std::size_t colouredPixels = 0;
};

// The size from the PNG header, then the pixels as cairo reads them.
PngImage readPng(const std::string& bytes) {
    PngImage image;
    EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    EXPECT_EQ(bytes.compare(12, 4, "IHDR"), 0);
    const auto be32 = [&](std::size_t at) {
        return static_cast<int>((static_cast<unsigned char>(bytes[at]) << 24U) | (static_cast<unsigned char>(bytes[at + 1]) << 16U) |
                                (static_cast<unsigned char>(bytes[at + 2]) << 8U) | static_cast<unsigned char>(bytes[at + 3]));
    };
    image.width = be32(16);
    image.height = be32(20);
    struct Reader {
        const std::string* bytes;
        std::size_t at = 0;
    } reader{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->at + length > r->bytes->size()) {
                return CAIRO_STATUS_READ_ERROR;
            }
            std::memcpy(data, r->bytes->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(surface), image.width);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; data != nullptr && y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = data + y * stride + 4 * x;  // B G R A
            image.darkPixels += p[0] < 80 && p[1] < 80 && p[2] < 80;
            image.colouredPixels += std::abs(p[0] - p[2]) > 60;
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

TEST(Render, PngHasTheSizeOfTheDocumentAtTheAskedResolutionAndIsDrawn) {
    const std::string svg = stereonetSvg(twentySections(), withGrid(true));
    const pugi::xml_document doc = parse(svg);
    const double widthMm = std::stod(doc.child("svg").attribute("width").value());
    const double heightMm = std::stod(doc.child("svg").attribute("height").value());
    for (const double dpi : {72.0, 150.0, 300.0}) {
        const PngImage image = readPng(renderPng(svg, dpi));
        EXPECT_EQ(image.width, std::lround(widthMm / 25.4 * dpi)) << dpi;
        EXPECT_EQ(image.height, std::lround(heightMm / 25.4 * dpi)) << dpi;
        const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        EXPECT_GT(image.darkPixels, pixels / 100) << "lines and text";
        EXPECT_GT(image.colouredPixels, pixels / 200) << "the palette";
        EXPECT_LT(image.darkPixels, pixels / 2) << "a white page";
    }
}

TEST(Render, PdfIsOnePageOfTheDocumentsSizeInPoints) {
    const std::string svg = flinnSvg(shapes());
    const std::string pdf = renderPdf(svg);
    ASSERT_GT(pdf.size(), 1000U);
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    EXPECT_NE(pdf.find("/Font"), std::string::npos) << "the text is drawn";
    const pugi::xml_document doc = parse(svg);
    const double width = std::stod(doc.child("svg").attribute("width").value()) / 25.4 * 72.0;
    const double height = std::stod(doc.child("svg").attribute("height").value()) / 25.4 * 72.0;
    const std::size_t box = pdf.find("/MediaBox [ 0 0 ");
    ASSERT_NE(box, std::string::npos);
    std::istringstream in(pdf.substr(box + 16, 40));
    double w = 0.0;
    double h = 0.0;
    in >> w >> h;
    EXPECT_NEAR(w, width, 0.01);
    EXPECT_NEAR(h, height, 0.01);
    EXPECT_EQ(pdf.find("/Type /Page "), pdf.rfind("/Type /Page "));
}

TEST(Render, TextThatIsNotSvgIsRefused) {
    EXPECT_THROW((void)renderPng("<svg", 150.0), RenderError);
    EXPECT_THROW((void)renderPdf("not xml"), RenderError);
}

}  // namespace
}  // namespace strain
