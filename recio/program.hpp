// Running and stopping a program: its command line, the end of its main
// procedure however it ends (a return, the stop, an I/O failure), and the
// state of the process it runs in (closed standard streams, a console that
// has gone away).
#pragma once

#include <string_view>

#include "core/function_ref.hpp"

namespace recio {

// Thrown by stopProgram once the stop text is out; runProgram ends with its
// exit status.
struct ProgramStop {
    int exitStatus = 0;
};

// Emits the owed console line break, writes "Stop - Program terminated.",
// closes all units and ends the program with status 0 (throws ProgramStop).
[[noreturn]] void stopProgram();
// The same stop, ending with the given exit status: a run refused by the
// program itself is not reported as a success.
[[noreturn]] void stopProgram(int exitStatus);

// Runs a program's main procedure: a failure gives the report on standard
// output and status 1; stopProgram or a normal return gives status 0. Every
// unit is closed and an owed console line break emitted at the end in every
// case. A console that did not take all output makes a success status 1.
int runProgram(core::FunctionRef<void()> mainProcedure) noexcept;

// What a program says of itself on the command line.
struct ProgramInfo {
    std::string_view name;   // "sectfit"
    std::string_view usage;  // the text printed for --help, ending in a line end
};

// The suite's version, printed for --version.
[[nodiscard]] std::string_view suiteVersion();

// A program's entry: without arguments, runProgram(mainProcedure). With the
// single argument --help it prints the usage, with --version the version,
// and exits 0; any other argument gets a one-line error on standard error
// and exit status 2. Neither touches any file.
int runProgram(int argc, const char* const* argv, const ProgramInfo& info, core::FunctionRef<void()> mainProcedure) noexcept;

}  // namespace recio
