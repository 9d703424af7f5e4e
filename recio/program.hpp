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

// Closes all units (a close that fails is reported as any write failure,
// in place of the stop text), emits the owed console line break, writes
// "Stop - Program terminated." and ends the program with status 0 (throws
// ProgramStop).
[[noreturn]] void stopProgram();
// The same stop, ending with the given exit status: a run refused by the
// program itself is not reported as a success.
[[noreturn]] void stopProgram(int exitStatus);

// Runs a program's main procedure: a failure gives the report on standard
// output and status 1; stopProgram or a normal return gives status 0. Every
// unit is closed and an owed console line break emitted at the end in every
// case. Standard output is then written out and checked: a console that did
// not take all output (a full disk, a closed pipe, standard output closed at
// the start) makes the status 1, with the line
// "<programName>: standard output: cannot be written: <reason>" on standard
// error. Anything else that ends the procedure (no memory) is said there
// too; no run ends with status 1 unexplained.
int runProgram(core::FunctionRef<void()> mainProcedure, std::string_view programName = {}) noexcept;

// What a program says of itself on the command line.
struct ProgramInfo {
    std::string_view name;   // "sectfit"
    std::string_view usage;  // the text printed for --help, ending in a line end
};

// The suite's version, printed for --version.
[[nodiscard]] std::string_view suiteVersion();

// A program's entry: without arguments, runProgram(mainProcedure, name).
// With the single argument --help it prints the usage, with --version the
// version, and exits 0 (1, with the message of runProgram, when standard
// output does not take it); any other argument gets a one-line error on
// standard error and exit status 2. Neither touches any file.
int runProgram(int argc, const char* const* argv, const ProgramInfo& info, core::FunctionRef<void()> mainProcedure) noexcept;

}  // namespace recio
