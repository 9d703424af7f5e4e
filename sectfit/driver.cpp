#include "sectfit/driver.hpp"

#include <cstddef>
#include <optional>

#include "core/analysis.hpp"
#include "core/fast_errors.hpp"
#include "core/work_pool.hpp"
#include "recio/record_io.hpp"
#include "recio/sectional_data.hpp"

namespace sectfit {

namespace {

using core::Axes;
using core::ErrorRanges;
using core::Matrix3;
using core::WorkPool;

// The sections and results of one data set, in the analysis's
// allocation-free instance.
using Sections = core::FixedSections;
using EllipsoidFit = core::EllipsoidFit<core::fixedCapacity>;
using core::threadCountFromEnvironment;

constexpr int consoleUnit = recio::consoleUnit;

// The most sections of a data set: a larger one stops the program.
constexpr int maxSections = 20;
static_assert(maxSections <= core::fixedCapacity, "the analysis holds every data set the program accepts");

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

// Reads the next section from the data file and echoes it into the report
// under its number (counted from 1).
[[nodiscard]] recio::PlaneSection<double> readSection(int number) {
    const recio::PlaneSection<double> s = recio::readPlaneSection();
    recio::writeFormatted(reportUnit, sectionEchoFormat, number, s.dip, s.dipDirection, s.eRatio, s.ratioError,
                          s.rake, s.rakeError);
    return s;
}

// The number (counted from 1) of the first section whose axial ratio is
// exactly 0, if any. Such a section has no short axis to scale the others by.
[[nodiscard]] std::optional<int> firstZeroRatio(const Sections& sections) {
    for (int i = 0; i < sections.size(); ++i) {
        if (sections[i].eRatio == 0.0) return i + 1;
    }
    return std::nullopt;
}

// The result block of one data set: 19 lines.
void writeResultBlock(const EllipsoidFit& result) {
    const Axes& axes = result.axes;
    const ErrorRanges& errors = result.errors;
    const Matrix3& cosine = axes.directionCosine;
    recio::writeFormatted(reportUnit, axesTableHeader);
    recio::writeListed(reportUnit, directionColumnsItems[0], directionColumnsItems[1]);
    for (const std::size_t axis : {ErrorRanges::axis1, ErrorRanges::axis2}) {
        const int k = static_cast<int>(axis);
        recio::writeFormatted(reportUnit, axisRowFormat, k + 1, axes.axisLength[axis], errors.errorPlus[axis],
                              errors.errorMinus[axis], cosine(k, 0), cosine(k, 1), cosine(k, 2));
    }
    // Axis 3 is the unit of length: it has no error range.
    recio::writeFormatted(reportUnit, axisRowFormat, 3, axes.axisLength[2], 0.0, 0.0, cosine(2, 0), cosine(2, 1),
                          cosine(2, 2));
    recio::writeListed(reportUnit);
    recio::writeListed(reportUnit, errorRangeItems[0], errorRangeItems[1]);
    recio::writeFormatted(reportUnit, strikeLineFormat, axes.strike, errors.errorPlus[ErrorRanges::strike],
                          errors.errorMinus[ErrorRanges::strike]);
    // Strike - 90, not + 90, and not reduced into 0..360.
    recio::writeFormatted(reportUnit, dipDirectionLineFormat, axes.strike - 90.0);
    recio::writeFormatted(reportUnit, dipLineFormat, axes.dip, errors.errorPlus[ErrorRanges::dip],
                          errors.errorMinus[ErrorRanges::dip]);
    recio::writeFormatted(reportUnit, rakeLineFormat, axes.rake, errors.errorPlus[ErrorRanges::rake],
                          errors.errorMinus[ErrorRanges::rake]);
}

// Data set k: its heading, its sections, and its result block. A data set
// larger than the arrays stops the program; one with a section of axial
// ratio 0 gets a warning instead of a result block. The error ranges are
// computed when there is a pool to share their trials.
void reportDataSet(int k, WorkPool* errorPool) {
    recio::writeListed(consoleUnit, dataSetTextBefore, k, dataSetTextAfter);
    recio::writeListed(reportUnit);
    recio::writeListed(reportUnit, dataSetHeadingText, k);
    recio::writeFormatted(reportUnit, sectionTableHeader);

    const recio::Count sectionCount = recio::readCount();
    if (sectionCount > maxSections) {
        for (const std::string_view line : tooManySectionsLines) recio::writeListed(consoleUnit, line);
        recio::stopProgram(1);
    }
    Sections sections;
    for (int i = 1; i <= sectionCount; ++i) sections.add(recio::measuredSection(readSection(i)));

    if (const std::optional<int> zero = firstZeroRatio(sections)) {
        recio::writeListed(consoleUnit, zeroRatioText, *zero);
        recio::writeListed(reportUnit, zeroRatioText, *zero);
        return;
    }
    writeResultBlock(errorPool != nullptr ? analyseDataSetWithErrors(sections, *errorPool)
                                          : analyseDataSet(sections, false));
}

}  // namespace

void analyseSections() {
    const char wantErrors = askWhetherErrorsWanted();
    const bool errorsWanted = wantErrors == 'Y' || wantErrors == 'y';

    // The data file first: when it is missing, an existing report is kept.
    recio::openDataFile();
    recio::openUnit(reportUnit, reportFileName, recio::OpenMode::createOrReplace);

    const recio::Count setCount = recio::readCount();
    recio::writeListed(consoleUnit, setCountTextBefore, setCount, setCountTextAfter);

    // One pool for the whole run: starting threads for every data set would
    // cost more than the trials of a small one. STRAIN_THREADS=1 keeps it to
    // this thread.
    std::optional<WorkPool> errorPool;
    if (errorsWanted) errorPool.emplace(threadCountFromEnvironment());
    for (int k = 1; k <= setCount; ++k) reportDataSet(k, errorPool ? &*errorPool : nullptr);

    recio::closeUnit(reportUnit);
    recio::closeDataFile();
    recio::stopProgram();
}

}  // namespace sectfit
