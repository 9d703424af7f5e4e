// The numbers of the report, derived from the ellipsoid the data were cut
// from rather than taken from an earlier run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <fstream>
#include <sstream>
#include <string>

#include "core/tests/example_data.hpp"
#include "sectfit/tests/expected_output.hpp"
#include "testsupport/transcript.hpp"

namespace sectfit {
namespace {

using core::example::EllipsoidByStrike;
using core::example::Section;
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
// within a few degrees (here 8) and a few percent.
TEST(KnownEllipsoid, ExampleFileReportsItsEllipsoid) {
    const EllipsoidByStrike& e = core::example::exampleEllipsoid;
    const std::string report = reportOf(readExampleFile());
    const std::vector<Section> exact = core::example::exactDataSet();
    const std::string shown = expected::resultBlockOf(report, 1, static_cast<int>(exact.size()));
    EXPECT_EQ(expected::reportDifferences(
                  shown, expected::resultBlock(expected::knownResult(e, expected::signsShown(e, shown)))),
              "");

    const std::vector<std::string> measured =
        expected::lines(expected::resultBlockOf(report, 2, static_cast<int>(core::example::measuredDataSet().size())));
    ASSERT_EQ(measured.size(), 15u) << showBytes(report);
    EXPECT_NEAR(field(measured[4], 5, 10), 3.0, 0.15) << measured[4];
    EXPECT_NEAR(field(measured[5], 5, 10), 2.0, 0.1) << measured[5];
    const core::example::AxisVectors axes = core::example::axisVectors(e);
    const std::array<const core::example::Vector*, 3> vectors{&axes.longAxis, &axes.midAxis, &axes.pole};
    for (std::size_t k = 0; k < 3; ++k) {
        double along = 0.0;
        for (std::size_t c = 0; c < 3; ++c) along += field(measured[4 + k], 35 + 10 * c, 10) * (*vectors[k])[c];
        EXPECT_GT(std::fabs(along), std::cos(8.0 * std::numbers::pi / 180.0)) << "axis " << k + 1 << ": " << measured[4 + k];
    }
    EXPECT_LT(axialDifference(field(measured[9], 28, 9), e.strike), 5.0) << measured[9];
}

TEST(KnownEllipsoid, ManyPlanesInAnyNumberGiveItBack) {
    const EllipsoidByStrike& e = core::example::exampleEllipsoid;
    for (const int count : {3, 4, 6, 11, 20}) {
        SCOPED_TRACE(count);
        const std::string report = reportOf(core::example::dataFile({core::example::manyPlanesDataSet(count)}));
        const std::string shown = expected::resultBlockOf(report, 1, count);
        EXPECT_EQ(expected::reportDifferences(
                      shown, expected::resultBlock(expected::knownResult(e, expected::signsShown(e, shown)))),
                  "");
    }
}

// The dip direction line shows strike - 90, not strike + 90, and does not
// reduce it into 0..360. Which of the two descriptions of the principal
// plane is shown (pole up, or pole down with strike + 180 and dip 180 - d)
// is the decomposition's choice; the table gives the one it makes.
TEST(KnownEllipsoid, DipDirectionLineIsStrikeMinus90) {
    const struct {
        EllipsoidByStrike ellipsoid;
        const char* strikeLine;
        const char* dipDirectionLine;
    } cases[] = {
        {{3.0, 2.0, 1.0, 45.0, 40.0, 25.0},
         " Strike (principle plane) =   45.0000 degrees (    .0000 ,     .0000  )",
         " or Dip Direction   -45.00000 degrees"},
        {{3.0, 2.0, 1.0, -170.0, 40.0, 25.0},
         " Strike (principle plane) = -170.0000 degrees (    .0000 ,     .0000  )",
         " or Dip Direction  -260.00000 degrees"},
        // Strike 45 with the pole shown downwards: -135, and -225 below it.
        {{3.0, 2.0, 1.0, 45.0, 60.0, 70.0},
         " Strike (principle plane) = -135.0000 degrees (    .0000 ,     .0000  )",
         " or Dip Direction  -225.00000 degrees"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strikeLine);
        std::vector<Section> sections;
        for (const core::example::Plane plane : {core::example::Plane{30, 40}, core::example::Plane{70, 200},
                                           core::example::Plane{55, 310}, core::example::Plane{80, 120}}) {
            sections.push_back(core::example::cutRecord(c.ellipsoid, plane));
        }
        const std::vector<std::string> block =
            expected::lines(expected::resultBlockOf(reportOf(core::example::dataFile({sections})), 1, 4));
        ASSERT_EQ(block.size(), 15u);
        EXPECT_TRUE(expected::sameWithinLastDecimal(block[9], c.strikeLine)) << block[9];
        EXPECT_TRUE(expected::sameWithinLastDecimal(block[10], c.dipDirectionLine)) << block[10];
    }
}

}  // namespace
}  // namespace sectfit
