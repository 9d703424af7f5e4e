#include "sectinput/held_data_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "recio/failure.hpp"
#include "sectinput/data_file_backup.hpp"

namespace sectinput {

namespace {

// How often the name may change under a run (another run moving its file
// aside, or creating one, at that very moment) before it gives up: each
// change is another run's step, so a few are plenty.
constexpr int maxAttempts = 16;

[[noreturn]] void fail(int error, const std::filesystem::path& dataFile) {
    throw recio::systemFailure(recio::SystemRequest::create, error, dataFile.string());
}

int openRetrying(const char* name, int flags) {
    int fd = -1;
    do {
        fd = ::open(name, flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The file the name leads to, opened for writing without changing it; when
// there is none, a new empty file, created only if the name is still free.
// A dangling symbolic link is followed, creating the file it names.
recio::FileHandle openOrCreate(const std::filesystem::path& dataFile) {
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        int fd = openRetrying(dataFile.c_str(), O_WRONLY);
        if (fd >= 0) return recio::FileHandle(fd);
        if (errno != ENOENT) fail(errno, dataFile);
        fd = openRetrying(dataFile.c_str(), O_WRONLY | O_CREAT | O_EXCL);
        if (fd >= 0) return recio::FileHandle(fd);
        if (errno != EEXIST) fail(errno, dataFile);
        struct stat entry {};
        if (::lstat(dataFile.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
            fd = openRetrying(dataFile.c_str(), O_WRONLY | O_CREAT);
            if (fd >= 0) return recio::FileHandle(fd);
            fail(errno, dataFile);
        }
        // Another run created the file between the two opens: open that one.
    }
    fail(EWOULDBLOCK, dataFile);
}

// Takes the lock without waiting. False when another open file holds it; a
// file system without locks holds nothing and counts as taken.
bool lockExclusively(int fd) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno != EWOULDBLOCK;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

recio::FileHandle openHeldDataFile(const std::filesystem::path& dataFile) {
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        recio::FileHandle file = openOrCreate(dataFile);
        struct stat opened {};
        if (::fstat(file.get(), &opened) != 0) fail(errno, dataFile);
        if (!S_ISREG(opened.st_mode)) return file;
        if (!lockExclusively(file.get())) fail(EWOULDBLOCK, dataFile);

        // A run that held the file before may have moved it aside between
        // the open and the lock: then the name leads elsewhere, to be opened
        // anew.
        struct stat named {};
        if (::stat(dataFile.c_str(), &named) != 0 || !sameFile(named, opened)) continue;

        // Held now, its size is what the run that wrote it left.
        struct stat held {};
        if (::fstat(file.get(), &held) != 0) fail(errno, dataFile);
        if (held.st_size == 0) return file;

        // An earlier run's measurements: kept as the backup while this run
        // still holds them; the next pass creates the new file. A run that
        // creates it first holds it, and this one then stops.
        static_cast<void>(backup::moveAside(dataFile));
    }
    fail(EWOULDBLOCK, dataFile);
}

}  // namespace sectinput
