// Whole runs of ovalcast: the exact console bytes, the exact bytes of the
// report "rslt.elp", and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testsupport/transcript.hpp"

namespace {

using testsupport::rightJustified;
using testsupport::RunResult;
using testsupport::ScratchDir;
using testsupport::showBytes;
using testsupport::withCrLf;

const std::string program = OVALCAST_EXE;
constexpr std::string_view reportFile = "rslt.elp";

// Expected text written as a raw string literal that starts on the line after
// its opening quote: the first line end is dropped.
std::string text(std::string_view lines) {
    if (!lines.empty() && lines.front() == '\n') lines.remove_prefix(1);
    return std::string(lines);
}

// The console up to the first sample prompt: list-directed lines show
// without their leading blank, and each line is complete before the answer.
const std::string dialogueStart = text(R"(
 Which angular measure do you use ?
 Type 1    for alpha, beta and gamma
 Type 2    for dip, strike, and plunge
 How many samples
 Input data array
Long-intermediate-short axes; Dip-Azimuth-Plunge
)");

// " Next sample " and the number as a list-directed integer (13 columns).
std::string prompt(int sample) { return " Next sample " + rightJustified(sample, 13) + "\n"; }

const std::string outputHeading = text(R"(
        Data is complete

     Projection onto the Y-Z Plane
sample    rake     Long axis   Short axis     area
)");

const std::string stopLine = "Stop - Program terminated.\n";

// The report's four title lines: each list-directed record keeps its
// leading blank, and the empty line is that blank alone.
const std::string reportTitle =
    "    Projection of a triaxial ellipsoid\r\n"
    " \r\n"
    "      Projection onto the Y-Z Plane\r\n"
    " sample    rake     Long axis   Short axis     area\r\n";

RunResult run(const ScratchDir& dir, std::string_view input) { return testsupport::runProgram(program, dir, input); }

void expectConsole(const RunResult& result, const std::string& expected) {
    EXPECT_EQ(result.console, expected) << showBytes(result.console);
    EXPECT_EQ(result.errorOutput, "");
}

TEST(OvalcastTranscript, RejectedAndUndefinedSamplesLeaveGapsInTheReport) {
    ScratchDir dir;
    const RunResult result = run(dir,
                                 "1\n"
                                 "5\n"
                                 "2.,2.,2.,0.,0.,0.\n"       // sphere: circle, rake 135
                                 "3.,2.,1.,30.,40.,40.\n"    // gamma beyond alpha
                                 "4.,2.,1.,45.,90.,30.\n"
                                 "3.,2.,1.,90.,90.,90.\n"    // long axis vertical: 3 by 2 at rake 90
                                 "3.,2.,0.,30.,40.,20.\n");  // zero short axis
    EXPECT_EQ(result.exitStatus, 0);
    expectConsole(result, dialogueStart + prompt(1) + prompt(2) + prompt(3) + prompt(4) + prompt(5) + outputHeading +
                              text(R"(
   1  135.000000    2.000000    2.000000    3.141593
Gamma > alpha for sample            2
   3  112.207700    2.449490    1.581139    3.041835
   4   90.000000    3.000000    2.000000    4.712389
Projection undefined for sample            5
)") + stopLine);
    EXPECT_EQ(dir.readFile(reportFile), reportTitle + withCrLf(text(R"(
    1  135.000000    2.000000    2.000000    3.141593
    3  112.207700    2.449490    1.581139    3.041835
    4   90.000000    3.000000    2.000000    4.712389
)")));
}

TEST(OvalcastTranscript, DipStrikePlungeRowsAndValuesWithoutDecimalPoint) {
    ScratchDir dir;
    const RunResult result = run(dir,
                                 "2\n"
                                 "5\n"
                                 "4.,2.,1.,45.,90.,30.\n"               // nearly circular case: rake 135
                                 "3.,2.,1.,30.,40.,30.\n"               // equal angles: negative rake
                                 "3.,2.,1.,30.,40.,29.9\n"
                                 "3,2,1,30.,40.,30.\n"                  // lengths get six implied decimals
                                 ".000003,.000002,.000001,30.,40.,30.\n");  // ... so this is the same sample
    EXPECT_EQ(result.exitStatus, 0);
    const std::string rows = text(R"(
   1  135.000000    3.162279    1.000000    2.483648
   2  -31.259930    2.715028    1.178598    2.513216
   3  -30.675950    2.642381    1.260386    2.615705
   4  -31.259940     .000003     .000001     .000000
   5  -31.259940     .000003     .000001     .000000
)");
    expectConsole(result, dialogueStart + prompt(1) + prompt(2) + prompt(3) + prompt(4) + prompt(5) + outputHeading +
                              rows + stopLine);
    std::string reportRows;
    for (std::size_t begin = 0; begin < rows.size();) {
        const std::size_t end = rows.find('\n', begin);
        reportRows += " " + rows.substr(begin, end - begin) + "\r\n";
        begin = end + 1;
    }
    EXPECT_EQ(dir.readFile(reportFile), reportTitle + reportRows);
}

TEST(OvalcastTranscript, ConventionAnswersActAsOneOrTwo) {
    // A sample whose rows differ between the two conventions.
    const std::string samples = "1\n3.,2.,1.,30.,40.,29.9\n";
    const auto outcome = [&](std::string_view answer) {
        ScratchDir dir;
        const RunResult result = run(dir, std::string(answer) + "\n" + samples);
        EXPECT_EQ(result.exitStatus, 0);
        return result.console + dir.readFile(reportFile);
    };
    const std::string alphaBetaGamma = outcome("1");
    const std::string dipStrikePlunge = outcome("2");
    ASSERT_NE(alphaBetaGamma, dipStrikePlunge);
    for (const char* answer : {"3", "9", " 9"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(outcome(answer), dipStrikePlunge);
    }
    for (const char* answer : {"0", "-1", ""}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(outcome(answer), alphaBetaGamma);
    }
}

TEST(OvalcastTranscript, CountBelowOneAsksForNoSample) {
    for (const char* count : {"0", "-5", ""}) {
        SCOPED_TRACE(count);
        ScratchDir dir;
        const RunResult result = run(dir, "1\n" + std::string(count) + "\n");
        EXPECT_EQ(result.exitStatus, 0);
        expectConsole(result, dialogueStart + outputHeading + stopLine);
        EXPECT_EQ(dir.readFile(reportFile), reportTitle);
    }
}

TEST(OvalcastTranscript, SixtySamplesAreAllReadAndReported) {
    // Counts above 50 fit the table as well: 60 spheres, sample 55 rejected.
    std::string input = "1\n60\n";
    std::string prompts;
    std::string consoleRows;
    std::string reportRows;
    for (int i = 1; i <= 60; ++i) {
        prompts += prompt(i);
        if (i == 55) {
            input += "2.,2.,2.,10.,0.,20.\n";
            consoleRows += "Gamma > alpha for sample           55\n";
            continue;
        }
        input += "2.,2.,2.,0.,0.,0.\n";
        const std::string row =
            "   " + rightJustified(i, 2) + "  135.000000    2.000000    2.000000    3.141593";
        consoleRows += row.substr(1) + "\n";
        reportRows += row + "\r\n";
    }
    ScratchDir dir;
    const RunResult result = run(dir, input);
    EXPECT_EQ(result.exitStatus, 0);
    expectConsole(result, dialogueStart + prompts + outputHeading + consoleRows + stopLine);
    EXPECT_EQ(dir.readFile(reportFile), reportTitle + reportRows);
}

TEST(OvalcastTranscript, InputFailureEndsTheRunWithTheReport) {
    const std::string conventionQuestion = dialogueStart.substr(0, dialogueStart.find(" How many"));
    const std::string countQuestion = dialogueStart.substr(0, dialogueStart.find(" Input data"));
    const std::string endOfInput = "\n? Error: Operation error in file USER\n  Error Code 1298, Status  0003\n";
    const std::string badInteger = "\n? Error: Data format error in file USER\n  Error Code 1274, Status  000E\n";
    const std::string badReal = "\n? Error: Data format error in file USER\n  Error Code 1236, Status  000E\n";
    struct Case {
        const char* what;
        std::string input;
        std::string console;
    };
    const Case cases[] = {
        {"no input at all", "", conventionQuestion + endOfInput},
        {"input ends between samples", "1\n3\n2.,2.,2.,0.,0.,0.\n", dialogueStart + prompt(1) + prompt(2) + endOfInput},
        {"letter for the convention", "x\n", conventionQuestion + badInteger},
        {"letter in the count", "1\n1x\n", countQuestion + badInteger},
        {"letters in a sample", "1\n1\n2.,2.,abc\n", dialogueStart + prompt(1) + badReal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        dir.writeFile(reportFile, "an earlier report\r\n");
        const RunResult result = run(dir, c.input);
        EXPECT_EQ(result.exitStatus, 1);
        expectConsole(result, c.console);
        // The report was replaced before the first question and nothing is
        // written to it before every sample has been read.
        EXPECT_EQ(dir.readFile(reportFile), "");
    }
}

}  // namespace
