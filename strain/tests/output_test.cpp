// The report formats on results made for the purpose: angles as printed,
// the fields of every status, warnings, the errors of each method in each
// format, and text from names and labels whatever its bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"
#include "strain/output/text.hpp"
#include "strain/tests/example_file.hpp"

namespace strain {
namespace {

InputDataSet exampleDataSet(int k) {
    const ReadResult r = readSectionalData("data_for.sfd", fixtures::exampleFile());
    return r.dataSets.at(static_cast<std::size_t>(k - 1));
}

// The line of `report` that begins with `start` (after its indent).
std::string lineStarting(const std::string& report, const std::string& start) {
    const std::size_t at = report.find("\n  " + start);
    if (at == std::string::npos) return {};
    return report.substr(at + 1, report.find('\n', at + 1) - at - 1);
}

TEST(TextReport, AnglesThatRoundToAFullTurnArePrintedAsZero) {
    struct Case {
        const char* what;
        std::function<void(DataSetResult&)> set;
        const char* line;      // the line's start
        const char* expected;  // text it must hold
    };
    const Case cases[] = {
        {"trend rounding up to 360", [](DataSetResult& r) { r.axes[0].line.trend = 359.96; }, "X ",
         "  X      1.6510     0.0    15.8"},
        {"trend below 359.95 stays", [](DataSetResult& r) { r.axes[0].line.trend = 359.94; }, "X ",
         "  X      1.6510   359.9    15.8"},
        {"strike rounding up to 360", [](DataSetResult& r) { r.principalPlane.strike = 359.97; }, "principal",
         "strike 0.0,"},
        {"dip direction rounding up to 360", [](DataSetResult& r) { r.principalPlane.dipDirection = 359.99; },
         "principal", "dip direction 0.0,"},
        {"rake rounding up to 180", [](DataSetResult& r) { r.rake = 179.96; }, "principal", "rake of X 0.0"},
        {"rake below 179.95 stays", [](DataSetResult& r) { r.rake = 179.94; }, "principal", "rake of X 179.9"},
        {"predicted rake rounding up to 180", [](DataSetResult& r) { r.misfit[0].predictedRake = 179.98; },
         "      1", "   110.5        0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataSetResult r = analyseDataSet(exampleDataSet(1));
        ASSERT_EQ(r.status, Status::analysed);
        c.set(r);
        const std::string line = lineStarting(textReport(r), c.line);
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace strain
