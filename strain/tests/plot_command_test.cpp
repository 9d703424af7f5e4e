// Whole runs of strain plot in a scratch directory: the three diagrams in
// the three formats, the values they carry against the JSON of strain fit
// for the same file, and every refusal with its message, its exit status
// and no file left behind.
#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "strain/tests/example_file.hpp"
#include "strain/tests/plot_geometry.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

using testsupport::showBytes;

// Four sections whose best quadric is a hyperboloid.
const std::string hyperboloid =
    "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,40,5,0.1,10,5\n70,200,1.1,0.1,80,5\n"
    "55,310,4,0.1,170,5\n80,120,6,0.1,95,5\n";

// A data set of two sections.
const std::string twoSections =
    "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,40,2.2,0.1,110,5\n70,200,1.9,0.1,41,5\n";

// Draws plots with the built program and checks them against what strain fit prints for the same
// input. An SVG is parsed and the data- attributes of its elements are compared with the JSON of a
// separate fit run, so expected values are not written down twice. Tests that expect a clean run
// go through succeed, those that expect a message or a failure go through run. Each test gets its
// own directory holding the three input files.
class PlotRun : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;

    // Tests that count or list the directory's entries rely on exactly these three files being
    // there at the start.
    void SetUp() override {
        dir.writeFile("example.sfd", fixtures::exampleFile());
        dir.writeFile("hyperboloid.csv", hyperboloid);
        dir.writeFile("two.csv", twoSections);
    }

    // Judges nothing itself: refusals, and runs that are meant to print warnings, are checked by
    // the caller.
    testsupport::RunResult run(std::vector<std::string> arguments) {
        testsupport::RunOptions options;
        options.arguments = std::move(arguments);
        return testsupport::runProgram(STRAIN_EXE, dir, "", options);
    }

    // Runs strain and expects success without a message.
    testsupport::RunResult succeed(std::vector<std::string> arguments) {
        // EXPECT is used because a GoogleTest ASSERT cannot stand in a function that returns a
        // value. After a failure the test goes on with whatever the run gave.
        testsupport::RunResult r = run(std::move(arguments));
        EXPECT_EQ(r.exitStatus, 0) << showBytes(r.errorOutput);
        // A mere warning fails this too, so input that causes one has to go through run.
        EXPECT_EQ(r.errorOutput, "");
        return r;
    }

    nlohmann::json fitJson(std::vector<std::string> arguments) {
        // Put in front, so the caller passes just the further options and the files. Output that
        // is not JSON makes parse throw, which ends the test as a failure.
        arguments.insert(arguments.begin(), {"fit", "--format", "json"});
        return nlohmann::json::parse(succeed(arguments).console);
    }

    // The nodes pugixml hands out point into the document, so a caller that keeps nodes must keep
    // the returned document in a variable as well.
    pugi::xml_document svgFile(const std::string& name) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(dir.readFile(name).c_str())) << name;
        return doc;
    }
};

// A missing attribute is reported by name first; its empty value then makes stod throw and the
// test ends. Callers mostly compare the result exactly, so the SVG must carry enough digits to
// give back the same double as the JSON.
double number(const pugi::xml_node& node, const char* name) {
    EXPECT_TRUE(node.attribute(name)) << node.name() << " has no " << name;
    return std::stod(node.attribute(name).value());
}

TEST_F(PlotRun, EachDiagramInEachFormat) {
    const std::vector<std::string> diagrams{"stereonet", "flinn", "nadai"};
    for (const std::string& diagram : diagrams) {
        // The upper-case SVG checks that the ending is matched without regard to case; it falls to
        // the last branch below and must begin like any other SVG.
        for (const std::string extension : {"svg", "png", "pdf", "SVG"}) {
            const std::string out = diagram + "." + extension;
            const testsupport::RunResult r = succeed({"plot", diagram, "example.sfd", "-o", out});
            EXPECT_EQ(r.console, "");
            const std::string bytes = dir.readFile(out);
            if (extension == "png") {
                // The eight bytes of the PNG signature.
                EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n") << out;
            } else if (extension == "pdf") {
                EXPECT_EQ(bytes.substr(0, 5), "%PDF-") << out;
            } else {
                EXPECT_EQ(bytes.substr(0, 5), "<?xml") << out;
            }
        }
    }
    // Three input files plus three diagrams in four spellings make 15 entries. The names flinn.svg
    // and flinn.SVG count as two, which needs a file system that tells case apart.
    EXPECT_EQ(dir.entries().size(), 3 + 3 * 4U) << "no other file, no temporary one";
}

TEST_F(PlotRun, WithoutAnOutputFileTheSvgGoesToStandardOutput) {
    succeed({"plot", "flinn", "example.sfd", "-o", "flinn.svg"});
    // The bytes of two separate runs are compared, so nothing in the SVG may depend on the time,
    // the run or the output file's name.
    EXPECT_EQ(succeed({"plot", "flinn", "example.sfd"}).console, dir.readFile("flinn.svg"));
    EXPECT_EQ(succeed({"plot", "flinn", "example.sfd", "-o", "-"}).console, dir.readFile("flinn.svg"));
}

// 300 dots per inch unless asked otherwise: a PNG of the figure's print
// size, 84 mm wide.
TEST_F(PlotRun, PngAtTheAskedResolution) {
    // 10 and 1200 are the ends of the range that --dpi accepts.
    for (const int dpi : {300, 150, 10, 1200}) {
        std::vector<std::string> arguments{"plot", "nadai", "example.sfd", "-o", "n.png"};
        // 300 is left off the command line, so that this case tests the default and not the
        // option.
        if (dpi != 300) {
            arguments.insert(arguments.end(), {"--dpi", std::to_string(dpi)});
        }
        succeed(arguments);
        const std::string png = dir.readFile("n.png");
        // Guards the reads by index below: the width lies in bytes 16 to 19 and the height in the
        // four after it.
        ASSERT_GT(png.size(), 24U);
        // PNG stores its numbers with the highest byte first. The casts keep a byte of 0x80 or
        // more from becoming a negative number that would spoil the other bits.
        const auto be32 = [&](std::size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24U) | (static_cast<unsigned char>(png[at + 1]) << 16U) |
                   (static_cast<unsigned char>(png[at + 2]) << 8U) | static_cast<unsigned char>(png[at + 3]);
        };
        // The width follows the 8 byte signature and the length and type of the first chunk, 4
        // bytes each. At 300 dots per inch 84 / 25.4 * 300 is 992.1, so 992 pixels; at 1200 it is
        // 3968.5 and a little, which rounds to 3969.
        EXPECT_EQ(be32(16), static_cast<unsigned>(std::lround(84.0 / 25.4 * dpi))) << dpi;  // 84 mm wide
    }
}

// With either fit method: data set 2's legacy axes lie degrees from its
// maximum-likelihood ones.
TEST_F(PlotRun, TheStereonetCarriesTheValuesOfFit) {
    for (const auto& [method, set] : {std::pair<std::string, int>{"maximum-likelihood", 1}, {"maximum-likelihood", 2},
                                      {"legacy", 1}, {"legacy", 2}}) {
        SCOPED_TRACE(method);
        // Data sets are numbered from 1 on the command line, while the JSON array starts at 0. The
        // same method goes to both runs, otherwise the axes would differ.
        const nlohmann::json fitted = fitJson({"--method", method, "example.sfd"})["dataSets"][set - 1];
        succeed({"plot", "stereonet", "example.sfd", "--method", method, "--set", std::to_string(set), "-o", "s.svg"});
        const pugi::xml_document doc = svgFile("s.svg");
        for (const char* axis : {"X", "Y", "Z"}) {
            // The star accepts whatever shape marks the axis; the element is found by its
            // data-axis alone.
            const pugi::xml_node node =
                doc.select_node(fmt::format("//g[@id='principal-axes']/*[@data-axis='{}']", axis).c_str()).node();
            EXPECT_EQ(number(node, "data-trend"), fitted["axes"][axis]["trend"].get<double>()) << axis;
            EXPECT_EQ(number(node, "data-plunge"), fitted["axes"][axis]["plunge"].get<double>()) << axis;
        }
        const pugi::xml_node plane = doc.select_node("//path[@class='principal-plane']").node();
        EXPECT_EQ(number(plane, "data-dip"), fitted["principalPlane"]["dip"].get<double>());
        EXPECT_EQ(number(plane, "data-dip-direction"), fitted["principalPlane"]["dipDirection"].get<double>());
        const pugi::xpath_node_set longAxes = doc.select_nodes("//g[@id='long-axes']/*");
        // Ends the test on a different count, since the loop uses one index for both lists. It
        // relies on the long axes being drawn in the order of the sections.
        ASSERT_EQ(longAxes.size(), fitted["sections"].size());
        for (std::size_t i = 0; i < longAxes.size(); ++i) {
            const nlohmann::json& section = fitted["sections"][i];
            const pugi::xml_node node = longAxes[i].node();
            EXPECT_EQ(number(node, "data-dip"), section["dip"].get<double>());
            EXPECT_EQ(number(node, "data-dip-direction"), section["dipDirection"].get<double>());
            EXPECT_EQ(number(node, "data-rake"), section["rake"].get<double>());
        }
        EXPECT_EQ(std::string(doc.select_node("//*[@id='title-text']").node().child_value()),
                  fmt::format("example.sfd, data set {}", set));
    }
}

TEST_F(PlotRun, TheShapeDiagramsCarryTheValuesOfFitForEveryDataSetOfEveryFile) {
    // The second file is made by the program itself: three data sets of eight sections from one
    // ellipsoid.
    const std::string csv = succeed({"cut", "--ellipsoid", "2:1.5:1", "--attitude", "30/60/10", "--random-planes", "8",
                                     "--sets", "3", "--format", "csv"})
                                .console;
    dir.writeFile("cut.csv", csv);
    for (const char* method : {"maximum-likelihood", "legacy"}) {
        SCOPED_TRACE(method);
        const nlohmann::json fitted = fitJson({"--method", method, "example.sfd", "cut.csv"})["dataSets"];
        // Two data sets of the example and three from cut.csv.
        ASSERT_EQ(fitted.size(), 5U);
        for (const char* diagram : {"flinn", "nadai"}) {
            succeed({"plot", diagram, "--method", method, "example.sfd", "cut.csv", "-o", "d.svg"});
            const pugi::xml_document doc = svgFile("d.svg");
            const pugi::xpath_node_set points = doc.select_nodes("//*[@class='data-set']");
            // The points are matched to the fits by position, so they must be as many and stand in
            // the order of the files and, within a file, of its data sets.
            ASSERT_EQ(points.size(), fitted.size()) << diagram;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const pugi::xml_node node = points[i].node();
                const nlohmann::json& shape = fitted[i]["shape"];
                // Data set numbers start again in each file, so the file name is needed to tell
                // the points apart.
                EXPECT_EQ(std::string(node.attribute("data-file").value()), fitted[i]["file"].get<std::string>());
                EXPECT_EQ(number(node, "data-set"), fitted[i]["set"].get<double>());
                EXPECT_EQ(number(node, "data-rxy"), shape["Rxy"].get<double>());
                EXPECT_EQ(number(node, "data-ryz"), shape["Ryz"].get<double>());
                EXPECT_EQ(number(node, "data-lode"), shape["lode"].get<double>());
                EXPECT_EQ(number(node, "data-es"), shape["octahedralShearStrain"].get<double>());
            }
            // Each point in the colour and marker of its file, which the legend names.
            for (const char* file : {"example.sfd", "cut.csv"}) {
                EXPECT_TRUE(doc.select_node(fmt::format("//g[@id='legend']//text[.='{}']", file).c_str())) << file;
            }
            // Without --group the points are grouped by file, hence two groups for two files.
            EXPECT_EQ(doc.select_nodes("//g[@id='data-sets']/g[@class='group']").size(), 2U);
            // Labels may be left out where they crowd, so their number is not checked here, just
            // that those drawn show their data set's number.
            for (const pugi::xpath_node& label : doc.select_nodes("//text[@class='data-set-label']")) {
                EXPECT_EQ(std::string(label.node().child_value()), label.node().attribute("data-set").value());
            }
        }
    }
}

// --labels and --group as the command line gives them, for both shape
// diagrams of two files (2 + 2 data sets, too few to crowd their labels).
TEST_F(PlotRun, LabelsAndGroupsAsAsked) {
    dir.writeFile("cut.csv", succeed({"cut", "--ellipsoid", "2:1.5:1", "--attitude", "30/60/10", "--random-planes", "8",
                                      "--sets", "2", "--format", "csv"})
                                 .console);
    struct Case {
        std::vector<std::string> options;
        std::size_t labels;
        std::size_t legendEntries;  // one a group
    };
    // The first case gives no option and must come out like auto and like grouping by file.
    // Grouping by set puts each of the four data sets in a group of its own, as sets with the same
    // number in different files are not joined.
    const std::vector<Case> cases{
        {{}, 4, 2},
        {{"--labels", "auto"}, 4, 2},
        {{"--labels", "all"}, 4, 2},
        {{"--labels", "none"}, 0, 2},
        {{"--group", "file"}, 4, 2},
        {{"--group", "set"}, 4, 4},
        {{"--group", "set", "--labels", "none"}, 0, 4},
    };
    for (const char* diagram : {"flinn", "nadai"}) {
        for (const Case& c : cases) {
            std::vector<std::string> arguments{"plot", diagram, "example.sfd", "cut.csv", "-o", "d.svg"};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            succeed(arguments);
            const pugi::xml_document doc = svgFile("d.svg");
            const std::string what = fmt::format("{} {}", diagram, fmt::join(c.options, " "));
            EXPECT_EQ(doc.select_nodes("//text[@class='data-set-label']").size(), c.labels) << what;
            EXPECT_EQ(doc.select_nodes("//g[@id='legend']/g[@class='legend-entry']").size(), c.legendEntries) << what;
            // The groups drawn and the entries of the legend must agree in number, including when
            // the labels are switched off.
            EXPECT_EQ(doc.select_nodes("//g[@id='data-sets']/g[@class='group']").size(), c.legendEntries) << what;
            // The note stands in the legend when labels had to be dropped, which four points must
            // not cause.
            EXPECT_FALSE(doc.select_node("//*[@class='legend-note']")) << what << ": no label left out";
        }
    }
}

TEST_F(PlotRun, TrialErrorsDrawBarsAndTheirLargestDeviationsAsCones) {
    // Index 1 is data set 2, the one the stereonet below is asked for.
    const nlohmann::json fitted = fitJson({"--errors", "trials", "example.sfd"})["dataSets"][1];
    succeed({"plot", "flinn", "--errors", "trials", "example.sfd", "-o", "f.svg"});
    // Two data sets with one bar along each of the two axes of the diagram.
    EXPECT_EQ(svgFile("f.svg").select_nodes("//path[@class='error-bar']").size(), 4U);
    succeed({"plot", "stereonet", "--errors", "trials", "--set", "2", "example.sfd", "-o", "s.svg"});
    const pugi::xml_document stereonet = svgFile("s.svg");
    const pugi::xpath_node_set cones = stereonet.select_nodes("//g[@id='cones']/path");
    // One for each principal axis.
    ASSERT_EQ(cones.size(), 3U);
    ASSERT_TRUE(fitted["errors"].is_object());
}

TEST_F(PlotRun, MonteCarloConesAndIntervalsAreThoseOfFit) {
    // Fit and plot get the same sample count and seed. The comparisons below are exact and hold
    // only if both runs draw the same random samples.
    const std::vector<std::string> options{"--errors", "monte-carlo", "--samples", "200", "--seed", "5"};
    // Takes its argument by value, so the options are added to a copy and the shared list stays as
    // it is.
    const auto with = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    };
    const nlohmann::json fitted = fitJson(with({"example.sfd"}))["dataSets"];
    succeed(with({"plot", "stereonet", "example.sfd", "--set", "2", "-o", "s.svg"}));
    const pugi::xml_document stereonet = svgFile("s.svg");
    // The elliptical regions are drawn, not the cones.
    const pugi::xpath_node_set regions = stereonet.select_nodes("//g[@id='cones']/path");
    ASSERT_EQ(regions.size(), 3U);
    for (const pugi::xpath_node& region : regions) {
        const std::string axis = region.node().attribute("data-axis").value();
        // The axis named on the drawn path picks the entry in the JSON, so the order in which the
        // three are drawn does not matter.
        const nlohmann::json& expected = fitted[1]["errors"]["regions"][axis];
        EXPECT_EQ(number(region.node(), "data-major-half-angle"), expected["major"].get<double>()) << axis;
        EXPECT_EQ(number(region.node(), "data-minor-half-angle"), expected["minor"].get<double>()) << axis;
        EXPECT_EQ(number(region.node(), "data-major-trend"), expected["majorTrend"].get<double>()) << axis;
        EXPECT_EQ(number(region.node(), "data-major-plunge"), expected["majorPlunge"].get<double>()) << axis;
        // No confidence level is given on the command line, so this is the default.
        EXPECT_EQ(number(region.node(), "data-confidence"), 0.95);
        // Searched for within the attribute, which may hold further class names.
        EXPECT_NE(std::string(region.node().attribute("class").value()).find("confidence-region"), std::string::npos);
    }
    succeed(with({"plot", "nadai", "example.sfd", "-o", "n.svg"}));
    const pugi::xml_document nadai = svgFile("n.svg");
    // The index counts from 0 for the JSON; the SVG numbers data sets from 1, hence set + 1 in the
    // query.
    for (std::size_t set = 0; set < 2; ++set) {
        const nlohmann::json& intervals = fitted[set]["errors"]["intervals"];
        // Pairs the short name used in the SVG with the field name of the JSON.
        for (const auto& [value, name] : {std::pair{"es", "octahedralShearStrain"}, std::pair{"lode", "lode"}}) {
            const pugi::xml_node bar = nadai
                                           .select_node(fmt::format("//path[@class='error-bar'][@data-set='{}'][@data-value='{}']",
                                                                    set + 1, value)
                                                            .c_str())
                                           .node();
            // An interval in the JSON is an array of its lower and upper end.
            EXPECT_EQ(number(bar, "data-low"), intervals[name][0].get<double>()) << name;
            EXPECT_EQ(number(bar, "data-high"), intervals[name][1].get<double>()) << name;
        }
    }
    // The options of Monte Carlo need it.
    const testsupport::RunResult r = run({"plot", "flinn", "example.sfd", "--samples", "10", "-o", "f.svg"});
    // Run without --errors monte-carlo, --samples is a usage error and not silently ignored.
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_FALSE(dir.exists("f.svg"));
}

// The campaign of the examples: Monte Carlo bars are intervals about the
// plotted maximum-likelihood point and hold it; the trials' bars are those
// of sectfit's fit whatever the method (the same as with --method legacy),
// so beside the maximum-likelihood point a bar may miss it: data set 8's
// Ryz range 1.73 to 2.02 against its point at 2.08.
TEST_F(PlotRun, ACampaignsMonteCarloBarsHoldTheirPointsWhereTheTrialsMayNot) {
    // The seed is fixed because the figures for data set 8 at the end hold for this one campaign.
    succeed({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", "8", "--noise",
             "ratio=0.05,rake=5", "--sets", "30", "--seed", "3", "-o", "campaign.sfd"});
    // Finds a bar by data set number and value name alone, which is enough because one file is
    // plotted. A missing bar fails in number.
    const auto bars = [&](const pugi::xml_document& doc, const std::string& set, const std::string& value) {
        const pugi::xml_node bar =
            doc.select_node(fmt::format("//path[@class='error-bar'][@data-set='{}'][@data-value='{}']", set, value).c_str())
                .node();
        return std::pair{number(bar, "data-low"), number(bar, "data-high")};
    };
    for (const std::string diagram : {"flinn", "nadai"}) {
        SCOPED_TRACE(diagram);
        succeed({"plot", diagram, "--errors", "monte-carlo", "campaign.sfd", "-o", "mc.svg"});
        const pugi::xml_document doc = svgFile("mc.svg");
        // With a single file all points share one marker, the circle, so 30 circles account for
        // the 30 data sets.
        const pugi::xpath_node_set points = doc.select_nodes("//circle[@class='data-set']");
        ASSERT_EQ(points.size(), 30U);
        for (const pugi::xpath_node& point : points) {
            const std::string set = point.node().attribute("data-set").value();
            // The names are both the data-value of a bar and, with data- in front, the attribute
            // of the point it belongs to.
            for (const std::string& value : diagram == "flinn" ? std::vector<std::string>{"rxy", "ryz"}
                                                              : std::vector<std::string>{"es", "lode"}) {
                const auto [low, high] = bars(doc, set, value);
                const double at = number(point.node(), ("data-" + value).c_str());
                EXPECT_LE(low, at) << set << " " << value;
                EXPECT_GE(high, at) << set << " " << value;
            }
        }
    }
    succeed({"plot", "flinn", "--errors", "trials", "campaign.sfd", "-o", "trials.svg"});
    succeed({"plot", "flinn", "--errors", "trials", "--method", "legacy", "campaign.sfd", "-o", "legacy.svg"});
    const pugi::xml_document trials = svgFile("trials.svg");
    const pugi::xml_document legacy = svgFile("legacy.svg");
    // The points of the two plots come from different methods, yet the bars must agree exactly,
    // both ends, in each data set.
    for (int set = 1; set <= 30; ++set) {
        EXPECT_EQ(bars(trials, std::to_string(set), "ryz"), bars(legacy, std::to_string(set), "ryz")) << set;
    }
    const auto [low, high] = bars(trials, "8", "ryz");
    // The whole bar lies below the point: its upper end, about 2.02, is less than the point's
    // 2.08.
    EXPECT_LT(high, number(trials.select_node("//circle[@class='data-set'][@data-set='8']").node(), "data-ryz"));
    EXPECT_NEAR(low, 1.73, 0.005);
}

// A command line that is refused, what strain says, and its exit status.
struct Refusal {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string message;  // the whole of standard error; empty: not compared
};

// Runs each command line against the same directory and expects its listing unchanged. Status 2
// stands for a command line that is refused as such, status 1 for one that was accepted but could
// not be carried out.
TEST_F(PlotRun, RefusalsSayWhyAndLeaveNoFile) {
    // Takes the expected text from fit on the same file, so plot has to repeat those messages word
    // for word.
    const auto fitMessages = [&](const std::string& file) { return run({"fit", file}).errorOutput; };
    // Follows the messages of fit when not one data set could be drawn; a plot with at least one
    // good data set does not print it.
    const std::string noPlot = "strain: no plot was made\n";
    const std::string notDecimal = "is not a whole number from 10 to 1200";
    // The name with an escape character and a line break must come back as visible text, \x1b and
    // \n, so a message stays on one line and cannot steer the terminal. The set +1 is put in
    // quotes because it is not read as a number, while 3 and 0 are shown bare.
    const std::vector<Refusal> cases{
        {{"plot", "stereonet", "example.sfd", "-o", "s.jpg"},
         2,
         "strain: s.jpg: unknown output format: the name must end in .svg, .png or .pdf\n"},
        {{"plot", "flinn", "example.sfd", "-o", "flinn"},
         2,
         "strain: flinn: unknown output format: the name must end in .svg, .png or .pdf\n"},
        {{"plot", "flinn", "example.sfd", "-o", "f\x1b[31m\n.jpg"},
         2,
         "strain: f\\x1b[31m\\n.jpg: unknown output format: the name must end in .svg, .png or .pdf\n"},
        {{"plot", "stereonet", "example.sfd", "--set", "3", "-o", "s.png"},
         1,
         "strain: example.sfd: there is no data set 3: the file holds 2 data sets\n"},
        {{"plot", "stereonet", "example.sfd", "--set", "+1", "-o", "s.svg"},
         1,
         "strain: example.sfd: there is no data set '+1': the file holds 2 data sets\n"},
        {{"plot", "stereonet", "hyperboloid.csv", "-o", "s.svg"}, 1, fitMessages("hyperboloid.csv") + noPlot},
        {{"plot", "nadai", "two.csv", "-o", "n.png"}, 1, fitMessages("two.csv") + noPlot},
        {{"plot", "nadai", "missing.sfd", "-o", "n.png"}, 1, fitMessages("missing.sfd") + noPlot},
        {{"plot", "flinn", "example.sfd", "-o", "no/such/directory/f.svg"},
         1,
         "strain: no/such/directory/f.svg: cannot be written: No such file or directory\n"},
        {{"plot", "stereonet", "example.sfd", "--set", "0", "-o", "s.svg"},
         1,
         "strain: example.sfd: there is no data set 0: the file holds 2 data sets\n"},
        {{"plot", "stereonet", "missing.csv", "-o", "s.svg"},
         1,
         "strain: missing.csv: cannot be read: No such file or directory\n"},
        {{"plot", "stereonet", "example.sfd", "example.sfd", "-o", "s.svg"}, 2, ""},
        {{"plot", "nadai", "example.sfd", "--dpi", "0", "-o", "n.png"}, 2, ""},
        {{"plot", "flinn", "example.sfd", "--grid", "-o", "f.svg"}, 2, ""},
        {{"plot", "stereonet", "example.sfd", "--log", "-o", "f.svg"}, 2, ""},
        {{"plot", "stereonet", "example.sfd", "--labels", "none", "-o", "f.svg"}, 2, ""},
        {{"plot", "flinn", "example.sfd", "--labels", "some", "-o", "f.svg"}, 2, ""},
        {{"plot", "nadai", "example.sfd", "--group", "site", "-o", "f.svg"}, 2, ""},
        {{"plot", "flinn", "example.sfd", "--set", "1", "-o", "f.svg"}, 2, ""},
        {{"plot", "rose", "example.sfd", "-o", "r.svg"}, 2, ""},
        {{"plot", "example.sfd"}, 2, ""},
        {{"plot"}, 2, ""},
    };
    // Taken after the input files are written and before the first run; both loops compare with
    // it.
    const std::vector<std::string> before = dir.entries();
    for (const Refusal& c : cases) {
        // The command line put together again, to tell in a failure message which case it was.
        std::string line;
        for (const std::string& a : c.arguments) {
            line += " " + a;
        }
        const testsupport::RunResult r = run(c.arguments);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << line << "\n" << showBytes(r.errorOutput);
        if (!c.message.empty()) {
            EXPECT_EQ(r.errorOutput, c.message) << line;
        } else {
            // Where the text is not laid down, the run must still say something.
            EXPECT_NE(r.errorOutput, "") << line;
        }
        EXPECT_EQ(r.console, "") << line;
        EXPECT_EQ(dir.entries(), before) << line;
    }
    // A whole number of decimal digits, nothing else, for --dpi.
    for (const std::string dpi : {"0x10", "1e2", "150.5", "+300", " 300", "300 ", "", "-300", "3000"}) {
        // The value -300 goes in as an argument of its own and must be taken as the value of
        // --dpi, not as another option. 3000 has the right form but lies above 1200.
        const testsupport::RunResult r = run({"plot", "flinn", "example.sfd", "--dpi", dpi, "-o", "f.png"});
        EXPECT_EQ(r.exitStatus, 2) << "--dpi '" << dpi << "'";
        // The message must quote the value as given, spaces included, right before the reason.
        EXPECT_NE(r.errorOutput.find(dpi + " " + notDecimal), std::string::npos) << showBytes(r.errorOutput);
        EXPECT_EQ(dir.entries(), before) << dpi;
    }
}

// One data set that cannot be analysed among good ones: the good ones
// drawn, the subtitle says how many of all, the messages of fit and exit
// status 1.
TEST_F(PlotRun, ACampaignWithABadDataSetIsStillPlotted) {
    // Fit gets the same three files in the same order, so its messages are the ones plot must
    // give.
    const std::string messages = run({"fit", "example.sfd", "hyperboloid.csv", "missing.sfd"}).errorOutput;
    // Otherwise two runs that both say nothing would pass the comparison below.
    ASSERT_NE(messages, "");
    for (const char* diagram : {"flinn", "nadai"}) {
        const testsupport::RunResult r = run({"plot", diagram, "example.sfd", "hyperboloid.csv", "missing.sfd", "-o", "d.svg"});
        EXPECT_EQ(r.exitStatus, 1) << diagram;
        EXPECT_EQ(r.errorOutput, messages) << diagram;
        const pugi::xml_document doc = svgFile("d.svg");
        // The two data sets of the example; the hyperboloid has no ellipsoid to draw.
        EXPECT_EQ(doc.select_nodes("//*[@class='data-set']").size(), 2U) << diagram;
        // The hyperboloid counts among the three data sets though it is not drawn. The missing
        // file adds to the files but brings no data set.
        EXPECT_EQ(std::string(doc.select_node("//*[@id='subtitle']").node().child_value()), "2 of 3 data sets of 3 files")
            << diagram;
    }
}

// A CSV whose data sets carry set values, their rows interleaved: --set
// takes a set's value (or its number), the plot names it, and the messages
// are those of that data set and of the file only, whichever lines lie
// between its rows.
TEST_F(PlotRun, ASetIsChosenByItsValueOrItsNumberWithItsOwnProblemsOnly) {
    // Two data sets cut from one ellipsoid, their rows interleaved: "B3
    // north" (lines 2, 4, 6, ...) with a negative ratio error on its third
    // row (line 6, a warning), and "2" (lines 3, 5, 7, ...).
    const std::string cut = succeed({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25", "--random-planes", "6",
                                     "--sets", "2", "--format", "csv"})
                                .console;
    // The rows of each data set without their set value, so that they can be given new ones.
    std::vector<std::string> rows[2];
    std::istringstream in(cut);
    std::string line;
    // The header is taken off first and kept, as the loop expects a set number at the start of a
    // line.
    std::getline(in, line);
    std::string csv = line + "\n";
    while (std::getline(in, line)) {
        // The first character, '1' or '2', gives index 0 or 1; this works for set numbers of one
        // digit. The rest is kept from its comma on, so a new set value can go straight in front.
        rows[line[0] - '1'].push_back(line.substr(line.find(',')));
    }
    // The loop below reads six rows of both data sets by index.
    ASSERT_EQ(rows[0].size(), 6U);
    ASSERT_EQ(rows[1].size(), 6U);
    for (std::size_t i = 0; i < 6; ++i) {
        std::string row = rows[0][i];
        if (i == 2) {
            // ,dip,dip_direction,ratio,ratio_error,...: the error made -0.1.
            std::size_t from = 0;
            // The row starts with a comma at 0. Three steps lead to the comma before ratio_error:
            // in ",30,40,2.2,0.1,110" they stop at 3, 6 and 10.
            for (int k = 0; k < 3; ++k) {
                from = row.find(',', from + 1);
            }
            // Replaces what stands between that comma and the next one; in the example the three
            // characters from 11 on, 0.1, become -0.1.
            row.replace(from + 1, row.find(',', from + 1) - from - 1, "-0.1");
        }
        // The first data set gets a text as its value and the second gets 2, which is also its
        // number. The two alternate so that neither has its lines to itself.
        csv += "B3 north" + row + "\n";
        csv += "2" + rows[1][i] + "\n";
    }
    dir.writeFile("sites.csv", csv);
    const std::string warning = "strain: sites.csv:6: warning: ratio error -0.1 is below 0: an error of 0 or more expected\n";
    // Makes sure the altered row does cause the warning, before the runs below are judged by
    // whether they show it.
    ASSERT_NE(run({"check", "sites.csv"}).errorOutput.find(warning), std::string::npos);

    // No data set has the value 1, so 1 is taken as the number and finds the same data set as its
    // value does.
    for (const std::string set : {"B3 north", "1"}) {
        const testsupport::RunResult r = run({"plot", "stereonet", "sites.csv", "--set", set, "-o", "s.svg"});
        EXPECT_EQ(r.exitStatus, 0) << set;
        EXPECT_EQ(r.errorOutput, warning) << set << ": its own warning, after the first line of the other data set";
        // The title gives the number and adds the value in brackets. Further down, where value and
        // number are both 2, nothing is added.
        EXPECT_EQ(std::string(svgFile("s.svg").select_node("//*[@id='title-text']").node().child_value()),
                  "sites.csv, data set 1 (set B3 north)")
            << set;
    }
    // "2" is a set value: it names that data set (the file's second), not
    // the first; the warning on a line within its rows is not its own.
    const testsupport::RunResult r = run({"plot", "stereonet", "sites.csv", "--set", "2", "-o", "s.svg"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.errorOutput, "");
    EXPECT_EQ(std::string(svgFile("s.svg").select_node("//*[@id='title-text']").node().child_value()), "sites.csv, data set 2");
    // The shape diagrams name the points by their set values.
    EXPECT_EQ(run({"plot", "flinn", "sites.csv", "example.sfd", "--labels", "all", "-o", "f.svg"}).exitStatus, 0);
    const pugi::xml_document flinn = svgFile("f.svg");
    // Labels show the set value where there is one, not the number.
    EXPECT_TRUE(flinn.select_node("//text[@class='data-set-label'][.='B3 north']"));
    // A set the file lacks: the file's problems, then that.
    const testsupport::RunResult missing = run({"plot", "stereonet", "sites.csv", "--set", "B3 nort", "-o", "s.svg"});
    EXPECT_EQ(missing.exitStatus, 1);
    const std::string lacks = "strain: sites.csv: there is no data set 'B3 nort': the file holds 2 data sets\n";
    // Just the end of the output is compared, as the file's own problems come first. The min keeps
    // the subtraction from wrapping round when the output is shorter than the message, so that the
    // check fails instead of substr throwing.
    EXPECT_EQ(missing.errorOutput.substr(missing.errorOutput.size() - std::min(lacks.size(), missing.errorOutput.size())), lacks);
}

// File names of any bytes: the SVG well-formed, the PNG and PDF drawn.
TEST_F(PlotRun, HostileFileNamesGiveWellFormedPlots) {
    const std::string example = fixtures::exampleFile();
    // Control characters, a line break, bytes that cannot occur in UTF-8, a three-byte character
    // cut off after two, and the characters that XML reserves. The file system must accept such
    // names, as those of Linux do.
    for (const std::string name : {"ctl\x01\x1b[31m.sfd", "new\nline.sfd", "bad\xff\xfe.sfd", "cut\xe2\x82.sfd", "<&'\">.sfd"}) {
        dir.writeFile(name, example);
        for (const char* diagram : {"stereonet", "flinn", "nadai"}) {
            for (const char* out : {"p.svg", "p.png", "p.pdf"}) {
                const testsupport::RunResult r = run({"plot", diagram, name, "-o", out});
                EXPECT_EQ(r.exitStatus, 0) << diagram << " " << showBytes(name) << " " << out << "\n" << showBytes(r.errorOutput);
            }
            // Read after all three formats are written; the same output names are used again for
            // the next diagram and replaced.
            const std::string svg = dir.readFile("p.svg");
            std::string why;
            // Checked apart from the parse below, because pugixml accepts characters that XML does
            // not allow.
            EXPECT_TRUE(plotgeometry::xmlCharacters(svg, why)) << diagram << " " << showBytes(name) << ": " << why;
            pugi::xml_document doc;
            EXPECT_TRUE(doc.load_string(svg.c_str())) << diagram << " " << showBytes(name);
            EXPECT_EQ(dir.readFile("p.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
            EXPECT_EQ(dir.readFile("p.pdf").substr(0, 5), "%PDF-");
        }
    }
}

// --set names a data set by its CSV set value or its number, and is refused
// only where the file lacks it: the data set a truncated file holds is
// plotted, with the file's problem and exit status 1. The problems of the
// file's other data sets are theirs.
TEST_F(PlotRun, TheDataSetByItsLabelOrNumberWhereverTheFileHoldsIt) {
    const std::string example = fixtures::exampleFile();
    // Three complete sections for B3 north and a single one for A, which is too few for a fit.
    // Asking for the first must not bring up the trouble of the second.
    dir.writeFile("sets.csv", "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n"
                              "B3 north,30,40,2.197918,0,110.478222,0\nB3 north,70,200,1.939488,0,41.484309,0\n"
                              "B3 north,55,310,2.848029,0,173.37138,0\nA,30,40,2.2,0.1,110,5\n");
    const testsupport::RunResult named = run({"plot", "stereonet", "sets.csv", "--set", "B3 north", "-o", "s.svg"});
    EXPECT_EQ(named.exitStatus, 0) << showBytes(named.errorOutput);
    EXPECT_EQ(named.errorOutput, "");  // the problems of data set 'A' are its own
    EXPECT_TRUE(dir.exists("s.svg"));

    // The example's first data set under a set count of 999.
    const std::string first = example.substr(5, example.find("\n  6", 5) - 4);
    // The five characters of the new first line take the place of those left out, so the data
    // set's own lines keep their numbers.
    dir.writeFile("partial.sfd", "999\r\n" + first);
    const testsupport::RunResult partial = run({"plot", "stereonet", "partial.sfd", "--set", "1", "-o", "p.svg"});
    // The plot is made, yet the status is 1 because the file as a whole is faulty: drawing what is
    // there does not hide the problem.
    EXPECT_EQ(partial.exitStatus, 1);
    EXPECT_EQ(partial.errorOutput, "strain: partial.sfd:7: the file ends after data set 1 of the 999 announced at line 1\n");
    EXPECT_TRUE(dir.exists("p.svg"));
    // A new output name is used, since p.svg exists from the run before and would not show whether
    // this one wrote anything.
    const testsupport::RunResult lacking = run({"plot", "stereonet", "partial.sfd", "--set", "2", "-o", "q.svg"});
    EXPECT_EQ(lacking.exitStatus, 1);
    // The file's problem comes first and explains the second line, why data set 2 is lacking.
    EXPECT_EQ(lacking.errorOutput, "strain: partial.sfd:7: the file ends after data set 1 of the 999 announced at line 1\n"
                                   "strain: partial.sfd: there is no data set 2: the file holds 1 data set\n");
    EXPECT_FALSE(dir.exists("q.svg"));
}

}  // namespace
}  // namespace strain
