#include "strain/cli/output_file.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "strain/model/printable.hpp"

namespace strain {

namespace {

namespace fs = std::filesystem;

// The longest name of one directory entry.
constexpr std::size_t maxNameBytes = 255;
constexpr std::string_view temporarySuffix = ".XXXXXX";

// The temporary file that a signal must remove. A signal handler can reach
// nothing but static storage, so the one pending name of the process lives
// here, written while the signals wait as the file is made and cleared
// after it is renamed or removed; the handler only reads it.
std::array<char, 4096> pendingName{};
std::atomic<bool> pending{false};

extern "C" void removePendingAndDie(int signal) {
    if (pending.load()) ::unlink(pendingName.data());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void watchSignals() {
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now {};
        ::sigaction(s, nullptr, &now);
        // A signal the caller ignores stays ignored.
        if (now.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removePendingAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(s, &action, nullptr);
    }
}

// `path` with every symbolic link at its end followed (each relative to
// the directory of its link); a loop gives up at the count that open(2)
// allows and the path then stays as given, to fail where it is opened.
std::string followLinks(const std::string& path) {
    fs::path p = path;
    for (int i = 0; i < 40; ++i) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(p, error))) return p.string();
        const fs::path next = fs::read_symlink(p, error);
        if (error) return p.string();
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return path;
}

// ".NAME.XXXXXX" beside `target`, NAME cut to fit one directory entry.
std::string temporaryNameFor(const std::string& target) {
    const fs::path p = target;
    std::string name = p.filename().string();
    const std::size_t room = maxNameBytes - 1 - temporarySuffix.size();
    if (name.size() > room) name.resize(room);
    return (p.parent_path() / ("." + name + std::string(temporarySuffix))).string();
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    if (!isStandardOutput()) target_ = followLinks(path_);
}

OutputFile::OutputFile(std::string path, Quiet) : OutputFile(std::move(path)) { quiet_ = true; }

OutputFile::~OutputFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!temporary_.empty() && !committed_) {
        std::remove(temporary_.c_str());
        if (!quiet_) pending.store(false);
    }
}

bool OutputFile::replacesAnInput(const std::vector<std::string>& inputs) const {
    if (isStandardOutput()) return false;
    struct stat output {};
    if (::stat(path_.c_str(), &output) != 0) return false;
    return std::any_of(inputs.begin(), inputs.end(), [&output](const std::string& file) {
        struct stat input {};
        const int found = file == "-" ? ::fstat(STDIN_FILENO, &input) : ::stat(file.c_str(), &input);
        return found == 0 && sameFile(input, output);
    });
}

bool OutputFile::fail() const {
    const std::string message = fmt::format("strain: {}: cannot be written: {}",
                                            isStandardOutput() ? "standard output" : printable(path_),
                                            std::strerror(errno));
    if (quiet_) {
        failure_ = message;
    } else {
        fmt::print(stderr, "{}\n", message);
    }
    return false;
}

bool OutputFile::open() {
    if (isStandardOutput()) return true;
    // stat follows every link, those of /proc/self/fd too, which name a
    // pipe or a terminal by no path.
    struct stat existing {};
    if (::stat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        direct_ = true;
        descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return descriptor_ >= 0 || fail();
    }
    // A file that may not be written is not replaced either, though its
    // directory would let a new file be renamed over it.
    if (::access(target_.c_str(), F_OK) == 0 && ::access(target_.c_str(), W_OK) != 0) return fail();
    std::string name = temporaryNameFor(target_);
    if (name.size() >= pendingName.size()) {
        errno = ENAMETOOLONG;
        return fail();
    }
    if (quiet_) {
        // The caller's own signal handlers stay; the destructor removes
        // the file.
        descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
    } else {
        watchSignals();
        // The signals wait while the file is made and its name given to the
        // handler, so that none comes between and leaves the file behind.
        // (The run's threads start after this.)
        sigset_t watched;
        sigset_t before;
        sigemptyset(&watched);
        for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&watched, s);
        ::pthread_sigmask(SIG_BLOCK, &watched, &before);
        descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (descriptor_ >= 0) {
            std::copy(name.begin(), name.end(), pendingName.begin());
            pendingName[name.size()] = '\0';
            pending.store(true);
        }
        const int made = errno;
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        errno = made;
    }
    if (descriptor_ < 0) return fail();
    temporary_ = std::move(name);
    // mkstemp makes the file private: it gets the permission bits of the
    // file it replaces, or those of any new file.
    struct stat replaced {};
    mode_t mode = 0;
    if (::stat(target_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
        mode = replaced.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return ::fchmod(descriptor_, mode) == 0 || fail();
}

bool OutputFile::commit(std::string_view bytes) { return (append(bytes) || fail()) && commit(); }

bool OutputFile::append(std::string_view bytes) {
    if (isStandardOutput()) return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
        if (n >= 0) {
            written += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool OutputFile::commit() {
    if (isStandardOutput()) return standardOutputWritten();
    if (direct_) {
        committed_ = ::close(std::exchange(descriptor_, -1)) == 0;
        return committed_ || fail();
    }
    if (::fsync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) return fail();
    if (::close(std::exchange(descriptor_, -1)) != 0) return fail();
    committed_ = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (committed_ && !quiet_) pending.store(false);
    return committed_ || fail();
}

bool standardOutputWritten() {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    if (errno == 0) errno = EIO;
    fmt::print(stderr, "strain: standard output: cannot be written: {}\n", std::strerror(errno));
    return false;
}

std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes) {
    OutputFile file(path, OutputFile::Quiet{});
    if (file.isStandardOutput()) return fmt::format("strain: {}: a file name expected", printable(path));
    if (file.open() && file.commit(bytes)) return std::nullopt;
    return file.failure_;
}

}  // namespace strain
