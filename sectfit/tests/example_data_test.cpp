// The example data file and the section cutter behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>

#include "core/tests/example_data.hpp"
#include "testsupport/transcript.hpp"

namespace core::example {
namespace {

TEST(ExampleData, CommittedFileIsWhatTheGeneratorWrites) {
    std::ifstream in(std::string(EXAMPLES_DIR) + "/data_for.sfd", std::ios::binary);
    ASSERT_TRUE(in) << "examples/data_for.sfd is missing; write it with make_example_data";
    std::ostringstream committed;
    committed << in.rdbuf();
    EXPECT_EQ(committed.str(), exampleDataFile())
        << "regenerate with: make_example_data > examples/data_for.sfd\n"
        << testsupport::showBytes(committed.str());
}

// The plane whose upward normal is the axis (or its reverse).
Plane planeNormalTo(Vector n) {
    if (n[2] < 0.0) n = {-n[0], -n[1], -n[2]};
    constexpr double degrees = 180.0 / std::numbers::pi;
    return {std::acos(n[2]) * degrees, std::atan2(n[0], n[1]) * degrees};
}

// The cutter is checked against sections whose ellipse follows from the
// ellipsoid without computation: its three principal planes.
TEST(SectionCutter, PrincipalPlanesShowTheAxisRatios) {
    const EllipsoidByStrike e = exampleEllipsoid;  // 3 : 2 : 1; plane 30/40 towards 120; rake 25
    const AxisVectors axes = axisVectors(e);
    const struct {
        const char* what;
        Plane plane;
        double ratio;
        std::optional<double> rake;
    } cases[] = {
        {"principal plane (long and intermediate axis)", {40.0, 120.0}, 1.5, 25.0},
        {"plane of the intermediate axis and the pole", planeNormalTo(axes.longAxis), 2.0, std::nullopt},
        {"plane of the long axis and the pole", planeNormalTo(axes.midAxis), 3.0, std::nullopt},
    };
    for (const auto& c : cases) {
        const Section s = exactSection(e, c.plane);
        EXPECT_NEAR(s.eRatio, c.ratio, 1e-12) << c.what;
        if (c.rake) {
            EXPECT_NEAR(s.rake, *c.rake, 1e-9) << c.what;
        }
    }
}

TEST(ExampleData, RecordsHaveTheFileLayout) {
    const std::string file = exampleDataFile();
    // Set count, then 5 + 1 and 6 + 1 records: count records of 3 characters,
    // section records of 72, each ended by CR LF.
    std::istringstream in(file);
    std::string line;
    std::vector<std::size_t> lengths;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        lengths.push_back(line.size() - 1);
    }
    const std::vector<std::size_t> expected{3, 3, 72, 72, 72, 72, 72, 3, 72, 72, 72, 72, 72, 72};
    EXPECT_EQ(lengths, expected);
    EXPECT_EQ(file.substr(0, 10), "  2\r\n  5\r\n");
}

}  // namespace
}  // namespace core::example
