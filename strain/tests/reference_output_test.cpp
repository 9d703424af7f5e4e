// strain fit's text, CSV and JSON for the example data against what an
// independent reference computes (strain/tests/reference/fit_reference.py,
// from the legacy fit of core/tests/reference/analysis_reference.py and
// strain's conventions worked out afresh with numpy). The text, rounded as
// the report rounds, must agree byte for byte; the CSV and JSON cell for
// cell and key for key, their numbers to 1e-9, as numpy's eigenvectors need
// not agree with strain's in the last bits.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/transcript.hpp"

namespace strain {
namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool close(double actual, double expected) {
    return std::fabs(actual - expected) <= 1e-9 * std::fabs(expected) + 1e-12;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

std::optional<double> numberIn(const std::string& cell) {
    if (cell.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
        const double v = std::stod(cell, &used);
        if (used == cell.size()) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Every key in the same order, every value of the same kind, every number
// close; `where` names the place for a failure.
void expectSameJson(const nlohmann::ordered_json& actual, const nlohmann::ordered_json& expected,
                    const std::string& where) {
    if (expected.is_number()) {
        ASSERT_TRUE(actual.is_number()) << where << ": " << actual.dump();
        EXPECT_PRED2(close, actual.get<double>(), expected.get<double>()) << where;
        return;
    }
    ASSERT_EQ(actual.type(), expected.type()) << where << ": " << actual.dump() << " for " << expected.dump();
    if (expected.is_object()) {
        std::vector<std::string> actualKeys;
        std::vector<std::string> expectedKeys;
        for (const auto& [key, value] : actual.items()) actualKeys.push_back(key);
        for (const auto& [key, value] : expected.items()) expectedKeys.push_back(key);
        ASSERT_EQ(actualKeys, expectedKeys) << where;
        for (const std::string& key : expectedKeys) expectSameJson(actual[key], expected[key], where + "." + key);
    } else if (expected.is_array()) {
        ASSERT_EQ(actual.size(), expected.size()) << where;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            expectSameJson(actual[i], expected[i], where + "[" + std::to_string(i) + "]");
        }
    } else {
        EXPECT_EQ(actual, expected) << where;
    }
}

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
    const std::vector<std::string> actual = split(fit({"--format", "csv"}), '\n');
    const std::vector<std::string> expected = split(readText(EXPECTED_DIR "/data_for.csv"), '\n');
    ASSERT_EQ(actual.size(), expected.size());
    ASSERT_EQ(actual.front(), expected.front());  // the header
    const std::vector<std::string> header = split(expected.front(), ',');
    for (std::size_t row = 1; row < expected.size(); ++row) {
        const std::vector<std::string> a = split(actual[row], ',');
        const std::vector<std::string> e = split(expected[row], ',');
        ASSERT_EQ(a.size(), e.size()) << "row " << row;
        for (std::size_t c = 0; c < e.size(); ++c) {
            const std::optional<double> wanted = numberIn(e[c]);
            const std::optional<double> got = numberIn(a[c]);
            if (wanted && got) {
                EXPECT_PRED2(close, *got, *wanted) << "row " << row << ", column " << header[c];
            } else {
                EXPECT_EQ(a[c], e[c]) << "row " << row << ", column " << header[c];
            }
        }
    }
}

TEST_F(ReferenceOutput, JsonHasTheReferencesKeysAndValues) {
    expectSameJson(nlohmann::ordered_json::parse(fit({"--format", "json"})),
                   nlohmann::ordered_json::parse(readText(EXPECTED_DIR "/data_for.json")), "document");
}

}  // namespace
}  // namespace strain
