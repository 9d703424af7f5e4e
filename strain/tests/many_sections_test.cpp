// Data sets of more sections than sectfit takes, in whole runs: 25, 100
// and 999 sections (as many as the data file's count holds) and 1500 in
// CSV, which has no limit. strain check reads them, strain fit finds the
// ellipsoid they were cut from (the values worked out by formula), the
// trials run where their cost allows (4 N^2 trials), Monte Carlo at every
// size, and the stereonet draws every section.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "testsupport/transcript.hpp"

namespace strain {
namespace {

// The data files are cut once for the whole suite and shared. The tests only read them and take
// their output from the console, so they can run in any order or singly. A test that wrote to one
// of these files would change the input of the others.
class ManySectionRuns : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The directory has to exist before the first call of strain, which dereferences dir_ to
        // run the program in it.
        dir_ = new testsupport::ScratchDir;
        for (const int n : {25, 100, 999}) {
            const std::string count = std::to_string(n);
            // Exact, and with 5 % noise in the ratios and 5 degrees in the rakes.
            ASSERT_EQ(strain({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", count,
                              "--seed", "3", "-o", "exact" + count + ".sfd"})
                          .exitStatus,
                      0);
            ASSERT_EQ(strain({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", count,
                              "--seed", "3", "--noise", "ratio=0.05,rake=5", "-o", "noisy" + count + ".sfd"})
                          .exitStatus,
                      0);
        }
        // This size is cut without noise only, so the tests that read noisy files leave it out.
        ASSERT_EQ(strain({"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", "1500",
                          "--seed", "3", "-o", "exact1500.csv"})
                      .exitStatus,
                  0);
    }
    // Resetting the pointer leaves nothing dangling, and a repeated run of the suite starts again
    // from a new directory.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // Static, because SetUpTestSuite calls it before any fixture object exists. The time limit is
    // set for the largest jobs, such as the 4 x 100^2 = 40000 trials at 100 sections.
    static testsupport::RunResult strain(const std::vector<std::string>& arguments) {
        testsupport::RunOptions options;
        options.arguments = arguments;
        options.timeoutSeconds = 120.0;
        return testsupport::runProgram(STRAIN_EXE, *dir_, "", options);
    }

    // Standard error must be empty as well as the exit status 0, so a fit that succeeds with a
    // message there still fails the test. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value; output that is not JSON then throws in parse. The data set is
    // returned by value, since the parsed document ends with this statement.
    static nlohmann::json fitted(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"fit", "--format", "json"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const testsupport::RunResult r = strain(all);
        EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
        EXPECT_EQ(r.errorOutput, "");
        return nlohmann::json::parse(r.console)["dataSets"][0];
    }

    static testsupport::ScratchDir* dir_;
};

testsupport::ScratchDir* ManySectionRuns::dir_ = nullptr;

// Kept as text because the counts are spliced into file names and expected output. Every size here
// has both an exact and a noisy .sfd file.
const std::vector<std::string> sizes = {"25", "100", "999"};

TEST_F(ManySectionRuns, CheckReadsThemAll) {
    for (const std::string& n : sizes) {
        const testsupport::RunResult r = strain({"check", "exact" + n + ".sfd"});
        EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
        EXPECT_EQ(r.console, "exact" + n + ".sfd: 1 data set, " + n + " sections, no problems\n");
    }
    EXPECT_EQ(strain({"check", "exact1500.csv"}).console, "exact1500.csv: 1 data set, 1500 sections, no problems\n");
}

TEST_F(ManySectionRuns, FitFindsTheEllipsoidTheyWereCutFrom) {
    // 3 : 2 : 1 at constant volume: each length over the cube root of 6.
    const double scale = std::cbrt(6.0);
    for (const std::string file : {"exact25.sfd", "exact100.sfd", "exact999.sfd", "exact1500.csv"}) {
        SCOPED_TRACE(file);
        const nlohmann::json set = fitted({file});
        ASSERT_EQ(set["status"], "analysed");
        // The cube root of 6 is 1.81712, so the lengths expected are 1.65096, 1.10064 and 0.55032,
        // whose product is 1.
        EXPECT_NEAR(set["axes"]["X"]["length"].get<double>(), 3.0 / scale, 1e-5);
        EXPECT_NEAR(set["axes"]["Y"]["length"].get<double>(), 2.0 / scale, 1e-5);
        EXPECT_NEAR(set["axes"]["Z"]["length"].get<double>(), 1.0 / scale, 1e-5);
        EXPECT_NEAR(set["principalPlane"]["dipDirection"].get<double>(), 120.0, 1e-4);
        EXPECT_NEAR(set["principalPlane"]["dip"].get<double>(), 40.0, 1e-4);
        EXPECT_NEAR(set["rake"].get<double>(), 65.0, 1e-4);
        // Each section gives a ratio and a rake, and five values are fitted: two for the shape at
        // constant volume and three angles. So 25 sections leave 45 degrees of freedom and 1500
        // leave 2995.
        EXPECT_EQ(set["fit"]["degreesOfFreedom"], 2 * set["sections"].size() - 5);
    }
}

TEST_F(ManySectionRuns, TrialsAt25And100Sections) {
    for (const std::string n : {"25", "100"}) {
        SCOPED_TRACE(n);
        // Exact data: every trial is the fit itself.
        const nlohmann::json exact = fitted({"--errors", "trials", "exact" + n + ".sfd"});
        for (const char* axis : {"X", "Y", "Z"}) EXPECT_LT(exact["errors"]["largestAxisAngle"][axis].get<double>(), 1e-6);
        const nlohmann::json noisy = fitted({"--errors", "trials", "noisy" + n + ".sfd"});
        ASSERT_EQ(noisy["errors"]["method"], "trials");
        for (const char* axis : {"X", "Y", "Z"}) {
            const double angle = noisy["errors"]["largestAxisAngle"][axis].get<double>();
            EXPECT_GT(angle, 0.01) << axis;
            EXPECT_LT(angle, 45.0) << axis;
        }
        // sectfit's ranges, in its frame, and the spreads of the same trials in
        // strain's span the same widths of strike, dip and rake.
        const nlohmann::json& legacy = noisy["legacy"];
        const nlohmann::json& spreads = noisy["errors"];
        // Here plus and minus are both distances from the reported value, so they add up. A range
        // from 10.32 to 40.36 is 30.04 wide whichever value inside it they are measured from,
        // which is why widths can be compared across the two frames.
        const auto width = [](const nlohmann::json& s) { return s["plus"].get<double>() + s["minus"].get<double>(); };
        const double widths[] = {width(spreads["principalPlane"]["strike"]), width(spreads["principalPlane"]["dip"]),
                                 width(spreads["rake"])};
        // Places 2, 3 and 4 of sectfit's arrays hold strike, dip and rake, matched with widths 0,
        // 1 and 2.
        for (std::size_t k = 2; k < 5; ++k) {
            EXPECT_NEAR(widths[k - 2], legacy["errorPlus"][k].get<double>() - legacy["errorMinus"][k].get<double>(), 1e-5)
                << "value " << k;
        }
        // The pair is the low and high end of the range. The reported value comes from the
        // maximum-likelihood fit while the trials vary sectfit's, so its lying strictly inside is
        // a real check.
        const nlohmann::json& k = noisy["errors"]["shapeRanges"]["flinnK"];
        EXPECT_LT(k[0].get<double>(), noisy["shape"]["flinnK"].get<double>());
        EXPECT_GT(k[1].get<double>(), noisy["shape"]["flinnK"].get<double>());
    }
}

TEST_F(ManySectionRuns, MonteCarloAtEverySize) {
    for (const std::string& n : sizes) {
        SCOPED_TRACE(n);
        const nlohmann::json noisy = fitted({"--errors", "monte-carlo", "--samples", "100", "noisy" + n + ".sfd"});
        ASSERT_EQ(noisy["errors"]["method"], "monteCarlo");
        EXPECT_EQ(noisy["errors"]["samples"], 100);
        for (const char* axis : {"X", "Y", "Z"}) {
            const double cone = noisy["errors"]["cones"][axis].get<double>();
            EXPECT_GT(cone, 0.1) << axis;
            EXPECT_LT(cone, 45.0) << axis;
        }
        // Exact data stating no errors, drawn with tiny default errors.
        const nlohmann::json exact = fitted({"--method", "legacy", "--errors", "monte-carlo", "--samples", "20",
                                             "--default-errors", "ratio=1e-9,rake=1e-7", "exact" + n + ".sfd"});
        // With the usual defaults of 5 % and 5 degrees the draws would scatter far beyond this
        // bound. The option refuses 0, hence errors that are tiny but positive.
        for (const char* axis : {"X", "Y", "Z"}) EXPECT_LT(exact["errors"]["cones"][axis].get<double>(), 1e-4) << axis;
    }
}

TEST_F(ManySectionRuns, TheStereonetDrawsEverySection) {
    for (const std::string& n : sizes) {
        SCOPED_TRACE(n);
        const testsupport::RunResult r = strain({"plot", "stereonet", "noisy" + n + ".sfd", "--errors", "monte-carlo",
                                                 "--samples", "50"});
        ASSERT_EQ(r.exitStatus, 0) << r.errorOutput;
        std::size_t planes = 0;
        // The closing quote in the search text keeps out longer class names that begin the same
        // way, and starting one character past each match counts every element once.
        for (std::size_t at = r.console.find("class=\"section-plane\""); at != std::string::npos;
             at = r.console.find("class=\"section-plane\"", at + 1)) {
            ++planes;
        }
        EXPECT_EQ(std::to_string(planes), n);
        EXPECT_NE(r.console.find("; 50 Monte Carlo samples"), std::string::npos);
    }
}

}  // namespace
}  // namespace strain
