// strain fit and strain check.
#include <CLI/CLI.hpp>

#include "strain/command.hpp"

namespace strain {

// Selecting the subcommand only replaces `action`; no work is done inside the callback. `action`
// is captured by reference, so it must outlive the parse of `app`.
void addFitCommand(CLI::App& app, CommandAction& action) {
    auto* fit = app.add_subcommand("fit", "Fit the strain ellipsoid of every data set of every file.");
    fit->callback([&action] { action = [] { return static_cast<int>(exitUsage); }; });
}

// As for addFitCommand, `action` must outlive the parse.
void addCheckCommand(CLI::App& app, CommandAction& action) {
    auto* check = app.add_subcommand("check", "Read and validate data files without analysing them.");
    check->callback([&action] { action = [] { return static_cast<int>(exitUsage); }; });
}

}  // namespace strain
