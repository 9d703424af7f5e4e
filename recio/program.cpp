#include "recio/program.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "recio/failure.hpp"
#include "recio/units.hpp"

namespace recio {

namespace {

// A program started with standard input, output or error closed would hand
// that descriptor to the first file it opens, and console traffic would then
// go into the file. Such a descriptor is connected to /dev/null instead: a
// closed input reads as its end.
void connectClosedStandardStreams() noexcept {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
}

// The two-line report: an empty line, then the report's lines, each a
// console record with the carriage control of a new line.
void reportFailure(const IoFailure& failure) {
    writeRecord(consoleUnit, "0" + failure.reportLine1());
    writeRecord(consoleUnit, " " + failure.reportLine2());
}

// The usage text for --help: exit status 0 once it is out.
int printUsage(std::string_view usage) {
    std::FILE* out = consoleOutput();
    std::fwrite(usage.data(), 1, usage.size(), out);
    return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace

void stopProgram() { stopProgram(0); }

void stopProgram(int exitStatus) {
    writeRecord(consoleUnit, " Stop - Program terminated.");
    closeAllUnits();
    throw ProgramStop{exitStatus};
}

int runProgram(core::FunctionRef<void()> mainProcedure) noexcept {
    connectClosedStandardStreams();
    // A console that has gone away must not kill the program before its
    // files are closed; its write errors are seen at the end instead.
    std::signal(SIGPIPE, SIG_IGN);
    int status = 0;
    try {
        try {
            mainProcedure();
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
    } catch (...) {
        // Nothing else is expected (the library allocates only file names
        // and reports); end as a failure rather than abort with files open.
        status = 1;
    }
    closeAllUnits();
    if (!finishConsole() && status == 0) status = 1;
    return status;
}

std::string_view suiteVersion() { return STRAIN_VERSION; }

int runProgram(int argc, const char* const* argv, const ProgramInfo& info, core::FunctionRef<void()> mainProcedure) noexcept {
    if (argc <= 1) return runProgram(mainProcedure);
    const std::string_view first = argv[1];
    if (argc == 2 && first == "--help") return printUsage(info.usage);
    if (argc == 2 && first == "--version") {
        std::fprintf(consoleOutput(), "%.*s %.*s\n", static_cast<int>(info.name.size()), info.name.data(),
                     static_cast<int>(suiteVersion().size()), suiteVersion().data());
        return std::fflush(consoleOutput()) == 0 ? 0 : 1;
    }
    const bool firstAloneIsValid = first == "--help" || first == "--version";
    const char* unexpected = argc > 2 && firstAloneIsValid ? argv[2] : argv[1];
    std::fprintf(stderr, "%.*s: unexpected argument '%s' (the program takes no arguments; see --help)\n",
                 static_cast<int>(info.name.size()), info.name.data(), unexpected);
    return 2;
}

}  // namespace recio
