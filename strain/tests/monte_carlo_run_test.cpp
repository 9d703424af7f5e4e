// Whole runs of strain fit --errors monte-carlo on data cut by strain cut:
// the same bytes for any number of threads, no spread for exact data, the
// estimate in all three formats and valid by the schema, and the options it
// refuses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/transcript.hpp"

namespace strain {
namespace {

// Runs the strain program on freshly cut data and checks its exit status, console output and
// written files. SetUp cuts noisy.sfd with two data sets and exact.csv with one, so a fit of both
// files in that order reports sets 0 and 1 as noisy and set 2 as exact. The tests start the
// program through strain(), directly or by way of withThreads(), which adds a thread count to the
// environment. Files pass between runs by their bare names in the scratch directory, so a run that
// writes a file must come before the step that reads it.
class MonteCarloRun : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one has its own ScratchDir and
    // cuts its data again.
    testsupport::ScratchDir dir;

    // A failed ASSERT here makes GoogleTest skip the test body, so no test goes on without its
    // input files.
    void SetUp() override {
        // Two files: two noisy data sets, and one exact data set.
        ASSERT_EQ(strain({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", "8", "--noise",
                          "ratio=0.05,rake=5", "--sets", "2", "-o", "noisy.sfd"})
                      .exitStatus,
                  0);
        // No --noise and no --sets: this gives one data set of exact sections, the third of the
        // documents below.
        ASSERT_EQ(strain({"cut", "--ellipsoid", "2.5:1.6:1", "--attitude", "10/75/150", "--random-planes", "6",
                          "-o", "exact.csv"})
                      .exitStatus,
                  0);
    }

    testsupport::RunResult strain(const std::vector<std::string>& arguments) {
        testsupport::RunOptions options;
        options.arguments = arguments;
        return testsupport::runProgram(STRAIN_EXE, dir, "", options);
    }

    // The thread count reaches the program through the environment its process inherits, so the
    // variable has to be set before strain() starts and stay until it returns.
    testsupport::RunResult withThreads(const char* threads, const std::vector<std::string>& arguments) {
        ::setenv("STRAIN_THREADS", threads, 1);
        // Held in a local so that the variable is removed again before returning; runs made
        // through plain strain() then see no thread count from here.
        testsupport::RunResult r = strain(arguments);
        ::unsetenv("STRAIN_THREADS");
        return r;
    }
};

TEST_F(MonteCarloRun, TheSameBytesWithOneThreadAndWithMany) {
    for (const char* format : {"json", "text", "csv"}) {
        // The order matters: the reseeded copy below replaces the seed by its position in this
        // list.
        const std::vector<std::string> args = {"fit",      "--errors", "monte-carlo", "--samples", "500",
                                               "--seed",   "99",       "--attitude-error", "1", "--format", format,
                                               "noisy.sfd", "exact.csv"};
        const testsupport::RunResult one = withThreads("1", args);
        // Fatal, because failed runs with equally empty consoles would compare equal below.
        ASSERT_EQ(one.exitStatus, 0) << one.errorOutput;
        EXPECT_EQ(withThreads("8", args).console, one.console) << format;
        // Neither 8 nor 3 divides 500, so the samples cannot fall into equal shares: 500 = 3 * 166
        // + 2.
        EXPECT_EQ(withThreads("3", args).console, one.console) << format;
        std::vector<std::string> reseeded = args;
        // Index 6 is the value after --seed, counting "fit" as 0; an argument inserted before it
        // shifts this index.
        reseeded[6] = "100";
        EXPECT_NE(withThreads("8", reseeded).console, one.console) << format;
    }
}

TEST_F(MonteCarloRun, EstimatesInJsonValidByTheSchemaAndNoSpreadForExactData) {
    // The exact data states errors of 0: the bootstrap draws it with the
    // default errors, here so small that there is no spread to speak of.
    const testsupport::RunResult r =
        strain({"fit", "--errors", "monte-carlo", "--samples", "300", "--default-errors", "ratio=1e-9,rake=1e-7",
                "--format", "json", "-o", "mc.json", "noisy.sfd", "exact.csv"});
    ASSERT_EQ(r.exitStatus, 0) << r.errorOutput;
    const nlohmann::json doc = nlohmann::json::parse(dir.readFile("mc.json"));
    // Two sets from noisy.sfd and one from exact.csv. Fatal, since the indices 0 and 2 are used
    // below.
    ASSERT_EQ(doc["dataSets"].size(), 3U);
    for (const nlohmann::json& set : doc["dataSets"]) {
        const nlohmann::json& e = set["errors"];
        EXPECT_EQ(e["method"], "monteCarlo");
        EXPECT_EQ(e["samples"], 300);
        // Neither a seed nor a confidence was given, so this and the next line pin the defaults, 1
        // and 0.95.
        EXPECT_EQ(e["seed"], 1);
        EXPECT_EQ(e["confidence"], 0.95);
        // Without --attitude-error the key holds null, not 0.
        EXPECT_TRUE(e["attitudeError"].is_null());
        EXPECT_EQ(e["notEllipsoid"], 0);
        EXPECT_EQ(e["notConverged"], 0);
        for (const char* axis : {"X", "Y", "Z"}) {
            const nlohmann::json& region = e["regions"][axis];
            EXPECT_GE(region["major"].get<double>(), region["minor"].get<double>()) << axis;
            // An axis is a line without a sense, so its direction can be given pointing downwards,
            // with a plunge from 0 to 90 degrees.
            EXPECT_GE(region["majorPlunge"].get<double>(), 0.0) << axis;
            EXPECT_LE(region["majorPlunge"].get<double>(), 90.0) << axis;
        }
    }
    // Noisy data: cones and regions of some degrees around each axis (a
    // region's larger semi-axis near its cone), and the fitted k inside its
    // interval.
    const nlohmann::json& noisy = doc["dataSets"][0];
    for (const char* axis : {"X", "Y", "Z"}) {
        const double cone = noisy["errors"]["cones"][axis].get<double>();
        EXPECT_GT(cone, 0.5) << axis;
        EXPECT_LT(cone, 45.0) << axis;
        // The two bounds are a factor of 2 either way: a cone of 10 degrees allows a larger
        // semi-axis between 5 and 20 degrees. They are loose because a cone is round and a region
        // is an ellipse.
        EXPECT_GT(noisy["errors"]["regions"][axis]["major"].get<double>(), 0.5 * cone) << axis;
        EXPECT_LT(noisy["errors"]["regions"][axis]["major"].get<double>(), 2.0 * cone) << axis;
    }
    const double k = noisy["shape"]["flinnK"].get<double>();
    // Element 0 of an interval is its low end and element 1 its high end.
    EXPECT_LT(noisy["errors"]["intervals"]["flinnK"][0].get<double>(), k);
    EXPECT_GT(noisy["errors"]["intervals"]["flinnK"][1].get<double>(), k);
    const nlohmann::json& exact = doc["dataSets"][2];
    for (const char* axis : {"X", "Y", "Z"}) {
        EXPECT_LT(exact["errors"]["cones"][axis].get<double>(), 1e-4) << axis;
        EXPECT_LT(exact["errors"]["regions"][axis]["major"].get<double>(), 1e-4) << axis;
    }
    for (const char* value : {"Rxy", "Ryz", "Rxz", "flinnK", "lode", "octahedralShearStrain", "jelinekP"}) {
        const nlohmann::json& i = exact["errors"]["intervals"][value];
        const nlohmann::json& fitted = exact["shape"][value];
        // Both ends must lie within 1e-6 of the fitted value, which bounds the width as well as
        // the position of the interval.
        EXPECT_NEAR(i[0].get<double>(), fitted.get<double>(), 1e-6) << value;
        EXPECT_NEAR(i[1].get<double>(), fitted.get<double>(), 1e-6) << value;
    }

    // The legacy fit has its own bootstrap, in the same form.
    const testsupport::RunResult legacy =
        strain({"fit", "--method", "legacy", "--errors", "monte-carlo", "--samples", "100", "--format", "json", "-o",
                "legacy.json", "noisy.sfd"});
    ASSERT_EQ(legacy.exitStatus, 0) << legacy.errorOutput;

    // A data set that is no ellipsoid has no estimate; the schema holds.
    dir.writeFile("hyperboloid.csv",
                  "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,40,5,0.1,10,5\n70,200,1.1,0.1,80,5\n"
                  "55,310,4,0.1,170,5\n80,120,6,0.1,95,5\n");
    const testsupport::RunResult moved =
        strain({"fit", "--errors", "monte-carlo", "--samples", "50", "--attitude-error", "2.5", "--confidence", "0.9",
                "--format", "json", "-o", "moved.json", "noisy.sfd", "hyperboloid.csv"});
    // One set without an ellipsoid makes the exit status 1, yet the document is still written with
    // the estimates of the good sets, which the next lines read.
    EXPECT_EQ(moved.exitStatus, 1);
    const nlohmann::json movedDoc = nlohmann::json::parse(dir.readFile("moved.json"));
    EXPECT_EQ(movedDoc["dataSets"][0]["errors"]["attitudeError"], 2.5);
    EXPECT_EQ(movedDoc["dataSets"][0]["errors"]["confidence"], 0.9);
    // The two sets of noisy.sfd come first, so index 2 is the hyperboloid.
    EXPECT_TRUE(movedDoc["dataSets"][2]["errors"].is_null());
    testsupport::RunOptions validator;
    // SCHEMA_DIR is a string literal, joined to the file name at compile time. The three documents
    // cover different forms: a null attitude error, the legacy fit, and a set whose errors are
    // null.
    validator.arguments = {SCHEMA_DIR "/validate.py", SCHEMA_DIR "/sectional-strain-1.schema.json", "mc.json",
                           "legacy.json", "moved.json"};
    // The interpreter is named by its full path, so the machine that runs this test needs Python 3
    // there.
    const testsupport::RunResult validation = testsupport::runProgram("/usr/bin/python3", dir, "", validator);
    EXPECT_EQ(validation.exitStatus, 0) << validation.console << validation.errorOutput;
}

TEST_F(MonteCarloRun, TextAndCsvCarryTheEstimate) {
    const testsupport::RunResult text =
        strain({"fit", "--errors", "monte-carlo", "--samples", "200", "--attitude-error", "2", "noisy.sfd"});
    ASSERT_EQ(text.exitStatus, 0) << text.errorOutput;
    // The text sought ends before the first number of the estimate, so the wording is fixed here
    // but not the sampled angles.
    EXPECT_NE(text.console.find("  errors (Monte Carlo, 200 samples, seed 1, attitude error 2 degrees): 95 % cones X "),
              std::string::npos)
        << text.console;
    EXPECT_NE(text.console.find("  95 % intervals: Rxy "), std::string::npos) << text.console;
    EXPECT_NE(text.console.find("  95 % regions: X "), std::string::npos) << text.console;
    EXPECT_NE(text.console.find("  samples left out: 0 whose fit is no ellipsoid, 0 whose fit did not converge, of 200\n"),
              std::string::npos)
        << text.console;

    const testsupport::RunResult csv =
        strain({"fit", "--errors", "monte-carlo", "--samples", "200", "--format", "csv", "noisy.sfd", "exact.csv"});
    ASSERT_EQ(csv.exitStatus, 0) << csv.errorOutput;
    const std::string header = csv.console.substr(0, csv.console.find('\n'));
    // One unbroken run of columns, joined from adjacent literals: a column renamed, moved or
    // inserted among them fails the test. The leading comma makes dof match as a whole name.
    EXPECT_NE(header.find(",dof,p_value,method,iterations,samples,seed,confidence,attitude_error,X_cone,Y_cone,Z_cone,Rxy_low,Rxy_high,"
                          "Ryz_low,Ryz_high,Rxz_low,Rxz_high,flinn_k_low,flinn_k_high,lode_low,lode_high,octahedral_shear_strain_low,"
                          "octahedral_shear_strain_high,jelinek_p_low,jelinek_p_high,X_region_major,X_region_minor,X_region_trend,"
                          "X_region_plunge,Y_region_major,Y_region_minor,Y_region_trend,Y_region_plunge,Z_region_major,"
                          "Z_region_minor,Z_region_trend,Z_region_plunge,not_ellipsoid,not_converged"),
              std::string::npos)
        << header;
    // Every row has the header's number of columns.
    std::size_t start = 0;
    int rows = 0;
    // Counting commas gives the number of columns less one, as long as no cell holds a comma of
    // its own.
    const auto commas = [](std::string_view line) { return std::count(line.begin(), line.end(), ','); };
    // A row counts when its newline is found, so the last row must end in one too. The header is
    // the first row of the loop.
    for (std::size_t end; (end = csv.console.find('\n', start)) != std::string::npos; start = end + 1, ++rows) {
        EXPECT_EQ(commas(std::string_view(csv.console).substr(start, end - start)), commas(header));
    }
    // The header and three data sets.
    EXPECT_EQ(rows, 4);
}

// Every place that names the level names the one asked for: a 90 % interval
// computed right but labelled with the default 95 % would pass every test
// that runs at the default.
TEST_F(MonteCarloRun, EveryLabelNamesTheConfidenceAsked) {
    // The same level in two spellings: the fraction as given to --confidence and the percentage as
    // the labels print it.
    struct Level {
        const char* confidence;
        const char* percent;
    };
    // 0.995 shows that a label keeps the decimal it needs, 99.5 %, while the others print whole
    // numbers.
    for (const Level level : {Level{"0.9", "90 %"}, Level{"0.68", "68 %"}, Level{"0.5", "50 %"}, Level{"0.995", "99.5 %"}}) {
        // 20 samples are enough, since the labels are checked here and not the estimates.
        const std::vector<std::string> errors = {"--errors", "monte-carlo", "--samples", "20", "--confidence",
                                                 level.confidence};
        // Takes its arguments by value and appends the error options and the data file. The status
        // is checked with EXPECT because ASSERT returns without a value, which a lambda returning
        // a result does not allow.
        const auto run = [&](std::vector<std::string> head) {
            head.insert(head.end(), errors.begin(), errors.end());
            head.push_back("noisy.sfd");
            testsupport::RunResult r = strain(head);
            EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
            return r;
        };
        const std::string p = level.percent;
        const std::string text = run({"fit"}).console;
        for (const std::string& label : {"): " + p + " cones X ", "\n  " + p + " intervals: Rxy ", "\n  " + p + " regions: X "}) {
            EXPECT_NE(text.find(label), std::string::npos) << label << "\n" << text;
        }

        // The CSV's confidence column holds the fraction.
        const std::string csv = run({"fit", "--format", "csv"}).console;
        const std::string header = csv.substr(0, csv.find('\n'));
        // The first data row, without its newline. With a header of 10 characters and the second
        // newline at 25, it starts at 11 and has 25 - 10 - 1 = 14 characters.
        const std::string row = csv.substr(header.size() + 1, csv.find('\n', header.size() + 1) - header.size() - 1);
        // Columns count from 0. In the last column find returns npos, and substr then stops at the
        // end of the line.
        const auto cell = [](const std::string& line, std::size_t column) {
            std::size_t start = 0;
            for (std::size_t c = 0; c < column; ++c) start = line.find(',', start) + 1;
            return line.substr(start, line.find(',', start) - start);
        };
        // Ends with the comma before "confidence", so its commas give the column's index: "a,b,"
        // has two, for column 2. If the name is absent, npos + 1 wraps to 0 and the string is
        // empty, which the next line catches.
        const std::string before = header.substr(0, header.find(",confidence,") + 1);
        ASSERT_NE(before.size(), 0U) << header;
        EXPECT_EQ(cell(row, std::count(before.begin(), before.end(), ',')), level.confidence) << row;

        // The stereonet's legend of the regions and the Flinn diagram's bars.
        ASSERT_EQ(run({"plot", "stereonet", "-o", "net.svg"}).exitStatus, 0);
        // The angle brackets make the label the whole text of its element.
        EXPECT_NE(dir.readFile("net.svg").find(">" + p + " region<"), std::string::npos) << p;
        ASSERT_EQ(run({"plot", "flinn", "-o", "flinn.svg"}).exitStatus, 0);
        EXPECT_NE(dir.readFile("flinn.svg").find(": " + p + " Monte Carlo intervals<"), std::string::npos) << p;
    }
}

TEST_F(MonteCarloRun, RefusedOptionsExit2) {
    // The first ten give a value that is out of range or no number, among them 95, since the
    // confidence is a fraction. The last three give a sampling option without --errors
    // monte-carlo.
    const std::vector<std::vector<std::string>> cases = {
        {"--errors", "monte-carlo", "--samples", "0"},
        {"--errors", "monte-carlo", "--samples", "many"},
        {"--errors", "monte-carlo", "--samples", "1000001"},
        {"--errors", "monte-carlo", "--confidence", "1"},
        {"--errors", "monte-carlo", "--confidence", "0"},
        {"--errors", "monte-carlo", "--confidence", "95"},
        {"--errors", "monte-carlo", "--attitude-error", "-1"},
        {"--errors", "monte-carlo", "--attitude-error", "91"},
        {"--errors", "monte-carlo", "--attitude-error", "nan"},
        {"--errors", "monte-carlo", "--seed", "-3"},
        {"--samples", "100"},
        {"--errors", "trials", "--seed", "3"},
        {"--attitude-error", "2"},
    };
    for (const std::vector<std::string>& c : cases) {
        std::vector<std::string> args = {"fit"};
        args.insert(args.end(), c.begin(), c.end());
        args.push_back("noisy.sfd");
        const testsupport::RunResult r = strain(args);
        // Each case ends with the option under test and its value, so its last two strings name it
        // in the message.
        EXPECT_EQ(r.exitStatus, 2) << c[c.size() - 2] << " " << c.back();
        EXPECT_EQ(r.console, "");
        // Searching backwards from position 0 can match only there, so this tests that the message
        // starts with the prefix.
        EXPECT_EQ(r.errorOutput.rfind("strain: ", 0), 0U) << r.errorOutput;
    }
    // The range in the message as the man page gives it.
    const testsupport::RunResult far = strain({"fit", "--errors", "monte-carlo", "--attitude-error", "91", "noisy.sfd"});
    // Compares the first line alone; more lines may follow it.
    EXPECT_EQ(far.errorOutput.substr(0, far.errorOutput.find('\n')),
              "strain: --attitude-error: 91 is not a number from 0 to 90");
}

}  // namespace
}  // namespace strain
