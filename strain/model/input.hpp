// The readers of strain: the sectional data file as sectfit reads it, and
// CSV from spreadsheets. Both return every data set they could locate and
// every problem they found, so that `strain check` can report them all and
// `strain fit` can analyse what is sound.
//
// Sectional data file: the set count, then for each data set its section
// count and one record per section, read by the same field rules as sectfit
// (fixed columns or values ended by commas; a value without a decimal point
// carries six implied decimals; missing values read as 0).
//
// CSV: a header row naming the columns dip, dip_direction, ratio,
// ratio_error, rake and rake_error in any order, and optionally set; then
// one row per section. Rows with the same set value form a data set, in the
// order of first appearance; without a set column the file is one data set.
// Numbers are plain decimals (C locale, no implied decimals); blank lines
// and lines beginning with # are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "strain/model/results.hpp"

namespace strain {

// The fewest sections a data set may have to be analysed. There is no
// most: the sectional data file's count holds up to 999, CSV any number.
inline constexpr int minSections = 3;

enum class Severity {
    warning,  // reported; the data set is still analysed
    error,    // the data set (or the rest of the file) cannot be analysed
};

struct Problem {
    std::string file;
    int line = 0;  // 0: the file as a whole
    Severity severity = Severity::error;
    std::string what;
};

// "strain: FILE:LINE: what" (without LINE for the file as a whole).
[[nodiscard]] std::string problemMessage(const Problem& problem);

struct ReadResult {
    // In file order. A data set with an error has `readError` set and must
    // not be analysed.
    std::vector<InputDataSet> dataSets;
    // In line order.
    std::vector<Problem> problems;
};

enum class InputFormat {
    automatic,  // CSV for a name ending in .csv, else the sectional data file
    sectional,
    csv,
};

// The readers, on the bytes of a whole file; `file` names it in the results.
[[nodiscard]] ReadResult readSectionalData(std::string_view file, std::string_view bytes);
[[nodiscard]] ReadResult readCsv(std::string_view file, std::string_view bytes);

// The reader that `format` chooses for `file`, on its bytes. Bytes that
// the sectional data file cannot start with but a CSV header can say so.
[[nodiscard]] ReadResult readData(std::string_view file, std::string_view bytes, InputFormat format);

// Reads the file (standard input for "-") in the given format. A file that
// cannot be read gives one problem and no data set.
[[nodiscard]] ReadResult readInput(const std::string& file, InputFormat format);

}  // namespace strain
