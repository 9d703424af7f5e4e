// The main procedure of sectfit: the opening dialogue, the loop over the data
// sets of "data_for.sfd", and the report "rslt.sfd".
//
// Every text and format the program prints is defined here, character for
// character (the odd spacing and the missing comma after the literal ' , '
// in the dip line included), so that the report layout can be read in one
// place.
#pragma once

#include <array>
#include <string_view>

#include "recio/format.hpp"

namespace sectfit {

// Units and files. The data file and its record formats, "(i3)" for the
// counts and " (6f12.6)" for the sections, belong to recio/sectional_data.hpp.
inline constexpr int reportUnit = 2;
inline constexpr std::string_view reportFileName = "rslt.sfd";

// --- console dialogue -------------------------------------------------------

inline constexpr std::string_view titleText = " Analysis of Triaxial Ellipsoids";

// Shown before the answer is read, and again after every invalid answer.
inline constexpr std::array<std::string_view, 5> errorQuestionLines{
    " Do you wish to have the errors in the data ",
    " used to calculate the error in the final model",
    " parameters (Y/N).     ",
    "(Note: if you answer N the results are given ",
    "at LEAST 4 times faster)     ",
};

inline constexpr recio::Format answerFormat{"(A1)"};

// "  The data file contains ", setCount, " sets of data"
inline constexpr std::string_view setCountTextBefore = "  The data file contains ";
inline constexpr std::string_view setCountTextAfter = " sets of data";

// " Analysis of data set ", k, " begins"
inline constexpr std::string_view dataSetTextBefore = " Analysis of data set ";
inline constexpr std::string_view dataSetTextAfter = " begins";

// A data set larger than the arrays: these two lines, then the stop.
inline constexpr std::array<std::string_view, 2> tooManySectionsLines{
    " WARNING: Number of data elements exceeds limit",
    "          Recompile after changing arrays bounds",
};

// A data set with a section of axial ratio 0 is not fitted; this text and
// the number of the first such section go to the console and the report.
inline constexpr std::string_view zeroRatioText = " WARNING: zero axial ratio in section ";

// --- report: the data set ---------------------------------------------------

// "  DATA SET Number ", k
inline constexpr std::string_view dataSetHeadingText = "  DATA SET Number ";

// An empty line, then the 76-character column header.
inline constexpr recio::Format sectionTableHeader{"(/'  side  ','  Dip  ','    direction',                   '     e Ratio','      error','      Rake','          error'  )"};

// Section number, dip, dip direction, axial ratio, its error, rake, its error.
inline constexpr recio::Format sectionEchoFormat{"(i4,6f12.6)"};

// --- report: the result block -----------------------------------------------

// Two empty lines, then the 71-character axes header.
inline constexpr recio::Format axesTableHeader{
    "(//'  axis  length     +error    -error                   direction cosines')"};

// The two items of the line that names the direction cosine columns.
inline constexpr std::array<std::string_view, 2> directionColumnsItems{
    "                                ",
    "        east     north   vertical",
};

// Axis number, length, +error, -error, east, north, vertical.
inline constexpr recio::Format axisRowFormat{"(i5,6f10.5)"};

// The two items of the line above the angles and their error ranges.
inline constexpr std::array<std::string_view, 2> errorRangeItems{
    "                                             ",
    " Error Range (+,-)",
};

inline constexpr recio::Format strikeLineFormat{
    "(' Strike (principle plane) = ',f9.4,' degrees (',    f9.4,' , ',f9.4,'  )')"};
inline constexpr recio::Format dipDirectionLineFormat{"(' or Dip Direction ',f11.5,' degrees')"};
inline constexpr recio::Format dipLineFormat{
    "(/' Dip (principle plane) =    ',f9.4,' degrees (',   f9.4,' , 'f9.4,'  )')"};
inline constexpr recio::Format rakeLineFormat{
    "(/' Rake (long axis) =         ',f9.4,' degrees (',   f9.4,' , ',f9.4,'  )')"};

// The main procedure of sectfit: asks whether errors are wanted, analyses
// every data set of "data_for.sfd" into "rslt.sfd", and stops. Meant to be
// run by recio::runProgram, which turns I/O failures into the failure report.
void analyseSections();

}  // namespace sectfit
