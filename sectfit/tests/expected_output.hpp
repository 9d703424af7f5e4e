// What sectfit shows on the console and writes to "rslt.sfd", built from the
// data and from the known ellipsoid the data were cut from, for comparison
// with whole-program runs. Console lines end with LF, report lines with
// CR LF.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/tests/example_data.hpp"

namespace sectfit::expected {

// --- console ----------------------------------------------------------------

inline constexpr std::string_view title = " Analysis of Triaxial Ellipsoids\n\n";
inline constexpr std::string_view question =
    " Do you wish to have the errors in the data \n"
    " used to calculate the error in the final model\n"
    " parameters (Y/N).     \n"
    "(Note: if you answer N the results are given \n"
    "at LEAST 4 times faster)     \n";
inline constexpr std::string_view stop = "Stop - Program terminated.\n";

// The title and the question, asked `times` times.
[[nodiscard]] std::string opening(int times = 1);
[[nodiscard]] std::string setCountLine(int setCount);
[[nodiscard]] std::string beginsLine(int k);
// The two report lines of an I/O failure, after the empty line that starts it.
[[nodiscard]] std::string failure(std::string_view className, std::string_view file, int code, int classNumber);

// --- report -----------------------------------------------------------------

// Blank line, "DATA SET Number" line, empty line, column header.
[[nodiscard]] std::string heading(int k);
// Section i as echoed: its number in 4 columns, then its record of the data file.
[[nodiscard]] std::string echo(int i, const core::example::Section& s);
[[nodiscard]] std::string echoes(const std::vector<core::example::Section>& sections);

// The numbers of one result block (errors indexed as the report: axis 1
// length, axis 2 length, strike, dip, rake).
struct Result {
    std::array<double, 3> length{};
    std::array<double, 5> errorPlus{};
    std::array<double, 5> errorMinus{};
    std::array<core::example::Vector, 3> cosine{};
    double strike = 0.0, dip = 0.0, rake = 0.0;
};
[[nodiscard]] std::string resultBlock(const Result& r);

// The result of a known ellipsoid without error ranges. The decomposition
// may deliver each axis vector with either sign, and the strike, dip and rake
// follow from those signs: +1 or -1 per axis (long, intermediate, pole).
[[nodiscard]] Result knownResult(const core::example::EllipsoidByStrike& e, const std::array<int, 3>& signs);

// The signs with which a report's result block shows the axes of `e`: the
// sign of each printed axis row along the true axis. `block` starts at the
// block's first line.
[[nodiscard]] std::array<int, 3> signsShown(const core::example::EllipsoidByStrike& e, std::string_view block);

// Everything of one data set with its result block, as the report holds it.
[[nodiscard]] std::string dataSetReport(int k, const std::vector<core::example::Section>& sections,
                                        const std::string& block);

// The result block of a report: from the two empty lines after the last
// echo of data set k to the rake line, or an empty text when it is missing.
[[nodiscard]] std::string resultBlockOf(std::string_view report, int k, int sectionCount);

// What differs between a report and the expected one, or an empty text.
// Every line must be equal, except that a number of a result block (axis
// rows and angle lines) may differ by one unit of its last printed decimal:
// the six decimals of the data and the program's single-precision degree
// factor leave that digit open for data cut from a known ellipsoid.
[[nodiscard]] std::string reportDifferences(std::string_view actual, std::string_view wanted);
// The same rule for one line.
[[nodiscard]] bool sameWithinLastDecimal(const std::string& actual, const std::string& wanted);

// A report's lines, CR LF removed, for readable comparison.
[[nodiscard]] std::vector<std::string> lines(std::string_view text);

}  // namespace sectfit::expected
