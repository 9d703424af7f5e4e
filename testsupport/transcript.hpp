// Whole-program runs for end-to-end tests: a scratch directory, a program
// started in it with scripted standard input, and the exact bytes it left
// on the console and in its files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A fresh empty directory, removed with everything in it at destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    void writeFile(std::string_view name, std::string_view bytes) const;
    [[nodiscard]] std::string readFile(std::string_view name) const;  // throws if missing
    [[nodiscard]] bool exists(std::string_view name) const;
    // Names of the entries in the directory, sorted.
    [[nodiscard]] std::vector<std::string> entries() const;
    // Removes every entry, leaving the directory empty.
    void clear() const;
    // Lets other users enter and read the directory (for RunOptions::dropRoot).
    void allowOthers() const;

private:
    std::filesystem::path path_;
};

// A copy of `executable` in `dir`, which is made readable by others, so that
// a program run with RunOptions::dropRoot can be started wherever the build
// lies. Returns the copy's path.
std::string copyRunnableByOthers(const std::string& executable, const ScratchDir& dir);

// Makes a directory the process's working directory for its lifetime, for
// tests that run a main procedure in-process.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& path);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

struct RunResult {
    std::string console;       // everything written to standard output
    std::string errorOutput;   // everything written to standard error
    int exitStatus = -1;       // exit status, or -1 if the program did not exit
    int signal = 0;            // the signal that ended the program, or 0
};

struct RunOptions {
    std::vector<std::string> arguments;  // after the program name
    bool closeStandardInput = false;     // start with standard input closed
    // Send this signal once the console shows `signalAfterOutput`
    // (the program is then waiting for its next answer).
    int signalNumber = 0;
    std::string signalAfterOutput;
    double timeoutSeconds = 30.0;        // the program is killed after this
    // Run as the unprivileged user "nobody" when the tests run as root, so
    // that file modes refuse access to the program as they would to a user.
    // The scratch directory must then be readable by others (see
    // ScratchDir::allowOthers).
    bool dropRoot = false;
    // Limit on the size of any file the program writes (0: none). Writes
    // past it fail as on a full disk, with the signal for it ignored.
    long fileSizeLimit = 0;
};

// Runs `executable` with the scratch directory as working directory and
// `input` as the whole of its standard input.
RunResult runProgram(const std::string& executable, const ScratchDir& dir, std::string_view input,
                     const RunOptions& options = {});

// Readable rendering of bytes for failure messages: CR, LF and other control
// bytes are shown as escapes.
std::string showBytes(std::string_view bytes);

// Expected texts.
// The lines of `text` with every LF made CR LF, as the programs' files hold them.
std::string withCrLf(std::string_view text);
// `text` right-justified in `width` columns (longer texts are left whole).
std::string rightJustified(std::string_view text, std::size_t width);
std::string rightJustified(long value, std::size_t width);

}  // namespace testsupport
