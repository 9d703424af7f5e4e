// What the readers found wrong with a file or a data set, with where.
#pragma once

#include <string>
#include <vector>

namespace strain {

enum class Severity {
    warning,  // reported; the data set is still analysed
    error,    // the data set (or the rest of the file) cannot be analysed
};

struct Problem {
    std::string file;  // as named on the command line
    int line = 0;      // from 1; 0: the file as a whole
    Severity severity = Severity::error;
    std::string what;  // printable text (see printable.hpp), without "warning: "
    int set = 0;       // the number (InputDataSet::set) of its data set; 0: the file's own
};

// "strain: FILE:LINE: what", a warning's what after "warning: "; without
// LINE for the file as a whole; the file name printable.
[[nodiscard]] std::string problemMessage(const Problem& problem);

// `problems` in line order, those of one line in the order they came.
[[nodiscard]] std::vector<Problem> inLineOrder(std::vector<Problem> problems);

}  // namespace strain
