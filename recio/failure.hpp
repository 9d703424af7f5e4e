// I/O failures: their classes and codes, the two-line report, and the one
// table that turns what the operating system refused into a failure.
//
// No record I/O operation returns an error. A failure throws IoFailure,
// which runProgram turns into the report and exit status 1.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace recio {

// Failure classes of the report, by number.
enum class FailureClass : int {
    hardData = 1,
    deviceName = 2,
    operation = 3,
    fileSystem = 4,
    deviceOffline = 5,
    lostFile = 6,
    fileName = 7,
    deviceFull = 8,
    unknownDevice = 9,
    fileNotFound = 10,
    protectedFile = 11,
    fileInUse = 12,
    fileNotOpen = 13,
    dataFormat = 14,
    lineTooLong = 15,
    locking = 16,
    listDirected = 17,
    blocking = 18,
};

// Failure codes.
namespace code {
inline constexpr int fileNotFound = 1032;      // mustExist, no such file
inline constexpr int fileSystemFull = 1034;    // no more files can be opened
inline constexpr int accessRefused = 1035;     // open refused by the system
inline constexpr int realField = 1236;         // bad character in an Fw.d field
inline constexpr int recordTooLong = 1273;     // input line over 132 characters
inline constexpr int integerField = 1274;      // bad character in an Iw field
inline constexpr int pastEnd = 1298;           // read past the last record
// Operating-system failures that have no code of their own.
inline constexpr int otherSystemFailure = 1100;  // class 1 "Hard data"
inline constexpr int deviceFull = 1108;          // class 8 "Device full"
inline constexpr int writeRefused = 1111;        // class 11 "Protected file"
inline constexpr int fileInUse = 1112;           // class 12 "File in use"
}  // namespace code

[[nodiscard]] std::string_view failureClassName(FailureClass failureClass);

class IoFailure : public std::exception {
public:
    IoFailure(FailureClass failureClass, int code, std::string fileName);
    [[nodiscard]] FailureClass failureClass() const { return failureClass_; }
    [[nodiscard]] int code() const { return code_; }
    [[nodiscard]] const std::string& fileName() const { return fileName_; }
    // Line 1 and line 2 of the report, without line ends.
    [[nodiscard]] std::string reportLine1() const;
    [[nodiscard]] std::string reportLine2() const;
    [[nodiscard]] const char* what() const noexcept override { return "record I/O failure"; }

private:
    FailureClass failureClass_;
    int code_;
    std::string fileName_;
};

// What the program asked of the system when it was refused.
enum class SystemRequest {
    openToRead,  // an existing file, to be read
    create,      // a file to be created or replaced (its backup and its lock included)
    read,        // the next bytes of a file or of the console
    write,       // a record, or the close that completes the file
};

// The failure for a request refused with `error` (an errno value), naming
// `fileName`.
[[nodiscard]] IoFailure systemFailure(SystemRequest request, int error, std::string_view fileName);

}  // namespace recio
