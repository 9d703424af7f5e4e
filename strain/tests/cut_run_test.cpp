// Whole runs of strain cut: its files read by sectfit, the same values in
// both formats, and the arguments it refuses.
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include <sstream>
#include <string>
#include <vector>

#include "strain/model/geometry.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

using testsupport::showBytes;

// Runs the strain and sectfit programs on ellipsoids whose axes are known beforehand and judges
// them by exit status, output streams and the files they leave. A test cuts sections into a file,
// hands that file to sectfit or to another strain command, and compares what comes back with the
// lengths and angles that went in. The programs meet through file names in one scratch directory,
// so a cut must succeed before the command that reads its file. Two small parsers turn reports and
// data files into lines and numbers for the comparisons.
class CutRun : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, while all runs inside one test share this
    // directory; that is how a bare name such as cut.csv written by one run is found by the next.
    testsupport::ScratchDir dir;

    // The exit status is handed back unchecked, as many tests expect a failure; a caller that goes
    // on to use the output has to assert the status first.
    testsupport::RunResult strain(const std::vector<std::string>& arguments) {
        testsupport::RunOptions options;
        options.arguments = arguments;
        return testsupport::runProgram(STRAIN_EXE, dir, "", options);
    }
};

// The lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text) {
    // Blank lines inside the text are kept, but a final line end adds no empty entry: "a\r\nb\n"
    // gives "a" and "b". The tests rely on this when they count lines.
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the '\n'. A '\r' left behind would make the line lengths compared
        // below (65 and 72) one too large.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The numbers of a line, split at blanks or commas.
std::vector<double> numbers(std::string line) {
    // The line is a copy, so its commas can be overwritten. Blanks in a row count as one
    // separator, so an empty CSV field leaves no gap: "1,,2" gives two values, not three.
    for (char& c : line) {
        if (c == ',') c = ' ';
    }
    std::istringstream in(line);
    std::vector<double> values;
    // Reading ends at the first word that is no number, and the values before it are kept; a line
    // that starts with text gives an empty vector.
    for (double v = 0.0; in >> v;) values.push_back(v);
    return values;
}

TEST_F(CutRun, SectfitReadsTheFileAndFindsTheEllipsoid) {
    const auto cut = strain({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--planes",
                             "30/40,70/200,55/310,80/120", "--random-planes", "0"});
    EXPECT_EQ(cut.exitStatus, 2);  // --planes and --random-planes exclude each other

    // The lengths are twice those expected below: the sections hold axial ratios only, so the size
    // is lost and 6:4:2 must come back as 3, 2, 1.
    const auto run = strain({"cut", "--ellipsoid", "6:4:2", "--attitude", "120/40/65", "--random-planes", "9",
                             "--sets", "2", "-o", "data_for.sfd"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(run.console, "");
    // No data file is named to sectfit, which is why the cut above had to write to data_for.sfd.
    const auto fit = testsupport::runProgram(SECTFIT_EXE, dir, "N\n");
    ASSERT_EQ(fit.exitStatus, 0) << fit.console;

    // Rows of the axes in the report: number, length, two errors, cosines.
    const Matrix3x3 axes = axesFromAttitude(120, 40, 65);
    const double lengths[] = {3.0, 2.0, 1.0};
    // Counts the rows that were really compared; without it a report in which no line passes the
    // filter would let the test succeed.
    int rows = 0;
    for (const std::string& line : lines(dir.readFile("rslt.sfd"))) {
        const std::vector<double> v = numbers(line);
        // Both the count of numbers and the exact width must fit, so that headings and other
        // tables of the report are passed over.
        if (v.size() != 7 || line.size() != 65) continue;
        // Axes are numbered from 1 in the report: row 1 is compared with length 3.0 and axes[0],
        // row 3 with 1.0 and axes[2].
        const auto k = static_cast<std::size_t>(v[0]) - 1;
        EXPECT_NEAR(v[1], lengths[k], 5e-6) << line;
        EXPECT_LT(angleBetweenLines({v[4], v[5], v[6]}, axes[k]), 0.001) << line;  // five decimals
        ++rows;
    }
    // Three axes for each of the two data sets.
    EXPECT_EQ(rows, 6);
}

TEST_F(CutRun, StrainFitFindsTheEllipsoidWithNoMisfit) {
    // The lengths and angles stand twice, as the text given to cut and as the numbers expected
    // from fit; a change to one needs the same change to the other.
    struct Case {
        const char* ellipsoid;
        const char* attitude;
        double lengths[3];
        double dipDirection, dip, rake;
        const char* planes;
    };
    const Case cases[] = {
        {"3:2:1", "120/40/65", {3, 2, 1}, 120, 40, 65, "7"},
        {"5:3:1.2", "10/75/150", {5, 3, 1.2}, 10, 75, 150, "20"},
        {"1.3:1.1:1.05", "300/5/10", {1.3, 1.1, 1.05}, 300, 5, 10, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ellipsoid);
        // Each case writes cut.csv again, so a failed cut has to end the test here, or fit could
        // read the file of the case before.
        ASSERT_EQ(strain({"cut", "--ellipsoid", c.ellipsoid, "--attitude", c.attitude, "--random-planes", c.planes,
                          "--sets", "3", "-o", "cut.csv"})
                      .exitStatus,
                  0);
        const auto fit = strain({"fit", "--format", "json", "cut.csv"});
        ASSERT_EQ(fit.exitStatus, 0) << fit.errorOutput;
        const nlohmann::json doc = nlohmann::json::parse(fit.console);
        // fit reports lengths scaled so that their product is 1. For 3:2:1 the divisor is the cube
        // root of 6, about 1.817, and X is expected as about 1.651.
        const double volume = std::cbrt(c.lengths[0] * c.lengths[1] * c.lengths[2]);
        const Matrix3x3 axes = axesFromAttitude(c.dipDirection, c.dip, c.rake);
        for (const nlohmann::json& set : doc["dataSets"]) {
            ASSERT_EQ(set["status"], "analysed");
            for (std::size_t k = 0; k < 3; ++k) {
                // Indexing the literal gives the letter of the axis, so k = 0 looks up "X", in the
                // same order as lengths and the rows of axes.
                const nlohmann::json& axis = set["axes"][std::string(1, "XYZ"[k])];
                EXPECT_NEAR(axis["length"].get<double>(), c.lengths[k] / volume, 2e-6 * c.lengths[k] / volume);
                const Vector3 cosines = axis["cosines"].get<Vector3>();
                EXPECT_LT(angleBetweenLines(cosines, axes[k]), 0.003) << k;
            }
            // Plain differences of angles work here because the cases stay clear of the wrap: a
            // dip direction near 0 could come back near 360, and a rake near 0 as one near 180.
            EXPECT_NEAR(set["principalPlane"]["dipDirection"].get<double>(), c.dipDirection, 0.003);
            EXPECT_NEAR(set["principalPlane"]["dip"].get<double>(), c.dip, 0.003);
            EXPECT_NEAR(set["rake"].get<double>(), c.rake, 0.003);
            EXPECT_LT(set["fit"]["rmsEquationResidual"].get<double>(), 1e-6);
            EXPECT_TRUE(set["fit"]["chiSquare"].is_null());  // no stated errors
            for (const nlohmann::json& section : set["sections"]) {
                EXPECT_LT(std::fabs(section["misfit"]["ratioResidual"].get<double>()), 2e-6);
                EXPECT_LT(std::fabs(section["misfit"]["rakeResidual"].get<double>()), 2e-4);
            }
        }
    }
}

TEST_F(CutRun, SameValuesOnStandardOutputInAFileAndAsCsv) {
    // The two --planes options add up to three planes. The seed must stay the last argument, since
    // its value is replaced through back() further down.
    const std::vector<std::string> args = {"cut",      "--ellipsoid", "3:2:1", "--attitude", "10/75/150",
                                           "--planes", "30/40",       "--planes", "0/0,90/359.9999999",
                                           "--noise",  "rake=5,ratio=0.05", "--seed", "7"};
    const auto out = strain(args);
    ASSERT_EQ(out.exitStatus, 0) << out.errorOutput;
    std::vector<std::string> toFile = args;
    toFile.insert(toFile.end(), {"-o", "cut.sfd"});
    ASSERT_EQ(strain(toFile).exitStatus, 0);
    EXPECT_EQ(dir.readFile("cut.sfd"), out.console);
    std::vector<std::string> toCsv = args;
    toCsv.insert(toCsv.end(), {"-o", "cut.csv"});
    ASSERT_EQ(strain(toCsv).exitStatus, 0);
    std::vector<std::string> csvOut = args;
    csvOut.insert(csvOut.end(), {"--format", "csv"});
    // Naming a .csv file and asking for --format csv on standard output must give the same text.
    EXPECT_EQ(strain(csvOut).console, dir.readFile("cut.csv"));

    const std::vector<std::string> sfd = lines(out.console);
    const std::vector<std::string> csv = lines(dir.readFile("cut.csv"));
    // Two count lines, for data sets and sections, then three sections; the CSV has one heading
    // and the same three rows.
    ASSERT_EQ(sfd.size(), 5U) << showBytes(out.console);
    ASSERT_EQ(csv.size(), 4U);
    EXPECT_EQ(sfd[0], "  1");
    EXPECT_EQ(sfd[1], "  3");
    EXPECT_EQ(csv[0], "set,dip,dip_direction,ratio,ratio_error,rake,rake_error");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sfd[i + 2].size(), 72U);
        std::vector<double> expected = numbers(sfd[i + 2]);
        // CSV rows begin with the set number, which the section lines lack. With it in front the
        // columns line up, and index 6 is the rake error.
        expected.insert(expected.begin(), 1.0);
        // The doubles are compared exactly, so both formats have to write each value with the same
        // rounding.
        EXPECT_EQ(numbers(csv[i + 1]), expected) << csv[i + 1];
        EXPECT_EQ(expected[6], 5.0);  // the rake error is the rake noise
    }
    // The third plane was given as 359.9999999, which the rounding in the file turns into 360.
    EXPECT_EQ(numbers(sfd[4])[1], 360.0);  // the attitude as the file holds it
    // Another seed, other noise.
    std::vector<std::string> reseeded = args;
    reseeded.back() = "8";
    EXPECT_NE(strain(reseeded).console, out.console);
}

TEST_F(CutRun, BadArgumentsAreRefusedWithStatus2AndNothingWritten) {
    // Option and value alternate, and the loop below steps through them in pairs.
    const std::vector<std::string> good = {"--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--planes", "30/40"};
    struct Case {
        std::vector<std::string> arguments;  // replacing or added to the good ones
        std::string message;
    };
    // One plane and 999 more make 1000. The remainders keep dips within 0-89 and directions within
    // 0-359, so only the number of planes can be refused.
    std::string thousandPlanes = "30/40";
    for (int i = 1; i < 1000; ++i) thousandPlanes += fmt::format(",{}/{}", i % 90, i % 360);
    const Case cases[] = {
        {{"--ellipsoid", "3:2:0"}, "the lengths must be above 0"},
        {{"--ellipsoid", "3:-2:1"}, "the lengths must be above 0"},
        {{"--ellipsoid", "3:2"}, "'3:2' is not three lengths X:Y:Z"},
        {{"--ellipsoid", "3:2:1:1"}, "is not three lengths"},
        {{"--ellipsoid", "3:x:1"}, "is not three lengths"},
        {{"--ellipsoid", "2:3:1"}, "in the order X >= Y >= Z"},
        {{"--ellipsoid", "100000:1:1"}, "X/Z must be below 99999"},
        {{"--attitude", "120/40"}, "is not DIPDIR/DIP/RAKE"},
        {{"--attitude", "361/40/65"}, "the dip direction 361 is outside 0-360"},
        {{"--attitude", "120/91/65"}, "the dip 91 is outside 0-90"},
        {{"--attitude", "120/40/180.5"}, "the rake 180.5 is outside 0-180"},
        {{"--attitude", "120/40/-1"}, "the rake -1 is outside 0-180"},
        {{"--planes", "30"}, "'30' is not a plane DIP/DIPDIR"},
        {{"--planes", "30/40,95/10"}, "the dip 95 is outside 0-90"},
        {{"--planes", "30/-10"}, "the dip direction -10 is outside 0-360"},
        {{"--planes", "30/40,,10/10"}, "'' is not a plane"},
        {{"--planes", "nan/40"}, "is not a plane"},
        {{"--planes", thousandPlanes},
         "--planes: a data set of the sectional data file holds 1 to 999 sections, not 1000; CSV holds any number"},
        {{"--random-planes", "1000"}, "--random-planes: a data set of the sectional data file holds 1 to 999"},
        {{"--random-planes", "0"}, "--random-planes: the number of planes is a whole number of 1 or more"},
        // Decimal digits only, as every whole-number option.
        {{"--random-planes", "0x10"}, "--random-planes: the number of planes is a whole number of 1 or more"},
        {{"--random-planes", "+5"}, "--random-planes: the number of planes is a whole number of 1 or more"},
        {{"--random-planes", " 5"}, "--random-planes: the number of planes is a whole number of 1 or more"},
        {{"--random-planes", "1e1"}, "--random-planes: the number of planes is a whole number of 1 or more"},
        {{"--random-planes", "99999999999"}, "--random-planes: the number of planes is a whole number of 1 or more"},
        {{"--noise", "ratio=-0.1"}, "'ratio=-0.1' is not ratio=FRACTION or rake=DEGREES"},
        {{"--noise", "size=1"}, "'size=1' is not ratio=FRACTION"},
        {{"--noise", "rake"}, "'rake' is not"},
        {{"--sets", "0"}, "--sets"},
        {{"--sets", "1000"}, "--sets"},
        {{"--seed", "-1"}, "--seed: the seed is a whole number from 0"},
        {{"--seed", "1.5"}, "--seed: the seed is a whole number from 0"},
        {{"--format", "json"}, "--format"},
        {{"--colour", "red"}, "colour"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"cut"};
        // Stays false for options that the good arguments lack, such as --noise or --seed; those
        // are added at the end instead.
        bool replaced = false;
        for (std::size_t i = 0; i < good.size(); i += 2) {
            // Random planes take the place of the given ones.
            if (good[i] == c.arguments[0] || (good[i] == "--planes" && c.arguments[0] == "--random-planes")) {
                replaced = true;
                args.insert(args.end(), c.arguments.begin(), c.arguments.end());
            } else {
                args.insert(args.end(), {good[i], good[i + 1]});
            }
        }
        if (!replaced) args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        // The .sfd name matters for the case of 1000 planes, as the limit of 999 belongs to that
        // format and not to CSV.
        args.insert(args.end(), {"-o", "out.sfd"});
        const auto r = strain(args);
        const std::string what = c.arguments[0] + " " + (c.arguments.size() > 1 ? c.arguments[1] : "");
        EXPECT_EQ(r.exitStatus, 2) << what;
        EXPECT_NE(r.errorOutput.find(c.message), std::string::npos) << what << ": " << r.errorOutput;
        // rfind from position 0 can match only at the start, so the message has to begin with the
        // program's name.
        EXPECT_EQ(r.errorOutput.rfind("strain: ", 0), 0U) << r.errorOutput;
        EXPECT_NE(r.errorOutput.find("\nRun 'strain cut --help' for more information.\n"), std::string::npos)
            << r.errorOutput;
        EXPECT_EQ(r.console, "") << what;
        // The name is the same for all cases, so a file left by one would also fail those after
        // it.
        EXPECT_FALSE(dir.exists("out.sfd")) << what;
    }
    // Neither kind of planes, or both.
    EXPECT_EQ(strain({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65"}).exitStatus, 2);
    const auto both = strain({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--planes", "30/40",
                              "--random-planes", "3"});
    EXPECT_EQ(both.exitStatus, 2);
}

// Planes that cut repeats are a warning of cut; fit names the data set
// underdetermined when fewer than three distinct planes remain (no fit, no
// estimate, no plot), and warns of the repeat when enough others remain.
TEST_F(CutRun, RepeatedPlanesAreWarnedAndTooFewDistinctOnesUnderdetermined) {
    struct Case {
        const char* planes;
        std::string cutWarnings;
        const char* status;
        std::string reason;    // of the JSON record, empty: null
        std::string warnings;  // of the CSV column
        // One value serves all three commands, and also tells whether axes, errors and a plot are
        // expected.
        int exitStatus;        // of fit, check and plot
    };
    const std::string onePlane = "strain: warning: --planes: planes 1, 2 and 3 are one plane\n"
                                 "strain: warning: --planes: 1 distinct plane: strain fit needs at least 3 to "
                                 "determine an ellipsoid\n";
    const std::string twoPlanes = "strain: warning: --planes: planes 1 and 2 are one plane\n"
                                  "strain: warning: --planes: 2 distinct planes: strain fit needs at least 3 to "
                                  "determine an ellipsoid\n";
    const Case cases[] = {
        {"0/0,0/0,0/0", onePlane, "underdetermined",
         "all 3 sections lie on one plane: at least 3 distinct planes are needed", "", 1},
        {"30/40,30/40,70/200", twoPlanes, "underdetermined",
         "the sections lie on only 2 distinct planes (sections 1 and 2 on one, section 3 on the other): at least 3 "
         "are needed",
         "", 1},
        {"30/40,30/40,70/200,55/310", "strain: warning: --planes: planes 1 and 2 are one plane\n", "analysed", "",
         "line 4: data set 1: sections 1 and 2 lie on one plane", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planes);
        const auto cut = strain({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--planes", c.planes,
                                 "-o", "d.sfd"});
        // Too few planes are no error for cut: it warns and still writes the file, which the
        // commands below need.
        EXPECT_EQ(cut.exitStatus, 0);
        EXPECT_EQ(cut.errorOutput, c.cutWarnings);

        // An error method is asked for so that errors is filled whenever there is a fit; null then
        // shows that no estimate was made.
        const auto fit = strain({"fit", "--errors", "monte-carlo", "--format", "json", "d.sfd"});
        EXPECT_EQ(fit.exitStatus, c.exitStatus) << fit.errorOutput;
        // The JSON is parsed after a failed fit too, since an underdetermined data set still gets
        // its record. The element is copied out because the parsed document is a temporary.
        const nlohmann::json set = nlohmann::json::parse(fit.console)["dataSets"].at(0);
        EXPECT_EQ(set["status"], c.status);
        EXPECT_EQ(set["reason"], c.reason.empty() ? nlohmann::json() : nlohmann::json(c.reason));
        EXPECT_EQ(set["errors"].is_null(), c.exitStatus != 0);
        EXPECT_EQ(set["axes"].is_null(), c.exitStatus != 0);
        if (c.exitStatus != 0) {
            EXPECT_EQ(fit.errorOutput, fmt::format("strain: d.sfd:2: data set 1 is {}: {}\n", c.status, c.reason));
        }

        const auto csv = strain({"fit", "--format", "csv", "d.sfd"});
        const std::vector<std::string> rows = lines(csv.console);
        ASSERT_EQ(rows.size(), 2U);
        // The warnings are the last column, so with none expected the row must end in a bare
        // comma.
        EXPECT_TRUE(rows[1].ends_with("," + c.warnings)) << rows[1];
        EXPECT_NE(rows[1].find(std::string(",") + c.status + ","), std::string::npos) << rows[1];

        EXPECT_EQ(strain({"check", "d.sfd"}).exitStatus, c.exitStatus);
        EXPECT_EQ(strain({"plot", "stereonet", "d.sfd", "-o", "d.svg"}).exitStatus, c.exitStatus);
        // d.svg is not removed between cases, so the case that draws it has to come last; a later
        // underdetermined one would find the old plot.
        EXPECT_EQ(dir.exists("d.svg"), c.exitStatus == 0);
    }
}

TEST_F(CutRun, AFileThatCannotBeWrittenIsStatus1) {
    const auto r = strain({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--planes", "30/40", "-o",
                           "no/such/dir/out.sfd"});
    // Status 1 sets a failure to write apart from refused arguments, which give 2.
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.errorOutput.find("strain: no/such/dir/out.sfd: cannot be written"), std::string::npos) << r.errorOutput;
}

}  // namespace
}  // namespace strain
