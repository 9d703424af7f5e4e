// Units: 0 is the console (standard input and output), 1 and 2 are disk
// files in the current directory, connected by openUnit. This table of
// units is the library's only state.
//
// A record is a line. In a file it is stored as its characters and CR LF,
// and it is with the operating system as soon as it is written. Read from a
// file or the console, a record ends at LF (a CR before it is dropped) and
// holds at most 132 characters; a last line without a line end counts; in a
// file, the byte 26 (Ctrl-Z) ends the file. On the console the first
// character of a record written is carriage control, and each line break is
// owed until the next record, read or program end.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <utility>

namespace recio {

inline constexpr int consoleUnit = 0;
inline constexpr std::size_t maxInputRecordLength = 132;
// The byte that ends a file being read (Ctrl-Z).
inline constexpr char endOfFileMark = 26;
inline constexpr std::string_view consoleFileName = "USER";

// What follows every record in a file.
inline constexpr std::string_view fileLineEnd = "\r\n";

enum class OpenMode { mustExist, createOrReplace };

// An open file descriptor, closed when its handle goes (-1: none).
class FileHandle {
public:
    FileHandle() noexcept = default;
    explicit FileHandle(int fd) noexcept : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { reset(); }

    [[nodiscard]] int get() const noexcept { return fd_; }
    [[nodiscard]] int release() noexcept { return std::exchange(fd_, -1); }
    void reset() noexcept;

private:
    int fd_ = -1;
};

// Connects unit 1 or 2 to a file in the current directory.
void openUnit(int unit, std::string_view fileName, OpenMode mode);
// Connects unit 1 or 2, for writing, to a file that its caller has opened
// itself (to hold it with a lock, say); from then on the unit owns it, as if
// openUnit had created it.
void connectUnit(int unit, std::string_view fileName, FileHandle file);
// Writes out what is pending, closes the file and disconnects the unit.
void closeUnit(int unit);
// Closes every connected file unit as closeUnit does: a close that the
// system refuses (a write it could only report then) is a failure.
void closeConnectedUnits();
// Closes every connected file unit; used at program end, however it ends.
void closeAllUnits() noexcept;

// The next record of the unit, without its line end; it stays valid until
// the unit's next read.
[[nodiscard]] std::string_view readRecord(int unit);
// Writes one record to the unit.
void writeRecord(int unit, std::string_view record);
// The file name of the unit, as a failure report gives it.
[[nodiscard]] std::string_view unitName(int unit);

// The console streams (standard input and output unless replaced). Tests and
// fuzzers attach other streams; attaching also resets the owed line break
// and drops input read ahead.
void attachConsole(std::FILE* input, std::FILE* output) noexcept;
// The stream console output goes to, for texts that are not records.
[[nodiscard]] std::FILE* consoleOutput() noexcept;
// Emits the owed line break and writes out the console's output. Returns 0
// when the console took all of it, else the errno of its first refusal
// (EBADF when standard output was closed at the start, see
// markConsoleOutputClosed).
[[nodiscard]] int finishConsole() noexcept;
// Says that standard output was closed when the program started (it has been
// connected to /dev/null since): every record written to the console is
// then lost, which finishConsole reports as EBADF.
void markConsoleOutputClosed() noexcept;

}  // namespace recio
