// Whole runs of the strain executable in a scratch directory: standard
// output, standard error, the files left behind and the exit status, for
// strain check and strain fit on sound and bad input, many files, standard
// input and the usage errors; and the JSON output validated against the
// committed schema by a real validator.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "strain/cli/fit_run.hpp"
#include "core/work_pool.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/estimates/trials.hpp"
#include "strain/model/analysis.hpp"
#include "strain/output/csv.hpp"
#include "strain/tests/example_file.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

using testsupport::showBytes;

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
    std::string bytes = "  1\r\n" + example.substr(5, 375);
    bytes.replace(bytes.find("     .000000\r\n"), 12, "           0");
    const std::size_t second = bytes.find('\n', 10) + 1;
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

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string output;       // standard output
    std::string errorOutput;  // standard error
    int exitStatus;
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

    testsupport::RunResult run(std::vector<std::string> arguments, std::string_view input = "") {
        testsupport::RunOptions options;
        options.arguments = std::move(arguments);
        return testsupport::runProgram(STRAIN_EXE, dir, input, options);
    }

    // What strain fit writes for these files (name, bytes), made in-process
    // from the same readers, analysis and report.
    struct InputFile {
        std::string name;
        std::string bytes;
        bool csv = name.ends_with(".csv");
    };
    static FitReport expected(const std::vector<InputFile>& files, std::string_view format, bool trials = false,
                              const FitSettings& settings = {}) {
        core::WorkPool pool(1);
        const TrialsMethod method;
        std::vector<FileResults> results;
        for (const InputFile& file : files) {
            FileResults f;
            f.read = file.csv ? readCsv(file.name, file.bytes) : readSectionalData(file.name, file.bytes);
            for (const InputDataSet& set : f.read.dataSets) {
                DataSetResult r = analyseDataSet(set, settings);
                f.results.push_back(trials ? withErrors(std::move(r), method, pool) : std::move(r));
            }
            results.push_back(std::move(f));
        }
        return fitReport(results, reportFormat(format), nullptr);
    }

    void expectRun(const Case& c) {
        SCOPED_TRACE(c.name);
        const testsupport::RunResult r = run(c.arguments, c.input);
        EXPECT_EQ(r.console, c.output) << showBytes(r.console);
        EXPECT_EQ(r.errorOutput, c.errorOutput) << showBytes(r.errorOutput);
        EXPECT_EQ(r.exitStatus, c.exitStatus);
    }

    static std::string lines(const std::vector<std::string>& messages) {
        std::string out;
        for (const std::string& m : messages) out += m + "\n";
        return out;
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
    const FitReport shortReport = expected({{"short.sfd", shortSet}}, "csv");
    const FitReport warnedReport = expected({{"warnings.sfd", warnings}}, "text");
    const FitReport hyper = expected({{"hyperboloid.csv", hyperboloid}}, "text", false, {FitMethod::legacy, {}});
    const FitReport runaway = expected({{"hyperboloid.csv", hyperboloid}}, "text");
    const Case cases[] = {
        {"a data set of two sections", {"fit", "--format", "csv", "short.sfd"}, shortReport.output,
         "strain: short.sfd:2: data set 1 has 2 sections: at least 3 expected\n"
         "strain: short.sfd:2: data set 1 is not analysed: 2 sections: at least 3 expected\n",
         1},
        {"warnings only", {"fit", "warnings.sfd"}, warnedReport.output, warned, 0},
        {"not an ellipsoid", {"fit", "--method", "legacy", "hyperboloid.csv"}, hyper.output,
         "strain: hyperboloid.csv:2: data set 1 is not an ellipsoid: the fitted quadric is not positive definite\n", 1},
        {"a maximum-likelihood fit that runs away", {"fit", "hyperboloid.csv"}, runaway.output, lines(runaway.messages),
         1},
        {"a missing file", {"fit", "--format", "csv", "missing.sfd"}, "",
         "strain: missing.sfd: cannot be read: No such file or directory\n", 1},
        {"a file without line ends", {"fit", "/dev/zero"}, "",
         "strain: /dev/zero:1: line longer than 65536 bytes: the rest of the file is not read\n", 1},
        {"an unknown column", {"fit", "--format", "csv", "unknown.csv"},
         expected({{"unknown.csv", unknownColumn}}, "csv").output,
         "strain: unknown.csv:2: warning: the column 'note' is not known and is ignored\n", 0},
        {"standard input twice", {"fit", "-", "-"}, "",
         "strain: FILE: - (standard input) is given twice: it can be read once\nRun 'strain fit --help' for more "
         "information.\n",
         2},
    };
    for (const Case& c : cases) expectRun(c);
    // The refused data set is a row of its own, with nothing but its status.
    EXPECT_NE(shortReport.output.find("\nshort.sfd,1,2,notAnalysed,,,,,,,,,,,,,,,,,,,,,,,,maximumLikelihood,\n"),
              std::string::npos)
        << shortReport.output;
}

TEST_F(StrainRun, ManyFilesAndStandardInputInTheOrderGiven) {
    const std::vector<InputFile> files = {
        {"example.csv", exampleCsv}, {"-", example}, {"short.sfd", shortSet}, {"example.sfd", example}};
    const FitReport wanted = expected(files, "csv", true);
    const testsupport::RunResult r =
        run({"fit", "--errors", "trials", "--format", "csv", "example.csv", "-", "short.sfd", "example.sfd"}, example);
    EXPECT_EQ(r.console, wanted.output);
    EXPECT_EQ(r.errorOutput, lines(wanted.messages));
    EXPECT_EQ(r.exitStatus, 1);

    // CSV on standard input, as asked.
    const testsupport::RunResult csv = run({"fit", "--format", "json", "--input", "csv", "-"}, exampleCsv);
    EXPECT_EQ(csv.console, expected({{"-", exampleCsv, true}}, "json").output);
    EXPECT_EQ(csv.exitStatus, 0) << csv.errorOutput;
}

TEST_F(StrainRun, FitWritesOnlyTheFileItIsAskedFor) {
    const testsupport::RunResult r = run({"fit", "--format", "json", "-o", "out.json", "example.sfd"});
    EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(r.errorOutput, "");
    EXPECT_EQ(dir.readFile("out.json"), expected({{"example.sfd", example}}, "json").output);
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
        {{}, 2, "A subcommand is required"},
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

TEST_F(StrainRun, JsonOutputIsValidByTheSchema) {
    const testsupport::RunResult none =
        run({"fit", "--format", "json", "-o", "none.json", "example.sfd", "example.csv", "short.sfd",
             "hyperboloid.csv", "warnings.sfd", "missing.sfd"});
    EXPECT_EQ(none.exitStatus, 1);
    const testsupport::RunResult trials =
        run({"fit", "--errors", "trials", "--format", "json", "-o", "trials.json", "example.sfd", "hyperboloid.csv"});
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
