// A main procedure run in the test's own process, as a program's main, with
// its console attached to given input bytes and its console output kept.
// For the tests of the record I/O and the fuzz targets; whole programs are
// run as executables by testsupport/transcript.hpp.
#pragma once

#include <string>
#include <string_view>

#include "core/function_ref.hpp"

namespace testsupport {

struct InProcessRun {
    std::string console;  // everything written to the console
    int exitStatus = -1;  // what recio::runProgram returned
};

// Runs `mainProcedure` through recio::runProgram with `input` as the whole
// console input, in the current directory. The console is given back to
// the standard streams afterwards.
InProcessRun runInProcess(std::string_view input, core::FunctionRef<void()> mainProcedure);

}  // namespace testsupport
