// strain plot.
#include <CLI/CLI.hpp>

#include "strain/command.hpp"

namespace strain {

void addPlotCommand(CLI::App& app, CommandAction& action) {
    auto* plot = app.add_subcommand("plot", "Draw a stereonet, a Flinn or a Hsu-Nadai diagram.");
    // Parsing only stores the action; it is captured by reference, so `action` must outlive the
    // parse.
    plot->callback([&action] { action = [] { return static_cast<int>(exitUsage); }; });
}

}  // namespace strain
