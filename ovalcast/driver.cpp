#include "ovalcast/driver.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "ovalcast/project_ellipsoid.hpp"
#include "recio/record_io.hpp"

namespace ovalcast {

namespace {

// The texts of the dialogue and the report, leading and trailing blanks
// included. Each is one list-directed line unless said otherwise.
constexpr std::array<std::string_view, 3> conventionQuestion{
    " Which angular measure do you use ?",
    " Type 1    for alpha, beta and gamma",
    " Type 2    for dip, strike, and plunge",
};
constexpr std::string_view countQuestion = " How many samples";
constexpr std::array<std::string_view, 2> inputHeading{
    " Input data array",
    "Long-intermediate-short axes; Dip-Azimuth-Plunge",
};
constexpr std::string_view nextSamplePrompt = " Next sample ";  // followed by the number
constexpr std::string_view dataComplete = "        Data is complete";
constexpr std::string_view reportTitle = "   Projection of a triaxial ellipsoid";
constexpr std::string_view planeTitle = "     Projection onto the Y-Z Plane";
// The column header: five items joined on one line.
constexpr std::array<std::string_view, 5> columnHeader{
    "sample", "    rake ", "    Long axis", "   Short axis ", "    area",
};
constexpr std::string_view rejectedMessage = "Gamma > alpha for sample";  // followed by the number
constexpr std::string_view undefinedMessage = "Projection undefined for sample";

using SampleTable = std::array<EllipsoidSample, maxSamples>;

void writeLine(int unit, std::string_view text) { recio::writeListed(unit, text); }

void writeEmptyLine(int unit) { recio::writeListed(unit); }

void writeColumnHeader(int unit) {
    recio::writeListed(unit, columnHeader[0], columnHeader[1], columnHeader[2], columnHeader[3], columnHeader[4]);
}

std::int16_t readAnswer() {
    std::int16_t answer = 0;
    recio::readFormatted(recio::consoleUnit, answerFormat, answer);
    return answer;
}

// Prompts for samples 1 to `count` and reads each into the table as typed.
void readSamples(int count, SampleTable& table) {
    for (int i = 1; i <= count; ++i) {
        recio::writeListed(recio::consoleUnit, nextSamplePrompt, i);
        EllipsoidSample& sample = table[static_cast<std::size_t>(i - 1)];
        recio::readFormatted(recio::consoleUnit, sampleFormat, sample.longAxis, sample.intermediateAxis,
                             sample.shortAxis, sample.alpha, sample.beta, sample.gamma);
    }
}

// One result row: the same record on the console, then in the report.
void writeResultRow(int number, const ProjectedEllipse& ellipse) {
    const auto printedArea = static_cast<float>(static_cast<double>(ellipse.areaTerm) / 4.0);
    for (const int unit : {recio::consoleUnit, reportUnit}) {
        recio::writeFormatted(unit, resultRowFormat, number, ellipse.rake, ellipse.longAxis, ellipse.shortAxis,
                              printedArea);
    }
}

}  // namespace

void mainProcedure() {
    // The previous report is gone before the first question.
    recio::openUnit(reportUnit, reportFileName, recio::OpenMode::createOrReplace);

    // Entry: every answer and sample is read before anything is computed.
    for (const std::string_view line : conventionQuestion) writeLine(recio::consoleUnit, line);
    const AngleConvention convention = readAnswer();

    writeLine(recio::consoleUnit, countQuestion);
    const std::int16_t sampleCount = readAnswer();
    // A two-column field holds at most 99, so every count has its place;
    // a count below 1 asks for no sample.
    const int count = std::clamp(static_cast<int>(sampleCount), 0, static_cast<int>(maxSamples));

    for (const std::string_view line : inputHeading) writeLine(recio::consoleUnit, line);
    SampleTable sampleTable{};
    readSamples(count, sampleTable);

    // Output: headings on the console, then in the report.
    writeLine(recio::consoleUnit, dataComplete);
    writeEmptyLine(recio::consoleUnit);
    writeLine(recio::consoleUnit, planeTitle);
    writeColumnHeader(recio::consoleUnit);

    writeLine(reportUnit, reportTitle);
    writeEmptyLine(reportUnit);
    writeLine(reportUnit, planeTitle);
    writeColumnHeader(reportUnit);

    // One projection per sample, in sample order; a sample without an
    // outline gets a console message and no report row.
    for (int i = 1; i <= count; ++i) {
        const Projection projection = projectEllipsoid(sampleTable[static_cast<std::size_t>(i - 1)], convention);
        switch (projection.verdict) {
            case ProjectionVerdict::projected:
                writeResultRow(i, projection.ellipse);
                break;
            case ProjectionVerdict::rejected:
                recio::writeListed(recio::consoleUnit, rejectedMessage, i);
                break;
            case ProjectionVerdict::undefined:
                recio::writeListed(recio::consoleUnit, undefinedMessage, i);
                break;
        }
    }

    // The stop closes the report.
    recio::stopProgram();
}

}  // namespace ovalcast
