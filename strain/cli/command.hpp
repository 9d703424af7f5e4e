// The command line of strain: one CLI11 application with a subcommand for
// each task. Every subcommand lives in its own file, registers its options
// on the application and, from its callback, sets the action that run()
// carries out once the whole command line has been parsed.
#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace strain {

// Exit statuses, as shell scripts expect them.
enum ExitStatus : int {
    exitSuccess = 0,   // everything asked for was done
    exitBadInput = 1,     // a file or data set could not be read or analysed
    exitWriteFailed = 1,  // the output could not be written (whole)
    exitUsage = 2,     // the command line is wrong; nothing was done
};

// What a subcommand does once its options are parsed; returns the exit status.
using CommandAction = std::function<int()>;

// Adds the subcommand `name` to `parent`; `build` gives it its options and
// callback once the command line names it, so that a run makes the options
// of its own command only (and `strain --version` none at all).
void addCommand(CLI::App& parent, const char* name, const char* description, std::function<void(CLI::App*)> build);

void addFitCommand(CLI::App& app, CommandAction& action);    // strain fit
void addCheckCommand(CLI::App& app, CommandAction& action);  // strain check
void addCutCommand(CLI::App& app, CommandAction& action);    // strain cut
void addPlotCommand(CLI::App& app, CommandAction& action);   // strain plot ...

// Parses the command line and runs the subcommand it names.
int run(int argc, char** argv);

}  // namespace strain
