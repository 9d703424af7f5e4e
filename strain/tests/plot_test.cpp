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
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "strain/plot/figure.hpp"
#include "strain/plot/render.hpp"
#include "strain/plot/shape_diagrams.hpp"
#include "strain/plot/stereonet.hpp"
#include "strain/plot/svg.hpp"
#include "strain/tests/plot_fixture.hpp"
#include "strain/tests/plot_geometry.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

using svg::Point;
using testsupport::showBytes;
// Radians in one degree: multiply to go from degrees to radians, divide to come back. The data
// attributes and the fixture hold degrees, while std::sin and its relatives take radians.
constexpr double degree = std::numbers::pi / 180.0;
// Tolerance for positions on the page, in the SVG's user units. One unit is 0.25 mm in print (see
// EveryTextIsAtLeastSixPointsAtPrintSize), so this allows 0.025 mm, well above the half hundredth
// a coordinate can lose when it is written with two decimals.
constexpr double tenthOfAUnit = 0.1;

// A parse error is recorded by EXPECT but does not stop the caller, which then queries whatever
// part was read. Node handles point into the returned document, so a caller that keeps nodes must
// keep the document too; text read from a temporary document has to be copied within the same
// expression.
pugi::xml_document parse(const std::string& text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
    EXPECT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
    return doc;
}

using plotgeometry::numberOf;
using plotgeometry::pointsIn;

// The centre of a marker: a circle's centre, a square's middle, a
// polygon's mean corner (a triangle's centroid), a cross's middle.
Point centreOf(const pugi::xml_node& node) {
    // The element's name decides how the middle is found, without regard to the outline, which
    // widens a marker equally on opposite sides and so leaves its centre alone.
    const std::string name = node.name();
    if (name == "circle") {
        return {numberOf(node, "cx"), numberOf(node, "cy")};
    }
    if (name == "rect") {
        return {numberOf(node, "x") + numberOf(node, "width") / 2.0, numberOf(node, "y") + numberOf(node, "height") / 2.0};
    }
    // A polygon's corners, a cross's ends.
    EXPECT_TRUE(name == "polygon" || name == "path") << name;
    // pointsIn turns the letters and commas of a path into blanks, so "M0,2 L4,2 M2,0 L2,4" gives
    // four ends, whose mean is (2, 2). This works for straight pieces, as the radii and flags of
    // an arc would be read as points.
    const std::vector<Point> corners = pointsIn(node.attribute(name == "path" ? "d" : "points").value());
    Point sum;
    for (const Point& c : corners) {
        sum.x += c.x / static_cast<double>(corners.size());
        sum.y += c.y / static_cast<double>(corners.size());
    }
    return sum;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The default options with the grid switched on or off, so that a test can name the one setting it
// cares about in the call itself.
StereonetOptions withGrid(bool grid) {
    StereonetOptions options;
    options.grid = grid;
    return options;
}

// The default options with the scale chosen; without an argument, logarithmic. withLabels builds
// on it and passes the scale explicitly.
ShapePlotOptions logarithmic(bool log = true) {
    ShapePlotOptions options;
    options.logarithmic = log;
    return options;
}

// Shortest distance from p to the line drawn through the points, taken over its segments and not
// just its corners. With fewer than two points there is no segment and the result stays infinite,
// so an empty path fails the callers' EXPECT_LT instead of passing unnoticed.
double distanceToPolyline(Point p, const std::vector<Point>& line) {
    double least = INFINITY;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Point a = line[i];
        const Point b = line[i + 1];
        const double length2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        // Position of the foot of the perpendicular along the segment, held between its ends. For
        // a = (0, 0), b = (10, 0) and p = (12, 3) the raw value 1.2 becomes 1, and the distance is
        // taken to b: about 3.61. A segment of no length would divide by zero, so its single point
        // is used.
        const double t = length2 == 0.0 ? 0.0 : std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / length2, 0.0, 1.0);
        least = std::min(least, distance(p, {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}));
    }
    return least;
}

// The primitive circle, and the equal-area projection of a line onto it.
struct Net {
    // Centre and radius of the primitive circle in page units, read from the drawn document. The
    // tests therefore follow the net wherever the layout puts it and hold no page position of
    // their own.
    double cx, cy, r;
    explicit Net(const pugi::xml_document& doc) {
        const pugi::xml_node primitive = doc.select_node("//circle[@id='primitive']").node();
        EXPECT_TRUE(primitive);
        cx = numberOf(primitive, "cx");
        cy = numberOf(primitive, "cy");
        r = numberOf(primitive, "r");
    }
    // Forward projection, written here apart from the plotting code so that the two can disagree.
    // A horizontal line gives s = 1, the rim; a plunge of 30 gives sqrt(2) * sin(30) = 0.707; a
    // vertical line gives 0, the centre. The cosine is subtracted because page y grows downwards
    // while north points up.
    [[nodiscard]] Point project(double trend, double plunge) const {
        const double s = std::sqrt(2.0) * std::sin((90.0 - plunge) / 2.0 * degree);
        return {cx + r * s * std::sin(trend * degree), cy - r * s * std::cos(trend * degree)};
    }
    // The line (pointing down) whose projection is at p.
    [[nodiscard]] Vector3 line(Point p) const {
        // The inverse of project, with x east, y north and z up, in units of the radius. In this
        // projection rho2 equals 1 - sin(plunge), so z = rho2 - 1 is minus the sine of the plunge:
        // rho2 = 0.5 gives z = -0.5, a plunge of 30.
        const double x = (p.x - cx) / r;
        const double y = (cy - p.y) / r;
        const double rho2 = x * x + y * y;
        const double z = rho2 - 1.0;
        // Scales the horizontal part so that the vector has unit length: for rho2 = 0.5 it is
        // sqrt(0.75 / 0.5) = 1.225, which turns 0.707 into cos(30) = 0.866. At the centre the
        // direction is undefined and h = 0 leaves (0, 0, -1), the vertical line. The max keeps the
        // root real for a point far outside the rim.
        const double h = rho2 == 0.0 ? 0.0 : std::sqrt(std::max(0.0, 1.0 - z * z) / rho2);
        return {x * h, y * h, z};
    }
};

// The usual full case: twenty sections and three cones of different half-angles, so that a cone
// drawn round the wrong axis shows. The legend test relies on the 8.0 of X given here.
DataSetResult twentySections() {
    DataSetResult r = fixtures::knownResult({{2.5, 1.6, 1.0}, 200.0, 70.0, 120.0}, 20, "twenty.sfd", 3);
    r.errors = fixtures::monteCarloAround(r, {8.0, 15.0, 6.0});
    return r;
}

// X horizontal, so that its cone crosses the primitive.
DataSetResult horizontalX() {
    // The principal plane is vertical (dip 90) and X has rake 0 in it, so X lies along the strike
    // with no plunge. Its cone of 20 degrees then has one half below the horizontal and one above,
    // and the upper half must be drawn from the other side of the net.
    DataSetResult r = fixtures::knownResult({{3.0, 2.0, 1.0}, 70.0, 90.0, 0.0}, 6);
    r.errors = fixtures::monteCarloAround(r, {20.0, 12.0, 30.0});
    return r;
}

// Compares the place of a marker with the trend and plunge the marker itself carries. That those
// values are the right ones is the matter of the next test; the two together tie the drawing to
// the result.
TEST(Stereonet, EveryDatumLiesWhereTheProjectionOfItsOwnValuesPutsIt) {
    for (const DataSetResult& result : {fixtures::knownResult({}, 5), twentySections(), horizontalX()}) {
        for (const bool grid : {false, true}) {
            const pugi::xml_document doc = parse(stereonetSvg(result, withGrid(grid)));
            const Net net(doc);
            std::size_t markers = 0;
            for (const char* group : {"poles", "long-axes", "principal-axes"}) {
                for (const pugi::xml_node& node : doc.select_node(fmt::format("//g[@id='{}']", group).c_str()).node().children()) {
                    const Point expected = net.project(numberOf(node, "data-trend"), numberOf(node, "data-plunge"));
                    EXPECT_LT(distance(centreOf(node), expected), tenthOfAUnit) << group << " " << node.attribute("class").value();
                    ++markers;
                }
            }
            // One pole and one long axis for each section and the three principal axes: 13 markers
            // for five sections, 43 for twenty. A query for a group that does not exist yields an
            // empty node without children, so the loop above would pass on nothing; the count is
            // what notices it.
            EXPECT_EQ(markers, 2 * result.input.sections.size() + 3);
        }
    }
}

// The numbers are compared for equality, without tolerance. This holds only as long as the data
// attributes are written with enough digits to read back as the same double; two decimals, as used
// for coordinates, would fail here.
TEST(Stereonet, TheValuesOfTheDataAreThoseOfTheResult) {
    const DataSetResult result = twentySections();
    const pugi::xml_document doc = parse(stereonetSvg(result));
    // The children of a group in document order. The loops below pair the i-th child with the i-th
    // section, so the plot has to write the sections in the order of the input.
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
    // ASSERT and not EXPECT: the loop below indexes all three lists with one counter, and a
    // shorter list would be read past its end.
    ASSERT_EQ(poles.size(), result.input.sections.size());
    ASSERT_EQ(longAxes.size(), result.input.sections.size());
    ASSERT_EQ(planes.size(), result.input.sections.size());
    for (std::size_t i = 0; i < poles.size(); ++i) {
        const Section& s = result.input.sections[i];
        for (const auto& node : {poles[i], longAxes[i], planes[i]}) {
            EXPECT_EQ(numberOf(node, "data-dip"), s.dip);
            EXPECT_EQ(numberOf(node, "data-dip-direction"), s.dipDirection);
            // Sections are numbered from 1 in the document and from 0 in the vector.
            EXPECT_EQ(numberOf(node, "data-section"), static_cast<double>(i + 1));
        }
        // The pole is worked out again from the measured dip and dip direction, as the normal of
        // the plane turned into a trend and plunge. Through the same functions and without
        // rounding, it must come out bit for bit as the attribute.
        const LineAttitude pole = lineAttitude(planeFrame(s.dip, s.dipDirection).normal);
        EXPECT_EQ(numberOf(poles[i], "data-trend"), pole.trend);
        EXPECT_EQ(numberOf(poles[i], "data-plunge"), pole.plunge);
        EXPECT_EQ(numberOf(longAxes[i], "data-rake"), s.rake);
    }
    const auto axes = nodes("principal-axes");
    ASSERT_EQ(axes.size(), 3U);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(std::string(axes[k].attribute("data-axis").value()), std::string(1, "XYZ"[k]));
        EXPECT_EQ(numberOf(axes[k], "data-trend"), result.axes[k].line.trend);
        EXPECT_EQ(numberOf(axes[k], "data-plunge"), result.axes[k].line.plunge);
    }
    const pugi::xml_node plane = doc.select_node("//path[@class='principal-plane']").node();
    EXPECT_EQ(numberOf(plane, "data-dip"), result.principalPlane.dip);
    EXPECT_EQ(numberOf(plane, "data-dip-direction"), result.principalPlane.dipDirection);
}

// Three points fix the great circle of a plane: the two ends of its strike on the rim and its dip
// line inside. For dip direction 120 and dip 40 these are trends 30 and 210 without plunge, and
// trend 120 with plunge 40.
TEST(Stereonet, AGreatCirclePassesThroughItsStrikeEndsAndItsDipLine) {
    for (const DataSetResult& result : {twentySections(), horizontalX()}) {
        const pugi::xml_document doc = parse(stereonetSvg(result));
        const Net net(doc);
        std::size_t circles = 0;
        for (const pugi::xpath_node& found : doc.select_nodes("//path[@class='section-plane' or @class='principal-plane']")) {
            const pugi::xml_node node = found.node();
            const double dip = numberOf(node, "data-dip");
            const double dipDirection = numberOf(node, "data-dip-direction");
            const std::vector<Point> line = pointsIn(node.attribute("d").value());
            // A trend below 0 or above 360 needs no wrapping, since project uses it only in a sine
            // and a cosine. For a vertical plane, such as the principal plane of horizontalX, the
            // dip line falls on the centre and the circle becomes a diameter.
            for (const Point& p : {net.project(dipDirection - 90.0, 0.0), net.project(dipDirection + 90.0, 0.0),
                                   net.project(dipDirection, dip)}) {
                // Measured to the segments, since none of the three points has to be a corner of
                // the path.
                EXPECT_LT(distanceToPolyline(p, line), tenthOfAUnit) << "dip " << dip << " dip direction " << dipDirection;
            }
            ++circles;
        }
        // One circle for each section and one for the principal plane. The count also keeps the
        // test from passing when the query finds no path at all.
        EXPECT_EQ(circles, result.input.sections.size() + 1);
    }
}

// Reads each cone back from the page into directions in space and measures their angle from the
// axis. On the page a cone is no circle centred on its axis's symbol, so a check made in page
// units would not do.
TEST(Stereonet, AConesPointsLieAtItsHalfAngleFromItsAxis) {
    for (const DataSetResult& result : {twentySections(), horizontalX()}) {
        const pugi::xml_document doc = parse(stereonetSvg(result));
        const Net net(doc);
        const pugi::xpath_node_set cones = doc.select_nodes("//g[@id='cones']/path");
        ASSERT_EQ(cones.size(), 3U);
        for (const pugi::xpath_node& found : cones) {
            const pugi::xml_node node = found.node();
            const Vector3 axis = lineVector(numberOf(node, "data-trend"), numberOf(node, "data-plunge"));
            const double halfAngle = numberOf(node, "data-half-angle");
            const std::vector<Point> points = pointsIn(node.attribute("d").value());
            // Requires a path of many short steps. It also rules out an empty path, for which the
            // loop over the points would check nothing.
            ASSERT_GT(points.size(), 90U);
            for (const Point& p : points) {
                // Net::line returns the downward vector of a point. Where the cone of a horizontal
                // X passes the rim and returns on the opposite side, that vector points away from
                // the axis, so the angle has to be the one between lines, without regard to sense.
                EXPECT_NEAR(angleBetweenLines(net.line(p), axis), halfAngle, 0.01) << node.attribute("data-axis").value();
                // The path must stay on the net; 0.005 is what rounding to two decimals can add to
                // a coordinate.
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
    // A result without errors and with the default options: the cones and the grid must then be
    // absent altogether, not present as empty groups.
    const pugi::xml_document plain = parse(stereonetSvg(fixtures::knownResult({}, 5)));
    EXPECT_FALSE(plain.select_node("//*[@id='cones']"));
    EXPECT_FALSE(plain.select_node("//*[@id='grid']"));
    // Every id once.
    std::vector<std::string> ids;
    for (const pugi::xpath_node& n : withCones.select_nodes("//*[@id]")) {
        ids.emplace_back(n.node().attribute("id").value());
    }
    // After sorting, equal ids are neighbours, and adjacent_find reaches the end only if there are
    // none. A repeated id would make every query of the form [@id='...'] in these tests ambiguous.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

// Draws the same result twice, without and with one flag set, so that the difference can come from
// the flag alone.
TEST(Stereonet, LongAxesThatMisfitStandOut) {
    DataSetResult result = fixtures::knownResult({}, 5);
    result.misfit.resize(5);
    const pugi::xml_document fitting = parse(stereonetSvg(result));
    // The query covers the whole document, so without a flagged section the legend must have no
    // misfit entry either.
    EXPECT_TRUE(fitting.select_nodes("//*[contains(@class, 'misfit')]").empty());
    result.misfit[3].flagged = true;
    const pugi::xml_document misfitting = parse(stereonetSvg(result));
    // The class is compared as a whole string. The query for 'long-axis' below therefore leaves
    // out 'long-axis misfit' and finds the other four of the five sections. Index 3 of the misfits
    // is section 4.
    const pugi::xpath_node_set flagged = misfitting.select_nodes("//g[@id='long-axes']/*[@class='long-axis misfit']");
    ASSERT_EQ(flagged.size(), 1U);
    EXPECT_EQ(std::string(flagged[0].node().attribute("data-section").value()), "4");
    EXPECT_EQ(misfitting.select_nodes("//g[@id='long-axes']/*[@class='long-axis']").size(), 4U);
    EXPECT_TRUE(misfitting.select_node("//g[@id='legend']//text[starts-with(., 'long axis, misfit')]"));
}

// The file name holds all five characters that XML escapes. The parser undoes the escapes, so
// comparing with the raw name shows both that the text was escaped and that it was escaped once: a
// second pass would leave "&amp;" in it.
TEST(Stereonet, TheTitleNamesTheFileAndTheDataSetWhateverTheirCharacters) {
    const std::string file = "<Ol & Pe's \"site\">.sfd";
    const pugi::xml_document doc = parse(stereonetSvg(fixtures::knownResult({}, 4, file, 7)));
    EXPECT_EQ(std::string(doc.select_node("//*[@id='title-text']").node().child_value()), file + ", data set 7");
    EXPECT_EQ(std::string(doc.select_node("/svg/title").node().child_value()), file + ", data set 7");
}

// Sections whose long axes are horizontal (rakes 0 and 180) and a vertical
// plane: lines at the rim, whose marker must sit at their own trend.
DataSetResult horizontalLongAxes() {
    // Sections 1 and 2 get long axes along the strike, at rakes 0 and 180, with the predicted rake
    // at the opposite end of the same line. Section 3 becomes vertical, which lays its pole on the
    // rim, and its long axis is horizontal too; its predicted rake stays as the fixture made it.
    DataSetResult r = fixtures::knownResult({}, 6, "rim.sfd");
    r.input.sections[0].rake = 0.0;
    r.input.sections[1].rake = 180.0;
    r.input.sections[2].dip = 90.0;
    r.input.sections[2].rake = 0.0;
    r.misfit[0].predictedRake = 180.0;
    r.misfit[1].predictedRake = 0.0;
    return r;
}

// Section 1's long axis at rake 0 and its predicted one at rake 180 are
// one line as opposite vectors: one of them lies on the rim opposite to
// where its vector points, and must still be drawn at its data-trend.
// So is a horizontal X, at either of its trends.
TEST(Stereonet, AHorizontalLineIsDrawnAtItsOwnTrend) {
    // A horizontal line has two equally good trends, 180 degrees apart. This copy names X by the
    // other one, while its cosines keep their sense. The ASSERT makes sure that X really has no
    // plunge, since otherwise the turned trend would name another line.
    DataSetResult pointingBack = horizontalX();
    ASSERT_LT(std::fabs(pointingBack.axes[0].line.plunge), 1e-6);
    pointingBack.axes[0].line.trend = std::fmod(pointingBack.axes[0].line.trend + 180.0, 360.0);
    // rim.sfd: three long axes, two predicted ones and the vertical plane's
    // pole; the others: X.
    const std::vector<std::pair<DataSetResult, std::size_t>> cases{
        {horizontalLongAxes(), 5}, {horizontalX(), 1}, {pointingBack, 1}};
    for (const auto& [result, horizontalLines] : cases) {
        const pugi::xml_document doc = parse(stereonetSvg(result));
        const Net net(doc);
        std::size_t horizontal = 0;
        for (const char* group : {"poles", "long-axes", "predicted-long-axes", "principal-axes"}) {
            for (const pugi::xml_node& node : doc.select_node(fmt::format("//g[@id='{}']", group).c_str()).node().children()) {
                // Lines that plunge have a single place on the net and are covered by the first
                // test, so they are passed over here.
                if (std::fabs(numberOf(node, "data-plunge")) > 1e-6) {
                    continue;
                }
                const double trend = numberOf(node, "data-trend");
                // The two ends of a horizontal line lie a whole diameter apart on the page, so a
                // marker drawn at the wrong end misses the tolerance by far.
                EXPECT_LT(distance(centreOf(node), net.project(trend, 0.0)), tenthOfAUnit)
                    << result.input.file << " " << node.attribute("class").value() << " trend " << trend;
                ++horizontal;
            }
        }
        // A lower bound, so that the comparison above is known to have run on the lines at the
        // rim; further horizontal lines do no harm.
        EXPECT_GE(horizontal, horizontalLines) << result.input.file;
    }
}

TEST(Stereonet, EachLongAxisIsNumberedLikeItsPoleAndHasItsPredictedLongAxis) {
    const DataSetResult result = twentySections();
    const pugi::xml_document doc = parse(stereonetSvg(result));
    const Net net(doc);
    const std::size_t n = result.input.sections.size();
    for (const char* cls : {"pole-label", "long-axis-label"}) {
        const pugi::xpath_node_set labels = doc.select_nodes(fmt::format("//text[@class='{}']", cls).c_str());
        ASSERT_EQ(labels.size(), n) << cls;
        for (std::size_t i = 0; i < n; ++i) {
            // Labels are expected in the order of the sections, with the number both as visible
            // text and in the data, so that a label can be traced to its section by either.
            EXPECT_EQ(std::string(labels[i].node().child_value()), std::to_string(i + 1));
            EXPECT_EQ(std::string(labels[i].node().attribute("data-section").value()), std::to_string(i + 1));
        }
    }
    const pugi::xpath_node_set predicted = doc.select_nodes("//g[@id='predicted-long-axes']/*");
    ASSERT_EQ(predicted.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        const Section& s = result.input.sections[i];
        const pugi::xml_node node = predicted[i].node();
        EXPECT_EQ(numberOf(node, "data-rake"), result.misfit[i].predictedRake);
        // On its section's plane, at the rake the fit predicts.
        const Vector3 line = net.line(centreOf(node));
        // Checks the drawn position in space: the marker's centre goes back through Net::line and
        // is compared with the line at the predicted rake in the section's plane. The 0.05 degrees
        // make room for the coordinates' two decimals.
        EXPECT_LT(angleBetweenLines(line, lineAtRake(s.dip, s.dipDirection, result.misfit[i].predictedRake)), 0.05) << i;
    }
    EXPECT_TRUE(doc.select_node("//g[@id='legend']//text[.='long axis of the fit']"));
}

// Every cone after its axis's symbol and after every label, so that
// neither a symbol nor a label's white halo hides it.
TEST(Stereonet, ConesAreDrawnAboveTheirAxesAndTheLabels) {
    // SVG paints in document order, so what comes later lies on top. Being drawn above is
    // therefore tested as having a greater index in the document.
    for (const DataSetResult& result : {twentySections(), horizontalX()}) {
        const pugi::xml_document doc = parse(stereonetSvg(result));
        const auto order = plotgeometry::documentOrder(doc);
        // at() throws for a node that is not in the map. An empty node, from a query that found
        // nothing, thus fails the test instead of counting as the first element.
        const auto at = [&](const pugi::xml_node& n) { return order.at(n.internal_object()); };
        std::size_t lastLabel = 0;
        // Picks out the labels by the attribute that paints their outline before their fill, which
        // is what makes the halo.
        for (const pugi::xpath_node& label : doc.select_nodes("//g[@paint-order='stroke']//text")) {
            lastLabel = std::max(lastLabel, at(label.node()));
        }
        // Index 0 belongs to the document itself, so a value above 0 proves that at least one
        // label was found.
        ASSERT_GT(lastLabel, 0U);
        const pugi::xpath_node_set cones = doc.select_nodes("//g[@id='cones']/path");
        ASSERT_EQ(cones.size(), 3U);
        for (const pugi::xpath_node& cone : cones) {
            const std::string axis = cone.node().attribute("data-axis").value();
            const pugi::xml_node symbol =
                doc.select_node(fmt::format("//g[@id='principal-axes']/*[@data-axis='{}']", axis).c_str()).node();
            EXPECT_GT(at(cone.node()), at(symbol)) << axis;
            EXPECT_GT(at(cone.node()), lastLabel) << axis;
        }
    }
}

// The look of an element as drawn: its shape, size (to the SVG's
// hundredths) and paint.
struct Look {
    // Width and height include the outline, as markerShape gives them. Fill, stroke and stroke
    // width may come from an enclosing group, so a legend sample and a plotted marker can be
    // written differently and still compare equal.
    std::string shape;
    double width = 0.0;
    double height = 0.0;
    std::string fill;
    std::string stroke;
    double strokeWidth = 0.0;
};

Look lookOf(const pugi::xml_node& node) {
    // The corners run from the top left through the top right to the bottom right. The first two
    // give the width, the second and third the height: a circle of radius 2 with an outline of 1
    // is 5 by 5. If neither the element nor an ancestor has a stroke width, std::stod throws.
    const plotgeometry::Shape extent = plotgeometry::markerShape(node);
    return {node.name(),
            extent[1].x - extent[0].x,
            extent[2].y - extent[1].y,
            plotgeometry::inherited(node, "fill"),
            plotgeometry::inherited(node, "stroke"),
            std::stod(plotgeometry::inherited(node, "stroke-width"))};
}

void expectSameLook(const Look& a, const Look& b, const std::string& what) {
    EXPECT_EQ(a.shape, b.shape) << what;
    // Each edge of a box can be off by 0.005 through rounding, so a width by 0.01 and the
    // difference of two widths by 0.02. The paint is compared as text and needs no tolerance.
    EXPECT_NEAR(a.width, b.width, 0.02) << what;
    EXPECT_NEAR(a.height, b.height, 0.02) << what;
    EXPECT_EQ(a.fill, b.fill) << what;
    EXPECT_EQ(a.stroke, b.stroke) << what;
    EXPECT_EQ(a.strokeWidth, b.strokeWidth) << what;
}

TEST(Stereonet, TheLegendShowsEverySymbolAsItIsDrawn) {
    DataSetResult result = twentySections();
    // Without a flagged section there is neither a misfit marker nor its legend entry, and the
    // comparison for it would have nothing to compare.
    result.misfit[2].flagged = true;
    const pugi::xml_document doc = parse(stereonetSvg(result));
    // Finds a legend entry by the start of its text and returns its sample. ASSERT cannot be used
    // in a lambda that returns a value, so a missing entry is recorded by EXPECT and an empty node
    // goes on to the caller.
    const auto sample = [&](const std::string& startOfText) {
        const pugi::xpath_node entry =
            doc.select_node(fmt::format("//g[@class='legend-entry'][starts-with(text, '{}')]", startOfText).c_str());
        EXPECT_TRUE(entry) << startOfText;
        return entry.node().select_node("*[@class='legend-sample']").node();
    };
    // Pairs the start of a legend text with a query for the drawn symbol. The entries of the axes
    // go on after the letter, with the half-angle of the cone, so the letter and a blank identify
    // them. The cones carry data-axis as well, hence the extra condition on the class for the
    // principal axes.
    const std::vector<std::pair<std::string, std::string>> symbols{
        {"pole of a section", "//g[@id='poles']/*"},
        {"measured long axis", "//g[@id='long-axes']/*[@class='long-axis']"},
        {"long axis, misfit", "//g[@id='long-axes']/*[@class='long-axis misfit']"},
        {"long axis of the fit", "//g[@id='predicted-long-axes']/*"},
        {"X ", "//*[@data-axis='X'][contains(@class, 'principal-axis')]"},
        {"Y ", "//*[@data-axis='Y'][contains(@class, 'principal-axis')]"},
        {"Z ", "//*[@data-axis='Z'][contains(@class, 'principal-axis')]"},
    };
    for (const auto& [text, drawn] : symbols) {
        const pugi::xml_node node = doc.select_node(drawn.c_str()).node();
        ASSERT_TRUE(node) << drawn;
        expectSameLook(lookOf(sample(text)), lookOf(node), text);
    }
    // The cones' sample: a ring in the colours of the three cones, as thick.
    std::vector<std::string> drawnColours;
    std::vector<std::string> sampleColours;
    // The colours are collected in document order and compared as lists, so the arcs of the sample
    // have to follow the order of the cones, not just use the same three colours.
    for (const pugi::xpath_node& cone : doc.select_nodes("//g[@id='cones']/path")) {
        drawnColours.emplace_back(cone.node().attribute("stroke").value());
        EXPECT_EQ(plotgeometry::inherited(cone.node(), "stroke-width"), "1.6");
    }
    const pugi::xml_node ring = sample("95 % region");
    for (const pugi::xml_node& arc : ring.children("path")) {
        sampleColours.emplace_back(arc.attribute("stroke").value());
        EXPECT_EQ(plotgeometry::inherited(arc, "stroke-width"), "1.6");
    }
    EXPECT_EQ(sampleColours, drawnColours);
    // Each axis's entry gives its cone's half-angle.
    EXPECT_TRUE(doc.select_node("//g[@id='legend']//text[starts-with(., 'X ')][contains(., ', 8.0\u00b0')]"));
}

// A segment as a shape of two corners, in the form that overlap takes. Its two edges give the same
// normal, and the other shape's edges supply the remaining axes to test.
std::vector<plotgeometry::Point> segmentEnds(const pugi::xml_node& line) {
    return {{numberOf(line, "x1"), numberOf(line, "y1")}, {numberOf(line, "x2"), numberOf(line, "y2")}};
}

// Vertical sections striking north and east, their long axes horizontal:
// poles and long axes on the rim at the cardinal ticks.
DataSetResult cardinalRim() {
    // The first four sections alternate between dip directions 0 and 90. Sections 1 and 3 thus
    // share a plane, as do 2 and 4, with rakes of 0 and 180. Markers pile up at the ticks and
    // letters, which leaves the labels least room there. Sections 5 and 6 stay as the fixture made
    // them.
    DataSetResult r = fixtures::knownResult({}, 6, "cardinal.sfd");
    for (std::size_t i = 0; i < 4; ++i) {
        Section& s = r.input.sections[i];
        s.dip = 90.0;
        s.dipDirection = 90.0 * static_cast<double>(i % 2);
        s.rake = i < 2 ? 0.0 : 180.0;
        r.misfit[i].predictedRake = s.rake;
    }
    return r;
}

// The labels of the axes and of the sections cover no marker, no cardinal
// letter or tick, not the centre's cross and no other label.
TEST(Stereonet, LabelsCoverNoMarkerNoCardinalLetterAndNoOtherLabel) {
    // Five data sets that crowd the net in different ways: few and many sections, cones across the
    // rim, and markers at the rim and on the cardinal ticks. The grid is on, which adds lines but
    // no label to be checked.
    for (const DataSetResult& result :
         {fixtures::knownResult({}, 5), twentySections(), horizontalX(), horizontalLongAxes(), cardinalRim()}) {
        const std::string text = stereonetSvg(result, withGrid(true));
        if (std::getenv("PLOT_TEST_DUMP") != nullptr) {
            const std::string png = renderPng(text, 300);
            std::FILE* f = std::fopen(fmt::format("/tmp/p20/{}.png", result.input.file).c_str(), "w");
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
        const pugi::xml_document doc = parse(text);
        // One instance for the whole document, as it owns a cairo surface and context. Each call
        // sets face, weight and size again, so no text depends on the one measured before it.
        plotgeometry::TextInk ink;
        std::vector<plotgeometry::Shape> labels;
        std::vector<std::string> names;
        for (const pugi::xpath_node& label : doc.select_nodes("//text[@class='axis-label' or @class='pole-label' or @class='long-axis-label']")) {
            labels.push_back(ink(label.node()));
            names.push_back(fmt::format("{} {} at {},{}", label.node().attribute("class").value(), label.node().child_value(),
                                        label.node().attribute("x").value(), label.node().attribute("y").value()));
        }
        // Three axis labels, and for each section one at the pole and one at the long axis. On the
        // net no label may be dropped for want of room, unlike in the automatic mode of the shape
        // diagrams.
        EXPECT_EQ(labels.size(), 3 + 2 * result.input.sections.size());
        // All that a label must keep clear of, its own marker included: the boxes of the markers,
        // the ink of the cardinal letters, the ticks as segments and the cross at the centre.
        std::vector<plotgeometry::Shape> taken;
        for (const char* group : {"poles", "long-axes", "predicted-long-axes", "principal-axes"}) {
            for (const pugi::xpath_node& m : doc.select_nodes(fmt::format("//g[@id='{}']/*", group).c_str())) {
                taken.push_back(plotgeometry::markerShape(m.node()));
            }
        }
        for (const pugi::xpath_node& letter : doc.select_nodes("//text[@class='cardinal-label']")) {
            taken.push_back(ink(letter.node()));
        }
        for (const pugi::xpath_node& tick : doc.select_nodes("//line[@class='cardinal-tick']")) {
            taken.push_back(segmentEnds(tick.node()));
        }
        taken.push_back(plotgeometry::markerShape(doc.select_node("//path[@id='centre']").node()));
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // Starting at i + 1 compares each pair once and no label with itself. Shapes that
            // touch or overlap by up to 0.05 units pass, as overlap allows that much.
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                EXPECT_FALSE(plotgeometry::overlap(labels[i], labels[j])) << result.input.file << ": " << names[i] << " and " << names[j];
            }
            for (std::size_t j = 0; j < taken.size(); ++j) {
                EXPECT_FALSE(plotgeometry::overlap(labels[i], taken[j]))
                    << result.input.file << ": " << names[i] << " on " << taken[j][0].x << "," << taken[j][0].y;
            }
        }
    }
}

// A region of two semi-axes: its boundary at the radius of its ellipse in
// each direction from the axis, in the tangent plane's directions.
TEST(Stereonet, ARegionOfTwoSemiAxesIsDrawnAtTheRadiusOfItsEllipse) {
    // An axis that is neither horizontal nor vertical, so that the product with the vertical below
    // has a length and gives a horizontal direction. The product of two unit vectors at right
    // angles is a unit vector, so minor needs no scaling.
    const Vector3 axis = lineVector(200.0, 35.0);
    const Vector3 major = normalised(cross(axis, Vector3{0.0, 0.0, 1.0}));  // horizontal, at right angles to the axis
    const Vector3 minor = cross(axis, major);
    const AxisRegion region{24.0, 7.0, major};
    // The radius of the ellipse in the direction in which v leaves the axis, in degrees. It is 24
    // along the major axis, 7 along the minor one, and at 45 degrees between them 168 /
    // hypot(4.95, 16.97) = 9.5. The part of v along the axis drops out, since major and minor are
    // at right angles to it.
    const auto expectedRadius = [&](const Vector3& v) {
        const double psi = std::atan2(dot(v, minor), dot(v, major));
        return 24.0 * 7.0 / std::hypot(7.0 * std::cos(psi), 24.0 * std::sin(psi));
    };
    const std::vector<Vector3> boundary = regionBoundary(axis, region, 72);
    ASSERT_EQ(boundary.size(), 72U);
    for (const Vector3& v : boundary) {
        // The clamp is for rounding: a product just above 1 would make std::acos return NaN. The
        // directions come straight from regionBoundary and have not been through the page's two
        // decimals, so the tolerance can be 1e-9.
        EXPECT_NEAR(std::acos(std::clamp(dot(v, axis), -1.0, 1.0)) / degree, expectedRadius(v), 1e-9);
    }
    EXPECT_NEAR(std::acos(dot(boundary[0], axis)) / degree, 24.0, 1e-9);   // along the major semi-axis
    EXPECT_NEAR(std::acos(dot(boundary[18], axis)) / degree, 7.0, 1e-9);   // a quarter round
    // Drawn on the net: every point of the path at that radius, the path
    // in the axis's colour after its symbol.
    DataSetResult result = twentySections();
    // X is moved to the axis the region was made for, because major has to be at right angles to
    // it.
    result.axes[0].line = lineAttitude(axis);
    // The regions of the result's error estimate, in place of its cones.
    result.errors->view.regions = std::array<ConfidenceRegion, 3>{
        ConfidenceRegion{24.0, 7.0, major}, ConfidenceRegion{10.0, 10.0, {}}, ConfidenceRegion{5.0, 5.0, {}}};
    const pugi::xml_document doc = parse(stereonetSvg(result));
    const Net net(doc);
    const pugi::xml_node x = doc.select_node("//g[@id='cones']/path[@data-axis='X']").node();
    EXPECT_EQ(std::string(x.attribute("class").value()), "confidence-region cone-X");
    EXPECT_EQ(numberOf(x, "data-major-half-angle"), 24.0);
    EXPECT_EQ(numberOf(x, "data-minor-half-angle"), 7.0);
    // An attribute for a single half-angle would be wrong for a region with two. Y below has two
    // equal semi-axes of 10 and is written as a cone, with just that attribute.
    EXPECT_FALSE(x.attribute("data-half-angle"));
    const LineAttitude majorLine = lineAttitude(major);
    EXPECT_EQ(numberOf(x, "data-major-trend"), majorLine.trend);
    EXPECT_EQ(numberOf(x, "data-major-plunge"), majorLine.plunge);
    EXPECT_EQ(numberOf(doc.select_node("//g[@id='cones']/path[@data-axis='Y']").node(), "data-half-angle"), 10.0);
    // The legend names the regions, with a sample in the colours they are
    // drawn in, and no cones.
    EXPECT_TRUE(doc.select_node("//g[@class='legend-entry'][text='95 % region']/*[@class='legend-sample']"));
    EXPECT_FALSE(doc.select_node("//g[@id='legend']//text[contains(., 'cone')]"));
    for (const Point& p : pointsIn(x.attribute("d").value())) {
        // Net::line gives downward vectors, while expectedRadius needs v on the side of the axis:
        // for the opposite vector the direction in the tangent plane would be turned half round.
        // The tolerance is wider than above because these points were rounded on the page.
        Vector3 v = net.line(p);
        if (dot(v, axis) < 0.0) {
            v = {-v[0], -v[1], -v[2]};  // the piece that came back on the opposite rim
        }
        EXPECT_NEAR(angleBetweenLines(v, axis), expectedRadius(v), 0.02);
    }
    EXPECT_TRUE(doc.select_node("//g[@id='legend']//text[contains(., '24\u00b0 \u00d7 7.0\u00b0')]"));
}

// Data sets of several shapes in two files, some with intervals.
std::vector<DataSetResult> shapes() {
    // Four data sets in a.sfd, four in b.sfd and two spheroids in c.sfd. Several tests count on
    // this make-up: ten points, three files, a.sfd first, and intervals on four sets, hence eight
    // error bars. The Hsu-Nadai test also needs the spheroids at indices 8 and 9.
    std::vector<DataSetResult> results;
    for (int i = 0; i < 8; ++i) {
        DataSetResult r = fixtures::knownResult({{1.5 + 0.4 * i, 1.1 + 0.3 * (i % 3), 1.0}, 30.0 * i, 40.0, 20.0}, 4,
                                               i < 4 ? "a.sfd" : "b.sfd", i % 4 + 1);
        // The sets with even i get intervals: two in a.sfd and two in b.sfd. The first four
        // results therefore have bars to mention in a subtitle of their own.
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
    // Value and page position of each tick. The position asked for lies on the straight line
    // through the first and last ticks, so the order in which they are written and the direction
    // of the axis do not matter.
    std::vector<std::pair<double, double>> ticks;
    for (const pugi::xpath_node& n : doc.select_nodes(fmt::format("//g[@id='{}']/line", axis).c_str())) {
        ticks.emplace_back(numberOf(n.node(), valueAttribute), numberOf(n.node(), coordinate));
    }
    EXPECT_GE(ticks.size(), 3U);
    // On a logarithmic axis equal ratios take equal room. With ticks for 1 at 100 and for 4 at
    // 300, the value 2 lies at 166.7 on a linear axis and at 200 on a logarithmic one.
    const auto f = [&](double v) { return logarithmic ? std::log(v) : v; };
    const auto& a = ticks.front();
    const auto& b = ticks.back();
    return a.second + (f(value) - f(a.first)) / (f(b.first) - f(a.first)) * (b.second - a.second);
}

// Checks values and places separately: the attributes must equal the results exactly, and the
// marker must lie where the axis's own ticks put those values. Ryz runs along x and Rxy along y. A
// scale that ignored its option would fail one of the two passes.
TEST(ShapeDiagrams, FlinnPointsLieAtTheirRatiosOnTheAxes) {
    const std::vector<DataSetResult> results = shapes();
    for (const bool log : {false, true}) {
        const pugi::xml_document doc = parse(flinnSvg(results, logarithmic(log)));
        const pugi::xpath_node_set points = doc.select_nodes("//*[@class='data-set']");
        ASSERT_EQ(points.size(), results.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const pugi::xml_node node = points[i].node();
            EXPECT_EQ(numberOf(node, "data-rxy"), results[i].shape.rxy);
            EXPECT_EQ(numberOf(node, "data-ryz"), results[i].shape.ryz);
            EXPECT_EQ(std::string(node.attribute("data-file").value()), results[i].input.file);
            EXPECT_EQ(numberOf(node, "data-set"), results[i].input.set);
            const Point at = centreOf(node);
            EXPECT_NEAR(at.x, alongTicks(doc, "x-axis", "data-ryz", "x1", numberOf(node, "data-ryz"), log), tenthOfAUnit);
            EXPECT_NEAR(at.y, alongTicks(doc, "y-axis", "data-rxy", "y1", numberOf(node, "data-rxy"), log), tenthOfAUnit);
        }
        // The line k = 1 is the diagonal from (1, 1).
        const pugi::xml_node k1 = doc.select_node("//*[@id='k-equals-1']").node();
        EXPECT_NEAR(numberOf(k1, "x1"), alongTicks(doc, "x-axis", "data-ryz", "x1", 1.0, log), tenthOfAUnit);
        EXPECT_NEAR(numberOf(k1, "y1"), alongTicks(doc, "y-axis", "data-rxy", "y1", 1.0, log), tenthOfAUnit);
        // As far to the right as up: y1 - y2 is the rise, since page y grows downwards. This needs
        // the same scale on both axes, as on a Flinn diagram k = (Rxy - 1) / (Ryz - 1) = 1 is a
        // line at 45 degrees only then.
        EXPECT_NEAR(numberOf(k1, "x2") - numberOf(k1, "x1"), numberOf(k1, "y1") - numberOf(k1, "y2"), tenthOfAUnit);
        // Each label names its point's data set; the points' colour and
        // marker name the file.
        for (const pugi::xpath_node& found : doc.select_nodes("//text[@class='data-set-label']")) {
            EXPECT_EQ(std::string(found.node().child_value()), found.node().attribute("data-set").value());
        }
        // Each of the four data sets with intervals has one bar for Rxy and one for Ryz, on either
        // scale.
        EXPECT_EQ(doc.select_nodes("//path[@class='error-bar']").size(), 8U);  // two for each of four
    }
}

TEST(ShapeDiagrams, HsuNadaiPointsLieAtTheirStrainAndLodeParameter) {
    const std::vector<DataSetResult> results = shapes();
    const pugi::xml_document doc = parse(nadaiSvg(results));
    // The sector's edges and middle: ν = -1, 0, +1 from the apex.
    const pugi::xml_node middle = doc.select_node("//g[@id='sector']/line[@data-lode='0']").node();
    // The sector's middle line starts at its apex, and all distances and angles below are taken
    // from there. Its length is the radius that belongs to esTop, the value of the first arc in
    // the document.
    const Point apex{numberOf(middle, "x1"), numberOf(middle, "y1")};
    const pugi::xml_node outer = doc.select_node("//g[@id='sector']/path[@class='es-arc']").node();
    const double esTop = numberOf(outer, "data-es");
    const double radius = apex.y - numberOf(middle, "y2");
    for (const double lode : {-1.0, 1.0}) {
        // The query compares the attribute as text, so the number formatted here must look as the
        // plot writes it. The edges lean 30 degrees to either side of the upright middle line,
        // flattening to the right.
        const pugi::xml_node edge = doc.select_node(fmt::format("//g[@id='sector']/line[@data-lode='{}']", lode).c_str()).node();
        EXPECT_NEAR(std::atan2(numberOf(edge, "x2") - apex.x, apex.y - numberOf(edge, "y2")) / degree, 30.0 * lode, 0.01);
    }
    const pugi::xpath_node_set points = doc.select_nodes("//*[@class='data-set']");
    ASSERT_EQ(points.size(), results.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const pugi::xml_node node = points[i].node();
        const double es = numberOf(node, "data-es");
        EXPECT_EQ(es, results[i].shape.octahedralShearStrain);
        ASSERT_TRUE(node.attribute("data-lode"));
        const double lode = numberOf(node, "data-lode");
        EXPECT_EQ(lode, *results[i].shape.lode);
        const Point at = centreOf(node);
        // Polar coordinates from the apex: the distance grows in proportion to the octahedral
        // shear strain, and the angle is 30 degrees times the Lode parameter. A strain of half
        // esTop with a parameter of 0.5 lies halfway out, 15 degrees to the right.
        EXPECT_NEAR(distance(at, apex), es / esTop * radius, tenthOfAUnit);
        EXPECT_NEAR(std::atan2(at.x - apex.x, apex.y - at.y) / degree, 30.0 * lode, 0.05);
    }
    // The spheroids at the edges: prolate is constrictional, oblate flattening.
    EXPECT_DOUBLE_EQ(numberOf(points[8].node(), "data-lode"), -1.0);
    EXPECT_DOUBLE_EQ(numberOf(points[9].node(), "data-lode"), 1.0);
    for (const char* id : {"constrictional-label", "plane-strain-label", "flattening-label"}) {
        EXPECT_TRUE(doc.select_node(fmt::format("//*[@id='{}']", id).c_str())) << id;
    }
}

// Each tick label reads as the value of its tick, whatever the step of the
// scale (0.25 must not print as 0.3), and all the labels of an axis have
// one number of decimals (1.00 1.25 1.50, not 1 1.25 1.5).
TEST(ShapeDiagrams, TickLabelsReadAsTheirValues) {
    std::vector<DataSetResult> results;
    // Different largest values lead to scales of different extent and step. For x = 7 the two
    // results reach Rxy 6.36 and Ryz 7, so both axes of the Flinn diagram grow along with x.
    for (const double x : {1.9, 2.4, 3.3, 7.0, 12.0}) {
        results = {fixtures::knownResult({{x, 1.1, 1.0}}, 4), fixtures::knownResult({{x, x, 1.0}}, 4)};
        std::vector<std::string> documents{flinnSvg(results), flinnSvg(results, logarithmic()), nadaiSvg(results)};
        for (const std::string& text : documents) {
            const pugi::xml_document doc = parse(text);
            const pugi::xpath_node_set labels = doc.select_nodes("//text[@class='tick-label' or @class='es-label']");
            ASSERT_GE(labels.size(), 3U);
            std::map<std::string, std::set<std::size_t>> decimalsOfAxis;
            for (const pugi::xpath_node& found : labels) {
                const pugi::xml_node label = found.node();
                // The attribute a label carries tells both the value it should show and its axis,
                // so it serves as the key for the decimals as well.
                const char* attributeName = label.attribute("data-es") ? "data-es" : label.attribute("data-rxy") ? "data-rxy" : "data-ryz";
                std::string shown = label.child_value();
                // Drops whatever stands before the first digit, so that a label with a name in
                // front of its number can be read. A label without any digit becomes empty, and
                // std::stod then throws.
                shown.erase(0, shown.find_first_of("0123456789"));
                EXPECT_EQ(std::stod(shown), numberOf(label, attributeName)) << label.child_value() << " largest " << x;
                // In "1.25" the point is at index 1 of four characters, which leaves 4 - 1 - 1 = 2
                // decimals; a whole number counts as 0. The set keeps each count once, so an axis
                // labelled alike throughout ends up with a single entry.
                const std::size_t point = shown.find('.');
                decimalsOfAxis[attributeName].insert(point == std::string::npos ? 0 : shown.size() - point - 1);
            }
            for (const auto& [axis, decimals] : decimalsOfAxis) {
                EXPECT_EQ(decimals.size(), 1U) << axis << " largest " << x;
            }
        }
    }
}

// With three equal lengths both quotients would be 0 / 0, and the fixture leaves k and the Lode
// parameter unset. The point has no angle in the sector, but its strain is 0, so its place is
// still certain. The Flinn diagram must draw it as well.
TEST(ShapeDiagrams, ASphereHasNoLodeParameterAndSitsAtTheApex) {
    const std::vector<DataSetResult> sphere{fixtures::knownResult({{1.0, 1.0, 1.0}}, 3)};
    const pugi::xml_document doc = parse(nadaiSvg(sphere));
    const pugi::xml_node point = doc.select_node("//*[@class='data-set']").node();
    EXPECT_FALSE(point.attribute("data-lode"));
    EXPECT_FALSE(point.attribute("data-k"));
    const pugi::xml_node middle = doc.select_node("//g[@id='sector']/line[@data-lode='0']").node();
    EXPECT_NEAR(distance(centreOf(point), {numberOf(middle, "x1"), numberOf(middle, "y1")}), 0.0, tenthOfAUnit);
    EXPECT_TRUE(parse(flinnSvg(sphere)).select_node("//*[@class='data-set']"));
}

// A campaign that crowds its labels: data sets scattered around one
// shape, a third with error bars, a wide CSV label, and spheroids on the
// edges of the Hsu-Nadai sector (ν = -1 and +1) and of the Flinn diagram.
std::vector<DataSetResult> crowdedCampaign(int count) {
    std::vector<DataSetResult> results;
    // A fixed start and plain unsigned arithmetic, which wraps round at 32 bits, give the same
    // campaign on every platform and in every run. The standard distributions may differ between
    // libraries, and with them the labels that fit.
    std::uint32_t state = 12345;
    const auto uniform = [&] {
        state = state * 1664525U + 1013904223U;
        // Drops the low 8 bits and divides the remaining 24 by 2 to the 24th, which gives a value
        // from 0 up to but not including 1.
        return static_cast<double>(state >> 8U) / 16777216.0;
    };
    for (int i = 0; i < count; ++i) {
        // Y lies from 1.6 to 2.1 and X from 1.35 to 1.85 times that, so the fixture's order X >= Y
        // >= Z holds. Both draw from the one sequence: another call between them, or a change of
        // their order, would change all the data sets that follow.
        const double y = 1.6 + 0.5 * uniform();
        const double x = y * (1.35 + 0.5 * uniform());
        // The files take turns and the set number rises after each pair, so that a file name and a
        // set number together occur once. The label tests find a point by these two.
        DataSetResult r = fixtures::knownResult({{x, y, 1.0}, 30.0 * i, 40.0, 20.0}, 4, i % 2 == 0 ? "north.sfd" : "south.csv",
                                               i / 2 + 1);
        if (i % 3 == 0) {
            r.errors = fixtures::monteCarloAround(r, {5.0, 5.0, 5.0});
        }
        // One data set with a name in place of its number, wider than its neighbours' labels. It
        // exists only in campaigns of more than seven.
        if (i == 7) {
            r.input.label = "B3 north";
        }
        results.push_back(r);
    }
    // Adds four spheroids to the count asked for, so crowdedCampaign(40) returns 44. Their set
    // number is the size of the list at that moment, which differs for each of them.
    for (const double x : {1.5, 2.5}) {
        results.push_back(fixtures::knownResult({{x, 1.0, 1.0}}, 4, "edges.sfd", static_cast<int>(results.size())));
        results.push_back(fixtures::knownResult({{x, x, 1.0}}, 4, "edges.sfd", static_cast<int>(results.size())));
    }
    return results;
}

// Options with a label mode and, if asked for, the logarithmic scale; linear unless told
// otherwise.
ShapePlotOptions withLabels(LabelMode mode, bool log = false) {
    ShapePlotOptions options = logarithmic(log);
    options.labels = mode;
    return options;
}

// The three shape diagrams of `results` with `options`.
std::vector<std::pair<std::string, std::string>> shapeDiagrams(const std::vector<DataSetResult>& results, ShapePlotOptions options) {
    // The scale in the given options is overwritten, since the function draws both; the other
    // options apply to all three documents. The names matter to the callers, one of which treats
    // "nadai" differently.
    options.logarithmic = false;
    std::vector<std::pair<std::string, std::string>> documents{{"flinn", flinnSvg(results, options)}, {"nadai", nadaiSvg(results, options)}};
    options.logarithmic = true;
    documents.emplace_back("flinn --log", flinnSvg(results, options));
    return documents;
}

// No label covers a point, an error bar, another label or any text of the
// diagram (the names of the fields and edges, the values of the arcs), and
// a leader line crosses no point but its own.
TEST(ShapeDiagrams, LabelsCoverNoPointNoBarNoTextAndNoOtherLabel) {
    // A campaign with plenty of room and a crowded one, of 7 and 44 data sets with the spheroids.
    // Automatic labels may be left out, so the test asks that the labels drawn are clear of
    // everything, not that all are there.
    for (const int count : {3, 40}) {
        const std::vector<DataSetResult> results = crowdedCampaign(count);
        for (const auto& [name, text] : shapeDiagrams(results, {})) {
            const pugi::xml_document doc = parse(text);
            plotgeometry::TextInk ink;
            std::vector<plotgeometry::Shape> labels;
            std::vector<std::string> labelNames;
            for (const pugi::xpath_node& label : doc.select_nodes("//text[@class='data-set-label']")) {
                labels.push_back(ink(label.node()));
                labelNames.emplace_back(fmt::format("label {}:{}", label.node().attribute("data-file").value(), label.node().child_value()));
            }
            // A diagram that dropped all its labels would pass the checks below without any
            // comparison, so at least three are required.
            ASSERT_GE(labels.size(), std::min<std::size_t>(3, results.size())) << name;
            std::vector<std::pair<plotgeometry::Shape, std::string>> taken;
            for (const pugi::xpath_node& point : doc.select_nodes("//*[@class='data-set']")) {
                // The name made here from file and set is also how the leader's own point is found
                // further down; both places must format it alike.
                taken.emplace_back(plotgeometry::markerShape(point.node()),
                                   fmt::format("point {}:{}", point.node().attribute("data-file").value(), point.node().attribute("data-set").value()));
            }
            for (const pugi::xpath_node& t : doc.select_nodes("//g[@id='field-labels']/text | //g[@id='axis-labels']/text")) {
                taken.emplace_back(ink(t.node()), std::string("text ") + t.node().child_value());
            }
            for (const pugi::xpath_node& bar : doc.select_nodes("//path[@class='error-bar']")) {
                const std::string d = bar.node().attribute("d").value();
                if (d.find('A') != std::string::npos) {
                    continue;  // an arc: its caps are checked, its curve lies between them on its radius
                }
                const std::vector<Point> corners = pointsIn(d);
                // A straight bar's path is three separate segments, the bar and its two caps, each
                // with two points. Stepping by two keeps the end of one from being joined to the
                // start of the next.
                for (std::size_t k = 0; k + 1 < corners.size(); k += 2) {
                    taken.emplace_back(plotgeometry::Shape{{corners[k].x, corners[k].y}, {corners[k + 1].x, corners[k + 1].y}},
                                       std::string("bar of ") + bar.node().attribute("data-set").value());
                }
            }
            for (std::size_t i = 0; i < labels.size(); ++i) {
                for (std::size_t j = i + 1; j < labels.size(); ++j) {
                    EXPECT_FALSE(plotgeometry::overlap(labels[i], labels[j])) << name << ": " << labelNames[i] << " and " << labelNames[j];
                }
                for (const auto& [shape, what] : taken) {
                    EXPECT_FALSE(plotgeometry::overlap(labels[i], shape)) << name << ": " << labelNames[i] << " on " << what;
                }
            }
            // The Hsu-Nadai diagram is a sector without a rectangular frame, so this applies to
            // the two Flinn diagrams.
            if (name != "nadai") {
                const pugi::xml_node frame = doc.select_node("//rect[@id='frame']").node();
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    EXPECT_TRUE(plotgeometry::inside(labels[i], numberOf(frame, "x"), numberOf(frame, "y"),
                                                     numberOf(frame, "x") + numberOf(frame, "width"),
                                                     numberOf(frame, "y") + numberOf(frame, "height")))
                        << name << ": " << labelNames[i] << " leaves the frame, onto the ticks";
                }
            }
            // A leader leaves its point, and any point on top of it (whose
            // box holds its point's centre).
            for (const pugi::xpath_node& leader : doc.select_nodes("//line[@class='label-leader']")) {
                const plotgeometry::Shape line = segmentEnds(leader.node());
                const std::string own = fmt::format("point {}:{}", leader.node().attribute("data-file").value(),
                                                    leader.node().attribute("data-set").value());
                const auto ownShape = std::find_if(taken.begin(), taken.end(), [&](const auto& t) { return t.second == own; });
                ASSERT_NE(ownShape, taken.end()) << own;
                // The middle of the own point's box, from its top left and bottom right corners. A
                // leader starts there, so it cannot help crossing any marker that covers this
                // place.
                const plotgeometry::Point centre{(ownShape->first[0].x + ownShape->first[2].x) / 2.0,
                                                 (ownShape->first[0].y + ownShape->first[2].y) / 2.0};
                for (const auto& [shape, what] : taken) {
                    if (what.rfind("point", 0) != 0) {
                        continue;  // only a point's box has the four corners read here
                    }
                    // True for the leader's own point as well, which needs no exception of its
                    // own. Any other point must not overlap the leader, taken as a shape of two
                    // corners.
                    const bool onTop = plotgeometry::inside({centre}, shape[0].x, shape[0].y, shape[2].x, shape[2].y);
                    if (!onTop) {
                        EXPECT_FALSE(plotgeometry::overlap(line, shape)) << name << ": the leader of " << own << " crosses " << what;
                    }
                }
            }
        }
    }
}

// The names and values a diagram writes on itself (of the fields, the
// edges, the ticks and the arcs) cover no point and no bar,
// wherever the data lie: each case puts a point where one of them would
// otherwise go.
TEST(ShapeDiagrams, TheDiagramsOwnTextCoversNoPointAndNoBar) {
    // Gives a result intervals within the list of cases, where there is no room for a statement.
    const auto withBars = [](DataSetResult r) {
        r.errors = fixtures::monteCarloAround(r, {5.0, 5.0, 5.0});
        return r;
    };
    const std::vector<std::pair<std::string, std::vector<DataSetResult>>> cases{
        // Rxy 1.05 at the largest Ryz: the corner of the flattening field.
        {"flattening corner", {fixtures::knownResult({{2.625, 2.5, 1.0}}, 4), fixtures::knownResult({{3.0, 2.0, 1.0}}, 4)}},
        // Oblate and prolate spheroids on the edges of the Hsu-Nadai sector,
        // at and between the arcs' values.
        {"edges", {fixtures::knownResult({{2.5, 2.5, 1.0}}, 4), fixtures::knownResult({{1.5, 1.5, 1.0}}, 4),
                   fixtures::knownResult({{2.0, 2.0, 1.0}}, 4), fixtures::knownResult({{2.5, 1.0, 1.0}}, 4),
                   withBars(fixtures::knownResult({{1.8, 1.8, 1.0}}, 4))}},
    };
    // Here the diagram's own text has to give way to the data, the reverse of the test above, and
    // the numbers at the ticks are included.
    for (const auto& [what, results] : cases) {
        for (const auto& [name, text] : shapeDiagrams(results, {})) {
            const pugi::xml_document doc = parse(text);
            plotgeometry::TextInk ink;
            std::vector<std::pair<plotgeometry::Shape, std::string>> texts;
            for (const pugi::xpath_node& t : doc.select_nodes("//g[@id='field-labels']/text | //g[@id='axis-labels']/text | "
                                                              "//g[@id='tick-labels']/text")) {
                texts.emplace_back(ink(t.node()), t.node().child_value());
            }
            ASSERT_GE(texts.size(), 5U) << name;
            std::vector<std::pair<plotgeometry::Shape, std::string>> data;
            for (const pugi::xpath_node& point : doc.select_nodes("//*[@class='data-set']")) {
                data.emplace_back(plotgeometry::markerShape(point.node()), std::string("point ") + point.node().attribute("data-rxy").value());
            }
            for (const pugi::xpath_node& bar : doc.select_nodes("//path[@class='error-bar']")) {
                const std::vector<Point> ends = pointsIn(bar.node().attribute("d").value());
                // As above, the points of a straight bar are taken in pairs, for the bar and its
                // caps. A path with an arc is left out, because its radii and flags would be read
                // as points.
                for (std::size_t k = 0; k + 1 < ends.size(); k += 2) {
                    if (std::string(bar.node().attribute("d").value()).find('A') == std::string::npos) {
                        data.emplace_back(plotgeometry::Shape{{ends[k].x, ends[k].y}, {ends[k + 1].x, ends[k + 1].y}},
                                          std::string("bar ") + bar.node().attribute("data-value").value());
                    }
                }
            }
            for (const auto& [textShape, textName] : texts) {
                for (const auto& [dataShape, dataName] : data) {
                    EXPECT_FALSE(plotgeometry::overlap(textShape, dataShape)) << what << ", " << name << ": '" << textName << "' on " << dataName;
                }
            }
        }
    }
}

// auto: the labels that fit, and the legend counts those left out; all:
// every label; none: none.
TEST(ShapeDiagrams, LabelsAutoAllOrNone) {
    // 44 data sets, too many for all labels to fit, so that the automatic mode and the mode with
    // all labels must differ.
    const std::vector<DataSetResult> results = crowdedCampaign(40);
    for (const LabelMode mode : {LabelMode::automatic, LabelMode::all, LabelMode::none}) {
        ShapePlotOptions options;
        options.labels = mode;
        for (const auto& [name, text] : shapeDiagrams(results, options)) {
            const pugi::xml_document doc = parse(text);
            const std::size_t drawn = doc.select_nodes("//text[@class='data-set-label']").size();
            const pugi::xml_node note = doc.select_node("//g[@id='legend']/text[@class='legend-note']").node();
            switch (mode) {
                case LabelMode::automatic:
                    // Makes sure that the case being tested occurs: if every label fitted, there
                    // would be no note to read. Its number must be the difference between the data
                    // sets and the labels drawn, so a label dropped silently shows up.
                    ASSERT_LT(drawn, results.size()) << name << ": a campaign this crowded leaves some out";
                    ASSERT_TRUE(note) << name;
                    EXPECT_EQ(std::string(note.child_value()),
                              fmt::format("{} of {} labels left out for want of room (--labels all)",
                                          results.size() - drawn, results.size()))
                        << name;
                    break;
                case LabelMode::all:
                    EXPECT_EQ(drawn, results.size()) << name;
                    EXPECT_FALSE(note) << name;
                    break;
                case LabelMode::none:
                    EXPECT_EQ(drawn, 0U) << name;
                    EXPECT_FALSE(note) << name;
                    // Without labels there is nothing for a leader to lead to.
                    EXPECT_TRUE(doc.select_nodes("//line[@class='label-leader']").empty()) << name;
                    break;
            }
        }
    }
    // A label names its data set by its CSV set value where it has one.
    const pugi::xml_document doc = parse(flinnSvg(results, withLabels(LabelMode::all)));
    EXPECT_TRUE(doc.select_node("//text[@class='data-set-label'][.='B3 north']"));
    EXPECT_TRUE(doc.select_node("//*[@class='data-set'][@data-label='B3 north']"));
}

// The look of a point, the paint it gets from its group.
std::string pointLook(const pugi::xml_node& node) {
    // One string for shape and paint, so that looks can be collected in a set and counted. Size is
    // not part of it and is compared by expectSameLook.
    return fmt::format("{} fill {} stroke {}", node.name(), plotgeometry::inherited(node, "fill"), plotgeometry::inherited(node, "stroke"));
}

// The legend's sample of a group: its points' shape, size and paint.
TEST(ShapeDiagrams, EachFileOrDataSetHasItsColourAndMarkerNamedInTheLegend) {
    const std::vector<DataSetResult> results = shapes();  // a.sfd, b.sfd, c.sfd
    for (const Grouping group : {Grouping::file, Grouping::set}) {
        ShapePlotOptions options;
        options.group = group;
        for (const auto& [name, text] : shapeDiagrams(results, options)) {
            const pugi::xml_document doc = parse(text);
            // Built from the points and then held against the legend, so that the drawing and its
            // key are read independently of each other. The nodes kept in the second map are valid
            // as long as doc is.
            std::map<std::string, std::string> lookOfGroup;  // the legend's name of a group -> its look
            std::map<std::string, pugi::xml_node> pointOfGroup;  // -> its first point
            for (const pugi::xpath_node& point : doc.select_nodes("//*[@class='data-set']")) {
                const pugi::xml_node node = point.node();
                const std::string file = node.attribute("data-file").value();
                // Must read exactly as the legend's text, "a.sfd" by file or "a.sfd:2" by data
                // set, since the legend entries are looked up by it below.
                const std::string key = group == Grouping::file ? file : file + ":" + node.attribute("data-set").value();
                // emplace inserts only for a new key, so the first point of a group sets its look
                // and the later ones are compared with that.
                const auto [it, added] = lookOfGroup.emplace(key, pointLook(node));
                EXPECT_EQ(it->second, pointLook(node)) << name << " " << key << ": one look for the group";
                pointOfGroup.emplace(key, node);
                expectSameLook(lookOf(pointOfGroup[key]), lookOf(node), name + " " + key + ": one size for the group");
            }
            EXPECT_EQ(lookOfGroup.size(), group == Grouping::file ? 3U : results.size()) << name;
            std::set<std::string> looks;
            for (const auto& [key, look] : lookOfGroup) {
                looks.insert(look);
            }
            // A set drops duplicates, so equal sizes mean that no two groups look the same.
            // Grouped by data set, this asks for ten different combinations of marker and paint.
            EXPECT_EQ(looks.size(), lookOfGroup.size()) << name << ": every group looks different";
            // The legend: each group's marker as drawn, beside its name.
            const pugi::xpath_node_set entries = doc.select_nodes("//g[@id='legend']/g[@class='legend-entry']");
            ASSERT_EQ(entries.size(), lookOfGroup.size()) << name;
            for (const pugi::xpath_node& entry : entries) {
                const std::string key = entry.node().child("text").child_value();
                ASSERT_TRUE(lookOfGroup.count(key)) << name << " legend " << key;
                const pugi::xml_node sample = entry.node().select_node("*[@class='legend-sample']").node();
                EXPECT_EQ(pointLook(sample), lookOfGroup[key]) << name << " " << key;
                expectSameLook(lookOf(sample), lookOf(pointOfGroup[key]), name + " legend " + key);
            }
        }
    }
    // One file: its name in the subtitle, no legend.
    const std::vector<DataSetResult> one(results.begin(), results.begin() + 4);
    const pugi::xml_document doc = parse(flinnSvg(one));
    EXPECT_FALSE(doc.select_node("//g[@id='legend']"));
    EXPECT_EQ(std::string(doc.select_node("//*[@id='subtitle']").node().child_value()), "4 data sets of a.sfd; bars: 95 % Monte Carlo intervals");
}

TEST(ShapeDiagrams, APartialCampaignSaysHowManyOfItsDataSetsItShows) {
    const std::vector<DataSetResult> results = shapes();  // 10 data sets of a.sfd, b.sfd, c.sfd
    ShapePlotOptions options;
    // The options name four files, though the results come from three: missing.sfd has no data set
    // to show. The subtitle must count the files and data sets of the whole campaign as the
    // options give them, and the points drawn from the results: 10 of 13, of 4 files.
    options.files = {"a.sfd", "missing.sfd", "b.sfd", "c.sfd"};
    options.dataSets = 13;
    for (const auto& [name, text] : shapeDiagrams(results, options)) {
        EXPECT_EQ(std::string(parse(text).select_node("//*[@id='subtitle']").node().child_value()),
                  "10 of 13 data sets of 4 files; bars: 95 % Monte Carlo intervals")
            << name;
    }
    // With a single file the subtitle gives its name in place of a number, and still says that one
    // data set is not shown.
    options.files = {"a.sfd"};
    options.dataSets = 5;
    const std::vector<DataSetResult> one(results.begin(), results.begin() + 4);
    EXPECT_EQ(std::string(parse(nadaiSvg(one, options)).select_node("//*[@id='subtitle']").node().child_value()),
              "4 of 5 data sets of a.sfd; bars: 95 % Monte Carlo intervals");
}

// Each bar ends in a cap across it: straight bars in a short segment at
// right angles to the bar through each end, the Lode parameter's arcs in a
// short segment along the radius.
TEST(ShapeDiagrams, ErrorBarsHaveACapAcrossEachEnd) {
    const std::vector<DataSetResult> results = shapes();
    for (const auto& [name, text] : shapeDiagrams(results, {})) {
        const pugi::xml_document doc = parse(text);
        // Exists in the Hsu-Nadai diagram only and is empty in the others, so it is checked where
        // an arc needs it.
        const pugi::xml_node middle = doc.select_node("//g[@id='sector']/line[@data-lode='0']").node();
        const pugi::xpath_node_set bars = doc.select_nodes("//path[@class='error-bar']");
        ASSERT_EQ(bars.size(), 8U) << name;
        for (const pugi::xpath_node& bar : bars) {
            const std::string d = bar.node().attribute("d").value();
            // The words of the path: "Mx,y Lx,y" or "Mx,y Arx,ry 0 0 1 x,y",
            // then the caps, "Mx,y Lx,y" twice.
            std::vector<std::string> words;
            std::istringstream in(d);
            for (std::string word; in >> word;) {
                words.push_back(word);
            }
            // An arc's command is the second word and starts with A. Its bar then takes six words
            // and a straight one two; the four words of the caps make ten or six in all.
            const bool arc = words.size() > 1 && words[1].front() == 'A';
            const std::size_t barWords = arc ? 6 : 2;
            ASSERT_EQ(words.size(), barWords + 4) << name << " " << d;
            const Point from = pointsIn(words[0])[0];
            // The end of the bar is the last word before the caps. Each word is read by itself, so
            // the arc's radii and flags are never taken for points.
            const Point to = pointsIn(words[barWords - 1])[0];
            std::vector<Point> points;
            for (std::size_t k = barWords; k < words.size(); ++k) {
                points.push_back(pointsIn(words[k])[0]);
            }
            Point apex;
            if (arc) {
                ASSERT_TRUE(middle) << name;
                apex = {numberOf(middle, "x1"), numberOf(middle, "y1")};
            }
            ASSERT_EQ(points.size(), 4U) << name << " " << d;
            for (std::size_t k = 0; k < 2; ++k) {
                const Point a = points[2 * k];
                const Point b = points[2 * k + 1];
                const Point end = k == 0 ? from : to;
                const Point mid{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
                EXPECT_LT(distance(mid, end), 0.02) << name << " " << d;
                // Four units, or 1 mm in print, whatever the length of the bar.
                EXPECT_NEAR(distance(a, b), 4.0, 0.02) << name;
                const Point cap{b.x - a.x, b.y - a.y};
                // The direction to compare the cap with: for an arc the radius through its end,
                // which runs across the arc, and for a straight bar the bar itself. A cosine of 1
                // or -1 means parallel, 0 means at right angles; a cap may be drawn in either
                // sense, hence the fabs.
                const Point along = arc ? Point{end.x - apex.x, end.y - apex.y} : Point{to.x - from.x, to.y - from.y};
                const double cosine = (cap.x * along.x + cap.y * along.y) / (std::hypot(cap.x, cap.y) * std::hypot(along.x, along.y));
                if (arc) {
                    EXPECT_NEAR(std::fabs(cosine), 1.0, 1e-3) << name << ": along the radius " << d;
                } else if (distance(from, to) > 0.5) {
                    // Bars of half a unit or less are not checked for direction, because the
                    // rounding of their ends to hundredths can turn so short a line by more than
                    // this tolerance.
                    EXPECT_NEAR(cosine, 0.0, 1e-2) << name << ": across the bar " << d;
                }
            }
        }
    }
}

// Text of 6 pt and more where the figure is printed at its size, 84 mm wide:
// 6.38 pt (2.25 mm) and more, as the manual says.
TEST(ShapeDiagrams, EveryTextIsAtLeastSixPointsAtPrintSize) {
    // The flagged section and the grid bring in the optional parts of the stereonet, so that their
    // texts are measured too.
    DataSetResult misfitting = twentySections();
    misfitting.misfit[0].flagged = true;
    std::vector<std::pair<std::string, std::string>> documents = shapeDiagrams(crowdedCampaign(40), {});
    documents.emplace_back("stereonet", stereonetSvg(misfitting, withGrid(true)));
    for (const auto& [name, text] : documents) {
        const pugi::xml_document doc = parse(text);
        const pugi::xml_node root = doc.child("svg");
        // std::stod stops at the unit, so "84.00mm" reads as 84. The third number of the viewBox
        // is the width in user units; the quotient of the two is the scale at which the page is
        // printed.
        const double widthMm = std::stod(root.attribute("width").value());
        std::istringstream viewBox(root.attribute("viewBox").value());
        double x0 = 0.0;
        double y0 = 0.0;
        double widthUnits = 0.0;
        viewBox >> x0 >> y0 >> widthUnits;
        const double millimetresPerUnit = widthMm / widthUnits;
        EXPECT_NEAR(millimetresPerUnit, 0.25, 1e-9) << name;
        EXPECT_NEAR(std::stod(root.attribute("width").value()), 84.0, 1e-9) << name;
        std::size_t texts = 0;
        for (const pugi::xpath_node& t : doc.select_nodes("//text")) {
            // From user units to millimetres to points of 1/72 inch. A font size of 9 units is
            // 2.25 mm, or 6.378 pt, just above the limit below.
            const double points = std::stod(plotgeometry::inherited(t.node(), "font-size")) * millimetresPerUnit / (25.4 / 72.0);
            EXPECT_GE(points, 6.375) << name << ": " << t.node().child_value();
            ++texts;
        }
        EXPECT_GT(texts, 10U) << name;
    }
}

// --- the writer ------------------------------------------------------------------

TEST(SvgWriter, NumbersHaveFixedDecimalsAndNoNegativeZero) {
    // A small negative number that rounds to zero must lose its sign, or the text of a document
    // would change with the noise in a calculation. number is for coordinates, with two decimals
    // by default; exact is for data and must read back as the same double.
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

// The two groups are left open on purpose of the test: finish has to close them, innermost first.
// The scale of 0.25 turns 100 by 50 units into 25 by 12.5 mm, while the viewBox keeps the units.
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

// Each ill-formed part of the UTF-8 and each character XML forbids becomes
// one U+FFFD; the rest is kept as it is.
TEST(SvgWriter, TextIsMadeWellFormed) {
    // U+FFFD, the replacement character, in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    // How many replacements an ill-formed sequence gives depends on how far it could still have
    // been valid. The cut E2 82 is a correct beginning and counts as one part; C0 can begin
    // nothing, and A0 cannot follow ED, so in those cases each byte is replaced by itself. A
    // string with a NUL inside needs its length given, as a literal alone would end there.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"plain \xCE\xBD \xE2\x82\xAC \xF0\x9F\x98\x80", "plain \xCE\xBD \xE2\x82\xAC \xF0\x9F\x98\x80"},  // ν € and an emoji
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {std::string("a\0b", 3), "a" + r + "b"},
        {"esc\x1B[31m", "esc" + r + "[31m"},
        {"\x7F", "\x7F"},                          // DEL is allowed
        {"\xFF", r},                               // never a UTF-8 byte
        {"\x80x", r + "x"},                        // a lone continuation byte
        {"\xE2\x82", r},                           // a sequence cut short: one part
        {"\xE2\x82x", r + "x"},
        {"\xC0\xAF", r + r},                       // an overlong form: two bytes that start nothing
        {"\xED\xA0\x80", r + r + r},               // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},       // above U+10FFFF
        {"\xEF\xBF\xBE \xEF\xBF\xBF", r + " " + r},  // U+FFFE, U+FFFF
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(svg::wellFormed(text), expected) << showBytes(text);
    }
    // Tab, line feed and carriage return are allowed in XML but become plain blanks in an
    // attribute when a parser reads it, so they are written as character references. The forbidden
    // character is replaced first and needs no reference.
    EXPECT_EQ(svg::escaped("\t\n\r<\x01>"), "&#9;&#10;&#13;&lt;" + r + "&gt;");
}

// Names and labels of any bytes: every document well-formed XML of allowed
// characters, with the well-formed part of each name kept, and drawn as
// PNG and PDF.
TEST(SvgWriter, HostileNamesAndLabelsGiveWellFormedDocuments) {
    // The literal after "lone" is split in two because a hexadecimal escape takes in all the hex
    // digits that follow it, and the c of "cont" is one.
    const std::vector<std::string> names{
        "ctl\x01\x02\x1B[31m.sfd", "new\nline\r\ttab.sfd", "bad \xFF\xFE utf8.csv", "lone\x80" "cont\xC0\xAF.sfd",
        "surrogate\xED\xA0\x80.sfd", "cut\xE2\x82", std::string("nul\0x.sfd", 9), "\xEF\xBF\xBE.sfd", "<&'\"]]>.sfd",
        "\xCE\xBD \xC3\xBC.sfd"};
    for (const std::string& name : names) {
        std::vector<DataSetResult> results = shapes();
        for (DataSetResult& r : results) {
            // The odd name goes in front of the old one, so a.sfd, b.sfd and c.sfd stay three
            // different files and the grouping works as before.
            r.input.file = name + r.input.file;
            r.input.label = name;
        }
        std::vector<std::pair<std::string, std::string>> documents = shapeDiagrams(results, withLabels(LabelMode::all));
        ShapePlotOptions bySet;
        bySet.group = Grouping::set;
        documents.emplace_back("flinn by set", flinnSvg(results, bySet));
        documents.emplace_back("stereonet", stereonetSvg(results.front(), withGrid(true)));
        for (const auto& [diagram, text] : documents) {
            std::string why;
            // Checked with the tests' own decoder, so that an error in svg::wellFormed is not
            // hidden by using the same function to judge its result. The parser below may accept
            // bytes that XML does not allow.
            EXPECT_TRUE(plotgeometry::xmlCharacters(text, why)) << diagram << " of " << showBytes(name) << ": " << why;
            pugi::xml_document doc;
            // Loaded here directly and not through parse, to keep text made of blanks alone and to
            // stop at a document that cannot be read.
            ASSERT_TRUE(doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) << diagram << " of " << showBytes(name);
            if (diagram != "stereonet") {
                const pugi::xml_node point = doc.select_node("//*[@class='data-set']").node();
                // The parser turns raw line breaks and tabs in attributes into blanks, so equality
                // for "new\nline" also shows that they were written as character references. The
                // first point belongs to the first result.
                EXPECT_EQ(std::string(point.attribute("data-file").value()), svg::wellFormed(results.front().input.file)) << showBytes(name);
                EXPECT_EQ(std::string(point.attribute("data-label").value()), svg::wellFormed(name)) << showBytes(name);
            }
            EXPECT_NO_THROW((void)renderPng(text, 36.0)) << diagram << " of " << showBytes(name);
        }
        // The last document is the stereonet; the PNG was drawn for each of them, the PDF for this
        // one.
        EXPECT_NO_THROW((void)renderPdf(documents.back().second)) << showBytes(name);
    }
}

// --- rendering -------------------------------------------------------------------

struct PngImage {
    // Size from the header, and counts of pixels that tell a drawn page from an empty one without
    // comparing it with a stored image.
    int width = 0;
    int height = 0;
    std::size_t darkPixels = 0;
    std::size_t colouredPixels = 0;
};

// The size from the PNG header, then the pixels as cairo reads them.
PngImage readPng(const std::string& bytes) {
    PngImage image;
    // A PNG starts with a signature of 8 bytes. Then come the length of the first chunk, its name
    // IHDR at byte 12, the width at 16 and the height at 20, the last two with the highest byte
    // first. The conversion to unsigned char keeps bytes above 127 from being extended with ones.
    EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    EXPECT_EQ(bytes.compare(12, 4, "IHDR"), 0);
    const auto be32 = [&](std::size_t at) {
        return static_cast<int>((static_cast<unsigned char>(bytes[at]) << 24U) | (static_cast<unsigned char>(bytes[at + 1]) << 16U) |
                                (static_cast<unsigned char>(bytes[at + 2]) << 8U) | static_cast<unsigned char>(bytes[at + 3]));
    };
    image.width = be32(16);
    image.height = be32(20);
    // The read position between calls, as cairo asks for the data piece by piece. The callback
    // cannot capture anything, since cairo takes a plain function pointer, so this is handed to it
    // as the closure.
    struct Reader {
        const std::string* bytes;
        std::size_t at = 0;
    } reader{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            // A request beyond the end is refused as a whole; cairo then returns a surface in an
            // error state, which the status check below reports.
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
            // Rows are stride bytes apart, which may be more than four times the width. Within a
            // pixel the order is that of a machine with the low byte first.
            const unsigned char* p = data + y * stride + 4 * x;  // B G R A
            // Each comparison adds 0 or 1. Dark means low in all three channels, which a fully
            // transparent pixel is as well: a page without a background would count as dark and
            // fail the check for a white page. Coloured means that blue and red differ clearly,
            // which no grey does.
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
        // Millimetres to inches to pixels, rounded to the nearest: 84 mm gives 238 pixels at 72
        // dpi, 496 at 150 and 992 at 300.
        EXPECT_EQ(image.width, std::lround(widthMm / 25.4 * dpi)) << dpi;
        EXPECT_EQ(image.height, std::lround(heightMm / 25.4 * dpi)) << dpi;
        const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        // Loose bounds, as shares of the page so that they hold at every resolution: more than one
        // pixel in a hundred dark, more than one in two hundred coloured, and less than half dark.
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
    // A font object shows that the text went into the file as text, in some font.
    EXPECT_NE(pdf.find("/Font"), std::string::npos) << "the text is drawn";
    const pugi::xml_document doc = parse(svg);
    const double width = std::stod(doc.child("svg").attribute("width").value()) / 25.4 * 72.0;
    const double height = std::stod(doc.child("svg").attribute("height").value()) / 25.4 * 72.0;
    const std::size_t box = pdf.find("/MediaBox [ 0 0 ");
    ASSERT_NE(box, std::string::npos);
    // The searched text is 16 characters long, so the stream starts at the page's width, followed
    // by its height. A page 84 mm wide must give 238.11 points.
    std::istringstream in(pdf.substr(box + 16, 40));
    double w = 0.0;
    double h = 0.0;
    in >> w >> h;
    EXPECT_NEAR(w, width, 0.01);
    EXPECT_NEAR(h, height, 0.01);
    // The first and the last occurrence are the same, so there is no second page. The blank at the
    // end keeps "/Type /Pages", the list of pages, from matching.
    EXPECT_EQ(pdf.find("/Type /Page "), pdf.rfind("/Type /Page "));
}

// Refused with the library's reason on one line: no line break at its end.
TEST(Render, TextThatIsNotSvgIsRefused) {
    // A tag that is cut off, text without any markup, and a complete document with a character
    // after its end.
    for (const std::string& text : {std::string("<svg"), std::string("not xml"), std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>x")}) {
        for (const bool png : {true, false}) {
            try {
                (void)(png ? renderPng(text, 150.0) : renderPdf(text));
                // Reached only if nothing was thrown. An exception of another type is not caught
                // below and fails the test through the framework.
                ADD_FAILURE() << text << " was drawn";
            } catch (const RenderError& e) {
                const std::string message = e.what();
                // rfind from position 0 can match only at the start, so 0 means that the message
                // begins with these words.
                EXPECT_EQ(message.rfind("cannot read the SVG", 0), 0U) << message;
                EXPECT_EQ(message.find('\n'), std::string::npos) << showBytes(message);
            }
        }
    }
}

}  // namespace
}  // namespace strain
