// Whole runs of sectfit: the console bytes, the report bytes and the exit
// status, for the dialogue, the data sets and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/example_data.hpp"
#include "sectfit/tests/expected_output.hpp"
#include "testsupport/transcript.hpp"

namespace sectfit {
namespace {

using core::example::Section;
using testsupport::showBytes;
using testsupport::withCrLf;

const core::example::EllipsoidByStrike& known = core::example::exampleEllipsoid;

class SectfitRun : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;

    testsupport::RunResult run(std::string_view input, const testsupport::RunOptions& options = {}) {
        return testsupport::runProgram(SECTFIT_EXE, dir, input, options);
    }
    [[nodiscard]] std::string report() const { return dir.readFile("rslt.sfd"); }

    // The result block of data set k of the report, when its sections were
    // cut exactly from the known ellipsoid: derived from the ellipsoid, with
    // the axis signs that the report shows.
    [[nodiscard]] static std::string knownBlock(std::string_view reportText, int k, int sectionCount) {
        const std::string shown = expected::resultBlockOf(reportText, k, sectionCount);
        return expected::resultBlock(expected::knownResult(known, expected::signsShown(known, shown)));
    }
};

// Compares line by line first, for a readable message, then byte for byte.
#define EXPECT_TEXT(actual, wanted)                                                   \
    do {                                                                              \
        EXPECT_EQ(expected::lines(actual), expected::lines(wanted));                  \
        EXPECT_EQ(actual, wanted) << "actual: " << showBytes(actual);                 \
    } while (false)

// Report comparison: exact, but for one unit of the last printed decimal of
// the numbers of result blocks derived from the known ellipsoid.
#define EXPECT_REPORT(actual, wanted) EXPECT_EQ(expected::reportDifferences(actual, wanted), "")

// --- one whole run, as the user and the report file see it -----------------

// The example's first data set, answered N. The numbers are those of the
// known ellipsoid (3 : 2 : 1, principal plane striking 30 and dipping 40,
// long axis at rake 25), as EllipsoidByStrike.ExampleFileReportsItsEllipsoid
// derives them. Pasted from a run are only what a derivation leaves open:
// the signs of the axis vectors (here the long axis points up, so the rake
// shows as 180 - 25) and the last decimal of the dip direction line.
TEST_F(SectfitRun, OneDataSetWholeTranscript) {
    dir.writeFile("data_for.sfd", core::example::dataFile({core::example::exactDataSet()}));
    const auto result = run("N\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TEXT(result.console, std::string(R"( Analysis of Triaxial Ellipsoids

 Do you wish to have the errors in the data 
 used to calculate the error in the final model
 parameters (Y/N).     
(Note: if you answer N the results are given 
at LEAST 4 times faster)     
  The data file contains             1 sets of data
 Analysis of data set             1 begins
Stop - Program terminated.
)"));
    std::string wanted = R"( 
   DATA SET Number             1

  side    Dip      direction     e Ratio      error      Rake          error
   1   30.000000   40.000000    2.197918     .000000  110.478222     .000000
   2   70.000000  200.000000    1.939488     .000000   41.484309     .000000
   3   55.000000  310.000000    2.848029     .000000  173.371380     .000000
   4   80.000000  120.000000    2.040788     .000000    5.629520     .000000
   5   15.000000  255.000000    2.069310     .000000   40.064769     .000000


  axis  length     +error    -error                   direction cosines
                                         east     north   vertical
    1   3.00000    .00000    .00000   -.73352   -.62301    .27165
    2   2.00000    .00000    .00000   -.38995    .71313    .58256
    3   1.00000    .00000    .00000    .55667   -.32139    .76604
 
                                               Error Range (+,-)
 Strike (principle plane) =   30.0000 degrees (    .0000 ,     .0000  )
 or Dip Direction   -59.99999 degrees

 Dip (principle plane) =      40.0000 degrees (    .0000 ,     .0000  )

 Rake (long axis) =          155.0000 degrees (    .0000 ,     .0000  )
)";
    EXPECT_TEXT(report(), withCrLf(wanted));
}

// --- data sets ---------------------------------------------------------------

TEST_F(SectfitRun, SeveralDataSetsAreReportedInFileOrder) {
    const std::vector<Section> first = core::example::exactDataSet();
    const std::vector<Section> second = core::example::manyPlanesDataSet(4);
    const std::vector<Section> third = core::example::manyPlanesDataSet(3);
    dir.writeFile("data_for.sfd", core::example::dataFile({first, second, third}));
    const auto result = run("n\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TEXT(result.console, expected::opening() + expected::setCountLine(3) + expected::beginsLine(1) +
                                    expected::beginsLine(2) + expected::beginsLine(3) + std::string(expected::stop));
    const std::string r = report();
    EXPECT_REPORT(r, expected::dataSetReport(1, first, knownBlock(r, 1, 5)) +
                       expected::dataSetReport(2, second, knownBlock(r, 2, 4)) +
                       expected::dataSetReport(3, third, knownBlock(r, 3, 3)));
}

TEST_F(SectfitRun, SetCountZeroLeavesTheReportEmpty) {
    dir.writeFile("data_for.sfd", "  0\r\n");
    const auto result = run("N\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TEXT(result.console, expected::opening() + expected::setCountLine(0) + std::string(expected::stop));
    ASSERT_TRUE(dir.exists("rslt.sfd"));
    EXPECT_EQ(report(), "");
}

TEST_F(SectfitRun, TwentySectionsFillTheArrays) {
    const std::vector<Section> sections = core::example::manyPlanesDataSet(20);
    dir.writeFile("data_for.sfd", core::example::dataFile({sections}));
    const auto result = run("N\n");
    EXPECT_EQ(result.exitStatus, 0);
    const std::string r = report();
    EXPECT_REPORT(r, expected::dataSetReport(1, sections, knownBlock(r, 1, 20)));
}

TEST_F(SectfitRun, TwentyOneSectionsStopAfterTheHeadingOfTheirDataSet) {
    const std::vector<Section> first = core::example::exactDataSet();
    dir.writeFile("data_for.sfd", core::example::dataFile({first, core::example::manyPlanesDataSet(21), first}));
    const auto result = run("N\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TEXT(result.console, expected::opening() + expected::setCountLine(3) + expected::beginsLine(1) +
                                    expected::beginsLine(2) +
                                    " WARNING: Number of data elements exceeds limit\n"
                                    "          Recompile after changing arrays bounds\n" +
                                    std::string(expected::stop));
    const std::string r = report();
    EXPECT_REPORT(r, expected::dataSetReport(1, first, knownBlock(r, 1, 5)) + expected::heading(2));
}

// A section of axial ratio 0 has no short axis to scale the others by: its
// data set is echoed and warned about, and the run goes on.
TEST_F(SectfitRun, ZeroAxialRatioSkipsTheFitOfItsDataSet) {
    std::vector<Section> flawed = core::example::exactDataSet();
    flawed[2].eRatio = 0.0;
    flawed[3].eRatio = 0.0;
    const std::vector<Section> good = core::example::exactDataSet();
    dir.writeFile("data_for.sfd", core::example::dataFile({flawed, good}));
    const auto result = run("Y\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TEXT(result.console, expected::opening() + expected::setCountLine(2) + expected::beginsLine(1) +
                                    " WARNING: zero axial ratio in section             3\n" +
                                    expected::beginsLine(2) + std::string(expected::stop));
    const std::string r = report();
    EXPECT_REPORT(r, expected::heading(1) + expected::echoes(flawed) +
                       "  WARNING: zero axial ratio in section             3\r\n" +
                       expected::dataSetReport(2, good, knownBlock(r, 2, 5)));
}

// Each of the ten error values goes to its own place: axes 1 and 2 take
// theirs in the +error and -error columns, strike, dip and rake theirs in
// the parentheses of their lines. The measured data set gives ten different
// values, so an error value printed in another quantity's place, or a +error
// and -error exchanged, changes this block. The numbers are those of the
// reference in core/tests/reference for this data set
// (exampleMeasuredDataSet of the goldens), printed to the report's decimals.
TEST_F(SectfitRun, EachErrorRangeIsPrintedInItsOwnPlace) {
    dir.writeFile("data_for.sfd", core::example::dataFile({core::example::measuredDataSet()}));
    const auto result = run("Y\n");
    EXPECT_EQ(result.exitStatus, 0);
    const std::string wanted = R"(

  axis  length     +error    -error                   direction cosines
                                         east     north   vertical
    1   3.06076    .09059   -.44151   -.78993   -.53335    .30257
    2   2.01234    .13089   -.11009   -.29266    .76152    .57830
    3   1.00000    .00000    .00000    .53885   -.36827    .75764
 
                                               Error Range (+,-)
 Strike (principle plane) =   34.3501 degrees (   8.7253 ,   -9.3283  )
 or Dip Direction   -55.64992 degrees

 Dip (principle plane) =      40.7434 degrees (   4.1353 ,   -4.0420  )

 Rake (long axis) =          152.3816 degrees (  12.7420 ,  -17.3005  )
)";
    EXPECT_TEXT(expected::resultBlockOf(report(), 1, 6), withCrLf(wanted));
}

// --- the question ------------------------------------------------------------

// Only the first character of the answer counts; anything but N, Y, n, y
// asks again. With errors wanted the ranges of data with errors are not 0.
TEST_F(SectfitRun, AnswersToTheQuestion) {
    const std::vector<Section> measured = core::example::measuredDataSet();
    const std::string data = core::example::dataFile({measured});
    const struct {
        const char* input;
        int timesAsked;
        bool errorsWanted;
    } cases[] = {
        {"N\n", 1, false}, {"n\n", 1, false},    {"no\n", 1, false},  {"Y\n", 1, true},
        {"y\n", 1, true},  {"yes\n", 1, true},   {"x\nN\n", 2, false}, {"\nY\n", 2, true},
        {" y\nq\nYES\n", 3, true},
    };
    std::string withErrors;
    std::string withoutErrors;
    for (const auto& c : cases) {
        SCOPED_TRACE(showBytes(c.input));
        testsupport::ScratchDir scratch;
        scratch.writeFile("data_for.sfd", data);
        const auto result = testsupport::runProgram(SECTFIT_EXE, scratch, c.input);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.console, expected::opening(c.timesAsked) + expected::setCountLine(1) +
                                      expected::beginsLine(1) + std::string(expected::stop));
        std::string& same = c.errorsWanted ? withErrors : withoutErrors;
        const std::string r = scratch.readFile("rslt.sfd");
        if (same.empty()) same = r;
        EXPECT_EQ(r, same) << "every answer of the same meaning gives the same report";
    }
    // Without errors every range is 0; with them the ranges differ from 0 and
    // nothing else changes.
    const std::vector<std::string> plain = expected::lines(withoutErrors);
    const std::vector<std::string> ranged = expected::lines(withErrors);
    ASSERT_EQ(plain.size(), measured.size() + 19);
    ASSERT_EQ(ranged.size(), plain.size());
    const std::size_t block = 4 + measured.size();  // first line of the result block
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::string& p = plain[i];
        const std::string& q = ranged[i];
        if (i == block + 4 || i == block + 5) {  // axes 1 and 2: +error, -error
            EXPECT_EQ(p.substr(15, 20), "    .00000    .00000") << p;
            EXPECT_NE(q.substr(15, 20), p.substr(15, 20)) << q;
            EXPECT_GE(std::stod(q.substr(15, 10)), 0.0) << "+error of " << q;
            EXPECT_LE(std::stod(q.substr(25, 10)), 0.0) << "-error of " << q;
            EXPECT_EQ(q.substr(0, 15) + q.substr(35), p.substr(0, 15) + p.substr(35));
        } else if (i == block + 9 || i == block + 12 || i == block + 14) {  // strike, dip, rake
            EXPECT_EQ(p.substr(47, 21), "    .0000 ,     .0000") << p;
            EXPECT_NE(q.substr(47, 21), p.substr(47, 21)) << q;
            EXPECT_GE(std::stod(q.substr(47, 9)), 0.0) << "+error of " << q;
            EXPECT_LE(std::stod(q.substr(59, 9)), 0.0) << "-error of " << q;
            EXPECT_EQ(q.substr(0, 47) + q.substr(68), p.substr(0, 47) + p.substr(68));
        } else {
            EXPECT_EQ(q, p) << "line " << i + 1;
        }
    }
}

TEST_F(SectfitRun, EndOfInputAtTheQuestionIsAFailure) {
    dir.writeFile("data_for.sfd", core::example::dataFile({core::example::exactDataSet()}));
    const auto result = run("x\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TEXT(result.console, expected::opening(2) + expected::failure("Operation", "USER", 1298, 3));
    EXPECT_FALSE(dir.exists("rslt.sfd"));
}

// --- the data file -----------------------------------------------------------

TEST_F(SectfitRun, MissingDataFileKeepsAnEarlierReport) {
    dir.writeFile("rslt.sfd", "an earlier report\r\n");
    const auto result = run("N\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TEXT(result.console, expected::opening() + expected::failure("File not found", "data_for.sfd", 1032, 10));
    EXPECT_EQ(report(), "an earlier report\r\n");
}

// A data file that ends early or holds a field that is not a number ends the
// run; the report keeps every line written before.
TEST_F(SectfitRun, ShortOrMalformedDataFile) {
    const std::vector<Section> sections = core::example::exactDataSet();
    const std::string count = "  1\r\n  5\r\n";
    std::string records;
    for (int i = 0; i < 3; ++i) records += core::example::sectionRecord(sections[static_cast<std::size_t>(i)]) + "\r\n";
    std::vector<Section> firstThree(sections.begin(), sections.begin() + 3);
    const std::string heading = expected::heading(1);
    const std::string echoed = heading + expected::echoes(firstThree);
    const std::string starred = std::string(12, '*') + core::example::sectionRecord(sections[3]).substr(12) + "\r\n";

    const struct {
        const char* what;
        std::string data;
        std::string consoleAfterCount;  // from the set count line on
        std::string report;
        std::string failure;
    } cases[] = {
        {"empty file", "", "", "", expected::failure("Operation", "data_for.sfd", 1298, 3)},
        {"no section count", "  1\r\n", expected::setCountLine(1) + expected::beginsLine(1), heading,
         expected::failure("Operation", "data_for.sfd", 1298, 3)},
        {"three of five sections", count + records, expected::setCountLine(1) + expected::beginsLine(1), echoed,
         expected::failure("Operation", "data_for.sfd", 1298, 3)},
        {"asterisks in a value", count + records + starred, expected::setCountLine(1) + expected::beginsLine(1),
         echoed, expected::failure("Data format", "data_for.sfd", 1236, 14)},
        {"letters in the set count", "  x\r\n", "", "", expected::failure("Data format", "data_for.sfd", 1274, 14)},
        {"letters in a section count", "  1\r\n1o\r\n", expected::setCountLine(1) + expected::beginsLine(1), heading,
         expected::failure("Data format", "data_for.sfd", 1274, 14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchDir scratch;
        scratch.writeFile("data_for.sfd", c.data);
        const auto result = testsupport::runProgram(SECTFIT_EXE, scratch, "N\n");
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.console, expected::opening() + c.consoleAfterCount + c.failure) << showBytes(result.console);
        EXPECT_EQ(scratch.readFile("rslt.sfd"), c.report);
    }
}

// A hand-made data file with the values separated by commas reads as the
// one in fixed columns; the echo shows them in their columns.
TEST_F(SectfitRun, CommaSeparatedValuesReadAsColumns) {
    const std::vector<Section> sections = core::example::exactDataSet();
    std::string data = "1\r\n5,\r\n";
    for (const Section& s : sections) {
        data += std::to_string(s.dip) + "," + std::to_string(s.dipDirection) + "," + std::to_string(s.eRatio) +
                ",0.,"  + std::to_string(s.rake) + ",0.\r\n";
    }
    dir.writeFile("data_for.sfd", data);
    const auto result = run("N\n");
    EXPECT_EQ(result.exitStatus, 0);
    const std::string r = report();
    EXPECT_REPORT(r, expected::dataSetReport(1, sections, knownBlock(r, 1, 5)));
}

TEST_F(SectfitRun, HelpTouchesNoFile) {
    testsupport::RunOptions options;
    options.arguments = {"--help"};
    const auto result = run("", options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.console.rfind("Usage: sectfit\n", 0), 0u) << result.console;
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace sectfit
