#include "recio/program.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "recio/failure.hpp"
#include "recio/units.hpp"

namespace recio {

namespace {

// A program started with standard input, output or error closed would hand
// that descriptor to the first file it opens, and console traffic would then
// go into the file. Such a descriptor is connected to /dev/null instead: a
// closed input reads as its end; what is written to a closed output is lost,
// which the end of the program reports.
void connectClosedStandardStreams() noexcept {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
            if (fd == STDOUT_FILENO) markConsoleOutputClosed();
        }
    }
}

// One line on standard error: "name: what" followed by `detail`, or
// without "name: " for a program without a name.
void complain(std::string_view programName, std::string_view what, std::string_view detail = {}) noexcept {
    if (!programName.empty()) {
        std::fprintf(stderr, "%.*s: ", static_cast<int>(programName.size()), programName.data());
    }
    std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(what.size()), what.data(), static_cast<int>(detail.size()),
                 detail.data());
    std::fflush(stderr);
}

// The message of a console that did not take all output, refused with
// `error`.
void complainOfConsole(std::string_view programName, int error) noexcept {
    complain(programName, "standard output: cannot be written: ", std::strerror(error));
}

// Standard output written out and checked at the end of an answer to
// --help or --version: status 0, or 1 with the message.
int finishAnswer(std::string_view programName) noexcept {
    if (const int error = finishConsole(); error != 0) {
        complainOfConsole(programName, error);
        return 1;
    }
    return 0;
}

// The two-line report: an empty line, then the report's lines, each a
// console record with the carriage control of a new line.
void reportFailure(const IoFailure& failure) {
    writeRecord(consoleUnit, "0" + failure.reportLine1());
    writeRecord(consoleUnit, " " + failure.reportLine2());
}

// The usage text for --help: exit status 0 once it is out.
int printUsage(const ProgramInfo& info) {
    std::fwrite(info.usage.data(), 1, info.usage.size(), consoleOutput());
    return finishAnswer(info.name);
}

}  // namespace

void stopProgram() { stopProgram(0); }

void stopProgram(int exitStatus) {
    // The files first: a close that fails is reported in place of the stop.
    closeConnectedUnits();
    writeRecord(consoleUnit, " Stop - Program terminated.");
    throw ProgramStop{exitStatus};
}

int runProgram(core::FunctionRef<void()> mainProcedure, std::string_view programName) noexcept {
    connectClosedStandardStreams();
    // A console that has gone away must not kill the program before its
    // files are closed; its write errors are seen at the end instead.
    std::signal(SIGPIPE, SIG_IGN);
    int status = 0;
    try {
        try {
            mainProcedure();
            closeConnectedUnits();
        } catch (const ProgramStop& stop) {
            status = stop.exitStatus;
        }
    } catch (const IoFailure& failure) {
        try {
            reportFailure(failure);
        } catch (...) {
            // The console's records do not fail; nothing more can be said.
        }
        status = 1;
    } catch (const std::bad_alloc&) {
        complain(programName, "out of memory");
        status = 1;
    } catch (const std::exception& failure) {
        // Nothing else is expected; end as a failure rather than abort with
        // files open, and say so.
        complain(programName, "stopped by an unexpected failure: ", failure.what());
        status = 1;
    } catch (...) {
        complain(programName, "stopped by an unexpected failure");
        status = 1;
    }
    closeAllUnits();
    if (const int error = finishConsole(); error != 0) {
        complainOfConsole(programName, error);
        status = 1;
    }
    return status;
}

std::string_view suiteVersion() { return STRAIN_VERSION; }

int runProgram(int argc, const char* const* argv, const ProgramInfo& info, core::FunctionRef<void()> mainProcedure) noexcept {
    if (argc <= 1) return runProgram(mainProcedure, info.name);
    // An answer that cannot be written is said as in a run.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string_view first = argv[1];
    if (argc == 2 && first == "--help") return printUsage(info);
    if (argc == 2 && first == "--version") {
        std::fprintf(consoleOutput(), "%.*s %.*s\n", static_cast<int>(info.name.size()), info.name.data(),
                     static_cast<int>(suiteVersion().size()), suiteVersion().data());
        return finishAnswer(info.name);
    }
    const bool firstAloneIsValid = first == "--help" || first == "--version";
    const char* unexpected = argc > 2 && firstAloneIsValid ? argv[2] : argv[1];
    std::fprintf(stderr, "%.*s: unexpected argument '%s' (the program takes no arguments; see --help)\n",
                 static_cast<int>(info.name.size()), info.name.data(), unexpected);
    return 2;
}

}  // namespace recio
