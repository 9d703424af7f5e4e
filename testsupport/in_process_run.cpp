/*
 * Feeds a main procedure from one temporary file and collects its console output in another, read
 * back after it returns.
 */
#include "testsupport/in_process_run.hpp"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "recio/program.hpp"
#include "recio/units.hpp"

namespace testsupport {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File temporaryFile() {
    File f(std::tmpfile());
    if (f == nullptr) throw std::runtime_error("cannot create a temporary file");
    return f;
}

}  // namespace

InProcessRun runInProcess(std::string_view input, core::FunctionRef<void()> mainProcedure) {
    const File in = temporaryFile();
    const File out = temporaryFile();
    std::fwrite(input.data(), 1, input.size(), in.get());
    // Back to the first input byte; C also requires repositioning between writing and reading one
    // stream.
    std::rewind(in.get());
    recio::attachConsole(in.get(), out.get());
    InProcessRun run;
    run.exitStatus = recio::runProgram(mainProcedure);
    // Detached before the return, which closes both files.
    recio::attachConsole(nullptr, nullptr);
    std::rewind(out.get());
    char buffer[4096];
    // 5000 bytes arrive as 4096, then 904; the next read gives 0 and ends the loop.
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, out.get())) > 0) run.console.append(buffer, n);
    return run;
}

}  // namespace testsupport
