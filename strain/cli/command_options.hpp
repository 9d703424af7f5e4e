// The options that strain fit and strain plot share: the files and their
// format, and the error estimates.
#pragma once

#include <string>
#include <vector>

#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"

namespace CLI {
class App;
}

namespace strain {

// FILE... (at least one; "-" is standard input, at most once), --input and
// the options of the readers.
void addFileOptions(CLI::App& command, std::vector<std::string>& files, ReadOptions& read);

// --errors and the options of its methods.
void addErrorOptions(CLI::App& command, AnalysisOptions& analysis);

}  // namespace strain
