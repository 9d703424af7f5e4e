// The numbers of the report, derived from the ellipsoid the data were cut
// from rather than taken from an earlier run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <fstream>
#include <sstream>
#include <string>

#include "sectfit/tests/example_data.hpp"
#include "sectfit/tests/expected_output.hpp"
#include "testsupport/transcript.hpp"

namespace sectfit {
namespace {

using example::KnownEllipsoid;
using example::Section;
using testsupport::showBytes;

std::string readExampleFile() {
    std::ifstream in(std::string(EXAMPLES_DIR) + "/data_for.sfd", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs sectfit on the data with the answer N and returns its report.
std::string reportOf(const std::string& data) {
    testsupport::ScratchDir dir;
    dir.writeFile("data_for.sfd", data);
    const auto result = testsupport::runProgram(SECTFIT_EXE, dir, "N\n");
    EXPECT_EQ(result.exitStatus, 0) << showBytes(result.console);
    return dir.exists("rslt.sfd") ? dir.readFile("rslt.sfd") : std::string();
}

double field(const std::string& line, std::size_t begin, std::size_t width) {
    return std::stod(line.substr(begin, width));
}

// The difference of two axial directions, in degrees, reduced to [0, 90].
double axialDifference(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 180.0);
    return std::min(d, 180.0 - d);
}

// Sections cut exactly from the ellipsoid give it back to the printed
// decimals, whatever their number and orientation; the data set in which
// the measurements are off by amounts within their errors gives it back
// within a few degrees and a few percent.
TEST(KnownEllipsoid, ExampleFileReportsItsEllipsoid) {
    const KnownEllipsoid& e = example::exampleEllipsoid;
    const std::string report = reportOf(readExampleFile());
    const std::vector<Section> exact = example::exactDataSet();
    const std::string shown = expected::resultBlockOf(report, 1, static_cast<int>(exact.size()));
    EXPECT_EQ(expected::lines(shown),
              expected::lines(expected::resultBlock(expected::knownResult(e, expected::signsShown(e, shown)))));

    const std::vector<std::string> measured =
        expected::lines(expected::resultBlockOf(report, 2, static_cast<int>(example::measuredDataSet().size())));
    ASSERT_EQ(measured.size(), 15u) << showBytes(report);
    EXPECT_NEAR(field(measured[4], 5, 10), 3.0, 0.15) << measured[4];
    EXPECT_NEAR(field(measured[5], 5, 10), 2.0, 0.1) << measured[5];
    const example::AxisVectors axes = example::axisVectors(e);
    const std::array<const example::Vector*, 3> vectors{&axes.longAxis, &axes.midAxis, &axes.pole};
    for (std::size_t k = 0; k < 3; ++k) {
        double along = 0.0;
        for (std::size_t c = 0; c < 3; ++c) along += field(measured[4 + k], 35 + 10 * c, 10) * (*vectors[k])[c];
        EXPECT_GT(std::fabs(along), std::cos(5.0 * std::numbers::pi / 180.0)) << "axis " << k + 1 << ": " << measured[4 + k];
    }
    EXPECT_LT(axialDifference(field(measured[9], 28, 9), e.strike), 5.0) << measured[9];
}

TEST(KnownEllipsoid, ManyPlanesInAnyNumberGiveItBack) {
    const KnownEllipsoid& e = example::exampleEllipsoid;
    for (const int count : {3, 4, 6, 11, 20}) {
        SCOPED_TRACE(count);
        const std::string report = reportOf(example::dataFile({example::manyPlanesDataSet(count)}));
        const std::string shown = expected::resultBlockOf(report, 1, count);
        EXPECT_EQ(expected::lines(shown),
                  expected::lines(expected::resultBlock(expected::knownResult(e, expected::signsShown(e, shown)))));
    }
}

}  // namespace
}  // namespace sectfit
