#include "recio/units.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "recio/failure.hpp"
#include "recio/format.hpp"

namespace recio {

namespace {

[[noreturn]] void fail(FailureClass failureClass, int code, std::string_view fileName) {
    throw IoFailure(failureClass, code, std::string(fileName));
}

// The lines of the console or of a file, read from its descriptor through
// a buffer.
class LineReader {
public:
    constexpr LineReader(int fd, bool endsAtCtrlZ) : fd_(fd), endsAtCtrlZ_(endsAtCtrlZ) {}

    // Starts reading another descriptor, from its current position.
    void reset(int fd, bool endsAtCtrlZ) {
        fd_ = fd;
        endsAtCtrlZ_ = endsAtCtrlZ;
        position_ = 0;
        filled_ = 0;
        atEnd_ = false;
    }

    // The next line, without its line end; `name` is the one failures give.
    std::string_view next(std::string_view name) {
        std::size_t length = 0;
        bool sawAny = false;
        bool endedByLineFeed = false;
        for (;;) {
            const int c = nextByte(name);
            if (c < 0) break;
            sawAny = true;
            if (c == '\n') {
                endedByLineFeed = true;
                break;
            }
            if (length == maxInputRecordLength + 1) fail(FailureClass::dataFormat, code::recordTooLong, name);
            line_[length++] = static_cast<char>(c);
        }
        if (!sawAny) fail(FailureClass::operation, code::pastEnd, name);
        if (endedByLineFeed && length > 0 && line_[length - 1] == '\r') --length;
        if (length > maxInputRecordLength) fail(FailureClass::dataFormat, code::recordTooLong, name);
        return {line_.data(), length};
    }

private:
    // The next byte, or -1 at the end of the input. A closed descriptor
    // reads as its end.
    int nextByte(std::string_view name) {
        if (atEnd_) return -1;
        if (position_ == filled_) {
            ssize_t n = 0;
            do {
                n = ::read(fd_, buffer_.data(), buffer_.size());
            } while (n < 0 && errno == EINTR);
            if (n < 0 && errno != EBADF) throw systemFailure(SystemRequest::read, errno, name);
            if (n <= 0) {
                atEnd_ = true;
                return -1;
            }
            position_ = 0;
            filled_ = static_cast<std::size_t>(n);
        }
        const char c = buffer_[position_++];
        if (c == endOfFileMark && endsAtCtrlZ_) {
            atEnd_ = true;
            return -1;
        }
        return static_cast<unsigned char>(c);
    }

    int fd_;
    bool endsAtCtrlZ_;
    std::array<char, 4096> buffer_{};
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool atEnd_ = false;  // the end of the input, or Ctrl-Z in a file, was seen
    // One character more than a record may hold, to tell a line that is too long.
    std::array<char, maxInputRecordLength + 1> line_{};
};

struct Console {
    std::FILE* output = nullptr;  // nullptr: standard output
    LineReader input{STDIN_FILENO, false};
    bool owedBreak = false;
    bool outputClosed = false;  // standard output was closed at the start
    bool wroteAny = false;
    int outputError = 0;        // errno of the first write the output refused

    [[nodiscard]] std::FILE* out() const { return output != nullptr ? output : stdout; }
};

struct FileUnit {
    bool connected = false;
    bool writing = false;
    int fd = -1;
    std::string name;
    off_t recordEnd = 0;  // writing: file size after the last complete record
    LineReader reader{-1, true};
};

Console console;
std::array<FileUnit, 3> fileUnits;  // index 1 and 2 used

FileUnit& fileUnit(int unit) {
    if (unit != 1 && unit != 2) fail(FailureClass::unknownDevice, code::otherSystemFailure, "UNIT");
    return fileUnits[static_cast<std::size_t>(unit)];
}

FileUnit& connectedUnit(int unit) {
    FileUnit& u = fileUnit(unit);
    if (!u.connected) fail(FailureClass::fileNotOpen, code::otherSystemFailure, "UNIT");
    return u;
}

void closeFile(FileUnit& u) noexcept {
    if (u.connected && u.fd >= 0) ::close(u.fd);
    u.connected = false;
    u.fd = -1;
    u.recordEnd = 0;
    u.reader.reset(-1, true);
}

// ---------------------------------------------------------------------------
// The console.

// Notes the first refusal of the console's output. A refusal is seen when
// the stream writes out its buffer, which may be a later record's write.
void noteConsoleRefusal() noexcept {
    if (console.outputError == 0) console.outputError = errno != 0 ? errno : EIO;
}

void consolePut(std::string_view bytes) {
    console.wroteAny = true;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), console.out()) != bytes.size()) noteConsoleRefusal();
}

bool flushConsole() noexcept {
    errno = 0;
    if (std::fflush(console.out()) != 0) {
        noteConsoleRefusal();
        return false;
    }
    return true;
}

void emitOwedBreak() {
    if (console.owedBreak) consolePut("\n");
    console.owedBreak = false;
}

// Shows a record on the console: its first character is carriage control.
void writeConsoleRecord(std::string_view record) {
    const char control = record.empty() ? ' ' : record.front();
    switch (control) {
        case '0':
            emitOwedBreak();
            consolePut("\n");
            break;
        case '1':
            emitOwedBreak();
            consolePut("\f");
            break;
        case '+':
            if (console.owedBreak) consolePut("\r");
            console.owedBreak = false;
            break;
        default:
            emitOwedBreak();
            break;
    }
    if (!record.empty()) consolePut(record.substr(1));
    console.owedBreak = true;
}

// ---------------------------------------------------------------------------
// Disk files.

// Writes the record and its CR LF with one system call, so that it is with
// the operating system as soon as it is complete. If the write fails, the
// file is cut back to its last complete record.
void writeFileRecord(FileUnit& u, std::string_view record) {
    std::array<char, Format::maxRecordLength + fileLineEnd.size()> bytes{};
    std::memcpy(bytes.data(), record.data(), record.size());
    std::memcpy(bytes.data() + record.size(), fileLineEnd.data(), fileLineEnd.size());
    const std::size_t total = record.size() + fileLineEnd.size();
    std::size_t done = 0;
    while (done < total) {
        const ssize_t n = ::write(u.fd, bytes.data() + done, total - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            if (done > 0) {
                // Best effort: a device such as /dev/full cannot be truncated.
                [[maybe_unused]] const int ignored = ::ftruncate(u.fd, u.recordEnd);
            }
            throw systemFailure(SystemRequest::write, error, u.name);
        }
        done += static_cast<std::size_t>(n);
    }
    u.recordEnd += static_cast<off_t>(total);
}

}  // namespace

void FileHandle::reset() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void openUnit(int unit, std::string_view fileName, OpenMode mode) {
    FileUnit& u = fileUnit(unit);
    closeFile(u);
    u.name.assign(fileName);
    const SystemRequest request = mode == OpenMode::mustExist ? SystemRequest::openToRead : SystemRequest::create;
    int fd = -1;
    do {
        fd = mode == OpenMode::mustExist
                 ? ::open(u.name.c_str(), O_RDONLY | O_CLOEXEC)
                 : ::open(u.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw systemFailure(request, errno, u.name);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw systemFailure(request, EISDIR, u.name);
    }
    u.fd = fd;
    u.connected = true;
    u.writing = mode == OpenMode::createOrReplace;
    u.reader.reset(fd, true);
}

void connectUnit(int unit, std::string_view fileName, FileHandle file) {
    FileUnit& u = fileUnit(unit);
    closeFile(u);
    u.name.assign(fileName);
    u.fd = file.release();
    u.connected = true;
    u.writing = true;
    u.recordEnd = 0;
    u.reader.reset(u.fd, true);
}

void closeUnit(int unit) {
    FileUnit& u = connectedUnit(unit);
    // Records are written through as they are completed: nothing is pending.
    const int fd = u.fd;
    const std::string name = u.name;
    u.fd = -1;
    closeFile(u);
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) throw systemFailure(SystemRequest::write, errno, name);
}

void closeConnectedUnits() {
    for (int unit = 1; unit < static_cast<int>(fileUnits.size()); ++unit) {
        if (fileUnits[static_cast<std::size_t>(unit)].connected) closeUnit(unit);
    }
}

void closeAllUnits() noexcept {
    for (std::size_t i = 1; i < fileUnits.size(); ++i) closeFile(fileUnits[i]);
}

std::string_view readRecord(int unit) {
    if (unit == consoleUnit) {
        emitOwedBreak();
        flushConsole();
        return console.input.next(consoleFileName);
    }
    FileUnit& u = connectedUnit(unit);
    if (u.writing) fail(FailureClass::operation, code::otherSystemFailure, u.name);
    return u.reader.next(u.name);
}

void writeRecord(int unit, std::string_view record) {
    if (unit == consoleUnit) {
        writeConsoleRecord(record);
        return;
    }
    FileUnit& u = connectedUnit(unit);
    if (!u.writing) fail(FailureClass::operation, code::otherSystemFailure, u.name);
    writeFileRecord(u, record);
}

std::string_view unitName(int unit) {
    if (unit == consoleUnit) return consoleFileName;
    return fileUnit(unit).name;
}

void attachConsole(std::FILE* input, std::FILE* output) noexcept {
    console.input.reset(input != nullptr ? ::fileno(input) : STDIN_FILENO, false);
    console.output = output;
    console.owedBreak = false;
    console.outputClosed = false;
    console.wroteAny = false;
    console.outputError = 0;
}

void markConsoleOutputClosed() noexcept { console.outputClosed = true; }

std::FILE* consoleOutput() noexcept { return console.out(); }

int finishConsole() noexcept {
    emitOwedBreak();
    const bool flushed = flushConsole();
    if (flushed && std::ferror(console.out()) != 0 && console.outputError == 0) console.outputError = EIO;
    if (console.outputError != 0) return console.outputError;
    if (console.outputClosed && console.output == nullptr && console.wroteAny) return EBADF;
    return 0;
}

}  // namespace recio
