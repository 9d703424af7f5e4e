// Record I/O: every line that the programs read or write goes through here.
//
// Units: 0 is the console (standard input and output), 1 and 2 are disk
// files in the current directory, connected by openUnit. Records are lines;
// their layout is given by a Format or by list-directed output.
//
// No operation returns an error. A failure throws IoFailure, which
// runProgram turns into the two-line failure report and exit status 1.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include "recio/format.hpp"

namespace recio {

inline constexpr int consoleUnit = 0;
inline constexpr std::size_t maxInputRecordLength = 132;
// A file being read ends at its physical end or at its first Ctrl-Z. A
// record is a line; a CR right before its LF belongs to the line end.
inline constexpr char endOfFileMark = 26;
inline constexpr std::string_view consoleFileName = "USER";

enum class OpenMode { mustExist, createOrReplace };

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

// Thrown by stopProgram once the stop text is out; runProgram ends with 0.
struct ProgramStop {
    int exitStatus = 0;
};

// A value written through an output field. Its precision is part of it:
// a float prints from at most 7 significant digits, a double from 16.
class OutputValue {
public:
    enum class Kind : std::uint8_t { integer, single, double_ };
    constexpr OutputValue(int v) : kind_(Kind::integer), integer_(v) {}  // NOLINT: implicit by design
    constexpr OutputValue(short v) : kind_(Kind::integer), integer_(v) {}  // NOLINT
    constexpr OutputValue(float v) : kind_(Kind::single), real_(static_cast<double>(v)) {}  // NOLINT
    constexpr OutputValue(double v) : kind_(Kind::double_), real_(v) {}  // NOLINT
    [[nodiscard]] constexpr Kind kind() const { return kind_; }
    [[nodiscard]] constexpr long integer() const { return integer_; }
    [[nodiscard]] constexpr double real() const { return real_; }

private:
    Kind kind_;
    long integer_ = 0;
    double real_ = 0.0;
};

// A variable filled by an input field.
class InputTarget {
public:
    enum class Kind : std::uint8_t { integer16, single, double_, character };
    InputTarget(std::int16_t& v) : kind_(Kind::integer16), target_(&v) {}  // NOLINT
    InputTarget(float& v) : kind_(Kind::single), target_(&v) {}  // NOLINT
    InputTarget(double& v) : kind_(Kind::double_), target_(&v) {}  // NOLINT
    InputTarget(char& v) : kind_(Kind::character), target_(&v) {}  // NOLINT
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] void* target() const { return target_; }

private:
    Kind kind_;
    void* target_;
};

// An item of a list-directed record: a string or an integer.
class ListItem {
public:
    constexpr ListItem(std::string_view text) : isText_(true), text_(text) {}  // NOLINT
    constexpr ListItem(const char* text) : isText_(true), text_(text) {}  // NOLINT
    constexpr ListItem(int v) : isText_(false), integer_(v) {}  // NOLINT
    constexpr ListItem(short v) : isText_(false), integer_(v) {}  // NOLINT
    [[nodiscard]] constexpr bool isText() const { return isText_; }
    [[nodiscard]] constexpr std::string_view text() const { return text_; }
    [[nodiscard]] constexpr long integer() const { return integer_; }

private:
    bool isText_;
    std::string_view text_{};
    long integer_ = 0;
};

// Connects unit 1 or 2 to a file in the current directory.
void openUnit(int unit, std::string_view fileName, OpenMode mode);
// Writes out what is pending, closes the file and disconnects the unit.
void closeUnit(int unit);
// Closes every connected file unit; used at program end, however it ends.
void closeAllUnits() noexcept;

// Reads the next record(s) of the unit into the targets, as the format says.
void readFormatted(int unit, const Format& format, std::initializer_list<InputTarget> targets);
// Builds one or more records from the values and writes them.
void writeFormatted(int unit, const Format& format, std::initializer_list<OutputValue> values);
// The records writeFormatted would write, each with its CR LF, appended to
// `out`: a file built in memory is byte for byte the file written by units.
void appendFormatted(std::string& out, const Format& format, std::initializer_list<OutputValue> values);
// Writes one list-directed record (two or more if the items overflow 80 columns).
void writeListed(int unit, std::initializer_list<ListItem> items);

// Emits the owed console line break, writes "Stop - Program terminated.",
// closes all units and ends the program with status 0 (throws ProgramStop).
[[noreturn]] void stopProgram();
// The same stop, ending with the given exit status: a run refused by the
// program itself is not reported as a success.
[[noreturn]] void stopProgram(int exitStatus);

// Runs a program's main procedure: a failure gives the report on standard
// output and status 1; stopProgram or a normal return gives status 0. An
// owed console line break is emitted at the end in every case.
int runProgram(void (*mainProcedure)()) noexcept;

// What a program says of itself on the command line.
struct ProgramInfo {
    std::string_view name;   // "sectfit"
    std::string_view usage;  // the text printed for --help, ending in a line end
};

// The suite's version, printed for --version.
[[nodiscard]] std::string_view suiteVersion();

// A program's entry: without arguments, runProgram(mainProcedure). With the
// single argument --help it prints the usage, with --version the version,
// and exits 0; any other argument gets a one-line error on standard error
// and exit status 2. Neither touches any file.
int runProgram(int argc, const char* const* argv, const ProgramInfo& info, void (*mainProcedure)()) noexcept;

// The console streams (standard input and output unless replaced). Tests and
// fuzzers attach other streams; attaching also resets the owed line break.
void attachConsole(std::FILE* input, std::FILE* output) noexcept;

}  // namespace recio
