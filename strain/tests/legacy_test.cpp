// The legacy values of strain fit against the report of the real sectfit,
// run on the same data file in a scratch directory: every number of every
// result block, digit for digit, error ranges included.
#include <gtest/gtest.h>

#include <fmt/core.h>

#include <span>
#include <string>
#include <vector>

#include "recio/fields.hpp"
#include "core/work_pool.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/estimates/trials.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"
#include "strain/tests/example_file.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

// The string is allocated at its full width first because the formatter writes into the span in
// place, so the span's size sets the column width.
std::string fixedField(int width, int decimals, double value) {
    std::string text(static_cast<std::size_t>(width), ' ');
    recio::formatFixed(std::span<char>(text.data(), text.size()), decimals, value, recio::doubleDigits);
    return text;
}

std::string integerField(int width, long value) {
    std::string text(static_cast<std::size_t>(width), ' ');
    recio::formatInteger(std::span<char>(text.data(), text.size()), value);
    return text;
}

// The lines of a result block that carry numbers, as sectfit writes them,
// from the legacy values.
std::vector<std::string> resultLines(const LegacyValues& v) {
    std::vector<std::string> lines;
    for (std::size_t j = 0; j < 3; ++j) {
        // The error arrays are shared by lengths and angles: slots 0 and 1 belong to the first two
        // lengths, 2 to strike, 3 to dip and 4 to rake. The third axis therefore prints 0.00000
        // twice instead of reading slot 2.
        std::string row = integerField(5, static_cast<long>(j + 1)) + fixedField(10, 5, v.relativeLengths[j]) +
                          fixedField(10, 5, j < 2 ? v.errorPlus[j] : 0.0) +
                          fixedField(10, 5, j < 2 ? v.errorMinus[j] : 0.0);
        for (const double c : v.directionCosines[j]) row += fixedField(10, 5, c);
        lines.push_back(row);
    }
    const auto angleLine = [&v](const char* title, double value, std::size_t k) {
        return fmt::format("{}{} degrees ({} , {}  )", title, fixedField(9, 4, value), fixedField(9, 4, v.errorPlus[k]),
                           fixedField(9, 4, v.errorMinus[k]));
    };
    lines.push_back(angleLine(" Strike (principle plane) = ", v.strike, 2));
    // The difference is not wrapped into 0 to 360: a strike of 30 gives -60.00000. This line has
    // five decimals where the angle lines have four.
    lines.push_back(" or Dip Direction " + fixedField(11, 5, v.strike - 90.0) + " degrees");
    lines.push_back(angleLine(" Dip (principle plane) =    ", v.dip, 3));
    lines.push_back(angleLine(" Rake (long axis) =         ", v.rake, 4));
    return lines;
}

std::string record(const Section& s) {
    std::string text;
    // The order is that of the columns in the data file: six fields of 12 characters, 72 in all
    // before the line end.
    for (const double v : {s.dip, s.dipDirection, s.eRatio, s.ratioError, s.rake, s.rakeError}) {
        text += fixedField(12, 6, v);
    }
    return text + "\r\n";
}

TEST(Legacy, MatchesTheReportOfSectfitDigitForDigit) {
    testsupport::ScratchDir dir;
    std::string file = fixtures::exampleFile();
    // The example's two data sets, then twenty sections in no particular
    // agreement, and four whose best quadric is not an ellipsoid.
    std::vector<Section> many;
    for (int i = 0; i < 20; ++i) {
        // The integer division takes whole turns off the dip direction: i = 19 gives 703 - 360 * 1
        // = 343. Dips run from 5 to 81 and ratios from 1.5 to 2.1.
        many.push_back({5.0 + 4.0 * i, (37.0 * i) - 360.0 * ((37 * i) / 360), 1.5 + 0.1 * (i % 7), 0.1,
                        static_cast<double>((53 * i) % 180), 3.0});
    }
    std::vector<Section> hyperboloid = {
        {30, 40, 5, 0.1, 10, 5}, {70, 200, 1.1, 0.1, 80, 5}, {55, 310, 4, 0.1, 170, 5}, {80, 120, 6, 0.1, 95, 5}};
    // The first three characters hold the number of data sets, which must count the example's two
    // and the two appended below.
    file.replace(0, 3, "  4");
    for (const auto* set : {&many, &hyperboloid}) {
        file += fmt::format("{:3}\r\n", set->size());
        for (const Section& s : *set) file += record(s);
    }
    dir.writeFile("data_for.sfd", file);
    const testsupport::RunResult run = testsupport::runProgram(SECTFIT_EXE, dir, "Y\n");
    ASSERT_EQ(run.exitStatus, 0) << run.console;
    const std::string report = dir.readFile("rslt.sfd");

    const ReadResult read = readSectionalData("data_for.sfd", file);
    ASSERT_EQ(read.dataSets.size(), 4U);
    // Kept across data sets, so that a line in an earlier block cannot stand in for a later one.
    std::size_t position = 0;
    for (const InputDataSet& set : read.dataSets) {
        SCOPED_TRACE(set.set);
        core::WorkPool pool(2);
        const DataSetResult r = withErrors(analyseDataSet(set), TrialsMethod{}, pool);
        ASSERT_NE(r.status, Status::notAnalysed);
        for (const std::string& line : resultLines(r.legacy)) {
            // The line ends on both sides force a match of the whole line.
            const std::size_t found = report.find("\r\n" + line + "\r\n", position);
            ASSERT_NE(found, std::string::npos) << "not in the report after offset " << position << ": " << line;
            // As found is at the leading line end, this stops two characters before the line's own
            // end. The line end after it stays available to open the next match, which adjacent
            // lines need.
            position = found + line.size();
        }
    }
}

}  // namespace
}  // namespace strain
