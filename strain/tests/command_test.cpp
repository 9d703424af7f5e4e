// Whole runs of the strain executable in a scratch directory: standard
// output, standard error, the files left behind and the exit status, for
// strain check and strain fit on sound and bad input, many files, standard
// input and the usage errors; and the JSON output validated against the
// committed schema by a real validator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "strain/tests/example_file.hpp"
#include "strain/tests/reference_compare.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

using testsupport::showBytes;

// Runs the built program on small input files and compares every byte of its output with literal
// text or with a report made in-process by the library. Agreement with that report shows that the
// program passes files, options and messages through unchanged; it does not show that the fitted
// numbers are right. The fixture writes the same inputs before each test, and tables of cases go
// through one checking method. The strings below are cut from this one at fixed byte positions, so
// it must be defined first and keep its layout.
const std::string example = fixtures::exampleFile();

// The example's data set 1 as CSV, with its set label.
const std::string exampleCsv =
    "# the exact data set of the example\n"
    "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n"
    "one,30,40,2.197918,0,110.478222,0\none,70,200,1.939488,0,41.484309,0\none,55,310,2.848029,0,173.37138,0\n"
    "one,80,120,2.040788,0,5.62952,0\none,15,255,2.06931,0,40.064769,0\n";

// The same, separated by semicolons.
const std::string semicolonCsv = [] {
    std::string bytes = exampleCsv;
    std::replace(bytes.begin(), bytes.end(), ',', ';');
    return bytes;
}();

// A data set of two sections, then a sound one.
const std::string shortSet = "  2\r\n  2\r\n" + example.substr(10, 148) + example.substr(5, 375);

// The exact data set of the example with a value typed without a decimal
// point (an error of 0, which reads as 0 either way, and so is no problem)
// and an error below 0: a warning, and the fit unchanged.
const std::string warnings = [] {
    // Takes the section count line of data set 1 (5 bytes) and its five records of 72 characters
    // plus CR LF: 5 + 5 x 74 = 375.
    std::string bytes = "  1\r\n" + example.substr(5, 375);
    bytes.replace(bytes.find("     .000000\r\n"), 12, "           0");
    // The two count lines fill bytes 0 to 9, so the search from 10 finds the end of the first
    // record at 83, and the second record starts at 84.
    const std::size_t second = bytes.find('\n', 10) + 1;
    // Fields are 12 characters wide, so offset 36 is the fourth, the ratio error.
    bytes.replace(second + 36, 12, "       -.100");
    return bytes;
}();

// Four sections whose best quadric is a hyperboloid.
const std::string hyperboloid =
    "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,40,5,0.1,10,5\n70,200,1.1,0.1,80,5\n"
    "55,310,4,0.1,170,5\n80,120,6,0.1,95,5\n";

const std::string warned =
    "strain: warnings.sfd:4: warning: ratio error -0.1 is below 0: an error of 0 or more expected\n";

// The example's data set 1 with a column the reader does not know: a
// warning, in check as in fit.
const std::string unknownColumn = [] {
    std::string bytes = exampleCsv;
    bytes.replace(bytes.find("rake_error"), 10, "rake_error,note");
    for (std::size_t at = bytes.find(",0\n"); at != std::string::npos; at = bytes.find(",0\n", at + 5)) {
        bytes.replace(at, 3, ",0,x\n");
    }
    return bytes;
}();

// A value typed without a decimal point that is not 0: a problem.
const std::string noPoint = [] {
    std::string bytes = "  1\r\n" + example.substr(5, 375);
    bytes.replace(bytes.find("   40.000000"), 12, "          40");
    return bytes;
}();

// One run of the program and everything it should leave on its two output streams, compared in
// full by expectRun.
struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string output;       // standard output
    std::string errorOutput;  // standard error
    int exitStatus;
    // Last and defaulted, so that rows may leave it out; the row for empty standard input relies
    // on the default.
    std::string input = {};   // standard input
};

class StrainRun : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;

    void SetUp() override {
        dir.writeFile("example.sfd", example);
        dir.writeFile("example.csv", exampleCsv);
        dir.writeFile("short.sfd", shortSet);
        dir.writeFile("warnings.sfd", warnings);
        dir.writeFile("hyperboloid.csv", hyperboloid);
        dir.writeFile("unknown.csv", unknownColumn);
        dir.writeFile("nopoint.sfd", noPoint);
    }

    // Gives the program the scratch directory and the input text; a test that names no input gets
    // empty standard input.
    testsupport::RunResult run(std::vector<std::string> arguments, std::string_view input = "") {
        testsupport::RunOptions options;
        options.arguments = std::move(arguments);
        return testsupport::runProgram(STRAIN_EXE, dir, input, options);
    }

    // Standard output of a run that must succeed.
    std::string output(std::vector<std::string> arguments, std::string_view input = "") {
        const testsupport::RunResult r = run(std::move(arguments), input);
        EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
        return r.console;
    }

    // Uses EXPECT throughout, so a wrong output does not hide a wrong exit status, and later cases
    // still run.
    void expectRun(const Case& c) {
        SCOPED_TRACE(c.name);
        const testsupport::RunResult r = run(c.arguments, c.input);
        EXPECT_EQ(r.console, c.output) << showBytes(r.console);
        EXPECT_EQ(r.errorOutput, c.errorOutput) << showBytes(r.errorOutput);
        EXPECT_EQ(r.exitStatus, c.exitStatus);
    }
};

TEST_F(StrainRun, CheckReportsEveryProblemAndExits1WhenItFindsAny) {
    const Case cases[] = {
        {"sound files", {"check", "example.sfd", "example.csv"},
         "example.sfd: 2 data sets, 11 sections, no problems\nexample.csv: 1 data set, 5 sections, no problems\n", "",
         0},
        {"warnings", {"check", "warnings.sfd"}, "warnings.sfd: 1 data set, 5 sections, no problems, 1 warning\n",
         warned, 0},
        {"an unknown column", {"check", "unknown.csv"}, "unknown.csv: 1 data set, 5 sections, no problems, 1 warning\n",
         "strain: unknown.csv:2: warning: the column 'note' is not known and is ignored\n", 0},
        {"a value without a decimal point", {"check", "nopoint.sfd"},
         "nopoint.sfd: 1 data set, 5 sections, 1 problem\n",
         "strain: nopoint.sfd:3: dip direction '40' has no decimal point, which the file format reads as 0.000040: "
         "write 40. (or give --implied-decimals for a file that means it)\n",
         1},
        {"a value without a decimal point, as the file means it", {"check", "--implied-decimals", "nopoint.sfd"},
         "nopoint.sfd: 1 data set, 5 sections, no problems\n", "", 0},
        {"a file without line ends", {"check", "/dev/zero"}, "/dev/zero: 0 data sets, 0 sections, 1 problem\n",
         "strain: /dev/zero:1: line longer than 65536 bytes: the rest of the file is not read\n", 1},
        {"the separator given", {"check", "--input", "csv", "--delimiter", "semicolon", "-"},
         "-: 1 data set, 5 sections, no problems\n", "", 0, semicolonCsv},
        {"the wrong separator given", {"check", "--input", "csv", "--delimiter", "tab", "-"},
         "-: 0 data sets, 0 sections, 1 problem\n",
         "strain: -:2: the first row 'set;dip;dip_direction;ratio;ratio_error;...' is not a header: a header row "
         "naming the columns dip, dip_direction, ratio, ratio_error, rake and rake_error (and optionally set) "
         "expected\n",
         1, semicolonCsv},
        {"standard input twice", {"check", "-", "-"}, "",
         "strain: FILE: - (standard input) is given twice: it can be read once\nRun 'strain check --help' for more "
         "information.\n",
         2},
        {"standard input, as CSV", {"check", "--input", "csv", "-"}, "-: 1 data set, 5 sections, no problems\n", "", 0,
         exampleCsv},
        {"empty standard input", {"check", "-"}, "-: 0 data sets, 0 sections, 1 problem\n",
         "strain: -: the file is empty: a set count expected\n", 1},
        {"too few sections", {"check", "short.sfd"}, "short.sfd: 2 data sets, 7 sections, 1 problem\n",
         "strain: short.sfd:2: data set 1 has 2 sections: at least 3 expected\n", 1},
        {"a missing file among sound ones", {"check", "example.sfd", "missing.sfd"},
         "example.sfd: 2 data sets, 11 sections, no problems\nmissing.sfd: 0 data sets, 0 sections, 1 problem\n",
         "strain: missing.sfd: cannot be read: No such file or directory\n", 1},
        {"CSV as asked", {"check", "--input", "csv", "example.sfd"}, "example.sfd: 0 data sets, 0 sections, 1 problem\n",
         "strain: example.sfd:1: the first row '  2' is not a header: a header row naming the columns dip, "
         "dip_direction, ratio, ratio_error, rake and rake_error (and optionally set) expected\n",
         1},
    };
    for (const Case& c : cases) expectRun(c);
}

TEST_F(StrainRun, FitAnalysesWhatItCanAndExits1ForWhatItCannot) {
    // The sound data sets are the example's first, whose reports by sectfit's
    // fit the Python reference gives (strain/tests/expected/); the refused
    // one is a row of its own, with nothing but its status, its reason and
    // the method.
    const std::string refusedRow =
        "short.sfd,1,2,notAnalysed,2 sections: at least 3 expected" + std::string(24, ',') + "legacy,,\n";
    const std::string shortCsv =
        fixtures::referenceCsvHeader() + refusedRow + fixtures::referenceCsvRow("short.sfd", "2", 1);
    // The file's warning is in the warnings cell of each of its rows.
    std::string unknownCsv = fixtures::referenceCsvHeader() + fixtures::referenceCsvRow("unknown.csv", "one", 1);
    unknownCsv.insert(unknownCsv.size() - 1, "line 2: the column 'note' is not known and is ignored");
    // The text report shows a data set's warnings under its first line.
    std::string warnedText = fixtures::referenceText("warnings.sfd", 1);
    warnedText.insert(warnedText.find('\n') + 1,
                      "  warning: line 4: ratio error -0.1 is below 0: an error of 0 or more expected\n");
    const std::string runaway =
        "strain: hyperboloid.csv:2: data set 1 did not converge: a principal stretch grows without bound: the "
        "sections do not determine the ellipsoid (48 iterations)\n";
    const Case cases[] = {
        {"a data set of two sections", {"fit", "--method", "legacy", "--format", "csv", "short.sfd"}, shortCsv,
         "strain: short.sfd:2: data set 1 has 2 sections: at least 3 expected\n"
         "strain: short.sfd:2: data set 1 is not analysed: 2 sections: at least 3 expected\n",
         1},
        {"warnings only", {"fit", "--method", "legacy", "warnings.sfd"}, warnedText, warned, 0},
        {"not an ellipsoid", {"fit", "--method", "legacy", "hyperboloid.csv"},
         "hyperboloid.csv: data set 1 (line 2): 4 sections, not an ellipsoid: the fitted quadric is not positive "
         "definite\n\n",
         "strain: hyperboloid.csv:2: data set 1 is not an ellipsoid: the fitted quadric is not positive definite\n", 1},
        {"a maximum-likelihood fit that runs away", {"fit", "hyperboloid.csv"},
         "hyperboloid.csv: data set 1 (line 2): 4 sections, not converged: a principal stretch grows without bound: "
         "the sections do not determine the ellipsoid (48 iterations)\n\n",
         runaway, 1},
        {"a missing file", {"fit", "--format", "csv", "missing.sfd"}, "",
         "strain: missing.sfd: cannot be read: No such file or directory\n", 1},
        {"a file without line ends", {"fit", "/dev/zero"}, "",
         "strain: /dev/zero:1: line longer than 65536 bytes: the rest of the file is not read\n", 1},
        {"an unknown column", {"fit", "--method", "legacy", "--format", "csv", "unknown.csv"}, unknownCsv,
         "strain: unknown.csv:2: warning: the column 'note' is not known and is ignored\n", 0},
        {"standard input twice", {"fit", "-", "-"}, "",
         "strain: FILE: - (standard input) is given twice: it can be read once\nRun 'strain fit --help' for more "
         "information.\n",
         2},
    };
    for (const Case& c : cases) {
        if (c.arguments.size() > 4 && c.arguments[4] == "csv") {
            // Numbers to the reference's precision.
            SCOPED_TRACE(c.name);
            const testsupport::RunResult r = run(c.arguments, c.input);
            fixtures::expectSameCsv(r.console, c.output);
            EXPECT_EQ(r.errorOutput, c.errorOutput);
            EXPECT_EQ(r.exitStatus, c.exitStatus);
        } else {
            expectRun(c);
        }
    }
}

TEST_F(StrainRun, ManyFilesAndStandardInputInTheOrderGiven) {
    // The run of many files is the runs of each, one after the other, under
    // one header, with their messages in the same order.
    const std::vector<std::string> options = {"fit", "--errors", "trials", "--format", "csv"};
    std::string rows;
    std::string messages;
    std::string header;
    for (const char* file : {"example.csv", "-", "short.sfd", "example.sfd"}) {
        std::vector<std::string> one = options;
        one.push_back(file);
        const testsupport::RunResult r = run(one, std::string_view(file) == "-" ? example : "");
        header = r.console.substr(0, r.console.find('\n') + 1);
        rows += r.console.substr(header.size());
        messages += r.errorOutput;
    }
    // The trials' columns between the fit's and the warnings.
    std::string withTrials = fixtures::referenceCsvHeader();
    withTrials.insert(withTrials.rfind(",warnings"),
                      ",X_range,Y_range,Z_range,Rxy_low,Rxy_high,Ryz_low,Ryz_high,Rxz_low,Rxz_high,flinn_k_low,flinn_k_high,lode_low,"
                      "lode_high,octahedral_shear_strain_low,octahedral_shear_strain_high,jelinek_p_low,jelinek_p_high,"
                      "X_plus,X_minus,Y_plus,Y_minus,Z_plus,Z_minus,strike_plus,strike_minus,dip_direction_plus,"
                      "dip_direction_minus,dip_plus,dip_minus,rake_plus,rake_minus");
    EXPECT_EQ(header, withTrials);
    std::vector<std::string> all = options;
    all.insert(all.end(), {"example.csv", "-", "short.sfd", "example.sfd"});
    const testsupport::RunResult r = run(all, example);
    EXPECT_EQ(r.console, header + rows);
    EXPECT_EQ(r.errorOutput, messages);
    EXPECT_EQ(r.exitStatus, 1);
    // Standard input read as the file it holds; its name, a text cell that
    // begins with '-', is written as '-.
    std::string fromInput;
    std::string fromFile;
    for (const std::string& row : fixtures::split(rows, '\n')) {
        if (row.starts_with("'-,")) fromInput += row.substr(2) + "\n";
        if (row.starts_with("example.sfd,")) fromFile += row.substr(11) + "\n";
    }
    EXPECT_NE(fromFile, "");
    EXPECT_EQ(fromInput, fromFile);

    // CSV on standard input, as asked: the report of the same file by name.
    std::string named = output({"fit", "--format", "json", "--input", "csv", "example.csv"});
    named.replace(named.find("\"file\": \"example.csv\""), 21, "\"file\": \"-\"");
    EXPECT_EQ(output({"fit", "--format", "json", "--input", "csv", "-"}, exampleCsv), named);
}

TEST_F(StrainRun, FitWritesOnlyTheFileItIsAskedFor) {
    const testsupport::RunResult r = run({"fit", "--format", "json", "-o", "out.json", "example.sfd"});
    EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(r.errorOutput, "");
    EXPECT_EQ(dir.readFile("out.json"), output({"fit", "--format", "json", "example.sfd"}));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"example.csv", "example.sfd", "hyperboloid.csv", "nopoint.sfd",
                                                        "out.json", "short.sfd", "unknown.csv", "warnings.sfd"}));

    const testsupport::RunResult input = run({"fit", "-o", "./example.sfd", "example.csv", "example.sfd"});
    EXPECT_EQ(input.exitStatus, 2);
    EXPECT_EQ(input.errorOutput, "strain: ./example.sfd: the output would replace an input file\n");
    EXPECT_EQ(dir.readFile("example.sfd"), example);

    const testsupport::RunResult refused = run({"fit", "-o", "no/such/dir/out.txt", "example.sfd"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.console, "");
    EXPECT_EQ(refused.errorOutput, "strain: no/such/dir/out.txt: cannot be written: No such file or directory\n");
}

TEST_F(StrainRun, UsageErrorsExit2AndHelpAndVersionExit0) {
    struct Usage {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string inOutput;  // on standard output, or on standard error for status 2
    };
    const Usage cases[] = {
        {{}, 2, "a command is required: fit, check, cut, plot"},
        {{"plot"}, 2, "a command is required: stereonet, flinn, nadai"},
        {{"fit"}, 2, "FILE is required"},
        {{"fit", "--format", "xml", "example.sfd"}, 2, "--format"},
        {{"fit", "--errors", "sometimes", "example.sfd"}, 2, "--errors"},
        {{"check", "--input", "xls", "example.sfd"}, 2, "--input"},
        {{"frobnicate"}, 2, "'frobnicate' is not a command of strain"},
        {{"--help"}, 0, "fit"},
        {{"fit", "--help"}, 0, "--errors"},
        {{"fit", "--help"}, 0, "the columns dip, dip_direction, ratio, ratio_error, rake, rake_error and optionally set"},
        {{"check", "--help"}, 0, "the columns dip, dip_direction, ratio, ratio_error, rake, rake_error and optionally set"},
        {{"check", "--help"}, 0, "--input"},
        {{"fit", "--help"}, 0, "the confidence level of the cones, regions and intervals"},
        {{"fit", "--help"}, 0, "Monte Carlo: number of samples, 1 to 1000000"},
        {{"--version"}, 0, "strain 1.0.0\n"},
    };
    for (const Usage& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        const testsupport::RunResult r = run(c.arguments);
        EXPECT_EQ(r.exitStatus, c.exitStatus);
        const std::string& shown = c.exitStatus == 0 ? r.console : r.errorOutput;
        EXPECT_NE(shown.find(c.inOutput), std::string::npos) << shown;
        if (c.exitStatus != 0) {
            EXPECT_EQ(r.console, "");
            EXPECT_EQ(shown.rfind("strain: ", 0), 0U) << shown;
        }
    }
}

// Warnings are in the output as well as on standard error, each with its
// line: a data set's own (line 4) and its file's (a line after the last
// data set, line 8) in JSON's warnings, in the CSV column, in the text
// report; check counts the same two.
TEST_F(StrainRun, WarningsAreInEveryOutputWithTheirLines) {
    dir.writeFile("extra.sfd", warnings + "extra\r\n");
    const std::string own = "ratio error -0.1 is below 0: an error of 0 or more expected";
    const std::string file = "1 line after the 1 data set announced at line 1: not read";
    const std::string messages = "strain: extra.sfd:4: warning: " + own + "\nstrain: extra.sfd:8: warning: " + file + "\n";

    const testsupport::RunResult json = run({"fit", "--format", "json", "extra.sfd"});
    EXPECT_EQ(json.exitStatus, 0);
    EXPECT_EQ(json.errorOutput, messages);
    EXPECT_EQ(nlohmann::json::parse(json.console)["dataSets"][0]["warnings"],
              nlohmann::json::parse(R"([{"line": 4, "message": ")" + own + R"("}, {"line": 8, "message": ")" + file +
                                    R"("}])"));

    const testsupport::RunResult csv = run({"fit", "--format", "csv", "extra.sfd"});
    EXPECT_EQ(csv.errorOutput, messages);
    EXPECT_TRUE(csv.console.ends_with(",line 4: " + own + " | line 8: " + file + "\n")) << csv.console;

    const testsupport::RunResult text = run({"fit", "extra.sfd"});
    EXPECT_NE(text.console.find("(line 2): 5 sections, analysed\n  warning: line 4: " + own + "\n  warning: line 8: " +
                                file + "\n"),
              std::string::npos)
        << text.console;

    const testsupport::RunResult check = run({"check", "extra.sfd"});
    EXPECT_EQ(check.console, "extra.sfd: 1 data set, 5 sections, no problems, 2 warnings\n");
    EXPECT_EQ(check.errorOutput, messages);
    EXPECT_EQ(check.exitStatus, 0);
}

// The trials' spreads are of the values strain reports, in its own frame:
// where the legacy rake is 180 minus strain's (the example's data set 2:
// 152.4 and 27.6) the legacy range turns over, where the frames agree
// (strike, dip) the spread is the legacy "value minus trial" range with its
// sign turned. sectfit's arrays stay under legacy only; CSV has the same
// values in its columns.
TEST_F(StrainRun, TrialErrorsAreNamedInStrainsOwnFrame) {
    const nlohmann::json set = nlohmann::json::parse(
        output({"fit", "--method", "legacy", "--errors", "trials", "--format", "json", "example.sfd"}))["dataSets"][1];
    const nlohmann::json& legacy = set["legacy"];
    const nlohmann::json& errors = set["errors"];
    ASSERT_NEAR(set["rake"].get<double>(), 27.6, 0.05);
    ASSERT_NEAR(legacy["rake"].get<double>(), 180 - set["rake"].get<double>(), 1e-4);
    ASSERT_NEAR(legacy["strike"].get<double>(), set["principalPlane"]["strike"].get<double>(), 1e-4);
    const auto plusMinus = [](const nlohmann::json& spread) {
        return std::pair{spread["plus"].get<double>(), spread["minus"].get<double>()};
    };
    const auto range = [&legacy](std::size_t k, bool turned) {
        const double plus = legacy["errorPlus"][k].get<double>();
        const double minus = legacy["errorMinus"][k].get<double>();
        return turned ? std::pair{plus, -minus} : std::pair{-minus, plus};
    };
    const auto near = [](std::pair<double, double> a, std::pair<double, double> b) {
        return std::abs(a.first - b.first) < 1e-5 && std::abs(a.second - b.second) < 1e-5;
    };
    EXPECT_PRED2(near, plusMinus(errors["rake"]), range(4, true));
    EXPECT_PRED2(near, plusMinus(errors["principalPlane"]["strike"]), range(2, false));
    EXPECT_PRED2(near, plusMinus(errors["principalPlane"]["dip"]), range(3, false));
    EXPECT_FALSE(errors.contains("errorPlus"));
    EXPECT_FALSE(errors.contains("errorMinus"));
    for (const auto& [name, interval] : errors["shapeRanges"].items()) {
        if (!set["shape"].contains(name)) continue;
        EXPECT_LE(interval[0].get<double>(), set["shape"][name].get<double>()) << name;
        EXPECT_GE(interval[1].get<double>(), set["shape"][name].get<double>()) << name;
    }

    const std::vector<std::string> rows = fixtures::split(
        output({"fit", "--method", "legacy", "--errors", "trials", "--format", "csv", "example.sfd"}), '\n');
    ASSERT_EQ(rows.size(), 3U);
    const std::vector<std::string> header = fixtures::split(rows[0], ',');
    const std::vector<std::string> row = fixtures::split(rows[2], ',');
    ASSERT_EQ(header.size(), row.size());
    std::map<std::string, double> cells;
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (const std::optional<double> v = fixtures::numberIn(row[c])) cells[header[c]] = *v;
    }
    const std::pair<const char*, double> expected[] = {
        {"rake_plus", errors["rake"]["plus"]},
        {"rake_minus", errors["rake"]["minus"]},
        {"strike_plus", errors["principalPlane"]["strike"]["plus"]},
        {"dip_minus", errors["principalPlane"]["dip"]["minus"]},
        {"X_plus", errors["axes"]["X"]["length"]["plus"]},
        {"Z_minus", errors["axes"]["Z"]["length"]["minus"]},
        {"X_range", errors["largestAxisAngle"]["X"]},
        {"Z_range", errors["largestAxisAngle"]["Z"]},
        {"flinn_k_low", errors["shapeRanges"]["flinnK"][0]},
        {"jelinek_p_high", errors["shapeRanges"]["jelinekP"][1]},
    };
    for (const auto& [column, value] : expected) {
        ASSERT_TRUE(cells.contains(column)) << column;
        EXPECT_PRED2(fixtures::close, cells[column], value) << column;
    }
}

// A data set of more sections than the trials take is refused by itself,
// a data set that is not analysed with the reason, and the rest of the run
// goes on: the small data set after it gets its fit and its trials.
TEST_F(StrainRun, TrialsOfMoreSectionsThanTheyTakeRefuseThatDataSetAlone) {
    const std::size_t most = 16383;  // the trials' documented limit (man page)
    const testsupport::RunResult cut = run({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/25",
                                            "--random-planes", std::to_string(most + 1), "--format", "csv"});
    ASSERT_EQ(cut.exitStatus, 0) << cut.errorOutput;
    std::string bytes = cut.console;
    for (const char* row : {"2,30,40,2.197918,0,110.478222,0\n", "2,70,200,1.939488,0,41.484309,0\n",
                            "2,55,310,2.848029,0,173.37138,0\n", "2,80,120,2.040788,0,5.62952,0\n",
                            "2,15,255,2.06931,0,40.064769,0\n"}) {
        bytes += row;
    }
    dir.writeFile("large.csv", bytes);
    const testsupport::RunResult r = run({"fit", "--errors", "trials", "--format", "json", "large.csv"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.errorOutput, "strain: large.csv:2: data set 1 is not analysed: 16384 sections: the trials take at "
                             "most 16383\n");
    const nlohmann::json sets = nlohmann::json::parse(r.console)["dataSets"];
    ASSERT_EQ(sets.size(), 2U);
    EXPECT_EQ(sets[0]["status"], "notAnalysed");
    EXPECT_EQ(sets[0]["reason"], "16384 sections: the trials take at most 16383");
    EXPECT_EQ(sets[0]["errors"], nullptr);
    EXPECT_EQ(sets[1]["status"], "analysed");
    EXPECT_FALSE(sets[1]["errors"].is_null());
}

TEST_F(StrainRun, JsonOutputIsValidByTheSchema) {
    // Every status: analysed, notAnalysed, notEllipsoid or notConverged,
    // underdetermined (two of three sections on one plane), unreadable.
    dir.writeFile("two-planes.csv", "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,40,2,0.1,45,5\n"
                                    "30,40,2.1,0.1,44,5\n70,200,1.5,0.1,30,5\n");
    const testsupport::RunResult none =
        run({"fit", "--format", "json", "-o", "none.json", "example.sfd", "example.csv", "short.sfd",
             "hyperboloid.csv", "warnings.sfd", "two-planes.csv", "missing.sfd"});
    EXPECT_EQ(none.exitStatus, 1);
    const testsupport::RunResult trials = run({"fit", "--errors", "trials", "--format", "json", "-o", "trials.json",
                                               "example.sfd", "hyperboloid.csv", "two-planes.csv", "missing.sfd"});
    EXPECT_EQ(trials.exitStatus, 1);
    testsupport::RunOptions validator;
    validator.arguments = {SCHEMA_DIR "/validate.py", SCHEMA_DIR "/sectional-strain-1.schema.json", "none.json",
                           "trials.json"};
    const testsupport::RunResult validation = testsupport::runProgram("/usr/bin/python3", dir, "", validator);
    EXPECT_EQ(validation.exitStatus, 0) << validation.console << validation.errorOutput;
    EXPECT_EQ(validation.errorOutput, "");
}

}  // namespace
}  // namespace strain
