// The options that strain fit and strain plot share: the files and their
// format, how the ellipsoid is fitted, and the error method with its
// settings.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "strain/estimates/error_method.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"

namespace CLI {
class App;
}

namespace strain {

// FILE... (at least one; "-" is standard input, at most once), --input and
// the options of the readers.
void addFileOptions(CLI::App& command, std::vector<std::string>& files, ReadOptions& read);

// --method maximum-likelihood|legacy and --default-errors ratio=F,rake=D.
void addFitOptions(CLI::App& command, FitSettings& settings);

// Every error method of the registry, with its settings, and the one that
// --errors chose (nullptr: none).
struct ErrorChoice {
    ErrorChoice();
    std::vector<std::unique_ptr<ErrorMethod>> methods;
    const ErrorMethod* chosen = nullptr;
};

// --errors and the options of every method; an option of a method other
// than the chosen one is a usage error.
void addErrorOptions(CLI::App& command, ErrorChoice& errors);

}  // namespace strain
