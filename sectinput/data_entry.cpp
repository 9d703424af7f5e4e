#include "sectinput/data_entry.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "recio/record_io.hpp"
#include "recio/sectional_data.hpp"
#include "sectinput/held_data_file.hpp"

namespace sectinput {

namespace {

// The fixed texts of the dialogue, in the order they are shown. An empty
// text is an empty line.
constexpr auto banner = std::to_array<std::string_view>({
    "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%",
    "%% Data entry for SECTFIT and QUADRIX %%",
    "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%",
    "",
    "%% Angles need to be entered in degrees  %%",
    "",
});
constexpr auto setCountQuestion = std::to_array<std::string_view>({
    "Please enter the number of sets of data",
    "which are to be entered.",
});
constexpr auto entryFormatExplanation = std::to_array<std::string_view>({
    "",
    "The entry format for the data is :",
    "dip,dip direction,ratio of long/short axes,error",
    "in ratio,rake angle,error in rake angle",
    "",
    " Please ensure that the values are separated",
    "by comma`s and real variables have decimal values.",
});
constexpr std::string_view dataSetHeading = "Data set number => ";
constexpr std::string_view sectionCountQuestion = "The number of plane sections used ( > or = 3 )";
constexpr std::string_view sectionHeading = " plane section number => ";
constexpr std::string_view sectionQuestion = "dip,direction,e ratio,error,rake,error";
constexpr std::string_view echoHeading = " The entered data were read as ...";
constexpr std::string_view emptyLine = "";
constexpr std::string_view closing = " This is the end of the data entry procedure";

// A text as one list-directed line on the console.
void show(std::string_view line) { recio::writeListed(recio::consoleUnit, line); }

void show(std::span<const std::string_view> lines) {
    for (const std::string_view line : lines) show(line);
}

// Reads a count from the console, with the format of the data file's count
// records, and writes it to the data file at once.
recio::Count enterCount() {
    recio::Count count = 0;
    recio::readFormatted(recio::consoleUnit, recio::countFormat, count);
    recio::writeCount(count);
    return count;
}

// Reads the six values of a plane section from the console, echoes them and
// writes them to the data file at once; the typed line, the echo and the
// file record all have the format of the data file's section records.
void enterPlaneSection() {
    recio::PlaneSection<float> s;
    recio::readFormatted(recio::consoleUnit, recio::sectionWriteFormat, s.dip, s.dipDirection, s.eRatio,
                         s.ratioError, s.rake, s.rakeError);
    show(echoHeading);
    recio::writeFormatted(recio::consoleUnit, recio::sectionWriteFormat, s.dip, s.dipDirection, s.eRatio,
                          s.ratioError, s.rake, s.rakeError);
    recio::writePlaneSection(s);
}

}  // namespace

void dataEntryDialogue() {
    // The data file, held by this run until it is closed; a non-empty data
    // file of an earlier run is kept as the backup before the new file
    // replaces it, still before anything is shown.
    recio::connectUnit(recio::dataFileUnit, recio::dataFileName,
                       openHeldDataFile(std::string(recio::dataFileName)));

    show(banner);
    show(setCountQuestion);
    const recio::Count setCount = enterCount();
    show(entryFormatExplanation);

    // Counts are not checked: a count below 1 gives no pass.
    for (int k = 1; k <= setCount; ++k) {
        recio::writeListed(recio::consoleUnit, dataSetHeading, k);
        show(sectionCountQuestion);
        const recio::Count sectionCount = enterCount();
        for (int j = 1; j <= sectionCount; ++j) {
            recio::writeListed(recio::consoleUnit, sectionHeading, j);
            show(sectionQuestion);
            enterPlaneSection();
            show(emptyLine);
        }
    }

    recio::closeDataFile();
    show(closing);
}

}  // namespace sectinput
