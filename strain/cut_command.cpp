// strain cut.
#include <CLI/CLI.hpp>

#include "strain/command.hpp"

namespace strain {

// Registers the cut subcommand, whose callback stores an action that returns the usage status.
void addCutCommand(CLI::App& app, CommandAction& action) {
    auto* cut = app.add_subcommand("cut", "Cut synthetic sections from a known ellipsoid.");
    cut->callback([&action] { action = [] { return static_cast<int>(exitUsage); }; });
}

}  // namespace strain
