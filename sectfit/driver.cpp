#include "sectfit/driver.hpp"

#include <cstddef>
#include <cstdint>

#include "recio/record_io.hpp"
#include "recio/sectional_data.hpp"
#include "sectfit/analysis.hpp"
#include "sectfit/arrays.hpp"
#include "sectfit/ellipsoid_fit.hpp"

namespace sectfit {

namespace {

constexpr int consoleUnit = recio::consoleUnit;

// Index of each error range in EllipsoidFit::errorPlus and errorMinus.
constexpr std::size_t strikeRange = 2;
constexpr std::size_t dipRange = 3;
constexpr std::size_t rakeRange = 4;

[[nodiscard]] constexpr std::size_t at(std::int16_t sectionNumber) {
    return static_cast<std::size_t>(sectionNumber - 1);
}

[[nodiscard]] constexpr bool isValidAnswer(char answer) {
    return answer == 'N' || answer == 'Y' || answer == 'n' || answer == 'y';
}

// The title, then the question until its answer begins with N, Y, n or y.
// Returns that first character.
[[nodiscard]] char askWhetherErrorsWanted() {
    recio::writeListed(consoleUnit, titleText);
    recio::writeListed(consoleUnit);
    char wantErrors = ' ';
    do {
        for (const std::string_view line : errorQuestionLines) recio::writeListed(consoleUnit, line);
        recio::readFormatted(consoleUnit, answerFormat, wantErrors);
    } while (!isValidAnswer(wantErrors));
    return wantErrors;
}

// Reads section i from the data file, echoes it into the report, and
// stores it with its angles converted.
void readSection(std::int16_t i, SectionTable& table) {
    const recio::PlaneSection<double> s = recio::readPlaneSection();
    recio::writeFormatted(reportUnit, sectionEchoFormat, i, s.dip, s.dipDirection, s.eRatio, s.ratioError, s.rake,
                          s.rakeError);
    storeSection(table, i, s);
}

// The number of the first section whose axial ratio is exactly 0, or 0 when
// there is none. Such a section has no short axis to scale the others by.
[[nodiscard]] std::int16_t firstZeroRatio(std::int16_t sectionCount, const SectionArray& eRatio) {
    for (std::int16_t i = 1; i <= sectionCount; ++i) {
        if (eRatio[at(i)] == 0.0) return i;
    }
    return 0;
}

// The result block of one data set: 19 lines.
void writeResultBlock(const EllipsoidFit& fit) {
    const Matrix3& cosine = fit.directionCosine;
    recio::writeFormatted(reportUnit, axesTableHeader);
    recio::writeListed(reportUnit, directionColumnsItems[0], directionColumnsItems[1]);
    for (int axis = 1; axis <= 2; ++axis) {
        const auto a = static_cast<std::size_t>(axis - 1);
        recio::writeFormatted(reportUnit, axisRowFormat, axis, fit.axisLength[a], fit.errorPlus[a], fit.errorMinus[a],
                              cosine(axis, 1), cosine(axis, 2), cosine(axis, 3));
    }
    // Axis 3 is the unit of length: it has no error range.
    recio::writeFormatted(reportUnit, axisRowFormat, 3, fit.axisLength[2], 0.0, 0.0, cosine(3, 1), cosine(3, 2),
                          cosine(3, 3));
    recio::writeListed(reportUnit);
    recio::writeListed(reportUnit, errorRangeItems[0], errorRangeItems[1]);
    recio::writeFormatted(reportUnit, strikeLineFormat, fit.strike, fit.errorPlus[strikeRange],
                          fit.errorMinus[strikeRange]);
    // Strike - 90, not + 90, and not reduced into 0..360.
    recio::writeFormatted(reportUnit, dipDirectionLineFormat, fit.strike - 90.0);
    recio::writeFormatted(reportUnit, dipLineFormat, fit.dip, fit.errorPlus[dipRange], fit.errorMinus[dipRange]);
    recio::writeFormatted(reportUnit, rakeLineFormat, fit.rake, fit.errorPlus[rakeRange], fit.errorMinus[rakeRange]);
}

// Data set k: its heading, its sections, and its result block. A data set
// larger than the arrays stops the program; one with a section of axial
// ratio 0 gets a warning instead of a result block.
void reportDataSet(std::int16_t k, bool errorsWanted, SectionTable& sections, EllipsoidFit& fit) {
    recio::writeListed(consoleUnit, dataSetTextBefore, k, dataSetTextAfter);
    recio::writeListed(reportUnit);
    recio::writeListed(reportUnit, dataSetHeadingText, k);
    recio::writeFormatted(reportUnit, sectionTableHeader);

    const std::int16_t sectionCount = recio::readCount();
    if (sectionCount > maxSections) {
        for (const std::string_view line : tooManySectionsLines) recio::writeListed(consoleUnit, line);
        recio::stopProgram(1);
    }
    for (std::int16_t i = 1; i <= sectionCount; ++i) readSection(i, sections);

    if (const std::int16_t zero = firstZeroRatio(sectionCount, sections.eRatio); zero != 0) {
        recio::writeListed(consoleUnit, zeroRatioText, zero);
        recio::writeListed(reportUnit, zeroRatioText, zero);
        return;
    }
    analyseDataSet(sectionCount, errorsWanted, sections, fit);
    writeResultBlock(fit);
}

}  // namespace

void analyseSections() {
    const char wantErrors = askWhetherErrorsWanted();
    const bool errorsWanted = wantErrors == 'Y' || wantErrors == 'y';

    // The data file first: when it is missing, an existing report is kept.
    recio::openDataFile();
    recio::openUnit(reportUnit, reportFileName, recio::OpenMode::createOrReplace);

    const std::int16_t setCount = recio::readCount();
    recio::writeListed(consoleUnit, setCountTextBefore, setCount, setCountTextAfter);

    SectionTable sections;
    EllipsoidFit fit;
    for (std::int16_t k = 1; k <= setCount; ++k) reportDataSet(k, errorsWanted, sections, fit);

    recio::closeUnit(reportUnit);
    recio::closeDataFile();
    recio::stopProgram();
}

}  // namespace sectfit
