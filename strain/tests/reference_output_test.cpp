// strain fit's text, CSV and JSON for the example data against what an
// independent reference computes (strain/tests/reference/fit_reference.py,
// from the legacy fit of core/tests/reference/analysis_reference.py and
// strain's conventions worked out afresh with numpy). The text, rounded as
// the report rounds, must agree byte for byte; the CSV and JSON cell for
// cell and key for key, their numbers to 1e-9, as numpy's eigenvectors need
// not agree with strain's in the last bits.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "strain/tests/reference_compare.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

using fixtures::expectSameCsv;
using fixtures::expectSameJson;
using fixtures::readText;

class ReferenceOutput : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;

    void SetUp() override {
        std::filesystem::create_directory(dir.path() / "examples");
        dir.writeFile("examples/data_for.sfd", readText(EXAMPLES_DIR "/data_for.sfd"));
    }

    // The reference computes sectfit's fit: --method legacy.
    std::string fit(const std::vector<std::string>& format) {
        std::vector<std::string> arguments = {"fit", "--method", "legacy"};
        arguments.insert(arguments.end(), format.begin(), format.end());
        arguments.push_back("examples/data_for.sfd");
        testsupport::RunOptions options;
        options.arguments = arguments;
        const testsupport::RunResult r = testsupport::runProgram(STRAIN_EXE, dir, "", options);
        EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
        EXPECT_EQ(r.errorOutput, "");
        return r.console;
    }
};

TEST_F(ReferenceOutput, TextIsTheReferencesByteForByte) {
    EXPECT_EQ(fit({}), readText(EXPECTED_DIR "/data_for.txt"));
}

TEST_F(ReferenceOutput, CsvHasTheReferencesColumnsAndValues) {
    expectSameCsv(fit({"--format", "csv"}), readText(EXPECTED_DIR "/data_for.csv"));
}

TEST_F(ReferenceOutput, JsonHasTheReferencesKeysAndValues) {
    expectSameJson(nlohmann::ordered_json::parse(fit({"--format", "json"})),
                   nlohmann::ordered_json::parse(readText(EXPECTED_DIR "/data_for.json")), "document");
}

}  // namespace
}  // namespace strain
