/*
 * Runs a program as a child process in a scratch directory and captures what it does. The child's
 * standard streams are pipes; after the fork it applies the limits and rights asked for, enters
 * the directory and becomes the program. The parent then feeds input and drains both outputs in
 * one poll loop until they end or the deadline passes, and only then collects the exit status. The
 * remaining functions prepare files and directories for such runs and format text for comparison
 * or failure messages.
 */
#include "testsupport/transcript.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "strain-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so `pattern` holds the real directory name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // A test may have made the directory unwritable; give the rights back first.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void ScratchDir::writeFile(std::string_view name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + std::string(name));
}

// A missing file throws, so an empty result means that the file exists and is empty.
std::string ScratchDir::readFile(std::string_view name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) throw std::runtime_error("no file " + std::string(name));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Looks at the entry itself without following a link, so a symlink whose target is missing still
// counts as existing.
bool ScratchDir::exists(std::string_view name) const {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path_ / name, ignored));
}

std::vector<std::string> ScratchDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order; sorting lets a test compare against a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

void ScratchDir::clear() const {
    for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path());
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& path) : previous_(fs::current_path()) {
    fs::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

// Mode 755: other users may enter and list the directory, but only its owner may create files in
// it.
void ScratchDir::allowOthers() const {
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

std::string copyRunnableByOthers(const std::string& executable, const ScratchDir& dir) {
    dir.allowOthers();
    const fs::path copy = dir.path() / fs::path(executable).filename();
    fs::copy_file(executable, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
}

namespace {

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

RunResult runProgram(const std::string& executable, const ScratchDir& dir, std::string_view input,
                     const RunOptions& options) {
    int inPipe[2];
    int outPipe[2];
    int errPipe[2];
    if (::pipe(inPipe) != 0 || ::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // The pointers in `argv` refer to the strings in `argStrings`, so they are taken only after
    // that vector has stopped growing, and it must outlive the exec.
    std::vector<std::string> argStrings;
    argStrings.push_back(executable);
    argStrings.insert(argStrings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const std::string workDir = dir.path().string();

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (options.closeStandardInput) {
            ::close(0);
        } else {
            ::dup2(inPipe[0], 0);
        }
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        // The originals must go once duplicated: a copy of the input pipe's write end left in the
        // child would keep it from ever seeing the end of its own input.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            ::close(fd);
        }
        // The user is changed last, because without root the process could no longer change its
        // groups.
        if (options.dropRoot && ::geteuid() == 0) {
            const gid_t nobodyGroup = 65534;
            const uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(nobody) != 0) ::_exit(125);
        }
        // With SIGXFSZ ignored, which survives the exec, a write beyond the limit fails with an
        // error instead of killing the program.
        if (options.fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
        }
        // Entered after the change of user, so that user's own rights decide whether it succeeds.
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::signal(SIGPIPE, SIG_IGN);

    int inFd = inPipe[1];
    // Empty input is closed at once and reads as end of input. When a signal is to be sent the
    // pipe stays open, so the program waits at its read instead of ending first.
    if (options.closeStandardInput || (input.empty() && options.signalNumber == 0)) {
        ::close(inFd);
        inFd = -1;
    }
    // Without this, a write larger than the pipe can take would block here while the child blocks
    // on its own full output pipe.
    if (inFd >= 0) setNonBlocking(inFd);
    setNonBlocking(outPipe[0]);
    setNonBlocking(errPipe[0]);

    RunResult result;
    std::size_t written = 0;
    bool signalSent = false;
    int outFd = outPipe[0];
    int errFd = errPipe[0];
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(options.timeoutSeconds * 1000));
    bool timedOut = false;

    while (outFd >= 0 || errFd >= 0) {
        if (options.signalNumber != 0 && !signalSent &&
            result.console.find(options.signalAfterOutput) != std::string::npos) {
            // Let the program reach its next read before the signal arrives.
            ::usleep(100000);
            ::kill(pid, options.signalNumber);
            signalSent = true;
        }
        if (inFd >= 0 && written == input.size() && options.signalNumber == 0) {
            ::close(inFd);
            inFd = -1;
        }
        pollfd fds[3];
        int count = 0;
        if (outFd >= 0) fds[count++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[count++] = {errFd, POLLIN, 0};
        // Polled for writing only while bytes remain; a pipe with room is always ready and would
        // turn the loop into a busy wait.
        if (inFd >= 0 && written < input.size()) fds[count++] = {inFd, POLLOUT, 0};
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            timedOut = true;
            break;
        }
        // Wakes at least every 100 ms. The added 1 rounds up: with 0.4 ms left the count is 0 and
        // the wait 1 ms, not a spin at 0.
        const int waitMs = static_cast<int>(
            std::min<long>(100, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1));
        if (::poll(fds, static_cast<nfds_t>(count), waitMs) < 0 && errno != EINTR) break;
        for (int k = 0; k < count; ++k) {
            if (fds[k].revents == 0) continue;
            if (fds[k].fd == inFd) {
                // The pipe may accept only part of the input; `written` advances by that part and
                // the next round continues from there. EAGAIN just means trying again, while other
                // errors, such as a child that no longer reads, end the feeding.
                const ssize_t n = ::write(inFd, input.data() + written, input.size() - written);
                if (n > 0) {
                    written += static_cast<std::size_t>(n);
                } else if (n < 0 && errno != EAGAIN) {
                    ::close(inFd);
                    inFd = -1;
                }
                continue;
            }
            char buffer[4096];
            // A closed pipe also sets revents, and the read then returns 0, which retires that
            // descriptor; the loop ends when both are retired.
            const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                (fds[k].fd == outFd ? result.console : result.errorOutput).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EAGAIN) {
                ::close(fds[k].fd);
                (fds[k].fd == outFd ? outFd : errFd) = -1;
            }
        }
    }
    // Must precede the wait below, which would otherwise last as long as the hung program.
    if (timedOut) ::kill(pid, SIGKILL);
    if (inFd >= 0) ::close(inFd);
    if (outFd >= 0) ::close(outFd);
    if (errFd >= 0) ::close(errFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    // Overrides whatever was decoded above, so a timeout is told apart from a real exit status,
    // which lies in 0 to 255.
    if (timedOut) result.exitStatus = -2;
    return result;
}

// A line feed is shown as an escape and also breaks the line, so CR LF appears as \r\n at the end
// of a readable line.
std::string showBytes(std::string_view bytes) {
    std::string shown;
    for (const char c : bytes) {
        // Unsigned, so that byte E9 tests as 233 and prints as \xe9; a negative char would be
        // sign-extended to more digits.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (u < 32 || u >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

// Each line feed gains a carriage return, even one that already has it: CR LF in the input becomes
// CR CR LF.
std::string withCrLf(std::string_view text) {
    std::string bytes;
    for (const char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

std::string rightJustified(std::string_view text, std::size_t width) {
    // Text wider than the field is kept whole, and the comparison keeps the unsigned subtraction
    // from wrapping. "12" in width 5 gets three spaces; "123456" gets none.
    std::string field(width > text.size() ? width - text.size() : 0, ' ');
    field += text;
    return field;
}

std::string rightJustified(long value, std::size_t width) { return rightJustified(std::to_string(value), width); }

}  // namespace testsupport
