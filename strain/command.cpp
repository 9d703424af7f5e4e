/*
 * Parses the command line and runs the chosen subcommand in two steps. The callbacks of the
 * subcommands only store a CommandAction during the parse, and run calls it afterwards, so the
 * whole command line is checked before any work starts.
 */
#include "strain/command.hpp"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <cstdio>
#include <exception>

#ifndef STRAIN_VERSION
#define STRAIN_VERSION "0"
#endif

namespace strain {

int run(int argc, char** argv) {
    CLI::App app{"Finite strain from ellipses measured on plane sections: fit the strain ellipsoid, "
                 "cut synthetic sections, and plot the results.",
                 "strain"};
    app.set_version_flag("--version", "strain " STRAIN_VERSION);
    app.require_subcommand(1);
    app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
        return fmt::format("strain: {}\nRun '{} --help' for more information.\n", e.what(),
                           failed->get_parent() == nullptr ? "strain" : "strain " + failed->get_name());
    });

    CommandAction action;
    addFitCommand(app, action);
    addCheckCommand(app, action);
    addCutCommand(app, action);
    addPlotCommand(app, action);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here with status 0; anything else is a
        // usage error.
        const int status = app.exit(e);
        return status == 0 ? exitSuccess : exitUsage;
    }
    if (!action) {
        return exitUsage;
    }
    // Kept apart from the parse so that an exception from the work becomes one line on standard
    // error and exitBadInput, not a usage error. What does not derive from std::exception passes
    // through.
    try {
        return action();
    } catch (const std::exception& e) {
        fmt::print(stderr, "strain: {}\n", e.what());
        return exitBadInput;
    }
}

}  // namespace strain
