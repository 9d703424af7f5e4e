// Comparison of strain's CSV and JSON with the expectations of the Python
// reference (strain/tests/expected/, written by
// strain/tests/reference/fit_reference.py): cell for cell and key for key,
// the numbers to 1e-9, as numpy's eigenvectors need not agree with
// strain's in the last bits.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace strain::fixtures {

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline bool close(double actual, double expected) {
    return std::fabs(actual - expected) <= 1e-9 * std::fabs(expected) + 1e-12;
}

inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator && separator != '\n') parts.emplace_back();
    return parts;
}

inline std::optional<double> numberIn(const std::string& cell) {
    if (cell.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
        const double v = std::stod(cell, &used);
        if (used == cell.size()) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Row for row and cell for cell (no quoted cells), numbers close, the rest
// equal.
inline void expectSameCsv(const std::string& actualText, const std::string& expectedText) {
    const std::vector<std::string> actual = split(actualText, '\n');
    const std::vector<std::string> expected = split(expectedText, '\n');
    ASSERT_EQ(actual.size(), expected.size()) << actualText;
    ASSERT_FALSE(expected.empty());
    const std::vector<std::string> header = split(expected.front(), ',');
    for (std::size_t row = 0; row < expected.size(); ++row) {
        const std::vector<std::string> a = split(actual[row], ',');
        const std::vector<std::string> e = split(expected[row], ',');
        ASSERT_EQ(a.size(), e.size()) << "row " << row << ": " << actual[row];
        for (std::size_t c = 0; c < e.size(); ++c) {
            const std::string column = c < header.size() ? header[c] : std::to_string(c);
            const std::optional<double> wanted = numberIn(e[c]);
            const std::optional<double> got = numberIn(a[c]);
            if (wanted && got) {
                EXPECT_PRED2(close, *got, *wanted) << "row " << row << ", column " << column;
            } else {
                EXPECT_EQ(a[c], e[c]) << "row " << row << ", column " << column;
            }
        }
    }
}

// Every key in the same order, every value of the same kind, every number
// close; `where` names the place for a failure.
inline void expectSameJson(const nlohmann::ordered_json& actual, const nlohmann::ordered_json& expected,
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

// The reference's text report of data set `k` (from 1) of the example, as
// strain prints it for the same data read as `file`.
inline std::string referenceText(const std::string& file, std::size_t k) {
    const std::string all = readText(EXPECTED_DIR "/data_for.txt");
    std::size_t begin = 0;
    for (std::size_t i = 1; i < k; ++i) begin = all.find("\n\n", begin) + 2;
    std::string block = all.substr(begin, all.find("\n\n", begin) + 2 - begin);
    const std::string name = "examples/data_for.sfd";
    block.replace(block.find(name), name.size(), file);
    return block;
}

// The reference's CSV header row, and its row of data set `k` (from 1) of
// the example with the given file and set cells; each with its line end.
inline std::string referenceCsvHeader() {
    return split(readText(EXPECTED_DIR "/data_for.csv"), '\n').front() + "\n";
}
inline std::string referenceCsvRow(const std::string& file, const std::string& set, std::size_t k) {
    const std::string row = split(readText(EXPECTED_DIR "/data_for.csv"), '\n').at(k);
    const std::size_t afterSet = row.find(',', row.find(',') + 1);
    return file + "," + set + row.substr(afterSet) + "\n";
}

}  // namespace strain::fixtures
