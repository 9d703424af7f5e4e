// Whole runs of strain fit with either method: the method named in every
// format, sectfit's values at the top level with --method legacy, the
// p-value against the closed form of one degree of freedom, the defaults
// taken for errors of 0 and reported, a fit that does not converge, the
// schema, and the option values refused by fit, plot and check.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "example_file.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

class LikelihoodRun : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;

    void SetUp() override {
        ASSERT_EQ(strain({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", "8", "--noise",
                          "ratio=0.05,rake=5", "--sets", "3", "-o", "noisy.sfd"})
                      .exitStatus,
                  0);
        // Three sections with errors (one degree of freedom), and the same
        // with the rake errors not stated.
        dir.writeFile("three.csv",
                      "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,40,2.3,0.1,108,4\n"
                      "70,200,1.9,0.1,45,4\n55,310,2.9,0.15,170,5\n");
        dir.writeFile("unstated.csv",
                      "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,40,2.3,0.1,108,0\n"
                      "70,200,1.9,0.1,45,0\n55,310,2.9,0.15,170,0\n");
        dir.writeFile("hyperboloid.csv",
                      "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,40,5,0.1,10,5\n70,200,1.1,0.1,80,5\n"
                      "55,310,4,0.1,170,5\n80,120,6,0.1,95,5\n");
    }

    testsupport::RunResult strain(const std::vector<std::string>& arguments) {
        testsupport::RunOptions options;
        options.arguments = arguments;
        return testsupport::runProgram(STRAIN_EXE, dir, "", options);
    }

    nlohmann::json fitJson(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"fit", "--format", "json"});
        const testsupport::RunResult r = strain(arguments);
        EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
        return nlohmann::json::parse(r.console);
    }
};

TEST_F(LikelihoodRun, LegacyReportsSectfitsFitAndTheDefaultAnother) {
    const nlohmann::json legacy = fitJson({"--method", "legacy", "noisy.sfd"});
    const nlohmann::json likelihood = fitJson({"noisy.sfd"});
    ASSERT_EQ(legacy["dataSets"].size(), 3U);
    for (std::size_t d = 0; d < 3; ++d) {
        const nlohmann::json& l = legacy["dataSets"][d];
        const nlohmann::json& m = likelihood["dataSets"][d];
        EXPECT_EQ(l["fit"]["method"], "legacy");
        EXPECT_TRUE(l["fit"]["iterations"].is_null());
        EXPECT_EQ(m["fit"]["method"], "maximumLikelihood");
        EXPECT_GE(m["fit"]["iterations"].get<int>(), 1);
        // The block of sectfit's values is the same whatever the method.
        EXPECT_EQ(l["legacy"], m["legacy"]);
        EXPECT_EQ(l["tensor"], m["tensor"]);
        // With --method legacy the stretches are sectfit's relative lengths
        // at constant volume, largest first, along its direction cosines.
        const nlohmann::json& lengths = l["legacy"]["relativeLengths"];
        const double unit = std::cbrt(lengths[0].get<double>() * lengths[1].get<double>() * lengths[2].get<double>());
        for (int k = 0; k < 3; ++k) {
            const nlohmann::json& axis = l["axes"][std::string(1, "XYZ"[k])];
            EXPECT_NEAR(axis["length"].get<double>(), lengths[k].get<double>() / unit, 1e-14);
            double cosine = 0.0;
            for (int c = 0; c < 3; ++c) {
                cosine += axis["cosines"][c].get<double>() * l["legacy"]["directionCosines"][k][c].get<double>();
            }
            EXPECT_NEAR(std::fabs(cosine), 1.0, 1e-14);
        }
        // Both chi-squares measure the same misfit, which the maximum-
        // likelihood fit makes least.
        EXPECT_LT(m["fit"]["chiSquare"].get<double>(), l["fit"]["chiSquare"].get<double>());
    }
    // The text and CSV reports name the method.
    EXPECT_NE(strain({"fit", "noisy.sfd"}).console.find("  fit: maximum likelihood in "), std::string::npos);
    EXPECT_NE(strain({"fit", "--method", "legacy", "noisy.sfd"}).console.find("  fit: sectfit's (legacy); chi-square "),
              std::string::npos);
    const std::string csv = strain({"fit", "--method", "LEGACY", "--format", "csv", "noisy.sfd"}).console;
    EXPECT_NE(csv.find(",chi_square,dof,p_value,method,iterations,warnings\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",legacy,,\n"), std::string::npos) << csv;
}

// The example file's second data set, measured with errors, from the
// ellipsoid whose principal plane strikes 30 and dips 40, X at rake 25: the
// README's reading of it, X 0.9 degrees from the truth by maximum
// likelihood and 6.3 by sectfit's fit, whose chi-square of 4.56 (p 0.71) is
// the larger.
TEST_F(LikelihoodRun, TheExamplesMeasuredSetIsNearerTheTruthByMaximumLikelihood) {
    dir.writeFile("data_for.sfd", fixtures::exampleFile());
    const double radian = M_PI / 180.0;
    const double strike = 30.0 * radian, dip = 40.0 * radian, rake = 25.0 * radian;
    const double trueX[3] = {
        std::cos(rake) * std::sin(strike) + std::sin(rake) * std::cos(dip) * std::cos(strike),
        std::cos(rake) * std::cos(strike) - std::sin(rake) * std::cos(dip) * std::sin(strike),
        -std::sin(rake) * std::sin(dip)};
    const auto degreesFromTruth = [&](const nlohmann::json& dataSet) {
        double cosine = 0.0;
        for (int c = 0; c < 3; ++c) cosine += dataSet["axes"]["X"]["cosines"][c].get<double>() * trueX[c];
        return std::acos(std::min(1.0, std::fabs(cosine))) / radian;
    };
    const nlohmann::json likelihood = fitJson({"data_for.sfd"})["dataSets"][1];
    const nlohmann::json legacy = fitJson({"--method", "legacy", "data_for.sfd"})["dataSets"][1];
    EXPECT_NEAR(degreesFromTruth(likelihood), 0.9, 0.05);
    EXPECT_NEAR(degreesFromTruth(legacy), 6.3, 0.05);
    EXPECT_NEAR(legacy["fit"]["chiSquare"].get<double>(), 4.56, 0.005);
    EXPECT_NEAR(legacy["fit"]["pValue"].get<double>(), 0.71, 0.005);

    // The trials correct sectfit's fit whatever the method: beside the
    // maximum-likelihood values they are the ranges of --method legacy,
    // about sectfit's rake of 27.6 (trials 10.3 to 40.4), not about the
    // reported 23.1.
    const nlohmann::json likelihoodTrials = fitJson({"--errors", "trials", "data_for.sfd"})["dataSets"][1];
    const nlohmann::json legacyTrials =
        fitJson({"--method", "legacy", "--errors", "trials", "data_for.sfd"})["dataSets"][1];
    EXPECT_EQ(likelihoodTrials["errors"], legacyTrials["errors"]);
    EXPECT_NEAR(legacyTrials["rake"].get<double>() + legacyTrials["errors"]["rake"]["plus"].get<double>(), 40.36, 0.01);
    EXPECT_NEAR(legacyTrials["rake"].get<double>() - legacyTrials["errors"]["rake"]["minus"].get<double>(), 10.32, 0.01);
    EXPECT_NEAR(likelihoodTrials["rake"].get<double>(), 23.06, 0.01);
}

TEST_F(LikelihoodRun, PValueOfOneDegreeOfFreedomAndErrorsNotStated) {
    const nlohmann::json three = fitJson({"three.csv"})["dataSets"][0];
    EXPECT_EQ(three["fit"]["degreesOfFreedom"], 1);
    EXPECT_TRUE(three["fit"]["defaultErrors"].is_null());
    const double chiSquare = three["fit"]["chiSquare"].get<double>();
    EXPECT_GT(chiSquare, 0.0);
    EXPECT_NEAR(three["fit"]["pValue"].get<double>(), std::erfc(std::sqrt(chiSquare / 2.0)), 1e-13);
    double sum = 0.0;
    for (const nlohmann::json& s : three["sections"]) {
        const double u = s["misfit"]["ratioNormalised"].get<double>();
        const double t = s["misfit"]["rakeNormalised"].get<double>();
        sum += u * u + t * t;
        EXPECT_EQ(s["misfit"]["flagged"].get<bool>(), std::fabs(u) > 3.0 || std::fabs(t) > 3.0);
    }
    EXPECT_NEAR(sum, chiSquare, 1e-12 * chiSquare);

    // Rake errors of 0: the defaults are taken and said, and there is no
    // test; another default gives another fit.
    const nlohmann::json unstated = fitJson({"unstated.csv"})["dataSets"][0];
    EXPECT_EQ(unstated["fit"]["defaultErrors"], nlohmann::json({{"ratio", 0.05}, {"rake", 5}}));
    EXPECT_TRUE(unstated["fit"]["chiSquare"].is_null());
    EXPECT_TRUE(unstated["fit"]["pValue"].is_null());
    for (const nlohmann::json& s : unstated["sections"]) {
        EXPECT_TRUE(s["misfit"]["ratioNormalised"].is_null() && s["misfit"]["rakeNormalised"].is_null());
        EXPECT_TRUE(s["misfit"]["flagged"].is_null());
    }
    const nlohmann::json wider = fitJson({"--default-errors", "rake=12", "unstated.csv"})["dataSets"][0];
    EXPECT_EQ(wider["fit"]["defaultErrors"], nlohmann::json({{"ratio", 0.05}, {"rake", 12}}));
    EXPECT_NE(wider["axes"], unstated["axes"]);
    // With a rake error of 4 degrees taken for the missing ones, the fit is
    // the one of three.csv but for the third section's 5: close, not equal.
    const nlohmann::json four = fitJson({"--default-errors", "ratio=0.3,rake=4", "unstated.csv"})["dataSets"][0];
    EXPECT_EQ(four["fit"]["defaultErrors"], nlohmann::json({{"ratio", 0.3}, {"rake", 4}}));
    EXPECT_NEAR(four["axes"]["X"]["trend"].get<double>(), three["axes"]["X"]["trend"].get<double>(), 2.0);
}

TEST_F(LikelihoodRun, AFitThatDoesNotConvergeSaysWhyAndTheSchemaHolds) {
    const testsupport::RunResult r = strain({"fit", "--format", "json", "-o", "all.json", "three.csv", "unstated.csv",
                                             "hyperboloid.csv", "noisy.sfd"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.errorOutput.find("strain: hyperboloid.csv:2: data set 1 did not converge: a principal stretch grows "
                                 "without bound: the sections do not determine the ellipsoid ("),
              std::string::npos)
        << r.errorOutput;
    const nlohmann::json doc = nlohmann::json::parse(dir.readFile("all.json"));
    const nlohmann::json& runaway = doc["dataSets"][2];
    EXPECT_EQ(runaway["status"], "notConverged");
    EXPECT_TRUE(runaway["axes"].is_null() && runaway["shape"].is_null());
    EXPECT_EQ(runaway["fit"]["method"], "maximumLikelihood");
    EXPECT_FALSE(runaway["legacy"].is_null());
    ASSERT_EQ(strain({"fit", "--method", "legacy", "--format", "json", "-o", "legacy.json", "three.csv",
                      "unstated.csv", "hyperboloid.csv"})
                  .exitStatus,
              1);
    testsupport::RunOptions validator;
    validator.arguments = {SCHEMA_DIR "/validate.py", SCHEMA_DIR "/sectional-strain-1.schema.json", "all.json",
                           "legacy.json"};
    const testsupport::RunResult validation = testsupport::runProgram("/usr/bin/python3", dir, "", validator);
    EXPECT_EQ(validation.exitStatus, 0) << validation.console << validation.errorOutput;
}

TEST_F(LikelihoodRun, RefusedValuesExit2NamingTheOption) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;  // the first line of standard error
    };
    const Case cases[] = {
        {{"--method", "least-squares"}, "strain: --method: "},
        {{"--default-errors", "ratio=0"}, "strain: --default-errors: 'ratio=0' is not ratio=FRACTION or rake=DEGREES "
                                          "with a value above 0"},
        {{"--default-errors", "rake=-5"}, "strain: --default-errors: 'rake=-5' is not "},
        {{"--default-errors", "ratio=0.05,strike=3"}, "strain: --default-errors: 'strike=3' is not "},
        {{"--default-errors", "ratio"}, "strain: --default-errors: 'ratio' is not "},
        {{"--default-errors", "rake=5x"}, "strain: --default-errors: 'rake=5x' is not "},
        {{"--default-errors", "rake=nan"}, "strain: --default-errors: 'rake=nan' is not "},
        {{"--default-errors", ""}, "strain: --default-errors: "},
    };
    for (const Case& c : cases) {
        for (const char* command : {"fit", "plot", "check"}) {
            std::vector<std::string> args = {command};
            if (std::string(command) == "plot") args.push_back("flinn");
            args.insert(args.end(), c.arguments.begin(), c.arguments.end());
            args.push_back("noisy.sfd");
            const testsupport::RunResult r = strain(args);
            EXPECT_EQ(r.exitStatus, 2) << command << " " << c.arguments.back();
            EXPECT_EQ(r.console, "");
            EXPECT_EQ(r.errorOutput.rfind(c.message, 0), 0U) << r.errorOutput;
        }
    }
    // check reads without fitting: the options taken change nothing.
    const std::string read = "noisy.sfd: 3 data sets, 24 sections, no problems\n";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--method", "legacy"}, {"--method", "Maximum-Likelihood"},
          {"--default-errors", "ratio=0.1,rake=8"}}) {
        std::vector<std::string> args = {"check"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("noisy.sfd");
        const testsupport::RunResult r = strain(args);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.console, read);
        EXPECT_EQ(r.errorOutput, "");
    }
}

}  // namespace
}  // namespace strain
