#include "strain/cli/command.hpp"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#ifndef STRAIN_VERSION
#define STRAIN_VERSION "0"
#endif

namespace strain {

namespace {

// The command a usage error belongs to, as typed: the app that failed with
// its parents, and the subcommands given below it (an option checked once
// "strain cut" is parsed fails in the whole application).
std::string commandPath(const CLI::App* failed) {
    std::string path = failed->get_name();
    for (const CLI::App* a = failed->get_parent(); a != nullptr; a = a->get_parent()) {
        path = a->get_name() + " " + path;
    }
    for (const CLI::App* a = failed; !a->get_subcommands().empty();) {
        a = a->get_subcommands().front();
        path += " " + a->get_name();
    }
    return path;
}

}  // namespace

int run(int argc, char** argv) {
    CLI::App app{"Finite strain from ellipses measured on plane sections: fit the strain ellipsoid, "
                 "cut synthetic sections, and plot the results.",
                 "strain"};
    app.set_version_flag("--version", "strain " STRAIN_VERSION);
    app.require_subcommand(1);
    app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
        return fmt::format("strain: {}\nRun '{} --help' for more information.\n", e.what(), commandPath(failed));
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
    try {
        return action();
    } catch (const std::bad_alloc&) {
        fmt::print(stderr, "strain: out of memory\n");
        return exitBadInput;
    } catch (const std::exception& e) {
        fmt::print(stderr, "strain: {}\n", e.what());
        return exitBadInput;
    }
}

}  // namespace strain
